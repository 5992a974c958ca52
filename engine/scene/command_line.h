#pragma once
// The engine's own command-line flags. The executable calls `ApplyCommandLine` first thing.
//
//   --data-dir DIR, --data-dir=DIR          the persistent data folder (data_folder.h)
//   --resource-dir DIR, --resource-dir=DIR  the shipped resources folder (resources.h)
//
// A flag without a value changes nothing and is a usage error: its message goes to `*error`
// (the first one; the executable then exits with status 2), or to the engine error log when no
// `error` is given. Everything else is returned, in order, for the app to read (the program
// name, argv[0], is not included).

#include <string>
#include <vector>

namespace engine {

std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv,
                                          std::string* error = nullptr);

}  // namespace engine
