// The Hall-symbol decoder: the reduced operator lists, centres and lattices
// of characteristic symbols, the reading rules of the symbol, and its
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

struct Hall {
  int32_t system = -9, centre = -9, lattice = -9, n = -9, generators = -9;
  std::vector<cs::Mat3i> rot = std::vector<cs::Mat3i>(48);
  std::vector<cs::Vec3f> tra = std::vector<cs::Vec3f>(48);
  std::string lattice_symbol = "##";
  cs::Vec3f centre_origin = cs::Vec3f(9.0f, 9.0f, 9.0f);
};

Hall decode(std::string_view symbol) {
  Hall h;
  cs::get_so_from_hall(h.system, h.centre, h.lattice, h.n, rt::View1<cs::Mat3i>(h.rot.data(), 48),
                       rt::View1<cs::Vec3f>(h.tra.data(), 48), h.lattice_symbol, h.centre_origin, h.generators, symbol);
  return h;
}

int units_of(float t) { return static_cast<int>(std::lround(24.0f * t)); }

// The operators of an x,y,z list ("x,y,z; -y,x,z+1/4") as texts of the
// rotation rows and the translation in 24ths, for readable comparisons.
std::string op_key(const cs::Mat3i& r, const cs::Vec3f& t) {
  std::string s;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) s += std::to_string(r(i, j)) + " ";
    s += "| ";
  }
  for (int i = 1; i <= 3; ++i) s += std::to_string(units_of(t(i))) + " ";
  return s;
}

std::vector<std::string> expected_ops(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string text = list.substr(start, end - start);
    cs::Mat3i r;
    cs::Vec3f t;
    cs::read_xsym(text, 1, r, rt::View1<float>(t.data(), 3));
    EXPECT_FALSE(cs::symm_error) << text;
    for (int i = 1; i <= 3; ++i) {
      long u = std::lround(24.0f * t(i)) % 24;
      t(i) = static_cast<float>(u < 0 ? u + 24 : u) / 24.0f;
    }
    out.push_back(op_key(r, t));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> got_ops(const Hall& h) {
  std::vector<std::string> out;
  for (int k = 0; k < h.n; ++k) out.push_back(op_key(h.rot[k], h.tra[k]));
  return out;
}

struct Case {
  const char* symbol;
  int centre;
  int lattice;
  int generators;
  float cx, cy, cz;  // centre of inversion
  const char* ops;   // the reduced list in order; empty: not checked
  int n;             // operator count
};

TEST(CrystallographicSymmetryHall, CharacteristicSymbols) {
  const Case cases[] = {
      {"P 1", 1, 1, 1, 0, 0, 0, "x,y,z", 1},
      {"-P 1", 2, 1, 1, 0, 0, 0, "x,y,z", 1},
      {"P -1", 2, 1, 1, 0, 0, 0, "x,y,z", 1},
      {"P 2y", 1, 1, 1, 0, 0, 0, "x,y,z;-x,y,-z", 2},
      {"p 2y", 1, 1, 1, 0, 0, 0, "x,y,z;-x,y,-z", 2},
      {"-P 2ybc", 2, 1, 1, 0, 0, 0, "x,y,z;-x,y+1/2,-z+1/2", 2},
      {"P 2 2 -1n", 0, 1, 2, 0.25f, 0.25f, 0.25f, "x,y,z;-x,-y,z;x,-y,-z;-x,y,-z", 4},
      {"F 4d 2 3 -1d", 0, 7, 3, 0.125f, 0.125f, 0.125f, "", 24},
      {"I 4bw -1bw", 0, 5, 1, 0.0f, 0.25f, 0.125f, "x,y,z;-y,x+1/2,z+1/4;y+1/2,-x,z+3/4;-x,-y,z", 4},
      {"P 31 2c (0 0 1)", 1, 1, 2, 0, 0, 0, "x,y,z;-y,x-y,z+1/3;-y,-x,-z+2/3;-x+y,-x,z+2/3;x,x-y,-z;-x+y,y,-z+1/3", 6},
      {"P 4w", 1, 1, 1, 0, 0, 0, "x,y,z;-y,x,z+1/4;-x,-y,z+1/2;y,-x,z+3/4", 4},
      {"P 61", 1, 1, 1, 0, 0, 0, "x,y,z;x-y,x,z+1/6;-y,x-y,z+1/3;-x,-y,z+1/2;-x+y,-x,z+2/3;y,-x+y,z+5/6", 6},
      {"P 2x 2y (0 0 1)", 1, 1, 2, 0, 0, 0, "x,y,z;x,-y,-z+1/6;-x,y,-z+1/6;-x,-y,z", 4},
      {"-I 4 2 3", 2, 5, 3, 0, 0, 0, "", 24},
      {"F 4 2 3", 1, 7, 3, 0, 0, 0, "", 24},
      // The origin shift moves the inversion at the origin with the rest.
      {"-P 2 (0 0 3)", 0, 1, 1, 0.0f, 0.0f, 0.25f, "x,y,z;-x,-y,z", 2},
      // An inversion term does not hide a following origin shift.
      {"P 2 -1n (0 0 3)", 0, 1, 1, 0.25f, 0.25f, 0.0f, "x,y,z;-x,-y,z", 2},
      // An inversion term without translation is the centre code's only.
      {"P 2 -1", 2, 1, 2, 0, 0, 0, "x,y,z;-x,-y,z", 2},
      // Components of the origin shift are whole twelfths of any size (6
      // and 10 had been read as 0), and a symbol is read past 16 characters.
      {"P 2x 2y (0 0 6)", 1, 1, 2, 0, 0, 0, "x,y,z;x,-y,-z;-x,y,-z;-x,-y,z", 4},
      {"P 2x 2y (0 0 10)", 1, 1, 2, 0, 0, 0, "x,y,z;x,-y,-z+2/3;-x,y,-z+2/3;-x,-y,z", 4},
      {"P 2x 2y -1n (0 0 1)", 0, 1, 2, 0.25f, 0.25f, 1.0f / 3.0f, "x,y,z;x,-y,-z+1/6;-x,y,-z+1/6;-x,-y,z", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const Hall h = decode(c.symbol);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    EXPECT_EQ(h.centre, c.centre);
    EXPECT_EQ(h.lattice, c.lattice);
    EXPECT_EQ(h.generators, c.generators);
    EXPECT_EQ(h.n, c.n);
    if (c.centre == 0) {
      EXPECT_FLOAT_EQ(h.centre_origin(1), c.cx);
      EXPECT_FLOAT_EQ(h.centre_origin(2), c.cy);
      EXPECT_FLOAT_EQ(h.centre_origin(3), c.cz);
    } else {
      EXPECT_EQ(h.centre_origin, cs::Vec3f(0.0f, 0.0f, 0.0f));
    }
    if (*c.ops) {
      EXPECT_EQ(got_ops(h), expected_ops(c.ops));
    }
    EXPECT_EQ(h.lattice_symbol[1], std::string("PABCIRF")[static_cast<std::size_t>(c.lattice - 1)]);
    EXPECT_EQ(cs::current_lattice_code, c.lattice);
  }
}

TEST(CrystallographicSymmetryHall, HexagonalScrewWithOriginShift) {
  const Hall h = decode("P 61 2 (0 0 -1)");
  ASSERT_FALSE(cs::symm_error);
  EXPECT_EQ(h.n, 12);
  const std::vector<std::string> got = got_ops(h);
  for (const std::string& op : expected_ops("-y,-x,-z+5/6;x-y,-y,-z")) {
    EXPECT_NE(std::find(got.begin(), got.end(), op), got.end()) << op;
  }
  EXPECT_EQ(h.system, 6);
  EXPECT_EQ(h.lattice_symbol, "hP");
}

TEST(CrystallographicSymmetryHall, QuarterShiftsKeepEighths) {
  // Centre at (1/8, 1/8, 1/8) and operators with quarter translations along
  // the diagonal: no rounding to twelfths.
  const Hall h = decode("F 4d 2 3 -1d");
  ASSERT_FALSE(cs::symm_error);
  EXPECT_EQ(h.rot[1], cs::Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1));
  EXPECT_EQ(units_of(h.tra[1](1)), 6);
  EXPECT_EQ(units_of(h.tra[1](3)), 6);
  EXPECT_EQ(h.system, 7);
  EXPECT_EQ(h.lattice_symbol, "cF");
  EXPECT_EQ(cs::current_lattice_count, 4);
}

TEST(CrystallographicSymmetryHall, BadSymbolsFail) {
  struct Bad {
    const char* symbol;
    const char* message;
    int lattice;  // lattice number left behind
  };
  const Bad cases[] = {
      {"Q 2", " IBRAVL is Equal Zero", 0},
      {"", " IBRAVL is Equal Zero", 0},
      {"P 5", "", 1},      // no fivefold axis
      {"P 21", "", 1},     // screw digit on a twofold axis
      {"P 4'", "", 1},     // fourfold about a face diagonal
      {"P 3 3\"", "", 1},  // threefold about a double-prime axis
      {"P 2 2 2 2 2", " More than four rotation terms in the Hall symbol", 1},
      {"P 3 3*1", " Screw component along an axis other than x, y or z in the Hall symbol", 1},
      {"P 2 (1 1 1 1)", " Origin shift of the Hall symbol has more than three components", 1},
      // Every character is read: what no term takes is refused, where it
      // had been passed over (a compact Hermann-Mauguin symbol read as the
      // Hall symbol of another group, an origin shift cut short read as 0).
      {"PM-3M", " No blank after the lattice letter of the Hall symbol", 1},
      {"P2", " No blank after the lattice letter of the Hall symbol", 1},
      {"-PM3", " No blank after the lattice letter of the Hall symbol", 1},
      {"P 2yq", " Hall term 2YQ: Q is no axis, translation or screw", 1},
      {"P 4/M", " Hall term 4/M: / is no axis, translation or screw", 1},
      {"P 20", " Hall term 20: 0 is no axis, translation or screw", 1},
      {"P 2 2-1", " The inversion term of the Hall symbol is not a term of its own", 0},
      {"P 2 2 3-4", " Hall term 3-4: - is no axis, translation or screw", 1},
      {"P 2xy", " Two axes in the Hall term 2XY", 1},
      {"P 412", " Two screw digits in the Hall term 412", 1},
      {"P 2 2 -1nq", " The inversion term of the Hall symbol is not its last, of translation letters only", 0},
      {"P 2 -1n 2", " The inversion term of the Hall symbol is not its last, of translation letters only", 0},
      {"P 2x 2y (0 0 -1)Q", " Origin shift of the Hall symbol not closed by a final )", 1},
      {"P 2x 2y (0 0 1", " Origin shift of the Hall symbol not closed by a final )", 1},
      {"P 2 (0 0 1)) ", " Origin shift of the Hall symbol not closed by a final )", 1},
      {"P 2 (0 0 A)", " Origin shift of the Hall symbol is not three whole twelfths", 1},
      {"P 2 (0 0 1-)", " Origin shift of the Hall symbol is not three whole twelfths", 1},
      {"P 2 (001)", " Origin shift of the Hall symbol is not three whole twelfths", 1},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.symbol);
    const Hall h = decode(b.symbol);
    EXPECT_TRUE(cs::symm_error);
    EXPECT_EQ(cs::symm_error_message.size(), 150u);
    EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), std::string(b.message));
    EXPECT_EQ(h.lattice, b.lattice);
    EXPECT_EQ(h.n, 0);
  }
  const Hall h = decode("Q 2");
  EXPECT_EQ(h.centre, 1);
  EXPECT_EQ(h.system, 0);
  EXPECT_EQ(h.generators, 1);
  EXPECT_EQ(h.lattice_symbol, "  ");
}

TEST(CrystallographicSymmetryHall, SuccessClearsAnEarlierError) {
  decode("Q 1");
  ASSERT_TRUE(cs::symm_error);
  decode("P 1");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message, std::string(150, ' '));
}

}  // namespace
