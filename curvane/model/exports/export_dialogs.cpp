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

constexpr char caption[] = "Curvane message:";

std::string limit(float v) { return transf_variable_text_formate(v); }

bool refused(const std::string& text) {
  info_box = message_box(text, caption, box_icon_exclamation);
  return false;
}

// A list with no point picked: said with the exclamation icon.
bool none_picked(int count, const std::string& text) {
  if (count != 0) return false;
  info_box = message_box(text, "Curvane message: ", box_icon_exclamation);
  return true;
}

}  // namespace

std::array<std::string, 2> limits_xy_texts() {
  if (Theta_ini < eps && Theta_fin < eps) return {limit(Xmini), limit(Xmaxi)};
  return {limit(Theta_ini), limit(Theta_fin)};
}

void limits_xy_closed(bool ok, const std::array<std::string, 2>& texts, bool header_box, int& header) {
  click_on_ok = false;
  if (!ok) return;
  const std::optional<float> ini = read_real_field(texts[0]), fin = read_real_field(texts[1]);
  if (!ini || !fin) return;
  Theta_ini = *ini, Theta_fin = *fin;
  header = header_box ? 1 : 0;
  if (Theta_ini > Theta_fin) return static_cast<void>(refused("!! 2theta_min > 2theta_max !!"));
  if (Theta_ini < Xmini) return static_cast<void>(refused(" !! 2theta_min < " + limit(Xmini)));
  if (Theta_ini > Xmaxi) return static_cast<void>(refused(" !! 2theta_min > " + limit(Xmaxi)));
  click_on_ok = true;
}

std::array<std::string, 3> limits_texts() {
  const int n = num_file_on_screen >= 1 && num_file_on_screen <= nombre_de_points.ubound()
                    ? nombre_de_points(num_file_on_screen)
                    : 0;
  Theta_ini = Xmini, Theta_fin = Xmaxi;
  Theta_step = n > 1 ? (Xmaxi - Xmini) / static_cast<float>(n - 1) : 0.0f;
  return {limit(Theta_ini), limit(Theta_step), limit(Theta_fin)};
}

void limits_closed(bool ok, const std::array<std::string, 3>& texts, bool header_box, int& header) {
  click_on_ok = false;
  if (!ok) return;
  const std::optional<float> ini = read_real_field(texts[0]), st = read_real_field(texts[1]),
                             fin = read_real_field(texts[2]);
  if (!ini || !st || !fin) return;
  Theta_ini = *ini, Theta_step = *st, Theta_fin = *fin;
  header = header_box ? 1 : 0;
  if (!(Theta_step > 0.0f)) return static_cast<void>(refused(" !! step <= 0 !!"));
  if (Theta_ini > Theta_fin) return static_cast<void>(refused("!! 2theta_min > 2theta_max !!"));
  if (Theta_ini < Xmini - Theta_step) return static_cast<void>(refused(" !! 2theta_min < " + limit(Xmini - Theta_step)));
  if (Theta_ini > Xmaxi) return static_cast<void>(refused(" !! 2theta_min > " + limit(Xmaxi)));
  if (Theta_fin > Xmaxi + Theta_step) return static_cast<void>(refused(" !! 2theta_max > " + limit(Xmaxi + Theta_step)));
  click_on_ok = true;
}

std::array<std::string, 2> bitmap_sizes_texts() { return {"800", "600"}; }

void bitmap_sizes_closed(bool ok, const std::array<std::string, 2>& texts, int& width, int& height) {
  click_on_ok = false;
  if (!ok) return;
  const std::optional<float> w = read_real_field(texts[0]), h = read_real_field(texts[1]);
  if (!w || !h || !std::isfinite(*w) || !std::isfinite(*h)) return;
  width = static_cast<int>(std::lround(std::clamp(*w, 50.0f, 1600.0f)));
  height = static_cast<int>(std::lround(std::clamp(*h, 50.0f, 1200.0f)));
  click_on_ok = true;
  log_line("     . Bitmap width = " + rt::fmt("(I5)", width));
  log_line("     . Bitmap height = " + rt::fmt("(I5)", height));
}

void save_sup_command() {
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
