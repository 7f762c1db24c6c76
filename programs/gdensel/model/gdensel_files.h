// GDensel's source files and runs of fourier: classifying a name (its
// folder, code, kind by extension), the names of the files fourier writes
// for an input, the run itself and the listing it leaves.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/system.h"
#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel {

// The outcome of classifying a source name.
struct Source_Kind {
  bool ok = false;
  std::string message;  // "Input Control File Not Found", "Input file type is unknown"
  std::string full_name;  // the name the existence test looked at
};

// Classifies the name held in map.code_file: splits off its folder, derives
// the input name (".inp" added to a name without "."), tests that the file
// exists and sets map_source and the names by the extension, the (at most)
// three characters after the last "." of the file name in any case.
// current_directory is what becomes work_dir.
Source_Kind classify_source(Fourier_Map_Type& map, const std::string& current_directory);

// The names a text or ASCII map is read through: up to the first "." of
// the file name, then "bin" (a name without "." gets ".bin").
std::string binary_name_for(std::string_view text_map_file);

// The files fourier writes for an input file named input_file (bin_file:
// the name a "File bin" directive gave, empty for none): up to and
// including the first "." of the file name (its folder kept), then "fout"
// for the listing and "bin" for the map. out_listing is the other listing
// name looked for (the same stem followed by "out").
struct Fourier_Outputs {
  std::string listing, out_listing, map;
};
Fourier_Outputs fourier_outputs(std::string_view input_file, std::string_view bin_file = {});

// The listing of the current input that exists, "fout" before "out"; empty
// when neither does (relative names are taken in work_dir).
std::string existing_listing(const Fourier_Map_Type& map);

// One run of fourier on the current input.
struct Fourier_Run {
  enum Result { not_run, not_started, failed, done } result = not_run;
  int status = 0;        // the exit status (-1 not started)
  std::string message;   // "Error executing Fourier Calculations", "Fourier Program finished in Error"
  std::string detail;    // why, in a line
  std::string listing;   // the listing to offer after a failure (empty: none)
  std::string map_file;  // the map this run wrote
};

// Runs the program found by the lookup (fourier, beside gdensel, then in
// PATH) with the input name as its one argument, in work_dir, waiting. Does
// nothing when cancel_flag or error_flag is set. A program not found or not
// started gives "Error executing Fourier Calculations"; a non-zero exit
// status or a map this run did not write gives "Fourier Program finished in
// Error"; both set error_flag. Success sets fourier_done, clears
// modified_flag and cancel_flag, and sets bin_file to the map written.
Fourier_Run run_fourier(Front_End_State& state, Fourier_Map_Type& map, const rt::ProgramLookup& program);

}  // namespace gdensel
