// The pictures of Curvane's own toolbar buttons, registered as the
// program's bitmap resources under their names: 16 x 16 images drawn
// here (arrows for the moving and browsing buttons, a plus or a minus for
// the frame width, a plain coloured tile with a mark for the others).
#pragma once

namespace curvane {

void add_toolbar_pictures();

}  // namespace curvane
