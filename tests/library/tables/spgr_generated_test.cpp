// The generated space-group rows are constant rows of the tables' own entry
// types, usable at compile time, and the shared loader fills the module
// tables from them whatever shape a caller left the tables in. That the
// committed rows are what their generator makes is checked by
// tools_check_spgr_tables (tests/tools/).
#include <gtest/gtest.h>

#include <string>

#include "library/tables/generated/it_generator_rows.h"
#include "library/tables/generated/spgr_info_rows.h"
#include "library/tables/symmetry_tables.h"

namespace st = klvr_symmetry_tables;

// Texts of constant rows are blank-padded fixed texts, built at compile time.
static_assert(st::generated::spgr_info[0].hm.view() == "P 1         ");
static_assert(st::generated::spgr_info[611].num == 230 &&
              st::generated::spgr_info[611].hall.trimmed() == "-I 4bd 2c 3");
static_assert(st::generated::it_generator_table[13].view().substr(0, 12) == "P 21/c    : ");
static_assert(rt::FixedText<3>("abcd").view() == "abc");
static_assert(rt::FixedText<4>("ab") == rt::FixedText<4>("ab  "));
static_assert(rt::FixedText<4>().trimmed().empty() && rt::FixedText<4>(std::string_view("x")).view() == "x   ");

TEST(SpgrGeneratedRows, LoaderGivesTheTableBoundsOneToLastRow) {
  // A caller may have left the public table with other bounds or size.
  for (const auto& [n, lower] : {std::pair{5, 0}, std::pair{612, 0}, std::pair{700, 1}}) {
    st::spgr_info.resize(n, st::Spgr_Entry_Type{}, lower);
    st::set_spgr_info();
    ASSERT_EQ(st::spgr_info.lbound(), 1) << n << " " << lower;
    ASSERT_EQ(st::spgr_info.ubound(), st::num_spgr_info) << n << " " << lower;
    for (int i = 1; i <= st::num_spgr_info; ++i) {
      ASSERT_EQ(st::spgr_info(i), st::generated::spgr_info[static_cast<std::size_t>(i - 1)]) << i;
    }
  }
  st::remove_spgr_info();
  EXPECT_FALSE(st::spgr_info.allocated());
}

TEST(SpgrGeneratedRows, GeneratorTableHoldsTheRowsAsTextsOf120) {
  st::it_generator_table.resize(3, std::string(120, ' '), 0);
  st::set_it_gen();
  ASSERT_EQ(st::it_generator_table.lbound(), 1);
  ASSERT_EQ(st::it_generator_table.ubound(), 230);
  for (int n = 1; n <= 230; ++n) {
    ASSERT_EQ(st::it_generator_table(n).size(), 120u) << n;
    EXPECT_EQ(st::it_generator_table(n), st::generated::it_generator_table[static_cast<std::size_t>(n - 1)].str()) << n;
  }
  std::string generators(60, ' ');
  st::get_generators("P 21/c", generators);
  EXPECT_FALSE(st::err_symmetry_tables);
  EXPECT_EQ(rt::trim(generators), " -x,y+1/2,-z+1/2; -x,-y,-z");  // characters 12 to 120 of the row
}
