// INSTR 0: a constant-step pattern with its range line (or a BANK line)
// after an optional heading, the intensities as a free-format list.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace pr = pattern_reader;

namespace {

constexpr float unset = std::numeric_limits<float>::quiet_NaN();

// The BANK line: bank number and point count from columns 5-41, start and
// step from columns 47-90.
void read_bank_line(int p, const std::string& line) {
  auto& pc = pattern_control;
  std::int32_t bank = 0, n = 0;
  int s = pr::list_read_text(rt::sub(line, 5, 41), rt::InList(&bank, &n));
  if (s != 0) pr::fail_input_read(s);
  float start = unset, step = unset;
  s = pr::list_read_text(rt::sub(line, 47, 90), rt::InList(&start, &step));
  if (s != 0) pr::fail_input_read(s);
  if (n < 1 || !std::isfinite(start) || !std::isfinite(step) || step == 0.0f) pr::fail_intensity_file();
  pr::iset = bank;
  pattern_input.npts(p) = n;
  pc.thmin(p) = start;
  pc.step(p) = step;
  pc.thmax(p) = start + static_cast<float>(n - 1) * step;
}

// The words of a line up to a slash (which ends a free-format list),
// separated by blanks, tabs or commas.
std::vector<std::string_view> list_words(std::string_view line) {
  line = line.substr(0, line.find('/'));
  std::vector<std::string_view> words;
  std::size_t i = 0;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separator(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word the free-format list reads as a real (NaN, Inf and 1E999 too).
bool is_number(std::string_view word) {
  float v = 0.0f;
  return rt::list_read(word, rt::InList(&v)) == 0;
}

// The range line is the first line of the heading that begins with a
// number; a title begins with text. It must hold start, step and end as
// three finite numbers, followed by text or nothing: a line of numbers
// only, more than three, is a line of counts (the range line is missing).
// Either stops the run at the line, where such a line had been passed
// over as a title and the counts after it read as the range.
void check_range_line(const std::string& line, int s, float a, float b, float c) {
  const std::vector<std::string_view> words = list_words(line);
  const bool finite = s == 0 && std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
  const bool counts = words.size() > 3 && std::all_of(words.begin(), words.end(), is_number);
  if (finite && !counts) return;
  const std::string text(rt::trim(line));
  window_message_writer(counts ? " => A line of counts where the range line (start, step, end) is expected: " + text
                               : " => The range line is not start, step and end as three finite numbers: " + text);
  pr::fail_intensity_file();
}

}  // namespace

void read_free_format_pattern(int p) {
  auto& pc = pattern_control;
  auto& pi = pattern_input;
  std::string line(132, ' ');
  int rejected = 0;
  for (;;) {
    if (pr::read_line(line) != 0) pr::fail_pattern(" End of file *.DAT ");
    if (line[0] == '!' || line[0] == '#') continue;
    if (line.compare(0, 4, "BANK") == 0) {
      read_bank_line(p, line);
      break;
    }
    const std::vector<std::string_view> words = list_words(line);
    if (words.empty() || !is_number(words.front())) {
      ++rejected;
      if (rejected <= 7) continue;
      pr::fail_intensity_file();
    }
    float a = unset, b = unset, c = unset;
    const int s = pr::list_read_text(line, rt::InList(&a, &b, &c));
    check_range_line(line, s, a, b, c);
    pc.thmin(p) = a;
    pc.step(p) = b;
    pc.thmax(p) = c;
    pr::read_tsamp_keyword(line, pi.tsamp(p));
    pi.npts(p) = pr::point_count_from_range(a, b, c);
    break;
  }
  const std::int32_t n = pi.npts(p);
  pr::check_point_limit(n);

  std::span<float> ys(&y(1, p), static_cast<std::size_t>(n));
  for (float& v : ys) v = unset;
  const int s = pr::list_read_counts(ys);
  if (s != 0) pr::fail_intensity_file();
  for (std::int32_t i = 1; i <= n; ++i) {
    // A slash ends the list early and leaves points unread.
    if (std::isnan(y(i, p))) pr::fail_intensity_file();
    var(i, p) = pr::floored_variance(y(i, p));
  }
  pr::constant_step_abscissae(p, n);
  pr::write_datt_line(p);
}

}  // namespace tessaro
