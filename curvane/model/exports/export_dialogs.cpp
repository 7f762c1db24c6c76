/*
 * Puts a guard before each export writer, so a command with nothing to save stops early. Results
 * pass through shared state: click_on_ok tells whether a bitmap size was stored, and save_as_PRN
 * tells the peak writer which kind of file to make.
 */
#include "curvane/model/exports/export_dialogs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {


// A list with no point picked: said with the exclamation icon.
bool none_picked(int count, const std::string& text) {
  if (count != 0) return false;
  info_box = message_box(text, "Curvane message: ", box_icon_exclamation);
  return true;
}

}  // namespace

std::array<std::string, 2> bitmap_sizes_texts() { return {"800", "600"}; }

void bitmap_sizes_closed(bool ok, const std::array<std::string, 2>& texts, int& width, int& height) {
  click_on_ok = false;
  if (!ok) return;
  const std::optional<float> w = read_real_field(texts[0]), h = read_real_field(texts[1]);
  // Both fields must read before either size is stored, so one bad field leaves width and height
  // as they were. Clamping precedes rounding: 1700 gives 1600, 30 gives 50.
  if (!w || !h || !std::isfinite(*w) || !std::isfinite(*h)) return;
  width = static_cast<int>(std::lround(std::clamp(*w, 50.0f, 1600.0f)));
  height = static_cast<int>(std::lround(std::clamp(*h, 50.0f, 1200.0f)));
  click_on_ok = true;
  log_line("     . Bitmap width = " + rt::fmt("(I5)", width));
  log_line("     . Bitmap height = " + rt::fmt("(I5)", height));
}

void save_sup_command() {
  // With sup at 1, pattern Npat + 1 is written; otherwise the one on screen, and nothing when
  // several are plotted.
  if (sup == 1) save_as_sup_file(Npat + sup);
  else if (nb_pattern_to_plot == 1) save_as_sup_file(num_file_on_screen);
}

void save_peaks_command() {
  if (!peak_search) return;
  log_line("> Save results of automatic peak search :");
  save_peak_search_results();
}

void save_peaks_prn_command() {
  save_as_PRN = true;
  if (peak_search) {
    log_line("> Save results of automatic peak search in a .PRN file :");
    save_peak_search_results();
  }
  // Lowered on both paths, or the next plain peak save would still write a .PRN file.
  save_as_PRN = false;
}

void save_background_command() {
  log_line("> Save background points");
  if (none_picked(BG_num, "!No selected background points !")) return;
  save_background_points();
}

void save_selected_command() {
  log_line("> Save selected points");
  if (none_picked(selected_points_number, "!No selected points !")) return;
  save_selected_points();
}

}  // namespace curvane
