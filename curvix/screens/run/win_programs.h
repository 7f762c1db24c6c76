// crv_win_root, the commands that hand work to another program: the
// suite's programs and the outside indexing programs on the last control
// file or on a chosen file, the console and the explorer, the help
// documents through the viewer of their kind, the web pages, the text
// editor (the system's or the internal editor window beside the plot),
// and the peak exports followed by the offer to run the indexing program
// on the file written. Command lines are started without a shell (words
// split at blanks outside double quotes); a path holding a blank is put
// in double quotes. Only the sequential refinement and the indexing runs
// after an export wait for the program's end. A program that does not
// start gives no message.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gui/gui.h"

namespace crv {

// The sequential-refinement dialog: fills runfile with the argument line
// of a sequential run, or reports error (message "Cancelled" when the
// user cancelled). Set by the refinement runs' module.
inline std::function<void(std::string& runfile, bool& error, std::string& message)> seqrefinement_config;
// The loading sequence of a Gofar run on the chosen .qzf file, set by the
// refinement runs' module.
inline std::function<void(const std::string& file)> run_gofar_loading;

// Starts a command line (no shell; words split at blanks outside double
// quotes), waited for when wait is true; its result is execute_program's
// (-1: it did not start). With a blank terminal prefix the child's input is
// the null device. Every program started by Curvix goes through here.
int start_program(const std::string& line, bool wait);

// Program and file: the file (trimmed) after a blank, in double quotes
// when it holds a blank.
std::string command_with_file(std::string_view program, std::string_view file);
// The path of a suite program by its slot (suite folder, separator,
// slot), in double quotes when it holds a blank.
std::string suite_program(int slot);
// The file beside the last control file with its extension replaced by
// suffix, when it exists; else blank.
std::string companion_file(std::string_view suffix);

// The command rows of the Ext. Applications and Help menus, of the
// toolbar and of the Save peaks submenu, by identifier; false for another
// identifier.
bool run_program_command(int id);
// The identifiers run_program_command carries out.
std::span<const int> program_command_ids();

// The sequential refinement (the toolbar's 40161): the dialog, then the
// windowed refinement program on the argument line, waited for; and Run
// Gofar (40207): the file dialog, then the loading sequence. They are
// carried out once their dialog and loading sequence are there.
void run_sequential_refinement();
void run_gofar();

// Messages of an internal editor window: its close button and its Close
// button close it. A second editor opened while one is open is a window of
// its own (the newer in editorwindow); each is routed here until closed.
void ihand_wineditor(const gui::Message& m);
bool is_editor_window(int handle);

}  // namespace crv
