// The Fourier input file (.inp): the reader of its directives into the
// input fields of the map model, and its writer in the fixed line order
// that the console program fourier reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/gdensel/model/gdensel_state.h"
#include "programs/gdensel/model/gdensel_text.h"

namespace gdensel {

// What a read found. failed: a directive could not be read (reading ended
// there, the values before it stay); message then names the file and the
// line. notes: lines that were passed over (a Cell without six numbers),
// each naming the file and the line; reading went on after them.
struct Input_Read {
  bool failed = false;
  int line = 0;  // line of the failure
  std::string message;
  std::vector<std::string> notes;
};

// Reads the lines of an input file into the input fields (the title is
// kept when the file has no Title). Directives are recognised by their
// first four letters in any case; file names and atom labels keep the case
// they are written in. file_name names the file in the messages.
Input_Read read_input_lines(const std::vector<std::string>& lines, Fourier_Map_Type& map, std::string_view file_name);
// The same from a file; a file that cannot be opened fails with "Error
// opening the input file" and its name, and leaves the fields as they were.
Input_Read read_input_file(const std::string& path, Fourier_Map_Type& map);

// The file as write_input_file writes it, one string per line.
std::vector<std::string> input_file_lines(const Fourier_Map_Type& map);
// Writes the lines to path through a file beside it, renamed over it: a
// failure leaves an existing file as it was. "" or "Cannot open the input
// file" with the name.
std::string write_input_file(const std::string& path, const Fourier_Map_Type& map);

// The name the save proposes: the input file for an input source, the
// binary map's name up to its first "." followed by "inp" for a binary map,
// none for the text maps.
std::string proposed_input_name(const Fourier_Map_Type& map);
// A chosen name without "." gets the extension (".inp", ".fou").
std::string with_default_extension(std::string_view name, std::string_view extension);

}  // namespace gdensel
