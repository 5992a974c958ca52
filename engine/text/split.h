#pragma once
// Splitting text at a separator character.

#include <string_view>
#include <vector>

namespace engine {

// The pieces between separators, empty ones included: "a,,b" gives "a", "", "b"; "" gives one
// empty piece. The pieces view `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace engine
