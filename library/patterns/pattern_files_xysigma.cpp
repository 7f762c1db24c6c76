// The XYSigma pattern reader: x, y and sigma one point a line, in a plain
// column file or behind an XYDATA header, scaled by the INTER multipliers
// and optionally resampled onto a constant step.
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;

constexpr int line_width = 180;
// Lines read behind XYDATA, neither more nor fewer; INTER and TEMP are looked for in these alone.
constexpr int header_lines = 5;
// Serves three tests in the data loop and after it: the closing line of zeros, a variance too
// small to keep, and a file whose deviations are all zero.
constexpr float tiny = 1.0e-6f;

constexpr std::string_view msg_no_points = " Error in Intensity file, Number of points negative or zero!";
constexpr std::string_view msg_header = " Error reading a profile DATA file of XYSigma format";
constexpr std::string_view msg_inter = " Error reading";
constexpr std::string_view msg_line = " Error reading X,Y, Sigma in profile DATA file";
constexpr std::string_view msg_values = " Error in Intensity file, check your instr parameter!";
constexpr std::string_view msg_order = " Error in Intensity file, abscissae not increasing, no interpolation possible!";

// The defaults hold when the file has no INTER line: no scaling and no interpolation. Code 1
// resamples onto a constant step, code 2 only declares the step constant, and other codes do
// neither.
struct Inter {
  float xmult = 1.0f;
  float ymult = 1.0f;
  int32_t code = 0;
  float step = 0.0f;
};

// The text behind the keyword, left-adjusted, when the line holds it.
bool behind(std::string_view line, std::string_view key, std::string& text) {
  // index counts from 1 and gives 0 for no match, so k - 1 is the offset of the keyword: TITLE
  // found at column 1 leaves the text from offset 5 on.
  const int k = rt::index(line, key);
  if (k <= 0) return false;
  text = rt::adjustl(line.substr(static_cast<std::size_t>(k - 1) + key.size()));
  return true;
}

// The keywords that may stand on any header line of either form.
void header_keywords(std::string_view line, Diffraction_Pattern& pat) {
  std::string text;
  if (behind(line, "TITLE", text)) pat.title = text;
  // Legend_X is tested after this and sets the same field, so it wins when a line holds both.
  if (behind(line, "Scattering variable:", text)) pat.scat_var = text;
  if (behind(line, "Legend_X", text)) pat.scat_var = text;
  if (behind(line, "Legend_Y", text)) detail::set_legend_y(pat, text);
}

// The INTER line through findfmt and the format it builds; false when
// either fails.
bool read_inter(const std::string& line, Inter& in) {
  su::init_findfmt();
  std::string text = line;
  std::string fmt(80, ' ');
  // The pattern stands for a keyword of five characters, two reals, an integer and a real; the
  // read list below must keep the same order and types.
  su::findfmt(0, text, "5ffif", fmt);
  if (su::findfmt_status != 0) return false;
  std::string key(5, ' ');
  if (rt::read_formatted(text, fmt, rt::InList(&key, &in.xmult, &in.ymult, &in.code, &in.step)) != 0) return false;
  // The negated test also catches a NaN, so zero, negative and non-finite multipliers all become
  // 1.
  if (!(in.xmult > 0.0f) || !std::isfinite(in.xmult)) in.xmult = 1.0f;
  if (!(in.ymult > 0.0f) || !std::isfinite(in.ymult)) in.ymult = 1.0f;
  if (!std::isfinite(in.step)) in.step = 0.0f;
  return true;
}

// The temperatures of a TEMP line: one value sets both, a second the set
// point; an unreadable line sets both to 0.
void read_temperatures(std::string_view line, Diffraction_Pattern& pat) {
  const std::string_view text = rt::sub(line, 5, 80);
  float t[2] = {0.0f, 0.0f};
  // One value is tried before two, so TEMP 300 gives 300 for both, while TEMP 300 295 gives a
  // sample temperature of 300 and a setting of 295.
  if (!detail::read_reals(text, t, 1)) {
    pat.tsample = pat.tsetting = 0.0f;
    return;
  }
  pat.tsample = pat.tsetting = t[0];
  if (detail::read_reals(text, t, 2)) pat.tsetting = t[1];
}

// Number of fields of a data line (separated by blanks or commas).
int field_count(std::string_view line) {
  int n = 0;
  bool in = false;
  for (const char c : line) {
    const bool sep = c == ' ' || c == ',' || c == '\t';
    // A field is counted at its first character, so a run of separators counts once: "1.0,
    // 2.0,,3.0" has three fields.
    if (!sep && !in) ++n;
    in = !sep;
  }
  return n;
}

// Natural cubic spline through (x(j), v(j)), j = 1 .. n, evaluated at
// x0 + (k - 1) step, k = 1 .. m, into out(1 .. m).
void resample(const std::vector<float>& x, const std::vector<float>& v, float x0, float step, int m, float* out,
              bool absolute) {
  const int n = static_cast<int>(x.size());
  std::vector<float> y2(x.size());
  const rt::View1<const float> xv(x.data(), n);
  const rt::View1<const float> vv(v.data(), n);
  // End slopes this large ask spline for the natural condition, a zero second derivative at both
  // ends.
  klvr_math_general::spline(xv, vv, n, 1.0e33f, 1.0e33f, rt::View1<float>(y2.data(), n));
  const rt::View1<const float> y2v(y2.data(), n);
  for (int k = 1; k <= m; ++k) {
    float r = 0.0f;
    // Each abscissa comes from k and not from the one before, so rounding does not build up along
    // the grid.
    klvr_math_general::splint(xv, vv, y2v, n, x0 + static_cast<float>(k - 1) * step, r);
    // A cubic can dip below zero between positive points; the absolute value keeps resampled
    // variances from turning negative.
    out[k - 1] = absolute ? std::abs(r) : r;
  }
}

}  // namespace

// Reads the unit twice: once to count records, which sizes the arrays, and again for header and
// points. Scaling is applied as points are stored; step and resampling follow when all are in, and
// the intensity range comes last. Each failure leaves at once, with a message and the line
// concerned.
void read_pattern_xysigma(int unit, Diffraction_Pattern& pat) {
  init_err_pattern_files();
  pat.tsample = pat.tsetting = pat.spare_value = pat.monitor = 0.0f;
  pat.scat_var = "";
  const std::string file = detail::unit_name(unit);

  // Every record counts, header lines too, so this is an upper bound on the number of points.
  int capacity = 0;
  {
    std::string rec;
    while (rt::read_record(unit, rec) == 0) ++capacity;
  }
  if (capacity <= 0) return fail(msg_no_points, file, 1);
  rt::rewind_unit(unit);

  detail::Line_Reader lines(unit);
  std::string line;
  if (lines.next(line, line_width) != 0) return fail(msg_header, file, 1);
  // The first line serves as title unless a TITLE keyword further down replaces it.
  pat.title = line;

  Inter in;
  if (rt::sub(line, 1, 6) == "XYDATA") {
    for (int h = 0; h < header_lines; ++h) {
      if (lines.next(line, line_width) != 0) return fail(msg_header, file, lines.line() + 1);
      header_keywords(line, pat);
      if (rt::sub(line, 1, 5) == "INTER" && !read_inter(line, in)) return fail(msg_inter, file, lines.line());
      if (rt::sub(line, 1, 4) == "TEMP") read_temperatures(line, pat);
    }
  } else {
    for (;;) {
      if (lines.next(line, line_width) != 0) return fail(msg_header, file, lines.line() + 1);
      line = rt::adjustl(line);
      // Keywords are looked up before the comment test below, so one on a line that starts with !
      // or # still counts.
      header_keywords(line, pat);
      float v[2];
      if (line[0] != '!' && line[0] != '#' && detail::read_reals(line, v, 2)) {
        // This line is already the first data point. The unit steps back so that the data loop
        // reads it again, and the line count steps back with it to keep error messages on the
        // right line.
        rt::backspace_unit(unit);
        lines.set_line(lines.line() - 1);
        break;
      }
    }
  }

  pat.constant_step = in.code == 1 || in.code == 2;
  allocate_diffraction_pattern(pat, capacity);
  if (err_pattern_files) return;

  // The data lines; where(i) is the line of point i.
  std::vector<int> where;
  double sum_steps = 0.0;
  double sum_squares = 0.0;
  int n = 0;
  // Counting goes on from the header lines already read, so findfmt_line_count is a line number of
  // the file.
  su::init_findfmt(lines.line());
  std::string data(line_width, ' ');
  std::string fmt(80, ' ');
  for (int i = 0; i < capacity && n < capacity; ++i) {
    su::findfmt(unit, data, "fff", fmt);
    const int at = su::findfmt_line_count;
    if (su::findfmt_status == -1) break;
    // Three fields are required: a line with only x and y is an error, not a point without
    // deviation.
    if (su::findfmt_status != 0 || field_count(data) < 3) return fail(msg_line, file, at);
    float xr = 0.0f;
    float yr = 0.0f;
    float sr = 0.0f;
    if (rt::read_formatted(data, fmt, rt::InList(&xr, &yr, &sr)) != 0) return fail(msg_values, file, at);
    // A line of zeros ends the data, but only once ten points are in; before that it is taken as a
    // point.
    if (n >= 10 && std::abs(xr) < tiny && yr < tiny && sr < tiny) break;
    const float xs = xr * in.xmult;
    const float ys = yr * in.ymult;
    // The deviation scales like the intensity and is squared afterwards: a multiplier of 2 and a
    // sigma of 3 give a variance of 36.
    const float sd = sr * in.ymult;
    const float v = sd * sd;
    // The variance needs its own test: a finite deviation of 1e20 squares to more than a float can
    // hold.
    if (!std::isfinite(xs) || !std::isfinite(ys) || !std::isfinite(v)) return fail(msg_values, file, at);
    ++n;
    pat.x(n) = xs;
    pat.y(n) = ys;
    pat.variance(n) = v < tiny ? 1.0f : v;
    // The sum takes v as read, not the 1 stored in its place, so that a file without deviations
    // can still be recognised below.
    sum_squares += v;
    if (n > 1) sum_steps += static_cast<double>(pat.x(n) - pat.x(n - 1));
    where.push_back(at);
  }

  pat.xmin = pat.x(1);
  pat.xmax = n >= 1 ? pat.x(n) : pat.x(1);
  // No point had a usable deviation: the variance becomes the intensity, as for counting
  // statistics, in place of the 1 stored above.
  if (sum_squares < tiny && n >= 1)
    for (int i = 1; i <= n; ++i) pat.variance(i) = std::abs(pat.y(i));

  if (in.code != 1 || n < 2) {
    pat.npts = n;
    // The mean step: abscissae 10.0, 10.1 and 10.3 give 0.3 / 2 = 0.15.
    pat.step = n >= 2 ? static_cast<float>(sum_steps / (n - 1)) : 0.0f;
  } else {
    // The spline divides by the distance between neighbours, so equal abscissae are refused as
    // well as falling ones.
    for (int j = 2; j <= n; ++j)
      if (!(pat.x(j) > pat.x(j - 1))) return fail(msg_order, file, where[static_cast<std::size_t>(j - 1)]);
    const float span = pat.x(n) - pat.x(1);
    // One is added for the first point, and 0.05 so that a quotient just under a whole number is
    // not cut down. A span of 10 at a step of 0.05 gives 201.05, hence 201 points.
    const float wanted = in.step > 0.0f ? span / in.step + 1.05f : 0.0f;
    // Without a positive step, or with more points than the arrays hold, the number of points read
    // is kept and spread evenly over the span. The test also comes before the conversion to an
    // integer, which a huge quotient would overflow.
    if (!(in.step > 0.0f) || !(wanted <= static_cast<float>(capacity))) {
      pat.npts = n;
      pat.step = span / static_cast<float>(n - 1);
    } else {
      pat.npts = static_cast<int32_t>(wanted);
      pat.step = in.step;
    }
    // resample writes into the pattern's own arrays, so it has to read from copies; the spline
    // would otherwise be evaluated on values already replaced.
    const std::vector<float> xs(pat.x.data(), pat.x.data() + n);
    const std::vector<float> ys(pat.y.data(), pat.y.data() + n);
    const std::vector<float> vs(pat.variance.data(), pat.variance.data() + n);
    resample(xs, ys, pat.xmin, pat.step, pat.npts, pat.y.data(), false);
    resample(xs, vs, pat.xmin, pat.step, pat.npts, pat.variance.data(), true);
    for (int k = 1; k <= pat.npts; ++k) pat.x(k) = pat.xmin + static_cast<float>(k - 1) * pat.step;
    // The upper limit follows the new grid and can differ a little from the last abscissa read.
    pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
  }
  // Comes last so that the range is that of the final intensities, after any resampling.
  detail::set_y_range(pat);
}

}  // namespace klvr_pattern_files
