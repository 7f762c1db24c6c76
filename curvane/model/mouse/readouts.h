// The read-out of what lies under a click in the default mouse mode, and
// the stepping from one reflection to the next, without a window: the
// lines for the read-out windows (reflections, or fitted peaks), the
// entries of the popup menu and the highlighted points copied into the
// supplementary curve. The kind of plot decides which curve is searched
// and what a line holds: reflection marks of a refinement profile,
// single-crystal results, fitted peaks with the Gaussian and Lorentzian
// parts of their widths, microstructure reflections with their harmonics,
// or commented marks of a plot file.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// The popup shows at most this many entries; with more hits the last one
// tells how many are left out (all of them are in the window).
inline constexpr int popup_entries = 24;

struct readout_click_t {
  bool searched = false;             // the plot kind has a read-out
  bool reflection_marks = false;     // the marks of a profile (affichage_hkl)
  bool pkr_window = false;           // the lines go to the fitted peaks' window
  bool full_redraw = false;          // F2 and sin(theta)/lambda plots redraw all
  int hits = 0;
  std::vector<std::string> lines;    // for the read-out window, in order
  std::vector<std::string> popup;    // the menu's entries
};
// The left click at portions (px, py); click_on_tic is set.
readout_click_t click_readout(float px, float py);
// The reflection marks of curve 4 under (px, py); with click, the lines.
// The hits are copied into the supplementary curve when sup_file is on.
int affichage_hkl(bool click, float px, float py, std::vector<std::string>* lines);

// The popup's entries of hit lines: the lines without their blanks; past
// 24, the first 23 and "... n more".
std::vector<std::string> popup_of(const std::vector<std::string>& hit_lines);

// The fitted peak's read-out line of peak j of curve 5.
std::string fitted_peak_line(int j);

// The start of a reflection title by the X space (" number  " and the
// position's name in its column).
std::string x_space_head();
// The titles of the read-out windows (the reflections' one by the data
// kind and X space; blank when none fits: the caller keeps the last).
std::string reflexions_window_title();
inline constexpr char pkr_window_title[] =
    " number  Bragg position     Integr_int.     FWHM(\u00b0)        Eta         HG(\u00b0)"
    "        HL(\u00b0)     betaG(\u00b0)     betaL(\u00b0)      beta(\u00b0)";

// The stepping commands: the lines of the reflections reached (none past
// either end; the marker stays); the marker placed on the last one.
struct step_t {
  bool stepped = false;       // a reflection curve exists
  bool pkr_window = false;
  std::vector<std::string> lines;
};
step_t affichage_reflexion_suivante();
step_t affichage_reflexion_precedente();

}  // namespace curvane
