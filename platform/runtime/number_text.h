// The grammar of a number written in a text file of the suite, one for
// every reader: the line readers of the library (getnum, findfmt), the
// programs' own readers and the facility's numor blocks all judge a word by
// it, so that no reader takes a word that another refuses.
//
// A number is an optional sign, then digits with at most one decimal point
// and at least one digit, then optionally an exponent: a letter E, e, D or
// d, an optional sign and at least one digit. Nothing else is a number:
// ".", "-.", "1e", "1.5E+", ".e5", "4.5.3", "4..5", "--1", "-+1", "4.5-3"
// (an exponent without its letter), NaN, Inf, "?" or a word.
#pragma once

#include <string_view>

namespace rt {

enum class Number_Kind {
  none,     // no number of the grammar
  integer,  // sign and digits only
  real,     // with a decimal point or an exponent
};

// What the word (no blanks around it) is by the grammar.
Number_Kind number_kind(std::string_view word);

inline bool is_number_word(std::string_view word) { return number_kind(word) != Number_Kind::none; }

// The value of a number word: false, value untouched, when the word is no
// number of the grammar or its value lies beyond the finite range of T
// ("1e999"). A value below the smallest of T reads as 0, as it rounds.
template <class T>
bool read_number_word(std::string_view word, T& value);

}  // namespace rt
