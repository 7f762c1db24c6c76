// Fractions, value(sigma) texts, symbolic operators and format widths.
#include "library/math/string_utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace su = klvr_string_utilities;

namespace {

// The message is fixed-length text padded with blanks, so it is trimmed before comparing. Leading
// blanks stay, which is why the expected messages below begin with one.
std::string mess() { return std::string(rt::trim(su::err_string_mess)); }

// The position of a letter here picks the column its coefficient goes to: x is 1, y is 2, z is 3.
const std::array<char, 3> xyz = {'x', 'y', 'z'};

TEST(Fractions, OneDigit) {
  struct Case {
    float x;
    std::string text;
  };
  // The text has four places: sign, digit, slash, digit. What does not fit turns into stars: 10
  // gives "+*", but -10 gives "**" because the minus belongs to the overflowing number. A tiny
  // positive value keeps its plus ("+0"), while zero and a tiny negative one get a blank sign.
  const std::vector<Case> cases = {
      {0.5f, "+1/2"},          {-0.25f, "-1/4"},   {1.5f, "+3/2"},      {3.0f, "+3  "},   {-2.0f, "-2  "},
      {0.1f, "**/*"},          {1e-6f, "+0  "},    {0.0f, " 0  "},      {-1e-6f, " 0  "}, {10.0f, "+*  "},
      {-10.0f, "**  "},        {1.0f / 3, "+1/3"}, {-2.0f / 3, "-2/3"}, {0.125f, "+1/8"}, {2.5f, "+5/2"},
      {std::nanf(""), "**/*"}, {INFINITY, "**/*"}, {1e20f, "**/*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(su::get_fraction_1dig(c.x), c.text);
  }
}

TEST(Fractions, TwoDigit) {
  struct Case {
    float x;
    std::string text;
  };
  // Six places here, so 10 and 12 now fit and only 100 overflows. 1/24 is still found, but 0.04
  // (1/25) and 1/48 are not and give stars.
  const std::vector<Case> cases = {
      {0.1f, "+1/10 "},   {11.0f / 12, "+11/12"}, {12.0f, "+12   "},   {-12.0f, "-12   "},    {1.0f / 48, "***/**"},
      {-10.0f, "-10   "}, {100.0f, "+**   "},     {0.04f, "***/**"},   {1.0f / 24, "+1/24 "}, {-0.75f, "-3/4  "},
      {5.0f, "+5    "},   {-5.0f, "-5    "},      {-100.0f, "***   "}, {0.0f, " 0    "},      {23.0f / 24, "+23/24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(su::get_fraction_2dig(c.x), c.text);
  }
}

TEST(Fractions, ToleranceFollowsEpsg) {
  // 0.3334 is 1/3 only with a wider tolerance.
  EXPECT_EQ(su::get_fraction_1dig(0.3334f), "**/*");
  // The tolerance is state shared with the library. 0.3334 differs from 1/3 by about 0.00007,
  // which is inside 0.001 but outside the default.
  klvr_math_general::set_epsg(1.0e-3f);
  EXPECT_EQ(su::get_fraction_1dig(0.3334f), "+1/3");
  EXPECT_EQ(su::get_fraction_1dig(2.0005f), "+2  ");
  // Puts the default back for the tests that follow; the last check shows that 2.0005 is no longer
  // taken as 2.
  klvr_math_general::set_epsg_default();
  EXPECT_EQ(su::get_fraction_1dig(2.0005f), "**/*");
}

TEST(Fractions, Translations) {
  // The one-digit form keeps fixed columns and shows a plus as a blank. The two-digit form drops
  // both the plus signs and the inner blanks, then pads at the end to 22 characters.
  const rt::Vec3<float> a(0.5f, 0.0f, -0.25f);
  EXPECT_EQ(su::frac_trans_1dig(a), "( 1/2, 0  ,-1/4)");
  EXPECT_EQ(su::frac_trans_2dig(a), rt::ftext(22, "(1/2,0,-1/4)"));
  const rt::Vec3<float> b(1.0f, 1.0f / 3, 0.1f);
  EXPECT_EQ(su::frac_trans_1dig(b), "( 1  , 1/3,**/*)");
  const rt::Vec3<float> c(1.0f / 12, 0.75f, 1.5f);
  EXPECT_EQ(su::frac_trans_2dig(c), rt::ftext(22, "(1/12,3/4,3/2)"));
  const rt::Vec3<float> d(-11.0f / 12, 1.0f / 48, 12.0f);
  EXPECT_EQ(su::frac_trans_2dig(d), rt::ftext(22, "(-11/12,***/**,12)"));
}

TEST(ReadFract, Table) {
  struct Case {
    std::string text;
    float value;
    std::string error;  // empty: the error state is left alone
  };
  const std::string illegal = " The provided symbol is illegal:";
  // Numerator and denominator are each read as a number, so "1.5/3" is 0.5. A blank text or a lone
  // sign means 1 or -1, as for the bare letter in "-x". One unreadable part makes the whole value
  // 0, and the message names that part, or nothing when it is empty.
  const std::vector<Case> cases = {
      {"1/2", 0.5f, ""},
      {"-2/3", -2.0f / 3.0f, ""},
      {"1.5/3", 0.5f, ""},
      {"0.25", 0.25f, ""},
      {"  -1.5e1  ", -15.0f, ""},
      {"+", 1.0f, ""},
      {"-   ", -1.0f, ""},
      {"    ", 1.0f, ""},
      {"2", 2.0f, ""},
      {"a/2", 0.0f, illegal + " a"},
      {"/2", 0.0f, illegal},
      {"1/b", 0.0f, illegal + " b"},
      {"x", 0.0f, illegal + " x"},
      {"1/", 0.0f, illegal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Needed in every round: a successful read leaves the flag as it was, so an error from one
    // case would show up in the next.
    su::init_err_string();
    EXPECT_FLOAT_EQ(su::read_fract(c.text), c.value);
    EXPECT_EQ(su::err_string, !c.error.empty());
    EXPECT_EQ(mess(), c.error);
  }
  // A zero denominator is the machine's division.
  EXPECT_TRUE(std::isinf(su::read_fract("3/0")));
  // A success does not clear an earlier error.
  su::err_string = true;
  su::read_fract("1/4");
  EXPECT_TRUE(su::err_string);
  su::init_err_string();
}

TEST(SymbolicOperators, NumString) {
  struct Case {
    std::string text;
    std::array<float, 3> c;
  };
  // A repeated letter is not summed ("x+x" gives 1), and a constant such as the 1/2 in "x+1/2" is
  // dropped without an error.
  const std::vector<Case> cases = {
      {"-x+y", {-1, 1, 0}},   {"y-x", {-1, 1, 0}},
      {"2z", {0, 0, 2}},      {"x-y+z", {1, -1, 1}},
      {"1/2x", {0.5f, 0, 0}}, {"+y", {0, 1, 0}},
      {"x+1/2", {1, 0, 0}},   {"abc", {0, 0, 0}},
      {"x+x", {1, 0, 0}},     {"-2/3y+z", {0, -2.0f / 3, 1}},
      {"", {0, 0, 0}},        {"z-1.5y", {0, -1.5f, 1}},
      {"x+Y", {1, 0, 0}},  // letters are matched exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    su::init_err_string();
    // The sevens show that letters missing from the text are set to 0 and not just skipped.
    rt::Vec3<float> v(7, 7, 7);
    su::get_num_string(c.text, v, xyz);
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(v(k), c.c[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_FALSE(su::err_string);
  }

  // Two equal letters: all three present at two positions only.
  su::init_err_string();
  rt::Vec3<float> v(7, 7, 7);
  su::get_num_string("x+y  ", v, {'x', 'x', 'y'});
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), " The provided symbol is illegal: x+y");
  EXPECT_EQ(v, rt::Vec3<float>(7, 7, 7));

  // An unreadable coefficient gives 0; the others are still found.
  su::init_err_string();
  // v still holds the sevens from the refused call above, so the zeros expected below are written
  // by this call.
  su::get_num_string("ax+y", v, xyz);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), " The provided symbol is illegal: a");
  EXPECT_EQ(v, rt::Vec3<float>(0, 1, 0));
}

TEST(SymbolicOperators, MatrixFromSymbol) {
  struct Case {
    std::string text;
    // Expected matrix row by row: element (i, k) is at 3(i-1)+(k-1), so (2, 3) is at index 5.
    std::array<float, 9> rows;
  };
  // The component after the last comma goes to row 3, however many there are: "x,y" fills rows 1
  // and 3 and leaves row 2 zero, and "z" alone fills row 3.
  const std::vector<Case> cases = {
      {"x,y+z,-x", {1, 0, 0, 0, 1, 1, -1, 0, 0}},
      {"-y, x-y, z+1/2", {0, -1, 0, 1, -1, 0, 0, 0, 1}},
      {"x,y", {1, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"z", {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {" - x , 1/2 y , - z ", {-1, 0, 0, 0, 0.5f, 0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    su::init_err_string();
    rt::Mat3<float> m;
    su::get_mat_from_symb(c.text, m, xyz);
    EXPECT_FALSE(su::err_string);
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k)
        EXPECT_FLOAT_EQ(m(i, k), c.rows[static_cast<std::size_t>(3 * (i - 1) + (k - 1))]) << i << "," << k;
  }
  // Other letters.
  rt::Mat3<float> m;
  su::get_mat_from_symb("a-b,b,-c", m, {'a', 'b', 'c'});
  EXPECT_EQ(m, rt::Mat3<float>::rows(1, -1, 0, 0, 1, 0, 0, 0, -1));

  // A faulty component keeps its row; the message carries the component.
  su::init_err_string();
  // The fives mark what is left untouched: only row 2, whose component "x + y" fails, keeps them.
  // Row 3 is still read after the failure.
  rt::Mat3<float> e = rt::Mat3<float>::rows(5, 5, 5, 5, 5, 5, 5, 5, 5);
  su::get_mat_from_symb("x, x + y ,y", e, {'x', 'x', 'y'});
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), " The provided symbol is illegal: x+y");
  EXPECT_EQ(e, rt::Mat3<float>::rows(1, 1, 0, 5, 5, 5, 0, 0, 1));

  // A transposed view writes columns.
  rt::Mat3<float> t;
  // Row 1 of the symbol, "y" = (0, 1, 0), ends up as column 1 of t.
  su::get_mat_from_symb("y,z,x", t.view().transposed(), xyz);
  EXPECT_EQ(t, rt::Mat3<float>::rows(0, 0, 1, 1, 0, 0, 0, 1, 0));
}

TEST(SetnumStd, Table) {
  struct Case {
    float value, sigma;
    std::size_t len;
    std::string text;
  };
  // Sigma is rounded to two digits if it starts with 1 (0.0123 gives 12) and otherwise to one
  // (0.0234 gives 2); the value is cut to the same decimals. 0.0196 rounds to 20, and 25 keeps
  // both digits as they are before the decimal point. " 1.235(12)" needs 10 characters: with 9 the
  // sigma becomes a star, and if that does not fit either, the whole text is stars.
  const std::vector<Case> cases = {
      {1.23456f, 0.0123f, 20, " 1.235(12)"},  {-10.5f, 0.5f, 20, "-10.5(5)"},
      {123.4f, 2.5f, 20, " 123(3)"},          {12.0f, 0.0f, 20, " 12.00000"},
      {-3.25f, 0.0f, 20, "-3.25000"},         {1.5f, 0.0196f, 20, " 1.500(20)"},
      {0.5f, 0.0234f, 20, " 0.50(2)"},        {1234.4f, 25.0f, 20, " 1234(25)"},
      {2.0f, -0.5f, 20, " 2.0(5)"},           {1.23456f, 0.0123f, 9, " 1.235(*)"},
      {-1.23456f, 0.0123f, 10, "-1.235(12)"}, {-1.23456f, 0.0123f, 9, "-1.235(*)"},
      {-1.23456f, 0.0123f, 8, "********"},    {1.23456f, 0.0123f, 5, "*****"},
      {1.23456f, 0.0123f, 10, " 1.235(12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.sigma) + " " + std::to_string(c.len));
    std::string t(c.len, '#');
    su::setnum_std(c.value, c.sigma, t);
    EXPECT_EQ(t, rt::ftext(c.len, c.text));
  }
  // A large value without sigma in the free form: left-adjusted behind a blank.
  std::string t(20, '#');
  // Only the first eight characters are compared; what follows the number is left open.
  su::setnum_std(1234567.0f, 0.0f, t);
  EXPECT_EQ(t.substr(0, 8), " 1234567");
}

TEST(NumcolFromNumfmt, Table) {
  struct Case {
    std::string fmt;
    int width;  // 0: error
  };
  // The width is the sum of repeat count times field width, with nX adding n: "(3F10.4,2X,I5)" is
  // 30 + 2 + 5 = 37. Blanks and letter case do not matter. An A field, a missing number or an
  // empty item makes the whole format an error.
  const std::vector<Case> cases = {
      {"(3F10.4,2X,I5)", 37},    {"(2E12.5)", 24},   {"(A10,F8.3)", 0}, {"(X)", 0},  {"(f10.4, 2x, i5)", 17},
      {"  ( 2 g 1 2 . 4 )", 24}, {"(F10.4,.5)", 10}, {"(I5,)", 0},      {"(I5)", 5}, {"()", 0},
      {"(3I4,4X,2F8.2)", 32},    {"(10X)", 10},      {"(I)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    su::init_err_string();
    // Starting from -1 shows that a failing call sets the width to 0 itself.
    int w = -1;
    su::numcol_from_numfmt(c.fmt, w);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(su::err_string, c.width == 0);
    if (c.width == 0) {
      EXPECT_EQ(mess(), "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
    }
  }
  // Success leaves an earlier error alone.
  su::err_string = true;
  int w = 0;
  su::numcol_from_numfmt("(I5)", w);
  EXPECT_EQ(w, 5);
  EXPECT_TRUE(su::err_string);
  // Clears the flag raised by hand above, since the error state outlives this test.
  su::init_err_string();
}

}  // namespace
