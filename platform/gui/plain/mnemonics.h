// The mnemonics of one menu's items (the letter after a single '&'; "&&"
// is an ampersand shown): each letter once per menu, so that pressing it
// chooses its item rather than only moving the highlight among those that
// share it.
#pragma once

#include <string>
#include <vector>

namespace gui::plain {

// The texts with their mnemonics made unique, letters and digits compared
// without case: an item keeps its mnemonic when no item before it took the
// letter; a later item of a taken letter moves its mark to the first letter
// of a word of its text still free, else to any free letter or digit of
// it, else loses it. Texts without a mark, and their order, stay as they are.
std::vector<std::string> unique_mnemonics(const std::vector<std::string>& texts);

}  // namespace gui::plain
