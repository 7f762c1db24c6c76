/*
 * Loads the settings file into the program's global settings, one section at a time, then restores
 * the last folder, file and format from a second file. Settings_Reader holds the lines, looks up a
 * section's title and hands out the lines after it; the read functions share that one reading
 * position, so each starts with its own find. Most of them set defaults first or fall back to
 * them, so a missing file or section still gives usable values. The order of the calls in
 * read_curvane_set matters, because several later sections build on or override globals set by
 * earlier ones.
 */
#include "curvane/model/settings/settings_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/settings/font_lines.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/launcher.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

bool yes(char c) { return c == 'y' || c == 'Y' || c == '1'; }

// Packs a colour with red in the lowest byte, then green, then blue: rgb(166, 202, 240) is 166 +
// 51712 + 15728640 = 15780518. The cap at 255 keeps a large component from spilling into the next
// one. The constants below use the same packing.
int rgb(int r, int g, int b) { return std::min(r, 255) + 256 * std::min(g, 255) + 65536 * std::min(b, 255); }

constexpr int blue = 65536 * 255, red = 255, dark_green = 256 * 128, black = 0;

// Free-form numbers read from a text; false when one does not read or is
// not finite.
template <class... T>
bool read_numbers(std::string_view text, T*... v) {
  rt::InList items(v...);
  return rt::list_read(text, items) == 0 && rt::all_finite(items);
}

// The text after the first mark, or the whole line without it.
std::string after_first(std::string_view line, char mark) {
  const std::size_t at = line.find(mark);
  return std::string(at == std::string_view::npos ? line : line.substr(at + 1));
}

std::string left_trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// The settings file, read by sections: its lines (the first 132
// characters of each, a final CR dropped) searched for a section's keyword.
class Settings_Reader {
 public:
  // A path that is absent or is a folder leaves exists_ false and no lines, so every find fails
  // and the callers keep their defaults. The error_code form of the test keeps a file system error
  // from throwing.
  explicit Settings_Reader(const std::string& path) : path_(path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    exists_ = true;
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() > 132) l.resize(132);
      // text_ and lines_ hold the same shortened lines, and each line of text_ ends in exactly one
      // newline. find depends on this to turn a position in the text into an index of lines_.
      text_ += l;
      text_ += '\n';
      lines_.push_back(std::move(l));
    }
  }
  bool exists() const { return exists_; }
  // Positions the reading after the section's title; false when not found
  // (a comment line holding the keyword ends the search unfound).
  bool find(std::string_view keyword) {
    if (!exists_) return false;
    // The search restarts at the top of the text on each call, so the sections may stand in the
    // file in any order.
    std::istringstream in(text_);
    const bool found = recherche(in, keyword).found;
    const std::streamoff at = in.tellg();
    // The newlines before the stream position give the index of the line after the title. With the
    // title on the third line the count is 3, and lines_[3] is the fourth line. When nothing is
    // found the position goes to the end, so line() then returns none.
    next_ = found && at >= 0 ? static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'))
                             : lines_.size();
    if (!found) next_ = lines_.size();
    return found;
  }
  // The next line; none at the end of the file.
  std::optional<std::string> line() {
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  // The section's value line just read does not read (or, with why, holds a
  // value refused): said in the log window with the file and the line, the
  // section keeps its defaults.
  void bad(std::string_view section, std::string_view why = {}) const {
    // next_ has already moved past the line just handed out, so this zero-based index equals the
    // one-based number of that line. It is meaningful only after a call of line().
    log_line(" " + path_ + ", line " + std::to_string(next_) + ": a value of the section \"" + std::string(section) +
             "\" does not read" + (why.empty() ? "" : " (" + std::string(why) + ")") + "; its defaults are used");
  }

 private:
  static void log_line(const std::string& text) {
    // The hook may be empty, and the message is then dropped.
    if (shell_hooks.log_window_line) shell_hooks.log_window_line(text);
  }
  std::string path_, text_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool exists_ = false;
};

// ---------------------------------------------------------------- steps 1-13

void read_main_window(Settings_Reader& set) {
  // The value-initialised window stays when the section is absent, has no line, or does not hold
  // exactly four readable numbers.
  cvq_window = {};
  static constexpr char key[] = "MAIN WINDOW POSITION AND SIZE";
  if (!set.find(key)) return;
  const auto l = set.line();
  if (!l) return;
  const int fields = nombre_de_colonnes(*l);
  float v[4] = {};
  if (!Lecture_ok || fields != 4 || !read_numbers(*l, &v[0], &v[1], &v[2], &v[3])) {
    set.bad(key);
    return;
  }
  window_fractions_t w{v[0], v[1], v[2], v[3]};
  // x and y are corrected before width and height, whose upper limits depend on them. For "0.9 0.2
  // 0.95 0.5", x becomes 0.1, the width 0.95 exceeds 1 - 0.1 and becomes 0.9, and the height 0.5
  // stays because it is below 0.8.
  if (w.x < 0.0f || w.x > 0.8f) w.x = 0.1f;
  if (w.y < 0.0f || w.y > 0.8f) w.y = 0.1f;
  if (w.width < 0.0f || w.width > 1.0f - w.x) w.width = 1.0f - w.x;
  if (w.height < 0.0f || w.height > 1.0f - w.y) w.height = 1.0f - w.y;
  cvq_window = w;
}

// A flag of the old form: the first character of the line after the title.
bool old_flag(Settings_Reader& set, std::string_view keyword) {
  // A missing section, a missing line and a blank line all give false; so does any first character
  // other than y, Y or 1.
  if (!set.find(keyword)) return false;
  const auto l = set.line();
  if (!l) return false;
  const std::string s = rt::adjustl(*l);
  return !s.empty() && yes(s[0]);
}

void read_help(Settings_Reader& set) {
  help_files = false;
  winhelp = "winhlp32";
  if (!set.find("HELP FILES")) return;
  const auto l = set.line();
  if (!l || rt::trim(*l).empty()) return;
  std::istringstream fields(*l);
  std::string c, program;
  // The first word is the switch and the second, when there is one, replaces the help program. The
  // program is taken even if the switch is off: "n viewer" sets winhelp to "viewer" and leaves
  // help_files false.
  fields >> c >> program;
  if (!program.empty()) winhelp = program;
  help_files = !c.empty() && yes(c[0]);
}

void read_options(Settings_Reader& set) {
  // Only these five flags are cleared. log_file, help_files and sigma_arrays keep what their own
  // older sections gave, so this function has to run after those, and write_position keeps its
  // earlier value.
  skip_exit_message = PCR_history = locked_cursor = follow_sbr_folder = peak_search_write_d = false;
  if (!set.find("[OPTIONS]")) return;
  struct Key {
    const char* text;
    bool* flag;
  };
  const Key keys[] = {{"write_log_file=", &log_file},          {"help_file=", &help_files},
                      {"sigma_arrays=", &sigma_arrays},        {"skip_exit_message=", &skip_exit_message},
                      {"pcr_history=", &PCR_history},          {"locked_cursor=", &locked_cursor},
                      {"follow_sbr_folder=", &follow_sbr_folder}, {"peak_search_write_d=", &peak_search_write_d},
                      {"peak_search_write_2t=", &write_position}};
  // A blank line ends the section, so options written after one are not seen.
  while (const auto l = set.line()) {
    if (rt::trim(*l).empty()) break;
    std::string s;
    for (char c : l_case(*l))
      if (c != ' ' && c != '\t') s += c;
    // With blanks removed and letters in lower case, "Help_File = Yes" is compared as
    // "help_file=yes". A key can only switch its flag on: "help_file=n" does not undo a flag set
    // by the older section. The size test guarantees that there is a character after the "=" to
    // look at.
    for (const Key& k : keys) {
      const std::string_view key = k.text;
      if (s.size() > key.size() && s.compare(0, key.size(), key) == 0 && (s[key.size()] == 'y' || s[key.size()] == '1'))
        *k.flag = true;
    }
  }
}

void read_shift_and_offset(Settings_Reader& set) {
  shift_x = shift_y = common_offset_X = common_offset_Y = 0.0f;
  offset_X.fill(0.0f);
  offset_Y.fill(0.0f);
  tics_space = {20.0f, 1.0f};
  prf_diff_shift = 0.1875f;
  static constexpr char section[] = "SHIFT AND OFFSET";
  if (!set.find(section)) return;
  // Six lines at most are looked at, in any order of keys, and a line without "=" still uses up
  // one of the six.
  for (int k = 0; k < 6; ++k) {
    const auto l = set.line();
    if (!l) return;
    const std::string s = l_case(rt::adjustl(*l));
    const std::size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    const std::string value = s.substr(eq + 1);
    // Only the beginning of the line is compared, so text may stand between the key and the "=".
    // Each key has two accepted spellings.
    auto starts = [&](const char* a, const char* b) { return s.starts_with(a) || s.starts_with(b); };
    float v = 0, w = 0;
    bool read = true;
    if (starts("shift_x", "x_shift")) {
      if ((read = read_numbers(value, &v))) shift_x = v;
    } else if (starts("shift_y", "y_shift")) {
      if ((read = read_numbers(value, &v))) shift_y = v;
    } else if (starts("offset_x", "x_offset")) {
      // The inner assignment stores the common offset, and its value then fills the offsets of the
      // separate patterns, so the two agree after this line.
      if ((read = read_numbers(value, &v))) offset_X.fill(common_offset_X = v);
    } else if (starts("offset_y", "y_offset")) {
      if ((read = read_numbers(value, &v))) offset_Y.fill(common_offset_Y = v);
    } else if (starts("tics_prf", "prf_tics")) {
      if ((read = read_numbers(value, &v, &w))) tics_space = {v, w};
    } else if (starts("prf_diff_shift", "shift_prf_diff")) {
      if ((read = read_numbers(value, &v))) prf_diff_shift = v;
    }
    // Only the key on this line keeps its earlier value; the reading goes on with the next line.
    // An unknown key leaves read true and passes without a message.
    if (!read) set.bad(section);
  }
}

// Numbers read free-form from the lines after the title (they may share a
// line or not).
template <class... T>
bool read_after_title(Settings_Reader& set, std::string_view section, T*... v) {
  // An absent section returns false without a message, unlike one whose numbers do not read. After
  // false the targets should not be relied on, so callers pass locals and choose their defaults.
  if (!set.find(section)) return false;
  std::vector<std::string> records;
  // One line per value is the most the numbers can take when written one to a line. A missing last
  // line is no failure in itself, since the earlier ones may hold all the values.
  for (int k = 0; k < static_cast<int>(sizeof...(T)); ++k)
    if (const auto l = set.line()) records.push_back(*l);
  rt::InList items(v...);
  if (rt::list_read(std::span<const std::string>(records), items) != 0 || !rt::all_finite(items)) {
    set.bad(section);
    return false;
  }
  return true;
}

void read_thresholds(Settings_Reader& set) {
  float p = 0, s = 0, b = 0;
  // The two peak criteria are accepted or replaced by defaults as a pair; the background criterion
  // is decided on its own.
  if (read_after_title(set, "PEAK SEARCH DETECTION THRESHOLDS", &p, &s)) {
    peak_critere = p;
    shoulder_critere = s;
  } else {
    peak_critere = 0.02f;
    shoulder_critere = 2.0f;
  }
  background_critere = read_after_title(set, "BACKGROUND THRESHOLD", &b) ? b : 0.05f;
}

// A curve-feature line: n, colour, marker, size, style, pen width, with the
// colour an integer or RGB(r,g,b).
std::optional<feature_t> curve_feature(std::string_view line) {
  int n = 0;
  feature_t f;
  // The leading n must read but is then dropped, as a curve's slot follows from its place in the
  // section. If this attempt fails after filling part of f, the RGB route below sets all five
  // members again.
  if (read_numbers(line, &n, &f.color, &f.type, &f.size, &f.style, &f.pen_width)) return f;
  const std::string upper = u_case(line);
  // The search for ")" starts at "RGB(" so that an earlier bracket is not taken. The positions
  // come from the upper-case copy but are also used on the original line, which requires u_case to
  // keep the length.
  const std::size_t at = upper.find("RGB("), close = upper.find(')', at == std::string::npos ? 0 : at);
  if (at == std::string::npos || close == std::string::npos) return std::nullopt;
  const auto colour = decode_rgb_color(std::string_view(upper).substr(at, close - at + 1));
  if (!colour) return std::nullopt;
  f.color = *colour;
  // The remaining four values stand after the bracket: "2 RGB(255,0,0) 4 1.5 0 1" gives type 4,
  // size 1.5, style 0 and pen width 1. Here the number before the colour is not read at all.
  if (!read_numbers(std::string_view(line).substr(close + 1), &f.type, &f.size, &f.style, &f.pen_width))
    return std::nullopt;
  return f;
}

int colour_cycle(int slot) {
  // Slots count from 1 and repeat after ten: slot 10 gives rgb(0, 255, 255), and slot 11 gives
  // index 0 again, which is blue. A slot below 1 would index outside the table.
  static const int cycle[10] = {blue,         red,   dark_green,         rgb(255, 0, 255), rgb(128, 0, 0),
                                rgb(0, 255, 0), black, rgb(128, 128, 128), red,              rgb(0, 255, 255)};
  return cycle[(slot - 1) % 10];
}

bool find_either(Settings_Reader& set, std::string_view older, std::string_view newer) {
  // The newer title is searched only when the older one is not found, and the reading position is
  // left after whichever matched.
  return set.find(older) || set.find(newer);
}

// A curve line that reads but gives what the plot files cannot store is
// said, as the section's bad value, and read as none.
bool storable(Settings_Reader& set, std::string_view section, const feature_t& f) {
  if (marker_size_storable(f.size) && pen_width_storable(f.pen_width)) return true;
  set.bad(section, "a marker size outside 0 to 99.99, or a pen width outside 0 to 99");
  return false;
}

void read_data_curves(Settings_Reader& set) {
  int filled = 0;
  if (find_either(set, "PLOT OPTIONS SETTINGS", "PATTERNS PLOT OPTIONS")) {
    // The line after the title is a column heading and is passed over.
    if (!set.line()) return;
    while (filled < MaxCourbes) {
      const auto l = set.line();
      if (!l) break;
      const auto f = curve_feature(*l);
      // The first line that is not a curve is the normal end of the list, so it is not reported. A
      // curve with a marker or pen size that cannot be stored also ends the list, but storable
      // reports it.
      if (!f || !storable(set, "PATTERNS PLOT OPTIONS", *f)) break;
      set_pattern(++filled) = *f;
    }
  }
  // Slots without a line get the cycle's colours. After three accepted lines, the defaults start
  // at slot 4 with rgb(255, 0, 255).
  for (int i = filled + 1; i <= MaxCourbes; ++i) set_pattern(i) = {colour_cycle(i), 4, 1.5f, 1, 1};
}

// A fixed number of curve lines after the heading: none when the section
// is absent, false when one line does not read.
std::optional<bool> read_fixed_curves(Settings_Reader& set, std::string_view older, std::string_view newer,
                                      rt::Array1<feature_t>& slots, int n) {
  // None also covers a title with no line after it.
  if (!find_either(set, older, newer) || !set.line()) return std::nullopt;
  for (int i = 1; i <= n; ++i) {
    const auto l = set.line();
    const auto f = l ? curve_feature(*l) : std::nullopt;
    if (!f || !storable(set, newer, *f)) return false;
    // Slots are written as the lines are read, so after false the first ones may already hold new
    // values. Callers then have to reset the whole set.
    slots(i) = *f;
  }
  return true;
}

void read_profile_curves(Settings_Reader& set) {
  const auto read = read_fixed_curves(set, "PRF FILE OPTIONS", "PRF PLOT OPTIONS", set_PRF_pattern, 4);
  // Comparing the optional with true treats an absent section and a failed one alike: all four
  // curves get their defaults, including those already overwritten.
  if (read != true) {
    const feature_t defaults[4] = {
        {red, 4, 1.5f, 0, 1}, {black, 1, 0.0f, 1, 1}, {blue, 1, 0.0f, 1, 1}, {dark_green, 8, 2.5f, 0, 1}};
    for (int i = 1; i <= 4; ++i) set_PRF_pattern(i) = defaults[i - 1];
  }
  legend_PRF_filename.write = write_neg_grad = true;
  exclude_CELL_from_title = colored_tics = false;
  // The option lines follow the curve lines directly, so they are looked for only if the section
  // was found. At most four are read, and a blank line ends them.
  if (read.has_value()) {
    for (int k = 0; k < 4; ++k) {
      const auto l = set.line();
      if (!l || rt::trim(*l).empty()) break;
      const std::string s(rt::trim(l_case(rt::adjustl(*l))));
      // The last character of the line is its value, and the blank test above ensures that there
      // is one. The first two options are on by default and only "0" turns them off; the other two
      // are off by default and need y or 1.
      const char value = s.back();
      if (s.find("write_y_negative_graduations=") != std::string::npos) {
        if (value == '0') write_neg_grad = false;
      } else if (s.find("write_prf_filename=") != std::string::npos) {
        if (value == '0') legend_PRF_filename.write = false;
      } else if (s.find("exclude_cell_from_title") != std::string::npos) {
        if (yes(value)) exclude_CELL_from_title = true;
      } else if (s.find("colored_tics") != std::string::npos) {
        if (yes(value)) colored_tics = true;
      }
    }
  }
  write_position_reflexion.fill(false);
  write_d_reflexion.fill(false);
}

void read_fit_result_curves(Settings_Reader& set) {
  // Only a complete set of five curves is kept; in the other cases all five slots are written over
  // with the defaults below.
  if (read_fixed_curves(set, "PKR FILE OPTIONS", "PKR PLOT OPTIONS", set_PKR_pattern, 5) == true) return;
  const feature_t defaults[5] = {{red, 4, 1.5f, 0, 1},
                                 {black, 1, 0.0f, 1, 1},
                                 {blue, 1, 0.0f, 1, 1},
                                 {black, 1, 0.0f, 1, 1},
                                 {dark_green, 8, 2.5f, 0, 1}};
  for (int i = 1; i <= 5; ++i) set_PKR_pattern(i) = defaults[i - 1];
}

// ---------------------------------------------------------------- steps 14-29

void read_user_files(Settings_Reader& set) {
  user_file_extension.fill({});
  user_file_name.fill({});
  nb_user_files = 0;
  // The second call passes over the heading line; if there is none, the count stays 0.
  if (!set.find("EDIT FILES") || !set.line()) return;
  for (int k = 1; k <= 4; ++k) {
    const auto l = set.line();
    if (!l) break;
    const std::size_t mark = l->find('!');
    // A line without "!" leaves its entry blank but still takes up its number, so the entries
    // after it keep their places.
    if (mark != std::string::npos) {
      user_file_extension(k) = left_trimmed(l->substr(0, mark));
      user_file_name(k) = left_trimmed(l->substr(mark + 1));
    }
  }
  // The count is 4 even when some of the entries are blank.
  nb_user_files = 4;
}

struct Default_Kind {
  const char *extension, *type;
};
// Row n - 1 belongs to format n. These texts are only fallbacks, used where the settings file
// gives none.
constexpr Default_Kind pattern_formats[16] = {
    {"*.XY;*.DAT;*.BGR;*.EPF;*.XYN", " 1. X,Y data + INSTRM=10"},
    {"*.DAT;*.SUB;*.SIM;*.BAC", " 2. INSTRM=0: Free F.(Ti,step,Tf)"},
    {"*.DAT", " 3. INSTRM=1: two-axis data"},
    {"*.DAT;*.MCN", " 4. INSTRM=3: multicounter data"},
    {"*.DAT", " 5. INSTRM=4: Brookhaven(Synchr.)"},
    {"*.DAT", " 6. INSTRM=5: linear-detector data"},
    {"*.DAT", " 7. INSTRM=6: two-axis scans"},
    {"*.DAT", " 8. INSTRM=8: HRPT/DMC (PSI)"},
    {"*.UXD;*.DQL", " 9. INSTRM=9: RX (BAXS/Socabim)"},
    {"*.DAT", "10. INSTRM=11: Variable Time step"},
    {"*.DAT;*.GSS;*.GSA", "11. GSAS data"},
    {"*.CPI", "12. CPI (Xrays)"},
    {"*.UDF;*.XRDML;*.JCP;*.CSV", "13. PANalytical / Philips formats"},
    {"*.DAT", "14. INSTRM=14: ISIS norm. data"},
    {"*.TXT", "15. Rigaku RINT"},
    {"*.SPC", "16. DIFFAX (.spc)"}};
// Formats 51 to 58 in order, so row 0 is format 51. This table and the two below it are copied as
// they stand by fixed_format_tables, with no settings lines to replace them.
constexpr Default_Kind raw_formats[8] = {{"*.DAT", "51. ESRF multi analysers"},
                                         {"*.MCN", "52. multicounter diffractometer"},
                                         {"*.MPD", "53. MPD diffractometer"},
                                         {"*.00", "54. moving-detector diffractometers"},
                                         {"*.*", "55. two-axis raw scans"},
                                         {"*.UXD", "56. UXD multiscans (Socabim)"},
                                         {"*.*", "57. single-crystal diffractometer single/multiple scans "},
                                         {"*.XRDML", "58. XRDML multiscans (Panalytical)"}};
constexpr Default_Kind profile_formats[7] = {
    {"*.PKR", "100: Curvane/PEKRA PKR file"}, {"*.PRF", "101: Tessaro PRF file"},
    {"*.PRF", "102: Jana2000/Jana2006 PRF file"}, {"*.PAT", "103: Rietan2000 PAT file"},
    {"*.GRA", "104: Debvin GRA file"},          {"*.CIF", "105: powder CIF file"},
    {"*.PLG", "106: XND profile file"}};
constexpr Default_Kind microstructure_formats[4] = {{"*.MIC", "201: .MIC Tessaro"},
                                                    {"*.WHP", "202: Williamson Hall plot file"},
                                                    {"*.ASS", "203: Average Size-Strain plot file"},
                                                    {"*.IPC", "204: .IPC Curvane"}};

void read_data_formats(Settings_Reader& set) {
  // The last two tables are only emptied here; fixed_format_tables fills them later, so it must
  // run after this function.
  for (auto* table : {&curvane_data_file, &prof_fit_file, &MIC_file}) table->fill({});
  if (set.find("DATA FILES EXTENSIONS") && set.line()) {
    while (const auto l = set.line()) {
      const std::size_t mark = l->find('!');
      if (mark == std::string::npos) break;
      std::istringstream fields(l->substr(0, mark));
      int n = 0;
      std::string filter;
      // The list ends at the first line without "!", without a number and a filter, or with a
      // number outside 1 to 16. A line such as "3 *.DAT ! two-axis" sets format 3, whatever its
      // position in the list. The filter is a single word and cannot contain blanks.
      if (!(fields >> n >> filter) || n < 1 || n > 16) break;
      curvane_data_file(n).extension = filter.substr(0, 37);
      curvane_data_file(n).type = left_trimmed(std::string_view(*l).substr(mark + 1, 37));
    }
  }
  for (int n = 1; n <= 16; ++n) {
    file_kind_t& k = curvane_data_file(n);
    // The two texts are completed separately: a line with nothing after its "!" keeps its own
    // extension and gets the default type.
    if (k.extension.empty()) k.extension = pattern_formats[n - 1].extension;
    if (k.type.empty()) k.type = pattern_formats[n - 1].type;
  }
}

// The fields of the line after the title, when it reads; none otherwise.
std::optional<std::string> counted_line(Settings_Reader& set, std::string_view section, int& fields) {
  if (!set.find(section)) return std::nullopt;
  const auto l = set.line();
  if (!l) return std::nullopt;
  // fields is written only when a line was found, so callers start it at 0. Lecture_ok has to be
  // tested directly after the count, before another routine can change it.
  fields = nombre_de_colonnes(*l);
  if (!Lecture_ok) return std::nullopt;
  return l;
}

void read_default_formats(Settings_Reader& set) {
  static constexpr char section[] = "DEFAULT FORMAT";
  int fields = 0;
  const auto l = counted_line(set, section, fields);
  // Starting from the current formats lets a line with one or two numbers leave the others as they
  // are.
  int v[3] = {my_PAT_default_format, my_RAW_data_default_format, my_PROF_default_format};
  bool ok = l.has_value();
  if (l && fields >= 1 && fields <= 3) {
    ok = fields == 1   ? read_numbers(*l, &v[0])
         : fields == 2 ? read_numbers(*l, &v[0], &v[1])
                       : read_numbers(*l, &v[0], &v[1], &v[2]);
    if (!ok) set.bad(section);
  }
  // All three must be in range or all three are replaced, without a message. For "5 99" the second
  // value is outside 51 to 58, so even the valid 5 is dropped and the result is 1, 56, 101.
  if (!ok || !(v[0] >= 1 && v[0] <= 16 && v[1] >= 51 && v[1] <= 58 && v[2] >= 100 && v[2] <= 106)) {
    v[0] = 1;
    v[1] = 56;
    v[2] = 101;
  }
  my_PAT_default_format = v[0];
  my_RAW_data_default_format = v[1];
  my_PROF_default_format = v[2];
}

void read_command_line_formats(Settings_Reader& set) {
  static constexpr char section[] = "COMMAND LINE DEFAULT FORMATS";
  int fields = 0;
  const auto l = counted_line(set, section, fields);
  int dat = 1, raw = 56, prf = 101;
  bool ok = l.has_value() && fields >= 1;
  if (ok) {
    int a = 0, b = 0, c = 0;
    if (fields == 1) {
      ok = read_numbers(*l, &a);
      dat = a;
    } else if (fields == 2) {
      ok = read_numbers(*l, &a, &b);
      dat = a;
      // The second of two numbers can be either kind, and its value decides: "3 101" gives data
      // format 3 and profile format 101 with raw format 56, while "3 58" gives raw format 58 and
      // leaves the profile format at 101.
      if (b > 100 && b < 106) {
        prf = b;
        raw = 56;
      } else {
        raw = b;
      }
      ok = ok && raw >= 51;
    } else {
      ok = read_numbers(*l, &a, &b, &c);
      // The last two of three numbers may come in either order: "1 101 56" is turned into raw
      // format 56 and profile format 101.
      if (b > 100 && b < 106) std::swap(b, c);
      dat = a;
      raw = b;
      prf = c;
      ok = ok && raw >= 51 && raw <= 58;
    }
    if (!ok) set.bad(section);
    ok = ok && dat >= 1 && dat <= 16 && prf >= 100 && prf <= 106;
  }
  // One refused value discards all three.
  if (!ok) {
    dat = 1;
    raw = 56;
    prf = 101;
  }
  my_cmd_line_default_format_dat = dat;
  my_cmd_line_default_format_uxd = raw;
  my_cmd_line_default_format_prf = prf;
}

void read_plot_kinds(Settings_Reader& set) {
  int fields = 0;
  const auto l = counted_line(set, "DEFAULT COMMAND LINE VALUES FOR", fields);
  int single = 1, mic = 1;
  bool ok = false;
  // The size of the number selects the plot and its sign asks for sorting: -2 gives sintheta_plot
  // with sort_X_values on. After the check below the absolute value is 1, 2 or 3, so exactly one
  // of the three plot flags ends up true.
  if (l && fields == 1) ok = read_numbers(*l, &single) && std::abs(single) >= 1 && std::abs(single) <= 3;
  if (l && fields >= 2)
    ok = read_numbers(*l, &single, &mic) && std::abs(single) >= 1 && std::abs(single) <= 3 && (mic == 1 || mic == 2);
  // A bad value of either kind resets both to 1, without a message.
  if (!ok) single = mic = 1;
  my_cmd_line_default_SINGLE_PRF = single;
  my_cmd_line_default_MIC_PLOT = mic;
  F2calc_F2obs_plot = std::abs(single) == 1;
  sintheta_plot = std::abs(single) == 2;
  Flipping_ratio_plot = std::abs(single) == 3;
  sort_X_values = single < 0;
}

void fixed_format_tables() {
  // The tables count from 1 and the rows from 0. Each loop covers its whole constant table, so
  // values from an earlier reading of the settings are overwritten.
  for (int k = 1; k <= 8; ++k) curvane_raw_data_file(k) = {raw_formats[k - 1].extension, raw_formats[k - 1].type};
  for (int k = 1; k <= 7; ++k) prof_fit_file(k) = {profile_formats[k - 1].extension, profile_formats[k - 1].type};
  for (int k = 1; k <= 4; ++k)
    MIC_file(k) = {microstructure_formats[k - 1].extension, microstructure_formats[k - 1].type};
}

// The value of a "label: value" colour line: an integer or RGB(r,g,b);
// none for a blank value, false in ok when it decodes neither way.
std::optional<int> colour_value(std::string_view line, bool& ok) {
  const std::string value = left_trimmed(after_first(line, ':'));
  if (value.empty()) return std::nullopt;
  int n = 0;
  // A value with a bracket skips the integer attempt and goes straight to the RGB form. ok is only
  // cleared here, never set, so it must be true on entry for the result to mean anything.
  if (value.find('(') == std::string::npos && read_numbers(value, &n)) return n;
  if (const auto c = decode_rgb_color(value)) return c;
  ok = false;
  return std::nullopt;
}

void read_window_colours(Settings_Reader& set) {
  int* const colours[] = {&back_screen_color, &back_text_color, &back_plot_color, &frame_color};
  const int defaults[] = {rgb(166, 202, 240), blue, rgb(255, 255, 255), black};
  for (int k = 0; k < 4; ++k) *colours[k] = defaults[k];
  if (!set.find("BACKGROUND SCREEN")) return;
  // The four lines are taken by position, not by label: screen, text, plot, frame. A blank or
  // undecodable value keeps the default for its place and still uses its line; ok is not looked at
  // afterwards.
  for (int k = 0; k < 4; ++k) {
    const auto l = set.line();
    if (!l) return;
    bool ok = true;
    if (const auto c = colour_value(*l, ok)) *colours[k] = *c;
  }
}

void read_excluded_region_colour(Settings_Reader& set) {
  excluded_region_color = rgb(192, 192, 192);
  if (!set.find("EXCLUDED REGION COLOR")) return;
  // The line is decoded without looking for a label or a plain integer, so it has to hold the RGB
  // form itself; otherwise the grey above stays.
  if (const auto l = set.line())
    if (const auto c = decode_rgb_color(rt::trim(rt::adjustl(*l)))) excluded_region_color = *c;
}

void read_resolution(Settings_Reader& set) {
  static constexpr char section[] = "MY RESOLUTION PARAMETERS";
  my_U = my_V = my_W = my_X = my_Y = my_Z = 0.0f;
  IRF_known = false;
  if (!set.find(section)) return;
  // Comment lines starting with "!" are passed over, and the first other line, even an empty one,
  // is taken as the values.
  std::optional<std::string> l;
  while ((l = set.line()) && !l->empty() && (*l)[0] == '!') {
  }
  if (!l) return;
  const int fields = nombre_de_colonnes(*l);
  float v[6] = {};
  bool ok = Lecture_ok && fields >= 3;
  if (ok) {
    if (fields == 3) {
      ok = read_numbers(*l, &v[0], &v[1], &v[2]);
      IRESO = -2;
    } else if (fields == 4) {
      // The fourth of four numbers goes to my_Z, not my_X. The line "0.01 -0.02 0.03 0.5"
      // therefore gives my_U, my_V and my_W, then my_Z = 0.5, with my_X and my_Y at 0 and IRESO at
      // -2. Five or more numbers fill my_X and my_Y and set IRESO to 1.
      ok = read_numbers(*l, &v[0], &v[1], &v[2], &v[5]);
      IRESO = -2;
    } else if (fields == 5) {
      ok = read_numbers(*l, &v[0], &v[1], &v[2], &v[3], &v[4]);
      IRESO = 1;
    } else {
      ok = read_numbers(*l, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
      IRESO = 1;
    }
  }
  if (!ok) {
    set.bad(section);
    return;
  }
  my_U = v[0], my_V = v[1], my_W = v[2], my_X = v[3], my_Y = v[4], my_Z = v[5];
  // Set only here, after all the values are stored, so a refused line leaves IRF_known false and
  // the six parameters at 0.
  IRF_known = true;
}

void read_wavelengths(Settings_Reader& set) {
  alpha1 = 1.54060f;
  alpha2 = 1.54439f;
  ratio_I = 0.5f;
  CTHM = 0.0f;
  static constexpr char section[] = "MY WAVELENGTHS (A)";
  if (!find_either(set, "MY X-Rays WAVELENGTHS (A)", section)) return;
  const auto l = set.line();
  if (!l) return;
  const int fields = nombre_de_colonnes(*l);
  // A line with no number or more than four leaves the defaults without a message.
  if (!Lecture_ok || fields < 1 || fields > 4) return;
  // The ratio starts at 1, which is what a single wavelength keeps.
  float a1 = 0, a2 = 0, r = 1.0f, c = 0;
  bool ok = false;
  switch (fields) {
    case 1:
      ok = read_numbers(*l, &a1);
      a2 = a1;
      break;
    case 2:
      ok = read_numbers(*l, &a1, &a2);
      // Two wavelengths closer than eps count as one: the second is made equal to the first and
      // the ratio stays 1. Otherwise the ratio is 0.5, since the line gives none.
      if (std::fabs(a1 - a2) >= eps)
        r = 0.5f;
      else
        a2 = a1;
      break;
    case 3: ok = read_numbers(*l, &a1, &a2, &r); break;
    default: ok = read_numbers(*l, &a1, &a2, &r, &c);
  }
  if (!ok) {
    set.bad(section);
    return;
  }
  // Both wavelengths are listed in f14.6 fields (the fit's log).
  for (const float w : {a1, a2})
    if (!(w > 0.0f) || !rt::fixed_field_holds(w, 14, 6)) {
      // A field of 14 characters with 6 decimals and the point leaves 7 digits before it, hence
      // the limit of 1.0E+07. The globals are assigned only after both wavelengths have passed, so
      // a refusal keeps all four defaults.
      set.bad(section, "a wavelength that is not positive, or of 1.0E+07 A or more");
      return;
    }
  alpha1 = a1, alpha2 = a2, ratio_I = r, CTHM = c;
}

void read_irf_file(Settings_Reader& set, bool report_irf) {
  scroll_name.irf.clear();
  if (!set.find("MY IRF FILE")) return;
  const auto l = set.line();
  if (!l) return;
  std::istringstream fields(*l);
  int code = 0;
  std::string name;
  if (!(fields >> code >> name)) return;
  scroll_name.irf = name;
  // This replaces the IRESO that read_resolution may have set, so the section read later wins.
  // Both the code and the name must read before either is stored; the name ends at the first
  // blank.
  IRESO = code;
  // The file is checked only on request. If it is missing, the user is told and the name is
  // cleared, while IRESO keeps the code just read; without the request the name is kept unchecked.
  if (report_irf && !rt::file_exists(name)) {
    message_box(name + " Erroneous IRF file defined in Curvane.set !", "Curvane message:");
    scroll_name.irf.clear();
  }
}

void read_frame(Settings_Reader& set) {
  cadre.hauteur = cadre.largeur = 0.7f;
  cadre.bas = 0.85f;
  cadre.haut = 0.15f;
  float w = 0;
  // The width goes to largeur_tmp only, and largeur stays at 0.7. A value outside 0.2 to 0.8, such
  // as 0.9, gives 0.7 without a message.
  cadre.largeur_tmp = read_after_title(set, "FRAME WIDTH (0.2-0.8)", &w) && w >= 0.2f && w <= 0.8f ? w : 0.7f;

  // Order of the nine values: frame thickness, major X, major Y, minor X, minor Y, then a second
  // value for each of those four tics in the same order.
  int v[9] = {3, 3, 3, 1, 1, 4, 4, 3, 3};
  int fields = 0;
  bool ok = false;
  if (const auto l = counted_line(set, "FRAME FEATURES", fields)) {
    if (fields == 5) {
      int f[5] = {};
      ok = read_numbers(*l, &f[0], &f[1], &f[2], &f[3], &f[4]);
      // In the short form each of the last four numbers serves both axes: "3 3 1 4 3" becomes 3 3
      // 3 1 1 4 4 3 3, which is also the default.
      const int all[9] = {f[0], f[1], f[1], f[2], f[2], f[3], f[3], f[4], f[4]};
      std::copy(all, all + 9, v);
    } else if (fields == 9) {
      ok = read_numbers(*l, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    }
    if (fields == 5 || fields == 9) {
      if (!ok) set.bad("FRAME FEATURES");
      // Each value must be a single digit from 0 to 9. One outside that range brings back all nine
      // defaults, this time without a message.
      ok = ok && std::all_of(v, v + 9, [](int x) { return x >= 0 && x <= 9; });
    }
  }
  // The array may already hold some of the refused numbers, so it is restored whole.
  if (!ok) {
    const int defaults[9] = {3, 3, 3, 1, 1, 4, 4, 3, 3};
    std::copy(defaults, defaults + 9, v);
  }
  frame_line_thickness = v[0];
  major_X_tics = {v[1], v[5]};
  major_Y_tics = {v[2], v[6]};
  minor_X_tics = {v[3], v[7]};
  minor_Y_tics = {v[4], v[8]};
}

void read_graduations_and_grid(Settings_Reader& set) {
  // A count of 0 stands for automatic graduations. For "6 0" the X axis gets 6 and grad_auto_X is
  // false, while Y stays automatic; the two flags are derived at the end from whatever was
  // accepted.
  grad_X.nb = grad_Y.nb = 0;
  X_tics_number = Y_tics_number = 5;
  int fields = 0;
  if (const auto l = counted_line(set, "[GRADUATIONS]", fields); l && fields >= 2) {
    int nx = 0, ny = 0, tx = 5, ty = 5;
    // Three fields are treated like two: the tic numbers are read only when both can be there. The
    // counts are checked together, so one that is refused leaves all four settings at their
    // defaults.
    const bool ok = (fields >= 4 ? read_numbers(*l, &nx, &ny, &tx, &ty) : read_numbers(*l, &nx, &ny)) &&
                    graduation_counts_shown(nx, ny, tx, ty);
    if (ok) {
      if (fields >= 4) X_tics_number = tx, Y_tics_number = ty;
      if (nx != 0) grad_X.nb = nx;
      if (ny != 0) grad_Y.nb = ny;
    } else {
      set.bad("[GRADUATIONS]");
    }
  }
  grad_auto_X = grad_X.nb == 0;
  grad_auto_Y = grad_Y.nb == 0;

  grille_X = grille_Y = false;
  if (set.find("GRID"))
    if (const auto l = set.line()) {
      int gx = 0, gy = 0;
      // Only the value 1 switches a grid on, and both numbers must read or both grids stay off.
      if (read_numbers(*l, &gx, &gy)) grille_X = gx == 1, grille_Y = gy == 1;
    }
}

// ---------------------------------------------------------------- steps 31-38

void read_text_colours(Settings_Reader& set) {
  // The order of this list is the order of the lines in the section. A missing, blank or
  // undecodable line leaves its text black and does not stop the others.
  int* const colours[] = {&legend_main.color, &legend_X.color, &legend_Y.color,
                          &grad_X.color,      &grad_Y.color,   &indices_hkl.color};
  for (int* c : colours) *c = black;
  if (!set.find("TEXT COLORS")) return;
  for (int* c : colours) {
    bool ok = true;
    if (const auto l = set.line()) read_color(*l, *c, ok);
  }
}

void read_legend_positions(Settings_Reader& set) {
  struct Default {
    legend_t* text;
    float x, y, rotation;
  };
  const Default defaults[] = {{&legend_X, 0.6f, 0.92f, 0.0f},
                              {&legend_Y, 0.05f, 0.5f, 90.0f},
                              {&legend_main, -1.0f, 0.05f, 0.0f},
                              {&legend_filename, 0.7f, 0.25f, 0.0f}};
  for (const Default& d : defaults) {
    d.text->position_X = d.x;
    d.text->position_Y = d.y;
    d.text->rotation = d.rotation;
  }
  // All defaults are in place before the search, so an absent section needs nothing more. The
  // lines are expected in the order of the table: X title, Y title, main title, file name.
  if (!set.find("LEGENDS POSITIONS AND ROTATION")) return;
  for (const Default& d : defaults) {
    bool ok = true;
    read_legende_positions(set.line(), d.text->position_X, d.text->position_Y, d.text->rotation, ok);
    // For the main title a negative X position, such as its default of -1, is accepted only
    // without a positive rotation. Otherwise the line is refused as if it did not read.
    if (d.text == &legend_main && legend_main.position_X < 0.0f && legend_main.rotation > eps) ok = false;
    // Only the text whose line was refused returns to its defaults; those already read keep their
    // positions.
    if (!ok) {
      d.text->position_X = d.x;
      d.text->position_Y = d.y;
      d.text->rotation = d.rotation;
    }
  }
}

void read_fonts(Settings_Reader& set) {
  const std::string times = "Times New Roman";
  indices_hkl.rotation = 90.0f;
  // The fonts copy the rotations of the titles, so read_legend_positions has to run before this
  // function.
  legend_main.font = {times, 16, false, false, false, true, legend_main.rotation};
  legend_X.font = {times, 14, true, false, false, true, legend_X.rotation};
  legend_Y.font = {times, 14, true, false, false, true, legend_Y.rotation};
  grad_X.font = grad_Y.font = {times, 12, false, false, false, false, 0.0f};
  legend_filename.font = {"Courier", 10, false, false, false, false, 0.0f};
  indices_hkl.font = {times, 10, false, false, false, false, indices_hkl.rotation};
  symbol_font = {"Symbol", 14, true, false, false, true, 0.0f};
  dialog_box_font = {times, 12, false, false, false, false, 0.0f};
  bold_font = {times, 11, false, false, false, true, 0.0f};
  // Without a settings file symbol_font keeps the values given above; with one it is always
  // rebuilt from the X title's font at the end, even when the fonts section is missing.
  if (!set.exists()) return;
  if (set.find("TEXT FONTS")) {
    // The same eight fonts in the same order as the block written by write_text_fonts for "set".
    // Lines are matched by position alone, so a change of order there must be made here too.
    font_t* const fonts[] = {&legend_main.font, &legend_X.font,        &legend_Y.font,    &grad_X.font,
                             &grad_Y.font,      &legend_filename.font, &indices_hkl.font, &dialog_box_font};
    for (font_t* f : fonts)
      if (const auto l = set.line()) read_font_params(*l, *f);
    dialog_box_font.rotation = 0.0f;
    bold_font = dialog_box_font;
    bold_font.bold = true;
  }
  symbol_font = legend_X.font;
  symbol_font.face = "Symbol";
  symbol_font.rotation = 0.0f;
}

// The editor of text files: $VISUAL, else $EDITOR, else the desktop's
// opener.
std::string default_editor() {
  for (const char* name : {"VISUAL", "EDITOR"})
    if (const auto v = rt::get_environment_variable(name); v && !rt::trim(*v).empty()) return std::string(rt::trim(*v));
  return "xdg-open";
}

// Links the key of a RUN PROGRAMS line to the global command it sets and to the global that keeps
// its number in the program list.
struct Standard_Program {
  const char* key;
  std::string* command;
  int* entry;
};

void read_programs(Settings_Reader& set) {
  version.fill({});
  nb_dos_arg.fill(0);
  nb_progs = 0;
  nb_user_progr = 0;
  // The order matters beyond this table: defaults below uses the same indices, index 1 gets the
  // "DOS version" by default, and index 2 also answers to the key "EDITOR".
  const Standard_Program standard[] = {{"TESSARO", &Tessaro, &num_tessaro},       {"TSX_CONSOLE", &Tsx_console, &num_tsx_console},
                                       {"EDIT", &my_editor, &num_edit},           {"DICVOL", &dicvol, &num_dicvol},
                                       {"CELLMULT", &cellmult, &num_cellmult},    {"TREOR", &treor, &num_treor},
                                       {"ITO", &ito, &num_ito},                   {"DOSSEL", &dossel, &num_dossel}};
  bool is_set[8] = {};
  for (int k = 1; k <= 12; ++k) tessaro_progr(k) = false;
  if (set.find("RUN PROGRAMS")) {
    while (const auto l = set.line()) {
      const std::string line = rt::adjustl(*l);
      if (rt::trim(line).empty() || line[0] == '!') break;
      // A line has the form key = path ! help ! kind. With a single "!" the text after it is the
      // help; with two, the help stands between them and the kind after the last. The path is
      // taken only when a "!" follows the "=".
      const std::size_t eq = line.find('='), first = line.find('!'), last = line.rfind('!');
      const std::string key = eq == std::string::npos ? std::string() : left_trimmed(u_case(line.substr(0, eq)));
      std::string path;
      if (eq != std::string::npos && first != std::string::npos && first > eq)
        path = left_trimmed(line.substr(eq + 1, first - eq - 1));
      path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
      const bool two_marks = first != std::string::npos && last != first;
      const std::string kind = two_marks ? left_trimmed(line.substr(last + 1)) : std::string();
      const bool shortcut = l_case(path).find(".lnk") != std::string::npos;
      int s = 0;
      while (s < 8 && key != standard[s].key && !(s == 2 && key == "EDITOR")) ++s;
      if (s < 8) {
        // When the list is full the line is passed over, but the reading continues, as user
        // programs may still follow.
        if (nb_progs >= max_program_entries) continue;
        *standard[s].entry = ++nb_progs;
        if (!path.empty()) {
          *standard[s].command = path;
          is_set[s] = true;
        }
        if (two_marks) version(nb_progs) = kind;
        // A standard program given as a .lnk shortcut counts as not set, just like one with an
        // empty path. The loop over the defaults then replaces its command and, if there is room,
        // gives it a new entry.
        if (shortcut) {
          version(nb_progs).clear();
          is_set[s] = false;
        } else {
          windows_or_dos_version(nb_progs);
        }
      } else if (!key.empty() && nb_user_progr < 12) {
        // A key that is not in the table becomes a user program, up to twelve of them. Their
        // versions are stored behind the standard ones: the third user program has its version at
        // max_program_entries + 3.
        const int k = ++nb_user_progr, entry = max_program_entries + k;
        user_progr_name(k) = key.substr(0, 16);
        user_progr(k).clear();
        user_progr_help(k).clear();
        version(entry).clear();
        if (!path.empty()) {
          user_progr(k) = path;
          if (!two_marks && first != std::string::npos) {
            user_progr_help(k) = left_trimmed(line.substr(first + 1));
          } else if (two_marks) {
            user_progr_help(k) = left_trimmed(line.substr(first + 1, last - first - 1));
            // Recognised by its help text, not by its path, and only in the form with two marks;
            // the flags were all cleared before the loop.
            tessaro_progr(k) = l_case(user_progr_help(k)).starts_with("tessaro");
            version(entry) = kind;
          }
          if (shortcut)
            version(entry).clear();
          else
            windows_or_dos_version(entry);
        }
      }
    }
  }
  // One default per row of the standard table, in the same order.
  const std::string defaults[8] = {"wtessarun", "tessarun", default_editor(), "dicvol",
                                   "cellmult",  "treor",    "ito",            "dossel"};
  for (int s = 0; s < 8; ++s) {
    // Defaults stop two entries before the limit, because two more programs are added after this
    // loop whatever the count.
    if (is_set[s] || nb_progs >= max_program_entries - 2) continue;
    *standard[s].command = defaults[s];
    *standard[s].entry = ++nb_progs;
    version(nb_progs) = s == 1 ? "DOS version" : "Windows version";
    windows_or_dos_version(nb_progs);
  }
  // These two have no key in the standard table, so their commands are fixed; a settings line with
  // such a key would become a user program.
  for (auto [command, entry, name] : {std::tuple{&gvalsum, &num_gvalsum, "gvalsum"}, std::tuple{&gdensel, &num_gdensel, "gdensel"}}) {
    *command = name;
    *entry = ++nb_progs;
    version(nb_progs) = "Windows version";
  }
  // Clears what an earlier reading of the settings may have left in the unused user slots.
  for (int k = nb_user_progr + 1; k <= 12; ++k) {
    user_progr_name(k).clear();
    user_progr(k).clear();
    user_progr_help(k).clear();
    version(max_program_entries + k).clear();
  }
}

void read_system_applications(Settings_Reader& set) {
  std::string* const commands[] = {&system_browser,    &system_PS_viewer,  &system_PDF_reader,
                                   &system_BMP_viewer, &system_HGL_viewer, &system_CIF_viewer};
  // Must stay in step with commands above, as the position of a key selects the command.
  const char* const keys[] = {"BROWSER", "POSTSCRIPTVIEWER", "PDFREADER", "BMPVIEWER", "HGLVIEWER", "CIFVIEWER"};
  for (std::string* c : commands) c->clear();
  if (!set.find("SYSTEM APPLICATIONS")) return;
  while (const auto l = set.line()) {
    const std::string line = rt::adjustl(*l);
    if (!line.empty() && line[0] == '!') break;
    const std::size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? std::string() : left_trimmed(u_case(line.substr(0, eq)));
    const auto k = std::find_if(std::begin(keys), std::end(keys), [&](const char* x) { return key == x; });
    // Any unknown key ends the section, and so does a blank line, whose key is empty. The command
    // is everything after the "=", with no "!" comment split off.
    if (k == std::end(keys)) break;
    *commands[k - std::begin(keys)] = left_trimmed(line.substr(eq + 1));
  }
}

void read_web_sites(Settings_Reader& set) {
  nb_web_sites = 0;
  if (!set.find("WEB SITES")) return;
  while (const auto l = set.line()) {
    const std::size_t eq = l->find('=');
    if (eq == std::string::npos) break;
    // Sites after the fourth are read past without being stored; the section ends at the first
    // line without "=".
    if (nb_web_sites == 4) continue;
    // The comment mark is searched only after the "=", so a "!" in the name does not cut the line
    // there.
    const std::size_t mark = l->find('!', eq);
    const int k = ++nb_web_sites;
    web_site_name(k) = left_trimmed(l->substr(0, eq)).substr(0, 32);
    web_site_address(k) = left_trimmed(l->substr(eq + 1, mark == std::string::npos ? std::string::npos : mark - eq - 1));
    web_site_comment(k) = mark == std::string::npos ? std::string() : left_trimmed(l->substr(mark + 1));
  }
}

void read_after_run(Settings_Reader& set) {
  plot_prf = true;
  edit_pcr = edit_new = edit_dossel = draw_qvx = false;
  if (!set.find("AFTER TESSARO RUN")) return;
  const auto l = set.line();
  if (!l) return;
  std::istringstream words(u_case(*l));
  std::string w;
  // The words act in the order written. "EDIT_PCR DOSSEL" leaves only edit_dossel on, since DOSSEL
  // clears the two edit flags, while "DOSSEL EDIT_PCR" leaves both edit_dossel and edit_pcr on.
  for (int n = 0; n < 8 && words >> w; ++n) {
    w = w.substr(0, 16);
    if (w == "NO_PLOT_PRF") plot_prf = false;
    if (w == "EDIT_PCR") edit_pcr = true;
    if (w == "EDIT_NEW") edit_new = true;
    if (w == "DRAW_QVX") draw_qvx = true;
    if (w == "DOSSEL") edit_dossel = true, edit_pcr = edit_new = false;
  }
}

// The last folder, file and format of the last-folder file.
void read_last_directory() {
  // The file holds three lines: folder, file name, format. Each later line is optional, and what
  // is missing leaves its globals as they were.
  if (curvane_dir.empty() || !rt::file_exists(curvane_dir)) return;
  std::ifstream in(curvane_dir, std::ios::binary);
  auto next = [&]() -> std::optional<std::string> {
    std::string l;
    if (!std::getline(in, l)) return std::nullopt;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
  };
  const auto folder = next();
  if (!folder) return;
  data_directory = with_final_separator(left_trimmed(*folder));
  const auto name = next();
  // Without a file name the format line is not read either, so the default formats from the
  // settings stay in force.
  if (!name || rt::trim(*name).empty()) return;
  scroll_name.pattern = left_trimmed(*name);
  if (const auto f = next()) {
    int n = 0;
    if (read_numbers(*f, &n)) Num_file_format = n;
  }
  my_default_format = Num_file_format;
  const int n = Num_file_format;
  std::string* move_to = nullptr;
  // The last format used replaces the default of its group, so this must come after
  // read_default_formats. With format 56 the raw default becomes 56, the name moves to
  // scroll_name.raw and scroll_name.pattern is emptied.
  if (n >= 51 && n <= 58) {
    my_RAW_data_default_format = n;
    move_to = &scroll_name.raw;
  } else if (n >= 100 && n <= 106) {
    my_PROF_default_format = n;
    move_to = &scroll_name.rietveld;
  } else if (n == -1) {
    move_to = &scroll_name.pgf;
  } else {
    my_PAT_default_format = n;
  }
  if (move_to) {
    *move_to = scroll_name.pattern;
    scroll_name.pattern.clear();
  }
}

void read_curvane_set_suite(Settings_Reader& set) {
  // Positions come before fonts, which copy the rotations, and the last folder comes at the end,
  // where its format overrides the defaults already read.
  read_text_colours(set);
  read_legend_positions(set);
  read_fonts(set);
  read_programs(set);
  read_system_applications(set);
  read_web_sites(set);
  read_after_run(set);
  read_last_directory();
}

}  // namespace

void read_color(std::string_view line, int& color, bool& ok) {
  // A blank value leaves both color and ok unchanged; an undecodable one leaves color and clears
  // ok.
  if (const auto c = colour_value(line, ok)) color = *c;
}

void read_curvane_set(bool report_irf) {
  Settings_Reader set(curvane_file_setup);
  read_main_window(set);
  log_file = old_flag(set, "LOG FILE");
  if (set.exists()) {
    // The log goes to the program's folder when curvane_getenv is set, otherwise to the current
    // directory. Without a settings file its name is not touched.
    log_file_name = curvane_getenv ? curvane_path_name + "/curvane.log" : std::string("curvane.log");
    // The settings can be read more than once in a run, and the flag keeps a later reading from
    // deleting the log of the current one. The error_code form makes a missing log harmless.
    if (!old_log_removed) {
      std::error_code ec;
      std::filesystem::remove(log_file_name, ec);
      old_log_removed = true;
    }
  }
  read_help(set);
  sigma_arrays = old_flag(set, "SIGMA ARRAYS");
  read_options(set);
  // Called only after both places that can switch sigma_arrays on, the older section and
  // [OPTIONS], have been read.
  allocate_sigma_arrays();
  read_shift_and_offset(set);
  read_thresholds(set);
  read_data_curves(set);
  read_profile_curves(set);
  read_fit_result_curves(set);
  // These curves have no section in the settings file, so they are reset to the colour cycle each
  // time.
  for (int i = 1; i <= MaxCourbes; ++i) set_MIC_pattern(i) = {colour_cycle(i), 5, 2.5f, 0, 1};
  read_user_files(set);
  read_data_formats(set);
  read_default_formats(set);
  read_command_line_formats(set);
  read_plot_kinds(set);
  fixed_format_tables();
  read_window_colours(set);
  read_excluded_region_colour(set);
  read_resolution(set);
  create_IPC_file = old_flag(set, "DETERMINATION OF INTRINSIC PROFI");
  read_wavelengths(set);
  // Follows read_resolution because both set IRESO, and the code given with the IRF file is meant
  // to be the one that remains.
  read_irf_file(set, report_irf);
  read_frame(set);
  read_graduations_and_grid(set);
  read_curvane_set_suite(set);
}

}  // namespace curvane
