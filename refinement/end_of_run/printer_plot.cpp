// The fitted profile of a pattern in the output listing (unit 7): the table
// of its points and the character plot for line printers. Header lines
// start with the carriage-control "1" of a new page.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {
namespace {

constexpr int out = 7;
constexpr int lines_per_block = 60, points_per_block = 240;

// Column word and abscissa field of the table by the pattern's unit.
struct Table_Layout {
  const char* word;
  const char* group;
};
Table_Layout table_layout(int uni) {
  if (uni == 1) return {"T.O.F.", "(1x,f7.0,3f8.0)"};
  if (uni == 2) return {"Energy", "(1x,f7.0,3f8.0)"};
  return {"2THETA", "(1x,f7.3,3f8.0)"};
}

std::string table_header(const Table_Layout& l) {
  std::string h = "1 ";
  for (int k = 0; k < 4; ++k) h += std::string(l.word) + "   YOBS    YCALC VARIANCE ";
  return h;
}

std::string table_group(const Table_Layout& l, int i, int p) {
  return rt::fmt(l.group, txv(i, p), y(i, p), yc(i, p), var(i, p));
}

// Line l (1..60) of a block of 60 lines whose first point is first and
// whose points run down the columns; count points in the block.
std::string table_line(const Table_Layout& l, int first, int count, int line, int p) {
  std::string s;
  for (int k = line - 1; k < count; k += lines_per_block) s += table_group(l, first + k, p);
  return s;
}

// trunc(trunc(v) / scale) + offset limited to 2..120; none for a NaN. Values
// beyond the integers are taken at the largest integer of their sign, which
// lies past either end of the line for any scale.
std::optional<int> plot_position(float v, int scale, int offset) {
  if (std::isnan(v)) return std::nullopt;
  constexpr double big = 9.0e18;
  const double t = std::clamp(std::trunc(static_cast<double>(v)), -big, big);
  const std::int64_t q = static_cast<std::int64_t>(t) / scale;
  const std::int64_t pos = std::clamp<std::int64_t>(q + offset, 2, 120);
  return static_cast<int>(pos);
}

}  // namespace

void write_profile_table(int p) {
  const int npts = pattern_input.npts(p);
  const Table_Layout l = table_layout(pattern_control.uni(p));
  const std::string header = table_header(l);
  const int nb = npts / points_per_block;
  for (int b = 0; b < nb; ++b) {
    rt::write_record(out, header);
    for (int line = 1; line <= lines_per_block; ++line)
      rt::write_record(out, table_line(l, points_per_block * b + 1, points_per_block, line, p));
    rt::write_record(out, "");
  }
  const int rem = npts - points_per_block * nb;
  if (rem <= 0) return;
  rt::write_record(out, "");
  rt::write_record(out, header);
  for (int line = 1; line <= lines_per_block; ++line)
    rt::write_record(out, table_line(l, points_per_block * nb + 1, rem, line, p));
}

void write_printer_plot(int p, int& a1, int& a2) {
  if (a1 == 0) a1 = 50;
  if (a2 == 0) a2 = 50;
  const std::int64_t s1 = a1, s2 = a2;
  rt::write_record(out, "1" + std::string(30, ' ') + rt::ftext(150, control_file_head.title));
  rt::write_record(out, "");
  rt::OutList ruler;
  for (int k = 1; k <= 12; ++k) ruler.add(static_cast<std::int64_t>(10 * k) * s1);
  rt::write_formatted(out, "(1x,12i10)", ruler);
  rt::OutList difference;
  for (int k = -5; k <= 6; ++k) difference.add(static_cast<std::int64_t>(10 * k) * s2);
  rt::write_formatted(out, "(1x,12i10)", difference);

  const int npts = pattern_input.npts(p);
  for (int i = 1; i <= npts; ++i) {
    std::string line(120, ' ');  // position k at line[k - 1]
    line[0] = line[60] = line[119] = '.';
    if (const auto o = plot_position(y(i, p), a1, 2)) {
      line[static_cast<std::size_t>(*o - 2)] = '0';
      line[static_cast<std::size_t>(*o - 1)] = '+';
      if (*o <= 119) line[static_cast<std::size_t>(*o)] = '0';
    }
    if (const auto c = plot_position(yc(i, p), a1, 2)) line[static_cast<std::size_t>(*c - 1)] = '-';
    if (const auto d = plot_position(y(i, p) - yc(i, p), a2, 61)) line[static_cast<std::size_t>(*d - 1)] = '*';
    if ((i - 1) % 10 == 0) {
      rt::write_record(out, " " + line.substr(0, 113) + rt::fmt("(f6.2)", txv(i, p)) + line.substr(119, 1));
    } else {
      rt::write_record(out, " " + line);
    }
  }
}

}  // namespace tessaro
