#pragma once
// The kinds and ranges of the API's text members (docs/server.md states them for clients).

#include <string>
#include <string_view>

#include "server/request_reader.h"

namespace server::rules {

const RequestReader::TextRule& Email();
// The key an address is found by: the address in lower case (ASCII letters).
std::string EmailKey(std::string_view email);
// A password being set (8 to 128 characters) and one being checked at login (any length up to
// 128, so that no rule change locks anyone out).
const RequestReader::TextRule& NewPassword();
const RequestReader::TextRule& LoginPassword();
const RequestReader::TextRule& Username();
// Checked once trimmed and composed (display_name::Prepare), by the shared rule of
// display_name.h.
const RequestReader::TextRule& DisplayName();
// Custom ids and device ids.
const RequestReader::TextRule& LinkId();
const RequestReader::TextRule& DeviceModel();
const RequestReader::TextRule& Language();
const RequestReader::TextRule& DataKey();
const RequestReader::TextRule& DataValue();
const RequestReader::TextRule& EventName();
const RequestReader::TextRule& EmailTemplateId();
const RequestReader::TextRule& Token();

// The stand-in operator's members: its user names (3-20 letters, digits, "_.-"), web ids (16
// upper-case hexadecimal characters), markets ("de", "es", "fr", "int"), dates ("YYYY-MM-DD",
// a real day), IP addresses, lines of text of the real-money form (at most 60 or 120 code
// points), postal codes, two-letter country codes and identity document numbers.
const RequestReader::TextRule& OperatorUsername();
const RequestReader::TextRule& OperatorWebId();
const RequestReader::TextRule& Market();
const RequestReader::TextRule& Date();
const RequestReader::TextRule& IpAddress();
const RequestReader::TextRule& PlainText(size_t maxLength);
const RequestReader::TextRule& PostalCode();
const RequestReader::TextRule& CountryCode();
const RequestReader::TextRule& DocumentNumber();

std::string Trim(std::string_view text);

}  // namespace server::rules
