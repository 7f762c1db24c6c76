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

}  // namespace klvr_test
