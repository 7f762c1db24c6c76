// The facility's numors in Curvix: a range of one instrument imported
// (dialog 182, which also writes Fetcha's instruction file), the numors
// picked in a file dialog (the instrument from their folder path, else
// dialog 180), and their headers listed in the internal viewer. The
// numors are read by the numor library and turned into patterns by it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crv {

// The working folder recorded before the first numor command (with its
// final separator); headerinfo.tmp is written there.
inline std::string numorhomedir;
inline bool numorhomedirset = false;
// Records numorhomedir once (the current folder).
void record_numor_home();

// The choices of dialog 182 that make Fetcha's option line.
struct Fetcha_Choices {
  std::string instrument;  // up to four characters
  std::string folder;      // the data folder
  int first = 0, last = 0;
  double monitor = 10000.0;  // -nor only above 99.0
  int format = 1;            // 1 X, Y, sigma; 2 multicolumn instrument-5 files
  bool code = false;         // -cod with code_text
  std::string code_text = {};
  bool temperature_label = false;  // -lab T
  int add = 1;                     // 1 each numor, 2 blocks of N, 3 all in one, 4 by temperature
  int block = 0;
  double delta_t = 0.5;
};
// The one line of the instruction file.
std::string fetcha_instruction_line(const Fetcha_Choices& c);

// The six-digit names of a folder read as numbers: the range widened to
// cover them (first lowered, last raised).
void widen_numor_range(const std::string& folder, int& first, int& last);

// The answers of dialog 182; instrument blank on Cancel.
struct Numors_Answers {
  std::string instrument;
  std::string folder;
  int first = 999999, last = 0;
  bool compressed = false;
  bool only = false;  // the instruction file alone
};
Numors_Answers numors_fetcha_dialog();

// The range import: each numor of the dialog's range a profile, in place
// of the profiles loaded before (replaced once the first numor is read).
void open_numors_instrument();

// The instrument named by a numor's folder path: the folder after a
// "data" or "data-1" component or a three-digit cycle folder, cut to four
// characters; blank when the path names none.
std::string numor_instrument_from_path(std::string_view path, std::string_view separator);
// Dialog 180: an instrument chosen by group and type, cut to four
// characters; blank on Cancel.
std::string select_instrument();

// The numors picked in the file dialog (full paths, in the dialog's
// order), each a profile in place of those loaded before; the numor
// library's folders set first (as for the headers).
void open_numor_file();
void open_numor_files(const std::vector<std::string>& paths);

// The headers of the numors picked, listed in headerinfo.tmp and shown in
// the internal viewer; the file removed afterwards.
void view_numor_header();
void view_numor_headers(const std::vector<std::string>& paths);

}  // namespace crv
