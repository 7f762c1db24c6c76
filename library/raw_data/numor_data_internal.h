// Pieces shared by the sources of klvr_numor_data: failures with their
// place, the lines of a numor file, fixed-column fields and six-digit numor
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/raw_data/numor_data.h"

namespace klvr_numor_data::detail {

// Sets the error state with the message and the place " File: <name>" (with
// "  line: <n>" when line > 0); an empty file name leaves the place empty.
void fail(std::string_view message, std::string_view file = {}, int line = 0);

// The file the block readers name in the place of their failures.
const std::string& block_file();

// The lines of a file, each cut or padded to width characters, in
// lines(1 .. n); n = 0 for a missing or empty file.
struct File_Lines {
  rt::Array1<std::string> lines;
  int32_t n = 0;
  rt::View1<const std::string> view() const { return rt::View1<const std::string>(lines.data(), n); }
};
File_Lines load_lines(std::string_view file, int width);

// Occurrence i of block type t (F 4, I 5, J 6) of the lines, by the block
// table; the R and first-or-second A block. False when the block reader
// failed.
bool read_block_at(rt::View1<const std::string> lines, int t, int i);
bool read_r_at(rt::View1<const std::string> lines, int32_t& numor);
bool read_a_at(rt::View1<const std::string> lines, int i, int32_t& nc, std::string& text);

// The line (of the lines the block was read from) of value j of the last I
// or J block.
int32_t block_int_line(int32_t j);
// Values from .. to of the last I or J block, which are counts, are none
// below zero; otherwise false with the error set, naming the file and the
// line of the first negative one (its line in the block's lines plus
// line_offset).
bool counts_not_negative(int32_t from, int32_t to, std::string_view file, int32_t line_offset = 0);

// The numor written with six digits and leading zeros.
std::string numor_text(int32_t numor);

// The first upper-cased characters of a name, leading blanks removed, cut
// to width and without trailing blanks.
std::string instrument_key(std::string_view name, int width = 4);

// Fixed-column fields of width w of a line (blanks inside a field ignored,
// an empty field 0). Integer fields: false on a field that is no integer.
bool int_fields(std::string_view line, int w, int count, int32_t* v);
// Real fields of 16 columns: a field without a point has 8 implied
// decimals. False on a field that is no number or not finite.
bool real_fields(std::string_view line, int count, float* v);

}  // namespace klvr_numor_data::detail
