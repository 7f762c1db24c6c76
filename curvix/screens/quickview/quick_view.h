// crv_win_qvprf, the Quick View PRF window: a child window of Curvix's
// main window that leafs through the refinement profile files of one
// folder (read once when the folder is chosen, the first 50 kept), shows
// one at a time with its curves, reflection ticks and excluded regions,
// zooms with the mouse, and hands the profile shown to the main window.
// The window is a generic child window without a loop of its own: the
// main loop hands it its messages, so the main window stays in use while
// it is open.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/state/generic_window.h"
#include "curvix/model/state/profile_records.h"
#include "platform/gui/gui.h"

namespace crv {

inline constexpr int qv_max_files = 50;

// The browsing state; it outlives the window.
struct Quick_View_State {
  std::string dir;                 // the folder browsed
  std::vector<std::string> files;  // readable .prf files of dir, at most 50
  int count = 0;                   // entries of files
  int index = 0;                   // the file shown, 1 .. count
  Diffraction_Pattern profile;
  Profile_Info info;
  std::string path;                // folder, separator and file being read
  std::string badfiles = " ";      // unreadable names, each after a CR
  // xmin, xmax, ymin, ymax and the extended ymin of the profile shown.
  std::array<float, 5> full{};
  std::array<float, 4> view{};   // xmin, xmax, ymin, ymax of the next drawing
  std::array<float, 4> drawn{};  // xmin, ymin, xmax, ymax of the last one
  bool zooming = false;
  float zoom_x0 = 0.0f, zoom_y0 = 0.0f, zoom_x1 = 0.0f, zoom_y1 = 0.0f;  // page units
};
inline Quick_View_State quickview;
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
// The page box of the drawing: the frame on the page of units 0 to 1.
inline constexpr float qv_frame_lo = 0.15f, qv_frame_hi = 0.85f;

}  // namespace crv
