// Background set-up of a pattern: the model text, the coefficient lines,
// the initial background of every model, the background files, the
// additional background profiles and the size check of the Fourier
// filtering.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/quotient.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

using namespace setup_output;

namespace {

// The .bac reads and closes use this constant, but read_bac_file opens the file with the literal
// 12, so both numbers must change together.
constexpr int bac_unit = 12;
constexpr int profile_unit = 99;
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

// Background term i sits in slot 13 + i, so the models start at slot 14; the coefficient of
// additional profile k sits in slot 290 + k.
float glb(int slot, int p) { return pattern_parameters.value(slot, p); }
float glb_code(int slot, int p) { return pattern_parameters.code(slot, p); }

// The values of slots first .. first + 5 and their codewords.
void value_and_code_lines(int p, int first, std::string_view value_format, std::string_view code_format) {
  rt::OutList values, codes;
  // Six slots match the repeat count 6 in the formats that list_background_coefficients passes;
  // longer models are listed by several calls, with first moved on by 6.
  for (int s = first; s < first + 6; ++s) {
    values.add(glb(s, p));
    codes.add(glb_code(s, p));
  }
  put(out, value_format, values);
  put(out, code_format, codes);
}

// Capped by the rows of bk, so that loops up to this count stay inside the array. While bk is not
// allocated the count is 0 and the background loops do nothing.
int npts_of(int p) { return std::min(pattern_input.npts(p), bk.allocated() ? bk.rows() : 0); }

float x_min_of(int p) { return setup_state.x_min(p); }
float x_max_of(int p) { return setup_state.x_max(p); }

// Polynomial of the models 0, -3 and -1 at x.
float polynomial_background(int p, float x) {
  // The origin must not be zero, since x is divided by it; set_initial_background calls
  // check_polynomial_origin first. With an origin of 40 and x = 60, u is 0.5, so slot 15 is
  // weighted by 0.5 and slot 16 by 0.25.
  const float bkpos = pattern_control.bkpos(p);
  float value = glb(14, p);
  const float u = x / bkpos - 1.0f;
  float power = 1.0f;
  for (int i = 2; i <= 9; ++i) {
    // The power is raised even where the coefficient is zero, otherwise the later slots would be
    // paired with too low an exponent.
    power *= u;
    const float b = glb(13 + i, p);
    if (b != 0.0f) value += b * power;
  }
  // Inverse powers only where they are used, so that a point at x = 0 with
  // unused terms keeps a finite background.
  float inverse = 1.0f;
  // Slots 23 to 25 multiply 1/x, 1/x^2 and 1/x^3. These are taken in x itself, not in the distance
  // from the origin.
  for (int i = 10; i <= 12; ++i) {
    inverse = rt::quotient(inverse, x);
    const float b = glb(13 + i, p);
    if (b != 0.0f) value += b * inverse;
  }
  return value;
}

// Sums Bc * sin(QD) / (QD) over six terms, with Bc in slots 26-31 and D in slots 32-37. x is read
// as 2theta in degrees: at x = 60 the sine is 0.5, so Q = 2 pi / lambda.
float debye_terms(int p, float x) {
  const float lambda = pattern_control.lambda1(p);
  const float q = 4.0f * std::numbers::pi_v<float> * std::sin(0.5f * x * deg) / lambda;
  float value = 0.0f;
  for (int i = 1; i <= 6; ++i) {
    const float bc = glb(25 + i, p), d = glb(31 + i, p);
    const float qd = q * d;
    // sin(u) / u tends to 1 as u goes to 0. Taking Bc directly there avoids 0 / 0 when D is zero
    // or x is zero.
    value += std::fabs(qd) < 1.0e-4f ? bc : bc * std::sin(qd) / qd;
  }
  return value;
}

// Slot 14 is the constant and slots 15-31 hold the 17 cosine terms. f scales x to degrees before
// deg turns the argument into radians; it is 1 where x needs no scaling.
float cosine_series(int p, float x, float f) {
  float value = glb(14, p);
  for (int t = 1; t <= 17; ++t) value += glb(14 + t, p) * std::cos(static_cast<float>(t) * f * x * deg);
  return value;
}

// Maps lo..hi onto t = -1..1 and uses T_i(t) = cos(i * acos(t)). With lo = 10, hi = 110 and x =
// 85, t is 0.5 and the angle 60 degrees, so the second-order term is weighted by cos(120 degrees)
// = -0.5.
float chebyshev(int p, float x, float lo, float hi) {
  float t = hi > lo ? (x - 0.5f * (hi + lo)) * 2.0f / (hi - lo) : 0.0f;
  // An x outside lo..hi, or mere rounding at the ends, can push t past 1 in size, where acos gives
  // NaN.
  t = std::clamp(t, -1.0f, 1.0f);
  const float a = std::acos(t);
  float value = glb(14, p);
  for (int i = 1; i <= 23; ++i) value += glb(14 + i, p) * std::cos(static_cast<float>(i) * a);
  return value;
}

// Interpolation through the background points (linear, or cubic splines).
void interpolate_points(int p, bool splines) {
  const int npts = npts_of(p);
  if (npts < 1) return;
  // The sign of nba only selects splines or straight lines; its size is the number of points.
  const int n = std::abs(pattern_control.nba(p));
  if (n < 1) return;
  // One element more than the given points, for the end point that may be added below.
  std::vector<float> pos(static_cast<std::size_t>(n) + 1), h(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    pos[i - 1] = control_file_head.bkg_pos(i, p);
    h[i - 1] = glb(13 + i, p);
  }
  const float lo = x_min_of(p), hi = x_max_of(p);
  int m = n;
  // When the points stop short of the pattern, the last height is carried flat to its end. Points
  // at 20, 50 and 90 with hi = 120 gain a fourth at 120 with the height of the third.
  if (pos[n - 1] < hi) {
    m = n + 1;
    pos[m - 1] = hi;
    h[m - 1] = h[n - 1];
    // Kept after the last point as the cycles find it, where the arrays
    // have room (slot 291 is the first additional-profile coefficient).
    if (m <= limits::ibacp) {
      control_file_head.bkg_pos(m, p) = hi;
      pattern_parameters.value(13 + m, p) = h[n - 1];
    }
  }
  // c is the first pattern point that gets interpolated. It stays 1 when the first background
  // point lies below the start of the pattern.
  int c = 1;
  if (pos[0] >= lo) {
    if (pattern_input.const_step(p) == 1 && pattern_control.step(p) > 0.0f) {
      // Adding 1.5 rounds to the nearest 1-based index: a first point at 12 with lo = 10 and step
      // 0.05 is 40 steps in, so 41.5 is cut to 41.
      c = static_cast<int>((pos[0] - lo) / pattern_control.step(p) + 1.5f);
    } else {
      // If no abscissa reaches the first background point, the whole pattern takes its height.
      c = npts;
      for (int k = 1; k <= npts; ++k)
        if (txv(k, p) >= pos[0]) {
          c = k;
          break;
        }
    }
    // The first background point may lie beyond the last data point; without the clamp the fill
    // below would write past the pattern.
    c = std::clamp(c, 1, npts);
    for (int k = 1; k <= c; ++k) bk(k, p) = h[0];
  }
  if (splines) {
    std::vector<float> y2(static_cast<std::size_t>(m));
    const rt::View1<const float> xs(pos.data(), m), ys(h.data(), m);
    klvr_math_general::spline(xs, ys, m, 9.9e32f, 9.9e32f, rt::View1<float>(y2.data(), m));
    for (int k = c; k <= npts; ++k) {
      float v = 0.0f;
      klvr_math_general::splint(xs, ys, rt::View1<const float>(y2.data(), m), m, txv(k, p), v);
      bk(k, p) = v;
    }
    return;
  }
  // j is the 1-based upper point of the current interval. It starts at 2 so that j - 2 is a valid
  // index, and only moves forward, which relies on the abscissae rising with k. At j = m it stops,
  // so later points continue the last segment.
  int j = 2;
  for (int k = c; k < npts; ++k) {
    const float x = txv(k, p);
    while (j < m && !(pos[j - 1] > x)) ++j;
    // A single point has no interval to take a slope from, so its height is used throughout.
    if (m < 2) {
      bk(k, p) = h[0];
      continue;
    }
    const float dp = pos[j - 1] - pos[j - 2];
    // Points that nearly coincide get slope 0 instead of a division by almost nothing, which
    // leaves the height of the lower point.
    const float s = std::fabs(dp) > 1.0e-4f ? (h[j - 1] - h[j - 2]) / dp : 0.0f;
    bk(k, p) = h[j - 2] + (x - pos[j - 2]) * s;
  }
  // The loop above stops one short of npts; the last point repeats its neighbour.
  if (npts >= 2) bk(npts, p) = bk(npts - 1, p);
}

[[noreturn]] void end_of_bac_file() {
  rt::close_unit(bac_unit);
  stop_warning_box(" End of file *.BAC ", 1);
  rt::stop_program(1);
}

// Stops the run at a value of the .bac file that is no finite number (a
// word had ended the points, the rest left at 0; NaN had been taken).
// The line is 0 where the values run over lines of the file.
[[noreturn]] void bad_bac_value(const std::string& file, int line) {
  rt::close_unit(bac_unit);
  stop_warning_box((line > 0 ? " => Line " + std::to_string(line) + " of file " : std::string(" => File ")) + file +
                       ": a background value is not a finite number",
                   1);
  rt::stop_program(1);
}

// The background of models 1 and -2 from the pattern's .bac file.
void read_bac_file(int p) {
  open_run_file(12, p, 0);
  if (io_error) stop_warning_box(io_error_message, 1);
  const std::string file(rt::trim(current_file_name));
  const int npts = npts_of(p);
  std::string record;
  // The first record is a heading and is dropped in both layouts. That is why the line count below
  // starts at 1.
  if (rt::read_record(bac_unit, record) != 0) end_of_bac_file();
  if (pattern_input.const_step(p) == 1) {
    rt::InList items;
    // With a constant step the file holds only heights, read as one list straight into bk over as
    // many records as they take. An error then has no line of its own, hence the 0 passed to
    // bad_bac_value.
    for (int k = 1; k <= npts; ++k) items.add(&bk(k, p));
    const int ios = npts > 0 ? rt::list_read(bac_unit, items) : 0;
    if (ios < 0) end_of_bac_file();
    if (ios > 0 || !rt::all_finite(items)) bad_bac_value(file, 0);
  } else {
    int stored = 0, line = 1;
    while (stored < npts && rt::read_record(bac_unit, record) == 0) {
      ++line;
      // Lines starting with '!' count for the error message but store nothing, while a blank line
      // ends the data and leaves the remaining points of bk as they were.
      if (!record.empty() && record[0] == '!') continue;
      if (rt::len_trim(record) == 0) break;
      float x = 0.0f, v = 0.0f;
      const rt::InList pair(&x, &v);
      if (rt::list_read(record, pair) != 0 || !rt::all_finite(pair)) bad_bac_value(file, line);
      ++stored;
      // Values go in by order: the third pair fills point 3. Its x is only checked to be finite
      // and is not compared with the pattern's abscissa.
      bk(stored, p) = v;
    }
  }
  rt::close_unit(bac_unit);
}

// Uses the file code given for the profile, else the run's code with the profile number: run
// "test" and k = 2 give test_2.bac.
std::string profile_file_name(int p, int k) {
  const std::string_view code = rt::trim(pattern_blocks.background_profile_codes[p - 1][k - 1].view());
  if (!code.empty()) return std::string(code) + ".bac";
  return std::string(rt::trim(run_identity.file_code)) + "_" + std::to_string(k) + ".bac";
}

// Sizes the profile store at the first pattern that has profiles.
void allocate_profile_store() {
  // The first call scans all patterns and sizes one store for them, so calls for later patterns
  // must not resize it and lose the profiles already read.
  if (!setup_state.profiles.empty()) return;
  int points = 0, count = 0;
  for (int q = 1; q <= run_dimensions.npatt; ++q) {
    const int more = pattern_blocks.more(q);
    if (more != 2 && more != 3) continue;
    points = std::max(points, pattern_input.npts(q));
    count = std::max(count, std::clamp(pattern_blocks.n_background_profiles(q), 0, 10));
  }
  setup_state.profile_points = points;
  setup_state.profile_count = count;
  // Each pattern gets room for the largest point and profile counts: 5000 points, 3 profiles and 2
  // patterns make 30000 floats.
  const std::size_t n = static_cast<std::size_t>(points) * static_cast<std::size_t>(count) *
                        static_cast<std::size_t>(run_dimensions.npatt);
  setup_state.profiles.assign(n, 0.0f);
  run_dimensions.allocated_bytes += static_cast<std::int64_t>(n * sizeof(float));
}

}  // namespace

void list_background_kind(int p) {
  const int nba = signed_nba(p);
  switch (nba) {
    case 0: line(out, " => Background refined by polynomial function"); return;
    case 1: line(out, " => Background read from file"); return;
    case -1: line(out, " => Background refined by Debye-like and Polynomial functions"); return;
    case -2:
      line(out, " => Background adjusted by Fourier filtering ");
      // More than a listing: this sets the pattern's ppl for Fourier filtering, so the call cannot
      // be dropped to shorten the output.
      pattern_control.ppl(p) = 2;
      return;
    case -3: line(out, " => Background adjusted by 12-terms polynomial function "); return;
    case -4: line(out, " => Background adjusted by 12/18-terms cosine Fourier series "); return;
    case -5: line(out, " => Background adjusted by 24-terms Chebychev polynomials "); return;
    default: break;
  }
  if (nba <= -6)
    put(out, "(a,i4,a)",
        rt::OutList(" => Background interpolated by cubic splines between the ", -nba, " points given"));
  else
    put(out, "(a,i4,a)", rt::OutList(" => Background linearly interpolated between the ", nba, " points given"));
}

void list_background_coefficients(int p) {
  const int nba = signed_nba(p);
  switch (nba) {
    case -2:
      put(out, "(a,f8.2)", rt::OutList(" => Window for Fourier filtering :", pattern_blocks.fourier_window(p)));
      put(sum, "(a,f8.2)", rt::OutList(" => Window for Fourier filtering :", pattern_blocks.fourier_window(p)));
      return;
    case 0:
    case -3:
      line(out, " => Background parameters and codes ==>");
      put(out, "(a,f9.3,a)",
          rt::OutList(" => Origin of polynomial at 2theta/TOF/E(KeV): ", pattern_control.bkpos(p), "  "));
      // Model 0 lists slots 14-19 only and model -3 also 20-25, though polynomial_background sums
      // all twelve terms for both.
      value_and_code_lines(p, 14, "(6e12.5)", "(6f12.2)");
      if (nba == -3) value_and_code_lines(p, 20, "(6e15.6)", "(6f15.2)");
      return;
    case -4:
      line(out, " => Background parameters and codes for cosine Fourier series ==>");
      for (int first : {14, 20, 26}) value_and_code_lines(p, first, "(6e12.5)", "(6f12.2)");
      return;
    case -5:
      line(out, " => Background parameters and codes for Chebychev polynomials ==>");
      for (int first : {14, 20, 26, 32}) value_and_code_lines(p, first, "(6f12.5)", "(6f12.2)");
      return;
    case -1:
      line(out, " => Background Polynomial parameters and codes ==>");
      line(out, " ");
      value_and_code_lines(p, 14, "(6e12.5)", "(6f12.2)");
      line(out, " => Background Bc(i) parameters and codes ==>");
      line(out, " ");
      value_and_code_lines(p, 26, "(6e12.5)", "(6f12.2)");
      line(out, " => Background D(i) parameters and codes ==>");
      line(out, " ");
      value_and_code_lines(p, 32, "(6e12.5)", "(6f12.2)");
      return;
    case 1:
      line(out, " ");
      line(out, " => Background read from file and transformed according to:");
      line(out, "    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b");
      line(out, " ");
      line(out, " => Background coefficients a,b,c,d and codes ==>");
      line(out, " ");
      // The four numbers are only listed here; read_bac_file stores the heights as read, without
      // the transformation.
      put(out, "(10x,4f12.6)", rt::OutList(glb(14, p), glb(15, p), glb(16, p), glb(17, p)));
      put(out, "(10x,4f12.6)", rt::OutList(glb_code(14, p), glb_code(15, p), glb_code(16, p), glb_code(17, p)));
      return;
    default: return;
  }
}

void check_fourier_filter_size(int p) {
  const int npts = pattern_input.npts(p);
  const float window = pattern_blocks.fourier_window(p);
  // The transform length is the smallest power of two not below twice the points plus the window,
  // and must fit in maxpoint. With 5000 points and a window of 500, d is 11000 and m becomes
  // 16384. The 64-bit type keeps the doubling from overflowing.
  const long long d = 2LL * (static_cast<long long>(npts) + std::llround(window));
  long long m = 2;
  if (d > 2)
    while (m < d) m *= 2;
  if (m <= run_dimensions.maxpoint) return;
  message_with_values(" Too many data points for Fourier filtering, NPTS= ", npts, 0.0f, 1);
  message_with_values("                                          FWINDOW= ", 0, window, 2);
  message_with_values(" Power of 2 higher than 2*(NPTS+FWINDOW)-> M(2^k)= ",
                      static_cast<std::int32_t>(std::min<long long>(m, INT32_MAX)), 0.0f, 1);
  message_with_values(" M(2^k) should be less than ", run_dimensions.maxpoint, 0.0f, 1);
  stop_warning_box(" You should diminish your maximum 2Theta/TOF/En ! ", 1);
}

void read_additional_background_profiles(int p) {
  const int n = std::clamp(pattern_blocks.n_background_profiles(p), 0, 10);
  if (n < 1) return;
  // Must run before set_initial_background, which adds the profiles from this store and skips them
  // while it is empty.
  allocate_profile_store();
  const int npts = std::min(pattern_input.npts(p), setup_state.profile_points);
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) {
    const std::string name = profile_file_name(p, k);
    names.push_back(name);
    if (rt::open_old_readonly(profile_unit, name) != 0) {
      window_message_writer(" Error opening the file: " + name);
      stop_warning_box(" Error opening additional background file: " + name, 1);
    }
    std::string record;
    if (control_file_head.ins(p) == 10) {
      // This layout has six heading lines and then one abscissa-height pair per line; the other
      // has one heading line and then heights only.
      for (int i = 0; i < 6; ++i) (void)rt::read_record(profile_unit, record);
      for (int i = 1; i <= npts; ++i) {
        float x = 0.0f, v = 0.0f;
        if (rt::read_record(profile_unit, record) == 0 && rt::list_read(record, rt::InList(&x, &v)) == 0) {
          setup_state.profile_at(i, k, p) = v;
        } else {
          // A line that fails to read leaves the zero set at allocation, so the profile adds
          // nothing at that point and the run goes on. In the other layout a failed read ends the
          // run.
          window_message_writer(" Read background has been nullified at point: " + rt::fmt("(i6)", i));
        }
      }
    } else {
      rt::InList items;
      for (int i = 1; i <= npts; ++i) items.add(&setup_state.profile_at(i, k, p));
      if (rt::read_record(profile_unit, record) != 0 || (npts > 0 && rt::list_read(profile_unit, items) != 0)) {
        rt::close_unit(profile_unit);
        window_message_writer(" Error reading background profile in the file: " + name);
        stop_warning_box(" Error reading background profile in the file: " + name, 1);
      }
    }
    rt::close_unit(profile_unit);
  }
  line(out, " ");
  put(out, "(a,i2)", rt::OutList(" => Additional background profiles read : ", n));
  line(out, "    Coefficients of the linear combination and codes : ");
  rt::OutList values, codes;
  for (int k = 1; k <= n; ++k) {
    values.add(glb(290 + k, p));
    codes.add(glb_code(290 + k, p));
  }
  put(out, "(10f10.4)", values);
  put(out, "(10f10.4/)", codes);
  for (int k = 1; k <= n; ++k)
    put(out, "(a,i2,a,a)", rt::OutList("    Background profile #", k, " read from file: ", names[k - 1]));
  line(out, " ");
}

namespace {

// The polynomial models measure the abscissa from the origin Bkpos, by
// x / Bkpos - 1: a zero origin has no meaning there, so the run stops and
// names the pattern and the control file (the listing first, then the
// screen).
void check_polynomial_origin(int p) {
  if (pattern_control.bkpos(p) != 0.0f) return;
  const std::string where = " Origin of the polynomial background (Bkpos) is zero for pattern " + std::to_string(p) +
                            " of the control file " + std::string(rt::trim(run_identity.file_code)) + ".pcr";
  line(out, where);
  window_message_writer(where);
  stop_warning_box(" Give a non-zero Bkpos for the polynomial background ", 1);
}

}  // namespace

void set_initial_background(int p) {
  const int npts = npts_of(p);
  const int nba = signed_nba(p);
  // Checked only when there are points to evaluate. Model -1 is included because its Debye terms
  // are added to the same polynomial.
  if (npts > 0 && (nba == 0 || nba == -1 || nba == -3)) check_polynomial_origin(p);
  switch (nba) {
    case 0:
    case -3:
      for (int k = 1; k <= npts; ++k) bk(k, p) = polynomial_background(p, txv(k, p));
      break;
    case -1:
      for (int k = 1; k <= npts; ++k) bk(k, p) = polynomial_background(p, txv(k, p)) + debye_terms(p, txv(k, p));
      break;
    case 1:
    case -2: read_bac_file(p); break;
    case -4: {
      // For uni = 1 the abscissa is scaled so that its maximum falls at 180 degrees: with a
      // maximum of 20000, f is 0.009 and x = 10000 gives 90 degrees in the first term.
      const float f = pattern_control.uni(p) == 1 && x_max_of(p) != 0.0f ? 180.0f / x_max_of(p) : 1.0f;
      for (int k = 1; k <= npts; ++k) bk(k, p) = cosine_series(p, txv(k, p), f);
      break;
    }
    case -5:
      for (int k = 1; k <= npts; ++k) bk(k, p) = chebyshev(p, txv(k, p), x_min_of(p), x_max_of(p));
      break;
    default:
      if (nba <= -6) interpolate_points(p, true);
      else if (nba >= 2)
        interpolate_points(p, false);
      break;
  }
  const int more = pattern_blocks.more(p);
  if ((more == 2 || more == 3) && !setup_state.profiles.empty()) {
    const int n = std::min(std::clamp(pattern_blocks.n_background_profiles(p), 0, 10), setup_state.profile_count);
    // The pattern may have more points than the store holds, so the sum stops at the shorter of
    // the two.
    const int held = std::min(npts, setup_state.profile_points);
    for (int k = 1; k <= held; ++k) {
      float add = 0.0f;
      for (int j = 1; j <= n; ++j) add += glb(290 + j, p) * setup_state.profile_at(k, j, p);
      // Added on top of whichever model filled bk, so this step has to come after the switch.
      bk(k, p) += add;
    }
  }
}

}  // namespace tessaro
