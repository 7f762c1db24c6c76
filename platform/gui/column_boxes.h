// Boxes whose text is laid out in columns.
#pragma once

#include <string_view>

namespace gui {

// message_box (gui.h) with a text whose columns must line up (a file's
// line with a caret under a refused value): in the layer's fixed-pitch
// font, each line unwrapped, as given.
void message_box_in_columns(int buttons, int icon, int default_button, std::string_view text, std::string_view title);

}  // namespace gui
