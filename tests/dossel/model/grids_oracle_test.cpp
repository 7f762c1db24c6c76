// The quartic strain terms of each Laue class against an independent count
// by numpy: the fourth-order forms in h, k, l left invariant by the point
// group's operations (gemmi's space-group tables).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "dossel/model/parameter_grids.h"
#include "tests/support/oracle.h"

namespace {

struct Class_Case {
  int code;                // Strain-Model of the class
  const char* symbol;      // a space group of the class
  const char* holohedral;  // a space group of the highest class sharing its terms
};

const Class_Case cases[] = {
    {1, "P -1", "P -1"},
    {2, "P 1 2/m 1", "P 1 2/m 1"},
    {-2, "P 1 1 2/m", "P 1 1 2/m"},
    {3, "P m m m", "P m m m"},
    {4, "P 4/m", "P 4/m m m"},
    {5, "P 4/m m m", "P 4/m m m"},
    {6, "R -3:R", "R -3 m:R"},
    {7, "R -3 m:R", "R -3 m:R"},
    {8, "P -3", "P 6/m m m"},
    {9, "P -3 m 1", "P 6/m m m"},
    {10, "P -3 1 m", "P 6/m m m"},
    {11, "P 6/m", "P 6/m m m"},
    {12, "P 6/m m m", "P 6/m m m"},
    {13, "P m -3", "P m -3 m"},
    {14, "P m -3 m", "P m -3 m"},
};

TEST(GridsOracle, QuarticStrainTermsCountTheInvariantForms) {
  std::string input;
  for (const Class_Case& c : cases) input += std::string(c.symbol) + "\n" + c.holohedral + "\n";
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/dossel/oracles/quartic_invariants.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, int> count;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) count[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
  }
  for (const Class_Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const int terms = static_cast<int>(dossel::strain_quartic_terms(c.code).labels.size());
    // Every row of the table holds the terms of its highest class ...
    EXPECT_EQ(terms, count.at(c.holohedral));
    // ... so a lower class of a row (4/m, -3 R, -3, -3m1, -31m) keeps
    // invariant forms the table does not offer.
    EXPECT_LE(terms, count.at(c.symbol));
  }
  EXPECT_EQ(count.at("P 4/m"), 5);
  EXPECT_EQ(count.at("P -3"), 5);
}

}  // namespace
