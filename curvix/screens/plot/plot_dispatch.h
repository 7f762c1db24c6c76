// crv_graphics, the entry to all drawing of Curvix's main window: the
// limits again from the profile store (plot_remake, profiles_range), the
// graph of the current mode from the current limits (plot_redraw), the
// window from its bitmap (plot_repaint), the intensity range of the shown
// abscissae (plot_focus, the Focus command) and the overlays of the
// calculation sub-modes, drawn straight onto the window.
#pragma once

namespace crv {

// All limits from the loaded profiles, the menu state of the x space and
// of one profile, then the 2-D graph (or the empty screen).
void plot_remake();
// The data x limits and the window x range only.
void profiles_range();
// The graph of the current graph mode from the current limits.
void plot_redraw();
// The window from the stored bitmaps, with the calculation overlay.
void plot_repaint();
// The window y range fitted to the points inside the window x range.
void plot_focus();
// The overlay of the profile fitting in the given units.
void plot_fitmarks(float& xlo, float& xhi, float& ylo, float& yhi);
// The overlay of the current calculation sub-mode, on the window.
void plot_calculation_overlay();

}  // namespace crv
