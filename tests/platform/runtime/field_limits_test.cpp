#include "platform/runtime/field_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"

namespace {

// The limits agree with what the formatter writes: stars exactly where the
// field says it cannot hold the value.
TEST(FieldLimits, FixedAgreesWithTheFormatter) {
  struct Case {
    int w, d;
    double v;
  };
  const Case cases[] = {
      {10, 4, 99999.9999},  {10, 4, 99999.99996}, {10, 4, -9999.9999}, {10, 4, -9999.99996},
      {10, 4, 2147483648.}, {10, 5, -9999.},      {8, 3, 1e38},        {8, 3, 0.0},
      {8, 3, -0.0004},      {6, 4, 0.99994},      {6, 4, 0.99996},     {6, 4, -0.5},
      {5, 1, 999.9},        {5, 1, 999.96},       {5, 1, -99.94},      {12, 5, 1234567.0},
  };
  for (const Case& c : cases) {
    const std::string text = rt::fmt("(f" + std::to_string(c.w) + "." + std::to_string(c.d) + ")", c.v);
    EXPECT_EQ(rt::fixed_field_holds(c.v, c.w, c.d), text.find('*') == std::string::npos)
        << "F" << c.w << "." << c.d << " of " << c.v << ": '" << text << "'";
  }
}

TEST(FieldLimits, IntegerAgreesWithTheFormatter) {
  const std::pair<int, std::int64_t> cases[] = {{4, 9999},  {4, 10000},       {4, -999},       {4, -1000},
                                             {4, 0},     {1, -1},          {5, 2147483647}, {12, std::int64_t{2147483648}},
                                             {12, -std::int64_t{2147483648}}, {3, 100}};
  for (const auto& [w, v] : cases) {
    const std::string text = rt::fmt("(i" + std::to_string(w) + ")", v);
    EXPECT_EQ(rt::integer_field_holds(v, w), text.find('*') == std::string::npos)
        << "I" << w << " of " << v << ": '" << text << "'";
  }
}

// A computed value keeps its columns: fixed where it fits, by its exponent
// where it does not, with a blank before it either way.
TEST(FieldLimits, AValueTooWideIsWrittenByItsExponentInTheSameColumns) {
  struct Case {
    int w, d;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {12, 3, 12.5, "      12.500"},    {12, 3, 2.5e9, "  2.5000E+09"}, {12, 3, -2.5e9, " -2.5000E+09"},
      {8, 3, 9999.999, "9999.999"},      {8, 3, 1.5e7, " 1.5E+07"},      {11, 1, -3.25e10, " -3.250E+10"},
      {12, 4, 99999999.0, "  1.0000E+08"}, {8, 3, -1.4e7, " -1.E+07"},     {7, 2, 12345.0, " 1.E+04"},
      {5, 2, 549.39, "5.E+2"},           {5, 2, 99.996, "1.E+2"},          {5, 2, 1.2e9, "1.E+9"},
      {5, 2, 1.2e10, "*****"},         {6, 3, 1.2e10, "1.E+10"},        {6, 3, -1.2e10, "******"},
  };
  for (const Case& c : cases) {
    const std::string text = rt::fmt("(" + rt::fixed_or_exponent(c.v, c.w, c.d) + ")", c.v);
    EXPECT_EQ(text, c.text) << c.w << "." << c.d << " of " << c.v;
  }
}

// A row's format keeps its form where its values fit; a value too wide for
// its fixed field takes its exponent in the same columns, the others and
// the repeats, blanks and integers keeping their places.
TEST(FieldLimits, ARowsWideFieldsAloneTakeTheirExponent) {
  const char* row = "(1x,i3,2f8.3,3x,f11.1)";
  const rt::OutList fits(7, 1.5f, -2.25f, 12.5);
  EXPECT_EQ(rt::exponent_where_wide(row, fits), row);
  const rt::OutList wide(7, 1.5f, 20001.355f, 1.0e12);
  const std::string f = rt::exponent_where_wide(row, wide);
  EXPECT_EQ(f, "(1x,i3,f8.3,es8.1,3x,es11.3)");
  EXPECT_EQ(rt::fmt(f, 7, 1.5f, 20001.355f, 1.0e12), "   7   1.500 2.0E+04     1.000E+12");
  // A group's repeats are spelt out: a character of -12 in F4.1, too
  // narrow for an exponent, keeps its columns with fewer places.
  const rt::OutList characters("", " Ch(V): ", -3.0f, " Chr(T): ", -12.0f);
  const std::string g = rt::exponent_where_wide("(a,2(a,f4.1))", characters);
  EXPECT_EQ(g, "(a,a,f4.1,a,f4.0)");
  EXPECT_EQ(rt::fmt(g, "", " Ch(V): ", -3.0f, " Chr(T): ", -12.0f), " Ch(V): -3.0 Chr(T): -12.");
  // Forms it does not take apart are left as they are, and so is a row
  // longer than its format, whose reversion would start the last group again.
  for (const char* other : {"(1p,e12.4,f8.3)", "(1x,2(f8.3,(1x)))", "(a,'x)"})
    EXPECT_EQ(rt::exponent_where_wide(other, rt::OutList(20001.355f)), other);
  // Quoted texts hold no descriptor, parentheses and commas included.
  const char* sigma_row = "(a,2(f8.5,'(',i4,') '),i4)";
  const rt::OutList atom(" Na1 ", 0.5f, 12, 123.0f, 3, 4);
  const std::string q = rt::exponent_where_wide(sigma_row, atom);
  EXPECT_EQ(q, "(a,f8.5,'(',i4,') ',es8.1,'(',i4,') ',i4)");
  EXPECT_EQ(rt::fmt(q, " Na1 ", 0.5f, 12, 123.0f, 3, 4), " Na1  0.50000(  12)  1.2E+02(   3)    4");
  EXPECT_EQ(rt::exponent_where_wide("(1x,f8.3)", rt::OutList(1.0f, 20001.355f)), "(1x,f8.3)");
}

// The ranges named are the values at the edges of what the field holds.
TEST(FieldLimits, TheRangesNamedAreTheFieldsEdges) {
  EXPECT_EQ(rt::fixed_field_range(8, 4), "-99.9999 to 999.9999");
  EXPECT_EQ(rt::fixed_field_range(10, 5), "-999.99999 to 9999.99999");
  EXPECT_EQ(rt::integer_field_range(4), "-999 to 9999");
  for (const auto& [w, d] : {std::pair{8, 4}, {10, 5}, {12, 6}, {9, 3}}) {
    const double unit = std::pow(10.0, -d);
    EXPECT_TRUE(rt::fixed_field_holds(std::pow(10.0, w - d - 1) - unit, w, d));
    EXPECT_FALSE(rt::fixed_field_holds(std::pow(10.0, w - d - 1), w, d));
    EXPECT_TRUE(rt::fixed_field_holds(-(std::pow(10.0, w - d - 2) - unit), w, d));
    EXPECT_FALSE(rt::fixed_field_holds(-std::pow(10.0, w - d - 2), w, d));
  }
}

TEST(FieldLimits, NoNumberFitsNoField) {
  EXPECT_FALSE(rt::fixed_field_holds(std::nan(""), 12, 4));
  EXPECT_FALSE(rt::fixed_field_holds(-INFINITY, 12, 4));
}

}  // namespace
