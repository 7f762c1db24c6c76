// The dialogs of the map viewer: "Level Density" with its "Levels
// Colours" and "Levels Type", "Adding Layers", "Limits of the Fourier Map",
// "Plane defined by 3 points", and the isosurface's "IsoSurface Level" and
// "IsoSurface Limits". Each changes the viewer's records; true when the
// view is to be drawn again.
#pragma once

namespace gdensel_window {

bool define_levels();
bool add_layers_dialog();
bool define_map_limits();
bool define_plane();
bool define_iso_level();
bool define_iso_limits();

}  // namespace gdensel_window
