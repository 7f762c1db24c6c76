// The intensities of the search example against the program's model at the
// published structure of PbSO4: the program's |F|^2 of every reflection
// equals an independent textbook sum, and the observed values equal the
// calculated ones, so that a search on the example can reach an R near 0.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/global_search/example_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

// The text with the first occurrence of from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

TEST(SearchExampleData, PublishedStructureFitsTheIntensities) {
  search_test::copy_search_example();
  // The example's control file at the published Pb and S positions, as a
  // plain calculation: no search, no limits, nothing refined.
  std::string pcr = klvr_test::read_file("pbso4.pcr");
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"   1   0   0   3   2   0   0", "   1   0   0   0   0   0   0"},
           {"Pb1    PB      0.50000  0.25000  0.50000", "Pb1    PB      0.18800  0.25000  0.16700"},
           {"S1     S       0.50000", "S1     S       0.43700"},
           {"                 11.00     0.00    21.00", "                  0.00     0.00     0.00"},
           {"                 31.00     0.00     0.00", "                  0.00     0.00     0.00"},
           {"       3    !Number of refined parameters", "       0    !Number of refined parameters"}})
    pcr = replaced(pcr, from, to);
  const std::size_t at_limits = pcr.find("! Limits"), at_range = pcr.find("!  2Th1");
  ASSERT_LT(at_limits, at_range);
  pcr.replace(at_limits, at_range - at_limits, "! Limits for selected parameters :\n");
  klvr_test::write_file("pbso4.pcr", pcr);
  std::string said;
  ASSERT_TRUE(search_test::run_job("pbso4", said)) << said;

  // The profile file lists s, observed, calculated, sigma, difference/sigma
  // and h k l of each reflection.
  struct Row {
    int h, k, l;
    double obs, calc;
  };
  std::vector<Row> rows;
  std::string hkl_text;
  const auto prf = klvr_test::read_lines("pbso4.prf");
  for (std::size_t i = 2; i < prf.size(); ++i) {
    std::istringstream in(prf[i]);
    double s = 0, sig = 0, dif = 0;
    Row r{};
    if (!(in >> s >> r.obs >> r.calc >> sig >> dif >> r.h >> r.k >> r.l)) continue;
    rows.push_back(r);
    hkl_text += std::to_string(r.h) + " " + std::to_string(r.k) + " " + std::to_string(r.l) + "\n";
  }
  ASSERT_EQ(rows.size(), 141u);
  const auto o = klvr_test::run_python("tests/refinement/global_search/oracles/pbso4_f2.py", {}, hkl_text);
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream out(o.out);
  std::string tag;
  double sum_obs = 0, sum_diff = 0;
  for (const Row& r : rows) {
    int h = 0, k = 0, l = 0;
    double f2 = 0;
    ASSERT_TRUE(out >> tag >> h >> k >> l >> f2);
    ASSERT_TRUE(h == r.h && k == r.k && l == r.l) << tag << " " << h << " " << k << " " << l;
    SCOPED_TRACE(std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l));
    // The listing keeps two decimals.
    EXPECT_NEAR(r.calc, f2, 1e-5 * f2 + 0.006);
    EXPECT_NEAR(r.obs, r.calc, 1e-5 * r.calc + 0.011);
    sum_obs += r.obs;
    sum_diff += std::abs(r.obs - r.calc);
  }
  EXPECT_LT(100.0 * sum_diff / sum_obs, 0.01);  // R(F^2) in %
}

}  // namespace
