// UXD files (INSTR 9): keyword header lines, then one block of intensities
// in one of four layouts, separated by TAB, ";", "," or blanks.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

using namespace layouts;

namespace {

constexpr const char* uxd_error = " Error on Socabim UXD Intensity file, check your instr parameter! ";

// substr shortens the length to what the line has, so a line shorter than the key compares unequal
// instead of reading past its end.
bool starts_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The value text of a keyword line: after the first "=" to the last
// non-blank character, or the whole line without "=".
std::string_view value_text(std::string_view line) {
  // rt::index counts from 1 and gives 0 for no match, so eq used as an offset from 0 is already
  // the character after "=". In "_STEPSIZE=0.02" eq is 10 and the rest starts at "0.02".
  const int eq = rt::index(line, "=");
  const std::string_view rest = eq > 0 ? line.substr(static_cast<std::size_t>(eq)) : line;
  return rt::trim(rest);
}

template <class T>
void read_value(std::string_view text, T& value) {
  if (list_from_text(text, rt::InList(&value)) != 0) stop_with(uxd_error);
}

}  // namespace

// Counts each change from blank to non-blank after the first word, which the left shift puts at
// position 1. "12 7  30" starts at 1 and gains one at "7" and one at "30", giving 3.
void count_words(std::string_view text, int& n) {
  const std::string shifted = rt::adjustl(text);
  const int last = rt::len_trim(shifted);
  n = 1;
  for (int i = 2; i <= last; ++i)
    if (shifted[static_cast<std::size_t>(i - 1)] != ' ' && shifted[static_cast<std::size_t>(i - 2)] == ' ') ++n;
}

// Header lines are read until a block keyword appears; the first data line then settles the
// separator and is read again with the rest. Counts are gathered in file order, and the abscissae
// are built from start and step at the end.
void read_uxd_pattern(int p) {
  listing("");
  listing(" => Reading intensity in a UXD file, the heading of the file is written below:");
  listing("");
  enum class Block { counts, two_theta_counts, two_theta_cps };
  Block block = Block::counts;
  float step_time = 0.0f;
  bool step_time_given = false;
  std::int32_t declared = 0;  // the count of "_STEPCOUNT", 0 without one
  std::string line;
  for (;;) {
    if (next_record(line) != 0) stop_with(uxd_error);
    // Tested before the keywords and at any position, so a temperature is picked up from whichever
    // header line mentions it.
    if (rt::index(line, "TSAMP") > 0) read_tsamp_keyword(line, p);
    listing_fmt("(a,a)", "    ", rt::trim(line));
    bool is_block = true;
    if (starts_with(line, "_COUNTS") || starts_with(line, "_CPS")) {
      block = Block::counts;
    } else if (starts_with(line, "_2THETACOUNTS")) {
      block = Block::two_theta_counts;
    } else if (starts_with(line, "_2THETACPS")) {
      block = Block::two_theta_cps;
    } else {
      is_block = false;
      const std::string_view value = value_text(line);
      // A keyword without a value leaves the earlier setting as it was instead of stopping the
      // run.
      if (value.empty()) continue;
      if (starts_with(line, "2THETA ") || starts_with(line, "_START")) {
        read_value(value, thmin(p));
      } else if (starts_with(line, "_STEPSIZE")) {
        read_value(value, step(p));
      } else if (starts_with(line, "_STEPTIME")) {
        read_value(value, step_time);
        step_time_given = true;
      } else if (starts_with(line, "_STEPCOUNT")) {
        read_value(value, npts(p));
        check_point_limit(npts(p));
        // npts is overwritten with the count read at the end, so the header's number is kept apart
        // for the test of a block cut short.
        declared = npts(p);
      }
    }
    if (is_block) {
      if (rt::index(line, "=") > 0 && next_record(line) != 0) stop_with(uxd_error);
      break;
    }
  }
  // Counts per second need the counting time of a step.
  if (block == Block::two_theta_cps && !step_time_given) stop_with(uxd_error);
  // The angles of such a block are read to step over them and then dropped.
  const bool angle_column = block != Block::counts;

  if (next_record(line) != 0) stop_with(uxd_error);
  char separator = ' ';
  // The order matters when a line holds several of these characters: TAB wins over ";" and ";"
  // over ",". The choice made on this first line holds for the whole block.
  for (char c : {'\t', ';', ','}) {
    if (line.find(c) != std::string::npos) {
      separator = c;
      break;
    }
  }
  if (separator == ' ') {
    int words = 0;
    count_words(line, words);
    if (words == 0) stop_with(uxd_error);
  }
  // Puts the line just examined back, so that the loop below reads its counts too.
  step_back();

  const int limit = maxpoint();
  int o = 0;
  bool ended_on_header = false;
  for (;;) {
    if (next_record(line) != 0) break;
    // Blank lines hold no counts; the header of a further range ends the
    // block by design; any other line that does not read is refused.
    if (rt::len_trim(line) == 0) continue;
    const std::string_view first = rt::trim(line);
    if (first[0] == '_' || first[0] == ';') {
      ended_on_header = true;
      break;
    }
    if (separator == ' ') {
      int n = 0;
      count_words(line, n);
      if (angle_column) --n;
      std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)));
      float angle = 0.0f;
      rt::InList items;
      if (angle_column) items.add(&angle);
      items.add(std::span<float>(values));
      if (list_from_text(line, items) != 0) stop_with(uxd_error, line_number());
      // The values wait in a local vector until the limit is checked, so nothing is stored beyond
      // the last row. "10.0 5 7 9" with an angle column has four words, so n = 3.
      check_point_limit(o + n);
      for (int k = 0; k < n; ++k) {
        y(o + k + 1, p) = values[static_cast<std::size_t>(k)];
        note_if_negative(o + k + 1, line_number(), y(o + k + 1, p));
      }
      o += n;
    } else {
      std::string_view rest = rt::trim(line);
      if (angle_column) {
        const std::size_t cut = rest.find(separator);
        float angle = 0.0f;
        if (list_from_text(rest.substr(0, cut), rt::InList(&angle)) != 0) stop_with(uxd_error, line_number());
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      }
      for (;;) {
        const std::size_t cut = rest.find(separator);
        float value = 0.0f;
        if (list_from_text(rest.substr(0, cut), rt::InList(&value)) != 0) stop_with(uxd_error, line_number());
        check_point_limit(o + 1);
        y(++o, p) = value;
        note_if_negative(o, line_number(), value);
        // The last piece has no separator after it. "10.0;5;7" with an angle column drops 10.0,
        // then stores 5 and 7.
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
      }
    }
  }
  if (o < 1) stop_with(uxd_error);
  // A block with fewer counts than its header declares is cut short.
  if (o < declared) stop_file_cut_short(ended_on_header ? line_number() - 1 : line_number());
  if (ended_on_header) note_points_kept(o, line_number());
  npts(p) = o;
  thmax(p) = static_cast<float>(o - 1) * step(p) + thmin(p);
  // Rates are turned into counts before the variances are copied from them: 2.5 per second over 4
  // seconds gives a count and a variance of 10.
  if (block == Block::two_theta_cps)
    for (int i = 1; i <= o; ++i) y(i, p) = y(i, p) * step_time;
  for (int i = 1; i <= o; ++i) var(i, p) = y(i, p);
  // Runs to the row limit instead of o, so low variances in the rows behind the data become 1 as
  // well.
  for (int i = 1; i <= limit; ++i)
    if (var(i, p) <= 1.0e-5f) var(i, p) = 1.0f;
  for (int i = 1; i <= o; ++i) txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
}

}  // namespace tessaro
