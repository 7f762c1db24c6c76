// ctest-labels: oracle
// Normode's group symbol against gemmi: every standard symbol with all,
// none and each subset of its blanks is the table's group (I -43d had been
// read as a Hall symbol of 8 operators); a Hall symbol whose translations
// do not close is refused with the symbol named.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/normode/seitz.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace {

constexpr int unit = 2;

bool build(const std::string& symbol) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  rt::open_unit(unit, "forms.lis", opt);
  normode::space_group_generators(unit, rt::ftext(20, symbol), false);
  rt::close_unit(unit);
  return !normode::err_normode;
}

TEST(NormodeSymbolFormsOracle, EveryStandardSymbolWithEachSubsetOfItsBlanks) {
  std::string input;
  int blocks = 0;
  for (const auto& [text, key] : klvr_symmetry_test::standard_symbol_forms()) {
    if (!build(text)) {
      ADD_FAILURE() << text << ": " << rt::trim(normode::err_normode_mess);
      continue;
    }
    input += klvr_symmetry_test::oracle_block("normode" + std::to_string(++blocks), "name", key, normode::normode_spg);
  }
  klvr_symmetry_test::expect_spacegroup_checker_agrees(input, blocks);
}

TEST(NormodeSymbolFormsOracle, HallSymbolsWithRepeatedTermsOrTranslationsThatDoNotClose) {
  ASSERT_TRUE(build("C 4 2 2")) << normode::err_normode_mess;
  EXPECT_EQ(normode::normode_spg.multiplicity, 16);
  EXPECT_FALSE(build("P 3d"));
  const std::string message(rt::trim(normode::err_normode_mess));
  EXPECT_NE(message.find("do not close on the lattice"), std::string::npos) << message;
  EXPECT_NE(message.find("-> P 3d"), std::string::npos) << message;
}

}  // namespace
