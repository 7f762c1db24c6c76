// The grammar of a number of the suite's text files.
#include "platform/runtime/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/number_words.h"

namespace {

TEST(RuntimeNumberText, TheWordsOfEveryReader) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    double d = 7.0;
    float f = 7.0f;
    EXPECT_EQ(rt::read_number_word(w.word, d), w.value.has_value());
    // Both types must accept the same words, so a table word in double's range but beyond float's,
    // such as 1e39, would fail here.
    EXPECT_EQ(rt::read_number_word(w.word, f), w.value.has_value());
    if (w.value) {
      EXPECT_DOUBLE_EQ(d, *w.value);
      EXPECT_FLOAT_EQ(f, static_cast<float>(*w.value));
    } else {
      EXPECT_EQ(d, 7.0);  // untouched
      EXPECT_EQ(f, 7.0f);
    }
  }
}

TEST(RuntimeNumberText, KindsAndRanges) {
  struct Case {
    std::string word;
    rt::Number_Kind kind;
  };
  using K = rt::Number_Kind;
  // The whole word must be one number: a blank, a comma or a second exponent gives none. A point
  // or an exponent makes it real even when the value is whole, as in "1." and "2E3".
  for (const Case& c : {Case{"12", K::integer}, Case{"-0", K::integer}, Case{"+7", K::integer}, Case{"1.", K::real},
                        Case{"-.5", K::real}, Case{"2E3", K::real}, Case{"2d-3", K::real}, Case{"1.5e+07", K::real},
                        Case{"", K::none}, Case{"+", K::none}, Case{"1 2", K::none}, Case{" 1", K::none},
                        Case{"1e5e3", K::none}, Case{"1e5.3", K::none}, Case{"1q5", K::none}, Case{"1,5", K::none},
                        Case{"Infinity", K::none}, Case{"0x1p3", K::none}, Case{"1e+-5", K::none}}) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(rt::number_kind(c.word), c.kind);
  }
  // Beyond the finite range of the type: no number; below its smallest: 0.
  float f = 1.0f;
  double d = 1.0;
  // The largest float is about 3.4e38, while a double reaches about 1.8e308, so 1e39 fits only the
  // double.
  EXPECT_FALSE(rt::read_number_word("1e39", f));
  EXPECT_TRUE(rt::read_number_word("1e39", d));
  EXPECT_DOUBLE_EQ(d, 1e39);
  EXPECT_FALSE(rt::read_number_word("-1e309", d));
  // The smallest float above zero is about 1.4e-45. f still differs from 0 before this call, so
  // the 0 below shows that the value was stored.
  EXPECT_TRUE(rt::read_number_word("1e-60", f));
  EXPECT_EQ(f, 0.0f);
}

}  // namespace
