// The selection against gemmi (oracles/absences_oracle.py): for every
// space group in its standard setting, reflections of a random structure
// with gemmi's absences; the true group (or a group with its absences) is
// accepted, and no accepted group forbids a good reflection above the
// threshold, as gemmi's absences say. The same for powder files of 30
// groups, whose overlapping reflections are not used.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>

#include "programs/sievra/model/sievra_model.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

std::string run_all(bool powder) {
  const auto made = klvr_test::run_python("tests/programs/sievra/oracles/absences_oracle.py",
                                          powder ? std::vector<std::string>{"make", ".", "powder"}
                                                 : std::vector<std::string>{"make", "."});
  EXPECT_EQ(made.status, 0) << made.err;
  std::istringstream manifest(made.out);
  std::ostringstream check;
  int n = 0;
  char letter = ' ';
  std::string name;
  while (manifest >> n >> letter >> name) {
    sievra::Selection_Settings s;
    s.system = letter;
    s.reflection_file = name;
    s.code = "g" + std::to_string(n);
    if (powder) {
      s.powder = true;
      for (float& c : s.cell) manifest >> c;
      s.wavelength = 1.5406f;
      s.max_angle = 60.0f;
    }
    const sievra::Run_Result r = sievra::select_space_groups(s);
    EXPECT_FALSE(r.box.shown()) << n << ": " << r.box.text;
    // The threshold in per cent: the oracle takes the largest intensity itself.
    check << "group " << n << ' ' << name << ' ' << s.threshold << ' ' << s.nsigma << '\n';
    for (const sievra::Accepted_Group& g : r.groups) check << "hall " << g.hall << '\n';
  }
  const auto checked = klvr_test::run_python("tests/programs/sievra/oracles/absences_oracle.py", {"check"}, check.str());
  EXPECT_EQ(checked.status, 0) << checked.err;
  return checked.out;
}

TEST(SievraAgainstGemmi, EverySpaceGroupFromSingleCrystalData) {
  EXPECT_EQ(run_all(false), "checked 228\n");
}

TEST(SievraAgainstGemmi, ThirtyGroupsFromPowderData) {
  EXPECT_EQ(run_all(true), "checked 30\n");
}

}  // namespace
