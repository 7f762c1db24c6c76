// The settings dialogs on the screen. The modal ones (zone axis, space
// group, resolution and wavelength, unit cells, XYZ limits) are filled from
// the state, shown, and on OK their fields go to lumn_settings; each is
// unloaded before its routine returns. The resolution circles (103) run a
// loop of their own; the plane angles (112) stay open beside the view.
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <string>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_settings.h"
#include "programs/lumeno/screens/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace lumn_gen {

namespace {

using namespace lumn_param;
namespace rs = lumn_resources;
namespace st = lumn_settings;

// Moves values between the shared lumn_param state and the fields of the settings dialogs.
// install_settings_dialogs puts the modal routines and the circles dialog on the hooks that
// evento_menu and its helpers call. Each of these loads its dialog, fills it from the state, reads
// the fields after OK and hands them to lumn_settings, and only then unloads the dialog, as the
// fields are read from the loaded dialog. After a cancel nothing is handed over. The plane angles
// are split over separate routines, because that dialog stays open while other messages are
// handled.
std::string cell_line(const Cell_Type& c) {
  return std::string(rt::trim(rt::format_text("(3F11.5,3F10.3)", rt::OutList(c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1),
                                                                             c.angles(2), c.angles(3)))));
}


// Dialog 103's working colours (circle k in slot k - 1) while it is open,
// and the custom colours of the colour chooser for the whole run.
std::array<int32_t, 10> working_colours{};
std::array<std::uint32_t, 16> custom_colours{};

// The grid column of a left-half column for circle k (1 to 10), and its row.
int circle_column(int column, int k) { return k > 5 ? column + rs::circles::half : column; }
// Five grid rows hold ten circles in two halves: circle 7 is in row 2, in the column shifted by
// half.
int circle_row(int k) { return k > 5 ? k - 5 : k; }

// Circle k has its colour in slot k - 1. An unticked circle passes -1 in place of a colour.
void paint_circle(int k, bool on) {
  gui::grid_colour_cell(rs::circles::grid, circle_column(rs::circles::colour, k), circle_row(k), -1,
                        on ? static_cast<int>(layer_colour(working_colours[static_cast<std::size_t>(k - 1)])) : -1);
}

// A change in place of a cell of grid 1009: its box repaints the colour
// cell; its chooser box opens the colour chooser for the row's colour.
void circle_cell_changed(int column, int row) {
  namespace ci = rs::circles;
  // The reverse of circle_column and circle_row: a change in row 2 of the right half gives circle
  // 7, and the column less half can be compared with the names of the left half.
  const int k = column > ci::half ? row + 5 : row;
  const int left = column > ci::half ? column - ci::half : column;
  if (left == ci::on) {
    paint_circle(k, gui::grid_get_cell_check(ci::grid, column, row) == 1);
  } else if (left == ci::choose) {
    // The box serves as a button, so its tick is taken away at once and the next click counts as a
    // change again.
    gui::grid_put_cell_check(ci::grid, column, row, 0);
    // A reference into the working colours, so a chosen colour is kept there and not in the
    // circles themselves. layer_colour converts the colour both for the chooser and back, which
    // relies on two conversions giving the first value again.
    int32_t& colour = working_colours[static_cast<std::size_t>(k - 1)];
    // A cancelled chooser keeps the row's colour.
    if (const std::optional<std::uint32_t> chosen = gui::choose_colour(layer_colour(colour), custom_colours, "Color"))
      colour = static_cast<int32_t>(layer_colour(static_cast<int32_t>(*chosen)));
    // The dialog is made the current one again after the chooser, before its grid is painted.
    gui::dialog_select(103);
    paint_circle(k, true);
  }
}

// Runs its own loop because ticks and colour choices have to be answered while the dialog is still
// open.
void dialog_resolution_circles_run() {
  namespace ci = rs::circles;
  // All ten colours are copied, not only those of the circles in use, so a row ticked later has
  // one too. Edits go to the copies, and a cancel leaves resolution_circles as it was.
  for (int k = 1; k <= 10; ++k) working_colours[static_cast<std::size_t>(k - 1)] = resolution_circles[static_cast<std::size_t>(k - 1)].colour;
  gui::dialog_load(rs::dialog_103);
  gui::dialog_put_real(ci::dmin, d_min, "(f6.2)");
  for (int r = 1; r <= 5; ++r) {
    gui::grid_put_cell_string(ci::grid, ci::number, r, rt::format_text("(i2)", rt::OutList(r)));
    gui::grid_put_cell_string(ci::grid, ci::number + ci::half, r, rt::format_text("(i2)", rt::OutList(r + 5)));
    // The number and colour cells of both halves are for display and cannot be typed into.
    for (int c : {ci::number, ci::colour})
      for (int half : {0, ci::half}) gui::grid_state_cell(ci::grid, c + half, r, gui::CellState::read_only);
  }
  // The count is held to the ten slots of the grid.
  for (int k = 1; k <= std::min(n_resolution_circles, 10); ++k) {
    gui::grid_put_cell_check(ci::grid, circle_column(ci::on, k), circle_row(k), 1);
    gui::grid_put_cell_real(ci::grid, circle_column(ci::d, k), circle_row(k),
                            resolution_circles[static_cast<std::size_t>(k - 1)].d, "(f6.2)");
    paint_circle(k, true);
  }
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog != 103) continue;  // no other message is processed meanwhile
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel) break;
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_ok) {
      std::array<lumn_settings::Circle_Row, 10> rows;
      for (int k = 1; k <= 10; ++k) {
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        row.on = gui::grid_get_cell_check(ci::grid, circle_column(ci::on, k), circle_row(k)) == 1;
        // The d value is passed on as text; accept_circles decides whether it is valid.
        row.d_text = gui::grid_get_cell_string(ci::grid, circle_column(ci::d, k), circle_row(k));
        row.colour = working_colours[static_cast<std::size_t>(k - 1)];
      }
      st::accept_circles(static_cast<float>(gui::dialog_get_real(ci::dmin)), rows);
      break;
    }
    if (m.type == gui::msg_field_changed && m.value1 == ci::grid) circle_cell_changed(m.column, m.row);
  }
  // Reached from both OK and cancel, after the fields have been read.
  gui::dialog_unload(103);
}

}  // namespace

void dialog_ed_angles() {
  namespace ea = rs::ed_angles;
  // Opening it a second time starts from the planes as they are now; entries not yet read back are
  // dropped.
  if (gui::dialog_loaded(112)) gui::dialog_unload(112);
  gui::dialog_load(rs::dialog_112);
  for (int r = 1; r <= max_ed_planes; ++r) gui::grid_put_row_header(ea::grid, r, std::to_string(r));
  // Every row gets its number, but only the planes that were read fill their cells.
  for (int i = 1; i <= std::min(n_ed_planes, max_ed_planes); ++i) {
    const ED_Plane_Type& p = ed_planes[static_cast<std::size_t>(i - 1)];
    gui::grid_put_cell_string(ea::grid, ea::label, i, rt::trim(ed_plane_labels[static_cast<std::size_t>(i - 1)]));
    gui::grid_put_cell_string(ea::grid, ea::basis, i,
                              rt::format_text("(2F8.4,F8.2)", rt::OutList(p.u1_modulus, p.u2_modulus, p.angle)));
    gui::grid_put_cell_check(ea::grid, ea::on, i, p.selected ? 1 : 0);
    gui::grid_put_cell_real(ea::grid, ea::angle, i, p.reference_angle, "(f8.2)");
  }
  gui::dialog_show_modeless();
}

void read_dialog_ed_angles() {
  namespace ea = rs::ed_angles;
  // The grid calls act on the current dialog, so 112 is selected before they read.
  gui::dialog_select(112);
  // Rows beyond the planes that were read stay unticked with an empty angle, and are handed over
  // in that state.
  std::array<bool, max_ed_planes> ticked{};
  std::array<std::string, max_ed_planes> angles;
  for (int i = 1; i <= std::min(n_ed_planes, max_ed_planes); ++i) {
    ticked[static_cast<std::size_t>(i - 1)] = gui::grid_get_cell_check(ea::grid, ea::on, i) == 1;
    angles[static_cast<std::size_t>(i - 1)] = gui::grid_get_cell_string(ea::grid, ea::angle, i);
  }
  st::read_ed_angles(ticked, angles);
}

void calculate_cell_button() {
  namespace ea = rs::ed_angles;
  bool found = false;
  lumn_proc::search_shortest_vectors(found);
  if (!found) {
    klvr_message_windows::error_box(" Problem! The unit cell has not been determined! ");
    return;
  }
  // The search works on the shared state and does not need the dialog; without it only the display
  // of the indices is left out.
  if (!gui::dialog_loaded(112)) return;
  gui::dialog_select(112);
  for (int i = 1; i <= std::min(n_ed_planes, max_ed_planes); ++i) {
    const ED_Plane_Type& p = ed_planes[static_cast<std::size_t>(i - 1)];
    // The range is tested before point_inside is read, whose indices count from 1: a u2_point of 0
    // is skipped without a lookup. The row of a skipped plane keeps the text it had.
    if (p.u2_point <= 0 || p.u2_point > static_cast<int32_t>(point_inside.size()) || point_inside(p.u2_point) == 0)
      continue;
    const Vec3i& z = ed_zone_axes[static_cast<std::size_t>(i - 1)];
    // Indices 1 0 0 and 0 1 0 give "(   1   0   0)  (   0   1   0)", each number four characters
    // wide.
    gui::grid_put_cell_string(ea::grid, ea::indices, i,
                              rt::format_text("(2(a,3i4),a)", rt::OutList("(", p.u1_indices(1), p.u1_indices(2), p.u1_indices(3),
                                                                          ")  (", p.u2_indices(1), p.u2_indices(2),
                                                                          p.u2_indices(3), ")")));
    gui::grid_put_cell_string(ea::grid, ea::zone, i, rt::format_text("(a,3i4,a)", rt::OutList("[", z(1), z(2), z(3), "]")));
  }
}

int dialog_zone_axis() {
  gui::dialog_load(rs::dialog_105);
  // -1 stands for a cancel and is also what a text with fewer than three numbers gives, so
  // user_direction treats both alike.
  int result = -1;
  if (gui::dialog_show_modal() == gui::dialog_ok) result = st::zone_axis_of_text(gui::dialog_get_string(1034));
  gui::dialog_unload(105);
  return result;
}

bool dialog_spacegroup_run() {
  gui::dialog_load(rs::dialog_109);
  gui::dialog_put_string(1039, rt::trim(spg.hm_symbol.view()));
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok) st::accept_spacegroup(gui::dialog_get_string(1039));
  // Written after a cancel or a refused symbol too; it shows the group that is in force at that
  // moment.
  write_spgr_statusbar(spg);
  gui::dialog_unload(109);
  return ok;
}

// The real of a field, or nothing when its text holds no number that a
// single-precision real can keep.
std::optional<float> field_real(int id) {
  // Reading the mark also clears it, so this call removes one left by an earlier field and the
  // call below speaks for this field alone.
  gui::take_no_value();
  const double v = gui::dialog_get_real(id);
  // A number can be valid as a double and too large for a float: 1e39 becomes infinite in the
  // conversion and is refused.
  if (gui::take_no_value() || !std::isfinite(static_cast<float>(v))) return std::nullopt;
  return static_cast<float>(v);
}

// OK reads the three fields; one that holds no number is named in a box and
// the dialog shown again with what was typed, until it reads or is
// cancelled.
bool dialog_dmin_run() {
  gui::dialog_load(rs::dialog_110);
  gui::dialog_put_real(1040, d_min, "(f10.4)");
  gui::dialog_put_real(1065, d_max, "(f10.4)");
  gui::dialog_put_real(1041, wavelength, "(f10.5)");
  static constexpr std::array<std::pair<int, const char*>, 3> fields = {
      {{1040, "D_Min (Angstroms)"}, {1065, "D_Max (Angstroms)"}, {1041, "Wavelength"}}};
  bool ok = false;
  // ok is tested first, so the dialog is not shown again once the values are accepted. A cancel
  // ends the loop with ok still false.
  while (!ok && gui::dialog_show_modal() == gui::dialog_ok) {
    std::array<float, 3> v{};
    std::string refusal;
    // Stops at the first field that does not read, so one message names one field. The state is
    // not touched until all three have been read.
    for (std::size_t k = 0; k < fields.size() && refusal.empty(); ++k) {
      const std::optional<float> x = field_real(fields[k].first);
      if (x) v[k] = *x;
      else
        refusal = std::string(fields[k].second) + ": a number is expected, not \"" +
                  std::string(rt::trim(gui::dialog_get_string(fields[k].first))) + "\"";
    }
    if (!refusal.empty()) {
      klvr_message_windows::error_box(refusal);
      // Goes back to the loop's condition, which shows the dialog again with the typed text still
      // in it.
      continue;
    }
    // The order of v is that of the fields table: d_min, d_max, wavelength. Reordering the table
    // would mix them up here.
    st::accept_resolution(v[0], v[1], v[2]);
    ok = true;
  }
  gui::dialog_unload(110);
  return ok;
}

bool dialog_cell_run() {
  gui::dialog_load(rs::dialog_111);
  gui::dialog_put_string(1042, cell_line(cells[0]));
  if (n_cells > 1) gui::dialog_put_string(1043, cell_line(cells[1]));
  if (n_cells > 2) gui::dialog_put_string(1045, cell_line(cells[2]));
  // The box for multiple cells starts unticked at each opening, so cells 2 and 3 are taken from
  // their lines only when it is ticked this time.
  gui::dialog_put_check(1044, 0);
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok)
    st::accept_cells(gui::dialog_get_string(1042), gui::dialog_get_check(1044) == 1, gui::dialog_get_string(1043),
                     gui::dialog_get_string(1045));
  // Runs after a cancel too, and then works from unchanged cells.
  lumn_proc::recip_cell_3d();
  write_cell_statusbar(cells[0]);
  gui::dialog_unload(111);
  return ok;
}

bool dialog_limits_xyz_run() {
  gui::dialog_load(rs::dialog_116);
  const char* rows[3] = {"X", "Y", "Z"};
  for (int r = 1; r <= 3; ++r) {
    gui::grid_put_row_header(1063, r, rows[r - 1]);
    // The grid takes column before row, while xyz_limits takes row before column. Column 1 is the
    // minimum, column 2 the maximum.
    for (int c = 1; c <= 2; ++c) gui::grid_put_cell_real(1063, c, r, xyz_limits(r, c), "(f10.4)");
  }
  gui::dialog_put_check(1064, 0);
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok) {
    // Grid cells count from 1 and this array from 0: the maximum of Z, column 2 in row 3, goes to
    // v[2][1].
    std::array<std::array<float, 2>, 3> v{};
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 2; ++c)
        v[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = static_cast<float>(gui::grid_get_cell_real(1063, c, r));
    // With the box ticked the typed numbers are passed along but the defaults are used.
    st::accept_limits(gui::dialog_get_check(1064) == 1, v);
  }
  gui::dialog_unload(116);
  return ok;
}

// Has to run before the first command that needs a dialog; until then the callers' null tests
// treat each of these dialogs as cancelled.
void install_settings_dialogs() {
  view_zone_axis = dialog_zone_axis;
  dialog_spacegroup = dialog_spacegroup_run;
  dialog_dmin = dialog_dmin_run;
  dialog_cell = dialog_cell_run;
  dialog_limits_xyz = dialog_limits_xyz_run;
  dialog_resolution_circles = dialog_resolution_circles_run;
}

}  // namespace lumn_gen
