// Fetcha, the console program for the raw data files (numors) of the
// facility's instruments: it finds the numors of one instrument in a data
// directory, unpacks the compressed ones, reads them through the numor
// module and lists their headers, sums them in output groups into pattern
// files, or samples the single-crystal frames on a reciprocal-space grid.
//
// - fetcha_options.cpp: the option record, its parser and the help text.
// - fetcha_run.cpp: the program's entry, its loop over lines and its end.
// - fetcha_retrieval.cpp: numor retrieval, unpacking and grouping.
// - fetcha_outputs.cpp: information listing, output names, pattern files.
// - fetcha_grid.cpp: the reciprocal-space intensity grid.
// - fetcha_tube.cpp: the tube-detector image and its vertical integration.
//
// Every message goes to the console (unit 6), one a line; errors through
// the console error writer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/array.h"

namespace fetcha {

namespace nd = klvr_numor_data;
using klvr_pattern_files::Diffraction_Pattern;

// ---------------------------------------------------------------------------
// Options of one line
// ---------------------------------------------------------------------------

struct fetcha_options {
  bool info = false;
  std::string instrument;  // as typed, at most 4 characters
  bool powder = true;
  int32_t n_blocks = 0;
  std::array<int32_t, 5> block_start{};
  std::array<int32_t, 5> block_end{};
  int32_t step = 1;
  bool skip = false;
  int32_t skip_period = 0;
  std::string directory;  // ends with the separator
  // Kept from line to line.
  std::string ub_file;
  std::array<std::array<float, 3>, 3> ub{};  // ub[row][column]
  float ub_wavelength = 0.0f;
  bool ub_read = false;
  bool ub_wavelength_read = false;
  float percentage = 100.0f;
  // Reset on every line.
  bool add = false;
  int32_t add_block = 0;
  float add_window = 0.0f;
  std::string calibration_file;
  bool format_given = false;
  int32_t format_code = 1;
  int32_t year = 0;
  int32_t cycle = 0;
  bool year_cycle_valid = false;
  std::string code;
  float monitor = -1.0f;
  bool label = false;
  int32_t detector = 0;
};

inline fetcha_options options;

// The directory separator of the platform.
constexpr char separator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Parses one line into options; 1 when the line is rejected (its message
// written), else 0.
int parse_fetcha_options(std::string_view line);
void write_fetcha_help();

// The upper-case form of a text (A-Z only).
std::string upper(std::string_view s);

// ---------------------------------------------------------------------------
// Retrieval and grouping
// ---------------------------------------------------------------------------

// The numors of one line and their groups.
struct Line_Numors {
  rt::Array1<nd::Numor_Powder_Type> powder;
  rt::Array1<nd::Numor_Sxtal_Type> sxtal;
  int32_t lowest = 0;
  int32_t highest = 0;
  int32_t taken = 0;
  std::vector<int32_t> not_read;  // the numors asked for that were not read
  std::vector<int32_t> group;  // group[i - 1] of numor i, 0 for none
  int32_t output_groups = 0;
  bool listing_open = false;  // the information file is open on info_unit
};

inline constexpr int info_unit = 41;

// The archiver and its first arguments, blank-separated; "7z e -y" at
// program start.
inline std::string archiver_command = "7z e -y";
void set_archiver_command(std::optional<std::string_view> text = std::nullopt);

// The key under which the numor module reads an instrument of Fetcha
// (blank for a key it does not know).
std::string library_key(std::string_view key);

// Steps 1 to 4: reads the numors of the line; false when the run is to end
// (the list could not be made).
bool retrieve_numors(Line_Numors& line);
// Steps 6 to 9: the output groups; false when the run is to end (numors
// left out of every temperature window, listed).
bool group_numors(Line_Numors& line);

// ---------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------

void open_information_file(const Line_Numors& line);
void write_information_row(const Line_Numors& line, int32_t k, bool read_ok);
void close_information_file();

// The name of the pattern file of group g.
std::string output_name(const Line_Numors& line, int32_t g);
// Writes the outputs of every group of the line; false when one could not
// be made (said, and no file written for it).
bool write_line_outputs(Line_Numors& line);

// ---------------------------------------------------------------------------
// Reciprocal-space grid
// ---------------------------------------------------------------------------

// The grid of the current orientation and detector geometry over numors
// 1 .. n: the console dialogue for its box and divisions, then the file
// Z_hkl_<first>_<last>.bin. status receives the box reads' status.
void build_hkl_grid(int32_t& status, rt::View1<const nd::Numor_Sxtal_Type> numors, int32_t n);

// The grid's index of a coordinate: d / step rounded to the nearest
// integer, halves away from zero.
int32_t grid_index(float d, float step);

// ---------------------------------------------------------------------------
// Tube-detector image
// ---------------------------------------------------------------------------

// The fault of a numor that the tube image cannot take (not 128 tubes of
// 128 cells in every frame), or "" for one it takes.
std::string tube_numor_fault(const nd::Numor_Powder_Type& num);

void build_tube_image_pattern(rt::View1<const nd::Numor_Powder_Type> numors, int32_t n, const std::vector<bool>& active,
                              const std::array<bool, 128>& excluded, Diffraction_Pattern& pat,
                              std::optional<float> monitor = std::nullopt,
                              std::optional<float> percentage = std::nullopt,
                              const nd::Detector_Calibration_Type* calibration = nullptr);

// The band of the vertical integration: nh of the percentage (1 .. 64).
int32_t band_half_width(std::optional<float> percentage);

// ---------------------------------------------------------------------------
// The program
// ---------------------------------------------------------------------------

// Runs the program on its arguments (without the program's name); returns
// at the end of the run, after the closing prompt: 1 when the instruction
// file is not named, not found or not readable (nothing was run), else 0.
int run_fetcha(const std::vector<std::string>& args);

}  // namespace fetcha
