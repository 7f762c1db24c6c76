// The free-format pattern reader: text lines, a range line (three numbers
// or a BANK line) and the intensities of equally spaced points.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_heading.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

using detail::fail;

// Reads the heading line by line until a range or BANK line fixes the abscissae, then takes all
// intensities as one list that may run over many lines. The point count stays a real number until
// it has passed the range and file-size checks, and only then are the arrays allocated. Heading
// and intensities share one line reader, so its count can place a failure in either. A value that
// is missing or not finite shows up only after the whole list is read, and a second reading from
// the start of the file then finds its line.
constexpr int line_width = 180;
constexpr int max_text_lines = 7;

constexpr std::string_view msg_end = " End of file *.dat";
constexpr std::string_view msg_step = " Error in Intensity file, Step value was zero!";
constexpr std::string_view msg_comments = " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !";
constexpr std::string_view msg_range = " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";
constexpr std::string_view msg_values = " Error in Intensity file, Number of intensities values is wrong!!";
constexpr std::string_view msg_size = " Error in Intensity file, the number of points exceeds the size of the file!";

// The line of the k-th intensity (1-based) of the list that begins after
// line `first`: the list read again up to that item.
int line_of_value(int unit, int first, int k) {
  rt::rewind_unit(unit);
  detail::Line_Reader lines(unit);
  std::string rec;
  for (int i = 0; i < first; ++i)
    if (lines.next(rec) != 0) return lines.line() + 1;
  // Reading exactly k values stops on the line that holds the k-th, so the reader's line count is
  // the answer.
  std::vector<float> v(static_cast<std::size_t>(k));
  rt::InList items;
  for (float& f : v) items.add(&f);
  detail::Counted_Source src(lines);
  const int ios = rt::io_detail::list_input(src, items);
  return ios == rt::iostat_end ? lines.line() + 1 : lines.line();
}

}  // namespace

void read_pattern_free(int unit, Diffraction_Pattern& pat) {
  init_err_pattern_files();
  pat.tsample = pat.tsetting = pat.spare_value = pat.monitor = 0.0f;
  pat.xmin = pat.xmax = pat.step = 0.0f;
  const std::string file = detail::unit_name(unit);
  detail::Line_Reader lines(unit);

  std::string line;
  int text_lines = 0;
  bool titled = false;
  bool bank = false;
  double points = 0.0;  // the count as a real, checked before it is an integer
  for (;;) {
    if (lines.next(line, line_width) != 0) return fail(msg_end, file, lines.line() + 1);
    line = rt::adjustl(line);
    // Comment lines are skipped before the count, so they do not use up the seven text lines.
    if (line[0] == '!' || line[0] == '#') continue;
    if (rt::sub(line, 1, 4) == "BANK") {
      bank = true;
      break;
    }
    const Heading_Line h = classify_heading_line(line);
    if (h.kind == Heading_Line_Kind::not_finite) return fail(msg_range, file, lines.line());
    if (h.kind == Heading_Line_Kind::range) {
      pat.xmin = h.start;
      pat.step = h.step;
      pat.xmax = h.end;
      // The limit refuses negative steps as well as zero, before the division below.
      if (pat.step <= 1.0e-6f) return fail(msg_step, file, lines.line());
      // Rounding absorbs the error of the float quotient: 10 to 120 in steps of 0.05 gives 2200 +
      // 1 = 2201 points.
      points = std::round(static_cast<double>((pat.xmax - pat.xmin) / pat.step + 1.0f));
      // Skips the separator after the third number; the minimum keeps the offset within a line
      // that ends right there.
      const std::string_view rest = std::string_view(line).substr(std::min(line.size(), h.rest + 1));
      if (rt::len_trim(rest) > 0) {
        pat.title = rt::trim(rest);
        titled = true;
      }
      break;
    }
    if (const int k = rt::index(line, "TSAMP"); k > 0) {
      float t = 0.0f;
      // The index k counts from 1, so the offset k + 4 is the character just after "TSAMP"; an
      // unreadable value gives 0.
      pat.tsample =
          detail::read_reals(std::string_view(line).substr(static_cast<std::size_t>(k + 4)), &t, 1) ? t : 0.0f;
    }
    if (!titled) {
      pat.title = line;
      titled = true;
    }
    if (++text_lines > max_text_lines) return fail(msg_comments, file, lines.line());
  }
  const int range_line = lines.line();

  if (bank) {
    int32_t nbank = 0;
    int32_t n = 0;
    float x0 = 0.0f;
    float st = 0.0f;
    // The read status is not needed for the count: an n left at 0 is refused by the range check
    // below.
    rt::list_read(rt::sub(line, 5, 41), rt::InList(&nbank, &n));
    rt::list_read(rt::sub(line, 47, 90), rt::InList(&x0, &st));
    pat.xmin = x0;
    pat.step = st;
    points = n;
    // The last point lies n - 1 steps from the first: 1000 points from 5 in steps of 0.1 end at
    // 104.9.
    pat.xmax = pat.xmin + (static_cast<float>(n) - 1.0f) * pat.step;
  }

  const bool finite = std::isfinite(pat.xmin) && std::isfinite(pat.step) && std::isfinite(pat.xmax);
  if (!finite || points <= 10.0 || pat.xmin > pat.xmax || pat.step > pat.xmax) {
    // The refused count is still stored, but as 0 when it is not finite or too large for the
    // integer.
    pat.npts = std::abs(points) < 2.0e9 ? static_cast<int32_t>(points) : 0;
    return fail(msg_range, file, range_line);
  }
  const std::int64_t size = detail::unit_file_size(unit);
  // The bound is one byte a point, so a file of 20,000 bytes refuses 20,001 points.
  if (points > (size >= 0 ? static_cast<double>(size) : 1.0e8)) return fail(msg_size, file, range_line);
  const int32_t npts = static_cast<int32_t>(points);

  allocate_diffraction_pattern(pat, npts);
  if (err_pattern_files) return;

  float* y = pat.y.data();
  // List input leaves an item untouched for a null value (two commas in a row) or after a slash,
  // so a NaN that survives marks an intensity the file did not give.
  for (int i = 0; i < npts; ++i) y[i] = std::numeric_limits<float>::quiet_NaN();
  rt::InList items;
  for (int i = 0; i < npts; ++i) items.add(&y[i]);
  detail::Counted_Source src(lines);
  const int ios = rt::io_detail::list_input(src, items);
  if (ios != 0) return fail(msg_values, file, ios == rt::iostat_end ? lines.line() + 1 : lines.line());
  for (int i = 0; i < npts; ++i)
    if (!std::isfinite(y[i])) return fail(msg_values, file, line_of_value(unit, range_line, i + 1));

  for (int i = 1; i <= npts; ++i) {
    // Takes the intensity as a count, whose variance under counting statistics equals the count
    // itself.
    pat.variance(i) = pat.y(i);
    // Computed from the index, not by adding steps, so that rounding errors do not build up along
    // the pattern.
    pat.x(i) = pat.xmin + static_cast<float>(i - 1) * pat.step;
  }
  detail::set_y_range(pat);
}

}  // namespace klvr_pattern_files
