// List-directed transfers: status numbers, reads over several records and
// units (the forms themselves are in the golden tables).
#include <gtest/gtest.h>

#include <complex>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/number_words.h"

namespace {

TEST(ListRead, Statuses) {
  struct Case {
    const char* rec;
    char target;  // i integer, r real, l logical, c complex
    int status;
  };
  const Case cases[] = {
      {"1.5", 'i', rt::ioerr_bad_integer},
      {"12abc", 'i', rt::ioerr_bad_integer},
      {"'12'", 'i', rt::ioerr_bad_integer},
      {"99999999999", 'i', rt::ioerr_integer_overflow},
      {"2.5x", 'r', rt::ioerr_bad_real},
      {"+", 'r', rt::ioerr_bad_real},
      {"1.0e", 'r', rt::ioerr_bad_real},
      {"x", 'l', rt::ioerr_bad_logical},
      {"(1.5)", 'c', rt::ioerr_bad_real},
      {"1.5", 'c', rt::ioerr_bad_real},
      {"0*5", 'i', rt::ioerr_bad_list_item},
      {"", 'i', rt::iostat_end},
      {"   ", 'r', rt::iostat_end},
      {"/", 'i', 0},
      {",", 'i', 0},
  };
  for (const Case& c : cases) {
    std::int32_t i = 0;
    float r = 0;
    bool l = false;
    std::complex<float> z;
    rt::InList in;
    switch (c.target) {
      case 'i': in.add(&i); break;
      case 'r': in.add(&r); break;
      case 'l': in.add(&l); break;
      default: in.add(&z); break;
    }
    EXPECT_EQ(rt::list_read(c.rec, in), c.status) << "'" << c.rec << "'";
  }
}

// The language reads NaN, Inf and an overflow as values; all_finite tells
// a reader of data that refuses them.
// The words of the suite's table of numbers in a list: the list reader
// keeps the language's forms (golden rows of the reference compiler): a
// word that is no number of any form is refused; the Fortran exponent
// without its letter ("4.5-3") is read as 4.5e-3, never split; NaN, Inf
// and an overflow are values that all_finite refuses for its callers; the
// sound forms are read as written.
TEST(ListRead, TheWordsOfTheNumberTable) {
  for (const auto& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    double d = 7.0;
    float f = 7.0f;
    const rt::InList items(&f);
    const int status = rt::list_read(std::string(w.word) + " 3", rt::InList(&d));
    const std::string word(w.word);
    if (word == "nan" || word == "inf" || word == "1e999") {
      EXPECT_EQ(status, 0);
      ASSERT_EQ(rt::list_read(word, items), 0);
      EXPECT_FALSE(rt::all_finite(items));
    } else if (word == "4.5-3") {
      EXPECT_EQ(status, 0);
      EXPECT_DOUBLE_EQ(d, 4.5e-3);
    } else if (w.value) {
      EXPECT_EQ(status, 0);
      EXPECT_DOUBLE_EQ(d, *w.value);
    } else {
      EXPECT_EQ(status, rt::ioerr_bad_real);
    }
  }
}

TEST(ListRead, FiniteRealsOnly) {
  struct Case {
    const char* record;
    bool finite;
  };
  for (const Case& c : {Case{"1 2.5 3 (1,2) x", true}, Case{"1 NaN 3 (1,2) x", false}, Case{"1 2 Inf (1,2) x", false},
                        Case{"1 2 -inf (1,2) x", false}, Case{"1 1e39 3 (1,2) x", false},
                        Case{"1 2 1e39 (1,2) x", true}, Case{"1 2 3 (1,nan) x", false}}) {
    int32_t i = 0;
    float f = 0;
    double d = 0;
    std::complex<float> z;
    std::string t(1, ' ');
    const rt::InList items(&i, &f, &d, &z, &t);
    ASSERT_EQ(rt::list_read(c.record, items), 0) << c.record;
    EXPECT_EQ(rt::all_finite(items), c.finite) << c.record;
  }
}

TEST(ListRead, OverRecords) {
  // Items go on over records; a repeat count and a quoted text too; "/"
  // leaves the rest unchanged.
  const std::vector<std::string> recs{"  3*1.5", "", "'Fe", "3+' 2*", "7 / 8", "9"};
  std::array<double, 3> x{};
  std::string ion(6, '?');
  std::int32_t a = -1, b = -1, c = -1, d = -1;
  rt::InList in;
  in.add(std::span<double>(x)).add(&ion).add(&a).add(&b).add(&c).add(&d);
  ASSERT_EQ(rt::list_read(recs, in), 0);
  EXPECT_EQ(x, (std::array<double, 3>{1.5, 1.5, 1.5}));
  EXPECT_EQ(ion, "Fe3+  ");
  EXPECT_EQ(a, -1);  // the two null values of "2*"
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, -1);
  // Records run out before the items do.
  std::int32_t e = 0, f = 0;
  EXPECT_EQ(rt::list_read(std::vector<std::string>{"5"}, rt::InList(&e, &f)), rt::iostat_end);
  EXPECT_EQ(e, 5);
  EXPECT_EQ(rt::list_read(std::span<const std::string>(), rt::InList(&e)), rt::iostat_end);
  // A comma that begins a record after a value is its separator, not a null.
  std::int32_t g = 0, h = 0;
  ASSERT_EQ(rt::list_read(std::vector<std::string>{"1", ",2"}, rt::InList(&g, &h)), 0);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(h, 2);
}

TEST(ListWrite, Records) {
  EXPECT_EQ(rt::list_records(rt::OutList()), std::vector<std::string>{""});
  EXPECT_EQ(rt::list_text(rt::OutList(std::int32_t{1}, 1.5f, true, "ab", "cd", 2.5)),
            "           1   1.50000000     T abcd   2.5000000000000000     ");
}

TEST(ListUnits, WriteThenRead) {
  ASSERT_EQ(rt::open_unit(23, "list_units.txt", {.status = rt::OpenStatus::replace}), 0);
  ASSERT_EQ(rt::list_write(23, rt::OutList(std::int32_t{3}, 0.25f, "Si")), 0);
  ASSERT_EQ(rt::list_write(23, rt::OutList(std::int32_t{4})), 0);
  ASSERT_EQ(rt::close_unit(23), 0);
  EXPECT_EQ(klvr_test::read_file("list_units.txt"), "           3  0.250000000     Si\n           4\n");
  ASSERT_EQ(rt::open_old_readonly(24, "list_units.txt"), 0);
  std::int32_t n = 0, m = 0;
  float x = 0;
  std::string s(2, ' ');
  // Each read starts on a new record; the rest of the last one is passed.
  ASSERT_EQ(rt::list_read(24, rt::InList(&n, &x)), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(x, 0.25f);
  ASSERT_EQ(rt::list_read(24, rt::InList(&m)), 0);
  EXPECT_EQ(m, 4);
  EXPECT_EQ(rt::list_read(24, rt::InList(&s)), rt::iostat_end);
  rt::close_all_units();
}

}  // namespace
