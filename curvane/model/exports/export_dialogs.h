// What the dialogs of the exports open with and what they store (the
// export ranges are the range dialogs'): the bitmap's width and height,
// and the File and Points menus' commands that call the exports with
// their guards and log lines.
#pragma once

#include <array>
#include <string>

namespace curvane {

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
