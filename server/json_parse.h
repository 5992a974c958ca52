#pragma once
// Reads JSON text into a value, as Json::parse(text, nullptr, false) does: the same value (the
// same kinds of numbers too), or a discarded one where the text is not JSON. A text holding a
// NUL byte is not JSON (nlohmann's parser reads it up to the NUL).

#include <string_view>

#include "server/request_reader.h"

namespace server {

// The common texts (ASCII strings with the short escapes, whole numbers, decimals) are read in
// one pass over the characters; any other text goes to nlohmann's parser, whose answer counts.
Json ParseJson(std::string_view text);

}  // namespace server
