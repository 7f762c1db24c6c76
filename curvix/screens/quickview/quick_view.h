// crv_win_qvprf, the Quick View PRF window: a child window of Curvix's
// main window that leafs through the refinement profile files of one
// folder (read once when the folder is chosen, the first 50 kept), shows
// one at a time with its curves, reflection ticks and excluded regions,
// zooms with the mouse, and hands the profile shown to the main window.
// The window is a generic child window without a loop of its own: the
// main loop hands it its messages, so the main window stays in use while
// it is open. The browsing itself is the model's
// (model/quickview/quick_view_browse.h).
#pragma once

#include <functional>

#include "curvix/model/quickview/quick_view_browse.h"
#include "curvix/screens/state/generic_window.h"
#include "platform/gui/gui.h"

namespace crv {

inline Child_Window quickview_window;

// Opens the window on its empty page and returns.
void open_quickview();
// One message of the window, from the main loop.
void ihand_winqvprf(const gui::Message& m);
// The window drawn again at its present size: the view when a folder is
// listed, else the empty page (on a resize and on new preferences).
void redraw_quickview();
// Called while a folder is read, once dialog 120's bar stands at file i
// (the tests read the dialog there).
inline std::function<void(int)> quickview_scanning;
// The profile shown, within the limits given, and the empty page.
void plot_quickview(float xmin, float xmax, float ymin, float ymax);
void plot_quickview_empty(int width, int height);

}  // namespace crv
