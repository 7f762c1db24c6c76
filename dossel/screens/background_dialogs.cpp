// The background kind, the excluded regions and the additional scattering
// sets of one pattern on the screen.
#include <algorithm>
#include <cmath>
#include <optional>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

// ---- dialogs 118 and 119 on the screen

namespace dossel {

using namespace tessaro;

namespace {

// The file name of a path.
std::string fs_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void background_fields(int position) {
  gui::dialog_enable(1178, position == 6);
  gui::dialog_enable(1105, position == 6);
  gui::dialog_enable(1112, position == background_fourier_filter);
}

void region_rows(int n) {
  gui::dialog_enable(1182, n > 0);
  if (n <= 0) return;
  gui::grid_rows(1182, n);
  for (int j = 1; j <= n; ++j) gui::grid_put_row_header(1182, j, "Region " + std::to_string(j));
}

}  // namespace

void edit_background_kind(int c) {
  if (c < 1) return;
  gui::dialog_load(dialog_118);
  gui::dialog_put_real(1180, pattern_control.bkpos(c), "(f10.3)");
  const int position = background_position(pattern_control.nba(c));
  gui::dialog_put_radio(1171, position);
  background_fields(position);
  if (position == background_fourier_filter) gui::dialog_put_real(1112, pattern_blocks.fourier_window(c), "(f10.2)");
  run_own_loop(dialog_background, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.value1 != 1178 && m.value1 != 1180 && m.value1 != 1112)
      background_fields(gui::dialog_get_radio(1171));
    if (m.type == gui::msg_push_button && m.value1 == 1105) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", "", "Name of Background Data File|*.bac|");
      std::string name = chosen.value_or("");
      if (chosen && fs_name(name).find('.') == std::string::npos) name += ".bac";
      gui::dialog_select(dialog_background);
      gui::dialog_put_string(1178, name);
    }
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_ok) {
      const float bkpos = static_cast<float>(gui::dialog_get_real(1180));
      const float window = static_cast<float>(gui::dialog_get_real(1112));
      gui::take_no_value();
      store_background(c, gui::dialog_get_radio(1171), bkpos, window);
      mark_modified();
    }
    return false;
  });
  gui::dialog_select(dialog_patterns);
}

void edit_excluded_regions(int c) {
  if (c < 1) return;
  load_numbered(dialog_119, "Pattern ", c);
  gui::dialog_put_background(1181, gui::colour_yellow);
  const int n = std::clamp(pattern_control.nex(c), 0, excluded_region_rows);
  gui::dialog_put_integer(1181, n);
  region_rows(n);
  for (int j = 1; j <= n; ++j) {
    gui::grid_put_cell_real(1182, 1, j, control_file_head.exc_low(j, c), "(f12.2)");
    gui::grid_put_cell_real(1182, 2, j, control_file_head.exc_high(j, c), "(f12.2)");
  }
  run_own_loop(dialog_excluded_regions, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.value1 == 1181) region_rows(gui::dialog_get_integer(1181));
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    const int count = gui::dialog_get_integer(1181);
    std::vector<std::array<std::string, 2>> rows;
    // A cell left as it was filled reads back the stored limit in full,
    // which its text shows rounded: that limit goes on in full.
    for (int j = 1; j <= count; ++j) {
      std::array<std::string, 2> row;
      for (int k = 1; k <= 2; ++k) {
        std::string& text = row[static_cast<std::size_t>(k - 1)];
        text = gui::grid_get_cell_string(1182, k, j);
        const double v = gui::grid_get_cell_real(1182, k, j);
        const std::optional<double> shown = gui::real_of_text(text);
        if (shown && *shown != v) text = exact_text(static_cast<float>(v));
      }
      rows.push_back(row);
    }
    gui::take_no_value();
    mark_modified();
    const std::string refused = store_excluded_regions(c, count, rows);
    if (refused.empty()) return false;
    error_box(refused);
    gui::dialog_select(dialog_excluded_regions);
    return true;
  });
  gui::dialog_select(dialog_patterns);
}

}  // namespace dossel

// ---- dialog 122 on the screen

namespace dossel {

namespace {

void scattering_counts() {
  const int na = gui::dialog_get_integer(1186), nt = gui::dialog_get_integer(1297);
  const bool analytic = gui::dialog_get_check(1189) != 0, tabulated = gui::dialog_get_check(1192) != 0;
  gui::dialog_enable(1186, analytic);
  gui::dialog_enable(1193, analytic && na > 0);
  gui::dialog_enable(1297, tabulated);
  gui::dialog_enable(1194, tabulated && nt > 0);
  if (na > gui::grid_row_count(1193)) gui::grid_rows(1193, na);
}

}  // namespace

void edit_scattering_sets(int c) {
  if (c < 1) return;
  const Scattering_Grids g = open_scattering_sets(c);
  load_numbered(dialog_122, "Pattern ", c);
  gui::dialog_put_background(1186, gui::colour_yellow);
  gui::dialog_put_background(1297, gui::colour_yellow);
  gui::dialog_put_string(1188, std::to_string(std::abs(pattern_control.nsc(c))));
  gui::grid_rows(1193, std::max(g.analytic_count, 1));
  for (int r = 1; r <= g.analytic_count; ++r)
    for (int col = 1; col <= 12; ++col)
      gui::grid_put_cell_string(1193, col, r,
                                g.analytic[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)]);
  // Room below the sets shown for the points of more sets.
  gui::grid_rows(1194, static_cast<int>(g.tabulated.size()) + tabulated_points + 1);
  for (std::size_t r = 0; r < g.tabulated.size(); ++r)
    for (int col = 1; col <= 5; ++col)
      gui::grid_put_cell_string(1194, col, static_cast<int>(r) + 1, g.tabulated[r][static_cast<std::size_t>(col - 1)]);
  gui::dialog_put_integer(1186, g.analytic_count);
  gui::dialog_put_integer(1297, g.tabulated_count);
  gui::dialog_put_check(1189, g.analytic_count > 0 ? 1 : 0);
  gui::dialog_put_check(1192, g.tabulated_count > 0 ? 1 : 0);
  scattering_counts();
  run_own_loop(dialog_scattering_sets, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed &&
        (m.value1 == 1186 || m.value1 == 1297 || m.value1 == 1189 || m.value1 == 1192))
      scattering_counts();
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    Scattering_Grids read;
    read.analytic_count = gui::dialog_get_integer(1186);
    read.tabulated_count = gui::dialog_get_integer(1297);
    for (int r = 1; r <= std::min(read.analytic_count, gui::grid_row_count(1193)); ++r) {
      std::array<std::string, 12> row{};
      for (int col = 1; col <= 12; ++col)
        row[static_cast<std::size_t>(col - 1)] = gui::grid_get_cell_string(1193, col, r);
      read.analytic.push_back(row);
    }
    for (int r = 1; r <= gui::grid_row_count(1194); ++r) {
      std::array<std::string, 5> row{};
      for (int col = 1; col <= 5; ++col)
        row[static_cast<std::size_t>(col - 1)] = gui::grid_get_cell_string(1194, col, r);
      read.tabulated.push_back(row);
    }
    mark_modified();
    const std::vector<std::string> messages = store_scattering_sets(c, read);
    for (const auto& text : messages) error_box(text);
    if (messages.empty()) return false;
    gui::dialog_select(dialog_scattering_sets);
    return true;
  });
  gui::dialog_select(dialog_patterns);
}

}  // namespace dossel
