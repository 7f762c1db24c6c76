// lumn_plot, the part without a window: lumeno's pictures as a drawing
// record that the window, the PostScript and the metafile writers all
// replay. The record holds the page (the window's size in pixels, y
// upwards) and, in drawing order, the clears, segments, circles (outline or
// filled), arrows, marks and texts, every position in page pixels: the
// routines below draw in user units (set_units) that map linearly onto the
// page, as the window's graphics units do.
//
// The title screen, the scale of the views, the plane view with its
// reciprocal-cell grid, nodes, intensity circles, absences, resolution
// circles, orientation mark and caption (lumn_plot.cpp), and the
// three-dimensional view (lumn_plot_3d.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_plot {

enum class Align { left, centre, right };

struct Plot_Item {
  enum class Kind { clear, segment, circle, disc, text, mark } kind = Kind::segment;
  int32_t colour = 0;                   // r + 256 g + 65536 b
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // page pixels; a circle's centre is (x1, y1)
  float radius = 0;                     // page pixels
  std::string text;
  Align align = Align::left;
  float char_width = 0, char_height = 0;  // fractions of the page's width and height
  bool bold = false, italic = false;
  int32_t family = 101;
};

struct Drawing {
  int width = 800, height = 600;  // page pixels
  std::vector<Plot_Item> items;
};

// The record being drawn into, and its current user units (left, bottom,
// right, top), colour, alignment and font.
inline Drawing drawing;
struct Pen {
  float left = 0, bottom = 0, right = 1, top = 1;
  int32_t colour = 0;
  Align align = Align::left;
  float char_width = 0.013333f, char_height = 0.033333f;
  bool bold = false, italic = false;
  int32_t family = 101;
};
inline Pen pen;

// A new picture on a page of width x height pixels (units 0..1).
void begin_page(int width, int height);
void set_units(float left, float bottom, float right, float top);
void to_page(float x, float y, float& px, float& py);
void colour(int32_t rgb);
void clear_page(int32_t rgb);
void segment(float x1, float y1, float x2, float y2);
// Circles of a radius in user units of x.
void circle(float x, float y, float r, bool filled);
// A shaft and an open head of two strokes (head in user units of x).
void arrow(float x1, float y1, float x2, float y2, float head);
// The plus of marker 1: arms of half the character width and height.
void mark(float x, float y);
void font(int32_t family, int style, float char_width, float char_height);
void align(Align a);
void text(float x, float y, std::string_view t);

// The program's version and date texts.
inline constexpr std::string_view version_text = "02.00";
inline constexpr std::string_view date_text = "June - 2013";
// The caption of the plane view, kept between drawings (text(80)).
inline std::string caption(80, ' ');

// The window's picture before any drawing: black, units 0..1.
void init_display();
// The title screen, yellow on black.
void write_logo_lumeno();
// view_scale and the units of a window of width x height pixels: the
// plane's nodes (the plane view) or the points (the three-dimensional
// view) fill 90 % of the tighter direction, centred, one unit a pixel. An
// empty or zero range keeps the previous scale and units.
void set_scale_limits(int width, int height);
// The units set_scale_limits chose last (left, bottom, right, top).
struct Units {
  float left = 0, bottom = 0, right = 1, top = 1;
};
inline Units view_units;
// The whole plane view, in the units of view_units.
void draw_plot();
// The caption's text for the view direction, or the previous caption.
std::string compose_caption();

void plot_reccell_grid(const lumn_param::Vec3f& u, const lumn_param::Vec3f& v, float d);
void plot_rechkl_plane();
void plot_intensity_circles(int32_t kind);
void plot_rechklabs_plane();
void plot_resolution_circles();
void plot_system();
void write_info_inplot(std::string_view text);

// The level 1..18 of a value between vmin and vmax (level 1 when they are
// equal).
int32_t intensity_level(float value, float vmin, float vmax);
// The plotted value of a reflection for the intensity kind (kind 2 reads
// the difference stored in spare_2 by plot_intensity_circles).
float intensity_value(const klvr_reflections_utilities::Reflist_Item_Type& r, int32_t kind);

// The three-dimensional view: the points as discs coloured by value
// through the palette, drawn in order of their view-space z (the larger z
// seen), those below d_min or outside the box skipped; then the axes of
// cell 1 and the lattices of the plotted cells over their index ranges.
void draw_plot_3d();
// Cell p's three view-space axes from the origin, then get_rotcell.
void plot_system_3d(int32_t p);
// Cell p's lattice lines along a*, b*, c* over its cell_ranges.
void plot_reccell_3d(int32_t p);
// view_rotation = (cell 1's view-space axes) x cell1_inverse_basis.
void get_rotcell();
// points_rotation = (cell 1's reference axes a*, b*, c*) x
// cell1_inverse_basis: the rotation the mouse has given those axes (the
// identity before any).
void get_rotmat();
// The palette entry 1..20 of a value between vmin and vmax (entry 1 when
// they are equal).
int32_t palette_entry(float value, float vmin, float vmax);

}  // namespace lumn_plot
