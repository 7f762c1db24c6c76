// Numbers of the end-of-run files written field by field: the fixed
// layouts of the files, and the widening of a field whose value does not
// fit it.
#pragma once

#include <cstdint>
#include <string>

namespace tessaro::output_fields {

// Fw.d and Iw exactly as the layouts write them (asterisks on overflow).
std::string f(int w, int d, float v);
std::string i(int w, std::int64_t v);
// The same field, widened where the value does not fit: with blank_before
// a value that fills the field (or overflows it) is written with one blank
// before its digits; otherwise only an overflowing value is written with
// just the characters it needs. A value that fits gives the same characters
// as the plain field.
std::string f_wide(int w, int d, float v, bool blank_before);
std::string i_wide(int w, std::int64_t v, bool blank_before);
// Fw.d with as many decimals as the field holds, from d down to 0; a value
// that does not fit even without decimals is written with the digits it
// needs (no asterisks).
std::string f_fewer_decimals(int w, int d, float v);

}  // namespace tessaro::output_fields
