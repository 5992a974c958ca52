/*
 * Walks the arguments once, comparing each with a small table that pairs a flag name with the
 * setter it drives. Setters run during the walk, so well-formed flags take effect even when
 * another one is faulty.
 */
#include "engine/scene/command_line.h"

#include <functional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/resources.h"

namespace engine {

std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv,
                                          std::string* error) {
  struct Flag {
    std::string_view name;
    std::function<void(std::string_view)> apply;
  };
  const Flag flags[] = {
      {"--data-dir", [](std::string_view v) { SetPersistentDataPath(v); }},
      {"--resource-dir", [](std::string_view v) { SetResourceRoot(v); }},
  };
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    // A null entry is treated as an empty argument and ends up in `rest`.
    std::string_view arg = argv[i] ? argv[i] : "";
    const Flag* matched = nullptr;
    std::string_view value;
    bool hasValue = false;
    for (const Flag& f : flags) {
      if (arg == f.name) {
        matched = &f;
        // "--data-dir --other" lacks a value rather than naming a folder "--other".
        if (i + 1 < argc && argv[i + 1] && !std::string_view(argv[i + 1]).starts_with("--")) {
          // Advancing `i` consumes the value, which would otherwise also be returned to the app.
          value = argv[++i];
          hasValue = true;
        }
      } else if (arg.size() > f.name.size() && arg.starts_with(f.name) &&
                 arg[f.name.size()] == '=') {
        // The '=' test keeps a longer name such as "--data-dirs" from matching. "--data-dir="
        // matches with an empty value.
        matched = &f;
        value = arg.substr(f.name.size() + 1);
        hasValue = true;
      }
      if (matched) break;
    }
    if (!matched) {
      rest.emplace_back(arg);
      continue;
    }
    // An empty value must stop here, since SetPersistentDataPath would take it as a request to
    // clear the setting.
    if (!hasValue || value.empty()) {
      std::string message = std::string(matched->name) + " needs a folder";
      if (!error)
        log::Error("Command line: " + message);
      else if (error->empty())
        *error = message;
      continue;
    }
    matched->apply(value);
  }
  return rest;
}

}  // namespace engine
