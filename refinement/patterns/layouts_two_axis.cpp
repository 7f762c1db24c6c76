// Two-axis instrument layouts: counts with readings (1), the fixed scan of
// 400 points (2), the scan with a run header (3) and the general
// multicolumn layout (5).
#include <algorithm>
#include <span>
#include <string>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

using namespace layouts;

namespace {

// Reads records of ten (IWW, Y) pairs in the format given into points
// 1..n of pattern p.
void read_weight_count_pairs(int p, int n, std::string_view fmt) {
  std::string line;
  // With n = 23 the records start at points 1, 11 and 21, and std::min cuts the last one to points
  // 21 to 23, so no item is bound past point n.
  for (int first = 1; first <= n; first += 10) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    // The items alternate weight and count because the format repeats an (integer, real) pair; any
    // other order would put the values into the wrong arrays.
    for (int i = first; i <= std::min(n, first + 9); ++i) items.add(&iww(i, p)).add(&y(i, p));
    if (formatted_from_text(line, fmt, items) != 0) stop_intensity();
    // Checked while line_number() still names the record just read, and before the callers raise
    // low counts to 1, which would hide the sign.
    for (int i = first; i <= std::min(n, first + 9); ++i) note_if_negative(i, line_number(), y(i, p));
  }
}

}  // namespace

// The file states no point count: it follows from start, step and end through set_range, and that
// n then fixes how many records of pairs are read.
void read_two_axis_counts_pattern(int p) {
  float t0 = 0.0f, st = 0.0f, t1 = 0.0f;
  if (list_from_file(rt::InList(&t0, &st, &t1)) != 0) stop_intensity();
  const int n = set_range(p, t0, st, t1);
  read_weight_count_pairs(p, n, "(10(i2,f6.0))");
  for (int i = 1; i <= n; ++i) {
    // The count itself is raised to 1, not just its variance, and a weight of 0 becomes 1 so that
    // the division below is defined. A count of 250 with weight 5 gets the variance 50.
    if (y(i, p) <= 1.0e-5f) y(i, p) = 1.0f;
    if (iww(i, p) == 0) iww(i, p) = 1;
    var(i, p) = y(i, p) / static_cast<float>(iww(i, p));
    // Formed from the index instead of by repeated addition of the step, so rounding errors do not
    // pile up along the scan.
    txv(i, p) = t0 + static_cast<float>(i - 1) * st;
  }
  write_datt_line(p);
}

// The records must come in this order: date, title, the pair io and run, two text lines, then 40
// records of counts. The step and the number of points are constants here, not read from the file.
void read_two_axis_fixed_pattern(int p) {
  listing("  -> Parameters from *.dat file:");
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  const std::string date = rt::ftext(80, rt::sub(line, 1, 80));
  listing("");
  listing_fmt("(a,a)", "=> Date of experiment: ", date);
  if (next_record(line) != 0) stop_intensity();
  const std::string title = rt::ftext(132, rt::sub(line, 1, 80));
  std::int32_t io = 0, run = 0;
  if (list_from_file(rt::InList(&io, &run)) != 0) stop_intensity();
  numor(p) = run;
  iset() = 1;
  tsamp(p) = static_cast<float>(run);
  write_datt_line(p);
  rt::write_formatted(summary_unit, "(a,i6,f8.2)", rt::OutList(" -> Numor & Tsample: ", run, tsamp(p)));
  if (next_record(line) != 0) stop_intensity();
  const std::string text1 = rt::ftext(132, rt::sub(line, 1, 80));
  if (next_record(line) != 0) stop_intensity();
  const std::string text2 = rt::ftext(132, rt::sub(line, 1, 80));
  listing_fmt("(a,i7,a,a)", " => Numor: ", run, " Title of experiment: ", title);
  listing_fmt("(a,a)", "           ", text1);
  listing_fmt("(a,a,a,i5)", "           ", text2, "IO: ", io);

  constexpr int n = 400;
  check_point_limit(n);
  float theta0 = 0.0f;
  if (next_record(line) != 0) stop_intensity();
  // Kept because the points are checked after all 40 records are read; the line of a point is then
  // worked out from it, so point 11 lies on first_line + 1.
  const int first_line = line_number();
  {
    rt::InList items(&theta0);
    items.add(std::span<float>(&y(1, p), 10));
    if (formatted_from_text(line, "(f7.3,10f6.0)", items) != 0) stop_intensity();
  }
  // k = 1 fills points 11 to 20 and k = 39 fills points 391 to 400; points 1 to 10 came with the
  // start angle in the record above.
  for (int k = 1; k <= 39; ++k) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    items.add(std::span<float>(&y(10 * k + 1, p), 10));
    if (formatted_from_text(line, "(f7.3,9f6.0)", items) != 0) stop_intensity();
  }
  // The angle read is doubled, so 7.5 gives a start of 15. The end lies 399 steps of 0.2 further
  // on, which is the 79.8 below.
  thmin(p) = 2.0f * theta0;
  step(p) = 0.2f;
  npts(p) = n;
  thmax(p) = thmin(p) + 79.8f;
  // The end points are replaced before the variances are formed and the signs checked, so the
  // counts read for points 1 and 400 have no effect.
  y(1, p) = y(2, p);
  y(n, p) = y(n - 1, p);
  for (int i = 1; i <= n; ++i) {
    // Counting statistics; an empty channel gets the unit variance so that
    // every weight stays finite and positive.
    var(i, p) = floored_variance(y(i, p));
    txv(i, p) = thmin(p) + static_cast<float>(i - 1) * 0.2f;
    // Ten counts a record (the first and the last take their neighbours').
    note_if_negative(i, first_line + (i - 1) / 10, y(i, p));
  }
}

void read_two_axis_run_pattern(int p) {
  listing("  -> Parameters from *.dat file:");
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  // This number is just listed; iset is taken from the record that follows the data.
  std::int32_t nset = 0;
  if (formatted_from_text(line, "(i5)", rt::InList(&nset)) != 0) stop_intensity();
  listing_fmt("(a,i5)", "     Nset:", nset);

  if (next_record(line) != 0) stop_intensity();
  std::string text1 = rt::ftext(18), text2 = rt::ftext(10), title = rt::ftext(132);
  rt::assign(text1, rt::sub(line, 2, 19));
  rt::assign(text2, rt::sub(line, 20, 29));
  rt::assign(title, rt::sub(line, 30, static_cast<int>(line.size())));
  listing_fmt("(a18,1x,a10,1x,a72)", text1, text2, title);

  std::int32_t shown = 0, run = 0;
  if (list_from_file(rt::InList(&shown, &run)) != 0) stop_intensity();
  listing_fmt("(2i8)", shown, run);
  numor(p) = run;

  if (next_record(line) != 0) stop_intensity();
  float r1 = 0.0f, r2 = 0.0f;
  float a[10] = {};
  {
    rt::InList items(&r1, &r2);
    items.add(std::span<float>(a, 10));
    if (formatted_from_text(line, "(f13.0,f9.0,1x,10(f8.3,1x))", items) != 0) stop_intensity();
  }
  rt::OutList shown_values(r1, r2);
  for (float v : a) shown_values.add(v);
  rt::write_formatted(listing_unit, "(f13.3,f9.3,1x,10(f8.3,1x))", shown_values);
  // Of the ten values, those at indexes 0, 6 and 9 steer the pattern; the others go no further
  // than the listing and the DATT line.
  thmin(p) = a[0];
  step(p) = a[6];
  tsamp(p) = a[9];

  if (next_record(line) != 0) stop_intensity();
  std::int32_t n = 0;
  if (formatted_from_text(line, "(i4)", rt::InList(&n)) != 0) stop_intensity();
  rt::assign(title, rt::sub(line, 5, static_cast<int>(line.size())));
  listing_fmt("(i4,1x,a)", n, title);
  listing_fmt("(a,i6,f8.4)", " -> Numor & Tsample: ", run, tsamp(p));
  if (run_rpa() >= 1) {
    rt::write_formatted(rpa_unit, "(a,i8,i4,f12.2,7f8.3,a)",
                        rt::OutList("DATT ", run, std::int32_t{1}, tsamp(p), a[7], a[8], a[1], a[2], a[3], a[4], a[5],
                                    std::string_view(title)));
  }
  rt::write_formatted(summary_unit, "(a,i6,f8.2)", rt::OutList(" => Numor & Tsample: ", run, tsamp(p)));
  // Every data record holds ten points; a part-filled last record counts.
  const int records = n > 0 ? (n + 9) / 10 : 0;
  listing_fmt("(a,i5)", " => Number of data lines: ", records);
  listing("");
  if (n < 1 || step(p) == 0.0f) stop_intensity();
  thmax(p) = thmin(p) + static_cast<float>(n - 1) * step(p);
  // Must come before the pairs are read, since they are stored straight into columns of limited
  // length.
  check_point_limit(n);
  npts(p) = n;
  // Counts are eight columns wide here, so a full record takes 100 columns instead of the 80 of
  // the plain counts layout.
  read_weight_count_pairs(p, n, "(10(i2,f8.0))");
  // This closing record is required: without it the run stops even though every point has been
  // read.
  if (next_record(line) != 0) stop_intensity();
  std::int32_t set = 0;
  if (formatted_from_text(line, "(i10)", rt::InList(&set)) != 0) stop_intensity();
  iset() = set;
  for (int i = 1; i <= n; ++i) {
    if (y(i, p) <= 1.0e-5f) y(i, p) = 1.0f;
    if (iww(i, p) <= 0) iww(i, p) = 1;
    var(i, p) = y(i, p) / static_cast<float>(iww(i, p));
    txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
  }
}

void read_two_axis_multicolumn_pattern(int p) {
  listing(" -> Heading of input data:");
  listing("");
  std::string line;
  for (int k = 1; k <= 3; ++k) {
    if (next_record(line) != 0) stop_intensity();
    listing_fmt("(a,a)", "   -> ", rt::trim(line));
  }
  for (;;) {
    if (next_record(line) != 0) stop_intensity();
    line = rt::adjustl(line);
    // The first line without a leading "!" is already the parameter line. It stays in line and is
    // parsed from there, because another read would skip it.
    if (line[0] != '!') break;
    listing_fmt("(a,a)", "   -> ", rt::trim(line));
  }
  std::int32_t n = 0, flag = 0;
  float ts = 0.0f, treg = 0.0f, mon_norm = 0.0f, mon = 0.0f;
  if (list_from_text(line, rt::InList(&n, &ts, &treg, &flag, &mon_norm, &mon)) != 0) stop_intensity();
  tsamp(p) = ts;
  listing_fmt("(a,i5,a,2f8.2)", "   -> NPTS: ", n, " Temperature (Sample & Regul): ", ts, treg);
  check_point_limit(n);
  // n has to be refused here: a negative value cast to std::size_t below would become an enormous
  // span length.
  if (n < 1) stop_intensity();
  float t0 = 0.0f, st = 0.0f, t1 = 0.0f;
  if (list_from_file(rt::InList(&t0, &st, &t1)) != 0) stop_intensity();
  listing_fmt("(a,3f12.5,2f12.1)", "   -> THMIN,STEP,THMAX,MONITs: ", t0, st, t1, mon_norm, mon);
  thmin(p) = t0;
  step(p) = st;
  thmax(p) = t1;
  npts(p) = n;
  {
    rt::InList items;
    items.add(std::span<float>(&y(1, p), static_cast<std::size_t>(n)));
    if (list_from_file(items) != 0) stop_intensity();
  }
  if (flag != 0) {
    listing("   -> Standard deviations of Yi read from file ");
    listing("");
    rt::InList items;
    // var first receives standard deviations and is squared in place in the loop below, so it
    // holds variances only after that loop.
    items.add(std::span<float>(&var(1, p), static_cast<std::size_t>(n)));
    if (list_from_file(items) != 0) stop_intensity();
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      // The lower bound keeps the division in the sum below away from zero.
      y(i, p) = std::max(y(i, p), 1.0e-4f);
      const float v = var(i, p) * var(i, p);
      // A deviation of 12 becomes the variance 144, while one of 0 becomes 1 so that the point
      // keeps a finite weight.
      var(i, p) = v < 1.0e-6f ? 1.0f : v;
      sum += var(i, p) / y(i, p);
      txv(i, p) = t0 + static_cast<float>(i - 1) * st;
    }
    // The mean ratio of variance to count. Counts 100 and 200, both with deviation 20, give 400 /
    // 100 = 4 and 400 / 200 = 2, hence cnorm = 3.
    cnorm(p) = sum / static_cast<float>(n);
  } else {
    // Both monitors must exceed 1, which also rules out a division by zero. With 20000 and 10000
    // cnorm is 2, and a count of 150 gets the variance 300.
    if (mon_norm > 1.0f && mon > 1.0f) {
      cnorm(p) = mon_norm / mon;
      listing("   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor) ");
    } else {
      cnorm(p) = 1.0f;
      listing("   -> Standard deviations of Yi assumed SQRT(Yi) ");
    }
    listing("");
    for (int i = 1; i <= n; ++i) {
      var(i, p) = floored_variance(cnorm(p) * y(i, p));
      txv(i, p) = t0 + static_cast<float>(i - 1) * st;
    }
  }
  write_datt_line(p);
}

}  // namespace tessaro
