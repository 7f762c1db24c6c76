// crv_3dmodel, the model window: an 800 x 600 OpenGL child window with menu
// 30002 and a status bar of five parts, its own loop until the user leaves
// it, and the commands of its menu that act on the view (render methods,
// smoothing, animation, Exit). Closing puts the main window back into its
// graph mode.
#pragma once

#include <span>

#include "platform/gui/gui.h"

namespace crv {

inline int model_window = 0;

// Opens the window on the current surface grid: the opening values, one
// pass of the filter, the model built and drawn. False, with nothing
// open, when the system offers no OpenGL.
bool model3d_open();
// One message of the model window's loop; false when the window is to
// close (Exit or the close button).
bool model3d_handle(const gui::Message& m);
// Closes the window, restores the graph mode (false for a mode word with
// no 3-D model) and redraws the main plot.
bool model3d_close();
// Draws the model into the window at its present size.
void model3d_redraw();
// The whole command: open, loop, close; a mode word without a 3-D model
// stops the program with its fault.
void Model3D_Main();

}  // namespace crv
