// crv_win_qvprf, the Quick View's browsing without its window: the
// refinement profile files of one folder (read once when the folder is
// chosen, the first 50 kept), the file shown with its full view, previous
// and next, the zoom from a band of the page, the profile handed to the
// profile store, and what the drawing computes (the difference curve's
// offset, the rows of reflection ticks, the excluded regions masked, the
// axis titles). The window and its drawing are the screens'
// (screens/quickview/).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "curvix/model/state/profile_records.h"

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

// The page box of the drawing: the frame on the page of units 0 to 1.
inline constexpr float qv_frame_lo = 0.15f, qv_frame_hi = 0.85f;

// The folder dir taken (its first 250 characters), the files of the last
// one dropped, and the names of its first 50 .prf files (no directory
// among them) to be read.
std::vector<std::string> quickview_list_folder(std::string_view dir);
// A file of the folder read: its name kept among the files when it is
// readable, else added to the unreadable ones.
void quickview_scan_file(const std::string& name);
// The file of the present index read and its full view taken as the view.
void quickview_read_shown();
// The index moved by step within 1 .. count.
void quickview_step(int step);

// A page position in plot units of the last drawing.
void quickview_to_plot(float gx, float gy, float& x, float& y);
// The view after a band dragged from (gx0, gy0) to (gx1, gy1) on the page:
// the band in plot units when it is wider than 0.02, else the view drawn
// last.
void quickview_zoom(float gx0, float gy0, float gx1, float gy1);
// The full view of the profile shown.
void quickview_full_view();

// The profile shown admitted into the x space; the message when refused.
std::string quickview_into_xspace();
// The profile shown into the store: over the active refinement profile
// when one is loaded (asked for before), else as a new last profile; the
// message when the store is full.
std::string quickview_into_store();

// The height of the difference curve's zero: 0.14 of the span below the
// profile's lowest value.
float quickview_offset(const Diffraction_Pattern& p);
// A reflection tick of the view: its x and its two heights.
struct Qv_Tick {
  float x, y1, y2;
};
// The ticks inside the view, a row per phase under the curves: those whose
// upper end falls at or below ymin are left out, the lower end stopped at
// ymin.
std::vector<Qv_Tick> quickview_ticks(const Profile_Info& info, float offset, float xmin, float xmax, float ymin);
// The excluded regions cut to xmin .. xmax, those left empty dropped.
std::vector<std::pair<float, float>> quickview_masked_regions(const Profile_Info& info, float xmin, float xmax);
// The x and y axis titles of a scattering variable (trimmed).
std::pair<std::string, std::string> quickview_axis_titles(std::string_view scat);

}  // namespace crv
