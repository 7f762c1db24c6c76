/*
 * Checks blank-padded text of fixed length, arrays and views with their index bounds, and the
 * interception of a program stop. The tests share no data, but the stop handler outlives a call,
 * so the last test resets it at its end.
 */
#include "platform/runtime/ftext.h"

#include <gtest/gtest.h>

#include "platform/runtime/array.h"
#include "platform/runtime/stop.h"

namespace {

TEST(FixedText, AssignCutsOrPads) {
  std::string t = rt::ftext(5, "ab");
  EXPECT_EQ(t, "ab   ");
  // The target keeps its length of 5: "fg" is cut here, and the empty text below leaves five
  // blanks.
  rt::assign(t, "abcdefg");
  EXPECT_EQ(t, "abcde");
  rt::assign(t, "");
  EXPECT_EQ(t, "     ");
}

TEST(FixedText, TrimAdjustCompare) {
  EXPECT_EQ(rt::len_trim("  a b  "), 5);
  EXPECT_EQ(rt::len_trim("    "), 0);
  EXPECT_EQ(rt::len_trim("a\t"), 2);  // a tab is not a blank
  EXPECT_EQ(rt::adjustl("  ab "), "ab   ");
  EXPECT_EQ(rt::adjustr("ab   "), "   ab");
  EXPECT_TRUE(rt::eq_padded("ab", "ab   "));
  EXPECT_FALSE(rt::eq_padded("ab", "ab  c"));
  EXPECT_LT(rt::compare_padded("ab", "ab!"), 0);  // blank sorts before "!"
  EXPECT_EQ(rt::sub("abcdef", 2, 4), "bcd");
  EXPECT_EQ(rt::sub("abcdef", 4, 3), "");
  EXPECT_EQ(rt::index("a.b.c", "."), 2);
  // The search from the back still counts positions from the front, starting at 1.
  EXPECT_EQ(rt::index("a.b.c", ".", true), 4);
  EXPECT_EQ(rt::verify("  x", " "), 3);
  rt::FixedText<4> f("xyzzy");
  EXPECT_EQ(f.view(), "xyzz");
  f = "q";
  EXPECT_EQ(f.view(), "q   ");
  EXPECT_EQ(f.trimmed(), "q");
}

TEST(Arrays, ColumnMajorViewsFromOne) {
  rt::Array2<float> a(2, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) a(i, j) = static_cast<float>(10 * i + j);
  EXPECT_EQ(a.data()[1], 21.0f);  // (2,1) follows (1,1) in storage
  rt::View2<float> v = a;
  EXPECT_EQ(v.transposed()(3, 2), 23.0f);
  EXPECT_EQ(v.row(2)(3), 23.0f);
  EXPECT_EQ(v.col(3)(1), 13.0f);
  // Rows 1 to 2 and columns 2 to 3, renumbered from 1: (2,1) is a(2,2) = 22.
  EXPECT_EQ(v.block(1, 2, 2, 3)(2, 1), 22.0f);
  // Three elements from lower bound -1, so the upper bound is -1 + 3 - 1 = 1.
  rt::Array1<int> b(3, 0, -1);
  b(-1) = 7;
  EXPECT_EQ(b.data()[0], 7);
  EXPECT_EQ(b.ubound(), 1);
  auto m = rt::Mat3<double>::rows(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(m.data()[1], 4.0);
  EXPECT_EQ(m(1, 3), 3.0);
}

TEST(Stop, HandlerIntercepts) {
  rt::throw_on_stop();
  try {
    rt::stop_program(3, "halt");
    FAIL();
  } catch (const rt::ProgramStopped& s) {
    EXPECT_EQ(s.code, 3);
    EXPECT_STREQ(s.what(), "halt");
  }
  rt::set_stop_handler({});
}

}  // namespace
