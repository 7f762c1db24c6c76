// Formatted transfers: what the golden tables cannot show (the cache,
// status numbers, run-time formats of free-format lines, units).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

// The formats built for free-format data lines, read back from the lines.
TEST(ReadFormatted, FreeFormatLines) {
  {
    std::string label(6, ' '), type(4, ' ');
    float x = -1, b = -1;
    std::int32_t n = -1;
    ASSERT_EQ(rt::read_formatted("  Si1   Si  0.1250  0.25 1", "(tr2,a3,tr3,a2,f8.0,f6.0,i2)",
                                 rt::InList(&label, &type, &x, &b, &n)),
              0);
    EXPECT_EQ(label, "Si1   ");
    EXPECT_EQ(type, "Si  ");
    EXPECT_EQ(x, 0.125f);
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(n, 1);
  }
  {
    std::string label(6, ' '), type(4, ' ');
    std::array<float, 5> v{};
    std::array<std::int32_t, 4> c{9, 9, 9, 9};
    rt::InList in(&label, &type);
    in.add(std::span<float>(v)).add(std::span<std::int32_t>(c));
    ASSERT_EQ(rt::read_formatted("Fe1 FE3+ 0.12500 0.12500 0.12500 0.51 1.0 0 0 0 0",
                                 "(a3,tr1,a4,f8.0,f8.0,f8.0,f5.0,f4.0,i2,i2,i2,i2)", in),
              0);
    EXPECT_EQ(label, "Fe1   ");
    EXPECT_EQ(type, "FE3+");
    EXPECT_EQ(v, (std::array<float, 5>{0.125f, 0.125f, 0.125f, 0.51f, 1.0f}));
    EXPECT_EQ(c, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  }
  {
    // Fields past the data read as zeros.
    std::int32_t a = 9, b = 9, c = 9, d = 9;
    ASSERT_EQ(rt::read_formatted("12 3", "(i2,i2,i1,i1)", rt::InList(&a, &b, &c, &d)), 0);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
  }
  {
    std::int32_t a = 9, b = 9;
    ASSERT_EQ(rt::read_formatted("1-2", "(i1,i2)", rt::InList(&a, &b)), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -2);
  }
  {
    std::int32_t a = 9;
    float r = 0;
    double rd = 0;
    ASSERT_EQ(rt::read_formatted("  12   -3.5d2", "(i4,f9.0)", rt::InList(&a, &r)), 0);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(r, -350.0f);
    ASSERT_EQ(rt::read_formatted("  12   -3.5d2", "(i4,f9.0)", rt::InList(&a, &rd)), 0);
    EXPECT_EQ(rd, -350.0);
  }
  {
    // A text field beyond the data reads blanks.
    std::string s = rt::ftext(4, "zzzz");
    std::int32_t k = 9;
    ASSERT_EQ(rt::read_formatted("5", "(i1,tr1,a4)", rt::InList(&k, &s)), 0);
    EXPECT_EQ(s, "    ");
  }
}

// F editing of reals of every size against the C library's exact
// conversion (%.*f rounds the binary value to nearest, ties to even): the
// field is that text, without the zero before the point when only that
// makes it fit, or asterisks.
template <class T>
std::string f_field(T v, int w, int d) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(v));
  std::string s = buf;
  if (d == 0) s += '.';
  const std::size_t zero = s[0] == '-' ? 1 : 0;
  if (static_cast<int>(s.size()) > w && d > 0 && s.compare(zero, 2, "0.") == 0) s.erase(zero, 1);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

template <class T>
void check_f_fields(std::uint64_t seed) {
  std::mt19937_64 draw(seed);
  constexpr std::array<std::array<int, 2>, 7> forms = {{{8, 5}, {10, 3}, {12, 6}, {6, 0}, {9, 4}, {25, 18}, {40, 2}}};
  for (int n = 0; n < 40000; ++n) {
    // Magnitudes from far below the last decimal to far beyond the field,
    // and ties: multiples of a power of two near the last decimal.
    const int mag = static_cast<int>(draw() % 60) - 30;
    T v = static_cast<T>(std::ldexp(static_cast<double>(draw() % (1u << 24)) / (1u << 24), mag));
    if (n % 4 == 0) v = static_cast<T>(std::ldexp(static_cast<double>(draw() % 4096), -static_cast<int>(draw() % 24)));
    if (n % 97 == 0) v = std::numeric_limits<T>::denorm_min() * static_cast<T>(draw() % 1000);  // subnormal
    if (draw() % 2 == 0) v = -v;
    for (const auto& [w, d] : forms) {
      const std::string format = "(f" + std::to_string(w) + "." + std::to_string(d) + ")";
      ASSERT_EQ(rt::fmt(format, v), f_field(v, w, d)) << format << " " << static_cast<double>(v);
    }
  }
}

TEST(FormatRecords, FixedPointFieldsOfRealsOfEverySize) {
  check_f_fields<float>(11);
  check_f_fields<double>(12);
}

TEST(FormatCache, ParsesEachTextOnce) {
  const std::string text = "(i3,' cache-test ',f6.2)";
  const long before = rt::io_detail::format_parse_count();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rt::fmt(text, i, 1.5f), "  " + std::to_string(i) + " cache-test   1.50");
  EXPECT_EQ(rt::io_detail::format_parse_count(), before + 1);
  // Another spelling of the same format is another text.
  EXPECT_EQ(rt::fmt("(I3,' cache-test ',F6.2)", 1, 1.5f), "  1 cache-test   1.50");
  EXPECT_EQ(rt::io_detail::format_parse_count(), before + 2);
  // A bad text is remembered as bad.
  std::string why;
  EXPECT_EQ(rt::check_format("(i3,q)", &why), rt::ioerr_bad_format);
  EXPECT_FALSE(why.empty());
  const long after = rt::io_detail::format_parse_count();
  EXPECT_EQ(rt::check_format("(i3,q)"), rt::ioerr_bad_format);
  EXPECT_EQ(rt::io_detail::format_parse_count(), after);
}

// Threads formatting at once keep formats of their own at hand: each text
// is still parsed once, and more texts than a thread keeps at hand (whose
// places in its table collide) still give their own fields.
TEST(FormatCache, ThreadsShareOneParseOfEachText) {
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back("(i4,' thread-cache " + std::to_string(i) + " ',f7.3)");
  const long before = rt::io_detail::format_parse_count();
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 200; ++i) {
          const int k = (i * 7 + t) % 200;
          const std::string want = "   " + std::to_string(t) + " thread-cache " + std::to_string(k) + "   0.250";
          if (rt::fmt(texts[static_cast<std::size_t>(k)], t, 0.25f) != want) ++wrong[static_cast<std::size_t>(t)];
        }
    });
  for (std::thread& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  EXPECT_EQ(rt::io_detail::format_parse_count(), before + 200);
}

TEST(CheckFormat, Texts) {
  struct Case {
    const char* fmt;
    int status;
  };
  const Case cases[] = {
      {"(i5)", 0},
      {"( 3X , A4 , 3F10.5 , 2F8.4 )", 0},
      {"(a,i5,f10.4,3x,1p,e12.5)", 0},
      {"(1pe12.4,-2p,f8.3,2(i3:,'x'),/,t10,tl2,tr3,bn,bz,sp,ss,s,es12.4e3,en10.2,g0,g0.4,d12.3,l2,a,z8.4,i0,f0.3,$)",
       0},
      {"('it''s',\"a \"\"b\"\"\")", 0},
      {"()", 0},
      {"(x,a,x)", 0},
      {"(i5) trailing text", 0},
      {"i5", rt::ioerr_bad_format},
      {"(i5", rt::ioerr_bad_format},
      {"(i)", rt::ioerr_bad_format},
      {"(f10)", rt::ioerr_bad_format},
      {"(e0.3)", rt::ioerr_bad_format},
      {"(g12)", rt::ioerr_bad_format},
      {"(l)", rt::ioerr_bad_format},
      {"(a0)", rt::ioerr_bad_format},
      {"(i3.4)", rt::ioerr_bad_format},
      {"(0i3)", rt::ioerr_bad_format},
      {"(0(i3))", rt::ioerr_bad_format},
      {"(i3,,i4)", rt::ioerr_bad_format},
      {"(,i3)", rt::ioerr_bad_format},
      {"(i3,)", rt::ioerr_bad_format},
      {"(3habc)", rt::ioerr_bad_format},
      {"(p,f8.3)", rt::ioerr_bad_format},
      {"(-i3)", rt::ioerr_bad_format},
      {"(t0,i3)", rt::ioerr_bad_format},
      {"(tl,i3)", rt::ioerr_bad_format},
      {"('abc)", rt::ioerr_bad_format},
      {"(i3,q5)", rt::ioerr_bad_format},
      {"(2(i3)", rt::ioerr_bad_format},
      {"(e12.4e0)", rt::ioerr_bad_format},
      {"", rt::ioerr_bad_format},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::check_format(c.fmt), c.status) << c.fmt;
  // Deep nesting is refused, not followed down the stack.
  const std::string deep = std::string(100000, '(') + "i3" + std::string(100000, ')');
  EXPECT_EQ(rt::check_format(deep), rt::ioerr_bad_format);
  EXPECT_EQ(rt::check_format("(" + std::string(30, '(') + "i3" + std::string(30, ')') + ")"), 0);
}

TEST(FormatRecords, Statuses) {
  struct Case {
    const char* fmt;
    rt::OutList items;
    int status;
  };
  const Case cases[] = {
      {"(i5)", rt::OutList(1.5f), rt::ioerr_format_item_mismatch},
      {"(f8.2)", rt::OutList(std::int32_t{3}), rt::ioerr_format_item_mismatch},
      {"(e12.4)", rt::OutList(true), rt::ioerr_format_item_mismatch},
      {"(a)", rt::OutList(2.0), rt::ioerr_format_item_mismatch},
      {"(l2)", rt::OutList("T"), rt::ioerr_format_item_mismatch},
      {"(z8)", rt::OutList(1.0f), rt::ioerr_format_item_mismatch},
      {"(i3,f8.2)", rt::OutList(std::int32_t{1}, std::int32_t{2}), rt::ioerr_format_item_mismatch},
      {"(1x,'no data')", rt::OutList(std::int32_t{1}), rt::ioerr_no_format_item},
      {"()", rt::OutList(std::int32_t{1}), rt::ioerr_no_format_item},
      {"(e12.0)", rt::OutList(1.0f), rt::ioerr_bad_format},    // scale factor 0 needs d > 0
      {"(6pe12.4)", rt::OutList(1.0f), rt::ioerr_bad_format},  // k out of -d < k < d+2
      {"(-4pe12.4)", rt::OutList(1.0f), rt::ioerr_bad_format},
      {"(g12.0)", rt::OutList(1.0f), rt::ioerr_bad_format},
      {"(f8.q)", rt::OutList(1.0f), rt::ioerr_bad_format},
      {"(i3)", rt::OutList(), 0},
      {"(i3)", rt::OutList(std::int32_t{1}, std::int32_t{2}), 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    EXPECT_EQ(rt::format_records(c.fmt, c.items, out), c.status) << c.fmt;
  }
}

// Nested repeat counts multiply: a format that asks for endless control
// work between two items, or for a record of unbounded length, is refused
// at run time instead of hanging or exhausting memory. Sizable but sane
// control work is still done.
TEST(FormatTransfers, RunawayRepeatsAreRefused) {
  const char* runaway[] = {
      "(9999(9999(9999x)),i3)", "(9999(9999(9999())),i3)", "(9999(9999(9999(sp,tl1))),i3)",
      "(1048576(1048576/),i3)", "(324(32440/s),i3)",       "(i3,9999(9999('ab')),i3)",
  };
  for (const char* f : runaway) {
    std::vector<std::string> out;
    EXPECT_EQ(rt::format_records(f, rt::OutList(std::int32_t{1}, std::int32_t{2}), out), rt::ioerr_bad_format) << f;
    std::int32_t a = 0, b = 0;
    const std::vector<std::string> recs(3, "  1  2");
    EXPECT_EQ(rt::read_formatted(recs, f, rt::InList(&a, &b)), rt::ioerr_bad_format) << f;
  }
  // A record that would pass its bound (the items between keep the control
  // work short).
  rt::OutList many;
  for (int i = 0; i < 70; ++i) many.add(std::int32_t{i % 10});
  std::vector<std::string> out;
  EXPECT_EQ(rt::format_records("(70(i1,1048575x))", many, out), rt::ioerr_bad_format);
  // Large but bounded work goes through.
  EXPECT_EQ(rt::fmt("(3(1048576x),a)", "z").size(), 3u * 1048576u + 1u);
  out.clear();
  ASSERT_EQ(rt::format_records("(100000/)", rt::OutList(), out), 0);
  EXPECT_EQ(out.size(), 100001u);
}

TEST(FormatRecords, AppendsRecordsAndKeepsThoseMadeBeforeAnError) {
  std::vector<std::string> out{"earlier"};
  ASSERT_EQ(rt::format_records("(i2/i2)", rt::OutList(std::int32_t{1}, std::int32_t{2}), out), 0);
  EXPECT_EQ(out, (std::vector<std::string>{"earlier", " 1", " 2"}));
  out.clear();
  EXPECT_EQ(rt::format_records("(i2/i2)", rt::OutList(std::int32_t{1}, 2.0f), out), rt::ioerr_format_item_mismatch);
  EXPECT_EQ(out, (std::vector<std::string>{" 1"}));
  EXPECT_EQ(rt::format_text("(i2)", rt::OutList(std::int32_t{1}, std::int32_t{2})), " 1\n 2");
  // "$" changes nothing in records.
  EXPECT_EQ(rt::fmt("('Name? ',$)"), "Name? ");
}

TEST(FormatRecords, ArraysAndTexts) {
  const std::array<double, 3> xyz{0.5, -0.25, 1.0 / 3.0};
  const std::string name = "O1  ";
  rt::OutList items(name);
  items.add(std::span<const double>(xyz));
  EXPECT_EQ(rt::format_text("(a,3f10.5)", items), "O1     0.50000  -0.25000   0.33333");
  // Very wide fields are written, not refused.
  EXPECT_EQ(rt::fmt("(g80.60)", 0.5f).size(), 80u);
  EXPECT_EQ(rt::fmt("(f300.250)", -1.0).substr(0, 52), std::string(47, ' ') + "-1.00");
  // Ee with more exponent digits than any short buffer holds: written in
  // full when the field is wide enough, asterisks when it is not.
  EXPECT_EQ(rt::fmt("(e40.2e20)", 1.5f), std::string(14, ' ') + "0.15E+" + std::string(19, '0') + "1");
  EXPECT_EQ(rt::fmt("(es12.3e36)", -2.5), std::string(12, '*'));
  EXPECT_EQ(rt::fmt("(g12.4e31)", 1.0e30), std::string(12, '*'));
  // G with more digits than the kind holds, up to the largest d accepted.
  EXPECT_EQ(rt::fmt("(g0.60)", 1.5), "1.5" + std::string(58, '0'));
  EXPECT_EQ(rt::fmt("(g0.60)", std::ldexp(1.0f, 100)), "1267650600228229401496703205376." + std::string(29, '0'));
  const std::string g = rt::fmt("(g0.1048576)", 2.0f);
  EXPECT_EQ(g.size(), 1048577u);
  EXPECT_EQ(g.substr(0, 4), "2.00");
  // A float is written from its own value, not from a double near it.
  EXPECT_EQ(rt::fmt("(f20.15)", 0.1f), "   0.100000001490116");
  EXPECT_EQ(rt::fmt("(f20.15)", 0.1), "   0.100000000000000");
  EXPECT_EQ(rt::fmt("(2f6.2)", std::complex<float>(1.5f, -2.5f)), "  1.50 -2.50");
}

TEST(ReadFormatted, Statuses) {
  struct Case {
    const char* fmt;
    const char* rec;
    char target;  // i integer, r real, l logical, a text
    int status;
  };
  const Case cases[] = {
      {"(i5)", "  12x", 'i', rt::ioerr_bad_integer},
      {"(i5)", "  1.5", 'i', rt::ioerr_bad_integer},
      {"(i5)", "    -", 'i', rt::ioerr_bad_integer},
      {"(i12)", "99999999999", 'i', rt::ioerr_integer_overflow},
      {"(f8.0)", "abc", 'r', rt::ioerr_bad_real},
      {"(f8.0)", "1.5e", 'r', rt::ioerr_bad_real},
      {"(f8.0)", "1.5.5", 'r', rt::ioerr_bad_real},
      {"(l3)", "  x", 'l', rt::ioerr_bad_logical},
      {"(l3)", "   ", 'l', rt::ioerr_bad_logical},
      {"(i3)", "1.5", 'r', rt::ioerr_format_item_mismatch},
      {"(f5.1)", "  1", 'i', rt::ioerr_format_item_mismatch},
      {"(a4)", "abcd", 'i', rt::ioerr_format_item_mismatch},
      {"(i3)", "  1", 'a', rt::ioerr_format_item_mismatch},
      {"(l2)", " T", 'r', rt::ioerr_format_item_mismatch},
      {"('x',i3)", "  1", 'i', rt::ioerr_bad_format},  // no literals on input
      {"(3x)", "  1", 'i', rt::ioerr_no_format_item},
      {"(i", "  1", 'i', rt::ioerr_bad_format},
      {"(i2,/,i2)", "12", 'i', 0},
  };
  for (const Case& c : cases) {
    std::int32_t i = 0;
    float r = 0;
    bool l = false;
    std::string a(4, ' ');
    rt::InList in;
    switch (c.target) {
      case 'i': in.add(&i); break;
      case 'r': in.add(&r); break;
      case 'l': in.add(&l); break;
      default: in.add(&a); break;
    }
    EXPECT_EQ(rt::read_formatted(c.rec, c.fmt, in), c.status) << c.fmt << " " << c.rec;
  }
}

TEST(ReadFormatted, RecordsSlashAndEnd) {
  const std::vector<std::string> recs{"  1  2", "  3", "  4"};
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(rt::read_formatted(recs, "(i3,/,i3)", rt::InList(&a, &b)), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  // Reversion to the last group (with its repeat count) on a new record.
  ASSERT_EQ(rt::read_formatted(recs, "(i3,1(i3))", rt::InList(&a, &b, &c, &d)), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);
  // A record needed past the last one.
  EXPECT_EQ(rt::read_formatted(recs, "(i3)", rt::InList(&a, &b, &c, &d)), rt::iostat_end);
  EXPECT_EQ(rt::read_formatted(std::span<const std::string>(), "(i3)", rt::InList(&a)), rt::iostat_end);
  // A trailing "/" needs no record of an internal file.
  EXPECT_EQ(rt::read_formatted(std::span<const std::string>(recs.data(), 1), "(i3,/)", rt::InList(&a)), 0);
}

// The reading of A: w >= len takes the rightmost len characters, a shorter
// field is left-justified; a field stops at the end of its record.
TEST(ReadFormatted, TextFields) {
  const std::vector<std::string> recs{"abcdefgh"};
  struct Case {
    const char* fmt;
    std::size_t len;
    const char* want;
  };
  const Case cases[] = {
      {"(a)", 4, "abcd"},   {"(a8)", 4, "efgh"},    {"(a2)", 4, "ab  "},    {"(a)", 10, "abcdefgh  "},
      {"(a12)", 4, "efgh"}, {"(t7,a4)", 4, "gh  "}, {"(t9,a4)", 4, "    "},
  };
  for (const Case& c : cases) {
    std::string s(c.len, '?');
    ASSERT_EQ(rt::read_formatted(recs, c.fmt, rt::InList(&s)), 0) << c.fmt;
    EXPECT_EQ(s, c.want) << c.fmt;
  }
}

// Unit-level transfers, through a file of the unit table.
class UnitTransfers : public ::testing::Test {
 protected:
  void TearDown() override { rt::close_all_units(); }
  static std::string slurp(const char* name) { return klvr_test::read_file(name); }
};

TEST_F(UnitTransfers, WriteThenRead) {
  ASSERT_EQ(rt::open_unit(21, "fmt_units.txt", {.status = rt::OpenStatus::replace}), 0);
  ASSERT_EQ(rt::write_formatted(21, "(a,i5,f10.4)", rt::OutList("x", std::int32_t{12}, 1.5f)), 0);
  ASSERT_EQ(rt::write_formatted(21, "('Name? ',$)", rt::OutList()), 0);
  ASSERT_EQ(rt::write_formatted(21, "(a)", rt::OutList("Si")), 0);
  ASSERT_EQ(rt::write_formatted(21, "(i3/i3/i3)", rt::OutList(std::int32_t{1}, std::int32_t{2}, std::int32_t{3})), 0);
  ASSERT_EQ(rt::close_unit(21), 0);
  EXPECT_EQ(slurp("fmt_units.txt"), "x   12    1.5000\nName? Si\n  1\n  2\n  3\n");

  ASSERT_EQ(rt::open_old_readonly(22, "fmt_units.txt"), 0);
  std::string s(1, ' ');
  std::int32_t n = 0, m = 0;
  float x = 0;
  ASSERT_EQ(rt::read_formatted(22, "(a1,i5,f10.0)", rt::InList(&s, &n, &x)), 0);
  EXPECT_EQ(s, "x");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(x, 1.5f);
  // A trailing "/" passes over the next record of a unit.
  std::string t(8, ' ');
  ASSERT_EQ(rt::read_formatted(22, "(a,/)", rt::InList(&t)), 0);
  EXPECT_EQ(t, "Name? Si");
  ASSERT_EQ(rt::read_formatted(22, "(i3)", rt::InList(&m)), 0);
  EXPECT_EQ(m, 2);
  ASSERT_EQ(rt::read_formatted(22, "(i3)", rt::InList(&m, &n)), rt::iostat_end);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(rt::read_formatted(22, "(i3)", rt::InList(&m)), rt::iostat_end);
}

TEST_F(UnitTransfers, NotConnected) {
  std::int32_t n = 0;
  EXPECT_EQ(rt::write_formatted(77, "(i3)", rt::OutList(std::int32_t{1})), rt::ioerr_unit_not_connected);
  EXPECT_EQ(rt::read_formatted(77, "(i3)", rt::InList(&n)), rt::ioerr_unit_not_connected);
}

}  // namespace
