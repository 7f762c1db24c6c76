// Curvane started with an argument: a data file plotted at once (with or
// without its format number, and the pattern to show alone), a buffer file
// of data files, "last" for the plot saved at the last close, or a command
// file run without dialogs. ligne_commande runs once, after the settings
// and before the main window; on every path that gives up it leaves
// run_Curvane_by_command_line false and the program starts as usual.
// The routines the command files share are here: the format of a name,
// the accepted formats, the reading by format and the final plot.
//
// Keywords and extensions are compared without regard to case; file
// names keep the case they were written in, with "\" read as "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The free-form fields of a text: separated by blanks or commas, a field
// between quotes (' or ", a doubled quote standing for one) kept whole.
std::vector<std::string> free_fields(std::string_view text);
// A field read as a whole number or a finite real; none when it is not one.
std::optional<int> integer_field(std::string_view field);
std::optional<float> real_field(std::string_view field);
// A file name as the program uses it: "\" read as "/".
std::string file_path(std::string_view name);

void ligne_commande();
// The program's only argument names a command file (".cmd" in any case).
bool started_on_command_file();
// The format of a name by its extension (the file-kind flags of its row
// set, the others of the same record cleared); unchanged when the name's
// file-name part has no ".".
void get_numero_format(std::string_view name, int& format);
// " ==> name does not exist in the current directory" (caption "Curvane
// WARNING:") when nothing has the name; true then. A folder or a file that
// cannot be read is left to its reader, which says why.
bool data_file_missing(const std::string& name);
// test_format with its refusal "! Erroneous Curvane format number !";
// true when refused.
bool format_refused(int format);
// -2, -1, 1 to 16, 51 to 58, 100 to 106 and 201 to 204.
void test_format(int format, bool& ok);
// Reads current_file_name with the reader of the format; error = 1 for a
// format out of every range.
void lecture_fichier_cmd(int format, int& error);
// The window with the plot and its loop, when ok; otherwise only the flag
// run_Curvane_by_command_line cleared.
void plot_from_cmd(bool ok);

// The program's arguments as one line: each argument holding a blank, a
// comma or a quote is written between double quotes.
std::string command_line_text();

}  // namespace curvane
