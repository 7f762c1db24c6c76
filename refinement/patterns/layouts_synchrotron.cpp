// Synchrotron layouts: the constant-step scan with deviations in records of
// ten (4) and the scan in sets with raw and monitor counts, corrected for
// the dead time of the counting chain and normalised to a reference
// monitor (-4).
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

using namespace layouts;

void read_synchrotron_pattern(int p) {
  std::string line;
  for (;;) {
    if (const int ios = next_record(line); ios != 0) stop_input(ios);
    line = rt::adjustl(line);
    if (line[0] != '!') break;
  }
  float t0 = 0.0f, st = 0.0f, t1 = 0.0f;
  if (list_from_text(line, rt::InList(&t0, &st, &t1)) != 0) stop_intensity();
  const int n = set_range(p, t0, st, t1);
  // The file holds n/10 + 1 pairs of records (also when n is a multiple
  // of ten); only the first n values are points of the pattern.
  const int pairs = n / 10 + 1;
  for (int k = 1; k <= pairs; ++k) {
    std::array<float, 10> counts{}, sigmas{};
    rt::InList ci, si;
    ci.add(std::span<float>(counts));
    si.add(std::span<float>(sigmas));
    if (next_record(line) != 0) stop_intensity();
    if (formatted_from_text(line, "(10f8.0)", ci) != 0) stop_intensity();
    if (next_record(line) != 0) stop_intensity();
    if (formatted_from_text(line, "(10f8.1)", si) != 0) stop_intensity();
    for (int j = 0; j < 10; ++j) {
      const int i = 10 * (k - 1) + j + 1;
      if (i > n) break;
      y(i, p) = counts[static_cast<std::size_t>(j)];
      var(i, p) = sigmas[static_cast<std::size_t>(j)];
    }
  }
  // The first point is floored like the others, so that the sum below and
  // the deviations handed on to later points are finite and positive.
  if (y(1, p) < 1.0e-5f) y(1, p) = 1.0f;
  if (var(1, p) < 1.0e-5f) var(1, p) = 1.0f;
  float previous_sigma = var(1, p);
  var(1, p) = var(1, p) * var(1, p);
  txv(1, p) = t0;
  float sum = var(1, p) / y(1, p);
  for (int i = 2; i <= n; ++i) {
    if (y(i, p) < 1.0e-5f) y(i, p) = 1.0f;
    float sigma = var(i, p);
    if (sigma < 1.0e-5f) sigma = previous_sigma;
    previous_sigma = sigma;
    var(i, p) = sigma * sigma;
    sum += var(i, p) / y(i, p);
    txv(i, p) = t0 + static_cast<float>(i - 1) * st;
  }
  cnorm(p) = sum / static_cast<float>(n);
  write_datt_line(p);
}

void read_synchrotron_sets_pattern(int p) {
  constexpr float dead_time = 2.4621e-6f;
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  std::string code = rt::ftext(5), title = rt::ftext(56);
  if (formatted_from_text(line, "(a5,a56)", rt::InList(&code, &title)) != 0) stop_intensity();
  listing_fmt("(a)", title);
  if (next_record(line) != 0) stop_intensity();
  std::int32_t sets = 0;
  float mref = 0.0f, unused = 0.0f;
  if (formatted_from_text(line, "(i8,f8.0,f10.0)", rt::InList(&sets, &mref, &unused)) != 0) stop_intensity();
  if (sets < 1) stop_intensity();
  std::string_view point_format;
  bool monitor_first = false;
  if (code == "OCT85" || code == "FEB86") {
    point_format = "(24x,f7.0,1x,f7.0)";
  } else if (code == "AUG86") {
    point_format = "(51x,f10.0,1x,f10.0)";
    monitor_first = true;
  } else {
    listing("     When was this data taken. OCT85,FEB86 or AUG86 ?");
    stop_intensity(line_number() - 1);
  }
  int total = 0;
  float sum = 0.0f;
  for (int k = 1; k <= sets; ++k) {
    if (next_record(line) != 0) stop_intensity();
    float start = 0.0f, st = 0.0f, end = 0.0f, t = 0.0f, m0 = 0.0f, b = 0.0f;
    if (formatted_from_text(line, "(6f8.0)", rt::InList(&start, &st, &end, &t, &m0, &b)) != 0) stop_intensity();
    if (t <= 0.0f) stop_intensity();
    int n = points_from_range(start, st, end);
    step(p) = st;
    if (k == 1) thmin(p) = start;
    if (k == sets) thmax(p) = end;
    // A later set starts on the last point of the set before it: its first
    // record is read and left out.
    const int skipped = k >= 2 ? 1 : 0;
    n -= skipped;
    check_point_limit(total + n);
    for (int r = 1; r <= n + skipped; ++r) {
      if (next_record(line) != 0) stop_intensity();
      float c = 0.0f, m = 0.0f;
      const int st_read = monitor_first ? formatted_from_text(line, point_format, rt::InList(&m, &c))
                                        : formatted_from_text(line, point_format, rt::InList(&c, &m));
      if (st_read != 0) stop_intensity();
      if (r <= skipped) continue;
      const int i = total + r - skipped;
      const float rate = c / t;
      const float d = 1.0f - dead_time * rate;
      const float norm = m - m0;
      // A rate beyond the counting chain's limit or a monitor at its
      // offset gives no usable point.
      if (d <= 0.0f || norm == 0.0f) stop_intensity();
      const float corrected = rate / d;
      txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
      y(i, p) = (corrected - b) * mref / norm;
      const float q = norm / mref * t * d;
      var(i, p) = floored_variance(c / (q * q));
      if (std::abs(y(i, p)) < 0.01f) y(i, p) = 1.0f;
      sum += var(i, p) / y(i, p);
    }
    total += n;
    npts(p) = total;
  }
  if (total < 1) stop_intensity();
  cnorm(p) = sum / static_cast<float>(total);
  write_datt_line(p);
}

}  // namespace tessaro
