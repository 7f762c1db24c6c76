// The words every reader of a number is tried with: the words that are no
// number of the suite's grammar (platform/runtime/number_text.h) and the
// sound forms with the values they are. A reader's test runs each through
// the reader's own entry point on a small fixture.
#pragma once

#include <array>
#include <cctype>
#include <optional>
#include <string>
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

// A data line spoiled for the readers' tables: its first number (a digit
// not inside a word, with its sign and point) replaced by the word, right-
// aligned in the number's columns so that fixed fields keep their places,
// or by as many letters x when the word is empty. The line itself when it
// holds no number or the word is longer than the number.
inline std::string first_number_spoiled(std::string line, std::string_view word = {}) {
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!digit(line[i])) continue;
    if (i > 0 && (std::isalpha(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '_')) {
      while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i]))) ++i;
      continue;
    }
    std::size_t b = i;
    while (b > 0 && (line[b - 1] == '-' || line[b - 1] == '+' || line[b - 1] == '.')) --b;
    std::size_t e = i;
    while (e < line.size() && (digit(line[e]) || line[e] == '.')) ++e;
    if (word.size() > e - b) return line;
    line.replace(b, e - b, word.empty() ? std::string(e - b, 'x') : std::string(e - b - word.size(), ' ') + std::string(word));
    return line;
  }
  return line;
}

}  // namespace klvr_test
