// A converged refinement does not depend on where it started. Each case
// calculates a pattern with the program itself at true values (the counts
// rounded, no noise), then refines it from other values of the cell or of
// the widths three ways: once from the start, once more from the control
// file that run rewrote, and once from the start with the reflections
// ordered anew in every cycle (Ias 1). The three end at the same values
// within a small fraction of their standard deviations, and at the true
// values within their standard deviations: the intensity factor of each
// reflection follows the cell of the cycle (a scale refined from a cell
// started off the truth once kept the fourth power of d at the start), and
// the windows of the reflections follow their widths (peaks started
// narrower than the truth once kept narrower windows). The shipped
// time-of-flight example and the NaCl example, constant wavelength on the
// fast path (Npr 5) and on the pseudo-Voigt path (Npr 7).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/invariance_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace invariance_runs;

// NaCl with the Thompson-Cox-Hastings pseudo-Voigt: its Lorentzian widths
// X and Y and the Gaussian size width refined with the scale, background,
// displacements and cell (the mixing Shape1 and U V W kept).
const Edits nacl_npr7 = {
    {"\n   0   5   0   1", "\n   0   7   0   1"},
    {"\n   0   5    0      0", "\n   0   7    0      0"},
    {"       9    !Number", "       8    !Number"},
    {"    11.00000    51.000", "    11.00000     0.000"},
    {"   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0\n"
     "     61.000     71.000     81.000      0.000      0.000      0.000      0.000",
     "   0.020000  -0.010000   0.005000   0.020000   0.010000   0.003000   0.000000    0\n"
     "      0.000      0.000      0.000     51.000     61.000     71.000      0.000"},
    {"   91.00000   91.00000   91.00000", "   81.00000   81.00000   81.00000"},
};

struct Case {
  const char* name;
  const Job* job;
  Edits truth;  // the true model, from the example
  Edits start;  // the start, from the true model
};

TEST(RunInvariance, ARefinementEndsWhereverItStartedAndARunFromItsOwnResultStaysThere) {
  const std::vector<Case> cases = {
      // The case: the scale once ended 8 standard deviations off,
      // at 5000 (5.463 / 5.460)^4.
      {"tof_cell",
       &tof,
       {{"  4500.0", "  5000.0"}, {"   5.460000   5.460000   5.460000", "   5.463000   5.463000   5.463000"}, {"     140.000", "     150.000"}},
       {{"  5000.0", "  4500.0"}, {"   5.463000   5.463000   5.463000", "   5.460000   5.460000   5.460000"}}},
      // Narrower peaks at the start: the Gaussian and Lorentzian widths by d.
      {"tof_widths",
       &tof,
       joined({{{"  4500.0", "  5000.0"},
                {"   5.460000   5.460000   5.460000", "   5.463000   5.463000   5.463000"},
                {"     140.000", "     150.000"}},
               tof_width_codes}),
       {{"      2.000     20.000", "      2.000     10.000"}, {"     0.500     3.000", "     0.500     1.500"}}},
      // The NaCl example's cell started where the issue started it.
      {"nacl_cell",
       &nacl,
       {{"   5.640000   5.640000   5.640000", "   5.640200   5.640200   5.640200"}},
       {{"   5.640200   5.640200   5.640200", "   5.660000   5.660000   5.660000"}}},
      // Its Lorentzian and Gaussian size widths started narrower.
      {"nacl_widths",
       &nacl,
       [] {
         Edits e = nacl_npr7;
         e.push_back({"   5.640000   5.640000   5.640000", "   5.640200   5.640200   5.640200"});
         return e;
       }(),
       {{"   0.020000   0.010000   0.003000", "   0.005000   0.000000   0.000000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Job& job = *c.job;
    const fs::path dir = tof_example::fresh_dir(c.name);
    const std::string truth = edited(klvr_test::read_file(klvr_test::source_path(job.example)), c.truth);
    write_counts(dir, job, true_counts(dir, job, truth));

    const std::string start = edited(edited(truth, c.start), job.refinement);
    const Values first = refine(dir, "first", start);
    const Values again = refine(dir, "again", klvr_test::read_file(dir / "first.pcr"));
    const Values ordered = refine(dir, "ordered", edited(start, job.ias1));
    const Values at_truth = refine(dir, "at_truth", edited(truth, job.refinement));
    ASSERT_FALSE(first.empty());
    for (const auto& [name, v] : first) {
      SCOPED_TRACE(name);
      ASSERT_GT(v.sigma, 0.0);
      ASSERT_TRUE(again.count(name) && ordered.count(name) && at_truth.count(name));
      EXPECT_LT(std::fabs(again.at(name).value - v.value), 0.05 * v.sigma) << v.value << " " << again.at(name).value;
      EXPECT_LT(std::fabs(ordered.at(name).value - v.value), 0.05 * v.sigma) << v.value << " " << ordered.at(name).value;
      EXPECT_LT(std::fabs(at_truth.at(name).value - v.value), 0.05 * v.sigma)
          << v.value << " " << at_truth.at(name).value;
    }
  }
}

// The first point, first and last reflection of each point of every point
// listing (Ls2 1) of a listing, one list per ordering.
std::vector<std::vector<std::string>> point_listings(const fs::path& out) {
  std::vector<std::vector<std::string>> listings;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(out))) {
    if (line.find("       Ytotal         Backg") != std::string::npos) {
      listings.emplace_back();
      on = true;
      continue;
    }
    if (!on) continue;
    // The abscissa, total, background, net counts, variance, first, last.
    std::istringstream in(line);
    std::string x, total, background, net, variance, first, last, more;
    if (!(in >> x >> total >> background >> net >> variance >> first >> last) || (in >> more)) {
      on = false;
      continue;
    }
    listings.back().push_back(x + " " + first + " " + last);
  }
  return listings;
}

// The windows of the first cycle are laid from the widths the set-up made,
// those of the second from the widths the first cycle calculated: with only
// the background or the scale refined nothing of a peak moves, and the
// reflections of every point are the same in both (the set-up's time-of-flight widths once
// lacked GauSiz, its constant-wavelength widths the resolution file's
// Gaussian width). The example's own widths, and NaCl's with an
// instrumental table (its scale refined: the background refined alone
// against it goes below 0 at every point, where it has no derivative).
TEST(RunInvariance, TheFirstCycleLaysTheWindowsOfThePeaksItCalculates) {
  const Edits listed = {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1"},
                        {"!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   4",
                         "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   1"},
                        {" 15  0.10", "  2  0.10"}};
  struct Listed {
    const char* name;
    const Job* job;
    Edits edits;
    const char* irf;  // a resolution file beside the data, when given
  };
  const std::vector<Listed> cases = {
      {"tof_listed",
       &tof,
       {{"       3    !Number", "       1    !Number"},
        {"    11.00000", "     0.00000"},
        {"   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"},
        {"       31.00", "       11.00"}},
       ""},
      {"nacl_listed",
       &nacl,
       {{"\n   0   5   0   1   0   0   0   0   0", "\n   0   5   0   1   0   0   0   0   4"},
        {"nacl.dat\n", "nacl.dat\nnacl.irf\n"},
        {"       9    !Number", "       1    !Number"},
        {"    11.00000    51.000", "    11.00000     0.000"},
        {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
        {"   91.00000   91.00000   91.00000", "    0.00000    0.00000    0.00000"},
        {"    31.00      0.00", "     0.00      0.00"},
        {"    41.00      0.00", "     0.00      0.00"},
        {"       21.00", "        0.00"}},
       "NaCl instrument ireso    4\n!   Points\n   3\n!     2-Theta     Gaussian-HW   Lorentzian-HW\n"
       "        10.0000       0.150000       0.000000\n        60.0000       0.200000       0.000000\n"
       "       130.0000       0.350000       0.000000\n"},
  };
  for (const Listed& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = tof_example::fresh_dir(c.name);
    klvr_test::write_file(dir / c.job->data,
                          klvr_test::read_file(klvr_test::source_path(
                              std::string(c.job->example).substr(0, std::string(c.job->example).rfind('/') + 1) +
                              c.job->data)));
    if (*c.irf) klvr_test::write_file(dir / "nacl.irf", c.irf);
    std::string pcr = edited(klvr_test::read_file(klvr_test::source_path(c.job->example)), c.edits);
    klvr_test::write_file(dir / "listed.pcr", edited(pcr, listed));
    const klvr_test::ProcessResult r = tof_example::run(dir, "listed");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto listings = point_listings(dir / "listed.out");
    ASSERT_EQ(listings.size(), 2u);
    ASSERT_EQ(static_cast<int>(listings[0].size()), c.job->points);
    int differ = 0;
    for (std::size_t i = 0; i < listings[0].size() && i < listings[1].size(); ++i)
      if (listings[0][i] != listings[1][i] && ++differ <= 5)
        ADD_FAILURE() << "cycle 1: " << listings[0][i] << ", cycle 2: " << listings[1][i];
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
