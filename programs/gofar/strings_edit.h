// The rest of gofar's text routines: texts to numbers and numbers to texts,
// shifting, inserting and deleting, reading data lines with comments,
// matching brackets and character tests. A text's size is its declared
// length: the routines that change a text keep its size, padding with
// blanks and cutting what passes the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gofar {

// Status of a text that holds an exponent letter but does not end in a
// digit, and of a value beyond the range of the target type.
inline constexpr int text_status_exponent = 3;
inline constexpr int text_status_range = 15;

// One number read from the text in free form. The value changes only when
// the status is 0; a blank text gives a nonzero status.
void text_to_real8(std::string_view text, double& value, int& status);
void text_to_real4(std::string_view text, float& value, int& status);
void text_to_int8(std::string_view text, std::int64_t& value, int& status);  // rounded, halves away from 0
void text_to_int4(std::string_view text, std::int32_t& value, int& status);

// Characters moved right (n > 0) or left (n < 0) by |n| places, blank-filled.
void shift_text(std::string& text, int n);
// The trimmed insert placed to start at position (1-based); what follows
// moves right, characters pushed past the end are lost.
void insert_text(std::string& text, std::string_view insert, int position);
// The first (every) occurrence of sub removed: sub is searched with its
// full length and its trimmed length is taken out. An all-blank sub
// removes nothing.
void delete_first_occurrence(std::string& text, std::string_view sub);
void delete_all_occurrences(std::string& text, std::string_view sub);

// The next data line of a unit, left-justified, with everything from "!" on
// cut off; comment lines and blank lines are skipped. Returns the read
// status (nonzero at the end of the file).
int read_data_line(int unit, std::string& line);

// The position (1-based) of the bracket matching the one at position in
// the trimmed text: ( [ { < search forward, ) ] } > backward. For another
// character, or when no partner is found, one console line and the result
// is left as it was.
void find_matching_delimiter(std::string_view text, int position, int& partner);

// The value written with one edit descriptor ("F10.4", "I5", ...),
// left-justified and trimmed.
std::string format_real8(double value, std::string_view descriptor);
std::string format_real4(float value, std::string_view descriptor);
std::string format_int8(std::int64_t value, std::string_view descriptor);
std::string format_int4(std::int32_t value, std::string_view descriptor);
// One free-format record "name = number" on the unit, the number written
// with the descriptor and its trailing zeros stripped.
void write_named_real8(int unit, std::string_view name, double value, std::string_view descriptor);
void write_named_real4(int unit, std::string_view name, float value, std::string_view descriptor);
void write_named_int8(int unit, std::string_view name, std::int64_t value, std::string_view descriptor);
void write_named_int4(int unit, std::string_view name, std::int32_t value, std::string_view descriptor);

// Non-significant zeros after the decimal point removed (1.2500 gives 1.25,
// 3.000 gives 3.0, 1.500E+03 gives 1.5E+03); a text without a point stays.
void strip_trailing_zeros(std::string& number);

bool char_is_letter(char c);
bool char_is_digit(char c);

}  // namespace gofar
