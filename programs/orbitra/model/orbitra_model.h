// Orbitra's model: the current group, built from a symbol, a number or a
// list of generators; what the dialog shows of it (fields, the operator
// grid and the "Setting: " line); and the four text reports. Nothing here
// touches a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace orbitra {

using klvr_crystallographic_symmetry::Spg_Type;

inline constexpr int max_generators = 10;
inline constexpr std::size_t max_report_length = 65500;

// The program's state: the group shown and whether the last build from
// generators failed.
struct Orbitra_State {
  Spg_Type current_group;
  bool built = false;  // a group has been built once
  bool generator_failure = false;
};
Orbitra_State& state();

// The outcome of a build: an error-box message, an information-box
// message, and whether the dialog shows the group afterwards.
struct Build_Outcome {
  std::string error;
  std::string info;
  bool show = false;
  bool clear = false;  // the shown group is no longer the current one
};

// "Go!": the text of the group field (40 characters are read).
Build_Outcome build_from_symbol(std::string_view field);
// The generator field split at ";" (ten at most, 60 characters each).
std::vector<std::string> split_generators(std::string_view field);
// "SG from Generators": the text of the generator field (512 are read).
Build_Outcome build_from_generators(std::string_view field);

// The dialog's view of a group.
struct Grid_Row {
  std::string label;  // i in three characters, blank for a filler row
  std::string text;   // the operator's text, 40 characters
  bool enabled = true;
};
struct Group_Display {
  int number = 0;
  std::string hm, hall, system, laue, point_group, lattice, centre;
  int reduced = 0, multiplicity = 0;
  std::vector<Grid_Row> rows;  // at least five
  std::string setting_line;    // the text box after a build
};
// full: "Full List" checked (every operator, else the reduced set).
Group_Display group_display(const Spg_Type& g, bool full);
// The display of no group: blank fields, five blank rows, no text.
Group_Display no_group_display();

// The reports, lines joined by a carriage return and a line feed. Every
// operator and position is written whole, a blank at the least between
// columns: the operators from column 21 and their symbols from column 42,
// or further right after a longer operator; the positions in columns of
// 20 from column 30, wider when a position is longer. A group without
// Wyckoff positions gets one line that says why (no special positions in
// its type, a setting the tables do not hold, a group from generators).
std::string operators_report(const Spg_Type& g, bool full);
std::string wyckoff_report(const Spg_Type& g);
std::string extinctions_report(const Spg_Type& g);
// The orbit of the position typed in the field; false (and the text
// unchanged) when the field does not hold three numbers.
inline constexpr std::string_view bad_coordinates = "The coordinates in (x,y,z)-field are not correct!";
bool orbit_report(const Spg_Type& g, std::string_view field, std::string& text);

}  // namespace orbitra
