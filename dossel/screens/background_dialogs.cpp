// The background kind, the excluded regions and the additional scattering
// sets of one pattern on the screen.
#include <algorithm>
#include <cmath>
#include <optional>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

// ---- dialogs 118 and 119 on the screen

namespace dossel {

using namespace tessaro;

namespace {

// The file name of a path.
std::string fs_name(const std::string& path) {
  // The dot test after Browse runs on this last part, so a dot in a folder's name does not pass
  // for an extension: "/runs.old/back" gives "back". A path without a slash comes back whole.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes the position of the radio group, not a control number. It runs once when the dialog is
// filled and again on a change of kind, so the enabled fields follow the button shown.
void background_fields(int position) {
  gui::dialog_enable(dialog118::file, position == 6);
  gui::dialog_enable(dialog118::browse, position == 6);
  gui::dialog_enable(dialog118::fourier_window, position == background_fourier_filter);
}

// A count of zero or less disables the grid and returns before grid_rows, so the rows it had stay
// behind the disabled control. With a positive count all headers are written again, which labels
// the rows just added.
void region_rows(int n) {
  gui::dialog_enable(dialog119::regions, n > 0);
  if (n <= 0) return;
  gui::grid_rows(dialog119::regions, n);
  for (int j = 1; j <= n; ++j) gui::grid_put_row_header(dialog119::regions, j, "Region " + std::to_string(j));
}

}  // namespace

// Patterns count from 1, and a lower number opens nothing. The handler given to run_own_loop
// returns true to keep the dialog open and false to end it.
void edit_background_kind(int c) {
  if (c < 1) return;
  gui::dialog_load(dialog_118);
  const Background_Kind kind = open_background_kind(c);
  gui::dialog_put_real(dialog118::origin, kind.origin, "(f10.3)");
  gui::dialog_put_radio(dialog118::kind, kind.position);
  background_fields(kind.position);
  // The window is optional in the stored kind. Without one nothing is written to the field.
  if (kind.fourier_window) gui::dialog_put_real(dialog118::fourier_window, *kind.fourier_window, "(f10.2)");
  run_own_loop(dialog_background, [&](const gui::Message& m) {
    // Typing in the three text fields cannot alter the kind, so they are passed over. The position
    // is read from the group itself, so the handler need not know which button sent the message.
    if (m.type == gui::msg_field_changed && m.value1 != dialog118::file && m.value1 != dialog118::origin &&
        m.value1 != dialog118::fourier_window)
      background_fields(gui::dialog_get_radio(dialog118::kind));
    if (m.type == gui::msg_push_button && m.value1 == dialog118::browse) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", model_folder(), "Name of Background Data File|*.bac|");
      std::string name = chosen.value_or("");
      // The extension is added where the name has no dot: "/data/back" becomes "/data/back.bac",
      // while "/data/back.txt" stays as chosen.
      if (chosen && fs_name(name).find('.') == std::string::npos) name += ".bac";
      // The file chooser has come between, and dialog_put_string writes to the selected dialog, so
      // this dialog is selected again first.
      gui::dialog_select(dialog_background);
      gui::dialog_put_string(dialog118::file, name);
    }
    // Messages other than OK and Cancel end here with the loop kept running. Cancel skips the
    // block below and falls through to the final return, which closes without storing.
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_ok) {
      // The stored kind is opened again to give both numbers their starting values, with 0 for a
      // kind that has no window.
      const Background_Kind shown = open_background_kind(c);
      float bkpos = shown.origin, window = shown.fourier_window.value_or(0.0f);
      // A field that cannot be read returns before store_background, so nothing of the dialog is
      // stored and the user can correct the entry.
      if (!get_real_fields({{dialog118::origin, "Origin of the polynomial", &bkpos},
                            {dialog118::fourier_window, "Number of points taken for Fourier Filter", &window}})) {
        gui::dialog_select(dialog_background);
        return true;
      }
      store_background(c, gui::dialog_get_radio(dialog118::kind), bkpos, window);
      mark_modified();
    }
    return false;
  });
  // The patterns dialog is the caller's, and it must be the selected one again before its controls
  // are used.
  gui::dialog_select(dialog_patterns);
}

// Works on the list of limit pairs of pattern c: the count field sets the number of grid rows, and
// on OK the rows go as text to store_excluded_regions, which accepts or refuses them.
void edit_excluded_regions(int c) {
  if (c < 1) return;
  load_numbered(dialog_119, "Pattern ", c);
  gui::dialog_put_background(dialog119::count, gui::colour_yellow);
  const std::vector<std::array<float, 2>> regions = open_excluded_regions(c);
  const int n = static_cast<int>(regions.size());
  gui::dialog_put_integer(dialog119::count, n);
  // The rows have to exist before the limits are put into them. Columns and rows count from 1 in
  // the grid and from 0 in the vector, hence the subtractions.
  region_rows(n);
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= 2; ++k)
      gui::grid_put_cell_real(dialog119::regions, k, j,
                              regions[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)], "(f12.2)");
  run_own_loop(dialog_excluded_regions, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.value1 == dialog119::count)
      region_rows(gui::dialog_get_integer(dialog119::count));
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    const int count = gui::dialog_get_integer(dialog119::count);
    std::vector<std::array<std::string, 2>> rows;
    // A cell left as it was filled reads back the stored limit in full,
    // which its text shows rounded: that limit goes on in full.
    for (int j = 1; j <= count; ++j) {
      std::array<std::string, 2> row;
      for (int k = 1; k <= 2; ++k) {
        std::string& text = row[static_cast<std::size_t>(k - 1)];
        text = gui::grid_get_cell_string(dialog119::regions, k, j);
        const double v = gui::grid_get_cell_real(dialog119::regions, k, j);
        // A stored 10.126 is shown as 10.13. The text then reads 10.13, the cell's value differs,
        // and the text is replaced by the full one. Text that is no number leaves shown empty and
        // goes on as typed, for the storing function to judge.
        const std::optional<double> shown = gui::real_of_text(text);
        if (shown && *shown != v) text = exact_text(static_cast<float>(v));
      }
      rows.push_back(row);
    }
    // The cell readings above can leave the no-value mark set. It is taken here so that a later
    // reading does not find it.
    gui::take_no_value();
    mark_modified();
    // An empty text means the regions were accepted and the dialog may close. Otherwise the text
    // is the reason to show, and the dialog stays open with the rows as typed.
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

// A count field follows its tick, but a grid needs both the tick and a count above zero. The
// values are read from the dialog, so they must be in place before this is called.
void scattering_counts() {
  const int na = gui::dialog_get_integer(dialog122::analytic_count),
            nt = gui::dialog_get_integer(dialog122::tabulated_count);
  const bool analytic = gui::dialog_get_check(dialog122::analytic) != 0,
             tabulated = gui::dialog_get_check(dialog122::tabulated) != 0;
  gui::dialog_enable(dialog122::analytic_count, analytic);
  gui::dialog_enable(dialog122::analytic_grid, analytic && na > 0);
  gui::dialog_enable(dialog122::tabulated_count, tabulated);
  gui::dialog_enable(dialog122::tabulated_grid, tabulated && nt > 0);
  // The grid grows with the count but is not cut back: going from 3 sets to 1 and back to 3 finds
  // the typed rows still there.
  if (na > gui::grid_row_count(dialog122::analytic_grid)) gui::grid_rows(dialog122::analytic_grid, na);
}

}  // namespace

// Fills dialog 122 from the text cells of open_scattering_sets and on OK collects the cells into a
// new Scattering_Grids. The cells remain text both ways, so numbers are not interpreted here.
void edit_scattering_sets(int c) {
  if (c < 1) return;
  const Scattering_Grids g = open_scattering_sets(c);
  load_numbered(dialog_122, "Pattern ", c);
  gui::dialog_put_background(dialog122::analytic_count, gui::colour_yellow);
  gui::dialog_put_background(dialog122::tabulated_count, gui::colour_yellow);
  gui::dialog_put_string(dialog122::total, std::to_string(g.total));
  // One row is made even for a count of 0, so there is a row to type in once the first set is
  // asked for.
  gui::grid_rows(dialog122::analytic_grid, std::max(g.analytic_count, 1));
  for (int r = 1; r <= g.analytic_count; ++r)
    for (int col = 1; col <= 12; ++col)
      gui::grid_put_cell_string(dialog122::analytic_grid, col, r,
                                g.analytic[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)]);
  // Room below the sets shown for the points of more sets.
  gui::grid_rows(dialog122::tabulated_grid, static_cast<int>(g.tabulated.size()) + tabulated_points + 1);
  for (std::size_t r = 0; r < g.tabulated.size(); ++r)
    for (int col = 1; col <= 5; ++col)
      gui::grid_put_cell_string(dialog122::tabulated_grid, col, static_cast<int>(r) + 1,
                                g.tabulated[r][static_cast<std::size_t>(col - 1)]);
  gui::dialog_put_integer(dialog122::analytic_count, g.analytic_count);
  gui::dialog_put_integer(dialog122::tabulated_count, g.tabulated_count);
  gui::dialog_put_check(dialog122::analytic, g.analytic_count > 0 ? 1 : 0);
  gui::dialog_put_check(dialog122::tabulated, g.tabulated_count > 0 ? 1 : 0);
  // Comes after the counts and ticks are put, since it reads them back to decide what is enabled.
  scattering_counts();
  run_own_loop(dialog_scattering_sets, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed &&
        (m.value1 == dialog122::analytic_count || m.value1 == dialog122::tabulated_count ||
         m.value1 == dialog122::analytic || m.value1 == dialog122::tabulated))
      scattering_counts();
    if (m.type != gui::msg_push_button || (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    Scattering_Grids read;
    read.analytic_count = gui::dialog_get_integer(dialog122::analytic_count);
    read.tabulated_count = gui::dialog_get_integer(dialog122::tabulated_count);
    // Rows beyond the count may hold text of sets given up, and they are left out: a count of 2 on
    // a grid of 5 rows reads rows 1 and 2. The row count bounds the loop if the grid is the
    // shorter.
    for (int r = 1; r <= std::min(read.analytic_count, gui::grid_row_count(dialog122::analytic_grid)); ++r) {
      std::array<std::string, 12> row{};
      for (int col = 1; col <= 12; ++col)
        row[static_cast<std::size_t>(col - 1)] = gui::grid_get_cell_string(dialog122::analytic_grid, col, r);
      read.analytic.push_back(row);
    }
    // The whole grid is read, blank rows included, because the count here is of sets and a set
    // spreads over several rows.
    for (int r = 1; r <= gui::grid_row_count(dialog122::tabulated_grid); ++r) {
      std::array<std::string, 5> row{};
      for (int col = 1; col <= 5; ++col)
        row[static_cast<std::size_t>(col - 1)] = gui::grid_get_cell_string(dialog122::tabulated_grid, col, r);
      read.tabulated.push_back(row);
    }
    mark_modified();
    const std::vector<std::string> messages = store_scattering_sets(c, read);
    // Each message gets its own box. A single one is enough to keep the dialog open.
    for (const auto& text : messages) error_box(text);
    if (messages.empty()) return false;
    gui::dialog_select(dialog_scattering_sets);
    return true;
  });
  gui::dialog_select(dialog_patterns);
}

}  // namespace dossel
