// crv_graphics, the contour graph of graph mode "graph2dcontour": the
// surface grid (surface_grid.h) drawn in one of the five contour types of
// the preferences, contour lines fine or gross, a shaded fill granulated
// or smooth, or filled bands at custom levels with their colour key; and
// the canvas the contour and 3-D graphs share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crv {

// The profile range the contour graph was last drawn with.
inline int32_t contour_drawn_first = 1, contour_drawn_last = 1;
// The levels of the last contour graph, lowest first.
inline std::vector<float> contour_levels;

// Draws the current surface grid; xlo, xhi become the drawn x limits and
// first, last the drawn profile range. Type 5 clamps the preferences'
// CustomLevels and Granularity and writes them back.
void plot_graph2dcontour(int32_t n, float& xlo, float& xhi, int32_t& first, int32_t& last);

struct Surface_Grid;
// The grid in contour type 1 .. 5 of the preferences (another type draws
// nothing) over the value range zmin .. zmax, on the selected target with
// its charting units set.
void draw_contour_type(const Surface_Grid& g, float zmin, float zmax, int type);

// The graph title (at the preferences' place, none for position 1), the
// axis titles, the scales and the border of the plot frame, in the 2-D
// graph preferences' colours, fonts and sizes.
void draw_contour_decorations(std::string_view title, std::string_view xtitle, std::string_view ytitle);

// The labels of the colour key of n levels: "1 Min", "2", ..., "n Max".
std::vector<std::string> contour_key_labels(int n);

// A new bitmap (replacing the one given) at the pane's size, selected, the
// whole pane as the area with the unit box, the plot frame as the charting
// area, cleared to the background (a layer colour).
void begin_pane_bitmap(int pane, int& bitmap, std::uint32_t background);
// A new window bitmap at the window's size, selected, the whole window as
// the area with the unit box, the plot frame as the charting area, cleared
// to the background colour given (a preferences colour).
void begin_graph_bitmap(int32_t backcolour);
// The window bitmap copied onto the main window.
void end_graph_bitmap();

}  // namespace crv
