// Symmetry-element symbols: the documented cases and an independent
// derivation (numpy) of kind, sense, screw or glide part and location for
// every operator of every setting of an independent space-group table.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

std::string symbol_of(const std::string& op) {
  std::string s(100, ' ');
  cs::symmetry_symbol_xyz(op, s);
  return std::string(rt::trim(s));
}

std::string symbol_of(const cs::Mat3i& r, const cs::Vec3f& t) {
  std::string s(100, ' ');
  cs::symmetry_symbol_str(r, t, s);
  return std::string(rt::trim(s));
}

struct Case {
  const char* op;
  const char* symbol;
};

TEST(SymmetryElements, DocumentedOperators) {
  const Case cases[] = {
      {"x,y,z", "1"},
      {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
      {"-x,-y,-z", "-1 0,0,0"},
      {"-x+1/2,-y,-z+1/2", "-1 1/4,0,1/4"},
      {"-y,x,z", "4+ 0,0,z"},
      {"y,-x,z", "4- 0,0,z"},
      {"-x,-y,z", "2 0,0,z"},
      {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
      {"-y,x,z+1/4", "4+ (0,0,1/4) 0,0,z"},
      {"-y+1/2,x,z", "4+ 1/4,1/4,z"},
      {"x,y,-z", "m x,y,0"},
      {"-x+1/2,y,z", "m 1/4,y,z"},
      {"x+1/2,y,-z", "a x,y,0"},
      {"x,y+1/2,-z+1/2", "b x,y,1/4"},
      {"x+1/2,y+1/2,-z", "n (1/2,1/2,0) x,y,0"},
      {"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
      {"x+1/4,y-1/4,-z", "d (1/4,-1/4,0) x,y,0"},
      // (-1/4,1/4,0) is none of the d patterns: a general glide.
      {"x-1/4,y+1/4,-z", "g (-1/4,1/4,0) x,y,0"},
      {"z,x,y", "3+ x,x,x"},
      {"y,z,x", "3- x,x,x"},
      {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
      {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
      {"-x+y,-x,z", "3- 0,0,z"},
      {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
      {"y,x,-z", "2 x,x,0"},
      {"x-y,-y,-z", "2 x,0,0"},
      {"-x+y,y,z", "m x,2x,z"},
  };
  for (const Case& c : cases) EXPECT_EQ(symbol_of(c.op), c.symbol) << c.op;
}

TEST(SymmetryElements, NegativeGlideComponentIsAGlide) {
  // x-1/2,y,-z is an a-glide written with a negative translation: its
  // intrinsic part (-1/2,0,0) must not be mistaken for a mirror.
  EXPECT_EQ(symbol_of("x-1/2,y,-z"), "g (-1/2,0,0) x,y,0");
  EXPECT_EQ(symbol_of("-x-1/2,y,z"), "m -1/4,y,z");
}

TEST(SymmetryElements, NonCrystallographicRotationGivesBlank) {
  // Trace 2, determinant -1: no rotation type.
  const cs::Mat3i r = cs::Mat3i::rows(1, 0, 0, 0, 0, 1, 0, 1, 1);
  std::string s(40, '#');
  cs::symmetry_symbol_str(r, cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_EQ(s, std::string(40, ' '));
}

TEST(SymmetryElements, SymbolIsCutToTheCallersText) {
  std::string s(6, ' ');
  cs::symmetry_symbol_xyz("-x,-y,z+1/2", s);
  EXPECT_EQ(s, "2 (0,0");
}

TEST(SymmetryElements, OperatorRecordAndText) {
  cs::Symop_Type op;
  op.rotation = cs::Mat3i::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
  op.translation = cs::Vec3f(0.0f, 0.5f, 0.0f);
  std::string s(40, ' ');
  cs::symmetry_symbol_op(op, s);
  EXPECT_EQ(rt::trim(s), "2 (0,1/2,0) 0,y,0");
}

TEST(SymmetryElements, LocationTexts) {
  struct Loc {
    cs::Vec3f ts, x;
    cs::Vec3i ix;
    const char* text;
  };
  const Loc cases[] = {
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0, 0, 3}, "0,0,z"},
      {{0.5f, 0.0f, 0.25f}, {-1.0f, 1.0f, 0.0f}, {1, 1, 0}, "-x+1/2,x,1/4"},
      // A coefficient 1/2 makes the line be written with whole numbers.
      {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1, 1, 0}, "2x,x,0"},
      {{0.0f, -0.25f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0, 2, 0}, "0,y-1/4,0"},
      {{0.25f, 0.75f, 0.125f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, "1/4,3/4,1/8"},
  };
  for (const Loc& c : cases) {
    std::string text(30, ' ');
    cs::get_string_resolv(c.ts, c.x, c.ix, text);
    EXPECT_EQ(rt::trim(text), c.text);
  }
}

// Every operator of every setting of an independent table, checked by an
// independent derivation of its element.
TEST(SymmetryElements, AgreeWithIndependentDerivation) {
  const std::string script = "tests/library/symmetry/oracles/symmetry_symbols_elements.py";
  const klvr_test::ProcessResult ops = klvr_test::run_python(script, {"ops"});
  ASSERT_EQ(ops.status, 0) << ops.err;
  std::string input;
  int count = 0;
  for (const std::string& line : klvr_test::split_lines(ops.out)) {
    if (line.empty()) continue;
    std::istringstream in(line);
    cs::Mat3i r;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) in >> r(i, j);
    cs::Vec3f t;
    for (int i = 1; i <= 3; ++i) {
      std::string f;
      in >> f;
      const std::size_t slash = f.find('/');
      t(i) = slash == std::string::npos ? std::stof(f)
                                        : static_cast<float>(std::stoi(f.substr(0, slash))) /
                                              static_cast<float>(std::stoi(f.substr(slash + 1)));
    }
    input += line + " | " + symbol_of(r, t) + "\n";
    ++count;
  }
  ASSERT_GT(count, 5000);
  const klvr_test::ProcessResult check = klvr_test::run_python(script, {"check"}, input);
  EXPECT_EQ(check.status, 0) << check.out.substr(0, 4000) << check.err;
  EXPECT_NE(check.out.find("checked " + std::to_string(count)), std::string::npos) << check.out.substr(0, 400);
}

}  // namespace
