// Dialog 102 and the record: the model's texts put into the widgets and
// taken back, the twin controls and grid following the Twin box and the
// number of domains, "Average K-domains" held to a typed k-vector.
#include <algorithm>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "programs/greduxa/model/main_dialog.h"
#include "programs/greduxa/screens/greduxa_screens.h"
#include "programs/greduxa/screens/resources.h"

namespace greduxa {

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

// The rows the grid shows for the number of domains: labelled and open up
// to the count, blank and closed up to three.
void show_domain_rows(int count, gui::CellState closed) {
  // The grid has at least three rows, so a count of 1 gives one open row, "Domain 1", and two
  // blank closed ones, while a count of 5 gives five open rows. The row count is set first because
  // the loop then addresses rows up to that number.
  gui::grid_rows(f_domains, std::max(count, 3));
  for (int r = 1; r <= std::max(count, 3); ++r) {
    const bool open = r <= count;
    gui::grid_put_row_header(f_domains, r, open ? "Domain " + std::to_string(r) : "");
    // The caller picks the closed state: fill_dialog passes read_only, the Twin box passes
    // disabled. Only the header and state are set here, so a text already in the cell stays.
    gui::grid_state_cell(f_domains, 1, r, open ? gui::CellState::enabled : closed);
  }
}

// The Twin box itself is not in the list, so it can still be ticked again after everything it
// governs has been disabled.
void enable_twin_controls(bool on) {
  for (int id : twin_controls) gui::dialog_enable(id, on);
}

// One step of the spinner, from c domains to c + 1 or c - 1.
void step_domains(int c, int v) {
  // Going down, row c is the one that leaves. From 3 to 2, row 3 stays in the grid but is emptied
  // and disabled; from 4 to 3 the grid itself shrinks to three rows.
  if (v < c) {
    if (v < 3) {
      gui::grid_put_cell_string(f_domains, 1, c, "");
      gui::grid_state_cell(f_domains, 1, c, gui::CellState::disabled);
      gui::grid_put_row_header(f_domains, c, "");
    } else {
      gui::grid_rows(f_domains, v);
    }
    return;
  }
  // Going up, a row past the third must be added before its state and header are set; rows 1 to 3
  // exist already and are only opened.
  if (v >= 4) gui::grid_rows(f_domains, v);
  gui::grid_state_cell(f_domains, 1, v, gui::CellState::enabled);
  gui::grid_put_row_header(f_domains, v, "Domain " + std::to_string(v));
}

}  // namespace

void fill_dialog() {
  const Filled_Dialog f = fill_main_dialog(red_data);
  const Dialog_Texts& t = f.texts;
  gui::dialog_select(102);
  gui::dialog_put_string(f_code, t.code);
  gui::dialog_put_string(f_title, t.title);
  gui::dialog_put_check(f_powder, t.powder);
  gui::dialog_put_string(f_cell, t.cell);
  gui::dialog_put_string(f_group, t.space_group);
  gui::dialog_put_string(f_wavelength, t.wavelength);
  gui::dialog_put_string(f_reflections, t.reflection_file);
  gui::dialog_put_option(f_format, t.format_option);
  gui::dialog_put_string(f_transformation, t.transformation);
  gui::dialog_put_check(f_friedel, t.friedel);
  gui::dialog_put_string(f_scale, t.scale);
  gui::dialog_put_string(f_kvector, t.kvector);
  if (!f.keep_domain_box) gui::dialog_put_check(f_domains_average, t.domain_average);
  gui::dialog_put_check(f_twin, t.twin);
  // Without a twin the function ends here, so the twin fields below are not put and no row is
  // open.
  if (!t.twin) {
    show_domain_rows(0, gui::CellState::read_only);
    enable_twin_controls(false);
    return;
  }
  enable_twin_controls(true);
  gui::dialog_put_string(f_twin_name, t.twin_name);
  gui::dialog_put_string(f_diffractometer, t.diffractometer);
  gui::dialog_put_option(f_twin_type, t.twin_type_option);
  // This text and the two matrices are put only when the model marks them as set; otherwise the
  // widget keeps what it shows.
  if (f.twin_space_group_set) gui::dialog_put_string(f_twin_group, t.twin_space_group);
  if (f.ub_set) gui::dialog_put_string(f_ub, t.ub);
  if (f.trf_set) gui::dialog_put_string(f_trf, t.trf);
  gui::dialog_put_integer(f_domain_count, t.domain_count);
  show_domain_rows(t.domain_count, gui::CellState::read_only);
  // Grid rows count from 1 and the vector from 0, so t.domains must hold at least domain_count
  // entries.
  for (int r = 1; r <= t.domain_count; ++r) gui::grid_put_cell_string(f_domains, 1, r, t.domains[std::size_t(r - 1)]);
  // The grid was enabled with the other twin controls above; a count of 0 closes it again until
  // the count field changes.
  gui::dialog_enable(f_domains, t.domain_count > 0);
}

bool read_dialog() {
  gui::dialog_select(102);
  Dialog_Texts t;
  t.code = gui::dialog_get_string(f_code);
  t.title = gui::dialog_get_string(f_title);
  t.powder = gui::dialog_get_check(f_powder) == 1;
  t.cell = gui::dialog_get_string(f_cell);
  t.space_group = gui::dialog_get_string(f_group);
  t.wavelength = gui::dialog_get_string(f_wavelength);
  t.reflection_file = gui::dialog_get_string(f_reflections);
  // An option below 1, such as 0, is read as the first one, so the model gets a number of at least
  // 1. The twin type below is treated alike.
  t.format_option = std::max(gui::dialog_get_option(f_format), 1);
  t.transformation = gui::dialog_get_string(f_transformation);
  t.friedel = gui::dialog_get_check(f_friedel) == 1;
  t.scale = gui::dialog_get_string(f_scale);
  t.kvector = gui::dialog_get_string(f_kvector);
  t.domain_average = gui::dialog_get_check(f_domains_average) == 1;
  t.twin = gui::dialog_get_check(f_twin) == 1;
  t.twin_name = gui::dialog_get_string(f_twin_name);
  t.diffractometer = gui::dialog_get_string(f_diffractometer);
  t.twin_type_option = std::max(gui::dialog_get_option(f_twin_type), 1);
  t.twin_space_group = gui::dialog_get_string(f_twin_group);
  t.domain_count = gui::dialog_get_integer(f_domain_count);
  // The smaller of count and grid rows bounds the loop: a count of 5 over a grid of three rows
  // reads three cells, and t.domains is then shorter than domain_count.
  for (int r = 1; r <= std::min(t.domain_count, gui::grid_row_count(f_domains)); ++r)
    t.domains.push_back(gui::grid_get_cell_string(f_domains, 1, r));
  t.ub = gui::dialog_get_string(f_ub);
  t.trf = gui::dialog_get_string(f_trf);
  const Dialog_Read r = read_main_dialog(t, red_data);
  if (r.status != 0) mw::error_box(r.message);
  return r.status == 0;
}

void on_field_changed(int field) {
  gui::dialog_select(102);
  // The flag in the record follows each change of the k-vector field, and the averaging box below
  // is judged by it.
  if (field == f_kvector) red_data.kvector_given = kvector_typed(gui::dialog_get_string(f_kvector));
  gui::command_enable(cmd_save, true);
  gui::command_enable(cmd_run, true);
  if (field == f_domains_average) {
    // A tick on the averaging box is taken back at once unless a k-vector has been given.
    if (gui::dialog_get_check(f_domains_average) != 1 || !red_data.kvector_given)
      gui::dialog_put_check(f_domains_average, 0);
  } else if (field == f_twin) {
    const bool on = gui::dialog_get_check(f_twin) == 1;
    enable_twin_controls(on);
    if (on) show_domain_rows(red_data.twin_domain_count, gui::CellState::disabled);
  } else if (field == f_domain_count) {
    const int v = gui::dialog_get_integer(f_domain_count);
    int& c = red_data.twin_domain_count;
    // c refers to the record's own count, so the record ends at v too. The walk goes one row at a
    // time because step_domains handles a single step: from 2 to 5 it opens row 3, then adds rows
    // 4 and 5.
    while (c != v) {
      const int next = v > c ? c + 1 : c - 1;
      step_domains(c, next);
      c = next;
    }
    gui::dialog_enable(f_domains, true);
  }
}

}  // namespace greduxa
