#include "platform/runtime/array.h"

#include <gtest/gtest.h>

namespace {

// A fixed vector numbers its elements from 1 over storage that starts at
// element 1, and copies, compares and views as a whole.
TEST(Fixed1, IndexedFromOne) {
  rt::Fixed1<int, 4> a{};
  for (int i = 1; i <= a.size(); ++i) EXPECT_EQ(a(i), 0) << i;
  const rt::Fixed1<int, 3> b{10, 20, 30};
  EXPECT_EQ(b(1), 10);
  EXPECT_EQ(b(3), 30);
  EXPECT_EQ(b.data()[0], 10);
  a(4) = 7;
  EXPECT_EQ(*(a.end() - 1), 7);
  rt::Fixed1<int, 4> c = a;
  EXPECT_TRUE(c == a);
  c(1) = 1;
  EXPECT_FALSE(c == a);
  const rt::View1<int> v = c.view();
  EXPECT_EQ(v.size(), 4);
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v(4), 7);
  c.fill(2);
  EXPECT_EQ(c(1) + c(4), 4);

  // The tables of a pattern per phase: element (phase)(pattern).
  rt::Fixed1<rt::Fixed1<float, 3>, 2> t{};
  t(2)(3) = 1.5f;
  EXPECT_EQ(t.data()[1].data()[2], 1.5f);
}

#ifndef NDEBUG
TEST(Fixed1DeathTest, BoundsAreChecked) {
  rt::Fixed1<int, 3> a{};
  EXPECT_DEATH(a(0), "");
  EXPECT_DEATH(a(4), "");
}
#endif

}  // namespace
