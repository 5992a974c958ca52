#pragma once
// Hands a web address to the system's browser. Callers check the address first (the app does
// so in one place, ui/richtext/link_opener.h); this only passes it on.

#include <string>

namespace engine {

// False (engine error logged) when the system could not open it.
bool OpenUrl(const std::string& url);

}  // namespace engine
