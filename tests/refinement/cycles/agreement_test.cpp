// ctest-labels: golden
#include "refinement/cycles/agreement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/support/files.h"

namespace t = tessaro;

namespace {

constexpr int npts = 30, maxreflx = 1000;
// Must list the same points as the three regions set in SetUp. Point i lies at 10 + 0.1(i - 1), so
// 11.0 to 11.2 covers points 11, 12 and 13. Seven points drop out, leaving 23 in set A, and 15 of
// the 18 points from 5 to 22 in set B.
const std::vector<int> excluded = {1, 2, 11, 12, 13, 29, 30};

// Filled by the sink bodies that SetUp installs and cleared there too, so a test sees only the
// screen lines of its own run.
std::vector<std::string> window_lines;

bool is_excluded(int i) {
  for (int e : excluded)
    if (e == i) return true;
  return false;
}

// Reference sums of one set in double precision.
struct Reference {
  int n = 0;
  // Plain sums over the counted points; wyobs, residual and wynet are weighted by 1/variance. dev
  // is half the deviance: the factor 2 is applied where it is compared.
  double ydif = 0, yobs = 0, ycal = 0, wyobs = 0, residual = 0, ynet = 0, wynet = 0, dev = 0, inv = 0, dw = 0;
  double rp() const { return 100 * ydif / yobs; }
  double rwp() const { return 100 * std::sqrt(residual / wyobs); }
  // The two background-corrected factors keep the numerators of rp and rwp and change only the
  // denominator, to observed minus background.
  double crp() const { return 100 * ydif / ynet; }
  double crwp() const { return 100 * std::sqrt(residual / wynet); }
};

// The code under test works on global arrays and records, so the fixture rebuilds them for each
// test: one pattern of 30 points, a smooth background and one peak. Tests then alter single values
// before running sums, statistics and factors, in that order.
class CyclesAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    rt::close_all_units();
    // Whatever an earlier run left allocated is released first, and the dimensions are set before
    // the new allocation. The last test calls SetUp again by hand and relies on this.
    t::deallocate_refinement_arrays();
    t::run_dimensions.npatt = 1;
    t::run_dimensions.maxpoint = 40;
    t::run_dimensions.maxreflx = maxreflx;
    t::run_dimensions.maxparam = 10;
    t::run_dimensions.maxoverl = 10;
    t::allocate_refinement_arrays();
    t::init_global_state();
    t::reset_pattern_input_state();
    t::pattern_input.npts(1) = npts;
    t::pattern_input.const_step(1) = 1;
    t::pattern_control.thmin(1) = 10.0f;
    t::pattern_control.step(1) = 0.1f;
    t::pattern_control.nex(1) = 3;
    t::control_file_head.exc_low(1, 1) = 9.0f;
    t::control_file_head.exc_high(1, 1) = 10.1f;  // points 1, 2
    t::control_file_head.exc_low(2, 1) = 11.0f;
    t::control_file_head.exc_high(2, 1) = 11.2f;  // points 11 .. 13
    t::control_file_head.exc_low(3, 1) = 12.8f;
    t::control_file_head.exc_high(3, 1) = 14.0f;  // points 29, 30
    for (int i = 1; i <= npts; ++i) {
      const float fi = static_cast<float>(i);
      // The abscissae repeat thmin and step, so the regions select the same points whether these
      // are located by the step or by searching txv.
      t::txv(i, 1) = 10.0f + 0.1f * (fi - 1.0f);
      t::bk(i, 1) = 100.0f + fi;
      const bool bragg = i >= 5 && i <= 22;
      // The peak is 50 at point 14 and falls to about 9.9 at point 5. It is cut to zero outside 5
      // to 22, the range that the reference takes as set B.
      t::yc(i, 1) = bragg ? 50.0f * std::exp(-0.02f * (fi - 14.0f) * (fi - 14.0f)) : 0.0f;
      // Residuals that change sign now and then, with runs of equal sign.
      t::y(i, 1) = t::bk(i, 1) + t::yc(i, 1) + 6.0f * std::sin(0.7f * fi) + 2.0f;
      t::var(i, 1) = t::y(i, 1);
      // Points of the peak get 3 + 1000 * 7 = 7003. The others alternate between 0 and 1000, and
      // the reference counts neither value in set B.
      t::kr(i, 1) = bragg ? 3 + maxreflx * 7 : (i % 2 == 0 ? 0 : maxreflx);
    }
    // A point without counts: no deviance term, but 1/yc still counts.
    t::y(7, 1) = 0.0f;
    // The variance stays positive, so the point still enters the weighted residual: with yc near
    // 125.8 it adds about 125.8^2 / 150 = 105.
    t::var(7, 1) = 150.0f;
    t::run_control.nref_par = 3;
    // Cycle 5 is thereby the final one. Tests that pass a lower cycle and a zero third argument to
    // the sums stay clear of the Scor calculation.
    t::run_control.ncy = 5;
    window_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { window_lines.emplace_back(text); };
    // The integer is appended after a '#', so that a test can check it in the text; the float and
    // the last argument are dropped.
    b.value_line = [](std::string_view text, std::int32_t iv, float, std::int32_t) {
      window_lines.push_back(std::string(text) + "#" + std::to_string(iv));
    };
    t::install_sink_bodies(b);
  }
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  // The sums, statistics and factors of pattern 1 at the cycle, with the
  // listing and summary flags given, into stem.out and stem.sum.
  static void factors_into(const std::string& stem, int listing, int summary, int cycle) {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    ASSERT_EQ(rt::open_unit(7, stem + ".out", o), 0);
    ASSERT_EQ(rt::open_unit(8, stem + ".sum", o), 0);
    // The statistics use the sums just made and the factors use both, so the order is fixed.
    // fit_points_all and fit_points_bragg are inputs that the caller sets beforehand.
    t::pattern_agreement_sums(1, cycle, 0);
    t::pattern_fit_statistics(1);
    const std::string labels_text[1] = {"L.S."};
    t::pattern_agreement_factors(1, listing, summary, cycle, rt::View1<const std::string>(labels_text, 1));
    // Closed here so that the caller can read complete files back.
    rt::close_unit(7);
    rt::close_unit(8);
  }
  // Works from the same arrays as the code under test, but picks points by index instead of by
  // region or kr. It adds to a and b, which must therefore arrive zeroed, and it needs nonzero
  // variances.
  static void reference(Reference& a, Reference& b, double& scor) {
    bool have_a = false, have_b = false;
    double prev_a = 0, prev_b = 0;
    for (int i = 1; i <= npts; ++i) {
      if (is_excluded(i)) continue;
      const bool in_b = i >= 5 && i <= 22;
      const double yo = t::y(i, 1), v = t::var(i, 1), bg = t::bk(i, 1), yc = bg + t::yc(i, 1);
      const double d = yo - yc, wr = d / std::sqrt(v);
      for (Reference* r : {&a, &b}) {
        if (r == &b && !in_b) continue;
        r->n += 1;
        r->ydif += std::fabs(d);
        r->yobs += yo;
        r->ycal += yc;
        r->wyobs += yo * yo / v;
        r->residual += d * d / v;
        r->ynet += yo - bg;
        r->wynet += (yo - bg) * (yo - bg) / v;
        if (std::fabs(yo) > 1e-10) r->dev += yo * std::log(std::fabs(yo / yc)) - d;
        r->inv += 1.0 / yc;
      }
      // Each set remembers its own previous weighted residual, and an excluded region does not
      // break the chain: point 14 is differenced with point 10. The first point of a set gives no
      // term.
      if (have_a) a.dw += (wr - prev_a) * (wr - prev_a);
      prev_a = wr;
      have_a = true;
      if (in_b) {
        if (have_b) b.dw += (wr - prev_b) * (wr - prev_b);
        prev_b = wr;
        have_b = true;
      }
    }
    // Correlated residuals over set B.
    double rp = 0, vp = 1, s = 0, tt = 0;
    bool inside = false;
    for (int i = 2; i <= npts; ++i) {
      if (is_excluded(i) || !(i >= 5 && i <= 22)) continue;
      const double r = t::y(i, 1) - t::bk(i, 1) - t::yc(i, 1), v = t::var(i, 1);
      if (rp * r > 0) {
        if (!inside) {
          tt += s * s;
          s = 0;
          inside = true;
        }
        // f lies between 0 and 1 and grows with the residuals. The share f of the previous point
        // is added linearly to the run, and the rest, 1 - f^2, goes in as an independent square.
        // With both standardized residuals equal to 1, q = 3.545 and f = 0.639, so s gains 0.639
        // and tt 0.591.
        const double x = rp * rp / vp, q = std::sqrt(2 * M_PI * (r * r / v + x)), f = q / (q + 2);
        s += std::sqrt(x) * f;
        tt += x * (1 - f * f);
      } else {
        // A change of sign ends the run. Its sum is squared as a whole, so residuals of equal sign
        // weigh more than their separate squares would.
        tt += s * s;
        s = std::fabs(rp) / std::sqrt(vp);
        inside = false;
      }
      rp = r;
      vp = v;
    }
    // The last open run is still in s and has to be added here. b.residual is complete only after
    // the first loop.
    scor = std::sqrt((tt + s * s) / b.residual);
  }
};

// The tolerance is relative, one part in ten thousand, which leaves room for single precision
// results. A wanted value of 0 would demand an exact 0.
void expect_rel(double got, double want, const char* what) { EXPECT_NEAR(got, want, 1e-4 * std::fabs(want)) << what; }

TEST_F(CyclesAgreement, FactorsAgainstDoublePrecision) {
  Reference a, b;
  double scor = 0;
  reference(a, b, scor);
  ASSERT_EQ(a.n, npts - static_cast<int>(excluded.size()));
  t::fit_points_all(1) = a.n;
  t::fit_points_bragg(1) = b.n;
  // Cycle 5 equals ncy, so this pass also computes the Scor that is compared at the end.
  factors_into("factors", 0, 0, 5);
  const auto& rec = t::pattern_agreement(1);
  // Same as nref_par in SetUp; the degrees of freedom are then 23 - 3 = 20 for set A and 15 - 3 =
  // 12 for set B.
  const int p = 3;
  for (const auto& [s, r] : {std::pair{&rec.all, &a}, std::pair{&rec.bragg, &b}}) {
    const double df = std::abs(r->n - p);
    expect_rel(s->residual, r->residual, "residual");
    expect_rel(s->rp, r->rp(), "Rp");
    expect_rel(s->rwp, r->rwp(), "Rwp");
    expect_rel(s->crp, r->crp(), "cRp");
    expect_rel(s->crwp, r->crwp(), "cRwp");
    expect_rel(s->deviance, 2 * r->dev, "deviance");
    expect_rel(s->dw_stat, r->dw / r->residual, "DW");
    // The sum of weighted squares cancels in the quotient, so chi2 comes down to residual / df.
    const double rexp = 100 * std::sqrt(df / r->wyobs), chi2 = std::pow(r->rwp() / rexp, 2);
    expect_rel(s->rexp, rexp, "Rexp");
    expect_rel(s->chi2, chi2, "Chi2");
    const double crexp = 100 * std::sqrt(df / r->wynet);
    expect_rel(s->crexp, crexp, "cRexp");
    expect_rel(s->cchi2, std::pow(r->crwp() / crexp, 2), "cChi2");
    expect_rel(s->dev_star, 2 * r->dev / (r->inv / 6 + df), "Dev*");
    // For set A: 2 * (22 / 20 - 3.0902 / 5) = 0.964.
    expect_rel(s->dw_exp, 2 * ((r->n - 1) / df - 3.0902 / std::sqrt(r->n + 2.0)), "DW-exp");
    expect_rel(s->n_sigma, (chi2 - 1) * std::sqrt(df / 2), "N-sigma");
    EXPECT_EQ(s->n_p_c, r->n - p);
  }
  expect_rel(rec.scor, scor, "Scor");
  expect_rel(t::conventional_rexp(1), rec.all.crexp, "cRexp kept for the CIF");
}

// A point is out of the sums when it lies inside a region, bounds
// included, with or without a constant step: regions that hold the same
// points give the same sums.
TEST_F(CyclesAgreement, ExcludedRegionsLocatedInTheAbscissae) {
  t::pattern_agreement_sums(1, 1, 0);
  // A copy, not a reference: the second call of the sums overwrites this record.
  const t::Pattern_Agreement_Type by_step = t::pattern_agreement(1);
  t::pattern_input.const_step(1) = 0;
  // The bounds now fall between points, for example 10.15 between point 2 at 10.1 and point 3 at
  // 10.2, yet they enclose the same seven points.
  const float bounds[3][2] = {{5.0f, 10.15f}, {10.95f, 11.25f}, {12.75f, 20.0f}};
  for (int j = 0; j < 3; ++j) {
    t::control_file_head.exc_low(j + 1, 1) = bounds[j][0];
    t::control_file_head.exc_high(j + 1, 1) = bounds[j][1];
  }
  t::pattern_agreement_sums(1, 1, 0);
  const auto& located = t::pattern_agreement(1);
  // Exact equality is meant: the same points added in the same order give identical floats.
  EXPECT_EQ(located.all.sum_yobs, by_step.all.sum_yobs);
  EXPECT_EQ(located.all.residual, by_step.all.residual);
  EXPECT_EQ(located.all.dw_numerator, by_step.all.dw_numerator);
  EXPECT_EQ(located.bragg.residual, by_step.bragg.residual);
  EXPECT_EQ(located.bragg.inverse_sum, by_step.bragg.inverse_sum);
}

TEST_F(CyclesAgreement, ParametersAreSharedAmongPatterns) {
  t::run_dimensions.npatt = 2;
  // 21 parameters over two patterns are 10.5 each, and 10 is what each count is reduced by, the
  // fraction being dropped.
  t::run_control.nref_par = 21;
  t::fit_points_all(1) = 23;
  t::fit_points_bragg(1) = 15;
  t::pattern_agreement_sums(1, 1, 0);
  t::pattern_fit_statistics(1);
  const std::string labels_text[2] = {"L.S.", "L.S."};
  t::pattern_agreement_factors(1, 0, 0, 1, rt::View1<const std::string>(labels_text, 2));
  EXPECT_EQ(t::pattern_agreement(1).all.n_p_c, 23 - 10);
  EXPECT_EQ(t::pattern_agreement(1).bragg.n_p_c, 15 - 10);
  EXPECT_EQ(t::pattern_agreement(1).bragg.df, 5.0f);
}

// Scor is computed and written only at the end of the cycles, and kept
// from one final pass to the next call.
TEST_F(CyclesAgreement, ScorOnlyOnTheFinalPass) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(7, "scor.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "scor.sum", o), 0);
  // A planted value: it must survive the ordinary cycle and be replaced by the final one.
  t::pattern_agreement(1).scor = 7.5f;
  t::pattern_agreement_sums(1, 2, 0);
  EXPECT_EQ(t::pattern_agreement(1).scor, 7.5f);
  // The units stay open for the second call, so their buffers are flushed before the files are
  // read.
  rt::flush_unit(7);
  rt::flush_unit(8);
  EXPECT_EQ(klvr_test::read_file("scor.out"), "");
  EXPECT_EQ(klvr_test::read_file("scor.sum"), "");
  // Still cycle 2 of 5: here the nonzero third argument alone makes the pass final.
  t::pattern_agreement_sums(1, 2, 123);
  const float scor = t::pattern_agreement(1).scor;
  EXPECT_NE(scor, 7.5f);
  rt::close_unit(7);
  rt::close_unit(8);
  const auto out = klvr_test::read_lines("scor.out");
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], "   Standard deviations have to be multiplied by:" + rt::fmt("(f7.4)", scor));
  EXPECT_EQ(out[3], "   (correlated residuals) See references:");
  EXPECT_EQ(out[6], "");
  const auto sum = klvr_test::read_lines("scor.sum");
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(sum[0], " => Scor:" + rt::fmt("(f7.4)", scor));
}

TEST_F(CyclesAgreement, ListingSummaryAndParameterFile) {
  t::fit_points_all(1) = 23;
  t::fit_points_bragg(1) = 15;
  t::normal_matrix_condition = 12.5f;
  t::run_control.rpa = 1;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(7, "pattern.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "pattern.sum", o), 0);
  ASSERT_EQ(rt::open_unit(2, "pattern.rpa", o), 0);
  t::pattern_agreement_sums(1, 3, 0);
  t::pattern_fit_statistics(1);
  const std::string labels_text[1] = {"M.L."};
  t::pattern_agreement_factors(1, 1, 1, 3, rt::View1<const std::string>(labels_text, 1));
  rt::close_unit(7);
  rt::close_unit(8);
  rt::close_unit(2);
  const std::string golden = klvr_test::source_path("tests/refinement/cycles/golden/");
  EXPECT_EQ(klvr_test::read_file("pattern.out"), klvr_test::read_file(golden + "agreement_pattern.out"));
  EXPECT_EQ(klvr_test::read_file("pattern.sum"), klvr_test::read_file(golden + "agreement_pattern.sum"));
  EXPECT_EQ(klvr_test::read_file("pattern.rpa"), klvr_test::read_file(golden + "agreement_pattern.rpa"));
  // Screen lines: set A only.
  ASSERT_EQ(window_lines.size(), 4u);
  EXPECT_EQ(window_lines[0].substr(0, 15), " => R-Factors: ");
  EXPECT_EQ(window_lines[1].substr(0, 14), " => Expected :");
  // The "#1" comes from the value_line body of the fixture and shows that the pattern number was
  // passed.
  EXPECT_EQ(window_lines[2], " Conventional Rietveld R-factors for Pattern:#1");
  EXPECT_EQ(window_lines[3].substr(0, 7), " => Rp:");
}

// A count of a hundred million among counts of a hundred: the N-sigma of
// both sets, far beyond their F8.3 and F12.3, keeps its columns, by its
// exponent.
TEST_F(CyclesAgreement, NSigmaBeyondItsFieldByItsExponent) {
  t::fit_points_all(1) = 23;
  t::fit_points_bragg(1) = 15;
  t::y(14, 1) = 1.0e8f;
  // Unit variance lets point 14 dominate with a weighted square near 1e16. For set B, chi2 is
  // about 1e16 / 12, and N-sigma about 2e15.
  t::var(14, 1) = 1.0f;
  factors_into("far", 1, 1, 1);
  const auto* rec = &t::pattern_agreement(1);
  ASSERT_GT(rec->bragg.n_sigma, 1.0e9f);
  for (const char* file : {"far.out", "far.sum"}) {
    std::vector<std::string> got;
    for (const auto& l : klvr_test::read_lines(file))
      if (l.rfind(" => N-sigma of the GoF: ", 0) == 0) got.push_back(l);
    ASSERT_EQ(got.size(), 2u) << file;
    EXPECT_EQ(got[0], " => N-sigma of the GoF: " + rt::fmt("(es8.1)", rec->all.n_sigma)) << file;
    EXPECT_EQ(got[1], " => N-sigma of the GoF: " + rt::fmt("(es12.4)", rec->bragg.n_sigma)) << file;
    // The prefix has 24 characters, so the exponent forms fill exactly the 8 and 12 columns of the
    // fixed formats they replace.
    EXPECT_EQ(got[0].size(), 24u + 8u);
    EXPECT_EQ(got[1].size(), 24u + 12u);
    // Asterisks are how a Fortran-style format shows a number too wide for its field.
    for (const auto& l : got) EXPECT_EQ(l.find('*'), std::string::npos) << l;
  }
}

// Counts of a ten-thousandth with unit variances: Rexp = 100 sqrt(N-P+C over
// sum w y^2) is near a million, beyond the summary's F8.2, and keeps its
// columns by its exponent there and on the screen.
TEST_F(CyclesAgreement, RexpBeyondItsFieldByItsExponent) {
  for (int i = 1; i <= npts; ++i) {
    // The 23 counted points add 1e-8 each, 2.3e-7 in all. Even one degree of freedom then gives
    // 100 * sqrt(1 / 2.3e-7), about 208500, above the bound asserted below.
    t::y(i, 1) = 1.0e-4f;
    t::var(i, 1) = 1.0f;
  }
  factors_into("faint", 1, 1, 1);
  const auto& rec = t::pattern_agreement(1);
  ASSERT_GT(rec.all.rexp, 1.0e5f);
  int seen = 0;
  for (const auto& l : klvr_test::read_lines("faint.sum")) {
    if (l.rfind(" => Rp:", 0) != 0) continue;
    EXPECT_EQ(l.find('*'), std::string::npos) << l;
    if (l.find(" Rexp:" + rt::fmt("(es8.1)", rec.all.rexp) + " ") != std::string::npos) ++seen;
  }
  EXPECT_EQ(seen, 1) << "the R-factors line not corrected for background";
  for (const auto& l : window_lines) EXPECT_EQ(l.find('*'), std::string::npos) << l;
}

// Without the summary flag neither the parameter file nor the N-sigma
// lines are written, even with the listing flag; with Rpa = 0 the
// parameter file receives nothing.
TEST_F(CyclesAgreement, FlagsGateTheirFiles) {
  t::fit_points_all(1) = 23;
  t::fit_points_bragg(1) = 15;
  const std::string labels_text[1] = {"L.S."};
  struct Case {
    int listing, summary, rpa;
    bool out_nsigma, sum_written, rpa_written;
  } cases[] = {{1, 0, 1, false, false, false}, {1, 1, 0, true, true, false}, {2, 3, 1, true, true, true}};
  for (const auto& c : cases) {
    t::run_control.rpa = c.rpa;
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    // Reopened with replace for each case, so that an empty file means this case wrote nothing.
    ASSERT_EQ(rt::open_unit(7, "gate.out", o), 0);
    ASSERT_EQ(rt::open_unit(8, "gate.sum", o), 0);
    ASSERT_EQ(rt::open_unit(2, "gate.rpa", o), 0);
    t::pattern_agreement_sums(1, 1, 0);
    t::pattern_fit_statistics(1);
    t::pattern_agreement_factors(1, c.listing, c.summary, 1, rt::View1<const std::string>(labels_text, 1));
    rt::close_unit(7);
    rt::close_unit(8);
    rt::close_unit(2);
    const std::string out = klvr_test::read_file("gate.out");
    EXPECT_EQ(out.find("N-sigma") != std::string::npos, c.out_nsigma) << c.listing << c.summary << c.rpa;
    EXPECT_EQ(!klvr_test::read_file("gate.sum").empty(), c.sum_written) << c.listing << c.summary << c.rpa;
    EXPECT_EQ(!klvr_test::read_file("gate.rpa").empty(), c.rpa_written) << c.listing << c.summary << c.rpa;
    // Line 2 of set B ends with the pattern number, like that of set A.
    const auto lines = klvr_test::split_lines(out);
    int r_lines = 0;
    for (const auto& l : lines)
      if (l.rfind(" => R-Factors: ", 0) == 0) {
        ++r_lines;
        EXPECT_EQ(l.substr(l.size() - 12), "   Patt#:  1");
      }
    // Only the lowest bit of the listing flag brings the R-factor lines, one per set. The case
    // with listing 2 has none, although its N-sigma lines do appear in the same file.
    EXPECT_EQ(r_lines, (c.listing & 1) != 0 ? 2 : 0);
  }
}

}  // namespace

// Sets whose sums leave a quotient without a value: no point with a Bragg
// contribution (set B empty), no degree of freedom, points where nothing is
// calculated (yc = 0 with no background) and points of zero variance. Every
// factor of both sets is then a number, 0 where it has no value, and the
// finite sums keep their values.
TEST_F(CyclesAgreement, QuotientsWithoutAValueAreZeroNeverNaN) {
  struct Case {
    const char* name;
    // Run after SetUp, which would otherwise overwrite the spoiled values.
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"no_bragg_point",
       [] {
         for (int i = 1; i <= npts; ++i) t::kr(i, 1) = 0;
       }},
      {"nothing_calculated",
       [] {
         for (int i = 1; i <= npts; ++i) t::yc(i, 1) = t::bk(i, 1) = 0.0f;
       }},
      {"zero_variances",
       [] {
         for (int i = 1; i <= npts; ++i) t::var(i, 1) = 0.0f;
       }},
      {"no_degree_of_freedom", [] { t::run_control.nref_par = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework prepares the fixture once per test, so each case rebuilds it here and starts
    // from unspoiled data.
    SetUp();
    c.spoil();
    // Passing ncy as the cycle makes this a final pass, so Scor is computed from the spoiled data
    // as well.
    t::pattern_agreement_sums(1, t::run_control.ncy, 0);
    // With no parameter and no point counted, df is 0 for both sets.
    const bool counted = c.name != std::string("no_degree_of_freedom");
    // The names are compared through std::string because two char pointers would compare by
    // address.
    t::fit_points_all(1) = counted ? npts - 7 : 0;
    t::fit_points_bragg(1) = counted && c.name != std::string("no_bragg_point") ? 18 : 0;
    t::pattern_fit_statistics(1);
    const auto& rec = t::pattern_agreement(1);
    for (const t::Agreement_Set* s : {&rec.all, &rec.bragg}) {
      for (float v : {s->rp, s->rwp, s->crp, s->crwp, s->dw_stat, s->rexp, s->chi2, s->dev_star, s->dw_exp, s->n_sigma,
                      s->residual, s->sum_wyobs_sq, s->inverse_sum, s->deviance})
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
    EXPECT_TRUE(std::isfinite(rec.scor));
    // The framework calls TearDown once more after the last case, so its steps must tolerate being
    // repeated.
    TearDown();
  }
}
