// Space-group information table: life cycle, row order and content, and the
// lookups its readers make (by number, HM symbol, Hall symbol).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/tables/symmetry_tables.h"

namespace st = klvr_symmetry_tables;

namespace {

// The readers' lookups: a linear scan from row 1 that stops at the first
// match; 0 when no row matches.
int row_by_number(int n) {
  // The bound is num_spgr_info and not the table's size, so the table must be loaded before any of
  // these scans.
  for (int i = 1; i <= st::num_spgr_info; ++i)
    if (st::spgr_info(i).num == n) return i;
  return 0;
}

// The symbol left-justified, upper-cased and cut or padded to 12 characters.
int row_by_hm(std::string_view symbol) {
  // Blanks in front are removed before the cut, so they use up none of the 12 characters. "P 42/N
  // B C:1X" loses its X here and finds row 478.
  const std::string key = rt::ftext(12, klvr_string_utilities::u_case(rt::adjustl(symbol)));
  for (int i = 1; i <= st::num_spgr_info; ++i)
    if (st::spgr_info(i).hm.view() == key) return i;
  return 0;
}

// Left-justified and upper-cased, against the upper-cased Hall symbol.
int row_by_hall(std::string_view symbol) {
  // Both sides are upper-cased because Hall symbols in the table hold lower-case letters, as in
  // "-P 2ybc".
  const std::string key = rt::ftext(16, klvr_string_utilities::u_case(rt::adjustl(symbol)));
  for (int i = 1; i <= st::num_spgr_info; ++i)
    if (klvr_string_utilities::u_case(st::spgr_info(i).hall.view()) == key) return i;
  return 0;
}

// Case included, as the Hall symbol built from generators is looked up.
int row_by_hall_exact(std::string_view symbol) {
  // Trailing blanks do not count, so a short literal matches the padded 16-character field.
  for (int i = 1; i <= st::num_spgr_info; ++i)
    if (rt::eq_padded(st::spgr_info(i).hall.view(), symbol)) return i;
  return 0;
}

// Copies the rows, so later writes to the table leave the snapshot as it was.
std::vector<st::Spgr_Entry_Type> snapshot() {
  std::vector<st::Spgr_Entry_Type> v;
  for (int i = 1; i <= st::spgr_info.size(); ++i) v.push_back(st::spgr_info(i));
  return v;
}

// Loads the table before each test. A refill rewrites the rows, so these tests do not depend on
// the order they run in.
class SpgrInfo : public ::testing::Test {
 protected:
  void SetUp() override { st::set_spgr_info(); }
};

}  // namespace

// A plain TEST, because the fixture would load the table before the absent state could be seen.
TEST(SpgrInfoLifeCycle, AbsentFilledRefilledRemoved) {
  // Nothing in this executable touches the table before this test.
  st::remove_spgr_info();
  EXPECT_FALSE(st::spgr_info.allocated());
  st::remove_spgr_info();  // on an absent table: no change
  EXPECT_FALSE(st::spgr_info.allocated());

  st::set_spgr_info();
  ASSERT_TRUE(st::spgr_info.allocated());
  EXPECT_EQ(st::spgr_info.size(), 612);
  EXPECT_EQ(st::spgr_info.lbound(), 1);
  // Both names must refer to one object, or a load through one would not be seen through the
  // other.
  EXPECT_EQ(&st::Spgr_Info, &st::spgr_info);
  const auto first = snapshot();

  // A refill keeps the storage and writes the same rows, also over rows a
  // reader has spoiled.
  const st::Spgr_Entry_Type* storage = st::spgr_info.data();
  st::spgr_info(17).num = 99;
  st::spgr_info(17).hm = "X";
  st::set_spgr_info();
  // The same address means that a pointer to a row taken before a refill still points into the
  // table.
  EXPECT_EQ(st::spgr_info.data(), storage);
  EXPECT_EQ(st::spgr_info.size(), 612);
  EXPECT_EQ(snapshot(), first);

  st::remove_spgr_info();
  EXPECT_FALSE(st::spgr_info.allocated());
  EXPECT_EQ(st::spgr_info.size(), 0);
  st::set_spgr_info();
  EXPECT_EQ(snapshot(), first);
}

TEST(SpgrInfoLifeCycle, NeverTouchesErrorState) {
  // The flag is raised and the message filled beforehand, so that a load or removal that cleared
  // either would show up.
  st::err_symmetry_tables = true;
  rt::assign(st::err_symmetry_tables_mess, "kept");
  st::set_spgr_info();
  st::remove_spgr_info();
  st::set_spgr_info();
  EXPECT_TRUE(st::err_symmetry_tables);
  EXPECT_EQ(rt::trim(st::err_symmetry_tables_mess), "kept");
  // The flag is global; it is lowered again for tests that run later in the same process.
  st::err_symmetry_tables = false;
}

TEST_F(SpgrInfo, FirstAndLastRows) {
  const auto& r1 = st::spgr_info(1);
  EXPECT_EQ(r1.num, 1);
  EXPECT_EQ(r1.hm.view(), "P 1         ");
  EXPECT_EQ(r1.hall.view(), "P 1             ");
  EXPECT_EQ(r1.laue, 1);
  EXPECT_EQ(r1.pg, 1);
  // Three lower limits, then three upper ones. P 1 has only the lattice translations, so its box
  // is the whole cell and 24 stands for a full edge.
  EXPECT_EQ(r1.asu, (std::array<int32_t, 6>{0, 0, 0, 24, 24, 24}));
  EXPECT_EQ(r1.setting.view(), "     ");

  const auto& r612 = st::spgr_info(612);
  EXPECT_EQ(r612.num, 230);
  EXPECT_EQ(r612.hm.view(), "I A 3 D     ");
  EXPECT_EQ(r612.hall.view(), "-I 4bd 2c 3     ");
  EXPECT_EQ(r612.laue, 14);
  EXPECT_EQ(r612.pg, 39);
  EXPECT_EQ(r612.asu, (std::array<int32_t, 6>{-3, -3, 0, 3, 3, 6}));
  EXPECT_EQ(r612.setting.view(), "     ");
}

TEST_F(SpgrInfo, RowOrder) {
  // Numbers never decrease and every number has a row.
  std::set<int> seen;
  for (int i = 1; i <= 612; ++i) {
    if (i > 1) {
      EXPECT_GE(st::spgr_info(i).num, st::spgr_info(i - 1).num) << "row " << i;
    }
    seen.insert(st::spgr_info(i).num);
  }
  // 230 distinct whole numbers with smallest 1 and largest 230 leave no gap, so every number has a
  // row.
  EXPECT_EQ(seen.size(), 230u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 230);

  // Crystal systems in their fixed row ranges.
  struct Range {
    int first_row, last_row, first_num, last_num;
  };
  // The ranges join without gaps, 14 to 15, 162 to 163 and so on up to 612. As the numbers never
  // decrease, checking both ends of a range and the rows just outside it settles the rows between.
  for (const Range& r : {Range{1, 14, 1, 2}, Range{15, 162, 3, 15}, Range{163, 409, 16, 74}, Range{410, 494, 75, 142},
                         Range{495, 526, 143, 167}, Range{527, 553, 168, 194}, Range{554, 612, 195, 230}}) {
    EXPECT_EQ(st::spgr_info(r.first_row).num, r.first_num);
    EXPECT_EQ(st::spgr_info(r.last_row).num, r.last_num);
    // Row 1 has no row before it and row 612 none after it, so the outer checks are skipped there.
    if (r.first_row > 1) {
      EXPECT_LT(st::spgr_info(r.first_row - 1).num, r.first_num);
    }
    if (r.last_row < 612) {
      EXPECT_GT(st::spgr_info(r.last_row + 1).num, r.last_num);
    }
  }

  // The rows the space-group construction refers to by index.
  struct Fixed {
    int row;
    const char* hm;
  };
  // A row inserted or dropped earlier in the table would shift these indices and fail here.
  for (const Fixed& f : {Fixed{211, "P N M 21"}, Fixed{213, "P 21 N M"}, Fixed{215, "P M 21 N"}, Fixed{375, "B A M B"},
                         Fixed{429, "C 4 2 21"}, Fixed{457, "C -4 B 2"}, Fixed{463, "F -4 D 2"}}) {
    EXPECT_EQ(st::spgr_info(f.row).hm.trimmed(), f.hm) << "row " << f.row;
  }
}

TEST_F(SpgrInfo, FirstRowOfEachNumberIsItsDefaultSetting) {
  const std::set<int> two_origins = {48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                                     133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  const std::set<int> r_lattice = {146, 148, 155, 160, 161, 166, 167};
  const std::set<int> cell_choices = {5, 7, 8, 9, 12, 13, 14, 15};
  // A set drops duplicates silently, so the count catches a number typed twice in the list above.
  EXPECT_EQ(two_origins.size(), 24u);
  for (int n = 1; n <= 230; ++n) {
    // The scan stops at the first match, so this is the row that a lookup by bare number selects.
    const auto& r = st::spgr_info(row_by_number(n));
    const std::string_view code = r.setting.trimmed();
    if (two_origins.count(n)) {
      EXPECT_EQ(code, "1") << n;
      EXPECT_TRUE(r.hm.trimmed().ends_with(":1")) << n;
    } else if (r_lattice.count(n)) {
      EXPECT_EQ(code, "H") << n;
    } else if (n >= 3 && n <= 15) {
      // No. 5 has several cell choices and starts with "b1"; No. 3 has none and starts with "b".
      EXPECT_EQ(code, cell_choices.count(n) ? "b1" : "b") << n;
    } else {
      EXPECT_EQ(code, "") << n;
    }
  }
}

TEST_F(SpgrInfo, FieldsWellFormed) {
  std::set<std::string> hm_seen;
  for (int i = 1; i <= 612; ++i) {
    const auto& r = st::spgr_info(i);
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_GE(r.laue, 1);
    EXPECT_LE(r.laue, 14);
    EXPECT_GE(r.pg, 1);
    EXPECT_LE(r.pg, 39);
    for (int k = 0; k < 3; ++k) {
      // A lower limit equal to or above its upper one would make an empty box.
      EXPECT_LT(r.asu[k], r.asu[k + 3]);
      EXPECT_GE(r.asu[k], -12);
      EXPECT_LE(r.asu[k], 6);
      EXPECT_GE(r.asu[k + 3], 0);
      EXPECT_LE(r.asu[k + 3], 30);
    }
    // HM upper case, left-justified, single blanks between parts.
    const std::string_view hm = r.hm.view();
    EXPECT_NE(hm[0], ' ');
    // row_by_hm upper-cases only the key and compares it with the stored text as it stands, so a
    // lower-case letter in the table would make its row unreachable.
    EXPECT_EQ(klvr_string_utilities::u_case(hm), std::string(hm));
    // The padding is cut off first, since it would itself count as a double blank.
    EXPECT_EQ(hm.substr(0, static_cast<std::size_t>(rt::len_trim(hm))).find("  "), std::string_view::npos);
    // The Hall lookup left-justifies its key, so a stored symbol starting with a blank could not
    // match.
    EXPECT_NE(r.hall[0], ' ');
    // Only row 113 repeats another row's HM symbol.
    if (!hm_seen.insert(std::string(hm)).second) {
      EXPECT_EQ(i, 113);
    }
  }
}

TEST_F(SpgrInfo, Row113RepeatsRow111) {
  // The I-centred pair "I 1 2/C 1", "-I 2yc" belongs to No. 15 (rows 149,
  // 150); row 113 holds No. 13 as row 111 does, and lookups stop at 111.
  EXPECT_EQ(st::spgr_info(113), st::spgr_info(111));
  EXPECT_EQ(st::spgr_info(113).num, 13);
  EXPECT_EQ(row_by_hm("I 1 2/C 1"), 149);
  EXPECT_EQ(st::spgr_info(149).num, 15);
  EXPECT_EQ(row_by_hall("-I 2yc"), 149);
  EXPECT_EQ(row_by_hm("P 1 2/C 1"), 111);
  EXPECT_EQ(row_by_hall("-P 2yc"), 111);
  EXPECT_EQ(st::spgr_info(114).hm.trimmed(), "P 1 2/N 1");  // later rows keep their index
}

TEST_F(SpgrInfo, EveryRowReachable) {
  for (int i = 1; i <= 612; ++i) {
    const auto& r = st::spgr_info(i);
    SCOPED_TRACE("row " + std::to_string(i));
    // By HM symbol: the row itself (row 113 repeats row 111).
    const int by_hm = row_by_hm(r.hm.view());
    EXPECT_EQ(by_hm, i == 113 ? 111 : i);
    // By Hall symbol, with or without case: the first row of that symbol,
    // which holds the same number.
    const int by_hall = row_by_hall(r.hall.view());
    // ASSERT and not EXPECT: 0 means no match and must not be used as a row index below.
    ASSERT_GT(by_hall, 0);
    EXPECT_LE(by_hall, i);
    EXPECT_EQ(st::spgr_info(by_hall).num, r.num);
    // An earlier row whose Hall symbol differed only in case would be found by the first lookup
    // and not by this one.
    EXPECT_EQ(row_by_hall_exact(r.hall.view()), by_hall);
    // By number: the first row of the number.
    const int by_num = row_by_number(r.num);
    EXPECT_LE(by_num, i);
    EXPECT_EQ(st::spgr_info(by_num).num, r.num);
  }
}

TEST_F(SpgrInfo, LookupCases) {
  struct Case {
    const char* what;
    int got;
    int row;
  };
  // No. 48 gives row 283, the first origin, but the bare symbol "P N N N" gives row 284, the
  // second. Likewise No. 230 stops at row 611 although row 612 holds it too.
  const Case cases[] = {
      {"number 3", row_by_number(3), 15},
      {"number 48", row_by_number(48), 283},
      {"number 146", row_by_number(146), 498},
      {"number 230", row_by_number(230), 611},
      {"number 0", row_by_number(0), 0},
      {"number 231", row_by_number(231), 0},
      {"HM P 21/C", row_by_hm("P 21/C"), 126},
      {"HM p 21/c", row_by_hm("p 21/c"), 126},
      {"HM with blanks around", row_by_hm("   P 21/C   "), 126},
      {"HM without inner blank", row_by_hm("P21/C"), 0},
      {"HM P N N N", row_by_hm("P N N N"), 284},
      {"HM R 3:R", row_by_hm("R 3:R"), 499},
      {"HM P M 3", row_by_hm("P M 3"), 560},
      {"HM longer than 12 characters", row_by_hm("P 42/N B C:1X"), 478},
      {"HM blank", row_by_hm("   "), 0},
      {"Hall -P 2ybc", row_by_hall("-P 2ybc"), 125},
      {"Hall -p 2YBC", row_by_hall("-p 2YBC"), 125},
      {"Hall P 3*", row_by_hall("P 3*"), 499},
      {"Hall exact -P 2ybc", row_by_hall_exact("-P 2ybc"), 125},
      {"Hall exact, wrong case", row_by_hall_exact("-P 2YBC"), 0},
      {"Hall of 16 characters", row_by_hall("P 32 2c (0 0 -1)"), 507},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.row) << c.what;

  EXPECT_EQ(st::spgr_info(126).num, 14);
  EXPECT_EQ(st::spgr_info(126).setting.trimmed(), "b1");
  EXPECT_EQ(st::spgr_info(499).laue, 6);  // "-3 R"
  EXPECT_EQ(st::spgr_info(498).laue, 8);  // "-3"
  // Two HM spellings share one Hall symbol, so a Hall lookup ends at row 559 while "P M 3" still
  // finds row 560.
  EXPECT_EQ(st::spgr_info(560).hall, st::spgr_info(559).hall);
  EXPECT_EQ(st::spgr_info(559).hm.trimmed(), "P M -3");
  EXPECT_EQ(st::spgr_info(15).hall, st::spgr_info(16).hall);
}

TEST_F(SpgrInfo, TextsThatFillTheirFields) {
  // These symbols leave no blank at the end of the 16-character field; one character less would
  // lose the closing parenthesis.
  for (int row : {507, 540}) EXPECT_EQ(rt::len_trim(st::spgr_info(row).hall.view()), 16) << row;
  for (const char* hm :
       {"P 42/N B C:1", "P 42/N N M:1", "P 42/N M C:1", "P 42/N C M:1", "I 41/A M D:1", "I 41/A C D:1"}) {
    const int row = row_by_hm(hm);
    // Stops before a failed lookup could index row 0.
    ASSERT_GT(row, 0) << hm;
    EXPECT_EQ(rt::len_trim(st::spgr_info(row).hm.view()), 12) << hm;
  }
  EXPECT_EQ(st::spgr_info(540).hall.view(), "P 64 2c (0 0 -1)");
  // Without the minus sign the symbol has 15 characters and one blank remains in the field.
  EXPECT_EQ(st::spgr_info(505).hall.trimmed(), "P 31 2c (0 0 1)");
  EXPECT_EQ(st::spgr_info(504).hall.trimmed(), "P 3 2\"");
}

TEST_F(SpgrInfo, SettingCodes) {
  struct Case {
    int row;
    const char* code;
  };
  // The field holds five characters, which "1ba-c" fills. In such codes a digit for the origin
  // stands before the axes: row 290 has "1cab", row 165 only "cab".
  for (const Case& c :
       {Case{15, "b"},  Case{17, "c"},   Case{18, "a"},     Case{23, "b1"},     Case{25, "b2"},     Case{27, "b3"},
        Case{28, "b3"}, Case{69, "-b1"}, Case{165, "cab"},  Case{184, "ba-c"},  Case{186, "-cba"},  Case{188, "a-cb"},
        Case{283, "1"}, Case{284, "2"},  Case{290, "1cab"}, Case{384, "1ba-c"}, Case{393, "2a-cb"}, Case{349, ""},
        Case{498, "H"}, Case{499, "R"},  Case{612, ""}}) {
    EXPECT_EQ(st::spgr_info(c.row).setting.trimmed(), c.code) << "row " << c.row;
  }
}

TEST_F(SpgrInfo, CodesFollowTheNumber) {
  struct Case {
    int row;
    int laue;
    int pg;
  };
  // Neither code can be derived from the other. Rows 498 and 499 share pg 19 but have laue 8 and
  // 6, while rows 503 and 504 differ in both.
  for (const Case& c :
       {Case{8, 1, 2},    Case{180, 3, 7},   Case{181, 3, 9},   Case{182, 3, 8},  // mm2 orientations
        Case{185, 3, 9},  Case{187, 3, 8},   Case{281, 3, 8},   Case{454, 5, 17},  Case{452, 5, 16},  Case{461, 5, 16},
        Case{498, 8, 19}, Case{499, 6, 19},  Case{501, 8, 20},  Case{502, 6, 20},  Case{503, 10, 24}, Case{504, 9, 21},
        Case{510, 7, 21}, Case{512, 10, 25}, Case{515, 9, 22},  Case{516, 7, 22},  Case{518, 7, 22},  Case{524, 7, 23},
        Case{526, 7, 23}, Case{546, 12, 33}, Case{548, 12, 32}, Case{560, 13, 36}, Case{612, 14, 39}}) {
    EXPECT_EQ(st::spgr_info(c.row).laue, c.laue) << "row " << c.row;
    EXPECT_EQ(st::spgr_info(c.row).pg, c.pg) << "row " << c.row;
  }
}

TEST_F(SpgrInfo, AsymmetricUnitBoxes) {
  using Box = std::array<int32_t, 6>;
  struct Case {
    int row;
    Box box;
  };
  // Limits may be negative or start above 0: row 284 runs from -6 to 6 in y, row 604 from -6 to 0
  // in z.
  for (const Case& c :
       {Case{284, {0, -6, 0, 6, 6, 24}}, Case{526, {6, 6, 6, 30, 30, 18}}, Case{604, {-3, -3, -6, 9, 0, 0}},
        Case{605, {-3, -3, -6, 9, 0, 0}}, Case{607, {-3, -3, -6, 9, 0, 0}}, Case{608, {-3, -3, -6, 9, 0, 0}},
        // boxes enlarged to hold a whole asymmetric unit
        Case{281, {0, 0, 0, 6, 12, 24}}, Case{362, {0, 0, 0, 6, 6, 24}}, Case{400, {0, 0, 0, 12, 6, 12}},
        Case{429, {0, 0, 0, 6, 6, 24}}, Case{458, {0, 0, 0, 12, 24, 6}}, Case{477, {0, 0, 0, 12, 12, 12}},
        Case{541, {0, 0, 0, 16, 16, 6}}}) {
    EXPECT_EQ(st::spgr_info(c.row).asu, c.box) << "row " << c.row;
  }
  // Each true comparison adds 1, and k from 3 to 5 covers the upper limits. The box of row 526
  // starts at 6 and ends at 30 in x and y, so it passes 24 yet still spans one full edge.
  int above_24 = 0;
  for (int i = 1; i <= 612; ++i)
    for (int k = 3; k < 6; ++k) above_24 += st::spgr_info(i).asu[k] > 24;
  EXPECT_EQ(above_24, 2);  // row 526, x and y
}
