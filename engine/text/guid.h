#pragma once
// Version-4 GUID text: 36 characters, lower-case hexadecimal, hyphenated as 8-4-4-4-12
// ("3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c"); the version nibble is 4 and the variant bits 10.

#include <string>
#include <string_view>

namespace engine {

class Random;

// From a generator the caller owns (seeded generators give repeatable GUIDs in tests).
std::string NewGuid(Random& random);
// From a process-wide generator seeded from the system's entropy source; thread-safe.
std::string NewGuid();

// True for the 36-character hyphenated form (either case); no version check.
bool IsGuidText(std::string_view text);

}  // namespace engine
