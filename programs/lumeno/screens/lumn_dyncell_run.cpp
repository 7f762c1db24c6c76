// The modeless dialogs of the three-dimensional view on the screen: 106
// "Reciprocal Cells Settings" (the cells plotted, those that move, their
// index ranges) and 115 "Dynamic Change of Unit Cell" (its set-up from cell
// 1, the controls the crystal system leaves free, the values read back
// into cell 1); their field changes (grids, trackbars, Fine boxes, the
// group's symbol) each redraw the three-dimensional view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/message_windows/message_windows.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_dyncell.h"
#include "programs/lumeno/screens/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace lumn_gen {

namespace {

using namespace lumn_param;
namespace dc = lumn_dyncell;
namespace dyn = lumn_resources::dyn;
namespace sym = klvr_crystallographic_symmetry;

constexpr std::string_view length_format = "(F12.4)", angle_format = "(F10.3)";

std::string_view format_of(std::size_t k) { return k < 3 ? length_format : angle_format; }

void put_value(std::size_t k) { gui::dialog_put_real(dyn::field[k], dyncell_values[k], format_of(k)); }

void put_labels(std::size_t k, std::string_view range) {
  gui::dialog_put_string(dyn::lower[k], "-" + std::string(range));
  gui::dialog_put_string(dyn::upper[k], "+" + std::string(range));
}

int index_of(const std::array<int, 6>& ids, int id) {
  for (std::size_t k = 0; k < ids.size(); ++k)
    if (ids[k] == id) return static_cast<int>(k) + 1;
  return 0;
}

}  // namespace

void dynamiccell_putdialogvalues() {
  gui::dialog_select(115);
  const Cell_Type& c = cells[0];
  for (std::size_t k = 0; k < 3; ++k) {
    gui::dialog_put_real(dyn::field[k], c.lengths(static_cast<int>(k) + 1), length_format);
    gui::dialog_put_real(dyn::field[k + 3], c.angles(static_cast<int>(k) + 1), angle_format);
  }
}

void dynamiccell_initvalues() {
  gui::dialog_select(115);
  for (std::size_t k = 0; k < 6; ++k) {
    put_labels(k, "100%");
    gui::dialog_put_check(dyn::fine[k], 0);
    gui::dialog_put_integer(dyn::trackbar[k], 0);
  }
  dc::init_values();
  dynamiccell_putdialogvalues();
}

void dynamiccell_configdialog() {
  gui::dialog_select(115);
  gui::dialog_put_string(dyn::symbol, rt::trim(spg.hm_symbol.view()));
  rt::assign(dyncell_system, dc::system_of(spg, cells[0]));
  for (std::size_t k = 0; k < 6; ++k) {
    gui::dialog_enable(dyn::trackbar[k], false);
    gui::dialog_enable(dyn::fine[k], false);
  }
  const dc::Free_Controls f = dc::free_controls(dyncell_system);
  if (!f.known) return;
  for (std::size_t k = 0; k < 6; ++k) {
    gui::dialog_enable(dyn::field[k], f.field[k]);
    gui::dialog_enable(dyn::trackbar[k], f.trackbar[k]);
    gui::dialog_enable(dyn::fine[k], f.trackbar[k]);
  }
}

namespace {

// Cell 1 from the values, the fields and the status bar showing the cell
// the view is drawn from.
void show_dynamic_cell() {
  dc::apply_to_cell1();
  gui::dialog_select(115);
  for (std::size_t k = 0; k < 6; ++k) put_value(k);
  write_cell_statusbar(cells[0]);
}

// The parameter whose field was typed into and not yet left (0: none). A
// number is taken when its field is left, as the user sees it: another
// control of the dialog used or given the focus (the timer looks), never
// at each key (a field read at every key took "4." or "" as 0, and "200"
// passed through 2 and 20).
int typed_field = 0;
constexpr int leave_timer = 115;

// The typed field, left: its number taken, or refused in a box naming the
// field, which then shows the cell drawn again.
void take_typed_field() {
  if (typed_field == 0) return;
  const int p = typed_field;
  typed_field = 0;
  gui::timer_stop(leave_timer);
  if (!gui::dialog_loaded(115)) return;
  gui::dialog_select(115);
  const dc::Typed_Value v = dc::type_value(p, gui::dialog_get_string(dyn::field[static_cast<std::size_t>(p - 1)]));
  if (v.taken) {
    for (int q : v.changed) gui::dialog_put_integer(dyn::trackbar[static_cast<std::size_t>(q - 1)], 0);
    show_dynamic_cell();
    draw_plot_3d_window();
    return;
  }
  if (!v.refusal.empty()) klvr_message_windows::error_box(v.refusal);
  gui::dialog_select(115);
  put_value(static_cast<std::size_t>(p - 1));
}

}  // namespace

void dynamiccell_timer(const gui::Message& m) {
  if (m.value1 != leave_timer) return;
  if (typed_field == 0 || !gui::dialog_loaded(115)) {
    typed_field = 0;
    gui::timer_stop(leave_timer);
    return;
  }
  gui::dialog_select(115);
  if (gui::control_focused() != dyn::field[static_cast<std::size_t>(typed_field - 1)]) take_typed_field();
}

void dynamiccell_getdialogvalues() {
  gui::dialog_select(115);
  const std::string typed(rt::trim(gui::dialog_get_string(dyn::symbol)));
  if (!typed.empty() && typed != rt::trim(spg.hm_symbol.view())) {
    const Spg_Type kept = spg;
    sym::set_spacegroup(typed, spg);
    if (sym::symm_error) {
      klvr_message_windows::error_box(rt::trim(sym::symm_error_message));
      spg = kept;
    } else {
      write_spgr_statusbar(spg);
    }
  }
  rt::assign(dyncell_system, dc::system_of(spg, cells[0]));
  show_dynamic_cell();
}

void dialog_dynamic_cell() {
  gui::dialog_load(lumn_resources::dialog_115);
  dynamiccell_initvalues();
  dynamiccell_configdialog();
  gui::dialog_show_modeless();
}

void dialog_recip_cells() {
  gui::dialog_load(lumn_resources::dialog_106);
  for (int i = 1; i <= std::min(n_cells, 3); ++i) {
    gui::grid_put_cell_check(1035, i, 1, cell_plotted[static_cast<std::size_t>(i - 1)] ? 1 : 0);
    gui::grid_put_cell_check(1036, i, 1, cell_moves[static_cast<std::size_t>(i - 1)] ? 1 : 0);
  }
  const char* rows[6] = {"Cell-1 Min", "Cell-1 Max", "Cell-2 Min", "Cell-2 Max", "Cell-3 Min", "Cell-3 Max"};
  for (int p = 1; p <= 3; ++p)
    for (int j = 1; j <= 3; ++j)
      for (int e = 0; e < 2; ++e) {
        const int row = 2 * p - 1 + e;
        gui::grid_put_row_header(1046, row, rows[row - 1]);
        gui::grid_put_cell_integer(1046, j, row,
                                   cell_ranges[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(2 * (j - 1) + e)]);
      }
  gui::dialog_show_modeless();
}

void read_dialog_recip_cells() {
  gui::dialog_select(106);
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 2 * std::min(n_cells, 3); ++k) {
      const std::string t(rt::trim(rt::adjustl(gui::grid_get_cell_string(1046, j, k))));
      char* end = nullptr;
      const long v = std::strtol(t.c_str(), &end, 10);
      // A cell without a whole number keeps its bound.
      if (t.empty() || end == nullptr || *end != '\0') continue;
      cell_ranges[static_cast<std::size_t>((k + 1) / 2 - 1)][static_cast<std::size_t>(2 * (j - 1) + (k % 2 == 1 ? 0 : 1))] =
          static_cast<int32_t>(v);
    }
}

void evento_fieldchanged(const gui::Message& m) {
  if (m.dialog == 106 && gui::dialog_loaded(106)) {
    gui::dialog_select(106);
    if (m.value1 == 1035 || m.value1 == 1036) {
      auto& flags = m.value1 == 1035 ? cell_plotted : cell_moves;
      for (int i = 1; i <= std::min(n_cells, 3); ++i) flags[static_cast<std::size_t>(i - 1)] = gui::grid_get_cell_check(m.value1, i, 1) == 1;
    } else if (m.value1 == 1046) {
      read_dialog_recip_cells();
    }
  } else if (m.dialog == 112 && gui::dialog_loaded(112)) {
    namespace ea = lumn_resources::ed_angles;
    gui::dialog_select(112);
    const int planes = std::min(n_ed_planes, max_ed_planes);
    if (m.value1 == ea::check_all) {
      if (gui::dialog_get_check(ea::check_all) == 1) {
        gui::dialog_put_check(ea::only_one, 0);
        for (int i = 1; i <= planes; ++i) gui::grid_put_cell_check(ea::grid, ea::on, i, 1);
      }
      read_dialog_ed_angles();
    } else if (m.value1 == ea::only_one) {
      if (gui::dialog_get_check(ea::only_one) == 1) {
        gui::dialog_put_check(ea::check_all, 0);
        for (int i = 1; i <= planes; ++i) gui::grid_put_cell_check(ea::grid, ea::on, i, 0);
        const int n = gui::dialog_get_integer(ea::plane);
        if (n >= 1 && n <= planes) gui::grid_put_cell_check(ea::grid, ea::on, n, 1);
      }
      read_dialog_ed_angles();
    } else if (m.value1 == ea::grid) {
      read_dialog_ed_angles();
    }
  } else if (m.dialog == 115 && gui::dialog_loaded(115)) {
    // Another field typed into, or another control used: the typed field
    // was left.
    if (typed_field != 0 && m.value1 != dyn::field[static_cast<std::size_t>(typed_field - 1)]) take_typed_field();
    gui::dialog_select(115);
    if (const int p = index_of(dyn::trackbar, m.value1); p > 0) {
      const int n = gui::dialog_get_integer(m.value1);
      for (int q : dc::trackbar_move(p, n))
        if (q != p) gui::dialog_put_integer(dyn::trackbar[static_cast<std::size_t>(q - 1)], n);
      show_dynamic_cell();
    } else if (const int t = index_of(dyn::field, m.value1); t > 0) {
      typed_field = t;
      if (!gui::timer_running(leave_timer)) gui::timer_start(leave_timer, 150);
      return;  // nothing changes until the field is left
    } else if (const int f = index_of(dyn::fine, m.value1); f > 0) {
      const std::size_t k = static_cast<std::size_t>(f - 1);
      gui::dialog_put_integer(dyn::trackbar[k], 0);
      put_labels(k, dc::fine_box(f, gui::dialog_get_check(m.value1) == 1));
    } else if (m.value1 == dyn::symbol) {
      // The typed symbol is read before the dialog is refreshed, so it
      // takes effect at once.
      dynamiccell_getdialogvalues();
      dynamiccell_configdialog();
    }
  }
  draw_plot_3d_window();
}

void evento_pushbutton(const gui::Message& m) {
  // Exit of dialog 106 leaves the cells' display as it is.
  if (m.dialog == 106 && m.value1 == 1037 && gui::dialog_loaded(106)) gui::dialog_unload(106);
  if (m.dialog == 112 && m.value1 == lumn_resources::ed_angles::exit && gui::dialog_loaded(112)) gui::dialog_unload(112);
  if (m.dialog == 112 && m.value1 == lumn_resources::ed_angles::calculate) calculate_cell_button();
  if (m.dialog == 115 && (m.value1 == dyn::close || m.value1 == gui::dialog_cancel) && gui::dialog_loaded(115)) {
    take_typed_field();
    gui::dialog_unload(115);
  }
}

}  // namespace lumn_gen
