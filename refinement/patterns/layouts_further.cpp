// Further two-axis layouts: the high-resolution scan of (detectors, counts)
// pairs with monitors (6), triplets with their own abscissae (7) and the
// blocks of counts and deviations of the HRPT and DMC instruments (8).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

using namespace layouts;

namespace {

// Reads n reals of 8 columns, ten per record, into the column from first.
void read_blocks_of_ten(float* first, int n) {
  std::string line;
  // A call starts on a fresh record, and the last record may be short: 23 values take records of
  // 10, 10 and 3. Values go to consecutive addresses, so first must point into contiguous storage.
  for (int k = 0; k < n; k += 10) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    items.add(std::span<float>(first + k, static_cast<std::size_t>(std::min(10, n - k))));
    if (formatted_from_text(line, "(10f8.0)", items) != 0) stop_intensity();
  }
}

}  // namespace

void read_high_resolution_pattern(int p) {
  listing(" -> Heading of input data:");
  listing("");
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  read_tsamp_keyword(line, p);
  listing_fmt("(a,a)", "   ->   Title: ", rt::trim(line));
  listing("");
  float st = 0.0f, t0 = 0.0f, m1 = 0.0f, m2 = 0.0f;
  if (next_record(line) != 0 || formatted_from_text(line, "(16x,f8.3)", rt::InList(&st)) != 0) stop_intensity();
  listing_fmt("(a,f6.3)", "   ->    Step: ", st);
  if (next_record(line) != 0 || formatted_from_text(line, "(f8.3)", rt::InList(&t0)) != 0) stop_intensity();
  listing_fmt("(a,f8.3)", "   ->   Thmin: ", t0);
  if (next_record(line) != 0 || formatted_from_text(line, "(2f8.0)", rt::InList(&m1, &m2)) != 0) stop_intensity();
  // A second monitor below 1 counts as not given: it takes the value of the first, and the factor
  // is 1. Otherwise monitors of 60000 and 50000 give cnorm = 1.2, which scales the variances
  // below.
  if (m2 < 1.0f) {
    m2 = m1;
    cnorm(p) = 1.0f;
  } else {
    cnorm(p) = m1 / m2;
  }
  listing_fmt("(a,2f8.0)", "   -> Monitors: ", m1, m2);
  // The negated test also refuses a NaN. Two records, Thmin and the monitors, have been read since
  // the step, hence the line number less 2. The test must precede the division by st.
  if (!(st > 0.0f)) stop_intensity(line_number() - 2);
  const int lines = nint(18.0f / st);
  const int limit = maxpoint();
  int j = 0;
  for (int l = 1; l <= lines; ++l) {
    std::array<std::int32_t, 10> detectors{};
    std::array<float, 10> counts{};
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    for (int k = 0; k < 10; ++k)
      items.add(&detectors[static_cast<std::size_t>(k)]).add(&counts[static_cast<std::size_t>(k)]);
    if (formatted_from_text(line, "(10(i2,f6.0))", items) != 0) stop_intensity();
    // A first count of -1000 ends the data. It is tested before anything is stored, so the marker
    // does not reach y.
    if (std::abs(counts[0] + 1000.0f) < 0.001f) break;
    for (int k = 0; k < 10; ++k) {
      // Points beyond the limit are not stored, which protects the arrays, but j still grows by
      // ten, so the count given to check_point_limit is not capped.
      if (j + k + 1 > limit) break;
      iww(j + k + 1, p) = detectors[static_cast<std::size_t>(k)];
      y(j + k + 1, p) = counts[static_cast<std::size_t>(k)];
      note_if_negative(j + k + 1, line_number(), y(j + k + 1, p));
    }
    j += 10;
  }
  const int n = j - 10;
  if (n < 1) stop_intensity();
  check_point_limit(n);
  npts(p) = n;
  thmin(p) = t0;
  step(p) = st;
  thmax(p) = t0 + static_cast<float>(n - 1) * st;
  for (int i = 1; i <= n; ++i) {
    txv(i, p) = t0 + static_cast<float>(i - 1) * st;
    // Counts of practically zero or less become 1 and a detector number of 0 becomes 1, so the
    // variance is not zero for lack of counts and its divisor is not zero. With 400 counts, cnorm
    // 1.2 and 4 detectors it is 120.
    if (y(i, p) <= 1.0e-5f) y(i, p) = 1.0f;
    if (iww(i, p) == 0) iww(i, p) = 1;
    var(i, p) = y(i, p) * cnorm(p) / static_cast<float>(iww(i, p));
  }
  write_datt_line(p);
}

void read_triplet_pattern(int p) {
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  std::int32_t n = 0;
  float ts = 0.0f;
  std::string title = rt::ftext(72);
  if (formatted_from_text(line, "(i5,1x,f5.0,1x,a72)", rt::InList(&n, &ts, &title)) != 0) stop_intensity();
  tsamp(p) = ts;
  check_point_limit(n);
  // The step comes from the first two abscissae.
  if (n < 2) stop_intensity();
  std::vector<int> lines(static_cast<std::size_t>(n));
  for (int first = 1; first <= n; first += 5) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    for (int i = first; i <= std::min(n, first + 4); ++i) {
      items.add(&txv(i, p)).add(&y(i, p)).add(&var(i, p));
      lines[static_cast<std::size_t>(i - 1)] = line_number();
    }
    if (formatted_from_text(line, "(5(f7.2,1x,f8.1,1x,f5.1))", items) != 0) stop_intensity();
  }
  npts(p) = n;
  const_step(p) = 0;
  // Must come before the limits and the step, which are taken from the first, second and last
  // points of the column. The record numbers in lines go with the points.
  order_abscissae(p, n, lines);
  thmin(p) = txv(1, p);
  step(p) = txv(2, p) - txv(1, p);
  thmax(p) = txv(n, p);
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // The third value of the triplet is replaced by half its square, subject to the floor: 4 gives
    // 8. The sum needs this new value, so the order of the two lines matters.
    var(i, p) = floored_variance(0.5f * var(i, p) * var(i, p));
    sum += var(i, p) / std::max(y(i, p), 0.001f);
  }
  cnorm(p) = sum / static_cast<float>(n);
  write_datt_line(p);
}

void read_hrpt_dmc_pattern(int p) {
  listing(" -> Heading of input data:");
  listing("");
  std::string line1, line2;
  if (next_record(line1) != 0) stop_intensity();
  read_tsamp_keyword(line1, p);
  if (next_record(line2) != 0) stop_intensity();
  listing_fmt("(a,a)", "   -> ", rt::trim(line1));
  listing_fmt("(a,a)", "   -> ", rt::trim(line2));
  listing("");
  float t0 = 0.0f, st = 0.0f, t1 = 0.0f;
  if (list_from_file(rt::InList(&t0, &st, &t1)) != 0) stop_intensity();
  if (!(st > 0.0f)) stop_intensity();
  // The 1 counts both ends of the range and the 0.005 absorbs rounding before the cast cuts the
  // fraction: 5 to 10 in steps of 0.05 gives 101.005, so 101 points.
  const float count = (t1 - t0) / st + 1.005f;
  if (!(count >= 20.0f)) stop_intensity();
  // Converting a float too large for an int is undefined, so such a count goes to the limit check
  // before the cast.
  if (count >= 2.0e9f) check_point_limit(std::int64_t{2000000000});
  const int n = static_cast<int>(count);
  check_point_limit(n);
  thmin(p) = t0;
  step(p) = st;
  thmax(p) = t1;
  npts(p) = n;
  read_blocks_of_ten(&y(1, p), n);
  read_blocks_of_ten(&var(1, p), n);
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // The second block holds deviations, so they are squared here before cnorm is formed as the
    // mean ratio of variance to intensity; intensities under 0.001 are raised to that in the
    // divisor.
    var(i, p) = floored_variance(var(i, p) * var(i, p));
    iww(i, p) = 1;
    txv(i, p) = t0 + static_cast<float>(i - 1) * st;
    sum += var(i, p) / std::max(y(i, p), 0.001f);
  }
  cnorm(p) = sum / static_cast<float>(n);
  write_datt_line(p);
}

}  // namespace tessaro
