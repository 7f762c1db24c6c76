// macros: Curvane's small utilities for texts, numbers and file names:
// counting the fields of a line, finding a keyword line of a settings
// file, reading the next non-comment line, splitting a path, adding an
// extension, the decimals a number needs, colours as RGB(r,g,b) texts, a
// value with its standard deviation in brackets, keeping a zoom window
// inside the data, and the report of a failed read. They keep no state
// between calls; what they set of curvane_params is said with each.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

// Number of blank-separated fields of the line, counted after its last
// double quote (a quoted label is one field). A blank line gives 1 and
// clears Lecture_ok; a field "-NaN" shows a warning and clears it too;
// otherwise Lecture_ok is set (at once for a UXD or XRDML file).
int nombre_de_colonnes(std::string_view line);

// The next line of the stream, left-adjusted, that does not begin with
// "!"; none at the end of the file.
std::optional<std::string> get_texte(std::istream& in);

// Reads on from the stream's position until a line holds the keyword
// (compared in lower case); found when that line is no comment ("!" or
// "#" first). The line comes back left-adjusted and in lower case.
struct Search_Result {
  bool found = false;
  std::string line;
};
Search_Result recherche(std::istream& in, std::string_view keyword);

// Splits a path at its last "/" (or "\"): the folder with its separator,
// empty for a bare name, and the name.
struct Name_Directory {
  std::string name, dir;
};
Name_Directory get_name_directory(std::string_view path);

// The name with the extension appended when its file-name part holds no
// "." (a dot in a folder name does not count).
std::string test_extension(std::string_view name, std::string_view ext);

// Keeps a zoom window inside the data (Xmini..Xmaxi, Ymini..Ymaxi) and
// never narrower than 1.0e-4: a window outside the data becomes the data's
// range; one narrower is widened, by 1 around 0, else by 5 % of each
// value on its side.
void test_min_max(float& x1, float& x2, float& y1, float& y2);

// r + 256 g + 65536 b of a text RGB(r,g,b); none when a number cannot be
// read or lies outside 0..255.
std::optional<int> decode_rgb_color(std::string_view text);
// "RGB(" r "," g "," b ")", each number in three columns.
std::string get_rgb_color(int colour);

// The number of significant decimals of x at precision p (0 to p).
int determ_format(float x, int p = 8);

// A number with its standard deviation in brackets: 1.234(5) gives 1.234
// and 0.005; without brackets the deviation is 0, with empty ones too.
// none when the value cannot be read.
struct Value_Esd {
  float value = 0.0f, esd = 0.0f;
};
std::optional<Value_Esd> get_value_esd(std::string_view text);

// The report of the read status ier on a file: success and end of file
// set Lecture_ok; an error clears it, shows a box (the message, or
// "! Problem !") and logs it when the log is on.
void gestion_des_erreurs(std::string_view file, std::optional<std::string_view> message = {});

// Case conversions of A-Z / a-z only.
std::string l_case(std::string_view s);
std::string u_case(std::string_view s);
// A copy with every occurrence of old replaced by new_text.
std::string replace_car(std::string_view s, std::string_view old, std::string_view new_text);

}  // namespace curvane
