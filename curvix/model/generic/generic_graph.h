// crv_generic_graphics, the state of the generic-graphics window: up to 40
// plain curves (or the slices of one pie) with their titles, flags and
// values, filled by the reader of generic data files (.gdf) and by the
// import of sequential refinement results (.seq), drawn by the generic
// charts (generic_charts.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace crv {

inline constexpr int generic_max_curves = 40;

struct Generic_Graph {
  rt::FixedText<5> kind = "polyl";  // polyl, scatt, histo, polar, piech
  int32_t nplots = 0;
  std::array<int32_t, generic_max_curves> npoints{};
  std::array<rt::FixedText<40>, generic_max_curves> curve_name{};
  std::array<bool, generic_max_curves> show_legend{};
  std::array<bool, generic_max_curves> show_errbar{};
  std::array<bool, generic_max_curves> show_marker{};
  std::array<bool, generic_max_curves> markers_only{};
  rt::FixedText<132> plot_title;
  rt::FixedText<132> x_title;
  rt::FixedText<132> y_title;
  rt::FixedText<255> data_file;
  // Points x curves, from (1, 1).
  rt::Array2<float> x, y, e;
  // The lines of the last file read, cut to 132 characters.
  rt::Array1<std::string> text_lines;
};

inline Generic_Graph generic_graph;

// The longest curve: the largest of the 40 point counts.
int generic_longest_curve();
// The four flag tables of every curve cleared.
void generic_clear_flags();
// The state of a new visit or of "Close" (the window's drawing set-up is
// genericgraphics_reset, generic_main.h): kind "polyl", no curves, no
// names, no titles, no file. The value arrays and the lines stay.
void genericgraphics_reset_state();

// Reads a generic data file into generic_graph; status 0 on success, 1
// after a message box (naming the file and, where a line is at fault, its
// number). A failed read leaves nplots 0, so nothing half read is drawn.
void read_gdf_file(std::string_view file_name, int& status);

// The lines of a file into text_lines (cut to 132 characters); false,
// with nothing replaced, when the file has no line.
bool generic_read_lines(std::string_view file);
// A keyword followed by exactly one number on lines first..last of
// text_lines: the number, and the keyword's line in found.
bool generic_key_number(int first, int last, std::string_view key, int& value, int& found);

// The error box of the generic readers: the text, then the file and the
// line at fault (line 0: none).
void generic_read_error(std::string_view text, std::string_view file_name, int line);

}  // namespace crv
