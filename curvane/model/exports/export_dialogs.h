// What the dialogs of the exports open with and what they store: the X
// range of an XY file, the range and step of a free-format file, the
// bitmap's width and height, and the File and Points menus' commands that
// call the exports with their guards and log lines.
#pragma once

#include <array>
#include <string>

namespace curvane {

// "Save data as XY file in a selected X range:": the two limits at
// opening (Xmini and Xmaxi when both limits are still below eps).
std::array<std::string, 2> limits_xy_texts();
// OK reads Theta_ini, Theta_fin and the header box (1 ticked); click_on_ok
// only when Theta_ini <= Theta_fin and Xmini <= Theta_ini <= Xmaxi, else a
// box says which limit is wrong.
void limits_xy_closed(bool ok, const std::array<std::string, 2>& texts, bool header_box, int& header);

// The range and step of a free-format file at opening: Xmini, the step
// (Xmaxi - Xmini) / (n - 1) of the n points on screen, Xmaxi.
std::array<std::string, 3> limits_texts();
// OK reads Theta_ini, Theta_step, Theta_fin and the header box;
// click_on_ok only when the step is positive, Theta_ini <= Theta_fin,
// Xmini - step <= Theta_ini <= Xmaxi and Theta_fin <= Xmaxi + step.
void limits_closed(bool ok, const std::array<std::string, 3>& texts, bool header_box, int& header);

// "Bitmap width [50-1600]:" and "Bitmap height [50-1200]:" at opening.
std::array<std::string, 2> bitmap_sizes_texts();
// OK: the nearest integers of both fields (kept within their limits),
// click_on_ok; a field that does not read ends with click_on_ok false.
// The two log lines when the log is on.
void bitmap_sizes_closed(bool ok, const std::array<std::string, 2>& texts, int& width, int& height);

// The commands: "save Sup file" (117), "Save peaks" (402), "Save peaks as
// .PRN file" (403), "Sa&Ve background points" (406), "Sa&Ve selected
// points" (408).
void save_sup_command();
void save_peaks_command();
void save_peaks_prn_command();
void save_background_command();
void save_selected_command();

}  // namespace curvane
