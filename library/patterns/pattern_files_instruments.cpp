// Readers of the fixed-layout files of the instruments: the VK3 family
// (also the old VK3 layout), the NLS synchrotron files, the two-axis
// instruments QM7/RX6 and NB7, the DMC/HRPT files and the patterns measured
// with a counting time per point.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

using detail::fail;
using detail::failed_line;

// These texts are near copies: msg_instr_2 has two blanks after "in", msg_instr_nb7 ends in one,
// and the closing 1 and 2 of the NLS pair tell a failed record of intensities from one of
// deviations. Merging them would change what a failure reports.
constexpr std::string_view msg_instr = " Error in Intensity file, check your instr parameter!";
constexpr std::string_view msg_instr_2 = " Error in  Intensity file, check your instr parameter!";
constexpr std::string_view msg_instr_nb7 = " Error in Intensity file, check your instr parameter! ";
constexpr std::string_view msg_no_points = " Error in Intensity file, Number of points negative or zero!";
constexpr std::string_view msg_nls_y = " Error in (NLS) Intensity file, check your instr parameter!1";
constexpr std::string_view msg_nls_sigma = " Error in (NLS) Intensity file, check your instr parameter!2";
constexpr std::string_view msg_dmc_first = " Error in Intensity file (first line), check your instr parameter!";
constexpr std::string_view msg_dmc_second = " Error in Intensity file (second line), check your instr parameter!";
constexpr std::string_view msg_dmc_range =
    " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!";
constexpr std::string_view msg_dmc_few = " Number of points too low! check your instr parameter!";
constexpr std::string_view msg_dmc_y = " Error in Intensity file (intensities), check your instr parameter!";
constexpr std::string_view msg_dmc_sigma = " Error in Intensity file (sigmas), check your instr parameter!";
constexpr std::string_view msg_zero_time = " Zero time in *.DAT ";

// The number of points of a range first, step, last: the integer part of
// (last - first)/step + add, as a real (not finite when the range is not,
// NaN for a step of 0).
double range_points(float first, float step, float last, float add) {
  if (step == 0.0f) return std::numeric_limits<double>::quiet_NaN();
  // The quotient counts steps; add supplies the first point and a margin. From 10 to 20 by 0.05
  // there are 200 steps, and add = 1.5 gives 201.5, cut to 201. An end at 20.04 makes 200.8 steps:
  // 1.5 takes that to 202 points, 1.005 keeps 201. Callers test the result with a negated >=, so a
  // NaN is refused too.
  return std::trunc(static_cast<double>((last - first) / step + add));
}

// Values of n items a record in fields of the format, for items 1 .. count
// of the arrays (each record holds per_record points; add gives the
// targets of point i); false with the error state set on a failed or
// missing record, or a value that is not finite.
template <class Add>
bool read_point_records(detail::Line_Reader& lines, const std::string& file, int count, int per_record,
                        std::string_view fmt, std::string_view message, std::vector<float*>& seen, Add add) {
  // The last record may be used in part: a count of 23 at ten a record gives 10, 10 and 3 points,
  // and the other fields of the third record get no target.
  for (int first = 1; first <= count; first += per_record) {
    rt::InList items;
    // The list covers one record at a time, and add must put into it each real that is to be
    // checked; integer counts go into items only. Both lists hold addresses, so the caller's
    // arrays must not be resized during the call.
    seen.clear();
    for (int i = first; i <= std::min(count, first + per_record - 1); ++i) add(i, items);
    const int ios = detail::read_fixed_record(lines, fmt, items);
    if (ios != 0) {
      fail(message, file, failed_line(lines, ios));
      return false;
    }
    for (const float* v : seen)
      if (!std::isfinite(*v)) {
        fail(message, file, lines.line());
        return false;
      }
  }
  return true;
}

// Reads n reals in free form over as many records as they need; false
// (nothing set) when they end early or a value is not finite, with the
// line of the failure in line.
bool read_free_reals(detail::Line_Reader& lines, float* v, int n, int& line) {
  rt::InList items;
  for (int i = 0; i < n; ++i) {
    // NaN marks a value the read never reached. A null value, as in "1,,3", or a slash lets the
    // read succeed with its target unchanged, and all_finite then turns the leftover NaN into a
    // failure.
    v[i] = std::numeric_limits<float>::quiet_NaN();
    items.add(&v[i]);
  }
  // The source is new on each call, so reading starts at the next record; text left over on the
  // last record of an earlier call is not picked up.
  detail::Counted_Source src(lines);
  const int ios = rt::io_detail::list_input(src, items);
  line = failed_line(lines, ios);
  return ios == 0 && detail::all_finite(v, n);
}

}  // namespace

// The header holds no number of points, so the arrays are first sized for a span of 180 in x and
// npts is cut back to what was read. Record 1 is the title, 2 the step, 3 the first abscissa and 4
// the monitor with its divisor; lines of ten count and intensity pairs follow, up to one whose
// first intensity is -1000.
void read_pattern_vk3(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  if (const int ios = lines.next(line, 180); ios != 0) return fail(msg_instr, file, failed_line(lines, ios));
  pat.title = line;
  float step = 0.0f;
  float x0 = 0.0f;
  float m[2] = {0.0f, 0.0f};
  // Sets the error state itself. The || chain below reads records 2 to 4 in order and stops at the
  // first failure, so the line reported is the one that failed.
  const auto header = [&](std::string_view fmt, const rt::InList& items) {
    const int ios = detail::read_fixed_record(lines, fmt, items);
    if (ios != 0) fail(msg_instr, file, failed_line(lines, ios));
    return ios == 0;
  };
  if (!header("(16x,f8.3)", rt::InList(&step)) || !header("(f8.3)", rt::InList(&x0)) ||
      !header("(2f8.0)", rt::InList(&m[0], &m[1])))
    return;
  if (!std::isfinite(step) || !std::isfinite(x0) || !detail::all_finite(m, 2))
    return fail(msg_instr, file, lines.line());
  pat.monitor = m[0];
  pat.step = step;
  pat.xmin = x0;
  // The factor scales the variances only, not the intensities. Values of 20000 and 10000 give f =
  // 2, so an intensity of 100 with a count of 4 gets the variance 100 * 2 / 4 = 50. A divisor
  // below 1 leaves f at 1, which also keeps zero out of the division.
  const float f = m[1] >= 1.0f ? m[0] / m[1] : 1.0f;
  if (!(step > 0.0f)) return fail(msg_no_points, file, 2);
  // At ten points a line, a span of 180 takes 18 / step lines: a step of 0.1 gives 180 lines and
  // 1800 points. Rounding absorbs the float error of the quotient; a step above 36 rounds to 0
  // lines and is refused.
  const double lines_wanted = std::round(static_cast<double>(18.0f / step));
  if (!(lines_wanted >= 1.0)) return fail(msg_no_points, file, 2);
  // A very small step can make lines_wanted infinite, so this test has to come before the cast to
  // int.
  if (detail::exceeds_file(unit, 10.0 * lines_wanted, 10.0)) return fail(detail::msg_exceeds_file, file, 2);
  const int nl = static_cast<int>(lines_wanted);
  allocate_diffraction_pattern(pat, 10 * nl);
  // Allocation reports its failure through the error state, not a return value; the reads below
  // need the arrays to be there.
  if (err_pattern_files) return;
  std::vector<int32_t> c(static_cast<std::size_t>(10 * nl), 0);

  int read = 0;  // lines read before the terminator
  for (int k = 1; k <= nl; ++k) {
    const int i = 10 * (k - 1);
    rt::InList items;
    for (int j = i; j < i + 10; ++j) items.add(&c[static_cast<std::size_t>(j)]).add(&pat.y(j + 1));
    const int ios = detail::read_fixed_record(lines, "(10(i2,f6.0))", items);
    if (ios != 0) return fail(msg_instr, file, failed_line(lines, ios));
    // Tested before the finiteness check and before read = k, so the terminator line is not
    // counted and its other intensities need not be finite.
    if (std::abs(pat.y(i + 1) + 1000.0f) < 0.001f) break;
    if (!detail::all_finite(&pat.y(i + 1), 10)) return fail(msg_instr, file, lines.line());
    read = k;
  }
  // The last line before the terminator is not counted.
  pat.npts = 10 * read - 10;
  // Five lines before the terminator leave 40 points; a single line leaves none and is an error.
  if (pat.npts < 1) {
    pat.npts = 0;
    return fail(msg_no_points, file, lines.line());
  }
  pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
  if (!detail::set_equal_steps(pat, msg_instr, file, 2)) return;
  for (int i = 1; i <= pat.npts; ++i) {
    // A count of 0 is taken as 1, which keeps the division below defined.
    const int32_t n = c[static_cast<std::size_t>(i - 1)] == 0 ? 1 : c[static_cast<std::size_t>(i - 1)];
    pat.variance(i) = std::abs(pat.y(i)) * f / static_cast<float>(n);
  }
  detail::set_y_range(pat);
}

// The range stands on the first record, so there is no title to read and a fixed text is stored.
// The number of points follows from the range: no terminator is looked for, and no monitor factor
// enters the variances.
void read_pattern_vk3_old(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  float r[3];
  if (const int ios = lines.next(line); ios != 0) return fail(msg_instr, file, failed_line(lines, ios));
  if (!detail::read_reals(line, r, 3)) return fail(msg_instr, file, 1);
  pat.title = " No title: data format -> old VK3";
  pat.xmin = r[0];
  pat.step = r[1];
  pat.xmax = r[2];
  const double points = range_points(r[0], r[1], r[2], 1.5f);
  if (!(points >= 1.0)) return fail(msg_no_points, file, 1);
  if (detail::exceeds_file(unit, points, 10.0)) return fail(detail::msg_exceeds_file, file, 1);
  allocate_diffraction_pattern(pat, static_cast<int32_t>(points));
  if (err_pattern_files) return;
  std::vector<int32_t> c(static_cast<std::size_t>(pat.npts), 0);
  std::vector<float*> seen;
  if (!read_point_records(lines, file, pat.npts, 10, "(10(i2,f6.0))", msg_instr, seen, [&](int i, rt::InList& items) {
        items.add(&c[static_cast<std::size_t>(i - 1)]).add(&pat.y(i));
        seen.push_back(&pat.y(i));
      }))
    return;
  if (!detail::set_equal_steps(pat, msg_instr, file, 1)) return;
  for (int i = 1; i <= pat.npts; ++i) {
    const int32_t n = c[static_cast<std::size_t>(i - 1)] == 0 ? 1 : c[static_cast<std::size_t>(i - 1)];
    pat.variance(i) = std::abs(pat.y(i)) / static_cast<float>(n);
  }
  detail::set_y_range(pat);
}

void read_pattern_nls(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  constexpr std::string_view msg_range = " Error in  Intensity file, check your instr parameter!";
  std::string line;
  // The first line becomes the title whatever it holds. When it does not begin with "!" the loop
  // ends at once, and the same text is then read as the range. Padding to 132 characters gives
  // even an empty line a first character to test.
  for (bool first = true;; first = false) {
    if (const int ios = lines.next(line, 132); ios != 0) return fail(msg_range, file, failed_line(lines, ios));
    line = rt::adjustl(line);
    if (first) pat.title = line;
    if (line[0] != '!') break;
  }
  float r[3];
  if (!detail::read_reals(line, r, 3)) return fail(msg_range, file, lines.line());
  // Kept because the line number moves on with the data, while the checks of the range further
  // down must still name this line.
  const int range_line = lines.line();
  pat.xmin = r[0];
  pat.step = r[1];
  pat.xmax = r[2];
  const double points = range_points(r[0], r[1], r[2], 1.5f);
  if (!(points >= 1.0)) return fail(msg_no_points, file, range_line);
  if (detail::exceeds_file(unit, points, 10.0)) return fail(detail::msg_exceeds_file, file, range_line);
  allocate_diffraction_pattern(pat, static_cast<int32_t>(points));
  if (err_pattern_files) return;

  // Pairs of records: ten intensities, then their ten deviations; the
  // last pair holds the points left over.
  for (int first = 1; first <= pat.npts; first += 10) {
    const int n = std::min(10, pat.npts - first + 1);
    rt::InList ys;
    rt::InList ss;
    for (int i = first; i < first + n; ++i) {
      ys.add(&pat.y(i));
      // The variance array holds plain deviations until the loop after the reads squares them;
      // nothing in between may use it as variances.
      ss.add(&pat.variance(i));
    }
    int ios = detail::read_fixed_record(lines, "(10f8.0)", ys);
    if (ios != 0 || !detail::all_finite(&pat.y(first), n)) return fail(msg_nls_y, file, failed_line(lines, ios));
    ios = detail::read_fixed_record(lines, "(10f8.0)", ss);
    if (ios != 0 || !detail::all_finite(&pat.variance(first), n))
      return fail(msg_nls_sigma, file, failed_line(lines, ios));
  }
  for (int i = 1; i <= pat.npts; ++i) {
    // A deviation of 3 becomes the variance 9; one that is zero, negative or below 1.0E-5 becomes
    // 1, so no point ends with a zero variance.
    const float s = pat.variance(i) < 1.0e-5f ? 1.0f : pat.variance(i);
    pat.variance(i) = s * s;
  }
  if (!detail::set_equal_steps(pat, msg_range, file, range_line)) return;
  detail::set_y_range(pat);
}

void read_pattern_two_axis(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string rec[3];
  // All three records must exist, but only the second and third go into the title.
  for (std::string& r : rec)
    if (const int ios = lines.next(r); ios != 0) return fail(msg_instr_2, file, failed_line(lines, ios));
  pat.title = std::string(rt::trim(rec[1])) + " " + std::string(rt::trim(rec[2]));
  float h[6];
  // The start is read from columns 24 to 31 and the step from 77 to 85. h[4] is not stored in the
  // pattern, yet it keeps h[5] on its own field and must be finite like the rest.
  int ios = detail::read_fixed_record(lines, "(f13.0,10x,f8.3,45x,4f9.3)",
                                      rt::InList(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5]));
  if (ios != 0 || !detail::all_finite(h, 6)) return fail(msg_instr, file, failed_line(lines, ios));
  pat.monitor = h[0];
  pat.xmin = h[1];
  pat.step = h[2];
  pat.tsetting = h[3];
  pat.tsample = h[5];
  int32_t n = 0;
  // A four-column field limits the count to 9999.
  ios = detail::read_fixed_record(lines, "(i4)", rt::InList(&n));
  if (ios != 0) return fail(msg_instr, file, failed_line(lines, ios));
  if (n < 1) return fail(msg_no_points, file, lines.line());
  if (detail::exceeds_file(unit, n, 10.0)) return fail(detail::msg_exceeds_file, file, lines.line());
  allocate_diffraction_pattern(pat, n);
  if (err_pattern_files) return;
  std::vector<int32_t> c(static_cast<std::size_t>(n), 0);
  std::vector<float*> seen;
  if (!read_point_records(lines, file, n, 10, "(10(i2,f8.0))", msg_instr_2, seen, [&](int i, rt::InList& items) {
        items.add(&c[static_cast<std::size_t>(i - 1)]).add(&pat.y(i));
        seen.push_back(&pat.y(i));
      }))
    return;
  // The record after the data must be there.
  std::string after;
  // Only the presence of this record is tested, not its content; the line named is the one after
  // the last data record.
  if (lines.next(after) != 0) return fail(msg_instr, file, lines.line() + 1);
  // The header gives no end, so it is derived: start 10, step 0.1 and 101 points end at 20.
  pat.xmax = pat.xmin + static_cast<float>(n - 1) * pat.step;
  if (!detail::set_equal_steps(pat, msg_instr, file, 4)) return;
  for (int i = 1; i <= n; ++i) {
    // Unlike the test for 0 in the VK3 readers, this also raises a negative count to 1.
    const int32_t k = std::max(c[static_cast<std::size_t>(i - 1)], 1);
    pat.variance(i) = std::abs(pat.y(i)) / static_cast<float>(k);
  }
  detail::set_y_range(pat);
}

// Below the comment lines everything is in free form, in a fixed order: the counts, the range, the
// intensities and, if flagged, the deviations. Each group starts on a new record and may run over
// several.
void read_pattern_nb7(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  for (int r = 1; r <= 3; ++r) {
    if (const int ios = lines.next(line); ios != 0) return fail(msg_instr_nb7, file, failed_line(lines, ios));
    if (r == 1) pat.title = line;
  }
  for (;;) {
    if (const int ios = lines.next(line); ios != 0) return fail(msg_instr_nb7, file, failed_line(lines, ios));
    if (rt::adjustl(line)[0] != '!') break;
  }
  rt::backspace_unit(unit);
  lines.set_line(lines.line() - 1);

  int32_t n = 0;
  int32_t sigma_flag = 0;
  // As in read_free_reals, NaN exposes values the list leaves out. The two integers start at 0
  // instead: an omitted n fails as no points, and an omitted flag means no deviations follow.
  float t[4] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  {
    detail::Counted_Source src(lines);
    const int ios = rt::io_detail::list_input(src, rt::InList(&n, &t[0], &t[1], &sigma_flag, &t[2], &t[3]));
    if (ios != 0 || !detail::all_finite(t, 4)) return fail(msg_instr_nb7, file, failed_line(lines, ios));
  }
  pat.tsample = t[0];
  pat.tsetting = t[1];
  pat.monitor = t[2];
  if (n < 1) return fail(msg_no_points, file, lines.line());
  // The limit is two bytes a point here, against ten points a byte in the readers of fixed fields
  // with ten points a record.
  if (detail::exceeds_file(unit, n, 0.5)) return fail(detail::msg_exceeds_file, file, lines.line());
  allocate_diffraction_pattern(pat, n);
  if (err_pattern_files) return;
  float r[3];
  int at = 0;
  if (!read_free_reals(lines, r, 3, at)) return fail(msg_instr_nb7, file, at);
  // The reads below overwrite at, and set_equal_steps needs the line where the range was read.
  const int range_at = at;
  pat.xmin = r[0];
  pat.step = r[1];
  pat.xmax = r[2];
  if (!read_free_reals(lines, pat.y.data(), n, at)) return fail(msg_instr_nb7, file, at);
  if (sigma_flag == 0) {
    // Both values must exceed 1 for the ratio to count: 2000 and 1000 give f = 2, so an intensity
    // of 50 gets the variance 100.
    const float f = t[2] > 1.0f && t[3] > 1.0f ? t[2] / t[3] : 1.0f;
    for (int i = 1; i <= n; ++i) pat.variance(i) = f * pat.y(i);
  } else {
    if (!read_free_reals(lines, pat.variance.data(), n, at)) return fail(msg_instr_nb7, file, at);
    for (int i = 1; i <= n; ++i) {
      const float v = pat.variance(i) * pat.variance(i);
      // The threshold applies to the square, not to the deviation as in the NLS reader: 0.0005
      // squares to 2.5E-7 and becomes 1 here, while the NLS reader keeps that square.
      pat.variance(i) = v < 1.0e-6f ? 1.0f : v;
    }
  }
  if (!detail::set_equal_steps(pat, msg_instr_nb7, file, range_at)) return;
  detail::set_y_range(pat);
}

void read_pattern_dmc(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  if (const int ios = lines.next(line); ios != 0) return fail(msg_dmc_first, file, failed_line(lines, ios));
  pat.title = line;
  // The second record must be there, but nothing is taken from it; the next read replaces it.
  if (const int ios = lines.next(line); ios != 0) return fail(msg_dmc_second, file, failed_line(lines, ios));
  float r[3];
  if (const int ios = lines.next(line); ios != 0 || !detail::read_reals(line, r, 3))
    return fail(msg_dmc_range, file, failed_line(lines, ios));
  pat.xmin = r[0];
  pat.step = r[1];
  pat.xmax = r[2];
  const double points = range_points(r[0], r[1], r[2], 1.005f);
  if (!(points >= 20.0)) return fail(msg_dmc_few, file, 3);
  if (detail::exceeds_file(unit, points, 10.0)) return fail(detail::msg_exceeds_file, file, 3);
  allocate_diffraction_pattern(pat, static_cast<int32_t>(points));
  if (err_pattern_files) return;
  const int n = pat.npts;
  std::vector<float*> seen;
  if (!read_point_records(lines, file, n, 10, "(10f8.0)", msg_dmc_y, seen, [&](int i, rt::InList& items) {
        items.add(&pat.y(i));
        seen.push_back(&pat.y(i));
      }))
    return;

  // The deviations are there when the next record holds ten numbers.
  bool sigmas = false;
  if (lines.next(line) == 0) {
    float probe[10];
    // At least 20 points were required above, so a first record of deviations is always a full one
    // and asking for ten numbers does not turn away a short pattern.
    sigmas = detail::read_reals(line, probe, 10);
    // The probe consumed the record. Stepping back lets read_point_records start with it and keeps
    // the line numbers of later failures right.
    rt::backspace_unit(unit);
    lines.set_line(lines.line() - 1);
  }
  if (sigmas) {
    if (!read_point_records(lines, file, n, 10, "(10f8.0)", msg_dmc_sigma, seen, [&](int i, rt::InList& items) {
          items.add(&pat.variance(i));
          seen.push_back(&pat.variance(i));
        }))
      return;
    for (int i = 1; i <= n; ++i) pat.variance(i) = pat.variance(i) * pat.variance(i);
  } else {
    // Without deviations the intensity itself serves as the variance.
    for (int i = 1; i <= n; ++i) pat.variance(i) = pat.y(i);
  }
  if (!detail::set_equal_steps(pat, msg_dmc_range, file, 3)) return;
  detail::set_y_range(pat);
}

void read_pattern_time_variable(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  // After the loop, line holds the fifth record, which is the range; records 2 to 4 only have to
  // exist.
  for (int r = 1; r <= 5; ++r) {
    if (const int ios = lines.next(line, r == 1 ? 180 : 0); ios != 0)
      return fail(msg_instr_2, file, failed_line(lines, ios));
    if (r == 1) pat.title = line;
  }
  float r[3];
  if (!detail::read_reals(line, r, 3)) return fail(msg_instr_2, file, 5);
  pat.xmin = r[0];
  pat.step = r[1];
  pat.xmax = r[2];
  const double points = range_points(r[0], r[1], r[2], 1.5f);
  if (!(points >= 1.0)) return fail(msg_instr_2, file, 5);
  if (detail::exceeds_file(unit, points, 5.0)) return fail(detail::msg_exceeds_file, file, 5);
  allocate_diffraction_pattern(pat, static_cast<int32_t>(points));
  if (err_pattern_files) return;
  const int n = pat.npts;
  std::vector<float> t(static_cast<std::size_t>(n), 0.0f);
  // The last line before the data, from which the line of a single point is worked out below.
  const int data_line = lines.line();
  std::vector<float*> seen;
  if (!read_point_records(lines, file, n, 5, "(5(f6.0,f10.0))", msg_instr_2, seen, [&](int i, rt::InList& items) {
        items.add(&t[static_cast<std::size_t>(i - 1)]).add(&pat.y(i));
        seen.push_back(&t[static_cast<std::size_t>(i - 1)]);
        seen.push_back(&pat.y(i));
      }))
    return;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const float ti = t[static_cast<std::size_t>(i - 1)];
    if (ti < 1.0e-6f) return fail(msg_zero_time, file, data_line + detail::records_for(i, 5));
    pat.x(i) = pat.xmin + static_cast<float>(i - 1) * pat.step;
    sum += ti;
  }
  if (!std::isfinite(pat.x(n))) return fail(msg_instr_2, file, 5);
  // The mean needs every time, so the scaling has to wait for a second loop. With times 10 and 30
  // the mean is 20: an intensity of 100 measured for 10 and one of 300 measured for 30 both become
  // 200.
  const float mean = static_cast<float>(sum / n);
  for (int i = 1; i <= n; ++i) {
    pat.y(i) = pat.y(i) * mean / t[static_cast<std::size_t>(i - 1)];
    pat.variance(i) = pat.y(i);
  }
  detail::set_y_range(pat);
}

}  // namespace klvr_pattern_files
