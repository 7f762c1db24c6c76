// lumn_gen: lumeno's main program as three routines (start-up, one
// message, the end) so that tests can drive it between messages, the
// event handlers and the command handler of the menu, the toolbars and the
// accelerators; and the window services the handlers share (the status
// bar, the toolbar in slot 2, the input-file dialog, the drawing of the
// picture record onto the window).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/gui.h"
#include "programs/lumeno/model/lumn_plot.h"

namespace lumn_gen {

// The settings file and the command line, the root window with its menu,
// toolbar and status bar, the start values and the title screen. False
// when no display opens.
bool lumeno_start();
// One message; false when the program is to end.
bool lumeno_handle(const gui::Message& m);
// lumn.set written, the window closed.
void lumeno_end();
// The messages handled until the program is to end.
void general_proc();
// Start-up, the loop and the end; the program's exit status.
int lumeno_main();
// The status bar's parts with their three labels.
void create_statusbar();

// The command of a menu item, toolbar button or accelerator.
void evento_menu(int command);
void evento_expose();
void evento_resize();
// The mouse messages of the root pane (graphics units of the page, the
// button in value1); Ctrl and Shift are read as held at the message.
void evento_mousebutdown(const gui::Message& m);
void evento_mousebutup(const gui::Message& m);
void evento_mousemove(const gui::Message& m);
// The profile window (opened at the first call, 400 x 400) with the
// contour map (mode 0) or the surface (mode 1) of the points near hkl.
void plot_contour(const lumn_param::Vec3i& hkl, int mode);

// The drawing pane of the root window.
int pane();
// Redraws the view shown (the plane view from the state, the
// three-dimensional view by copying its bitmap, else the title screen).
void redraw();

// The rendering of a drawing record on a pane or bitmap (one page pixel a
// pixel of the target), or on the part of it given as fractions of its
// width and height (left, bottom, right, top). On a larger target (paper)
// a filled circle keeps at least the radius min_disc of the page's pixels
// (0: one pixel of the target, as the window shows the smallest nodes).
struct Target_Area {
  float left = 0.0f, bottom = 0.0f, right = 1.0f, top = 1.0f;
  float min_disc = 0.0f;
};
void render(const lumn_plot::Drawing& d, int target, const Target_Area& area = {});
// A colour of the program (red in the low byte) as the layer takes it
// (RRGGBB), and back: the swap of the red and blue bytes.
uint32_t layer_colour(int32_t rgb);

// Status-bar writers.
void write_cell_statusbar(const lumn_param::Cell_Type& cell);
void write_spgr_statusbar(const lumn_param::Spg_Type& spg);
void write_hkl_statusbar(int32_t h, int32_t k, int32_t l);
// The help text of a highlighted menu item in the help part (none for 0).
void show_menu_help(int id);

// The Open command's dialog: input_file the chosen file's name (blank when
// cancelled); the chosen file's folder becomes the working directory.
void select_file();

}  // namespace lumn_gen
