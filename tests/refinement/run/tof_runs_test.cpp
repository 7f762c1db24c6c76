// Time-of-flight runs of the bundled example. A resolution file's table of
// sigma^2, gamma, alpha, beta and shift by d gives every reflection its
// values interpolated at its d: the one reflection (220) of a calculated
// pattern, between the table's first two rows, has the centroid
// T + 1/beta - 1/alpha and the variance sigma^2 + 1/alpha^2 + 1/beta^2 of a
// Gaussian of the phase's and the table's variance convoluted with the two
// exponentials; the table's shift moves the centroid by that shift and a
// larger sigma^2 widens the variance by that much, nothing else. A
// parameter whose shift the results put back in every cycle (a negative
// Sig-1 without a resolution file) does not hold the run from convergence.
// A Lorentzian width given in the table's gamma column or in the phase's
// lines gives the same pattern, tails and all: the window of each
// reflection is set from its whole width. The example's own window holds
// its peaks' tails. Lorentzian widths refined from 0 come back to the
// pattern's, and a Gaussian run's calculated pattern stays as it was to the
// digit (a golden column).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/tof_example.h"

namespace {

namespace fs = std::filesystem;
using namespace tof_example;

struct Point {
  double t, ycal, background;
};

// The tab-separated fields of every point row of a profile file, as written.
std::vector<std::vector<std::string>> point_rows(const fs::path& prf) {
  std::vector<std::vector<std::string>> rows;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(prf))) {
    if (line.rfind(" T.O.F.", 0) == 0) {
      on = true;
      continue;
    }
    if (!on) continue;
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, '\t');) f.push_back(item);
    // The point rows end where the reflection rows (no counts) begin.
    if (f.size() < 5 || f[1].find_first_not_of(' ') == std::string::npos) break;
    rows.push_back(std::move(f));
  }
  return rows;
}

// T.O.F., Ycal and Backg of every point of a profile file.
std::vector<Point> calculated_points(const fs::path& prf) {
  std::vector<Point> points;
  for (const std::vector<std::string>& f : point_rows(prf))
    points.push_back({std::stod(f[0]), std::stod(f[2]), std::stod(f[4])});
  return points;
}

struct Moments {
  double mean = 0.0, variance = 0.0;
};

// Centroid and variance of Ycal - Backg over the points of a profile file.
Moments peak_moments(const fs::path& prf) {
  std::vector<double> t, y;
  for (const Point& q : calculated_points(prf)) {
    t.push_back(q.t);
    y.push_back(q.ycal - q.background);
  }
  EXPECT_GT(t.size(), 100u) << prf;
  double s0 = 0.0, s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    s0 += y[i];
    s1 += y[i] * t[i];
  }
  Moments m;
  m.mean = s1 / s0;
  for (std::size_t i = 0; i < t.size(); ++i) s2 += y[i] * (t[i] - m.mean) * (t[i] - m.mean);
  m.variance = s2 / s0;
  return m;
}

// The one reflection (220) between 10600 and 12600 microseconds: no
// background, no absorption, no Lorentzian width, the rise and decay from
// the table alone. The table's rows at d = 1, 2, 3 hold sigma^2 10, 20, 30
// (each plus extra_sigma2), gamma 0, alpha 0.3, 0.2, 0.1, beta 0.05, 0.04,
// 0.03 and the shifts 1, 2, 3 times shift.
Moments one_reflection(const std::string& name, double extra_sigma2, double shift) {
  const fs::path dir = fresh_dir(name);
  Edits edits = calculation_with_resolution_file("one.irf", " 40.00");
  edits[1] = {"caf2_tof.dat\n", "one.dat\none.irf\n"};
  edits.insert(edits.end(), {{"     140.000     -40.000      20.000      10.000",
                              "       0.000       0.000       0.000       0.000"},
                             {"   4000.0000      4.0000  20000.0000", "  10600.0000      4.0000  12600.0000"},
                             {"     0.500     3.000     0.200", "     0.000     0.000     0.000"},
                             {"    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000",
                              "    0.000000    0.000000    0.000000    0.000000    0.000000    0.000000"},
                             {"   0.05000    0.00   0.02000", "   0.00000    0.00   0.00000"}});
  klvr_test::write_file(dir / "one.pcr", control_file(edits));
  std::string counts = "Placeholder counts\n10600.0000    4.0000 12600.0000\n";
  for (int i = 1; i <= 501; ++i) counts += std::string("     100") + (i % 10 == 0 || i == 501 ? "\n" : "");
  klvr_test::write_file(dir / "one.dat", counts);
  std::vector<std::string> rows;
  const double alpha[] = {0.30, 0.20, 0.10}, beta[] = {0.05, 0.04, 0.03};
  for (int k = 0; k < 3; ++k) {
    std::ostringstream row;
    row << (k + 1) << ".0 " << 10.0 * (k + 1) + extra_sigma2 << " 0.0 " << alpha[k] << " " << beta[k] << " "
        << shift * (k + 1);
    rows.push_back(row.str());
  }
  klvr_test::write_file(dir / "one.irf", resolution_file(rows));
  const klvr_test::ProcessResult r = run(dir, "one");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return peak_moments(dir / "one.prf");
}

TEST(TofRuns, TheResolutionTableGivesEachReflectionItsWidthsRiseDecayAndShift) {
  // d(220) = a / sqrt 8, a fraction f of the way from row 1 to row 2.
  const double d = 5.46 / std::sqrt(8.0), f = d - 1.0;
  const double alpha = 0.30 - 0.10 * f, beta = 0.05 - 0.01 * f, table_sigma2 = 10.0 + 10.0 * f;
  const double time = 5.0 + 6000.0 * d - 2.0 * d * d;
  const double phase_sigma2 = 1.0 + 20.0 * d * d + (2.0 + 0.3) * d * d * d * d;  // Sig-0, Sig-1, Sig-2 + Z1

  const Moments base = one_reflection("table_base", 0.0, 0.0);
  EXPECT_NEAR(base.mean, time + 1.0 / beta - 1.0 / alpha, 0.01);
  EXPECT_NEAR(base.variance, phase_sigma2 + table_sigma2 + 1.0 / (alpha * alpha) + 1.0 / (beta * beta), 0.2);

  // Shifts 10, 20, 30 at the rows: 10 (1 + f) at the reflection.
  const Moments moved = one_reflection("table_shift", 0.0, 10.0);
  EXPECT_NEAR(moved.mean - base.mean, 10.0 * (1.0 + f), 0.002);
  EXPECT_NEAR(moved.variance, base.variance, 0.05);

  const Moments wider = one_reflection("table_sigma2", 50.0, 0.0);
  EXPECT_NEAR(wider.variance - base.variance, 50.0, 0.05);
  EXPECT_NEAR(wider.mean, base.mean, 0.002);
}

TEST(TofRuns, TheTablesGammaAndThePhasesGammaGiveOnePattern) {
  // The whole example with the table's sigma^2, alpha and beta, and a
  // Lorentzian width of 6 either in the table's gamma column (the phase's
  // Gam-2, Gam-1, Gam-0 all 0) or as the phase's Gam-0 (the column 0).
  // Leaving the table's gamma out of the window cut the tails of the peaks
  // given it: 0 against some 0.1 of the counts 9 FWHM from a peak.
  auto calculate = [](const std::string& name, const char* table_gamma, const char* phase_gammas) {
    const fs::path dir = fresh_dir(name);
    klvr_test::write_file(dir / "caf2_tof.dat",
                          klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat")));
    Edits edits = calculation_with_resolution_file("caf2_tof.irf", "  8.00");
    edits.push_back({"     0.500     3.000     0.200", phase_gammas});
    klvr_test::write_file(dir / "calc.pcr", control_file(edits));
    std::vector<std::string> rows;
    for (const char* r :
         {" 0.5  40.0 %s 0.10  0.020  0.0", " 1.5  90.0 %s 0.05  0.015  0.0", " 3.5 300.0 %s 0.02  0.010  0.0"}) {
      char row[64];
      std::snprintf(row, sizeof row, r, table_gamma);
      rows.push_back(row);
    }
    klvr_test::write_file(dir / "caf2_tof.irf", resolution_file(rows));
    const klvr_test::ProcessResult run_result = run(dir, "calc");
    EXPECT_EQ(run_result.status, 0) << run_result.out << run_result.err;
    return calculated_points(dir / "calc.prf");
  };
  const auto in_table = calculate("gamma_in_table", "6.0", "     0.000     0.000     0.000");
  const auto in_phase = calculate("gamma_in_phase", "0.0", "     0.000     0.000     6.000");
  ASSERT_EQ(in_table.size(), in_phase.size());
  ASSERT_GT(in_table.size(), 3000u);
  int differ = 0;
  for (std::size_t i = 0; i < in_table.size(); ++i) {
    EXPECT_EQ(in_table[i].t, in_phase[i].t);
    if (std::fabs(in_table[i].ycal - in_phase[i].ycal) > 1e-3 * (1.0 + std::fabs(in_phase[i].ycal))) {
      if (++differ <= 5)
        ADD_FAILURE() << "at " << in_phase[i].t << ": " << in_table[i].ycal << " with the table's gamma, "
                      << in_phase[i].ycal << " with the phase's";
    }
  }
  EXPECT_EQ(differ, 0);
}

// The example's data and its control file with the edits, refined in dir.
klvr_test::ProcessResult refine_example(const fs::path& dir, const Edits& edits) {
  klvr_test::write_file(dir / "caf2_tof.dat",
                        klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat")));
  klvr_test::write_file(dir / "caf2_tof.pcr", control_file(edits));
  return run(dir, "caf2_tof");
}

TEST(TofRuns, AShiftPutBackEveryCycleDoesNotHoldTheRunFromConvergence) {
  // Sig-1 refined from -1 with peaks far too broad (Sig-0 200): every
  // cycle's shift takes it further below zero, and without a resolution
  // file every cycle puts it back; the other parameters converge.
  const fs::path dir = fresh_dir("held_sig1");
  const klvr_test::ProcessResult r =
      refine_example(dir, {{"       3    !Number", "       4    !Number"},
                           {"      2.000     20.000      1.000      0.000      0.000      0.300      0.000   0\n"
                            "       0.00       0.00",
                            "      2.000     -1.000    200.000      0.000      0.000      0.300      0.000   0\n"
                            "       0.00      41.00"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = klvr_test::read_file(dir / "caf2_tof.out");
  EXPECT_NE(out.find(" WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2"),
            std::string::npos);
  EXPECT_EQ(r.out.find("Shift(Sig-1_ph1_pat1)"), std::string::npos) << r.out;
  EXPECT_NE(out.find(" =>  Convergence reached at this CYCLE !!!!"), std::string::npos);
  EXPECT_EQ(out.find(" => CYCLE No.:   15"), std::string::npos);
  // Its value and standard deviation as held.
  const std::string sum = klvr_test::read_file(dir / "caf2_tof.sum");
  EXPECT_NE(sum.find(" => T.O.F. FWHM sig-2,1,0:    2.00000   0.00000\n"
                     "                             -1.00000   0.00000\n"),
            std::string::npos)
      << sum;
}

TEST(TofRuns, TheShippedExampleHoldsTheTailsOfItsPeaks) {
  // The example calculated at its start with its own window and with one
  // of 400 FWHM: where a window of the example ends, the pattern steps by
  // less than a quarter of the counts' standard deviation there (the
  // rounding of the counts to whole numbers is about a tenth). With 8 FWHM
  // the Lorentzian tails were cut: 260 counts where 145 stood.
  const std::string shipped = control_file({{"Int\n  -1", "Int\n  -3"}, {" 15  0.10", "  1  0.10"}});
  const std::string heading = "!  Bkpos        Wdt    Iabscor for Pattern#  1\n";
  const std::size_t line = shipped.find(heading);
  ASSERT_NE(line, std::string::npos);
  const std::size_t from = line + heading.size(), to = shipped.find('\n', from);
  std::string wide = shipped;
  wide.replace(from, to - from, "   10000.000  400.00     1");
  auto calculate = [](const std::string& name, const std::string& pcr) {
    const fs::path dir = fresh_dir(name);
    klvr_test::write_file(dir / "caf2_tof.dat",
                          klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat")));
    klvr_test::write_file(dir / "calc.pcr", pcr);
    const klvr_test::ProcessResult r = run(dir, "calc");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return calculated_points(dir / "calc.prf");
  };
  const std::vector<Point> own = calculate("own_window", shipped), all = calculate("whole_tails", wide);
  ASSERT_EQ(own.size(), 4001u);
  ASSERT_EQ(all.size(), own.size());
  double worst = 0.0, at = 0.0;
  for (std::size_t i = 1; i < own.size(); ++i) {
    const double step = (own[i].ycal - all[i].ycal) - (own[i - 1].ycal - all[i - 1].ycal);
    const double sigma = std::sqrt(std::max(all[i].ycal, 1.0));
    if (std::fabs(step) / sigma > worst) {
      worst = std::fabs(step) / sigma;
      at = own[i].t;
    }
  }
  EXPECT_LT(worst, 0.25) << "a step of " << worst << " standard deviations at " << at << " microseconds";
}

// Gam-2, Gam-1 and Gam-0 refined from 0 on the example's pattern, made
// with 0.5, 3 and 0.2: the run converges and they come back to those
// within their esds. At HL = 0 their columns had been 0, and the run
// stopped at the first cycle with a singular matrix.
TEST(TofRuns, LorentzianWidthsRefineFromZero) {
  const fs::path dir = fresh_dir("gammas_from_zero");
  const klvr_test::ProcessResult r = refine_example(dir, {{"       3    !Number", "       6    !Number"},
                                                          {"     0.500     3.000     0.200     0.000     0.000\n"
                                                           "      0.00      0.00      0.00",
                                                           "     0.000     0.000     0.000     0.000     0.000\n"
                                                           "     41.00     51.00     61.00"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Singular"), std::string::npos) << r.out;
  const std::string out = klvr_test::read_file(dir / "caf2_tof.out");
  EXPECT_NE(out.find(" =>  Convergence reached at this CYCLE !!!!"), std::string::npos);
  const run_text::Values v = run_text::final_values(dir / "caf2_tof.out");
  const struct {
    const char* name;
    double truth, largest_esd;
  } gammas[] = {{"Gam-2_ph1_pat1", 0.5, 0.05}, {"Gam-1_ph1_pat1", 3.0, 0.2}, {"Gam-0_ph1_pat1", 0.2, 0.2}};
  for (const auto& g : gammas) {
    ASSERT_TRUE(v.count(g.name)) << g.name;
    const run_text::Value& w = v.at(g.name);
    EXPECT_GT(w.sigma, 0.0) << g.name;
    EXPECT_LT(w.sigma, g.largest_esd) << g.name;
    EXPECT_NEAR(w.value, g.truth, 3.0 * w.sigma) << g.name;
  }
}

// The Ycal column of a profile file, as written.
std::vector<std::string> ycal_column(const fs::path& prf) {
  std::vector<std::string> column;
  for (const std::vector<std::string>& f : point_rows(prf)) column.push_back(f[2]);
  return column;
}

// The example's 220 peak (10600 to 12600 us) calculated with no
// Lorentzian width (scale 1, so that the profile file writes four
// decimals), and refined from scale 0.9, a = 5.460 and Sig-1 25 with the
// background: the refined run's calculated pattern and its refined values
// and esds are the golden ones to the last digit. The width is 0 and not
// refined, so nothing of the derivatives it would take at 0 may move the
// run.
TEST(TofRuns, AGaussianRunKeepsItsCalculatedPattern) {
  const fs::path dir = fresh_dir("gaussian_run");
  const Edits peak = {
      {"caf2_tof.dat\n", "peak.dat\n"},
      {"   4000.0000      4.0000  20000.0000", "  10600.0000      4.0000  12600.0000"},
      {"     140.000     -40.000      20.000      10.000", "       1.000      -0.300       0.100       0.050"},
      {"     0.500     3.000     0.200", "     0.000     0.000     0.000"}};
  Edits truth = peak;
  truth.insert(truth.end(), {{"Int\n  -1", "Int\n  -3"},
                             {" 15  0.10", "  1  0.10"},
                             {"       3    !Number", "       0    !Number"},
                             {"  4500.0", "     1.0"},
                             {"    11.00000", "     0.00000"},
                             {"   5.460000   5.460000   5.460000", "   5.463000   5.463000   5.463000"},
                             {"   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"},
                             {"       31.00", "        0.00"}});
  std::string counts = "Placeholder counts\n10600.0000    4.0000 12600.0000\n";
  for (int i = 1; i <= 501; ++i) counts += std::string("       1") + (i % 10 == 0 || i == 501 ? "\n" : "");
  klvr_test::write_file(dir / "peak.dat", counts);
  klvr_test::write_file(dir / "calc.pcr", control_file(truth));
  const klvr_test::ProcessResult calc = run(dir, "calc");
  ASSERT_EQ(calc.status, 0) << calc.out << calc.err;
  std::string data = "CaF2 220, Gaussian\n10600.0000    4.0000 12600.0000\n";
  const std::vector<std::string> made = ycal_column(dir / "calc.prf");
  ASSERT_EQ(made.size(), 501u);
  for (std::size_t i = 0; i < made.size(); ++i) data += made[i] + (i % 8 == 7 || i + 1 == made.size() ? "\n" : " ");
  klvr_test::write_file(dir / "peak.dat", data);

  Edits start = peak;
  start.insert(start.end(), {{"       3    !Number", "       4    !Number"},
                             {"  4500.0", "     0.9"},
                             {"      2.000     20.000      1.000      0.000      0.000      0.300      0.000   0\n"
                              "       0.00       0.00",
                              "      2.000     25.000      1.000      0.000      0.000      0.300      0.000   0\n"
                              "       0.00      41.00"}});
  klvr_test::write_file(dir / "peak.pcr", control_file(start));
  const klvr_test::ProcessResult r = run(dir, "peak");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto golden = [](const std::string& name) {
    return klvr_test::read_lines(klvr_test::source_path("tests/refinement/run/fixtures/" + name));
  };
  const std::vector<std::string> ycal = ycal_column(dir / "peak.prf");
  ASSERT_EQ(ycal.size(), 501u);
  EXPECT_EQ(ycal, golden("tof_gaussian_ycal.txt"));
  // The refined values and esds to their eight digits, which the
  // derivatives set.
  std::vector<std::string> values;
  for (const std::string& line : klvr_test::read_lines(dir / "peak.out"))
    if (line.find("->  Parameter number") != std::string::npos && line.find("( +/-") != std::string::npos)
      values.push_back(line);
  EXPECT_EQ(values, golden("tof_gaussian_values.txt"));
}

// The example refined with the analysis of the refinement (Ana 1): its
// reflection list holds peaks below TOF-min whose tails alone reach the
// pattern, with deviations near 0. They take no part in the phase's Chi2
// of the integrated intensities, its degrees of freedom or its SCOR, which
// the summary gives as numbers (they had been asterisks).
TEST(TofRuns, PeaksBelowTheRangeTakeNoPartInTheIntensityChi2) {
  const fs::path dir = fresh_dir("analysis");
  const klvr_test::ProcessResult r = refine_example(
      dir, {{"   0   0   1   0   4   0   3   0   5   0   0", "   0   0   1   0   4   0   3   0   5   0   1"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> sum = klvr_test::read_lines(dir / "caf2_tof.sum");
  const auto line = [&](const std::string& head) {
    for (const std::string& l : sum)
      if (l.find(head) != std::string::npos) return l;
    return std::string();
  };
  for (const std::string head : {" Chi2 based on integrated intensities:", "    SCOR(p=1,1/2,1/4) = "}) {
    const std::string l = line(head);
    ASSERT_FALSE(l.empty()) << head;
    EXPECT_EQ(l.find('*'), std::string::npos) << l;
    std::istringstream in(l.substr(l.find(head) + head.size()));
    double v = 0.0;
    ASSERT_TRUE(in >> v) << l;
    EXPECT_GT(v, 0.1) << l;
    EXPECT_LT(v, 10.0) << l;
  }
}

// A decay constant beta = beta0 + beta1 / d^4 not above zero stops the run
// at the set-up, naming the reflection and its constants, whether or not
// the reflection's window (which ends before it begins when beta < 0)
// reaches a point; beta computed here from the example's beta1 0.005 and
// the cell 5.46 (before, beta0 -0.01 and -0.0003 ran to status 0 with
// the peaks of those reflections missing from the pattern).
TEST(TofRuns, ADecayConstantNotAboveZeroStopsTheRunAtItsReflection) {
  struct Case {
    const char* beta0;
    int h, k, l;
  };
  for (const Case& c : {Case{"-0.01000", 6, 2, 0}, Case{"-0.00030", 2, 0, 0}, Case{"-0.01500", 5, 5, 1}}) {
    SCOPED_TRACE(c.beta0);
    const fs::path dir = fresh_dir("negative_beta");
    const klvr_test::ProcessResult r =
        refine_example(dir, {{"    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000",
                              std::string("    0.000000    0.000000    0.000000   ") + c.beta0 + "    0.200000    0.005000"}});
    EXPECT_EQ(r.status, 1) << r.out;
    char named[120];
    std::snprintf(named, sizeof named, " =>  The rise or decay constant of reflection%4d%4d%4d of phase  1 is not above",
                  c.h, c.k, c.l);
    EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
    const std::string listing = klvr_test::read_file(dir / "caf2_tof.out");
    const std::size_t at = listing.find(" => Rise and decay constants of the peak (alpha, beta):");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(listing.find("Rise and decay constants", at + 10), std::string::npos);
    std::istringstream in(listing.substr(at + 56));
    double alpha = 0.0, beta = 0.0;
    ASSERT_TRUE(in >> alpha >> beta);
    const double d = 5.46 / std::sqrt(double(c.h * c.h + c.k * c.k + c.l * c.l));
    const double own = std::stod(c.beta0) + 0.005 / (d * d * d * d);
    EXPECT_LE(own, 0.0);
    EXPECT_NEAR(beta, own, 1e-4 * std::fabs(own) + 1e-8);
    EXPECT_FALSE(fs::exists(dir / "caf2_tof.prf"));
  }
}

}  // namespace
