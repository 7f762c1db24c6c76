// The surfaces of panes and bitmaps as Qt images (graphics.cpp), shared
// with the pixel drawing (pixels.cpp).
#pragma once

#include <QImage>

#include "platform/gui/qt/state.h"

namespace gui::qt {

// An image over the surface's own pixels (drawing on it changes them).
QImage image_of(Surface& s);
// Asks a pane to show its surface again (bitmaps: nothing).
void repaint_if_pane(int target);

}  // namespace gui::qt
