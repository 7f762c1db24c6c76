// INSTR 10: lines of abscissa, count and standard deviation, with a
// keyword heading ("XYDATA": INTER, TEMP) or six comment lines, optional
// scaling and interpolation onto a constant step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/patterns/pattern_files_heading.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace pr = pattern_reader;
namespace su = klvr_string_utilities;
namespace mg = klvr_math_general;

namespace {

// The scaling factors of the last "INTER" line.
float fac_x = 1.0f, fac_y = 1.0f;

// Prints at most five of the messages findfmt left behind and then gives up through
// pr::fail_pattern. It never returns, so its callers go straight on to code that needs a readable
// line.
[[noreturn]] void fail_profile_line() {
  window_message_writer(" Error reading a profile DATA file:");
  for (int i = 0; i < su::findfmt_message.count && i < 5; ++i)
    window_message_writer(rt::trim(su::findfmt_message.lines[static_cast<std::size_t>(i)].view()));
  pr::fail_pattern(" Program interrupted");
}

// Any nonzero status stops the run here, end of input included. The heading loops therefore need
// no end test of their own.
std::string heading_line() {
  std::string line(132, ' ');
  const int s = pr::read_line(line);
  if (s != 0) pr::fail_input_read(s);
  return line;
}

// The "INTER" line: word, fac_x, fac_y, interpolation code and step.
void read_inter_line(std::string line, std::int32_t& code, float& step) {
  std::string fmt(132, ' ');
  su::findfmt_line_count = pr::line_count - 1;
  // The pattern matches the list read below field by field: a word of five characters, two reals,
  // an integer and a real.
  su::findfmt(0, line, "5ffif", fmt);
  if (su::findfmt_status != 0) fail_profile_line();
  std::string word(5, ' ');
  float fx = 0.0f, fy = 0.0f;
  if (pr::fixed_read_text(line, rt::trim(fmt), rt::InList(&word, &fx, &fy, &code, &step)) != 0) fail_profile_line();
  // A factor that is zero, negative or NaN fails the comparison and becomes 1, so the data keep
  // their scale.
  fac_x = fx > 0.0f ? fx : 1.0f;
  fac_y = fy > 0.0f ? fy : 1.0f;
  pr::listing_line(" -> Input X-values multiplied internally by " + rt::fmt("(f12.4)", fac_x));
  pr::listing_line(" -> Input Y & Sigma-values multiplied internally by " + rt::fmt("(f12.4)", fac_y));
}

}  // namespace

// Reads the pattern p in three stages: six heading lines, with any further text in the XYDATA
// form, then the points, then the resampling when an INTER line gave a nonzero code. It fills txv,
// y and var from index 1 and sets npts, thmin, thmax, step and cnorm.
void read_xy_sigma_pattern(int p) {
  auto& pc = pattern_control;
  auto& pi = pattern_input;
  const int maxpoint = run_dimensions.maxpoint;
  // The factors live at file scope, so those of an earlier pattern would scale this one if its
  // file had no INTER line.
  fac_x = fac_y = 1.0f;
  std::int32_t code = 0;
  float h = 0.0f;
  pi.const_step(p) = 0;

  // Heading.
  const std::string first = heading_line();
  // The keyword must stand in the first column, in upper case.
  if (first.compare(0, 6, "XYDATA") == 0) {
    pr::listing_line(" => Heading of input data file X,Y,sigma");
    pr::listing_line("");
    // With the line already read this makes six heading lines, the same number as in the branch
    // without a heading.
    for (int l = 2; l <= 6; ++l) {
      const std::string line = heading_line();
      pr::listing_line(" -> " + std::string(rt::trim(line)));
      if (line.compare(0, 5, "INTER") == 0) {
        read_inter_line(line, code, h);
      } else if (line.compare(0, 4, "TEMP") == 0) {
        // A list read may succeed and still leave its item untouched, as with a null value. The
        // NaN set beforehand shows that case, and it is reported as a bad item.
        float t = std::numeric_limits<float>::quiet_NaN();
        const int s = pr::list_read_text(rt::sub(line, 5, 80), rt::InList(&t));
        if (s != 0 || std::isnan(t)) pr::fail_input_read(s == 0 ? rt::ioerr_bad_list_item : s);
        pi.tsamp(p) = t;
        pi.numor(p) = 1;
        pr::iset = 1;
        pr::write_datt_line(p);
      }
    }
    // Up to the first line that holds two numbers.
    for (;;) {
      const std::string line = heading_line();
      const std::string adj = rt::adjustl(line);
      const std::string a(rt::trim(adj));
      if (a == "!" || a == "#") continue;
      // A line of three numbers, one of them not finite, is a damaged data
      // line, not a heading.
      if (klvr_pattern_files::classify_heading_line(line).kind == klvr_pattern_files::Heading_Line_Kind::not_finite)
        pr::fail_intensity_file();
      float u = std::numeric_limits<float>::quiet_NaN(), v = u;
      if (pr::list_read_text(line, rt::InList(&u, &v)) == 0 && !std::isnan(u) && !std::isnan(v)) {
        // The line just tested is the first data line, so it is handed back for the data loop to
        // read again.
        pr::backspace_line();
        break;
      }
    }
  } else {
    pr::listing_line(" -> No recognizable heading in input data file X,Y,sigma");
    pr::listing_line("    First 6 lines are considered as COMMENTS (except for TSAMP keyword)");
    pr::listing_line(" -> COMMENT: " + std::string(rt::trim(first)));
    for (int l = 2; l <= 6; ++l) {
      const std::string line = heading_line();
      pr::read_tsamp_keyword(line, pi.tsamp(p));
      pr::listing_line(" -> COMMENT: " + std::string(rt::trim(line)));
    }
  }
  if (code == 1) {
    pr::listing_line(" -> Internal interpolation for constant STEP =" + rt::fmt("(f9.5)", h));
    pi.const_step(p) = 1;
  } else if (code == 2) {
    pr::listing_line(" -> XY-DATA are supplied with constant STEP =" + rt::fmt("(f9.5)", h));
    pi.const_step(p) = 1;
  }

  // Data.
  float cnorm = 0.0f, sv = 0.0f;
  std::int32_t n = 0, m = 0;
  std::vector<std::int32_t> lines;
  std::string line(132, ' '), fmt(132, ' ');
  // A limit is in force only when it is above 1. The limits are compared with x as read, before
  // fac_x is applied.
  const float tmin = resolution_tables.tof_range_min(p), tmax = resolution_tables.tof_range_max(p);
  for (;;) {
    const int s = pr::findfmt_data(line, "fff", fmt);
    if (s == -1) break;
    if (s != 0) fail_profile_line();
    float x = 0.0f, yy = 0.0f, sg = 0.0f;
    if (pr::fixed_read_text(line, rt::trim(fmt), rt::InList(&x, &yy, &sg)) != 0) {
      // The format was found but the read itself failed, so the status and line number are set by
      // hand before findfmt_err is called.
      su::findfmt_status = -100 - rt::ioerr_bad_real;
      su::findfmt_line_count = pr::line_count;
      su::findfmt_err(line, 0);
      fail_profile_line();
    }
    if (tmin > 1.0f && x < tmin) continue;
    if (tmax > 1.0f && x > tmax) continue;
    if (std::abs(x) < 1.0e-5f && yy < 1.0e-5f && sg < 1.0e-5f) continue;
    // The test comes before n grows and before the columns are written at n.
    pr::check_point_limit(static_cast<std::int64_t>(n) + 1);
    ++n;
    lines.push_back(pr::line_count);
    txv(n, p) = x * fac_x;
    float v = (sg * fac_y) * (sg * fac_y);
    // The sum takes the variance before its floor is applied, so that a file without usable sigmas
    // can still be recognized after the loop.
    sv += v;
    const float ys = yy * fac_y;
    if (!(v >= 1.0e-5f)) v = 1.0f;
    // The negated test also catches NaN. Such a point gets the intensity 1.0e-5 and variance 1,
    // and adds 1 / 0.001 = 1000 to cnorm because the divisor is held at 0.001.
    if (!(ys >= 1.0e-5f)) {
      y(n, p) = 1.0e-5f;
      var(n, p) = 1.0f;
      v = 1.0f;
    } else {
      y(n, p) = ys;
      var(n, p) = v;
    }
    cnorm += v / std::max(y(n, p), 0.001f);
    if (n >= 2) ++m;
  }
  if (n == 0) pr::fail_intensity_file();
  pr::order_abscissae(p, n, lines.data());

  // m counts the points after the first, so m + 1 is again n, which is at least 1 here.
  pi.npts(p) = m + 1;
  std::int32_t npts = pi.npts(p);
  pc.thmin(p) = txv(1, p);
  pc.thmax(p) = txv(npts, p);
  // No sigmas worth the name were read: the variances are derived from the intensities, and the
  // sum gathered in cnorm is dropped for 1.
  if (!(sv >= 1.0e-5f)) {
    for (std::int32_t i = 1; i <= npts; ++i) var(i, p) = pr::floored_variance(y(i, p));
    pi.cnorm(p) = 1.0f;
  } else {
    pi.cnorm(p) = cnorm / static_cast<float>(npts);
  }

  // Code 0 keeps the abscissae as read and stores their mean step. Every other code goes on to the
  // resampling.
  if (code == 0) {
    pc.step(p) = npts > 1 ? (pc.thmax(p) - pc.thmin(p)) / static_cast<float>(npts - 1) : 0.0f;
    return;
  }

  // Interpolation onto the constant step h.
  if (!(h > 0.0f) || !std::isfinite(h)) pr::fail_pattern(" The interpolation step of the INTER line must be positive");
  if (npts < 2) pr::fail_pattern(" At least two points are needed for an interpolation");
  const std::int32_t n0 = npts;
  // One is added for the first point and 0.05 against rounding: a range of 1.0 with h = 0.1 gives
  // about 11.05, hence 11 points, even if the quotient falls slightly below 10.
  const float q = (txv(n0, p) - txv(1, p)) / h + 1.05f;
  // Converting a float too large for the integer type is undefined, so a huge count goes to the
  // limit check in place of q. The negated test sends NaN the same way.
  if (!(q < 2.0e9f)) pr::check_point_limit(std::numeric_limits<std::int64_t>::max() / 2);
  pr::check_point_limit(static_cast<std::int64_t>(q));
  npts = static_cast<std::int32_t>(q);
  pc.step(p) = h;
  pi.npts(p) = npts;

  // xa looks into txv itself, so the grid abscissae may be stored only after both columns are
  // interpolated.
  const rt::View1<const float> xa(&txv(1, p), n0);
  // The background column is borrowed for the spline's second derivatives and cleared after each
  // pass.
  const rt::View1<float> y2(&bk(1, p), maxpoint);
  const float x1 = txv(1, p);
  for (rt::Array2<float>* col : {&y, &var}) {
    const rt::View1<const float> ya(&(*col)(1, p), n0);
    mg::spline(xa, ya, n0, 9.9e32f, 9.9e32f, y2);
    for (std::int32_t i = 1; i <= npts; ++i) {
      float v = 0.0f;
      mg::splint(xa, ya, y2, n0, x1 + static_cast<float>(i - 1) * h, v);
      // The values are gathered in yc because splint still reads the old column through ya.
      // Intensities and variances alike are held at 1 or above.
      yc(i, p) = std::max(1.0f, v);
    }
    for (std::int32_t i = 1; i <= npts; ++i) {
      (*col)(i, p) = yc(i, p);
      yc(i, p) = 0.0f;
    }
    for (std::int32_t i = 1; i <= std::max(n0, npts); ++i) bk(i, p) = 0.0f;
  }
  // The end is that of the grid, which can differ from the last abscissa read by a part of a step.
  pc.thmax(p) = pc.thmin(p) + static_cast<float>(npts - 1) * h;
  // The abscissae of the grid replace those read.
  for (std::int32_t i = 1; i <= npts; ++i) txv(i, p) = x1 + static_cast<float>(i - 1) * h;
}

}  // namespace tessaro
