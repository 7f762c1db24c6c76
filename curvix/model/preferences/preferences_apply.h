// The preferences dialog's working copy and its Apply: the dialog edits
// the colours, line styles and pitches on the copy and shows the other
// values in its fields; Apply stores the copy's values and the fields' as
// the preferences in force (the dialog itself is the screens',
// screens/preferences/).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "curvix/model/state/initialize_preferences.h"

namespace crv {

// The working copy (whole records; Apply takes from it only what the
// dialog edits).
struct Pref_Working {
  std::array<ProfileStyle, n_profile_styles> profile{};
  Graph2D_Preferences graph2d;
  PRF_Preferences prf;
  Contour_Preferences contour;
  Graph3D_Preferences graph3d;
  Surface_Preferences surface;
  QuickView_Preferences quickview;
};
inline Pref_Working pref_working;

// The working copy from the preferences in force.
void take_working_copy();

// What the dialog's fields hold when Apply is pressed: the positions of
// lists from 1, the sizes as typed, the texts as shown.
struct Pref_Fields {
  std::array<int32_t, n_profile_styles> markertype{}, markersize{};
  std::string titlemulti, titlesingle;
  // The text rows of the 2-D graph: title, x label, y label, legend, x
  // scale, y scale (the scales have no position).
  std::array<int32_t, 4> position{};
  std::array<int32_t, 6> font{}, style{}, size{};
  int32_t calcmarker = 0, diffmarker = 0, calcmarkersize = 0, diffmarkersize = 0;
  bool showexclregions = false, exclmatcharea = false, excltrimsides = false, hidenegative = false;
  std::string title3d, title_contour, title_surface;
  int32_t contour_levels = 0;
  std::string suitedir, program, editor, browser, pdfviewer, cifviewer, psviewer, archiver, terminalprefix;
};

// Apply: the copy's colours, styles and pitches and the fields' values
// become the preferences in force (the environment texts too).
void apply_preferences(const Pref_Fields& fields);

// The rules of the copy's profile slots: one line style (from -1, none),
// pitch or marker for every slot; one line colour for every slot (their
// marker too where it matches the line); one marker colour for every slot
// after the first that does not match its line; a slot's line colour (its
// marker with it when it matches); a slot's marker matching its line.
void set_all_line_styles(int32_t style);
void set_all_line_widths(int32_t width);
void set_all_markers(int32_t marker);
void set_all_line_colours(int32_t colour);
void set_all_marker_colours(int32_t colour);
void set_line_colour(std::size_t slot, int32_t colour);
void set_marker_matching(std::size_t slot, bool match);

}  // namespace crv
