#pragma once
// Outside text (player names from the back end) shown literally in a rich-text label.

#include <string>
#include <string_view>

namespace RichTextNoParse {

// "<noparse>" + text + "</noparse>", with every "</noparse>" inside the text (in any letter
// case) split so that it cannot end the literal part early: the label shows the text exactly.
std::string Wrap(std::string_view text);

}  // namespace RichTextNoParse
