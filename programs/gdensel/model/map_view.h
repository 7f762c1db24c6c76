// The map viewer's state and its sections: the view record the plot
// window changes, the frame of a section along each view direction, the
// section itself (a grid layer, its true shape for an oblique cell, summed
// layers with their sign filters, or the plane through three points), the
// conversions between fractional and Cartesian coordinates of the map's
// cell, and the texts and overlays the drawing puts beside the contours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel {

// The plane through three points (its dialog and frame: map_plane.h).
struct Plane_Section_Type {
  std::array<std::string, 3> plane_points;          // the dialog's texts, at most 40 characters
  std::array<std::array<float, 3>, 3> point{};      // fractional, as last read
  std::array<float, 4> plane_window{};              // u_min, u_max, v_min, v_max (angstrom)
  float plane_height = 0.0f;                        // along the normal (angstrom)
  std::array<float, 3> plane_normal{};              // (P2 - P1) x (P3 - P1), Cartesian
  float plane_constant = 0.0f;
  float plane_phi = 0.0f, plane_theta = 0.0f;       // degrees
};

struct Map_View_Type {
  int32_t plot_type = 1;  // 1 contour lines, 2 filled contours, 3 relief, 4 isosurface
  int32_t view_direction = 1;
  std::array<int32_t, 3> layer{1, 1, 1};  // along x, y, z
  bool plane_mode = false;
  bool add_layers = false;
  int32_t n_layer_ranges = 1;
  std::array<float, 2> range_from{}, range_to{};
  float add_from = 0.0f, add_to = 0.0f;
  bool sum_all = true, sum_positive = false, sum_negative = false;
  bool show_legends = false, show_atoms = false, show_peaks = false;
  float u_min = 0, u_max = 0, v_min = 0, v_max = 0, w_min = 0, w_max = 0;
  float du = 0, dv = 0, dw = 0;
  float x_min = 0, dx = 0, x_max = 0, y_min = 0, dy = 0, y_max = 0;
  rt::Array2<float> section;                    // (u, v)
  int section_kind = 0;                         // of the section built last: 0 layer, 1 true shape, 2 plane
  std::array<std::array<float, 2>, 4> corners{};  // (u_min,v_min), (u_min,v_max), (u_max,v_max), (u_max,v_min)
  int bitmap = 0;
  float surface_azimuth = -90.0f, surface_elevation = 22.5f;
  bool pointer_active = false;
  int32_t mouse_button = 0;
  float mouse_x = 0, mouse_y = 0;
};

// The axes of a view direction, 0 for x: the section's u and v and the
// layer axis w (1: x, y, z; 2: y, z, x; 3: z, x, y).
struct View_Axes {
  int u = 0, v = 1, w = 2;
};
View_Axes view_axes(int32_t direction);
// The layer shown along w, and the number of intervals along u, v and w.
int32_t& current_layer(Map_View_Type& view);
int32_t current_layer(const Map_View_Type& view);
std::array<int32_t, 3> view_intervals(const Fourier_Map_Type& map, int32_t direction);

// Cr_Orth_cel and Orth_Cr_cel of the map's cell; components of magnitude
// at most 1e-4 come back as exactly 0.
std::array<float, 3> map_frac_to_cart(const Fourier_Map_Type& map, const std::array<float, 3>& x);
std::array<float, 3> map_cart_to_frac(const Fourier_Map_Type& map, const std::array<float, 3>& c);

// A coordinate brought into [0, 1): add 10, subtract the largest integer
// not above the sum.
float fold_into_cell(float t);

// True shape: the direction's section is oblique and no plane is shown.
bool true_shape(const Fourier_Map_Type& map, const Map_View_Type& view);

// The frame of the current section: u, v, w limits and steps from the
// map's limits, and in true shape the Cartesian corners and extent.
void section_frame(const Fourier_Map_Type& map, Map_View_Type& view);

// The section of the current mode into view.section (frame first);
// returns its point counts along u and v.
std::array<int32_t, 2> build_section(const Fourier_Map_Type& map, Map_View_Type& view,
                                     const Plane_Section_Type& plane);
// Adds the true-shape resampling of layer k to view.section.
void resample_layer(const Fourier_Map_Type& map, Map_View_Type& view, int32_t k);
// The bilinear value of the section at (p, q) in plot units.
float section_value(const Map_View_Type& view, const Plane_Section_Type& plane, float p, float q);

// The plot units of the section: its u, v limits, the true-shape extent or
// the plane window.
std::array<float, 4> section_units(const Fourier_Map_Type& map, const Map_View_Type& view,
                                   const Plane_Section_Type& plane);
// The grid coordinates of the section's columns and rows in plot units.
std::vector<float> section_columns(const Map_View_Type& view, const Plane_Section_Type& plane);
std::vector<float> section_rows(const Map_View_Type& view, const Plane_Section_Type& plane);

// The drawing area (x1, y1, x2, y2 in fractions of a width x height target)
// that shows an angstrom the same length both ways.
std::array<float, 4> drawing_area(const Fourier_Map_Type& map, const Map_View_Type& view,
                                  const Plane_Section_Type& plane, int width, int height);

// --- commands of the plot window on the view

// The layer steps (+1 or -1): adding layers off; the plane moved by 0.1 or
// the layer kept within 1..n + 1.
void step_layer(const Fourier_Map_Type& map, Map_View_Type& view, Plane_Section_Type& plane, int sign);
// The next view direction, with adding layers and plane mode off.
void next_direction(Map_View_Type& view);
// The ranges of the "Adding Layers" dialog's From and To, filter chosen
// (1 all, 2 positive, 3 negative): "" (redraw) or the message to show.
std::string set_added_layers(Map_View_Type& view, float from, float to, int filter);
// The view flags of the reset (plot types 1 to 3 and the isosurface).
void reset_view_flags(Map_View_Type& view);
// The whole cell again when a limit is off it by more than 1e-4: the
// steps and the region map rebuilt. True when the limits changed.
bool reset_map_limits(Fourier_Map_Type& map);
// New limits (x min, x max, y min, y max, z min, z max): steps and region.
void set_map_limits(Fourier_Map_Type& map, const std::array<float, 6>& limits);

// --- texts and overlays

// Part 1 of the status bar for the current layer or plane.
std::string status_line(const Fourier_Map_Type& map, Map_View_Type& view, Plane_Section_Type& plane);
// The read-out under the cursor at (p, q) in plot units, or the status
// line when the point is off the section.
std::string cursor_text(const Fourier_Map_Type& map, Map_View_Type& view, Plane_Section_Type& plane, float p,
                        float q);

// An atom or peak drawn on the section: its point in plot units, its
// colour (16 in the layer, 128 below, 192 above) and trimmed label.
struct Section_Atom {
  float u = 0, v = 0;
  int colour = 16;
  std::string label;
};
// Expands the atoms by the group once (expanded.n_atoms > 0 afterwards
// unless there are none) and lists those near the section.
std::vector<Section_Atom> atoms_on_section(const Fourier_Map_Type& map, const Map_View_Type& view,
                                           const Plane_Section_Type& plane,
                                           klvr_atom_lists::Atom_Site_List_Type& expanded, bool& expanded_built);

// 2 when the edge c1-c4 is horizontal, else 1 when c1-c2 is vertical, else 0.
int corners_orientation(const std::array<std::array<float, 2>, 4>& corners);
// The two triangles of the bounding box outside the parallelogram.
std::array<std::array<std::array<float, 2>, 3>, 2> outside_triangles(const Map_View_Type& view);

}  // namespace gdensel
