// The free-format pattern reader: text lines, a range line (three numbers
// or a BANK line) and the intensities of equally spaced points.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;

constexpr int line_width = 180;
constexpr int max_text_lines = 7;

constexpr std::string_view msg_end = " End of file *.dat";
constexpr std::string_view msg_step = " Error in Intensity file, Step value was zero!";
constexpr std::string_view msg_comments = " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !";
constexpr std::string_view msg_range = " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";
constexpr std::string_view msg_values = " Error in Intensity file, Number of intensities values is wrong!!";
constexpr std::string_view msg_size = " Error in Intensity file, the number of points exceeds the size of the file!";

// Index just past the end of the third blank-separated word of the
// (left-adjusted) line.
std::size_t end_of_third_word(std::string_view line) {
  std::size_t i = 0;
  for (int w = 0; w < 3; ++w) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  return i;
}

// The three numbers of a range line (its first three words), or false.
bool three_numbers(std::string_view line, std::array<float, 3>& v) {
  rt::Array1<std::string> words(10, std::string(20, ' '));
  int nw = 0;
  su::getword(line, words, nw);
  if (nw < 3) return false;
  const std::string joined =
      std::string(rt::trim(words(1))) + " " + std::string(rt::trim(words(2))) + " " + std::string(rt::trim(words(3)));
  rt::Array1<float> reals(10);
  rt::Array1<int32_t> ints(10);
  int count = 0;
  su::getnum(joined, reals, ints, count);
  if (su::err_string && su::err_string_mess.find("single-precision") != std::string::npos) {
    // Three numbers, one beyond single precision: the range of the line
    // cannot be read (its check below names this line).
    v = {0.0f, 1.0f, std::numeric_limits<float>::infinity()};
    return true;
  }
  if (count != 3) return false;
  v = {reals(1), reals(2), reals(3)};
  return true;
}

// The line of the k-th intensity (1-based) of the list that begins after
// line `first`: the list read again up to that item.
int line_of_value(int unit, int first, int k) {
  rt::rewind_unit(unit);
  detail::Line_Reader lines(unit);
  std::string rec;
  for (int i = 0; i < first; ++i)
    if (lines.next(rec) != 0) return lines.line() + 1;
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
    if (line[0] == '!' || line[0] == '#') continue;
    if (rt::sub(line, 1, 4) == "BANK") {
      bank = true;
      break;
    }
    std::array<float, 3> v{};
    if (three_numbers(line, v)) {
      pat.xmin = v[0];
      pat.step = v[1];
      pat.xmax = v[2];
      if (pat.step <= 1.0e-6f) return fail(msg_step, file, lines.line());
      points = std::round(static_cast<double>((pat.xmax - pat.xmin) / pat.step + 1.0f));
      const std::string_view rest = std::string_view(line).substr(std::min(line.size(), end_of_third_word(line) + 1));
      if (rt::len_trim(rest) > 0) {
        pat.title = rt::trim(rest);
        titled = true;
      }
      break;
    }
    if (const int k = rt::index(line, "TSAMP"); k > 0) {
      float t = 0.0f;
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
    rt::list_read(rt::sub(line, 5, 41), rt::InList(&nbank, &n));
    rt::list_read(rt::sub(line, 47, 90), rt::InList(&x0, &st));
    pat.xmin = x0;
    pat.step = st;
    points = n;
    pat.xmax = pat.xmin + (static_cast<float>(n) - 1.0f) * pat.step;
  }

  const bool finite = std::isfinite(pat.xmin) && std::isfinite(pat.step) && std::isfinite(pat.xmax);
  if (!finite || points <= 10.0 || pat.xmin > pat.xmax || pat.step > pat.xmax) {
    pat.npts = std::abs(points) < 2.0e9 ? static_cast<int32_t>(points) : 0;
    return fail(msg_range, file, range_line);
  }
  const std::int64_t size = detail::unit_file_size(unit);
  if (points > (size >= 0 ? static_cast<double>(size) : 1.0e8)) return fail(msg_size, file, range_line);
  const int32_t npts = static_cast<int32_t>(points);

  allocate_diffraction_pattern(pat, npts);
  if (err_pattern_files) return;

  float* y = pat.y.data();
  for (int i = 0; i < npts; ++i) y[i] = std::numeric_limits<float>::quiet_NaN();
  rt::InList items;
  for (int i = 0; i < npts; ++i) items.add(&y[i]);
  detail::Counted_Source src(lines);
  const int ios = rt::io_detail::list_input(src, items);
  if (ios != 0) return fail(msg_values, file, ios == rt::iostat_end ? lines.line() + 1 : lines.line());
  for (int i = 0; i < npts; ++i)
    if (!std::isfinite(y[i])) return fail(msg_values, file, line_of_value(unit, range_line, i + 1));

  for (int i = 1; i <= npts; ++i) {
    pat.variance(i) = pat.y(i);
    pat.x(i) = pat.xmin + static_cast<float>(i - 1) * pat.step;
  }
  detail::set_y_range(pat);
}

}  // namespace klvr_pattern_files
