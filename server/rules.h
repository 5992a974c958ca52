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
// Checked after surrounding white space is trimmed.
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

std::string Trim(std::string_view text);

}  // namespace server::rules
