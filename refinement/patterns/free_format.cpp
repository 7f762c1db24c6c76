// INSTR 0: a constant-step pattern with its range line (or a BANK line)
// after an optional heading, the intensities as a free-format list.
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/refinement_arrays.h"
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
    float a = unset, b = unset, c = unset;
    const int s = pr::list_read_text(line, rt::InList(&a, &b, &c));
    if (s != 0 || std::isnan(a) || std::isnan(b) || std::isnan(c)) {
      ++rejected;
      if (rejected <= 7) continue;
      pr::fail_intensity_file();
    }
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
