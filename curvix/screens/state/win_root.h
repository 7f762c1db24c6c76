// The handler of Curvix's root window: the commands of the menu and the
// toolbars as a table (identifier, routine, then a rebuild or a redraw of
// the plot), the mouse messages routed to the mouse mode of the graph
// mode, expose and resize, the close request and Exit; and the handler of
// the modeless clipboard dialog.
#pragma once

#include <span>

#include "curvix/model/state/calc_overlays.h"
#include "platform/gui/gui.h"

namespace crv {

// In peak detection and in the background mode a left click inserts or
// deletes a peak or a background point.
inline bool insertpeak = false, deletepeak = false;
inline bool insertbgrpoint = false, deletebgrpoint = false;

// The identifiers of the Quick View and text-editor windows until they
// first open.
inline int quickviewwindow = 40;
inline int editorwindow = 41;

// Handles a message of the root window; false when the program is to end.
bool ihand_winroot(const gui::Message& m);
// Handles a message of the clipboard dialog 128.
void ihand_clipboard(const gui::Message& m);

// The identifiers the root window carries out.
std::span<const int> handled_commands();

// Shows an internal fault's text in a box and ends the program.
[[noreturn]] void internal_fault(std::string_view text);

}  // namespace crv
