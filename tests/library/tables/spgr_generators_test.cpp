// Generator table of the 230 space-group types: filling, lookup by number
// and by symbol, the error state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "library/tables/symmetry_tables.h"

namespace st = klvr_symmetry_tables;

namespace {

// Looks up space groups by number and by symbol through lookup(), which hands get_generators a
// 20-character symbol and returns the text together with the error flag. Expected texts come from
// the constants here or from the table rows themselves. The table, flag and message are globals
// shared by the tests, so the first test must meet an unfilled table, while later ones fill it by
// set_it_gen or by a lookup.
const std::string kMessage = rt::ftext(150, " Error in the symbol or number of the space group");
const char* const kP21c = " -x,y+1/2,-z+1/2; -x,-y,-z";
const char* const kIa3d = " x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4; -x,-y,-z";

// get_generators into a 130-character text that starts as "untouched".
struct Result {
  std::string text;
  // Copied right after the call, because the next lookup overwrites the global flag.
  bool err;
};
Result lookup(const std::string& symbol, std::size_t width = 130) {
  std::string g = rt::ftext(width, "untouched");
  st::get_generators(rt::ftext(20, symbol), g);
  return {g, st::err_symmetry_tables};
}

}  // namespace

TEST(SpgrGenerators, FilledOnFirstLookup) {
  // Nothing in this executable fills the table before this test.
  EXPECT_FALSE(st::it_generator_table_filled);
  // The 230 rows exist as blank text before the fill, so the size alone does not tell whether the
  // table is ready.
  EXPECT_EQ(st::it_generator_table.size(), 230);
  EXPECT_EQ(st::it_generator_table(14), std::string(120, ' '));
  lookup("14");
  EXPECT_TRUE(st::it_generator_table_filled);
  // The symbol takes columns 1 to 10, the colon column 11. The generator text starts at column 12,
  // which is why the expected strings begin with a blank.
  EXPECT_EQ(st::it_generator_table(14), rt::ftext(120, std::string("P 21/c    :") + kP21c));
}

TEST(SpgrGenerators, RowLayout) {
  st::set_it_gen();
  for (int n = 1; n <= 230; ++n) {
    const std::string& row = st::it_generator_table(n);
    SCOPED_TRACE("row " + std::to_string(n));
    ASSERT_EQ(row.size(), 120u);
    EXPECT_NE(row[0], ' ');
    EXPECT_EQ(rt::sub(row, 11, 12), ": ");
    EXPECT_NE(row[12], ' ');
    EXPECT_LE(rt::len_trim(row), 114);
    // The identity stands only in row 1.
    bool has_identity = false;
    std::string_view rest = rt::trim(rt::sub(row, 13, 120));
    while (!rest.empty()) {
      // The last generator has no semicolon after it: find then gives npos, and min turns that
      // into the length of the rest.
      const std::size_t semi = std::min(rest.find(';'), rest.size());
      has_identity |= rt::trim(rt::adjustl(rest.substr(0, semi))) == "x,y,z";
      // On the last piece semi + 1 would pass the end, so the clamp empties the view and ends the
      // loop.
      rest.remove_prefix(std::min(semi + 1, rest.size()));
    }
    EXPECT_EQ(has_identity, n == 1);
  }
  // 11 columns up to the colon plus the 6 of " x,y,z" make 17.
  EXPECT_EQ(rt::len_trim(st::it_generator_table(1)), 17);
  EXPECT_EQ(rt::trim(st::it_generator_table(230)), std::string("I a -3 d  :") + kIa3d);
  // Rows 227 and 228 keep their separators without blanks after the first.
  EXPECT_NE(rt::index(st::it_generator_table(227), "x+1/2,y,z+1/2;-x+3/4"), 0);
}

TEST(SpgrGenerators, LookupCases) {
  struct Case {
    const char* symbol;
    const char* generators;  // nullptr: unchanged
    bool err;
  };
  // A leading integer is taken as the number even when a blank or comma and more text follow. An
  // integer out of range sets the flag but still writes "x,y,z", while an unmatched symbol leaves
  // the text alone. Symbols match in either case, but their blanks must agree.
  const Case cases[] = {
      {"14", kP21c, false},
      {" 14", kP21c, false},
      {"+14", kP21c, false},
      {"14 extra words", kP21c, false},
      {"14,15", kP21c, false},
      {"230", kIa3d, false},
      {"1", " x,y,z", false},
      {"0", " x,y,z", true},
      {"231", " x,y,z", true},
      {"-5", " x,y,z", true},
      {"99999999999", nullptr, true},  // not an integer: read as a symbol
      {"P 21/c", kP21c, false},
      {"p 21/c", kP21c, false},
      {"P 21/C", kP21c, false},
      {"P21/c", nullptr, true},
      {" P 21/c", nullptr, true},
      {"C 2 2 2", " x+1/2,y+1/2,z; -x,-y,z; -x,y,-z", false},
      {"C 2 2 21", " x+1/2,y+1/2,z; -x,-y,z+1/2; -x,y,-z+1/2", false},
      {"P 42 2", nullptr, true},
      {"I a -3 d", kIa3d, false},
      {"R -3 c", " x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z", false},
      {"", nullptr, true},
      {"   ", nullptr, true},
      {"14.0", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("symbol '") + c.symbol + "'");
    const Result r = lookup(c.symbol);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.text, rt::ftext(130, c.generators ? c.generators : "untouched"));
    // The message is compared only after a failure, since a success leaves the older one standing.
    if (c.err) {
      EXPECT_EQ(st::err_symmetry_tables_mess, kMessage);
    }
  }
}

TEST(SpgrGenerators, EveryNumberAndSymbolFound) {
  st::set_it_gen();
  for (int n = 1; n <= 230; ++n) {
    const std::string row = st::it_generator_table(n);
    // Columns 12 to 120 are 109 characters, the width given to both lookups, so nothing is cut or
    // padded.
    const std::string part(rt::sub(row, 12, 120));
    SCOPED_TRACE("row " + std::to_string(n));
    const Result by_number = lookup(std::to_string(n), 109);
    EXPECT_FALSE(by_number.err);
    EXPECT_EQ(by_number.text, part);
    const Result by_symbol = lookup(std::string(rt::trim(rt::sub(row, 1, 10))), 109);
    EXPECT_FALSE(by_symbol.err);
    EXPECT_EQ(by_symbol.text, part);
  }
}

TEST(SpgrGenerators, ResultCutOrPadded) {
  EXPECT_EQ(lookup("14", 10).text, " -x,y+1/2,");
  EXPECT_EQ(lookup("14", 0).text, "");
  EXPECT_EQ(lookup("14", 120).text, rt::ftext(120, kP21c));
  // A symbol text longer than 20 characters: trailing blanks do not count,
  // anything else does.
  std::string g = rt::ftext(130);
  st::get_generators(rt::ftext(60, "P 21/c"), g);
  EXPECT_FALSE(st::err_symmetry_tables);
  EXPECT_EQ(g, rt::ftext(130, kP21c));
  st::get_generators("P 21/c           x", g);
  EXPECT_TRUE(st::err_symmetry_tables);
}

TEST(SpgrGenerators, ErrorStateAcrossCalls) {
  // Emptied first, so that the message found after the failing lookup must have been written by
  // it.
  rt::assign(st::err_symmetry_tables_mess, "");
  lookup("0");
  EXPECT_TRUE(st::err_symmetry_tables);
  EXPECT_EQ(st::err_symmetry_tables_mess, kMessage);
  // A success clears the flag and leaves the message.
  lookup("14");
  EXPECT_FALSE(st::err_symmetry_tables);
  EXPECT_EQ(st::err_symmetry_tables_mess, kMessage);
  EXPECT_EQ(st::err_symmetry_tables_mess.size(), 150u);
}
