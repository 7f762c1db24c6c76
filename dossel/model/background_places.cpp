// The background of a pattern in the model: the kind a point count and
// method store, the places of the points and coefficient dialogs, and the
// reader of a background point file.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dossel/model/parameter_grids.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;
namespace su = klvr_string_utilities;

// Gives access to a pattern's background terms and lays them out for the dialogs. Heights and
// their codewords share one slot number in the pattern parameters, while point positions sit in
// the control-file state under the plain point number. The grid places hold pointers into these
// tables, not copies, and Nba decides which terms go to which grid. The file reader fills the same
// tables and hands back a signed count, leaving Nba itself alone.
float& background_height(int k, int pattern) {
  return pattern_parameters.value(background_first_slot - 1 + k, pattern);
}
float& background_height_code(int k, int pattern) {
  return pattern_parameters.code(background_first_slot - 1 + k, pattern);
}
float& background_position(int k, int pattern) { return control_file_head.bkg_pos(k, pattern); }

int background_kind(int pattern) { return pattern_control.nba(pattern); }

// Point lists lie at both ends of the range: 12 and -6 open the points dialog, while -5 to 1 open
// the coefficients, except -2, which has no dialog.
int background_dialog(int nba) {
  if (nba >= 2 || nba <= -6) return dialog_background_points;
  if (nba == -2) return 0;
  return dialog_background_coefficients;
}

// An empty text means the count is accepted; both limits are themselves allowed.
std::string background_count_refusal(int count, bool cubic) {
  const int minimum = cubic ? minimum_spline_points : minimum_linear_points;
  if (count < minimum) return "Number of Points: you need " + std::to_string(minimum) + " points as minimum";
  if (count > limits::ibacp)
    return "Number of Points: a pattern holds at most " + std::to_string(limits::ibacp) + " background points";
  return {};
}

void store_background_kind(int pattern, int nba) {
  // The editor keeps Nba signed; the sign flag tells the writer to write
  // it so.
  pattern_control.nba(pattern) = nba;
  control_file_head.nba_sign(pattern) = nba < 0 ? -1 : 1;
}

namespace {

constexpr std::string_view coefficient_format = "(g12.5)";
constexpr std::string_view point_format = "(f12.3)";

// Terms first .. first + count - 1 of the kind into row row of grid, from
// coefficient k on.
void add_terms(std::vector<Grid_Place>& v, int pattern, int grid, int row, int k, int count) {
  // Each term takes two columns, with its place on the odd one: terms 1 to 6 land on columns 1, 3,
  // 5, 7, 9 and 11.
  for (int j = 1; j <= count; ++j, ++k)
    v.push_back({grid, 2 * j - 1, row, &background_height(k, pattern), &background_height_code(k, pattern),
                 coefficient_format});
}

}  // namespace

std::vector<Grid_Place> background_coefficient_places(int pattern, int nba) {
  std::vector<Grid_Place> v;
  switch (nba) {
    case 1: add_terms(v, pattern, 1042, 1, 1, 4); break;
    case 0: add_terms(v, pattern, 1042, 1, 1, 6); break;
    // Coefficients 7 to 12 get no place in this kind: the second grid starts at 13, whereas for -3
    // and -4 it starts at 1.
    case -1:
      add_terms(v, pattern, 1042, 1, 1, 6);
      add_terms(v, pattern, 1106, 1, 13, 6);
      add_terms(v, pattern, 1197, 1, 19, 6);
      break;
    case -3:
    case -4:
      add_terms(v, pattern, 1106, 1, 1, 6);
      add_terms(v, pattern, 1197, 1, 7, 6);
      break;
    case -5:
      // The Chebyshev polynomial of up to 24 coefficients: two rows of each
      // grid.
      add_terms(v, pattern, 1106, 1, 1, 6);
      // Both rows of grid 1106 are filled before 1197 begins, so coefficient 7 opens the second
      // row and 13 the next grid.
      add_terms(v, pattern, 1106, 2, 7, 6);
      add_terms(v, pattern, 1197, 1, 13, 6);
      add_terms(v, pattern, 1197, 2, 19, 6);
      break;
    default: break;
  }
  return v;
}

std::vector<Grid_Layout> background_coefficient_layouts(int nba) {
  Grid_Layout poly{1042, 12}, debye1{1106, 12}, debye2{1197, 12};
  switch (nba) {
    case 1:
      // Four terms end at column 8, so the columns of a fifth and sixth term are locked.
      for (int c = 9; c <= 12; ++c) poly.read_only.push_back({c, 0});
      debye1.enabled = debye2.enabled = false;
      break;
    case 0: debye1.enabled = debye2.enabled = false; break;
    // Falls through so that the polynomial grid is disabled here too.
    case -5: debye1.rows = debye2.rows = 2; [[fallthrough]];
    case -3:
    case -4: poly.enabled = false; break;
    default: break;
  }
  return {poly, debye1, debye2};
}

std::vector<Grid_Place> background_point_places(int pattern, int count, bool cubic) {
  std::vector<Grid_Place> v;
  for (int i = 1; i <= count && i <= limits::ibacp; ++i) {
    v.push_back({1201, 1, i, &background_position(i, pattern), nullptr, point_format});
    // Cubic points carry no codeword place; a position has none in either case.
    v.push_back({1201, 2, i, &background_height(i, pattern), cubic ? nullptr : &background_height_code(i, pattern),
                 point_format});
  }
  return v;
}

// Returns 1 with count 0 when the file cannot be opened, otherwise 0, even if no line was taken.
// Points go into the model as they are read, so entries beyond the last one taken keep their old
// values.
int read_background_file(const std::string& file, int pattern, int& count, std::vector<Background_File_Note>* notes) {
  count = 0;
  std::ifstream in(file);
  if (!in) return 1;
  auto note = [&](int line, std::string text) {
    if (notes) notes->push_back({line, std::move(text)});
  };
  bool coded = false;
  int n = 0;
  std::string raw;
  for (int line_no = 1; std::getline(in, raw); ++line_no) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line(rt::adjustl(raw));
    // Blank lines and lines starting with "!" are passed over without a note.
    if (line.empty() || line[0] == ' ' || line[0] == '!') continue;
    float reals[20] = {};
    int ints[20] = {};
    int k = 0;
    // The error flag is shared state, so it is cleared before each line to keep an earlier bad
    // line from spoiling this one.
    su::err_string = false;
    su::getnum(line, rt::View1<float>(reals, 20), rt::View1<int32_t>(ints, 20), k);
    if (su::err_string || (k != 2 && k != 3)) {
      note(line_no, "not a point (2 or 3 numbers)");
      continue;
    }
    // Reading goes on when the pattern is full, so that each surplus point gets its own note.
    if (n == limits::ibacp) {
      note(line_no, "beyond the " + std::to_string(limits::ibacp) + " points of a pattern");
      continue;
    }
    ++n;
    background_position(n, pattern) = reals[0];
    background_height(n, pattern) = reals[1];
    background_height_code(n, pattern) = k == 3 ? reals[2] : 0.0f;
    coded = coded || k == 3;
  }
  // A negative count says that at least one line had a third number: five points, one of them with
  // a code, give -5.
  count = coded ? -n : n;
  return 0;
}

std::string background_file_message(const std::string& file, const std::vector<Background_File_Note>& notes) {
  std::string text = "Lines of " + file + " not taken:";
  for (std::size_t i = 0; i < notes.size() && i < 10; ++i)
    text += "\n line " + std::to_string(notes[i].line) + ": " + notes[i].text;
  // With 13 notes, ten are listed and the last line says 3 more.
  if (notes.size() > 10) text += "\n ... and " + std::to_string(notes.size() - 10) + " more";
  return text;
}

}  // namespace dossel
