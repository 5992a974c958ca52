#pragma once
// Version-4 GUID text: 36 characters, lower-case hexadecimal, hyphenated as 8-4-4-4-12
// ("3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c"); the version nibble is 4 and the variant bits 10.

#include <string>
#include <string_view>

namespace engine {

class Random;

// From a generator the caller owns (seeded generators give repeatable GUIDs in tests).
std::string NewGuid(Random& random);
// 128 bits from libsodium's randombytes_buf (the system's secure source), of which the GUID
// keeps 122; thread-safe. Device ids, the only credential of a device login, come from here.
std::string NewGuid();

// True for the 36-character hyphenated form (either case); no version check.
bool IsGuidText(std::string_view text);

}  // namespace engine
