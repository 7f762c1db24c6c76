// The anomalous-difference files of a resonant pattern and its non-resonant
// reference: the graphics file of the plotting program with the observed
// and calculated differences, and the simulated patterns computed with the
// reference's structure factors (a profile file and a graphics file).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/random_deviates.h"
#include "library/tables/tof_profiles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/plot_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

constexpr int prf_unit = 17, pgf_unit = 61;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The run title without trailing blanks, from its fifth character when it
// begins with "COMM".
std::string title_without_comm() {
  std::string_view t = control_file_head.title;
  if (t.substr(0, 4) == "COMM") t.remove_prefix(4);
  return trimmed(t);
}

// An existing file of that name is replaced. A failed open ends the run through stop_program with
// code 2, so callers go on to write without a test of their own.
void open_replace(int unit, const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  const int status = rt::open_unit(unit, name, o);
  if (status != 0) rt::stop_program(2, " Error opening file " + name + ": " + rt::iostat_message(status));
}

// Both forms of put check the status of the write, so a record that cannot be written stops the
// run with the file's name instead of leaving a short file unnoticed.
void put(int unit, std::string_view line) {
  const int status = rt::write_record(unit, line);
  if (status != 0)
    rt::stop_program(2, " Error writing file " + rt::unit_file_name(unit) + ": " + rt::iostat_message(status));
}

void put(int unit, std::string_view format, const rt::OutList& items) {
  const int status = rt::write_formatted(unit, format, items);
  if (status != 0)
    rt::stop_program(2, " Error writing file " + rt::unit_file_name(unit) + ": " + rt::iostat_message(status));
}

// One curve of a graphics file: its texts and its values.
struct Curve {
  // file_text and title are written behind a label, while size, colour and style are complete
  // records with their own "#" and keyword.
  std::string file_text, title, size, colour, style;
  std::vector<float> values;
};

// The graphics file of the plotting program: header, one block per curve
// against the abscissae xs, end record.
void write_graphics_file(const std::string& name, const std::string& x_legend, float xmin, float xmax, float ymin,
                         float ymax, const std::vector<float>& xs, const std::vector<Curve>& curves) {
  const int u = pgf_unit;
  open_replace(u, name);
  const rt::DateTime now = rt::date_and_time();
  put(u, "");
  put(u, "# .PGF (Curvane Graphics file) created by Tessaro:");
  put(u, "(a,i2.2,a,i2.2,a,i4.4,a,i2.2,a,i2.2,a,i2.2)",
      rt::OutList(std::string("# "), now.day, std::string("-"), now.month, std::string("-"), now.year,
                  std::string("  at "), now.hour, std::string(":"), now.minute, std::string(":"), now.second));
  put(u, "#");
  put(u, "# X SPACE:           1  0");
  put(u, "# MAIN LEGEND TEXT:  " + trimmed(control_file_head.title));
  put(u, x_legend);
  put(u, "# Y LEGEND TEXT   : Dif-Intensity (a.u.)");
  // The limits are written twice in the record, followed by two integers, which is why the format
  // takes four reals.
  put(u, "(a,4f14.6,2i4)", rt::OutList(std::string("# XMIN XMAX: "), xmin, xmax, xmin, xmax, 1, 1));
  put(u, "(a,4f14.6,2i4)", rt::OutList(std::string("# YMIN YMAX: "), ymin, ymax, ymin, ymax, 1, 1));
  for (const char* line :
       {"# X AND Y GRADUATIONS:   6  8  5  5",
        "# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1", "# GRID (X and Y):            0  0",
        "# FRAME FEATURES:           0.70    3    3    1    4    3", "# DRAW ERROR BARRS       :  N",
        "# MAIN TITLE COLOR       :  RGB(  0,  0,  0)", "# X LEGEND COLOR         :  RGB(  0,  0,  0)",
        "# Y LEGEND COLOR         :  RGB(  0,  0,  0)", "# X GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
        "# Y GRADUATIONS COLOR    :  RGB(  0,  0,  0)", "# BACKGROUND SCREEN COLOR:  RGB(240,202,166)",
        "# BACKGROUND TEXT COLOR  :  RGB(255,  0,  0)", "# BACKGROUND PLOT COLOR  :  RGB(255,255,255)",
        "# PLOT FRAME COLOR       :  RGB(  0,  0,  0)"})
    put(u, line);
  // The count is not taken from the list beyond this choice: a caller must pass three or four
  // curves, or the header disagrees with the blocks that follow.
  put(u, curves.size() == 4 ? "# NUMBER OF PATTERNS:            4          "
                            : "# NUMBER OF PATTERNS:            3          ");
  const std::string separator = "#" + std::string(128, '-');
  int n = 0;
  for (const Curve& c : curves) {
    ++n;
    put(u, separator);
    put(u, "(a,i6)", rt::OutList(std::string("# >>>>>>>> PATTERN #: "), n));
    put(u, "#        FILE NAME  : " + c.file_text);
    put(u, "#            TITLE  : " + c.title);
    put(u, "(a,i10)", rt::OutList(std::string("#  NUMBER OF POINTS : "), static_cast<int>(c.values.size())));
    put(u, "#            MARKER : 4");
    put(u, c.size);
    put(u, c.colour);
    put(u, c.style);
    put(u, "#         PEN WIDTH : 1");
    put(u, "#        DATA: X Y  ");
    // The abscissae are shared by the curves and indexed by the curve's own length, so xs needs at
    // least as many values as the longest curve.
    for (std::size_t j = 0; j < c.values.size(); ++j) put(u, "(f10.6,f14.6)", rt::OutList(xs[j], c.values[j]));
  }
  put(u, "# END OF FILE ");
  rt::close_unit(u);
}

std::string data_name(int p) { return trimmed(run_identity.data_file_name(p)); }

std::string file_base(int res, int ref) { return trimmed(run_identity.file_code) + anomalous_suffix(res, ref); }

}  // namespace

// Two one-digit numbers are joined, (1, 2) giving _12. Any other pair gets a separator, since (1,
// 12) and (11, 2) would otherwise both read _112; they give _1_12 and _11_2.
std::string anomalous_suffix(int res, int ref) {
  if (res >= 0 && res <= 9 && ref >= 0 && ref <= 9) return "_" + std::to_string(res) + std::to_string(ref);
  return "_" + std::to_string(res) + "_" + std::to_string(ref);
}

// Replaces y, given at the n abscissae x, by its linear interpolation at the m points x0, x0 + dx
// and so on. Points outside the range of x become zero, and with n below 2 there is no interval,
// so the whole result is zero.
void interpolate_to_grid(int n, rt::View1<const float> x, rt::View1<float> y, float x0, float dx, int m) {
  // The result is collected apart because y is still read as the source while later grid points
  // are worked out.
  std::vector<float> out(static_cast<std::size_t>(std::max(m, 0)), 0.0f);
  int i = 1;
  for (int j = 1; j <= m; ++j) {
    const float h = x0 + static_cast<float>(j - 1) * dx;
    bool found = false;
    // i is kept from one grid point to the next, so one pass over x serves the whole grid; this
    // needs x ascending and dx not negative. A grid point below x(1) would use up the intervals
    // and leave the points after it zero too, so x0 must not lie below x(1).
    for (; i <= n - 1; ++i) {
      if (x(i) <= h && h <= x(i + 1)) {
        found = true;
        break;
      }
    }
    // With x = 1, 2, 3 and y = 10, 20, 40, the point h = 2.5 stops at i = 2 and gives 20 + 0.5 *
    // 20 / 1 = 30.
    if (found) out[j - 1] = y(i) + (h - x(i)) * (y(i + 1) - y(i)) / (x(i + 1) - x(i));
  }
  // Clears the whole of y first, so that no source values remain behind the m grid points when y
  // is longer.
  for (int k = 1; k <= y.size(); ++k) y(k) = 0.0f;
  for (int j = 1; j <= std::min(m, y.size()); ++j) y(j) = out[j - 1];
}

// Compares the two patterns on sin(theta)/lambda, where their different wavelengths no longer
// matter: both are reduced, the resonant one is scaled to the reference, both are interpolated to
// a common grid, and the differences are written as three curves.
void write_anomalous_difference_pgf(int res, int ref, int npts_res, int npts_ref) {
  namespace mg = klvr_math_general;
  // The arrays of both patterns get the longer length m, which is also the number of grid points;
  // the shorter pattern keeps zeros at its end, and interpolation is told its true number of
  // points.
  const int m = std::max({npts_res, npts_ref, 0});
  struct Reduced {
    std::vector<float> x, yo, yc;
    float sum_c = 0.0f;
  };
  auto reduce = [m](int p, int npts) {
    Reduced r;
    r.x.assign(static_cast<std::size_t>(m), 0.0f);
    r.yo = r.x;
    r.yc = r.x;
    const float k = pattern_control.rpolarz(p);
    const float lambda = pattern_control.lambda1(p);
    const float zero = pattern_parameters.value(1, p);
    for (int i = 1; i <= npts; ++i) {
      const float theta = (txv(i, p) - zero) * 0.5f;
      const float c = mg::cosd_sp(theta), s = mg::sind_sp(theta);
      // q is cos(2 theta). At theta = 30 degrees with k = 0.5 it is 0.5, the bracket below is
      // 0.625 and lp is 2.309 * 0.625 = 1.443.
      const float q = 1.0f - 2.0f * s * s;
      const float lp = 0.5f / (c * s * s) * (1.0f - k + k * q * q);
      // sin(theta)/lambda, the abscissa the legend names.
      r.x[i - 1] = s / lambda;
      // The background is taken off the observed values only; yc is used as it stands.
      r.yo[i - 1] = (y(i, p) - background_at_point(i, p)) / lp;
      r.yc[i - 1] = yc(i, p) / lp;
      r.sum_c += r.yc[i - 1];
    }
    return r;
  };
  Reduced a = reduce(res, npts_res);
  Reduced b = reduce(ref, npts_ref);
  // A resonant pattern without calculated intensity cannot be scaled: it
  // is compared as it stands.
  const float f = a.sum_c != 0.0f && std::isfinite(b.sum_c / a.sum_c) ? b.sum_c / a.sum_c : 1.0f;
  // Observed and calculated values take the same factor, so their agreement within the pattern is
  // kept. Sums of 200 for the resonant and 300 for the reference pattern give f = 1.5.
  for (int i = 1; i <= npts_res; ++i) {
    a.yo[i - 1] *= f;
    a.yc[i - 1] *= f;
  }
  float xmin = 0.0f, xmax = 0.0f, dx = 0.0f;
  // The grid covers only the range both patterns have measured, from the larger first to the
  // smaller last abscissa. From 0.1 to 0.5 with m = 5 the step is 0.1. Without points in one
  // pattern the limits and the step stay zero.
  if (npts_res >= 1 && npts_ref >= 1) {
    xmin = std::max(a.x[0], b.x[0]);
    xmax = std::min(a.x[npts_res - 1], b.x[npts_ref - 1]);
    if (m > 1) dx = (xmax - xmin) / static_cast<float>(m - 1);
  }
  auto grid = [&](Reduced& r, std::vector<float>& v, int npts) {
    interpolate_to_grid(npts, rt::View1<const float>(r.x.data(), m), rt::View1<float>(v.data(), m), xmin, dx, m);
  };
  // grid overwrites the values but leaves r.x alone, which the second call for the same pattern
  // still needs.
  grid(a, a.yo, npts_res);
  grid(b, b.yo, npts_ref);
  grid(a, a.yc, npts_res);
  grid(b, b.yc, npts_ref);

  std::vector<float> xs(static_cast<std::size_t>(m)), dobs(xs.size()), dcal(xs.size()), ddif(xs.size());
  float lowest = std::numeric_limits<float>::max();
  for (int j = 1; j <= m; ++j) {
    xs[j - 1] = xmin + static_cast<float>(j - 1) * dx;
    dobs[j - 1] = a.yo[j - 1] - b.yo[j - 1];
    dcal[j - 1] = a.yc[j - 1] - b.yc[j - 1];
    lowest = std::min(lowest, dobs[j - 1]);
  }
  // Moves the difference curve away from the other two: a lowest observed difference of -10 shifts
  // it by -12.
  const float offset = m > 0 ? 1.2f * lowest : 0.0f;
  float ymin = m > 0 ? std::numeric_limits<float>::max() : 0.0f;
  float ymax = m > 0 ? -std::numeric_limits<float>::max() : 0.0f;
  for (int j = 1; j <= m; ++j) {
    ddif[j - 1] = dobs[j - 1] - dcal[j - 1] + offset;
    ymin = std::min(ymin, dobs[j - 1] - dcal[j - 1]);
    ymax = std::max(ymax, dobs[j - 1]);
  }
  // ymin was gathered from the unshifted difference, so the offset is added once here to match the
  // curve as drawn.
  if (m > 0) ymin += offset;

  const std::string pr = data_name(res) + " minus " + data_name(ref);
  std::vector<Curve> curves{{" Observed: " + pr, " Delta{Yobs(res)-Yobs(nres)} ", "#              SIZE : 1.0",
                             "#          RGBCOLOR : RGB(  0,  0,255)", "#             STYLE : 0", dobs},
                            {" Calculated: " + pr, " Delta{Ycal(res)-Ycal(nres)}", "#              SIZE : 0.0",
                             "#          RGBCOLOR : RGB(  0,  0,  0) ", "#             STYLE : 1", dcal},
                            {" Difference: " + pr, " Difference {Delta(obs)-Delta(cal)}", "#              SIZE : 0.0",
                             "#          RGBCOLOR : RGB(255,  0,  0) ", "#             STYLE : 1", ddif}};
  write_graphics_file(file_base(res, ref) + ".pgf", "# X LEGEND TEXT   : SinTheta/Lambda (1/Angtr.)", xmin, xmax, ymin,
                      ymax, xs, curves);
}

namespace {

constexpr float rad = 0.017453292f;

// The phase is packed above the low 27 bits of the word, with the sign extending the range: a
// quotient of 2 is phase 2, a quotient of -1 is phase 9 and -2 is phase 10.
int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

// Contribution of reflection j of the resonant pattern res (phase ph) at
// abscissa x, with the squared structure factor fsq of its match in the
// reference pattern: the peak set up as the profile calculation sets it up.
float reflection_contribution(int j, int res, int ph, float x, float fsq) {
  // peak_state is shared, and a call overwrites it. Its fields are filled before
  // asymmetry_functions and profile_function_value are called, since those receive only a few
  // values as arguments.
  Peak_State& ps = peak_state;
  ps.iph = ph;
  ps.x_point = x;
  const int n = phase_npr(ph, res);
  const int uni = pattern_control.uni(res);
  const float xk = refs_at(j, 2, res), h = refs_at(j, 1, res);
  const float zero = pattern_parameters.value(1, res);
  // These are references into the shared profile_shapes, so the assignments below change the
  // stored shapes of the phase, recomputed for the reflection at hand.
  float& shape1 = profile_shapes.shape1(ph)(res);
  float& shape2 = profile_shapes.shape2(ph)(res);
  if (n == 5 || n == 11 || n == 12) shape1 = pp(ph, 15, res) * xk + pp(ph, 17, res) + pp(ph, 33, res) * h;
  if (n == 11) shape2 = pp(ph, 50, res) * xk + pp(ph, 49, res);
  if (n == 6) {
    shape1 = pp(ph, 17, res) + pp(ph, 15, res) * 100.0f / xk + pp(ph, 16, res) * 10000.0f / (xk * xk);
    pearson_vii_profile(res);
  }
  const float theta = xk / 57.29578f * 0.5f;
  const float tan_theta = std::tan(theta);
  // At 2theta = 90 degrees the tangent has no finite value; the large number makes the terms
  // divided by it vanish.
  const float tan_2theta = std::abs(xk - 90.0f) < 1.0e-5f ? 1.0e37f : std::tan(2.0f * theta);
  ps.asym_on = uni == 0 && xk <= pattern_control.asylim(res);
  ps.fwhm = h;
  float x_peak = xk;
  if (uni == 1) {
    // Time of flight: exponential rise and decay, no asymmetry correction.
    const float d = refs_at(j, 4, res);
    ps.tof_d = d;
    ps.tof_eta = gam(j, res);
    ps.tof_alpha = refs_at(j, 5, res);
    ps.tof_beta = refs_at(j, 6, res);
    ps.tof_extra = pp(ph, 37, res);
    ps.tof_fwhm = h;
    // A switch of the profile library that depends on the reflection, so it is set again for each
    // time-of-flight peak before the profile is evaluated.
    klvr_tof_profiles::tof_lorentzian_on = klvr_tof_profiles::tof_takes_lorentzian(halfl(j, res));
    // For n = 10 the peak stays at xk, without the zero shift and the d squared term.
    if (n != 10) x_peak = xk + zero + d2_zero(res) + d2_total(res) * d * d;
  } else if (uni == 2) {
    // In this case the fourth stored quantity is inverted first, unlike the time-of-flight case
    // above, and the square of the result enters the shift.
    ps.tof_d = 1.0f / refs_at(j, 4, res);
    x_peak = xk + zero + d2_zero(res) + d2_total(res) * ps.tof_d * ps.tof_d;
  } else {
    // The displacement term goes with the cosine of the full angle 2theta or of theta, as the
    // pattern's model says. xk is in degrees, hence rad.
    const bool cos2 = reflection_patterns.displacement_model(res) != 0;
    const float c1 = cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
    x_peak = xk + zero + pp(ph, 95, res) + (pattern_parameters.value(3, res) + pp(ph, 97, res)) * std::sin(xk * rad) +
             (pattern_parameters.value(2, res) + pp(ph, 96, res)) * c1;
  }
  ps.x_peak = x_peak;
  const float delta = x - x_peak;
  ps.delta = delta;
  float hs = h;
  if (n == 7) shape1 = gam(j, res);
  if (n == 7 || n == 12) {
    ps.sl = sl_i(j, res) + pp(ph, 41, res);
    ps.dl = dl_i(j, res) + pp(ph, 42, res);
  }
  if (n == 11) {
    ps.fwhm_right = halfl(j, res);
    // The right side of the peak has its own width; hs then sets the reduced distance x2, while h
    // still serves the asymmetry.
    if (delta > 0.0f) hs = halfl(j, res);
  }
  const float wdt = pattern_control.wdt(res);
  const float x2 = delta * delta / (hs * hs);
  // The range is counted in widths: wdt = 8 with hs = 0.2 cuts the peak off 1.6 from its centre.
  // Written as a negation so that a NaN, as from a zero width at the peak centre, also returns
  // zero.
  if (!(x2 <= wdt * wdt)) return 0.0f;
  if (n == 4) {
    ps.split = pp(ph, 41, res) * 57.29578f * tan_theta;
    ps.wt_m = pp(ph, 42, res) * tan_theta + pp(ph, 16, res);
    shape1 = pp(ph, 17, res);
    ps.wt_a = pp(ph, 15, res);
  }
  float a = 1.0f;
  if (ps.asym_on) {
    float fa = 0.0f, fb = 0.0f;
    asymmetry_functions(delta / h, fa, fb);
    a = 1.0f - (pp(ph, 14, res) * fa + pp(ph, 35, res) * fb) / tan_theta -
        (pp(ph, 36, res) * fa + pp(ph, 37, res) * fb) / tan_2theta;
    // Strong asymmetry can drive the factor to zero or below, which would give negative intensity;
    // it is held at a small positive value.
    if (a <= 0.0f) a = 1.0e-4f;
  }
  const float omega = profile_function_value(res, n, x2, x_peak);
  return pp(ph, 1, res) * refs_at(j, 3, res) * corr(j, res) * fsq * omega * a;
}

// Idle phases are left out of the totals of reflections and vectors.
bool counted(int ph) { return !phase_control.phase_idle(ph); }

}  // namespace

// Computes the resonant pattern again with the reference's structure factors, adds counting noise
// to it, and writes observed and calculated differences from the resonant pattern to a .prf and a
// .pgf file. Scaling to the maximum of 100 is delayed for the new profile until its noise has been
// drawn.
void write_anomalous_difference_prf(int res, int ref, int npts_res) {
  const int npts = std::max(npts_res, 0);
  const int nph = run_control.nph;
  const auto size = static_cast<std::size_t>(npts);
  std::vector<float> yo(size), yc_w(size), yn(size, 0.0f), ys(size), b(size);

  // 1. Normalisation to a background-free maximum of 100. Without a
  // positive maximum the values are left unscaled.
  float t = -std::numeric_limits<float>::max();
  for (int i = 1; i <= npts; ++i) {
    b[i - 1] = background_at_point(i, res);
    yo[i - 1] = y(i, res) - b[i - 1];
    t = std::max(t, yo[i - 1]);
  }
  // A highest value of 250 gives w = 0.4. The same w later scales the simulated curves, so
  // differences between them keep their meaning.
  const float w = t > 0.0f && std::isfinite(100.0f / t) ? 100.0f / t : 1.0f;
  for (int i = 1; i <= npts; ++i) {
    yo[i - 1] *= w;
    yc_w[i - 1] = yc(i, res) * w;
  }

  // 2. Each reflection of the resonant pattern matched with the same
  // reflection (indices and phase) of the reference pattern.
  int nres = 0, nref = 0, nkv = 0;
  for (int ph = 1; ph <= nph; ++ph) {
    if (!counted(ph)) continue;
    nres += reflection_phases.nrefl(ph)(res);
    nref += reflection_phases.nrefl(ph)(ref);
    nkv += phase_control.nvk(ph);
  }
  // Zero means no partner; such a reflection adds nothing to the simulated profile.
  std::vector<int> match(static_cast<std::size_t>(std::max(nres, 0)), 0);
  int start = 1;
  for (int f = 1; f <= nres; ++f) {
    for (int z = start; z <= nref; ++z) {
      if (irefs(z, ref) == irefs(f, res)) {
        match[f - 1] = z;
        // The next search starts five places before the last match, at 35 after a match at 40.
        // This saves rescanning but needs both lists in nearly the same order: a partner further
        // back is not found. Without a match the start stays where it was.
        start = std::max(z - 5, 1);
        break;
      }
    }
  }

  // 3. The profile with the reference's structure factors.
  const std::int64_t maxreflx = run_dimensions.maxreflx;
  for (int ph = 1; ph <= nph; ++ph) {
    for (int i = 1; i <= npts; ++i) {
      const std::int64_t packed = kr(i, res);
      // Testing maxreflx here, ahead of the remainders below, avoids a division by zero.
      if (packed == maxreflx || maxreflx <= 0) continue;
      // The first and last reflection reaching the point are packed in one number: with maxreflx =
      // 1000, 12005 means reflections 5 to 12.
      const std::int64_t j0 = packed % maxreflx, j1 = (packed / maxreflx) % maxreflx;
      if (j0 <= 0 || j1 <= 0 || j1 < j0) continue;
      // match has only nres entries, so the range is cut there.
      for (auto j = static_cast<int>(j0); j <= std::min<std::int64_t>(j1, nres); ++j) {
        // The phase test lets a reflection add only in the pass of its own phase. The zero test
        // must precede the call, where match is used as a 1-based index into the reference.
        if (phase_of(irefs(j, res)) != ph || match[j - 1] == 0) continue;
        yn[i - 1] += reflection_contribution(j, res, ph, txv(i, res), ff(match[j - 1], ref));
      }
    }
  }

  // 4. Counting noise on the non-resonant profile.
  const std::int32_t no_seed[1] = {0};
  init_random_seed(rt::View1<const std::int32_t>(no_seed, 1));
  for (int i = 1; i <= npts; ++i) {
    // The deviate is drawn for unscaled profile plus background, because the scatter depends on
    // the number of counts; background and scale are treated afterwards. With yn = 90, b = 10 and
    // w = 0.4, a draw of 104 gives (104 - 10) * 0.4 = 37.6.
    const int k = klvr_random_deviates::poisson_deviate(yn[i - 1] + b[i - 1]);
    ys[i - 1] = (static_cast<float>(k) - b[i - 1]) * w;
    yn[i - 1] *= w;
  }

  // 5. The profile file.
  const std::string base = file_base(res, ref);
  const int u = prf_unit;
  open_replace(u, base + ".prf");
  const float zero = pattern_parameters.value(1, res);
  put(u, "Anomalous-Difference patterns for : " + title_without_comm());
  put(u, "(a,f9.4)", rt::OutList(std::string("3111   1.0000"), zero));
  put(u, "(2f8.3,f8.5,2i8)",
      rt::OutList(pattern_control.thmax(res), pattern_control.thmin(res), pattern_control.step(res), 8,
                  pattern_control.uni(res)));
  put(u, "(i3,i7,5f10.5)",
      rt::OutList(nph, npts, pattern_control.lambda1(res), pattern_control.lambda2(res), zero,
                  pattern_parameters.value(2, res), pattern_parameters.value(3, res)));
  // Writes the reflection counts of the phases first to last, then their numbers of propagation
  // vectors. Eight phases fill the 16 fields of a record, so ten phases go out as 1 to 8 and then
  // 9 to 10.
  auto counts = [&](int first, int last) {
    rt::OutList l;
    for (int ph = first; ph <= last; ++ph) l.add(static_cast<std::int32_t>(reflection_phases.nrefl(ph)(res)));
    for (int ph = first; ph <= last; ++ph) l.add(static_cast<std::int32_t>(phase_control.nvk(ph)));
    put(u, "(16i5)", l);
  };
  if (nph <= 8) {
    counts(1, nph);
  } else {
    counts(1, 8);
    counts(9, nph);
  }
  std::vector<float> block(size);
  // block is refilled for the calculated difference after this one is written, so fill and write
  // must stay paired.
  for (int i = 1; i <= npts; ++i) block[i - 1] = yo[i - 1] - ys[i - 1];
  put(u, "(8(f7.3,1x))", rt::OutList().add(std::span<const float>(block)));
  for (int i = 1; i <= npts; ++i) block[i - 1] = yc_w[i - 1] - yn[i - 1];
  put(u, "(8(f7.3,1x))", rt::OutList().add(std::span<const float>(block)));
  // words holds the packed reflection words here and is used again for the ihkl values further
  // down.
  std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(nres, 0)));
  std::vector<float> positions(words.size());
  for (int j = 1; j <= nres; ++j) {
    words[j - 1] = irefs(j, res);
    positions[j - 1] = refs_at(j, 2, res);
  }
  put(u, "(8i10)", rt::OutList().add(std::span<const std::int32_t>(words)));
  put(u, "(10f8.3)", rt::OutList().add(std::span<const float>(positions)));
  const int nex = pattern_control.nex(res);
  put(u, "(i8)", rt::OutList(nex));
  for (int e = 1; e <= nex; ++e)
    put(u, "(2f8.2)", rt::OutList(control_file_head.exc_low(e, res), control_file_head.exc_high(e, res)));
  // The vectors and the ihkl values are written only when a counted phase has propagation vectors.
  if (nkv != 0) {
    for (int ph = 1; ph <= nph; ++ph) {
      for (int v = 1; v <= phase_control.nvk(ph); ++v)
        put(u, "(3f10.5)",
            rt::OutList(propagation_vectors.value(1, v, ph), propagation_vectors.value(2, v, ph),
                        propagation_vectors.value(3, v, ph)));
    }
    for (int j = 1; j <= nres; ++j) words[j - 1] = ihkl(j, res);
    put(u, "(24i3)", rt::OutList().add(std::span<const std::int32_t>(words)));
  }
  rt::close_unit(u);

  // 6, 7. The graphics file against the resonant pattern's 2theta.
  float lowest = std::numeric_limits<float>::max(), ymin = lowest, ymax = -lowest;
  for (int i = 1; i <= npts; ++i) {
    const float o = yo[i - 1] - ys[i - 1];
    lowest = std::min(lowest, o);
    ymin = std::min(ymin, o - (yc_w[i - 1] - yn[i - 1]));
    ymax = std::max(ymax, o);
  }
  const float offset = npts > 0 ? 1.2f * lowest : 0.0f;
  if (npts > 0) {
    ymin += offset;
  } else {
    // Without points the limits would still be the extreme floats they started from.
    ymin = ymax = 0.0f;
  }
  std::vector<float> xs(size), last(size);
  for (int i = 1; i <= npts; ++i) {
    xs[i - 1] = txv(i, res);
    last[i - 1] = yc_w[i - 1] - yn[i - 1] + offset;
  }
  const std::string pr = data_name(res) + " minus " + data_name(ref);
  // Four curves, where write_anomalous_difference_pgf passes three; the last is the calculated
  // difference, shifted by the offset.
  const std::vector<Curve> curves{{" Observed: " + pr, " Yobs(res) ", "#              SIZE : 1.5",
                                   "#          RGBCOLOR : RGB(  0,  0,255)", "#             STYLE : 0", yo},
                                  {" Observed: " + pr, " Ycal(res) ", "#              SIZE : 0.0",
                                   "#          RGBCOLOR : RGB(  0,  0,255)", "#             STYLE : 1", yc_w},
                                  {" Observed: " + pr, " Ycal(non-res) ", "#              SIZE : 0.0",
                                   "#          RGBCOLOR : RGB(  255,  0,0)", "#             STYLE : 1", yn},
                                  {" Calculated: " + pr, "  Ycal(res)-Ycal(non-res)", "#              SIZE : 0.0",
                                   "#          RGBCOLOR : RGB(  0,  0,  0) ", "#             STYLE : 1", last}};
  // The name is the one write_anomalous_difference_pgf uses for the same pair, so the later of the
  // two calls leaves its file.
  write_graphics_file(base + ".pgf", "# X LEGEND TEXT   : 2Theta (degrees)", pattern_control.thmin(res),
                      pattern_control.thmax(res), ymin, ymax, xs, curves);
}

}  // namespace tessaro
