// klvr_string_utilities: the text utilities of the library.
//
//  - case conversion, blank removal, words and numbers of a line, separators
//    outside quoted sections, the search for a free logical unit;
//  - the free-format line reader findfmt and its public state;
//  - keyword lookup in lines held in memory, counting and loading the lines
//    of a file, taking file names apart;
//  - fractions, value(sigma) texts, symbolic operators and format widths.
//
// Texts are std::string of their declared length (blank-padded); input texts
// are std::string_view whose size is the declared length. Arrays are views
// indexed from 1. The module's error state (err_string, err_string_mess) is
// set and cleared as each routine documents; callers test the flag after a
// call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_string_utilities {

// ---------------------------------------------------------------------------
// Error state
// ---------------------------------------------------------------------------

inline bool err_string = false;
inline std::string err_string_mess = std::string(150, ' ');

// Flag false, message all blanks.
void init_err_string();

// ---------------------------------------------------------------------------
// Case, blanks, words and numbers
// ---------------------------------------------------------------------------

// Copy of the text (same declared length) with a-z turned into A-Z.
std::string u_case(std::string_view text);
// Copy of the text (same declared length) with A-Z turned into a-z.
std::string l_case(std::string_view text);
// The text itself turned into upper / lower case.
void ucase(std::string& text);
void lcase(std::string& text);
// Every tab of the text turned into a blank: in the suite's lines a tab
// is white space, between words and in front of the first, as a blank is.
void blank_tabs(std::string& text);
// The non-blank characters of the text, in order; length = trimmed length.
std::string pack_string(std::string_view text);
// The part of the text in front of the last occurrence of the tail (taken
// without its trailing blanks); the trimmed text when the tail is absent or
// blank. Length = trimmed length of the text.
std::string strip_string(std::string_view text, std::string_view tail);
// True when every one of the first n1 texts of set1 occurs among the first
// n2 texts of set2 (n1 == n2 required, one text length for both lists).
bool equal_sets_text(rt::View1<const std::string> set1, int n1, rt::View1<const std::string> set2, int n2);
// Cuts the first blank-separated word off the line (the line is left
// adjusted; its tabs are blanks). Optional outputs: remaining trimmed length, the word (cut to
// its buffer), the whole word's length.
void cutst(std::string& line, int* nlong = nullptr, std::string* word = nullptr, int* word_len = nullptr);
// Splits the line into words; double-quoted words may hold blanks.
// Errors: "Non balanced quotes!", "Dimension of DIRE exceeded".
void getword(std::string_view line, rt::View1<std::string> words, int& count);
// Positions of the separator outside double-quoted sections. At most
// pos.size() positions are stored; count is the number stored.
void get_separator_pos(std::string_view line, char sep, rt::View1<int32_t> pos, int& count);
// Every blank-separated number of the line: reals and integer parts.
void getnum(std::string_view line, rt::View1<float> reals, rt::View1<int32_t> ints, int& count);
// Every value(sigma) item or plain number of the line.
void getnum_std(std::string_view line, rt::View1<float> values, rt::View1<float> sigmas, int& count);
// First logical unit from 1 to 499 not connected to a file; -1 when none.
void get_logunit(int& unit);

// ---------------------------------------------------------------------------
// Free-format line reader
// ---------------------------------------------------------------------------

// Up to five message lines of 132 characters; lines[0] is line 1.
struct Message_Lines_Type {
  int32_t count = 0;
  std::array<rt::FixedText<132>, 5> lines{};
};

// Outcome of the last call: 0 success, -1 end of file, -100 - n a read
// error n of the data line, 1 to 12 the analysis errors. Callers store
// codes of their own here too.
inline int32_t findfmt_status = 0;
// Number of the line of the current file the reader is on.
inline int32_t findfmt_line_count = 0;
// The message of the last failure.
inline Message_Lines_Type findfmt_message{};

// Fetches the next data line of unit lun (comment and blank lines skipped;
// every line echoed to echo_unit when it is present and > 0) into line, or
// analyses the text in line when lun <= 0; checks it against the field
// mask and builds in fmt the format text that reads its fields. A real
// field holds a digit before its exponent letter and, with the letter, one
// after it: ".", "-.", "1e" are refused (status 12, or 11 for the
// exponent), as is a sign alone at the end of the line, where the
// formatted read would take them as 0.
void findfmt(int lun, std::string& line, std::string_view mask, std::string& fmt,
             std::optional<int> echo_unit = std::nullopt);
// Line counter = start line (0 when absent); message emptied; status kept.
void init_findfmt(std::optional<int> start_line = std::nullopt);
// Adds n to the line counter.
void inc_linenum(int n);
// First two or three message lines for the current status (nothing for 0
// and -1): the status text, the data line, the marker under column pos.
void findfmt_err(std::string_view line, int pos);

// ---------------------------------------------------------------------------
// Keyword lookup, file lines, file names
// ---------------------------------------------------------------------------

// The rest of the keyword's line behind the keyword's word. Lines first..
// min(last, size) are searched; on success first = the keyword's line.
void read_key_str(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                  std::string& string, std::optional<char> comment = std::nullopt);
// string = the first word behind the keyword; the numbers behind that word
// into reals/ints/count when all three are given.
void read_key_strval(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                     std::string& string, std::optional<rt::View1<float>> reals = std::nullopt,
                     std::optional<rt::View1<int32_t>> ints = std::nullopt, int* count = nullptr,
                     std::optional<char> comment = std::nullopt);
// The numbers behind the keyword.
void read_key_value(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                    rt::View1<float> reals, rt::View1<int32_t> ints, int& count,
                    std::optional<char> comment = std::nullopt);
// The value(sigma) items behind the keyword.
void read_key_valuestd(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                       rt::View1<float> values, rt::View1<float> sigmas, int& count,
                       std::optional<char> comment = std::nullopt);
// Number of lines of the file (0 when it does not exist), or of the lines in
// front of the first one that begins with the stop text.
void number_lines(std::string_view filename, int& n, std::optional<std::string_view> stop_text = std::nullopt);
// The first n lines of the file into lines(1..n). Error "Not exist the file".
// When cut_lines is given, it receives the numbers of the lines whose text
// (trailing blanks aside) went past the length of their element. With
// whole, such a line is kept whole instead (its element grows to hold it)
// and is no cut line.
void reading_lines(std::string_view filename, int n, rt::View1<std::string> lines,
                   std::vector<int32_t>* cut_lines = nullptr, bool whole = false);
// The file name behind its last separator (the whole name without one).
void get_basename(std::string_view filename, std::string_view sep, std::string& basename);
// The file name in front of its last backslash (the whole name without one).
void get_dirname(std::string_view filename, std::string& dirname);
// The extension from the last "." (with the dot unless dotted is false);
// blank when there is no ".".
void get_extension(std::string_view filename, std::string& extension, std::optional<bool> dotted = std::nullopt);

// ---------------------------------------------------------------------------
// Fractions, value(sigma) texts, symbolic operators
// ---------------------------------------------------------------------------

// x as an integer or a fraction of one-digit terms: a 4-character text,
// "**/*" when none fits.
std::string get_fraction_1dig(float x);
// x as an integer or a fraction with terms up to 24: a 6-character text,
// "***/**" when none fits.
std::string get_fraction_2dig(float x);
// "(f1,f2,f3)" with three 4-character one-digit fields: a 16-character text.
std::string frac_trans_1dig(rt::View1<const float> v);
// The three two-digit fields between parentheses, separated by commas,
// without blanks: a 22-character text, blank-padded.
std::string frac_trans_2dig(rt::View1<const float> v);
// The number or fraction the text holds (blank: 1, "+": 1, "-": -1).
// Error " The provided symbol is illegal: " with the unreadable text.
float read_fract(std::string_view text);
// Coefficients of the three letters in one component of a symbolic
// operator (such as "-x+y"); text behind the last letter is ignored.
void get_num_string(std::string_view text, rt::View1<float> coeffs, const std::array<char, 3>& letters);
// Row i of the 3x3 matrix = coefficients of the i-th comma-separated
// component of the symbolic operator.
void get_mat_from_symb(std::string_view text, rt::View2<float> mat, const std::array<char, 3>& letters);
// value(sigma) text such as " 1.235(12)" into text (its declared length).
void setnum_std(float value, float sigma, std::string& text);
// Total number of character columns of a numeric format such as
// "(3F10.4,2X,I5)". Error "Illegal format string passed to subroutine:
// NumCol_from_NumFmt" with width 0.
void numcol_from_numfmt(std::string_view fmt, int& width);

}  // namespace klvr_string_utilities
