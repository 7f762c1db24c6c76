// Dialog 139 "Restraints Information": five pages of a count field and a
// grid whose rows follow it. The soft restraints are shown for the phase
// chosen in the phase field; the rows of every phase shown are kept while
// the dialog is open, and OK stores them all.
#include <cstdio>

#include "dossel/model/atom_grids.h"
#include "dossel/model/job_dialogs.h"
#include "dossel/model/restraints.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace {

namespace res = refinement_resources;

// These must equal the grid numbers in the page tables of the resource header; they are repeated
// here, not taken from it.
constexpr int limit_grid = 1215, linear_grid = 1427, distance_grid = 1320, angle_grid = 1319, moment_grid = 1261;
// The same number on all three soft pages, so a message about it has to be read together with its
// page.
constexpr int phase_field = 1507;
constexpr std::string_view limit_format = "(f10.5)", soft_format = "(f8.4)", moment_format = "(f8.5)";

// Phases count from 1 and the vector from 0, so the rows of phase n are phases[n - 1]. With phase
// at 0 there is no element to address, and every use has to test for that first.
struct Dialog_State {
  int phase = 0;                         // shown on the soft pages, 0 without phases
  std::vector<Phase_Restraints> phases;  // the rows of every phase
};
// Shared by the functions below and valid only while the dialog is open; restraints_editor resets
// it on the way in and on the way out.
Dialog_State state;

int phase_count() { return model_phases(); }

// The number is padded to two places so that the headers line up: row 7 gives "Relation # 7" and
// row 12 "Relation #12".
std::string relation_label(int row) {
  char b[16];
  std::snprintf(b, sizeof b, "%2d", row);
  return std::string("Relation #") + b;
}

// The first cell read since the last reset that held no real of single
// precision, by name ("" when every one read).
std::string first_unread;

// Reals read from a cell; a cell that holds none marks its row and is
// named in first_unread.
float cell_real(int grid, int column, int row, bool& undefined) {
  // The cell has to be read before take_no_value is asked, since that call reports on the reading
  // just made. A number that does not pass single_real is treated like an empty cell.
  const double v = gui::grid_get_cell_real(grid, column, row);
  if (gui::take_no_value() || !single_real(v)) {
    undefined = true;
    // Only the first name is kept, so the message points at the earliest bad cell in reading
    // order. Whoever starts a new pass must clear first_unread beforehand.
    if (first_unread.empty()) first_unread = grid_cell_name(grid, column, row);
    return 0.0f;
  }
  return static_cast<float>(v);
}

// The refusal of a cell that does not read; the grids keep what was typed.
bool refuse_unread() {
  // An empty name means that every real cell since the last reset could be read, and the caller
  // may go on.
  if (first_unread.empty()) return false;
  error_box(naming_cell("Some cells are undefined", first_unread));
  return true;
}

// Text cells are taken as they are and do not mark a row as undefined.
std::string cell_text(int grid, int column, int row) { return gui::grid_get_cell_string(grid, column, row); }

// ---- rows of the grids

void set_rows(int page, int field, int grid, int count) {
  // The page comes first, because the field and the grid are then addressed by number within the
  // selected dialog. A count of 0 leaves the grid disabled and without rows.
  gui::dialog_select(page);
  gui::dialog_put_integer(field, count);
  gui::dialog_enable(grid, count > 0);
  gui::grid_rows(grid, count);
}

// Fills every step-th column from first on. For the linear grid, (6, 2, 10) gives columns 6, 8 and
// so on to 24; the limit grid passes (1, 1, 1) and gets column 1 alone.
void variable_menus(int grid, int first, int step, int columns) {
  for (int c = first; c < first + step * columns; c += step)
    gui::grid_put_column_options(grid, c, restraint_variable_names);
}

void label_rows(int grid, int count) {
  for (int r = 1; r <= count; ++r) gui::grid_put_row_header(grid, r, relation_label(r));
}

// The rows and the variable menu are set up before the cells, since a cell's option is a position
// in that menu and needs both to be there.
void show_limits(const std::vector<Limit_Row>& rows) {
  const int n = static_cast<int>(rows.size());
  set_rows(294, limit_field, limit_grid, n);
  label_rows(limit_grid, n);
  variable_menus(limit_grid, 1, 1, 1);
  for (int r = 1; r <= n; ++r) {
    const Limit_Row& x = rows[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_option(limit_grid, 1, r, x.variable);
    gui::grid_put_cell_real(limit_grid, 2, r, x.low, limit_format);
    gui::grid_put_cell_real(limit_grid, 3, r, x.high, limit_format);
    gui::grid_put_cell_real(limit_grid, 4, r, x.step, limit_format);
    gui::grid_put_cell_check(limit_grid, 5, r, x.boundary ? 1 : 0);
  }
}

std::vector<Limit_Row> read_limits() {
  gui::dialog_select(res::dialog139::limits_page);
  // The smaller of the two counts, because the field and the grid can differ: setting the field to
  // 0 only disables the grid and leaves its rows in place. With 0 in the field and 5 rows in the
  // grid, nothing is read.
  const int n = std::min(gui::dialog_get_integer(limit_field), gui::grid_row_count(limit_grid));
  std::vector<Limit_Row> rows;
  // Drops a report left by an earlier reading, which would otherwise be charged to the first cell
  // read here.
  gui::take_no_value();
  for (int r = 1; r <= n; ++r) {
    Limit_Row x;
    x.variable = gui::grid_get_cell_option(limit_grid, 1, r);
    // The three calls share the row's flag, which is only ever set, so one bad cell marks the
    // whole row.
    x.low = cell_real(limit_grid, 2, r, x.undefined);
    x.high = cell_real(limit_grid, 3, r, x.undefined);
    x.step = cell_real(limit_grid, 4, r, x.undefined);
    x.boundary = gui::grid_get_cell_check(limit_grid, 5, r) == 1;
    rows.push_back(x);
  }
  return rows;
}

void show_linear(const std::vector<Linear_Row>& rows) {
  const int n = static_cast<int>(rows.size());
  set_rows(296, linear_field, linear_grid, n);
  label_rows(linear_grid, n);
  // The menus go on all ten variable columns, whatever number of terms a row uses.
  variable_menus(linear_grid, 6, 2, 10);
  for (int r = 1; r <= n; ++r) {
    const Linear_Row& x = rows[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_string(linear_grid, 1, r, rt::trim(x.name));
    gui::grid_put_cell_integer(linear_grid, 2, r, x.terms);
    gui::grid_put_cell_real(linear_grid, 3, r, x.value, limit_format);
    gui::grid_put_cell_real(linear_grid, 4, r, x.sigma, limit_format);
    for (int k = 1; k <= 10; ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      // Terms beyond the row's count are closed to typing. With 3 terms, columns 5 to 10 are
      // filled and columns 11 to 24 are read-only.
      if (k <= x.terms) {
        gui::grid_put_cell_real(linear_grid, 2 * k + 3, r, x.coeff[kk], limit_format);
        gui::grid_put_cell_option(linear_grid, 2 * k + 4, r, x.variable[kk]);
      } else {
        gui::grid_state_cell(linear_grid, 2 * k + 3, r, gui::CellState::read_only);
        gui::grid_state_cell(linear_grid, 2 * k + 4, r, gui::CellState::read_only);
      }
    }
  }
}

std::vector<Linear_Row> read_linear() {
  gui::dialog_select(res::dialog139::linear_page);
  // Field and grid can disagree here as on the limits page, so the smaller count is taken.
  const int n = std::min(gui::dialog_get_integer(linear_field), gui::grid_row_count(linear_grid));
  std::vector<Linear_Row> rows;
  gui::take_no_value();
  for (int r = 1; r <= n; ++r) {
    Linear_Row x;
    x.name = cell_text(linear_grid, 1, r);
    x.terms = gui::grid_get_cell_integer(linear_grid, 2, r);
    // The report is collected at once; left standing, it would be taken by the next cell_real as a
    // fault of the value column.
    if (gui::take_no_value()) x.undefined = true;
    x.value = cell_real(linear_grid, 3, r, x.undefined);
    x.sigma = cell_real(linear_grid, 4, r, x.undefined);
    // Terms that are not read keep variable 1, so each entry holds a menu position counted from 1.
    x.variable.fill(1);
    // The clamp protects the ten-element arrays: a typed 12 reads ten pairs and -1 reads none.
    // x.terms itself keeps the typed number, so the store still sees it.
    for (int k = 1; k <= std::clamp(x.terms, 0, 10); ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      x.coeff[kk] = cell_real(linear_grid, 2 * k + 3, r, x.undefined);
      x.variable[kk] = gui::grid_get_cell_option(linear_grid, 2 * k + 4, r);
    }
    rows.push_back(x);
  }
  return rows;
}

// ---- the soft pages of the phase shown

void show_phase_field(int page) {
  gui::dialog_select(page);
  // Without phases the range is 1 to 1 and the field shows 1, although state.phase is 0; the field
  // alone does not tell whether a phase exists.
  gui::dialog_range_integer(phase_field, 1, std::max(phase_count(), 1));
  gui::dialog_put_integer(phase_field, std::max(state.phase, 1));
  if (state.phase >= 1)
    gui::dialog_put_string(res::dialog139::phase_name, rt::trim(tessaro::phase_texts.name(state.phase).view()));
  // The phase's title in blue.
  gui::dialog_put_text_colour(res::dialog139::phase_name, 0x0000ff);
}

void show_soft_pages() {
  const bool any = state.phase >= 1;
  // The test of any comes first, so magnetic_phase is not asked about phase 0.
  const bool magnetic = any && magnetic_phase(state.phase);
  // The tabs belong to dialog 139 itself, so it must be the selected one here. Angles and moments
  // exclude each other: a magnetic phase opens the moments page, another phase the angles page,
  // and without phases all three are closed.
  gui::dialog_select(res::dialog139::number);
  gui::dialog_tab_enable(res::dialog139::tabs, res::dialog139::distances_page, any);
  gui::dialog_tab_enable(res::dialog139::tabs, res::dialog139::angles_page, any && !magnetic);
  gui::dialog_tab_enable(res::dialog139::tabs, res::dialog139::moments_page, magnetic);
  // The phase can be changed on any of the three pages, so its field and title are renewed on each
  // to keep them in step.
  for (int page : {297, 311, 312}) show_phase_field(page);
  // Must stay ahead of the next line, which would otherwise index the vector with -1.
  if (!any) return;
  const Phase_Restraints& p = state.phases[static_cast<std::size_t>(state.phase - 1)];
  const int nd = static_cast<int>(p.distances.size());
  set_rows(297, distance_field, distance_grid, nd);
  for (int r = 1; r <= nd; ++r) {
    const Distance_Row& x = p.distances[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_string(distance_grid, 1, r, rt::trim(x.atom1));
    gui::grid_put_cell_string(distance_grid, 2, r, rt::trim(x.atom2));
    gui::grid_put_cell_option(distance_grid, 3, r, x.rotation);
    gui::grid_put_cell_check(distance_grid, 4, r, x.centred ? 1 : 0);
    gui::grid_put_cell_string(distance_grid, 5, r, x.translation);
    gui::grid_put_cell_real(distance_grid, 6, r, x.distance, soft_format);
    gui::grid_put_cell_real(distance_grid, 7, r, x.sigma, soft_format);
  }
  // A magnetic phase gets no angle rows, which also removes those of the phase shown before. Its
  // own angle rows stay untouched in p.
  const int na = magnetic ? 0 : static_cast<int>(p.angles.size());
  set_rows(311, angle_field, angle_grid, na);
  for (int r = 1; r <= na; ++r) {
    const Angle_Row& x = p.angles[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_string(angle_grid, 1, r, rt::trim(x.atom1));
    gui::grid_put_cell_string(angle_grid, 2, r, rt::trim(x.atom2));
    gui::grid_put_cell_string(angle_grid, 3, r, rt::trim(x.atom3));
    for (int g = 0; g < 2; ++g) {
      // g = 0 is the second atom, in columns 4, 5 and 8; g = 1 is the third, in columns 6, 7 and
      // 9. The reading in keep_soft_pages uses the same arithmetic.
      gui::grid_put_cell_option(angle_grid, 4 + 2 * g, r, x.rotation[static_cast<std::size_t>(g)]);
      gui::grid_put_cell_check(angle_grid, 5 + 2 * g, r, x.centred[static_cast<std::size_t>(g)] ? 1 : 0);
      gui::grid_put_cell_string(angle_grid, 8 + g, r, x.translation[static_cast<std::size_t>(g)]);
    }
    gui::grid_put_cell_real(angle_grid, 10, r, x.angle, soft_format);
    gui::grid_put_cell_real(angle_grid, 11, r, x.sigma, soft_format);
  }
  // The mirror of the angles: only a magnetic phase has moment rows to show.
  const int nm = magnetic ? static_cast<int>(p.moments.size()) : 0;
  set_rows(312, moment_field, moment_grid, nm);
  for (int r = 1; r <= nm; ++r) {
    const Moment_Row& x = p.moments[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_string(moment_grid, 1, r, rt::trim(x.atom));
    gui::grid_put_cell_real(moment_grid, 2, r, x.moment, moment_format);
    gui::grid_put_cell_real(moment_grid, 3, r, x.sigma, moment_format);
  }
}

// Also selects the page, and the reading loops depend on that: they call this once in their
// initialiser and then read cells without a selection of their own.
int shown_rows(int page, int field, int grid) {
  gui::dialog_select(page);
  return std::min(gui::dialog_get_integer(field), gui::grid_row_count(grid));
}

// The grids of the phase shown, back into its rows.
void keep_soft_pages() {
  // Without a phase there are no rows to keep, and the index below would be out of range.
  if (state.phase < 1) return;
  Phase_Restraints& p = state.phases[static_cast<std::size_t>(state.phase - 1)];
  const bool magnetic = magnetic_phase(state.phase);
  gui::take_no_value();
  // The old rows are replaced even when a cell does not read; such a row is stored with its mark
  // and a 0 in place of the number. The callers therefore clear first_unread before this call and
  // test refuse_unread after it.
  p.distances.clear();
  for (int r = 1, n = shown_rows(297, distance_field, distance_grid); r <= n; ++r) {
    Distance_Row x;
    x.atom1 = cell_text(distance_grid, 1, r);
    x.atom2 = cell_text(distance_grid, 2, r);
    x.rotation = gui::grid_get_cell_option(distance_grid, 3, r);
    x.centred = gui::grid_get_cell_check(distance_grid, 4, r) == 1;
    x.translation = cell_text(distance_grid, 5, r);
    x.distance = cell_real(distance_grid, 6, r, x.undefined);
    x.sigma = cell_real(distance_grid, 7, r, x.undefined);
    p.distances.push_back(x);
  }
  // Only the list whose grid is in use is read back. The other grid was emptied by
  // show_soft_pages, so reading it would wipe rows that the phase may still hold.
  if (!magnetic) {
    p.angles.clear();
    for (int r = 1, n = shown_rows(311, angle_field, angle_grid); r <= n; ++r) {
      Angle_Row x;
      x.atom1 = cell_text(angle_grid, 1, r);
      x.atom2 = cell_text(angle_grid, 2, r);
      x.atom3 = cell_text(angle_grid, 3, r);
      for (int g = 0; g < 2; ++g) {
        x.rotation[static_cast<std::size_t>(g)] = gui::grid_get_cell_option(angle_grid, 4 + 2 * g, r);
        x.centred[static_cast<std::size_t>(g)] = gui::grid_get_cell_check(angle_grid, 5 + 2 * g, r) == 1;
        x.translation[static_cast<std::size_t>(g)] = cell_text(angle_grid, 8 + g, r);
      }
      x.angle = cell_real(angle_grid, 10, r, x.undefined);
      x.sigma = cell_real(angle_grid, 11, r, x.undefined);
      p.angles.push_back(x);
    }
  } else {
    p.moments.clear();
    for (int r = 1, n = shown_rows(312, moment_field, moment_grid); r <= n; ++r) {
      Moment_Row x;
      x.atom = cell_text(moment_grid, 1, r);
      x.moment = cell_real(moment_grid, 2, r, x.undefined);
      x.sigma = cell_real(moment_grid, 3, r, x.undefined);
      p.moments.push_back(x);
    }
  }
}

// ---- events

void count_changed(int page, int field) {
  gui::dialog_select(page);
  int value = gui::dialog_get_integer(field);
  // A message means that the count was refused; the capacity then replaces it in the field and in
  // value, so the grid below follows the corrected number. The page is selected again after the
  // message box, before the field is written.
  if (const std::string m = restraint_count_message(field, value); !m.empty()) {
    info_box(m);
    value = restraint_capacity(field);
    gui::dialog_select(page);
    gui::dialog_put_integer(field, value);
  }
  // The moment grid is what remains after four tests, so the caller must pass only the five count
  // fields; the event loop sees to that.
  const int grid = field == limit_field      ? limit_grid
                   : field == linear_field   ? linear_grid
                   : field == distance_field ? distance_grid
                   : field == angle_field    ? angle_grid
                                             : moment_grid;
  gui::dialog_enable(grid, value > 0);
  // At 0 the grid is disabled but keeps its rows. The readers still take none, as they go by the
  // smaller of field and grid.
  if (value == 0) return;
  gui::grid_rows(grid, value);
  // Only these two grids have row headers and menus of run-time names, and both are renewed for
  // the new number of rows. The soft grids take their rotation menus from the column tables.
  if (field == limit_field || field == linear_field) {
    label_rows(grid, value);
    if (field == limit_field) variable_menus(limit_grid, 1, 1, 1);
    else
      variable_menus(linear_grid, 6, 2, 10);
  }
}

void phase_changed(int page) {
  gui::dialog_select(page);
  // An entry outside the model is pulled to the nearest phase: 9 with three phases becomes 3.
  const int chosen = std::clamp(gui::dialog_get_integer(phase_field), 1, std::max(phase_count(), 1));
  // Choosing the phase already shown changes nothing, so its cells are not read back and drawn
  // again.
  if (chosen == state.phase || state.phase < 1) return;
  // The phase shown is left only once its cells read.
  first_unread.clear();
  // Has to come before state.phase changes, because the grids are written back to the rows of the
  // phase it names.
  keep_soft_pages();
  if (refuse_unread()) {
    // The choice is undone in the field, so that it agrees again with the grids, which still show
    // the old phase.
    gui::dialog_select(page);
    gui::dialog_put_integer(phase_field, state.phase);
    return;
  }
  state.phase = chosen;
  show_soft_pages();
}

// OK: the pages in order; false (dialog kept) at the first fault.
bool store_pages() {
  // Turns a store result into "stop here". The message is completed with the cell in first_unread;
  // a blank message still counts as a failure but shows no box.
  auto failed = [](const Store_Result& r) {
    if (r.ok) return false;
    if (!rt::trim(r.message).empty()) info_box(naming_cell(r.message, first_unread));
    return true;
  };
  // Cleared before each page is read, so that a message cannot name a cell of the page before.
  first_unread.clear();
  if (failed(store_limits(read_limits()))) return false;
  first_unread.clear();
  if (failed(store_linear_restraints(read_linear()))) return false;
  // The soft pages of the phase shown must read before any is stored; the
  // grids keep what was typed.
  first_unread.clear();
  // The grids of the phase shown are newer than its rows in state, so they are brought in first.
  // The other phases were read back when they were left.
  keep_soft_pages();
  if (refuse_unread()) return false;
  // Covers phases that were not shown too; their rows are still those loaded at the start.
  for (int ph = 1; ph <= phase_count(); ++ph) {
    const Phase_Restraints& p = state.phases[static_cast<std::size_t>(ph - 1)];
    // The second store is tried only if the distances were accepted, so at most one message
    // appears. Which kind goes with them depends on the phase: moments if magnetic, angles
    // otherwise.
    const bool ok = !failed(store_distances(ph, p.distances)) &&
                    !failed(magnetic_phase(ph) ? store_moments(ph, p.moments) : store_angles(ph, p.angles));
    if (!ok) {
      // The phase at fault is brought up.
      state.phase = ph;
      // Nothing typed is lost by the switch, as the grids of the phase left were copied into state
      // before the loop.
      show_soft_pages();
      return false;
    }
  }
  return true;
}

}  // namespace

void restraints_editor() {
  // Comes first because the variable menus of the limit and linear grids are filled from these
  // names.
  build_restraint_variable_names();
  state = Dialog_State{};
  state.phase = phase_count() >= 1 ? 1 : 0;
  // One entry for each phase in order, which is what lets phases[n - 1] stand for phase n.
  for (int ph = 1; ph <= phase_count(); ++ph) state.phases.push_back(phase_restraints(ph));
  gui::dialog_load(res::dialog_139);
  for (int page : {294, 296, 297, 311, 312}) {
    gui::dialog_select(page);
    for (int id : {limit_field, linear_field, distance_field, angle_field, moment_field, phase_field})
      gui::dialog_put_background(id, gui::colour_yellow);
  }
  // The pages are filled before the dialog is shown, and the soft pages need state.phase and
  // state.phases to be set by then.
  show_limits(limit_rows());
  show_linear(linear_rows());
  show_soft_pages();
  gui::dialog_select(res::dialog139::number);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    // Messages that belong to no dialog are passed over.
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_field_changed) {
      // The page is passed along with the field, because the phase field has the same number on
      // three pages and the value has to be read from the one that was changed.
      if (m.value1 == phase_field) phase_changed(m.dialog);
      else if (m.value1 == limit_field || m.value1 == linear_field || m.value1 == distance_field ||
               m.value1 == angle_field || m.value1 == moment_field)
        count_changed(m.dialog, m.value1);
    } else if (m.type == gui::msg_push_button && m.dialog == res::dialog139::number) {
      if (m.value1 == gui::dialog_cancel) open = false;
      if (m.value1 == gui::dialog_help) show_help_topic("restraints");
      if (m.value1 == gui::dialog_ok) {
        // The dialog closes only if every page was stored; otherwise it stays open with the
        // entries as typed.
        open = !store_pages();
        // Set after a refusal as well, since pages ahead of the one at fault may already have been
        // stored.
        mark_modified();
      }
    }
    // The handlers select pages as they work, so the dialog itself is made current again before
    // the next message.
    gui::dialog_select(res::dialog139::number);
  }
  gui::dialog_unload(res::dialog139::number);
  state = Dialog_State{};
  // The names are dropped only once the dialog whose menus were filled from them has been
  // unloaded.
  restraint_variable_names.clear();
  free_parameter_name_lists();
}

}  // namespace dossel
