// The frame viewer's screens (the state and its arithmetic are the model's,
// model/detector2d/frame_viewer.h): the drawing (frame_viewer_draw.cpp),
// the navigation (frame_viewer_nav.cpp), the mouse (frame_viewer_mouse.cpp),
// the toolbar and views (frame_viewer_views.cpp), the surface
// (frame_viewer_surface.cpp) and the window with its panel and event loop
// (frame_viewer_window.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "curvix/model/detector2d/frame_viewer.h"
#include "platform/gui/graphics.h"

namespace crv {

// The last picture of the surface drawn.
inline gui::Image surface_image;

// ---------------------------------------------------------------- drawing

void Detector2D_TitleScreen();
void Detector2D_DrawImage(float xmin, float xmax, float ymin, float ymax);
void Detector2D_DrawCut();
void plot_frame_map();
// The axis titles of the image: pixels, or the grid axes of the view.
void image_axis_titles(std::string& xtitle, std::string& ytitle);
// The index window of the map for a data window (detector or grid axes).
void image_index_window(float xmin, float xmax, float ymin, float ymax, int& i1, int& i2, int& j1, int& j2);

// ---------------------------------------------------------------- navigation

// The panel's information fields of the numor on show, then the orientation.
void show_numor_info();
// The frame field, the frame buttons and (detector space) the angles.
void refresh_frame_field();
// The frame field alone: its range the frames (or sections) of the view,
// 1 .. nframes, and current_frame in it.
void put_frame_field();
// Closes the cross-section and surface windows when open.
void close_aux_windows();
// " ===> hkl: (   2  -3   0)" or " => Q-scan: (  1.0  2.0  3.0) --> (...)".
std::string reflection_text(const nd::Numor_Sxtal_Type& r);
// Gamma, omega, chi, phi of the current frame, four F12.4.
std::string angle_text(const nd::Numor_Sxtal_Type& r, int32_t frame);
// The push buttons of navigation and views; false for any other button.
bool Detector2D_Navigate(int id);
// Index (H, K, L) of the largest value of the grid, first in L, K, H order.
std::array<int32_t, 3> find_strongest_cell();

// ---------------------------------------------------------------- mouse, toolbar

// The mouse in the viewer's windows: kind msg_mouse_down, _up or _move,
// button 1 .. 5, the window, the position in graphics units.
void handle_pane_mouse(int kind, int button, int window, float gx, float gy);
// The whole map: pixels 1 .. npx, 1 .. npy, or the grid axes of the view.
std::array<float, 4> whole_map_window();
// Toolbar 30107: buttons, its commands, and the redraw of every window.
inline constexpr int toolbar_first_id = 40181;
void place_viewer_toolbar();
bool tool_checked(int id);
void handle_toolbar_command(int id);
void redraw_views();
// The map of the grid: a section along the view axis or the projection.
void build_grid_section();
std::string grid_section_title();
// The surface of the zone in win_gl; serves its events until it closes.
void show_surface();
// Builds the mesh and the camera of the zone (false: the zone is too small,
// the box shown); draws one picture; turns the view by a drag.
bool build_surface();
void draw_surface();
void turn_surface(int32_t x, int32_t y);

// ---------------------------------------------------------------- window

void Detector2D_Main();

}  // namespace crv
