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

// The closing quote of a JSON string whose characters start at `from` (just past its opening
// quote): the first quote that no backslash escapes; `end` when there is none.
const char* ClosingQuote(const char* from, const char* end);

}  // namespace server
