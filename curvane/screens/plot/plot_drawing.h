// The plot's one redraw on the main window: the model's layout, then the
// whole drawing recorded into the main window's auto-paint list (replayed
// by the layer on every repaint), then the cursor of the mouse mode.
#pragma once

#include "curvane/model/shell/curvane_params.h"
#include "panelo/paint.h"

namespace curvane {

// The hooks of the model and the plot dialogs set to the drawing and the
// calculations (at start-up, before the main window).
void install_plot_hooks();

// The centroid's results window (0 when there is none).
inline int centroide_window = 0;
// The centroid of the peak in the frame drawn into the plot (the maximum's
// line in green; the background, the centroid and the half-height width
// in red) and its twelve lines in a results window of their own; a zone
// without a centroid says why in that window and draws nothing.
void draw_centroid(panelo::userpaint& ups);

// The redraw (nothing when no data are loaded).
void dessin_plot();
// One complete drawing into an opened context.
void plot_patterns(panelo::userpaint& ups);
void trace_des_points(panelo::userpaint& ups);
void new_trace_cadre(panelo::userpaint& ups);
void display_legendes(panelo::userpaint& ups);
void display_file_name(panelo::userpaint& ups);
void display_reflexion_text(panelo::userpaint& ups);
// The area of an integration: points j1 to j2 of curve i inside the frame
// down to the two ends of the background line (curve Npat + 1), filled in
// light grey over the recorded drawing.
void filled_polygone(int i, int j1, int j2);
// A marker of type 1 to 8 at (x, y) in portion units; colour fills the
// filled ones.
void trace_symbole(panelo::userpaint& ups, float x, float y, int type, float size, int color);
// The font of a plot text with a rotation (the Symbol face drawn in DejaVu
// Sans, its letters given as Unicode Greek).
void use_font(panelo::userpaint& ups, const font_t& font, float rotation);

}  // namespace curvane
