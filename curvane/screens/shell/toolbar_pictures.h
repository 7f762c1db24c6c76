// The pictures of Curvane's own toolbar buttons, registered as the
// program's bitmap resources under their names: 16 x 16 images, the icon
// theme's where a standard icon says what the button does (the first, the
// previous, the next and the last pattern, the zooms, up and down, open, the
// editor, the shell, the file manager, reset, run, the reflections'
// player), the layer's glyphs for the fit and the reflections (hkl), and
// drawn here otherwise (arrows for the Y range and the profile browsing,
// a plus or a minus for the frame width, a coloured tile with a mark for
// the programs it starts).
#pragma once

namespace curvane {

void add_toolbar_pictures();

}  // namespace curvane
