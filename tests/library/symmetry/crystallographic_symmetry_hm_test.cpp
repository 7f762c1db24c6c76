// Decoding of Hermann-Mauguin symbols: syntax, checks and their messages,
// classification, and the operators built for each crystal system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Feeds Hermann-Mauguin symbols to get_so_from_hms and compares the crystal system, centre code,
// lattice and operators that come back with tabulated values. decode() runs the call and renders
// the operators as text; check_ops() compares a stretch of that text for the tests of the separate
// crystal systems. The numeric fields start at values no test expects from a good symbol, so an
// output the decoder left alone can be told from one it set. Errors arrive through the module-wide
// symm_error and its message, which must be read before the next decode.
struct Result {
  int32_t system = -5, centre = -7, lattice = -3, n = -1;
  std::vector<cs::Mat3i> rot = std::vector<cs::Mat3i>(48);
  std::vector<cs::Vec3f> tra = std::vector<cs::Vec3f>(48);
  std::string lattice_symbol = "??";
  std::vector<std::string> texts;  // x,y,z form of operators 1 .. n
};

// The translations are preset to 9, a value that reduction into the cell cannot give, so cleared,
// written and untouched columns differ. The error state of the decoder has to survive the text
// conversion below, because the tests read it after this function returns.
Result decode(std::string_view symbol) {
  Result r;
  for (auto& t : r.tra) t = cs::Vec3f(9.0f, 9.0f, 9.0f);
  // The symbol is padded with blanks to 20 characters, and the message for a wrong lattice letter
  // repeats that padding.
  cs::get_so_from_hms(r.system, r.centre, r.lattice, r.n, rt::View1<cs::Mat3i>(r.rot.data(), 48),
                      rt::View1<cs::Vec3f>(r.tra.data(), 48), r.lattice_symbol, rt::ftext(20, symbol));
  // A failed decode reports n = 1, so texts then holds the identity alone rather than being empty.
  for (int k = 0; k < r.n; ++k) {
    std::string t(40, ' ');
    cs::get_symsymbi(r.rot[static_cast<std::size_t>(k)], r.tra[static_cast<std::size_t>(k)], t);
    r.texts.emplace_back(rt::trim(t));
  }
  return r;
}

// The message is blank-padded to 150 characters; trimming drops the tail but keeps the leading
// blank that the expected texts start with.
std::string message() { return std::string(rt::trim(cs::symm_error_message)); }

TEST(CrystSymHmDecode, CaseBlanksAndSpacingDoNotMatter) {
  for (const char* s : {"p 21/c", "P 21/C", "    P 21/c", "P21/c"}) {
    const Result r = decode(s);
    ASSERT_FALSE(cs::symm_error) << s << message();
    EXPECT_EQ(r.system, 2) << s;
    EXPECT_EQ(r.centre, 2) << s;
    EXPECT_EQ(r.lattice, 1) << s;
    EXPECT_EQ(r.lattice_symbol, "mP") << s;
    // Two operators suffice for a group of four: centre code 2 means that the inverted images
    // -x,-y,-z and x,-y+1/2,z+1/2 are implied.
    EXPECT_EQ(r.texts, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2"})) << s;
  }
}

TEST(CrystSymHmDecode, Classification) {
  struct Case {
    const char* symbol;
    int system, centre, n;
    const char* lattice_symbol;
  };
  // n counts operators without inversion images and centring copies: F M -3 M has 24, times 2 for
  // the centre and 4 for the F lattice makes 192. P -6 has centre code 1, since a sixfold
  // inversion axis does not contain the inversion itself.
  const Case cases[] = {
      {"P 1", 1, 1, 1, "aP"},       {"P -1", 1, 2, 1, "aP"},    {"P", 2, 1, 2, "mP"},
      {"C 1 2/m 1", 2, 2, 2, "mC"}, {"P M M 2", 3, 1, 4, "oP"}, {"F D D D", 3, 2, 4, "oF"},
      {"I 4", 4, 1, 4, "tI"},       {"P 4 M", 4, 1, 4, "tP"},   {"P 4 M M", 4, 1, 8, "tP"},
      {"R 3", 5, 1, 3, "hR"},       {"R -3 M", 5, 2, 6, "hR"},  {"P 3 2 1", 5, 1, 6, "hP"},
      {"P 6", 6, 1, 6, "hP"},       {"P -6", 6, 1, 6, "hP"},    {"P 6/M M M", 6, 2, 12, "hP"},
      {"P 2 3", 7, 1, 12, "cP"},    {"P M -3", 7, 2, 12, "cP"}, {"F M -3 M", 7, 2, 24, "cF"},
      {"I A -3 D", 7, 2, 24, "cI"},
  };
  for (const Case& c : cases) {
    const Result r = decode(c.symbol);
    ASSERT_FALSE(cs::symm_error) << c.symbol << message();
    EXPECT_EQ(r.system, c.system) << c.symbol;
    EXPECT_EQ(r.centre, c.centre) << c.symbol;
    EXPECT_EQ(r.n, c.n) << c.symbol;
    EXPECT_EQ(r.lattice_symbol, c.lattice_symbol) << c.symbol;
    EXPECT_EQ(r.texts.at(0), "x,y,z") << c.symbol;
  }
  // The lattice letter becomes the module's current lattice.
  decode("R 3");
  // decode() changes this shared state as a side effect. The count of 3 includes the zero
  // translation.
  EXPECT_EQ(cs::current_lattice_letter, "R");
  EXPECT_EQ(cs::current_lattice_count, 3);
  // The bare lattice letter is a short monoclinic symbol with a mirror.
  EXPECT_EQ(decode("P").texts.at(1), "x,-y,z");
}

// Operators k0 .. of the decoded set, in x,y,z form.
struct OpsCase {
  const char* symbol;
  int first;  // number of the first operator listed
  std::vector<std::string> texts;
};

// Takes the operators numbered from c.first and compares just as many as the case lists. An ASSERT
// leaves this function only: the remaining cases are skipped, but the calling test goes on.
void check_ops(const std::vector<OpsCase>& cases) {
  for (const OpsCase& c : cases) {
    const Result r = decode(c.symbol);
    ASSERT_FALSE(cs::symm_error) << c.symbol << message();
    // Guards the iterator range below. For P 41 2 2, first = 5 with one text needs n >= 5 and
    // reads index 4.
    ASSERT_GE(r.n, c.first + static_cast<int>(c.texts.size()) - 1) << c.symbol;
    const std::vector<std::string> got(r.texts.begin() + (c.first - 1),
                                       r.texts.begin() + (c.first - 1) + static_cast<long>(c.texts.size()));
    EXPECT_EQ(got, c.texts) << c.symbol;
  }
}

// P N N N appears through its twofold axes: the plane n across x, -x,y+1/2,z+1/2, times the
// inversion is x,-y-1/2,-z-1/2, or x,-y+1/2,-z+1/2 modulo 1. Polar groups such as P M N 21 list
// the planes themselves.
TEST(CrystSymHmOperators, Orthorhombic) {
  check_ops({
      {"P 21 21 21", 2, {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
      {"P 21 21 2", 2, {"x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z", "-x,-y,z"}},
      {"P 2 2 21", 2, {"x,-y,-z", "-x,y,-z+1/2", "-x,-y,z+1/2"}},
      {"P C A 21", 2, {"-x+1/2,y,z+1/2", "x+1/2,-y,z", "-x,-y,z+1/2"}},
      {"P M N 21", 2, {"-x,y,z", "x+1/2,-y,z+1/2", "-x+1/2,-y,z+1/2"}},
      {"P N N N", 2, {"x,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "-x+1/2,-y+1/2,z"}},
      {"P M M A", 2, {"x+1/2,-y,-z", "-x,y,-z", "-x+1/2,-y,z"}},
      {"C M C A", 2, {"x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}},
      {"F D D D", 2, {"x,-y+1/4,-z+1/4", "-x+1/4,y,-z+1/4", "-x+1/4,-y+1/4,z"}},
      {"F D D 2", 2, {"-x+1/4,y+1/4,z+1/4", "x+1/4,-y+1/4,z+1/4", "-x,-y,z"}},
      {"P 21/c 2/c 2/m", 2, {"x,-y,-z+1/2", "-x,y,-z+1/2", "-x,-y,z"}},
  });
  // check_ops() does not look at the centre code, so it is tested separately.
  EXPECT_EQ(decode("P 21/c 2/c 2/m").centre, 2);
}

// Operators 2 to 4 are successive powers of the fourfold one. In P 4/N, applying -y+1/2,x,z twice
// gives -x+1/2,-y+1/2,z, and a third time y,-x+1/2,z. The twofold axes across z begin at operator
// 5.
TEST(CrystSymHmOperators, Tetragonal) {
  check_ops({
      {"P 4/N", 2, {"-y+1/2,x,z", "-x+1/2,-y+1/2,z", "y,-x+1/2,z"}},
      {"P 42/N", 2, {"-y,x+1/2,z+1/2", "-x+1/2,-y+1/2,z", "y+1/2,-x,z+1/2"}},
      {"I 41/A", 2, {"-y+3/4,x+1/4,z+1/4", "-x+1/2,-y,z+1/2", "y+3/4,-x+3/4,z+3/4"}},
      {"I 41/A M D", 2, {"-y+1/4,x+3/4,z+1/4"}},
      {"P 41 21 2",
       2,
       {"-y+1/2,x+1/2,z+1/4", "-x,-y,z+1/2", "y+1/2,-x+1/2,z+3/4", "y,x,-z", "x+1/2,-y+1/2,-z+3/4", "-y,-x,-z+1/2",
        "-x+1/2,y+1/2,-z+1/4"}},
      {"P 41 2 2", 5, {"y,x,-z+3/4"}},
      {"P -4", 2, {"y,-x,-z"}},
  });
}

// After the powers of the main axis, the position in the symbol selects the twofold direction: P
// 31 2 1 gives y,x,-z and P 31 1 2 gives -y,-x,-z. In P -6 C 2 the glide c moves the horizontal
// mirror to z = 1/4, hence -z+1/2.
TEST(CrystSymHmOperators, TrigonalAndHexagonal) {
  check_ops({
      {"P 31 2 1", 4, {"y,x,-z"}},
      {"P 31 1 2", 4, {"-y,-x,-z+2/3"}},
      {"P 65 2 2", 7, {"y,x,-z+2/3"}},
      {"P -6 C 2", 4, {"x,y,-z+1/2", "-y,x-y,-z+1/2", "-x+y,-x,-z+1/2"}},
      {"P 61", 2, {"x-y,x,z+1/6", "-y,x-y,z+1/3", "-x,-y,z+1/2", "-x+y,-x,z+2/3", "y,-x+y,z+5/6"}},
      {"P 32", 2, {"-y,x-y,z+2/3", "-x+y,-x,z+1/3"}},
  });
}

// The twofold axes along the cell edges come second to fourth, the threefold ones start at 5 and
// the diagonal operators at 13. P 43 3 2 and P 41 3 2 are mirror images, so their shifts are
// opposite modulo 1: 1/4,3/4,3/4 against 3/4,1/4,1/4.
TEST(CrystSymHmOperators, Cubic) {
  check_ops({
      {"P 43 3 2", 13, {"y+1/4,x+3/4,-z+3/4"}},
      {"P 41 3 2", 13, {"y+3/4,x+1/4,-z+1/4"}},
      {"F 41 3 2", 13, {"y+1/4,x+1/4,-z+1/4"}},
      {"I A -3 D", 2, {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
      {"I A -3 D", 13, {"y+1/4,x+1/4,z+1/4"}},
      {"P 2 3", 5, {"y,z,x", "-y,-z,x", "y,-z,-x", "-y,z,-x", "z,x,y"}},
  });
}

TEST(CrystSymHmErrors, MessagesAndResults) {
  struct Case {
    const char* symbol;
    std::string text;
  };
  const std::string cr(1, '\r');
  // Blanks separate the symmetry directions, so Pmmm puts three planes into one direction and P 12
  // reads as a screw axis. P 1 1 1 has valid characters and fails only for want of a unique axis.
  const Case cases[] = {
      {"P E", " The symbol: E is not allowed"},
      {"p 2 e 2", " The symbol: E is not allowed"},
      {"P 5", " The fivefold axis is not allowed"},
      {"P 2M",
       " A rotation axis cannot be immediately followed by a plane" + cr + " within the same symmetry direction"},
      {"P M2", " A mirror plane cannot be immediately followed by a rotation axis" + cr +
                   " within the same symmetry direction"},
      {"P MN", " There is more than one plane within the same symmetry direction"},
      {"P 12", " Screw axis: 1 2 not allowed"},
      {"P 22", " The symbol: 2 has been repeated within the same symmetry direction"},
      {"Pmmm", " The symbol: M has been repeated within the same symmetry direction"},
      {"P N N N:1", " The symbol: : is not allowed"},
      {"P 1 1 1", " No unique axis in the monoclinic symbol: P 1 1 1"},
  };
  for (const Case& c : cases) {
    const Result r = decode(c.symbol);
    EXPECT_TRUE(cs::symm_error) << c.symbol;
    EXPECT_EQ(message(), c.text) << c.symbol;
    EXPECT_EQ(r.n, 1) << c.symbol;
    EXPECT_EQ(r.centre, -7) << c.symbol;  // unchanged
    // The lattice letter was accepted before the failure, so the lattice number and symbol are set
    // although the centre code is not.
    EXPECT_EQ(r.lattice, 1) << c.symbol;
    EXPECT_NE(r.lattice_symbol, "??") << c.symbol;
    EXPECT_EQ(r.texts, std::vector<std::string>{"x,y,z"}) << c.symbol;
    // Zero instead of the preset 9 shows that the translations were cleared, not merely left out
    // of n.
    EXPECT_EQ(r.tra[1], cs::Vec3f()) << c.symbol;
  }
  EXPECT_EQ(cs::symm_error_message.size(), 150u);
}

TEST(CrystSymHmErrors, WrongLatticeLetterLeavesResultsAlone) {
  const Result r = decode("x 21 3");
  EXPECT_TRUE(cs::symm_error);
  // The symbol as it was passed: 20 characters, not upper-cased.
  EXPECT_EQ(cs::symm_error_message, rt::ftext(150, " Wrong space-group symbol: x 21 3              "));
  EXPECT_EQ(r.system, -5);
  EXPECT_EQ(r.centre, -7);
  // The lattice number becomes 0, while system, centre and lattice symbol keep their presets.
  EXPECT_EQ(r.lattice, 0);
  EXPECT_EQ(r.lattice_symbol, "??");
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.rot[0], cs::Mat3i::identity());
  EXPECT_EQ(r.rot[1], cs::Mat3i());
  EXPECT_EQ(r.tra[23], cs::Vec3f());
  EXPECT_EQ(r.tra[24], cs::Vec3f(9.0f, 9.0f, 9.0f));  // beyond column 24: untouched
  decode("");
  EXPECT_TRUE(cs::symm_error);
  // A good symbol clears the error.
  decode("P 1");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message, std::string(150, ' '));
}

// Only the first n vectors are reduced into [0, 1): -0.25 becomes 0.75, 1.5 becomes 0.5, and both
// 1 and -1 become 0. A second argument of 0 gives centre code 2, and 1 gives code 1.
TEST(CrystSymHmModTrans, ReducesAndSetsCentreCode) {
  std::vector<cs::Vec3f> v = {cs::Vec3f(-0.25f, 1.5f, 0.0f), cs::Vec3f(1.0f, -1.0f, 0.75f),
                              cs::Vec3f(3.0f, 3.0f, 3.0f)};
  int32_t centre = 9;
  cs::mod_trans(2, 0, rt::View1<cs::Vec3f>(v.data(), 3), &centre);
  EXPECT_EQ(centre, 2);
  EXPECT_EQ(v[0], cs::Vec3f(0.75f, 0.5f, 0.0f));
  EXPECT_EQ(v[1], cs::Vec3f(0.0f, 0.0f, 0.75f));
  EXPECT_EQ(v[2], cs::Vec3f(3.0f, 3.0f, 3.0f));  // beyond n
  cs::mod_trans(1, 1, rt::View1<cs::Vec3f>(v.data(), 3), &centre);
  EXPECT_EQ(centre, 1);
  // The centre code is optional, and the call must work without it.
  cs::mod_trans(1, 0, rt::View1<cs::Vec3f>(v.data(), 3));
}

}  // namespace
