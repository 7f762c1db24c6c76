// INSTR 0: a constant-step pattern with its range line (or a BANK line)
// after an optional heading, the intensities as a free-format list.
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "library/patterns/pattern_files_heading.h"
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
namespace pf = klvr_pattern_files;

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

// The counts match the range line: no count follows the last of them on
// its line. A line of counts taken for the range line (where the range
// line is missing) gives a range of few points, or of many, that ends
// among the counts of a line.
void check_counts_end(const std::string& range_line, std::int32_t at, std::int32_t n, std::int32_t more_on) {
  if (more_on <= 0) return;
  window_message_writer(" => The counts after the range line do not match it: it gives " + std::to_string(n) +
                        " points, and more counts follow the last of them on line " + std::to_string(more_on) + ": " +
                        std::string(rt::trim(range_line)));
  pr::fail_intensity_file(at);
}

}  // namespace

void read_free_format_pattern(int p) {
  auto& pc = pattern_control;
  auto& pi = pattern_input;
  std::string line(132, ' ');
  std::string range_line;  // empty after a BANK line
  std::int32_t range_at = 0;
  int rejected = 0;
  for (;;) {
    if (pr::read_line(line) != 0) pr::fail_pattern(" End of file *.DAT ");
    if (line[0] == '!' || line[0] == '#') continue;
    if (line.compare(0, 4, "BANK") == 0) {
      read_bank_line(p, line);
      break;
    }
    const pf::Heading_Line h = pf::classify_heading_line(line);
    if (h.kind == pf::Heading_Line_Kind::title) {
      ++rejected;
      if (rejected <= 7) continue;
      pr::fail_intensity_file();
    }
    // A value beyond those a data file holds is refused as one that is not
    // finite.
    const auto held = [](float v) { return std::fabs(v) <= pr::data_value_limit; };
    if (h.kind == pf::Heading_Line_Kind::not_finite || !held(h.start) || !held(h.step) || !held(h.end)) {
      window_message_writer(" => The range line is not start, step and end as three finite numbers: " +
                            std::string(rt::trim(line)));
      pr::fail_intensity_file();
    }
    pc.thmin(p) = h.start;
    pc.step(p) = h.step;
    pc.thmax(p) = h.end;
    range_line = line;
    range_at = pr::line_count;
    pr::read_tsamp_keyword(line, pi.tsamp(p));
    pi.npts(p) = pr::point_count_from_range(h.start, h.step, h.end);
    break;
  }
  const std::int32_t n = pi.npts(p);
  pr::check_point_limit(n);

  std::span<float> ys(&y(1, p), static_cast<std::size_t>(n));
  for (float& v : ys) v = unset;
  std::int32_t more_on = 0;
  const int s = pr::list_read_counts(ys, range_line.empty() ? nullptr : &more_on);
  // The end of the file before the range's last point: the file is cut short.
  if (s == rt::iostat_end) pr::fail_file_cut_short();
  if (s != 0) pr::fail_intensity_file();
  for (std::int32_t i = 1; i <= n; ++i) {
    // A slash ends the list early and leaves points unread.
    if (std::isnan(y(i, p))) pr::fail_intensity_file();
    var(i, p) = pr::floored_variance(y(i, p));
  }
  check_counts_end(range_line, range_at, n, more_on);
  pr::constant_step_abscissae(p, n);
  pr::write_datt_line(p);
}

}  // namespace tessaro
