// The tools' scroll windows and the molecular-weight command.
#pragma once

#include <string>
#include <string_view>

#include "curvane/model/tools/molecular_weight.h"

namespace curvane {

// A scroll-text window at the screen fractions; its handle. A listing
// window (on a file) copies the text marked in it to the clipboard.
int open_tool_window(std::string_view title, float x, float y, float width, float height,
                     std::string_view file = {});
// The lines of the window as a line dialogue (window holds its handle; 0
// once it is closed).
Line_Dialogue scroll_window_dialogue(int& window);

// The current directory, where the tools write their files.
std::string current_directory();

void molecular_weight_command();
// The molecular weight's window closed (the full reset).
void close_molecular_weight_window();

}  // namespace curvane
