// Operator, transformation and translation texts; the symmetry code and
// the magnetic operator reader.
#include <gtest/gtest.h>

#include <string>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

using M = cs::Mat3i;
using V = cs::Vec3f;

// Runs the text writers and readers of the symmetry module through tables that pair an input with
// the exact result expected. Writers fill a string preset to '#', compared with blank-padded text,
// so a character left unwritten fails the test. For reads that should succeed, the operator
// number, translation and phase start from values no case expects, which exposes an output never
// set. Errors arrive through the global flag and message, which later calls overwrite, so both are
// examined directly after the call concerned.
std::string message() { return std::string(rt::trim(cs::symm_error_message)); }

// The string keeps the length it is given, so a text that does not fit is cut, as the case with 6
// characters shows.
std::string symbi(const M& r, const V& t, std::size_t length = 40) {
  std::string s(length, '#');
  cs::get_symsymbi(r, t, s);
  return s;
}

TEST(CrystSymTextsSymbi, OperatorTexts) {
  struct Case {
    M r;
    V t;
    const char* text;
  };
  // Shifts of 0.0001 and -0.0002 count as zero, while 0.0003 is written, as stars because it has
  // no fitting fraction. Coefficients of two digits also turn into stars, one for 12 and two for
  // -12. A row of zeros without a shift leaves its field empty; with a shift, the shift stands
  // alone.
  const Case cases[] = {
      {M::identity(), V(), "x,y,z"},
      {M::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), V(0.0f, 0.0f, 0.5f), "-x,-y,z+1/2"},
      {M::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), V(0.5f, 0.5f, 0.5f), "-x+1/2,-y+1/2,-z+1/2"},
      {M::identity(), V(0.0001f, 0.0f, -0.0002f), "x,y,z"},
      {M::identity(), V(0.0003f, 0.0f, 0.0f), "x***/**,y,z"},
      {M::rows(1, -1, 0, 1, 0, 0, 0, 0, 1), V(), "x-y,x,z"},
      {M::rows(1, 0, 0, 0, 1, -1, 0, 0, 1), V(0.0f, -0.25f, 0.0f), "x,y-z-1/4,z"},
      {M::rows(2, 0, 0, 0, -2, 0, 0, 0, 1), V(), "2x,-2y,z"},
      {M::rows(0, 0, 0, 0, 1, 0, 0, 0, 1), V(0.5f, 0.0f, 0.0f), "1/2,y,z"},
      {M::rows(0, 0, 0, 0, 1, 0, 0, 0, 1), V(), ",y,z"},
      {M::rows(0, 0, 0, 0, 0, 0, 0, 0, 0), V(0.0f, 0.0f, 0.5f), ",,1/2"},
      {M::rows(-1, 1, 0, 0, 0, 0, 0, 0, 1), V(2.0f / 3.0f, 1.0f, -1.0f), "-x+y+2/3,1,z-1"},
      {M::rows(12, 0, 0, 0, -12, 0, 0, 0, 1), V(), "*x,**y,z"},
  };
  for (const Case& c : cases) EXPECT_EQ(symbi(c.r, c.t), rt::ftext(40, c.text)) << c.text;
  EXPECT_EQ(symbi(M::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), V(0.0f, 0.0f, 0.5f), 6), "-x,-y,");
}

TEST(CrystSymTextsTransformation, BasisAndShift) {
  std::string s(60, '#');
  cs::get_trasfm_symbol(M::identity(), V(), s);
  EXPECT_EQ(s, rt::ftext(60, "(0,0,0; a,b,c)"));
  cs::get_trasfm_symbol(M::identity(), V(0.5f, 0.0f, 0.0f), s);
  EXPECT_EQ(s, rt::ftext(60, "(1/2,0,0; a,b,c)"));
  cs::get_trasfm_symbol(M::rows(1, 1, 0, -1, 1, 0, 0, 0, 1), V(), s);
  EXPECT_EQ(s, rt::ftext(60, "(0,0,0; a+b,-a+b,c)"));
  // Each row is one new axis in terms of the old: (0,1,0) gives b, (0,0,1) gives c and (1,0,0)
  // gives a.
  cs::get_trasfm_symbol(M::rows(0, 1, 0, 0, 0, 1, 1, 0, 0), V(-0.25f, 1.0f / 3.0f, 1.0f), s);
  EXPECT_EQ(s, rt::ftext(60, "(-1/4,1/3,1; b,c,a)"));
  // Wider than the fixed work fields of the text: nothing is lost.
  cs::get_trasfm_symbol(M::rows(-2, -2, 2, 2, -2, -2, -2, 2, -2), V(-0.25f, -0.75f, -1.0f / 12.0f), s);
  EXPECT_EQ(s, rt::ftext(60, "(-1/4,-3/4,-1/12; -2a-2b+2c,2a-2b-2c,-2a+2b-2c)"));
}

TEST(CrystSymTextsTranslation, FractionsInParentheses) {
  std::string s(30, '#');
  cs::get_transl_symbol(V(0.5f, 0.0f, 0.25f), s);
  EXPECT_EQ(s, rt::ftext(30, "( 1/2, 0, 1/4)"));
  // A positive number or zero has a blank where the minus sign would be, and whole numbers have no
  // denominator: 1 becomes " 1" and -2 becomes "-2".
  cs::get_transl_symbol(V(-0.5f, 1.0f, -2.0f), s);
  EXPECT_EQ(s, rt::ftext(30, "(-1/2, 1,-2)"));
  cs::get_transl_symbol(V(0.3f, 0.0f, 0.0f), s);
  EXPECT_EQ(s, rt::ftext(30, "( 3/10, 0, 0)"));
}

TEST(CrystSymTextsSymtransCode, CodesAndBadInput) {
  struct Case {
    const char* code;
    int n;
    V t;
  };
  // The digits behind the point are cell shifts counted from 5: 465 means 4-5, 6-5, 5-5, or
  // (-1,1,0). The underscore may be absent, a missing translation is zero, and a blank code is
  // operator 1.
  const Case cases[] = {
      {"_3.465", 3, V(-1.0f, 1.0f, 0.0f)},    {"_12", 12, V()}, {"7.555", 7, V()},
      {"   _2.646", 2, V(1.0f, -1.0f, 1.0f)}, {"", 1, V()},     {"        ", 1, V()},
  };
  for (const Case& c : cases) {
    int32_t n = -9;
    V t(9.0f, 9.0f, 9.0f);
    cs::read_symtrans_code(c.code, n, t);
    EXPECT_FALSE(cs::symm_error) << c.code;
    EXPECT_EQ(n, c.n) << c.code;
    EXPECT_EQ(t, c.t) << c.code;
  }
  // Fields that are not integers, or a translation that is not three
  // digits, are reported instead of giving a wrong operator.
  for (const char* bad : {"_.556", "_x.555", "_3.55", "_3.5a5", "_3.", "_3.5555"}) {
    int32_t n = -9;
    V t(9.0f, 9.0f, 9.0f);
    cs::read_symtrans_code(bad, n, t);
    EXPECT_TRUE(cs::symm_error) << bad;
    EXPECT_EQ(message(), std::string(" Wrong symmetry code: ") + bad) << bad;
    // A rejected code still overwrites both outputs, with operator 1 and no translation, so
    // nothing of a half-read code remains.
    EXPECT_EQ(n, 1) << bad;
    EXPECT_EQ(t, V()) << bad;
  }
}

TEST(CrystSymTextsMsymm, MagneticOperators) {
  struct Case {
    const char* text;
    M s;
    float phase;
  };
  // The keyword is optional and may be in either case, blanks between fields do not count, and '*'
  // separates like a comma. The phase is what follows the last comma; if that is empty or no
  // number, it is 0.
  const Case cases[] = {
      {"MSYM -u,-v,w, 0.5", M::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), 0.5f},
      {"-v,u,w,1", M::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), 1.0f},
      {"u,v,w,abc", M::identity(), 0.0f},
      {"  dsym  u, -w ,v , 0.25", M::rows(1, 0, 0, 0, 0, -1, 0, 1, 0), 0.25f},
      {"u*v*w,2", M::rows(1, 0, 0, 0, 1, 0, 0, 0, 1), 2.0f},
      {"dsym u,-w,v,-0.25", M::rows(1, 0, 0, 0, 0, -1, 0, 1, 0), -0.25f},
      {"U,V,-W,", M::rows(1, 0, 0, 0, 1, 0, 0, 0, -1), 0.0f},
      {"u+v,v,w,0", M::rows(1, 1, 0, 0, 1, 0, 0, 0, 1), 0.0f},
  };
  for (const Case& c : cases) {
    M s = M::identity();
    float phase = 7.0f;
    cs::read_msymm(c.text, s, phase);
    EXPECT_FALSE(cs::symm_error) << c.text << message();
    EXPECT_EQ(s, c.s) << c.text;
    EXPECT_EQ(phase, c.phase) << c.text;
  }
}

TEST(CrystSymTextsMsymm, Failures) {
  struct Case {
    const char* text;
    std::optional<bool> check;
    std::string expected;
  };
  // Since the phase is split off first, "u,v,0.5" has only two fields left for three rows. In
  // "u,v,v" rows two and three are equal, so the determinant is 0, which is reported here because
  // the check is on.
  const Case cases[] = {
      {"u,v", std::nullopt, " Blank operator field u,v"},
      {"u,,w,0", std::nullopt, " Blank operator field u,,w,0"},
      {"msym u,v,0.5", std::nullopt, " Blank operator field msym u,v,0.5"},
      {"x,y,z,0", std::nullopt, " Invalid character... x in Sym. Op."},
      {"u,v,2w,0", std::nullopt, " Invalid character... 2 in Sym. Op."},
      {"u,v,v,0", true, " The above operator is wrong u,v,v,0"},
  };
  for (const Case& c : cases) {
    M s;
    float phase = 0.0f;
    cs::read_msymm(c.text, s, phase, c.check);
    EXPECT_TRUE(cs::symm_error) << c.text;
    EXPECT_EQ(message(), c.expected) << c.text;
  }
  // Rows read before the failure are kept; the phase was read first.
  M s;
  float phase = 0.0f;
  cs::read_msymm("-v,u,q,0.5", s, phase);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(s, M::rows(0, -1, 0, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(phase, 0.5f);
  // A singular matrix is accepted unless the check is asked for.
  cs::read_msymm("u,v,v,0", s, phase, false);
  EXPECT_FALSE(cs::symm_error);
  cs::read_msymm("u,v,v,0", s, phase);
  EXPECT_FALSE(cs::symm_error);
  // The message keeps the text as given, trailing blanks included, and is
  // cut to 150 characters.
  const std::string long_text = "u," + std::string(160, ' ');
  // The message would take 22 characters of wording plus 162 of text, 184 in all, so the cut at
  // 150 removes only blanks.
  cs::read_msymm(long_text, s, phase);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message, rt::ftext(150, " Blank operator field u,"));
}

}  // namespace
