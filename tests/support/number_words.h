// The words every reader of a number is tried with: the words that are no
// number of the suite's grammar (platform/runtime/number_text.h) and the
// sound forms with the values they are. A reader's test runs each through
// the reader's own entry point on a small fixture.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace klvr_test {

struct Number_Word {
  std::string_view word;
  std::optional<double> value;  // none: the word is to be refused
};

inline constexpr std::array<Number_Word, 20> number_words = {{
    {".", std::nullopt},     {"-.", std::nullopt},    {"?", std::nullopt},     {"nan", std::nullopt},
    {"inf", std::nullopt},   {"1e999", std::nullopt}, {"1e", std::nullopt},    {"1.5E+", std::nullopt},
    {".e5", std::nullopt},   {"4.5.3", std::nullopt}, {"4..5", std::nullopt},  {"--1", std::nullopt},
    {"-+1", std::nullopt},   {"4.5-3", std::nullopt}, {"abc", std::nullopt},   {"4.", 4.0},
    {".4E1", 4.0},           {"1e5", 1e5},            {"-0.5", -0.5},          {"+2", 2.0},
}};

// The value the free-form list reader gives a word of the table: the
// grammar's, and "4.5-3" in the Fortran form of an exponent without its
// letter (4.5e-3, never split); none where the reader or its callers
// refuse it (NaN, Inf and an overflow are refused by all_finite).
inline std::optional<double> list_value(const Number_Word& w) {
  if (w.word == "4.5-3") return 4.5e-3;
  return w.value;
}

}  // namespace klvr_test
