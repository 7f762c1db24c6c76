// Wyckoff-position table: life cycle, the search by symbol, the entries the
// table's readers rely on, and an independent check of every entry through
// the space-group operators of gemmi (orbit sizes, site symmetries).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/tables/symmetry_tables.h"
#include "library/tables/symmetry_tables_wyckoff.h"
#include "tests/support/oracle.h"

namespace st = klvr_symmetry_tables;

namespace {

const st::Wyckoff_Entry_Type* entry(std::string_view key) {
  const int i = st::wyckoff_entry_index(key);
  return i == 0 ? nullptr : &st::wyckoff_info(i);
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// The Hall symbol of the space-group row whose HM symbol names the entry.
std::string hall_of(std::string_view symbol) {
  st::set_spgr_info();
  for (int i = 1; i <= st::num_spgr_info; ++i) {
    if (upper(st::spgr_info(i).hm.trimmed()) == upper(symbol)) return std::string(st::spgr_info(i).hall.trimmed());
  }
  return {};
}

// One line per entry, "symbol|Hall symbol|count|rep;rep;...", with the
// entries given replaced by the lines given.
void write_orbit_dump(const std::string& path, const std::map<int, std::string>& replace = {}) {
  st::set_wyckoff_info();
  std::ofstream out(path);
  for (int i = 1; i <= st::wyckoff_info.size(); ++i) {
    if (const auto it = replace.find(i); it != replace.end()) {
      out << it->second << '\n';
      continue;
    }
    const st::Wyckoff_Entry_Type& e = st::wyckoff_info(i);
    const std::string hall = hall_of(e.symbol.trimmed());
    EXPECT_FALSE(hall.empty()) << e.symbol.trimmed();
    out << e.symbol.trimmed() << '|' << hall << '|' << e.num_orbit << '|';
    for (int k = 1; k <= e.num_orbit; ++k) out << (k > 1 ? ";" : "") << e.orbit[k - 1].trimmed();
    out << '\n';
  }
}

}  // namespace

// Runs first, so that in a run of the whole executable the table has not been
// touched yet (ctest runs every test in a process of its own anyway).
TEST(WyckoffInfoLifecycle, AbsentThenLoadedRewrittenInPlaceReleasedAndLoadedAgain) {
  EXPECT_FALSE(st::wyckoff_info.allocated());
  EXPECT_EQ(st::wyckoff_entry_index("P M M M"), 0);  // nothing to search

  st::set_wyckoff_info();
  ASSERT_TRUE(st::wyckoff_info.allocated());
  EXPECT_EQ(st::wyckoff_info.size(), 273);
  EXPECT_EQ(st::wyckoff_info.lbound(), 1);
  EXPECT_EQ(&st::Wyckoff_Info, &st::wyckoff_info);
  const auto* storage = st::wyckoff_info.data();
  const std::vector<st::Wyckoff_Entry_Type> first = st::wyckoff_info.vec();

  // A second load keeps the storage and writes every entry again.
  st::wyckoff_info(59).num_orbit = 3;
  st::wyckoff_info(59).orbit[25] = "";
  st::wyckoff_info(1).orbit[0] = "x,y,z";
  st::wyckoff_info(273).symbol = "I a -3 d";
  st::set_wyckoff_info();
  EXPECT_EQ(st::wyckoff_info.data(), storage);
  EXPECT_TRUE(st::wyckoff_info.vec() == first);

  st::remove_wyckoff_info();
  EXPECT_FALSE(st::wyckoff_info.allocated());
  EXPECT_EQ(st::wyckoff_entry_index("P M M M"), 0);
  st::remove_wyckoff_info();  // unloaded already: nothing happens
  EXPECT_FALSE(st::wyckoff_info.allocated());

  st::set_wyckoff_info();
  ASSERT_TRUE(st::wyckoff_info.allocated());
  EXPECT_TRUE(st::wyckoff_info.vec() == first);
}

// The search compares the first 12 characters of the key exactly.
TEST(WyckoffInfoSearch, KeysFoundOrNot) {
  st::set_wyckoff_info();
  const struct {
    const char* key;
    int index;  // 0: no entry
    int count;
  } cases[] = {
      {"P 1", 1, 0},
      {"P -1", 2, 8},
      {"P 2/M", 14, 14},
      {"P M M M", 59, 26},
      {"P N N N:1", 60, 12},
      {"P N N N", 61, 12},
      {"P 4/M M M", 143, 20},
      {"I 41/A C D:1", 171, 6},
      {"R 3", 176, 1},
      {"R 3:R", 177, 1},
      {"P M -3 M", 260, 13},
      {"I A -3 D", 273, 7},
      // Keys that fill all 12 characters.
      {"P 42/N B C:1", 157, 10},
      {"P 42/N N M:1", 159, 13},
      {"I 41/A M D:1", 169, 8},
      // Compared on the first 12 characters only; blank padding is part of the key.
      {"P 42/N B C:1 and more", 157, 10},
      {"P M M M             ", 59, 26},
      {"A B M 2", 51, 3},
      {"A B A 2", 53, 1},
      // Full symbols, other axes and cell choices without special positions, other
      // settings of the setting table, and case or blanks that differ: no entry.
      {"P 1 2/M 1", 0, 0},
      {"P 1 1 2/M", 0, 0},
      {"P N", 0, 0},
      {"P A", 0, 0},
      {"A N", 0, 0},
      {"I A", 0, 0},
      {"A E M 2", 0, 0},
      {"A E A 2", 0, 0},
      {"C 4 2 21", 0, 0},
      {"C -4 B 2", 0, 0},
      {"F -4 D 2", 0, 0},
      {"F 4/M M M", 0, 0},
      {"P M 3 M", 0, 0},
      {"F D 3 M", 0, 0},
      {"p m m m", 0, 0},
      {"P m m m", 0, 0},
      {" P M M M", 0, 0},
      {"P  M M M", 0, 0},
      {"P N N N:2", 0, 0},
      {"R 3:H", 0, 0},
      {"", 0, 0},
      {"            ", 0, 0},
      {"                    ", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key \"") + c.key + "\"");
    const int i = st::wyckoff_entry_index(c.key);
    EXPECT_EQ(i, c.index);
    if (i != 0) {
      EXPECT_EQ(st::wyckoff_info(i).num_orbit, c.count);
    }
  }
}

TEST(WyckoffInfoEntries, RepresentativesTheReadersRelyOn) {
  st::set_wyckoff_info();
  const struct {
    const char* key;
    int slot;
    const char* text;
  } cases[] = {
      {"P -1", 1, "0,0,0"},
      {"P -1", 8, "1/2,1/2,1/2"},
      {"R 3", 1, "0,0,z"},
      {"R 3:R", 1, "x,x,x"},
      {"R -3:R", 1, "0,0,0"},
      {"R -3:R", 2, "1/2,1/2,1/2"},
      {"R -3:R", 3, "x,x,x"},
      {"R -3:R", 4, "1/2,0,0"},
      {"R -3:R", 5, "0,1/2,1/2"},
      {"C 2/M", 6, "1/4,1/4,1/2"},
      {"A 2/M", 6, "1/2,1/4,3/4"},
      {"I 2/M", 6, "1/4,1/4,3/4"},
      {"P N N N:1", 5, "1/4,1/4,1/4"},
      {"P N N N:1", 6, "3/4,3/4,3/4"},
      {"P N N N", 5, "1/2,1/2,1/2"},
      {"P N N N", 6, "0,0,0"},
      {"C C C A", 1, "0,1/4,1/4"},
      {"C C C A", 2, "0,1/4,3/4"},
      {"C C C A:1", 1, "0,0,0"},
      {"C C C A:1", 2, "0,0,1/2"},
      {"P 4/N N C", 4, "1/4,3/4,0"},
      {"P 4/N N C", 5, "1/4,1/4,z"},
      {"I 41 2 2", 5, "-x,x,0"},
      {"P 4 B M", 2, "0,1/2,z"},
      {"I 4 C M", 2, "1/2,0,z"},
      {"P 4 M M", 3, "1/2,0,z"},
      {"I 4 M M", 2, "0,1/2,z"},
      {"P 42 M C", 3, "0,1/2,z"},
      {"P 4/N B M:1", 13, "x,x+1/2,z"},
      {"P 4/N B M", 13, "x,-x,z"},
      {"P 4/N M M:1", 10, "x,x+1/2,z"},
      {"P 4/N M M", 10, "x,x,z"},
      {"P 42/N N M:1", 13, "x,x,z"},
      {"P 42/N N M", 13, "x,-x,z"},
      {"P 42/N C M:1", 9, "x,x+1/2,z"},
      {"P 42/N C M", 9, "x,x,z"},
      {"P 42/N B C:1", 1, "0,1/2,1/4"},
      {"P 42/N B C:1", 7, "0,0,z"},
      {"P -4 2 C", 7, "x,0,1/4"},
      {"P -4 2 C", 13, "0,1/2,z"},
      {"P -4 N 2", 6, "x,-x+1/2,1/4"},
      {"P -4 N 2", 7, "x,x+1/2,1/4"},
      {"P 4/M C C", 5, "0,1/2,0"},
      {"P 4/M C C", 6, "0,1/2,1/4"},
      {"P 42/M C M", 5, "0,1/2,1/4"},
      {"P 42/M C M", 6, "0,1/2,0"},
      {"P 62 2 2", 4, "1/2,0,1/2"},
      {"P 64 2 2", 4, "1/2,0,1/2"},
      {"P 6 2 2", 12, "x,-x,0"},
      {"P 6 2 2", 13, "x,-x,1/2"},
      {"P 31 1 2", 1, "x,-x,1/3"},
      {"P 32 1 2", 1, "x,-x,2/3"},
      {"P 61 2 2", 2, "x,2x,1/4"},
      {"P 65 2 2", 2, "x,2x,3/4"},
      {"R -3 C:R", 5, "x,-x+1/2,1/4"},
      {"F M -3 C", 1, "1/4,1/4,1/4"},
      {"F M -3 C", 2, "0,0,0"},
      {"P 21 3", 1, "x,x,x"},
      {"P N -3", 4, "1/4,3/4,3/4"},
      {"P N -3:1", 4, "0,1/2,1/2"},
      {"I -4 3 M", 3, "x,x,x"},
      {"I -4 3 M", 4, "1/4,1/2,0"},  // a line before a point
      {"F D -3 M:1", 8, "1/8,y,-y+1/4"},
      {"F D -3 M", 8, "0,y,-y"},
      {"I A -3 D", 7, "1/8,y,-y+1/4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " slot " + std::to_string(c.slot));
    const st::Wyckoff_Entry_Type* e = entry(c.key);
    ASSERT_NE(e, nullptr);
    ASSERT_LE(c.slot, e->num_orbit);
    EXPECT_EQ(e->orbit[c.slot - 1].view(), rt::ftext(15, c.text));
  }
}

TEST(WyckoffInfoEntries, WholeEntries) {
  st::set_wyckoff_info();
  const struct {
    const char* key;
    std::vector<std::string> orbit;
  } cases[] = {
      {"P M M M",
       {"0,0,0",   "1/2,0,0",   "0,0,1/2",   "1/2,0,1/2", "0,1/2,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,1/2,1/2", "x,0,0",
        "x,0,1/2", "x,1/2,0",   "x,1/2,1/2", "0,y,0",     "0,y,1/2", "1/2,y,0",   "1/2,y,1/2", "0,0,z",       "0,1/2,z",
        "1/2,0,z", "1/2,1/2,z", "0,y,z",     "1/2,y,z",   "x,0,z",   "x,1/2,z",   "x,y,0",     "x,y,1/2"}},
      {"P 2/M",
       {"0,0,0", "0,1/2,0", "0,0,1/2", "1/2,0,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,1/2", "0,y,0",
        "1/2,y,0", "0,y,1/2", "1/2,y,1/2", "x,0,z", "x,1/2,z"}},
      {"P N N N",
       {"1/4,1/4,1/4", "3/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,1/4", "1/2,1/2,1/2", "0,0,0", "x,1/4,1/4", "x,1/4,3/4",
        "1/4,y,1/4", "3/4,y,1/4", "1/4,1/4,z", "1/4,3/4,z"}},
      {"R -3 M:R", {"0,0,0", "1/2,1/2,1/2", "x,x,x", "1/2,0,0", "0,1/2,1/2", "x,-x,0", "x,-x,1/2", "x,x,z"}},
      {"P N -3 M",
       {"1/4,1/4,1/4", "0,0,0", "1/2,1/2,1/2", "1/4,3/4,3/4", "x,x,x", "1/2,1/4,3/4", "x,1/4,1/4", "x,1/4,3/4",
        "1/2,y,y+1/2", "1/2,y,-y", "x,x,z"}},
      // Only the general position: count 0.
      {"P 1", {}},
      {"P 21", {}},
      {"P C", {}},
      {"C C", {}},
      {"P 21 21 21", {}},
      {"P C A 21", {}},
      {"P N A 21", {}},
      {"P 41", {}},
      {"P 43", {}},
      {"P 31", {}},
      {"P 32", {}},
      {"P 61", {}},
      {"P 65", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const st::Wyckoff_Entry_Type* e = entry(c.key);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->num_orbit, static_cast<int>(c.orbit.size()));
    for (int k = 1; k <= 26; ++k)
      EXPECT_EQ(e->orbit[k - 1].view(), rt::ftext(15, k <= e->num_orbit ? c.orbit[k - 1] : "")) << "slot " << k;
  }
}

// Invariants of the loaded table that its readers rely on.
TEST(WyckoffInfoEntries, KeysAndSlotsOfEveryEntry) {
  st::set_wyckoff_info();
  st::set_spgr_info();
  std::set<std::string> spgr_symbols;
  for (int i = 1; i <= st::spgr_info.ubound(); ++i) spgr_symbols.insert(st::spgr_info(i).hm.str());
  std::set<std::string> seen;
  for (int i = 1; i <= 273; ++i) {
    const st::Wyckoff_Entry_Type& e = st::wyckoff_info(i);
    SCOPED_TRACE(std::to_string(i) + " " + e.symbol.str());
    EXPECT_TRUE(seen.insert(e.symbol.str()).second) << "repeated";
    EXPECT_TRUE(spgr_symbols.count(e.symbol.str())) << "not a symbol of the setting table";
    EXPECT_EQ(st::wyckoff_entry_index(e.symbol.view()), i);
    ASSERT_GE(e.num_orbit, 0);
    ASSERT_LE(e.num_orbit, 26);
    EXPECT_EQ(e.num_orbit == 26, e.symbol.trimmed() == "P M M M");
    for (int k = 1; k <= 26; ++k) {
      const std::string_view s = e.orbit[k - 1].view();
      if (k <= e.num_orbit) {
        EXPECT_GT(rt::len_trim(s), 0) << "slot " << k;
        EXPECT_EQ(std::string(rt::trim(s)).find(' '), std::string::npos) << "slot " << k;
      } else {
        EXPECT_EQ(rt::len_trim(s), 0) << "slot " << k;
      }
    }
  }
}

// Every coordinate of every representative is one of the forms the table
// uses: a constant in [0, 1), a free coordinate, or a free coordinate plus a
// constant; three coordinates joined by commas, at most 12 characters.
TEST(WyckoffInfoEntries, CoordinatesOfEveryRepresentative) {
  st::set_wyckoff_info();
  const std::set<std::string> forms = {"0",     "1/2",   "1/4",    "3/4",   "1/3",   "2/3",    "1/8",   "3/8", "5/8",
                                       "7/8",   "1/6",   "5/6",    "x",     "y",     "z",      "-x",    "-y",  "2x",
                                       "x+1/2", "x+1/4", "-x+1/2", "y+1/2", "y+1/4", "-y+1/2", "-y+1/4"};
  for (int i = 1; i <= 273; ++i) {
    const st::Wyckoff_Entry_Type& e = st::wyckoff_info(i);
    for (int k = 1; k <= e.num_orbit; ++k) {
      const std::string r(e.orbit[k - 1].trimmed());
      SCOPED_TRACE(e.symbol.str() + " slot " + std::to_string(k) + " " + r);
      EXPECT_LE(r.size(), 12u);
      std::vector<std::string> coords;
      std::string::size_type start = 0, comma;
      while ((comma = r.find(',', start)) != std::string::npos) {
        coords.push_back(r.substr(start, comma - start));
        start = comma + 1;
      }
      coords.push_back(r.substr(start));
      ASSERT_EQ(coords.size(), 3u);
      for (const std::string& c : coords) EXPECT_TRUE(forms.count(c)) << "coordinate " << c;
    }
  }
}

// Every representative is a Wyckoff position of its setting by the
// operators of a second library (gemmi, through the Hall symbol of the
// space-group table): a special orbit, pointwise fixed by its site symmetry
// and the whole fixed space of it, orbit sizes not decreasing, no two fixed
// points in one orbit (see the script). Fails when python or gemmi cannot run.
TEST(WyckoffInfoOracle, RepresentativesAreWyckoffPositionsOfGemmiOperators) {
  write_orbit_dump("wyckoff_orbit_dump.txt");
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/wyck_orbit_check.py", {"wyckoff_orbit_dump.txt"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("273 entries, 0 failures"), std::string::npos) << r.out << r.err;
}

// The check sees entries spoiled the ways a transcription goes wrong: a point
// that repeats another one of its orbit, a line inside a plane of the same
// site symmetry, the general position among the special ones.
TEST(WyckoffInfoOracle, OrbitCheckFindsSpoiledEntries) {
  st::set_wyckoff_info();
  const int p_1 = st::wyckoff_entry_index("P -1");
  const int p2m = st::wyckoff_entry_index("P 2/M");
  const int pmmm = st::wyckoff_entry_index("P M M M");
  ASSERT_GT(p_1 * p2m * pmmm, 0);
  write_orbit_dump(
      "wyckoff_spoiled_dump.txt",
      {{p_1, "P -1|-P 1|2|0,0,0;1,0,0"}, {p2m, "P 2/M|-P 2y|2|0,y,0;x,0,0"}, {pmmm, "P M M M|-P 2 2|2|0,0,0;x,y,z"}});
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/wyck_orbit_check.py", {"wyckoff_spoiled_dump.txt"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  for (const char* expected :
       {"P -1: representative 2 '1,0,0': in the orbit of representative 1",
        "P 2/M: representative 2 'x,0,0': the fixed points of its site symmetry form a space of dimension 2, not 1",
        "P M M M: representative 2 'x,y,z': orbit of 8 points in a group of order 8"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
}
