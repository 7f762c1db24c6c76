// Numbers of the end-of-run files written field by field: the fixed
// layouts of the files, and the widening of a field whose value does not
// fit it.
#pragma once

#include <cstddef>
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

// The standard deviation of refinement number n (0 when not refined).
float refined_sigma(int n);
// The standard deviation of one quantity refined as number n, its code
// giving the multiplier m (the codeword, or the multiplier while the codes
// are decoded): |m| sqrt|C(n, n)| of the final covariance, as the cycle's
// listing and summary give it, so that quantities tied to one parameter
// with different multipliers each keep their own. Without a covariance for
// n (a search that fills only the recorded values) the recorded deviation
// of n. 0 when n is not refined.
float quantity_sigma(int n, float code);
// A value with its standard deviation in brackets, as the structure files
// write it ("5.6402(1)").
std::string value_with_sigma(float value, float sigma);
// The record r padded (or cut) to column - 1 characters, then tail.
std::string at_column(const std::string& r, std::size_t column, const std::string& tail);
// A free unit opened on name for writing (status replace); -1 when there is
// none or the file cannot be opened.
int open_on_free_unit(const std::string& name);

}  // namespace tessaro::output_fields
