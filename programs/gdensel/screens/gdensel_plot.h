// GDensel's map viewer: the root window given over to the two toolbars of
// the plot, its commands on the view, and the drawing of a section as
// contour lines or filled contours with its frame, atoms, peaks and key,
// through an off-screen bitmap copied into the window.
#pragma once

#include "platform/gui/gui.h"

namespace gdensel_window {

// Toolbar identifiers of the viewer's commands.
enum : int {
  plot_contour = 40072, plot_fill = 40074, plot_relief = 40075, plot_iso = 40076, plot_direction = 40034,
  plot_layer_up = 40036, plot_layer_down = 40037, plot_add_layers = 40048, plot_animation = 40004,
  plot_pointer = 40030, plot_atoms = 40032, plot_print = 40040, plot_metafile = 40041, plot_postscript = 40042,
  plot_ascii = 40043, plot_reset = 40044, plot_exit = 40033, plot_limits = 40035, plot_plane = 40038,
  plot_levels = 40047, plot_perspective = 40006, plot_legends = 40049, plot_background = 40002,
  plot_foreground = 40003,
};

// Opens the viewer on the map read last.
void plot_window();
bool plot_window_open();
// One message while the viewer is open; false when it closed.
bool plot_handle(const gui::Message& m);
// Redraws the current view.
void draw_map_view();

}  // namespace gdensel_window
