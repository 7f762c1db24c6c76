// crv_2d_detector: the viewer's window and event loop in steps, so that a
// caller (or a test) can open the viewer, hand it messages one by one and
// see it close: Detector2D_Main is Detector2D_Open and then
// Detector2D_Handle on every message until it returns false.
#pragma once

#include "platform/gui/gui.h"

namespace crv {

// Opens "Graphics in 2D" with its drawing pane and the panel dialog 165.
void Detector2D_Open();
// Acts on one message; false once the viewer has closed.
bool Detector2D_Handle(const gui::Message& m);
// The panel's field-changed handler.
void Detector2D_FieldChanged(const gui::Message& m);
// Lists the data directory into the panel (fields 1580 to 1583).
void Detector2D_ListNumors(bool keep_range);

}  // namespace crv
