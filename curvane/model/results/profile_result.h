// What a result reader makes of its file before anything loaded is
// touched: the curves of the fixed slots, the reflection records beside
// the marks, the excluded regions, the kind of the abscissa and the
// file's title and wavelengths. A reader reads the whole file first and
// refuses it (a box naming the file and the line) with the loaded
// patterns as they were; only a file read whole is written into the
// slots (store_result).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"

namespace curvane::results_detail {

struct Curve {
  std::vector<float> x, y;
  int size() const { return static_cast<int>(x.size()); }
};

struct Profile_Result {
  // Slots 1 to 5 (index 0 to 4); `slots` of them are counted as patterns.
  std::array<Curve, 5> curve;
  int slots = 4;
  std::vector<reflection_t> refl;  // beside the marks' slot
  std::vector<std::pair<float, float>> excluded;
  std::vector<std::vector<std::string>> vectors;  // labels by phase
  std::optional<std::string> title;
  int nphase = 1;
  std::optional<float> lambda1, lambda2;
  std::optional<std::array<float, 3>> glb;
  std::optional<std::array<float, 2>> p_coefficients;  // p1, p2 of time of flight or energy
  int space = 0;  // 0 2theta, 1 time of flight, 2 energy
  std::optional<int> x_space;
  int prf_layout = 0;
  bool xtal = false;
  // The zero-shift corrections of the file applied, at storing, to the
  // profile's X and the excluded regions, and to the marks.
  bool correct_x = false, correct_marks = false;
  // A time-of-flight CIF: the d-spacing of each point, and the marks (in
  // d) set aside in slot 4 with no point counted.
  std::vector<float> d_spacings;
  bool marks_aside = false;
  bool xnd_hkl = false;
  std::vector<profile_parameter_t> peaks;  // of the program's own fit result
  // Jana: the standard deviation and the used (1) or left-out (0) flag of
  // each point.
  std::vector<float> sig;
  std::vector<int> point_code;
};

// The lines of the data file open on channel 1, read through the
// numbered reader (line n is lines[n - 1]); false after the file's box.
bool read_all_lines(std::vector<std::string>& lines);

// Columns first..last (1-based) of a line; shorter or empty where the
// line ends.
std::string_view columns(std::string_view line, int first, int last);
// A fixed field: blanks ignored; none when it is empty, unreadable or not
// finite. decimals: a field without a decimal point is an integer scaled
// by ten to minus that number.
std::optional<float> real_field(std::string_view line, int first, int last, int decimals = 0);
std::optional<int> int_field(std::string_view line, int first, int last);
// The blank- or comma-separated numbers of a line.
std::vector<std::string> words(std::string_view line);
std::optional<float> number(std::string_view word);
std::optional<int> whole_number(std::string_view word);

// "(" h, k, l each in `width` columns ")".
std::string hkl_text(int h, int k, int l, int width = 3);

// The refusal of line `line` with the text (the file in the caption).
bool bad_line(std::string_view text, int line);
// A count that the tables cannot hold: "! <what> = n at line l: more than
// the m the program holds !".
bool too_many(std::string_view what, int n, int limit, int line);

// Set by the profile reader when the single-crystal plot-kind dialog was
// cancelled: nothing is loaded and nothing reported.
inline bool plot_kind_cancelled = false;

// "! NPTS = n. Please increase MaxPoints ..." naming the file; false.
bool refuse_points(int n);
// The lines written beside the file and renamed over it; false after a
// box naming it.
bool write_beside(const std::string& path, const std::vector<std::string>& lines);

// The readers; each fills the result and returns true, or refuses the
// file (false) after its box.
bool read_profile_file(const std::vector<std::string>& lines, Profile_Result& r);  // 101
bool read_fit_result(const std::vector<std::string>& lines, Profile_Result& r);    // 100
// Jana2000/2006 (102), Rietan (103), Debvin (104), XND (106).
bool read_jana(const std::vector<std::string>& lines, Profile_Result& r);
bool read_rietan(const std::vector<std::string>& lines, Profile_Result& r);
bool read_debvin(const std::vector<std::string>& lines, Profile_Result& r);
bool read_xnd(const std::vector<std::string>& lines, Profile_Result& r);
// The powder CIF: the number of patterns its block list names (start: the
// line after the list when there are several, else 0), and pattern
// `index` (from 1) read from there.
int cif_patterns(const std::vector<std::string>& lines, std::size_t& start);
bool read_cif_pattern(const std::vector<std::string>& lines, std::size_t start, int index, Profile_Result& r);

// The result written into the slots 1 .. slots (the program reset first
// when patterns are loaded, the arrays grown when the file needs more),
// the X window set, the difference and marks placed.
void store_result(const Profile_Result& r);

}  // namespace curvane::results_detail
