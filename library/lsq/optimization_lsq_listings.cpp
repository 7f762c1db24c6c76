// The fixed-layout text of the Marquardt fits: header, limits, cycle lines,
// convergence and failure blocks, the cycle table and the final listing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"

namespace klvr_optimization_lsq {

namespace detail {

namespace {

// Gives a number exactly w characters where it can. The (fw.d) form is tried first and kept unless
// it comes back with asterisks, the mark of a number too wide for the field; then an exponent form
// of the same width takes over. NaN and infinity are handled before any format is built.
template <class T>
std::string field_of(T v, int w, int d) {
  if (!std::isfinite(v)) {
    // "undefined" needs nine characters, so an 8-wide field gets "undef." with two blanks in
    // front. The max with 0 keeps the blank count from going negative when the field is narrower
    // than the word.
    const std::string word = w >= 9 ? "undefined" : "undef.";
    return std::string(static_cast<std::size_t>(std::max(0, w - static_cast<int>(word.size()))), ' ') + word;
  }
  const std::string f = "(f" + std::to_string(w) + "." + std::to_string(d) + ")";
  std::string text = rt::fmt(f, v);
  if (text.find('*') == std::string::npos) return text;
  // Seven characters go to the sign, the leading digit, the point and a four-character exponent,
  // so at most w - 7 decimals fit. With w = 14, d = 6 all six stay; with w = 8, d = 3 only one is
  // left.
  return rt::fmt("(es" + std::to_string(w) + "." + std::to_string(std::min(d, std::max(1, w - 7))) + ")", v);
}

}  // namespace

std::string fixed_field(double v, int w, int d) { return field_of(v, w, d); }
std::string fixed_field(float v, int w, int d) { return field_of(v, w, d); }

namespace {

const char* const kHyphens = " -------------------------------------------------";

}  // namespace

// Besides printing, this sets up the free-parameter order that the rest of the fit relies on:
// setup.n_free and free_names are written here, so it has to run before curfit_v1 or a listing
// uses them.
int32_t write_header(int n, float x1, float xn, Lsq_Setup_Type& setup, const Lsq_Params_Type& params, int unit) {
  blank(unit);
  rt::write_record(unit, kHyphens);
  put(unit, "(a,i3,a)", " => Marquardt Least Squares Fitting for ", setup.max_cycles, " cycles");
  rt::write_record(unit, kHyphens);
  blank(unit);
  put(unit, "(a,i6)", " => Number of observations   : ", n);
  int32_t nf = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) continue;
    ++nf;
    // Names are packed without gaps. With refine codes 0, 1, 1 the second parameter becomes
    // free_names(1), the third free_names(2), and nf ends at 2.
    free_names(nf) = params.par_name[i - 1].view();
  }
  setup.n_free = nf;
  put(unit, "(a,i6)", " => Number of free parameters: ", nf);
  put(unit, "(a,f12.4,a,f12.4,a)", " => Range of variable X      : (", x1, ",", xn, ")");
  return nf;
}

namespace {

// One message reaches three places: the module's error state, which a caller can test, the output
// unit, and the progress lines.
void refuse(const std::string& text, int unit, Progress& progress) {
  rt::set_error(lsq_error, lsq_error_message, text);
  blank(unit);
  rt::write_record(unit, text);
  progress.line(text);
}

}  // namespace

bool parameters_fit(const Lsq_Params_Type& params, int unit, Progress& progress) {
  if (params.n_par <= max_lsq_params) return true;
  refuse(rt::fmt("(a,i6,a,i5)", " => Too many parameters for least squares: n_par =", params.n_par, ", at most ",
                 max_lsq_params),
         unit, progress);
  return false;
}

// The comparison is strict because the fit passes n - nfree to fchisq as its degrees of freedom,
// and that must be at least 1. Five points for five free parameters are refused, six are accepted.
bool observations_fit(int32_t n, int32_t nfree, int unit, Progress& progress) {
  if (n > nfree) return true;
  refuse(
      rt::fmt("(a,i6,a,i6,a)", " => Too few observations for least squares: n =", n, " for", nfree, " free parameters"),
      unit, progress);
  return false;
}

// box_constraints does the restoring and reports through the flag whether it changed anything; the
// text is written only in that case.
void restore_boxed(rt::View1<float> a, rt::View1<float> sa, const Lsq_Setup_Type& setup, const Lsq_Params_Type& params,
                   int unit) {
  bool fixed = false;
  box_constraints(a, sa, fixed, setup, params);
  if (!fixed) return;
  const float pc = std::round(setup.box_percent);
  blank(unit);
  rt::write_record(unit, " => Some parameters have been restored to their initial value ");
  // Converting a NaN or an out-of-range float to int32_t is undefined in C++, so the value is
  // tested before the cast. The bound of 1.0e9 lies below the int32_t maximum of 2147483647.
  if (std::isfinite(pc) && std::fabs(pc) < 1.0e9f)
    put(unit, "(a,i2,a)", "    because of local divergence (change > ", static_cast<int32_t>(pc), "%)");
  else
    rt::write_record(unit, "    because of local divergence (change > **%)");
  rt::write_record(unit, "    Look at the above list for parameters having a '*'");
  blank(unit);
}

std::string cycle_line(int32_t ic, float chi2, float lambda, int32_t ntrials) {
  return rt::fmt("(a,i5,a)", " => Cycle No.:", ic, "  Chi2 =") + fixed_field(chi2, 14, 6) +
         "  Marquardt-Lambda: " + fixed_field(lambda, 14, 6) + rt::fmt("(a,i3)", "  Ntrials: ", ntrials);
}

// Reads the shared error message at the moment of the call, so it has to be called before another
// error replaces that text.
std::string ifail_line(int32_t ifail) {
  return rt::fmt("(a,i3,a,a)", " => IFAIL /= 0 : ", ifail, " ", rt::trim(lsq_error_message));
}

// no_trial selects the wording only. It is true when failed_cycle_converged accepts a cycle
// without a better trial, false when the main loop ends on a small change of chi2.
void converged(Progress& progress, int unit, bool no_trial) {
  const char* text = no_trial ? " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)"
                              : " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)";
  progress.after(text);
  blank(unit);
  rt::write_record(unit, text);
  blank(unit);
}

// Decides whether a cycle that ended with a nonzero ifail still counts as the minimum. The message
// is sent out before that decision; without progress lines, ifail 1 stays silent and other codes
// go to the screen.
bool failed_cycle_converged(int32_t ifail, float chi2, float chi2_old, Progress& progress, int unit) {
  const std::string message = ifail_line(ifail);
  if (progress.has_lines()) progress.next(message);
  else if (ifail != 1)
    Progress::screen(message);
  const float rel = relative_change(chi2, chi2_old);
  // Only ifail 1, where the trials brought no better chi2, can be convergence; ifail 2 is a failed
  // calculation. The condition is written as a negation so that a NaN in rel also returns false.
  if (!(rel <= 0.001f && ifail == 1)) return false;
  converged(progress, unit, true);
  return true;
}

void failure_block(int unit, std::string_view opening, int32_t nfree) {
  blank(unit);
  rt::write_record(unit, opening);
  rt::write_record(unit, "    If Chi2 is reasonably low, you may have reached the minimum");
  rt::write_record(unit, "    within the precision of the machine.                       ");
  rt::write_record(unit, "    Otherwise, look at the output file to search for the reason ");
  rt::write_record(unit, "    of anomalous behaviour and try to start from new parameters");
  blank(unit);
  blank(unit);
  rt::write_record(unit, " =>  Diagonal elements of LSQ-matrix before inversion");
  blank(unit);
  // Runs over free-parameter numbers, not model numbers. curvature still holds the unscaled sums
  // here, since the inversion works on scaled_matrix; a very small diagonal points to a parameter
  // the data hardly affect.
  for (int j = 1; j <= nfree; ++j)
    rt::write_record(unit, rt::fmt("(a,a,a,i3,a,i3,a)", "    ", free_names(j).view(), "  (", j, ",", j, ")") +
                               fixed_field(curvature(j, j), 16, 6));
}

namespace {

// A correlation the I4 field holds: a variance of zero or below (a
// parameter the points do not fix, or a matrix that is not positive
// definite in single precision) leaves it undefined.
bool defined_correlation(float v) { return std::isfinite(v) && std::fabs(std::round(v)) <= 9999.0f; }

// a / b, with the infinity or NaN of a division by zero but without one.
float quotient(float a, float b) {
  if (b != 0.0f) return a / b;
  // 0/0 and NaN/0 give NaN; otherwise the sign of the infinity follows a alone, whatever the sign
  // of the zero in b.
  if (a == 0.0f || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
  return a > 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

}  // namespace

// Expects curvature and the inverted scaled_matrix of the fit just ended, and works in place.
// Without diagonal_to_100 the off-diagonal elements end up in percent while the diagonal keeps
// variances, so scaled_matrix has to be rebuilt by a fit before it is listed that way again.
void correlation_listing(int32_t nf, int32_t threshold, bool diagonal_to_100, int unit) {
  blank(unit);
  rt::write_record(unit, " => Correlation Matrix: ");
  blank(unit);
  if (nf > 0) ensure_lsq_matrices();
  auto& s = scaled_matrix;
  const auto& c = curvature;
  for (int i = 1; i <= nf; ++i)
    for (int j = i; j <= nf; ++j) {
      // The matrix was scaled by the roots of the curvature diagonal before inversion; dividing by
      // the same roots turns its inverse into that of the unscaled matrix. Both triangles are kept
      // equal.
      s(i, j) = quotient(s(i, j), root_of_product(c(i, i), c(j, j)));
      s(j, i) = s(i, j);
    }
  for (int i = 1; i <= nf; ++i) {
    // d is read before the inner loop because, with diagonal_to_100, the first step overwrites
    // s(i, i) with 100. Later rows read only diagonals not yet touched. With variances 4 and 9 and
    // covariance 3 the element becomes 100 * 3 / (2 * 3) = 50.
    const float d = std::sqrt(s(i, i));
    for (int j = diagonal_to_100 ? i : i + 1; j <= nf; ++j) {
      s(i, j) = quotient(100.0f * s(i, j), d * std::sqrt(s(j, j)));
      s(j, i) = s(i, j);
    }
  }
  // An undefined value is not listed (a NaN fails the comparison); one
  // above the threshold is counted in a line of its own.
  int count = 0, undefined_count = 0;
  for (int i = 1; i < nf; ++i)
    for (int j = i + 1; j <= nf; ++j) {
      if (!(s(i, j) > static_cast<float>(threshold))) continue;
      // Plus infinity passes the threshold test above, so it has to be caught here, before the
      // cast to int32_t.
      if (!defined_correlation(s(i, j))) {
        ++undefined_count;
        continue;
      }
      ++count;
      // The threshold is compared with the unrounded value while the rounded one is printed: 70.4
      // against a threshold of 70 is listed as 70 > 70.
      put(unit, "(a,i4,a,i2,a,a,a,a)", "    Correlation:", static_cast<int32_t>(std::round(s(i, j))), " > ",
          threshold, "% for parameters:   ", rt::adjustr(free_names(i).view()), " & ", free_names(j).view());
    }
  blank(unit);
  if (count > 0) put(unit, "(a,i3,a,i2,a)", " => There are ", count, " values of Correlation > ", threshold, "%");
  else
    put(unit, "(a,i2,a)", " => There is no correlations greater than ", threshold, "% ");
  if (undefined_count > 0)
    rt::write_record(unit, " => " + std::to_string(undefined_count) +
                               " correlations above the threshold are undefined (a variance of zero or below):"
                               " not listed");
}

// Each row carries two numbers: k counts the refined parameters, i is the place in the model. With
// codes 0, 1 the only row shows 1 and 2.
void final_parameter_list(const Lsq_Params_Type& params, int unit) {
  blank(unit);
  blank(unit);
  rt::write_record(unit, "      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS");
  rt::write_record(unit, "      --------------------------------------------------------");
  blank(unit);
  blank(unit);
  rt::write_record(unit,
                   "    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation");
  blank(unit);
  int k = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) continue;
    ++k;
    rt::write_record(unit, rt::fmt("(i5,a,a,i6)", k, "    ", params.par_name[i - 1].view(), i) +
                               fixed_field(params.value[i - 1], 20, 5) + fixed_field(params.sigma[i - 1], 20, 5));
  }
}

}  // namespace detail

using detail::blank;
using detail::put;
using detail::fixed_field;

// Prints old and new values side by side, so it must run after unpack has filled cycle_shifts and
// new_values but before new_values is copied into params.value. Names are found by the free number
// j, the other arrays by the model number i.
void output_cyc(int32_t ic, int unit, float chi2, const Lsq_Params_Type& params) {
  blank(unit);
  blank(unit);
  rt::write_record(unit, rt::fmt("(a,i5,a)", " => Cycle No.:", ic, "  Chi2 =") + fixed_field(chi2, 14, 6));
  blank(unit);
  blank(unit);
  rt::write_record(unit,
                   "    Name-Par                 No.      Old-Value          Change        New-Value         Sigma    "
                   "    Change/Sigma");
  blank(unit);
  int j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) continue;
    ++j;
    const float s = params.sigma[i - 1];
    // A sigma of zero, or one too small to divide by sensibly, gives a ratio of 0 instead of an
    // infinity; a NaN sigma fails the comparison and gives 0 too.
    const float ratio = s > 1.0e-36f ? cycle_shifts(i) / s : 0.0f;
    std::string line = rt::fmt("(a,a,i6,a)", " ", free_names(j).view(), i, " ");
    for (const float v : {params.value[i - 1], cycle_shifts(i), new_values(i), s, ratio}) line += fixed_field(v, 16, 6);
    rt::write_record(unit, line);
  }
}

namespace {

// A free unit for the point file, from 22 up.
int free_unit() {
  int u = 22;
  while (rt::unit_connected(u)) ++u;
  return u;
}

void write_points(int32_t n, rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> ycalc,
                  rt::View1<const float> w) {
  const int u = free_unit();
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  // When the file cannot be opened the points are skipped without an error; the fit and its
  // listing do not depend on it.
  if (rt::open_unit(u, "LM_fit.xy", opt) != 0) return;
  rt::write_record(u, "!        X             Y-obs          Y-calc           Sigma");
  // The last column turns the weight back into a standard deviation: w = 0.25 is written as 2.
  for (int i = 1; i <= n; ++i) put(u, "(4f16.4)", x(i), y(i), ycalc(i), std::sqrt(1.0f / w(i)));
  rt::close_unit(u);
}

}  // namespace

// The agreement factors come first, then the listings, which read the matrices left by the last
// cycle. Example: y = 10, 20, ycalc = 9, 22, w = 0.1 and one free parameter give Rfact 100 * 3 /
// 30 = 10, Rwfact 100 * sqrt(0.5 / 50) = 10 and Rex 100 * sqrt(1 / 50) = 14.142.
void info_lsq_output(float chi2, float lambda, int32_t n, rt::View1<const float> x, rt::View1<const float> y,
                     rt::View1<const float> ycalc, rt::View1<const float> w, int unit, const Lsq_Setup_Type& setup,
                     const Lsq_Params_Type& params, bool file_request) {
  double sy = 0.0, sw = 0.0, sa = 0.0, swy = 0.0;
  for (int i = 1; i <= n; ++i) {
    const float d = y(i) - ycalc(i);
    sy += static_cast<double>(y(i));
    sw += static_cast<double>(d * d * w(i));
    sa += static_cast<double>(std::fabs(d));
    swy += static_cast<double>(w(i)) * static_cast<double>(y(i)) * static_cast<double>(y(i));
  }
  const int32_t nf = setup.n_free;
  const auto ratio = [](double a, double b) {
    // A zero denominator becomes NaN, which fixed_field prints as a word and the test below
    // explains in a line of its own.
    return b != 0.0 ? a / b : std::numeric_limits<double>::quiet_NaN();
  };
  const double rf = 100.0 * ratio(sa, sy), rw = 100.0 * std::sqrt(ratio(sw, swy)),
               rx = 100.0 * std::sqrt(ratio(static_cast<double>(n - nf), swy));
  blank(unit);
  rt::write_record(unit, "  Rfact= " + fixed_field(rf, 8, 3) + "   Rwfact= " + fixed_field(rw, 8, 3) +
                             "   Rex= " + fixed_field(rx, 8, 3));
  if (!std::isfinite(rf) || !std::isfinite(rw) || !std::isfinite(rx))
    rt::write_record(unit, "  (undef.: the observed values sum to zero, or the calculated profile is no number)");
  blank(unit);
  rt::write_record(unit, "  Final value of Marquardt F-Lambda = " + fixed_field(lambda, 16, 3));

  detail::correlation_listing(nf, setup.corr_threshold, false, unit);
  detail::final_parameter_list(params, unit);
  blank(unit);
  rt::write_record(unit, " => Final value of Chi2: " + fixed_field(chi2, 12, 5));

  if (file_request) write_points(n, x, y, ycalc, w);
}

}  // namespace klvr_optimization_lsq
