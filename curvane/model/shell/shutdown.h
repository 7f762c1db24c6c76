// The end of a Curvane session, without its windows: the quit question,
// the last-folder file curvane.dir (the suite's one, in the user's
// settings folder, which Curvix reads and writes too), the savers of
// selected points and of the last plot, the removal of the temporary
// reflection lists and the closing lines of the log.
//
// curvane.dir: line 1 the data folder ending with "/"; with a selected
// file, line 2 its name (on exit) or its full path (on reset) and line 3
// its format number in four columns. It is written beside and renamed
// over the old one, so a failed write leaves the old file whole.
#pragma once

#include <string>
#include <vector>

namespace curvane {

enum class Last_Directory_Name { name_only, full_path };
// The lines the file gets now; with a selected file, data_directory
// becomes its folder and current_file its name.
std::vector<std::string> last_directory_lines(Last_Directory_Name name);
// Writes them when data_directory is not blank and the settings folder is
// known (HOME set). A folder or file that cannot be made is passed over
// silently; a failed write of the lines is said in a box.
void write_last_directory(Last_Directory_Name name);

// The close of the main window (main true) or of another window: 0 when
// the user answers No to the quit question (nothing is saved), else 1
// after the savers, curvane.dir, the temporary lists and the log's
// closing lines have run.
int shutdown_model(bool main_window);

}  // namespace curvane
