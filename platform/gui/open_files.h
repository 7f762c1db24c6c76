// The open-file dialog with multiple selection: beside select_open_file
// of gui.h, for the commands that load several files at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {

// Asks for one or more existing files, starting in start_dir (blank: the
// current directory), with the filter text "Description|*.a|...|".
// Confirming makes the folder of the chosen files the current directory
// and returns their full paths in the order chosen; cancelling returns
// none.
std::vector<std::string> select_open_files(std::string_view title, std::string_view start_dir,
                                           std::string_view filter);

}  // namespace gui
