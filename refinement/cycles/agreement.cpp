// Agreement factors of powder patterns: point sums, statistics, the
// correlated-residuals factor and the listings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/saturate.h"
#include "refinement/cycles/agreement.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace {

// Measures how well the calculated powder pattern matches the observed one, over set A, the points
// not excluded, and set B, those of them with a reflection contribution. The state shared by the
// steps is one agreement record per pattern. pattern_agreement_sums clears it and fills in the
// sums and profile R-factors; pattern_fit_statistics then derives the degrees of freedom, expected
// values and Chi2; pattern_agreement_factors adds the background-corrected Chi2 and writes the
// results. The calls have to come in that order, since each later step reads what the earlier ones
// left in the record.
constexpr int listing_unit = 7, summary_unit = 8, parameter_unit = 2;

// A quotient whose divisor is zero, or which is not a finite number (an
// empty set of points, no degree of freedom), has no value: it is listed
// as 0, as an unrefined sigma is.
float quotient(float a, float b) {
  if (b == 0.0f) return 0.0f;
  const float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}

// The square root of a sum that rounding may have left just below zero
// (set B is set A less the points outside it).
float root(float x) { return std::sqrt(std::max(x, 0.0f)); }

// A point whose variance is zero or negative carries no weight; one that
// is not a number, or infinite, is kept, so that the Chi2 shows it.
bool weighted(float v) { return !(v <= 0.0f); }

// Decides membership of set B: a kr of 0 or of maxreflx puts the point outside. The pattern sums
// and the correlated-residuals factor share this test, so that scor divides by a residual taken
// over the same kind of points.
bool with_bragg(int i, int p) {
  const std::int32_t k = kr(i, p);
  return k != 0 && k != run_dimensions.maxreflx;
}

// What a point adds to the sums, formed apart from the sums (on the
// threads, in blocks of points): each term as the sums would form it, and
// whether it is added.
struct Point_Terms {
  float ydif = 0.0f, yobs = 0.0f, ycal = 0.0f, wyobs_sq = 0.0f, residual = 0.0f, ynet = 0.0f, wynet_sq = 0.0f;
  float deviance = 0.0f, inverse = 0.0f, wr = 0.0f;
  // These flags tell Sums::add which terms to take; a term whose flag is off stays 0 here and is
  // skipped there.
  bool weighted = false, deviance_on = false, inverse_on = false;
};

// Here yc includes the background bg, while yn is the observed value less the background. With yo
// = 110, yc = 100, v = 110 and bg = 20: d = 10, the residual is 100/110 = 0.909, wyobs_sq is 110
// and wynet_sq is 8100/110 = 73.6.
Point_Terms point_terms(float yo, float yc, float v, float bg) {
  Point_Terms t;
  const float d = yo - yc, yn = yo - bg;
  t.ydif = std::fabs(d);
  t.yobs = yo;
  t.ycal = yc;
  t.weighted = weighted(v);
  if (t.weighted) {
    t.wyobs_sq = yo * yo / v;
    t.residual = d * d / v;
    t.wynet_sq = yn * yn / v;
  }
  t.ynet = yn;
  // Keeps zero out of the logarithm and out of its divisor; fabs lets a point with a negative
  // value through. For yo = 110 and yc = 100 the term is 110 ln(1.1) - 10 = 0.484, which the
  // caller doubles to 0.968, close to the 0.909 of the weighted square.
  t.deviance_on = std::fabs(yo) > 1.0e-10f && std::fabs(yc) > 1.0e-10f;
  if (t.deviance_on) t.deviance = yo * std::log(std::fabs(yo / yc)) - d;
  // A point where nothing is calculated has no inverse.
  t.inverse_on = yc != 0.0f && std::isfinite(1.0f / yc);
  if (t.inverse_on) t.inverse = 1.0f / yc;
  return t;
}

// Running totals in single precision, where the order of the additions affects the last digits.
// One instance gathers set A and another the points outside set B.
struct Sums {
  float ydif = 0.0f, yobs = 0.0f, ycal = 0.0f, wyobs_sq = 0.0f, residual = 0.0f, ynet = 0.0f, wynet_sq = 0.0f;
  float deviance = 0.0f, inverse = 0.0f;
  void add(const Point_Terms& t) {
    ydif += t.ydif;
    yobs += t.yobs;
    ycal += t.ycal;
    if (t.weighted) {
      wyobs_sq += t.wyobs_sq;
      residual += t.residual;
      wynet_sq += t.wynet_sq;
    }
    ynet += t.ynet;
    if (t.deviance_on) deviance += t.deviance;
    if (t.inverse_on) inverse += t.inverse;
  }
};

// Percentages from sums already in the set, so the sums must be stored first. The conventional
// factors divide by the net intensity: with sum_ydif = 50, sum_yobs = 1000 and sum_ynet = 400, rp
// is 5 and crp is 12.5.
void profile_r_factors(Agreement_Set& s) {
  s.dw_stat = quotient(s.dw_numerator, s.residual);
  s.rp = 100.0f * quotient(s.sum_ydif, s.sum_yobs);
  s.crp = 100.0f * quotient(s.sum_ydif, s.sum_ynet);
  s.rwp = 100.0f * root(quotient(s.residual, s.sum_wyobs_sq));
  s.crwp = 100.0f * root(quotient(s.residual, s.sum_wynet_sq));
}

// The correlated-residuals factor over the points of set B (from the
// second point on) outside the excluded regions.
float correlated_residuals_factor(int p, int npts, const std::vector<bool>& excluded, float residual_b) {
  if (npts < 2) return 0.0f;
  // rp and vp hold the previous point's residual and variance. With rp = 0 the first point used
  // cannot continue a run, and vp = 1 keeps the first division defined.
  float rp = 0.0f, vp = 1.0f, s = 0.0f, t = 0.0f;
  bool inside = false;
  for (int i = 2; i <= npts; ++i) {
    if (excluded[i - 1] || !with_bragg(i, p) || !weighted(var(i, p))) continue;
    const float r = y(i, p) - background_at_point(i, p) - yc(i, p);
    const float v = var(i, p);
    // Two successive residuals of the same sign form a run. Inside it the part f of each term is
    // added linearly in s and squared as a whole, while the remaining 1 - f*f goes straight to t
    // as independent.
    if (rp * r > 0.0f) {
      if (!inside) {
        t += s * s;
        s = 0.0f;
        inside = true;
      }
      const float x = rp * rp / vp;
      // The larger the two normalized residuals, the nearer f comes to 1. For 2 and 2, tt =
      // sqrt(6.283 * 8) = 7.09 and f = 0.78. Two such steps in a run give s = 3.12 and t = 3.13,
      // so t + s*s = 12.87, where independent terms would give 8.
      const float tt = std::sqrt(6.2831855f * (r * r / v + x));
      const float f = tt / (tt + 2.0f);
      s += std::sqrt(x) * f;
      t += x * (1.0f - f * f);
    } else {
      // A change of sign, or a zero residual, closes the run: its linear sum is squared into t,
      // and s restarts with the previous point's own normalized residual, to be squared at the
      // next step.
      t += s * s;
      s = std::fabs(rp) / std::sqrt(vp);
      inside = false;
    }
    rp = r;
    vp = v;
  }
  // The last s is still open when the loop ends, so its square has to be added here.
  return root(quotient(t + s * s, residual_b));
}

// A statistic of a pattern far from its model (an Rexp of counts near zero)
// that its fixed field cannot hold is written by its exponent in the same
// columns.
void write_line(int unit, std::string_view fmt, const rt::OutList& items) { rt::write_fitted(unit, fmt, items); }
void write_text(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

}  // namespace

// Returns one flag per point, with point i at index i - 1. A point is flagged when its abscissa
// lies in an excluded region, both limits included, or when the pattern input lists it as left
// out. A count of zero or less gives an empty vector.
std::vector<bool> excluded_points(int p, int npts) {
  std::vector<bool> out(static_cast<std::size_t>(npts > 0 ? npts : 0), false);
  const int nex = std::min(pattern_control.nex(p), limits::iexcl);
  for (int i = 1; i <= npts; ++i) {
    const float x = txv(i, p);
    for (int j = 1; j <= nex; ++j)
      if (control_file_head.exc_low(j, p) <= x && x <= control_file_head.exc_high(j, p)) {
        out[static_cast<std::size_t>(i - 1)] = true;
        break;
      }
  }
  for (const std::int32_t i : pattern_input.left_out(p))
    if (i >= 1 && i <= npts) out[static_cast<std::size_t>(i - 1)] = true;
  return out;
}


void pattern_agreement_sums(int p, int cycle, int end_flag) {
  Pattern_Agreement_Type& rec = pattern_agreement(p);
  // scor is computed in the closing cycle, not in each one, so it is carried over the reset of the
  // record.
  const float scor = rec.scor;
  rec = Pattern_Agreement_Type{};
  rec.scor = scor;
  const int npts = pattern_input.npts(p);
  const std::vector<bool> excluded = excluded_points(p, npts);

  // Each point's terms in blocks of points on the threads, then the sums
  // point after point.
  static std::vector<Point_Terms> terms;
  // The storage is kept from call to call and excluded points are not rewritten, so they may hold
  // terms of an earlier call. The summing loop must therefore skip exactly the points the blocks
  // skip.
  terms.resize(static_cast<std::size_t>(std::max(npts, 0)));
  Point_Terms* const at = terms.data();
  constexpr int term_block = 512;
  // Rounds the block count up: 1000 points give (1000 + 511) / 512 = 2 blocks, points 1 to 512 and
  // 513 to 1000. Each block writes its own points' entries and nothing shared; zero points give no
  // block.
  rt::parallel_blocks((npts + term_block - 1) / term_block, [&, at](int g) {
    const int i1 = std::min(npts, (g + 1) * term_block);
    for (int i = g * term_block + 1; i <= i1; ++i) {
      if (excluded[i - 1]) continue;
      const float bg = background_at_point(i, p);
      const float yo = y(i, p);
      const float ycal = bg + yc(i, p);
      // Each point is weighed as the normal equations weigh it.
      const float v = point_weight_variance(p, var(i, p), yo, ycal);
      Point_Terms& e = at[i - 1];
      e = point_terms(yo, ycal, v, bg);
      // The signed weighted residual, needed for the Durbin-Watson differences. A point without
      // weight counts as 0 there instead of breaking the chain.
      e.wr = weighted(v) ? (yo - ycal) / std::sqrt(v) : 0.0f;
    }
  });
  Sums all, outside;
  float dw_all = 0.0f, dw_bragg = 0.0f;
  bool have_prev_all = false, have_prev_bragg = false;
  float prev_all = 0.0f, prev_bragg = 0.0f;
  // The additions run in point order on one thread, so the rounding, and with it the printed
  // figures, does not depend on how the blocks were scheduled.
  for (int i = 1; i <= npts; ++i) {
    if (excluded[i - 1]) continue;
    const Point_Terms& e = at[i - 1];
    const float wr = e.wr;
    all.add(e);
    // The first kept point has no predecessor and adds nothing. Weighted residuals 1, -1, 1 give 4
    // + 4 = 8, and dividing by their squares' sum of 3 gives 2.67; equal residuals would give 0.
    if (have_prev_all) dw_all += (wr - prev_all) * (wr - prev_all);
    prev_all = wr;
    have_prev_all = true;
    if (with_bragg(i, p)) {
      // The Durbin-Watson numerator of set B joins consecutive points of
      // set B only.
      if (have_prev_bragg) dw_bragg += (wr - prev_bragg) * (wr - prev_bragg);
      prev_bragg = wr;
      have_prev_bragg = true;
    } else {
      outside.add(e);
    }
  }

  Agreement_Set& a = rec.all;
  a.sum_ydif = all.ydif;
  a.sum_yobs = all.yobs;
  a.sum_ycal = all.ycal;
  a.sum_wyobs_sq = all.wyobs_sq;
  a.residual = all.residual;
  a.sum_ynet = all.ynet;
  a.sum_wynet_sq = all.wynet_sq;
  a.deviance_sum = all.deviance;
  a.inverse_sum = all.inverse / 6.0f;
  a.dw_numerator = dw_all;
  a.deviance = 2.0f * all.deviance;
  profile_r_factors(a);

  // Set B is set A less the outside points, which can leave a tiny negative sum where the two
  // nearly cancel; root guards the R-factors against that. The Durbin-Watson numerator is
  // accumulated directly, because a difference between neighbours on either side of the boundary
  // belongs to neither part.
  Agreement_Set& b = rec.bragg;
  b.sum_ydif = all.ydif - outside.ydif;
  b.sum_yobs = all.yobs - outside.yobs;
  b.sum_ycal = all.ycal - outside.ycal;
  b.sum_wyobs_sq = all.wyobs_sq - outside.wyobs_sq;
  b.residual = all.residual - outside.residual;
  b.sum_ynet = all.ynet - outside.ynet;
  b.sum_wynet_sq = all.wynet_sq - outside.wynet_sq;
  b.deviance_sum = all.deviance - outside.deviance;
  b.inverse_sum = (all.inverse - outside.inverse) / 6.0f;
  b.dw_numerator = dw_bragg;
  b.deviance = 2.0f * b.deviance_sum;
  profile_r_factors(b);

  if (cycle == run_control.ncy || end_flag == 123) {
    // Has to follow the set B block, since b.residual is the divisor.
    rec.scor = correlated_residuals_factor(p, npts, excluded, b.residual);
    write_line(summary_unit, "(a,f7.4)", rt::OutList(" => Scor:", rec.scor));
    write_text(listing_unit, "");
    write_text(listing_unit, "");
    write_line(listing_unit, "(a,f7.4)", rt::OutList("   Standard deviations have to be multiplied by:", rec.scor));
    write_text(listing_unit, "   (correlated residuals) See references:");
    write_text(listing_unit, "   -J.F. Berar & P. Lelann, J. Appl. Cryst. 24, 1-5 (1991)");
    write_text(listing_unit, "   -J.F. Berar, Acc. in Powder Diffraction II, NIST Sp. Pub. 846, 63 (1992)");
    write_text(listing_unit, "");
  }
}

void pattern_fit_statistics(int p) {
  Pattern_Agreement_Type& rec = pattern_agreement(p);
  // Shares the refined parameters evenly among the patterns by integer division: 25 parameters
  // over 2 patterns count as 12 each.
  const int npar = run_control.nref_par / (run_dimensions.npatt > 0 ? run_dimensions.npatt : 1);
  auto stats = [&](Agreement_Set& s, int n) {
    // The absolute value keeps the square roots below defined when there are fewer points than
    // parameters; n_p_c later keeps the sign. When both numbers are equal, df is 0 and the
    // quotients over it become 0.
    s.df = static_cast<float>(std::abs(n - npar));
    s.rexp = 100.0f * root(quotient(s.df, s.sum_wyobs_sq));
    const float ratio = quotient(s.rwp, s.rexp);
    // Equals residual / df when neither is zero. With rwp = 12 and rexp = 8 the ratio is 1.5 and
    // chi2 is 2.25; for df = 800 n_sigma is then 1.25 * sqrt(400) = 25.
    s.chi2 = ratio * ratio;
    s.dev_star = quotient(s.deviance, s.inverse_sum + s.df);
    // For n = 1000 and npar = 20 this is 2 * (999/980 - 3.0902/sqrt(1002)) = 1.84.
    s.dw_exp = 2.0f * (quotient(static_cast<float>(n - 1), s.df) - 3.0902f / root(static_cast<float>(n + 2)));
    s.n_sigma = (s.chi2 - 1.0f) * root(s.df / 2.0f);
  };
  stats(rec.all, fit_points_all(p));
  stats(rec.bragg, fit_points_bragg(p));
}

void pattern_agreement_factors(int p, std::int32_t to_listing, std::int32_t to_summary, int cycle,
                               rt::View1<const std::string> labels) {
  Pattern_Agreement_Type& rec = pattern_agreement(p);
  // Just the lowest bit of each flag counts, so 2 reads as off and -1 as on.
  const bool lst = (to_listing & 1) != 0, sum = (to_summary & 1) != 0;
  const bool rpa = sum && run_control.rpa > 0;
  const int npar = run_control.nref_par / (run_dimensions.npatt > 0 ? run_dimensions.npatt : 1);
  const std::string label = labels.size() >= p ? labels(p) : std::string("    ");
  // Read once for the call, so the tables of both sets show the same value.
  const float condition = normal_matrix_condition;

  auto one_set = [&](Agreement_Set& s, int n, bool set_a) {
    // Uses the df left by pattern_fit_statistics, with the net sum in place of the observed one.
    s.crexp = 100.0f * root(quotient(s.df, s.sum_wynet_sq));
    const float cratio = quotient(s.crwp, s.crexp);
    s.cchi2 = cratio * cratio;
    s.n_p_c = n - npar;
    if (set_a) conventional_rexp(p) = s.crexp;

    const char* header = set_a ? " ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:"
                               : " ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:";
    const std::string line2 = rt::fmt("(a,2e10.3,a,e10.3,a,f8.4,a,i3)", " => R-Factors: ", s.rp, s.rwp,
                                      " Chi2:", s.chi2, " DW-Stat.:", s.dw_stat, "   Patt#:", p);
    const std::string line3 = rt::fmt("(a,e10.3,26x,f8.4)", " => Expected :          ", s.rexp, s.dw_exp);
    if (lst) {
      write_text(listing_unit, "");
      write_line(listing_unit, "(a,i3)", rt::OutList(header, p));
      write_text(listing_unit, "");
      write_text(listing_unit, line2);
      write_text(listing_unit, line3);
      write_line(listing_unit, "(a,e10.3,a,e11.4)",
                 rt::OutList(" => Deviance :", s.deviance, "     Dev*: ", s.dev_star));
      // Divides by the number of points and not by df, so it differs from the square root of Chi2:
      // a residual of 2000 over 1000 points gives 1.414 whatever the number of parameters.
      write_line(
          listing_unit, "(a,e9.2,a)",
          rt::OutList(" => GoF-index:", root(quotient(s.residual, static_cast<float>(n))), "     Sqrt(Residual/N)"));
    }
    if (set_a) {
      window_message_writer(line2);
      window_message_writer(line3);
    }
    if (sum) {
      write_text(summary_unit, "");
      write_line(summary_unit, "(a,i3)", rt::OutList(header, p));
      write_text(summary_unit, "");
      if (set_a)
        write_line(summary_unit, "(a,i3,a,i3)", rt::OutList("  => Cycle:", cycle, " => MaxCycle:", run_control.ncy));
    }
    if (lst) write_line(listing_unit, "(a,i5)", rt::OutList(" => N-P+C: ", s.n_p_c));
    if (sum) write_line(summary_unit, "(a,i5)", rt::OutList(" => N-P+C: ", s.n_p_c));
    if (lst) {
      write_text(listing_unit, "");
      write_text(listing_unit, " =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition");
      write_line(listing_unit, "(1x,6e14.4)",
                 rt::OutList(s.sum_ydif, s.sum_yobs, s.sum_ycal, s.sum_wyobs_sq, s.residual, condition));
      write_text(listing_unit, "");
      write_text(listing_unit, "");
      write_line(listing_unit, "(a,3e10.3,e11.4)",
                 rt::OutList(" => Conventional Rietveld Rp,Rwp,Re and Chi2: ", s.crp, s.crwp, s.crexp, s.cchi2));
      write_text(listing_unit, " => (Values obtained using Ynet, but true sigma(y))");
      write_line(listing_unit, "(a,2e14.4)", rt::OutList(" =>  SumYnet, Sum(w Ynet**2): ", s.sum_ynet, s.sum_wynet_sq));
      write_text(listing_unit, "");
    }
    if (set_a) {
      message_with_values(" Conventional Rietveld R-factors for Pattern:", p, 0.0f, 1);
      const rt::OutList l(" => Rp:", s.crp, " Rwp:", s.crwp, " Rexp:", s.crexp,
                          "                        Chi2:", s.cchi2);
      window_message_writer(rt::format_text(rt::exponent_where_wide("(a,e10.3,a,e10.3,a,f8.2,a,e10.3)", l), l));
    }
    if (sum) {
      write_line(summary_unit, "(a,i3)", rt::OutList(" =>  R-factors (not corrected for background) for Pattern:", p));
      write_line(
          summary_unit, "(a,e10.3,a,e10.3,a,f8.2,a,e10.3,a,a,a)",
          rt::OutList(" => Rp:", s.rp, " Rwp:", s.rwp, " Rexp:", s.rexp, " Chi2:", s.chi2, "  ", label, " refinement"));
      write_line(summary_unit, "(a,i3)", rt::OutList(" => Conventional Rietveld R-factors for Pattern:", p));
      write_line(summary_unit, "(a,e10.3,a,e10.3,a,f8.2,a,e10.3)",
                 rt::OutList(" => Rp:", s.crp, " Rwp:", s.crwp, " Rexp:", s.crexp, " Chi2:", s.cchi2));
      write_line(summary_unit, "(a,e10.3,a,e11.4)",
                 rt::OutList(" => Deviance: ", s.deviance, "     Dev*  : ", s.dev_star));
      write_line(summary_unit, "(a,f9.4,a,f10.4)", rt::OutList(" => DW-Stat.: ", s.dw_stat, "     DW-exp: ", s.dw_exp));
    }
    if (rpa) {
      // The first word of each row tells the sets apart, R or C in the first two rows marking
      // observed or net intensities.
      write_line(parameter_unit, "(a,4e11.4)", rt::OutList(set_a ? "RFAR " : "RFBR ", s.rp, s.rwp, s.rexp, s.chi2));
      write_line(parameter_unit, "(a,4e11.4,i8)",
                 rt::OutList(set_a ? "RFAC " : "RFBC ", s.crp, s.crwp, s.crexp, s.cchi2, s.n_p_c));
      write_line(parameter_unit, "(a,4e11.4)",
                 rt::OutList(set_a ? "DEVA " : "DEVB ", s.deviance, s.dev_star, s.dw_stat, s.dw_exp));
    }
    if (sum) {
      // A fit far from its data (a count of millions among hundreds) gives
      // an N-sigma the fixed field cannot hold: written by its exponent in
      // the same columns.
      const std::string f = set_a ? "(a,f8.3)" : "(a,f12.3)";
      write_line(listing_unit, f, rt::OutList(" => N-sigma of the GoF: ", s.n_sigma));
      write_line(summary_unit, f, rt::OutList(" => N-sigma of the GoF: ", s.n_sigma));
    }
  };
  // The counts must be those pattern_fit_statistics used, or n_p_c and the GoF-index would not
  // match the stored df.
  one_set(rec.all, fit_points_all(p), true);
  one_set(rec.bragg, fit_points_bragg(p), false);
}

}  // namespace tessaro
