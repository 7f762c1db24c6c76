// The parameter form, dialog 102: read into the program state before every
// Save and calculation (one error box per group that does not read, the
// command stops), filled from the state after a file has been read, and
// emptied by New. A field that holds no number counts as unreadable.
#include <algorithm>
#include <filesystem>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "programs/simudif/model/simudif_state.h"
#include "programs/simudif/screens/resources.h"
#include "programs/simudif/screens/simudif_screens.h"

namespace simudif {

using namespace resources;
namespace mw = klvr_message_windows;
namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;
namespace al = klvr_atom_lists;

namespace {


// The toolkit's last error: true (with the box and flag 1) when a read
// since the last check found no value.
bool failed(std::string_view message) {
  // Asking also clears the mark, so each check answers only for the reads made since the one
  // before it.
  if (!gui::take_no_value()) return false;
  mw::error_box(message);
  state().flag = 1;
  return true;
}

// Works on the selected dialog, so dialog_select(102) has to come first.
float real_of(int id) { return static_cast<float>(gui::dialog_get_real(id)); }
// Column comes before row, both counted from 1.
float cell_real(int grid, int c, int r) { return static_cast<float>(gui::grid_get_cell_real(grid, c, r)); }

// The fields that New, Open and Template enable; 1031, 1028 and 1034 wait
// for the data that call for them.
void enable_form() {
  // The same two lists stand in set_form_state; a new command or field belongs in both.
  for (int id : {cmd_close, cmd_save, cmd_save_as, cmd_print, cmd_calculate}) gui::command_enable(id, true);
  for (int id : {f_title, f_group, f_cell, f_supercell, f_n_atoms, f_lambda, f_xrays, f_neutrons, f_uvwx, f_range,
                 f_background, f_lsize, f_gsize, f_work_dir, f_browse, f_output, f_save_atoms, f_save_reflections})
    gui::dialog_enable(id, true);
  // Switched off here on every call, so a caller that wants one of these fields on must enable it
  // afterwards.
  for (int id : {f_random, f_cellmult, f_atoms}) gui::dialog_enable(id, false);
}

}  // namespace

// Each group goes straight into the state as it is read, and the first one that fails ends the
// read. After a false return the groups before it therefore hold the form's new values and the
// later ones their old values.
bool read_parameter_form() {
  Simudif_State& s = state();
  Calc_Parameters& p = s.params;
  s.flag = 0;
  gui::dialog_select(102);
  // Cut to the 140 characters that the title's FixedText holds.
  p.title = gui::dialog_get_string(f_title).substr(0, 140);
  const std::string symbol = gui::dialog_get_string(f_group).substr(0, 40);
  cs::set_spacegroup(symbol, s.spg);
  // Result ignored on purpose: it drops a mark pending from before, so that the next check cannot
  // blame the cell for it. The other bare calls below do the same for their groups.
  gui::take_no_value();

  cs::Vec3f lengths, angles;
  for (int k = 1; k <= 3; ++k) {
    // With k = 2 this pair reads b from column 2 and Beta from column 5.
    lengths(k) = cell_real(f_cell, k, 1);
    angles(k) = cell_real(f_cell, k + 3, 1);
  }
  // One check serves all six reads, so several empty cells still give a single box.
  if (failed("Problems reading cell parameters!")) return false;
  // Comes after the check, so an unreadable grid leaves the previous cell in the state.
  cm::set_crystal_cell(lengths, angles, s.cell);
  gui::take_no_value();

  if (gui::dialog_get_check(f_supercell) == 1) {
    s.supercell = true;
    s.box = real_of(f_random);
    if (failed("Problem reading Random distortion parameter!")) return false;
    s.n1 = gui::grid_get_cell_integer(f_cellmult, 1, 1);
    s.n2 = gui::grid_get_cell_integer(f_cellmult, 2, 1);
    s.n3 = gui::grid_get_cell_integer(f_cellmult, 3, 1);
    if (failed("Problem reading the Cellmult dimensions!")) return false;
  } else {
    // box, n1, n2 and n3 keep their earlier values here; only this flag tells that they do not
    // apply.
    s.supercell = false;
  }
  gui::take_no_value();

  const int n = gui::dialog_get_integer(f_n_atoms);
  // Tested before the list is allocated, so the atoms of the state survive this failure.
  if (n <= 0) {
    mw::error_box("No atoms was defined!");
    s.flag = 1;
    return false;
  }
  al::alloc_atom_site_list(n, s.atoms);
  for (int i = 1; i <= n; ++i) {
    al::Atom_Site_Type& a = s.atoms.atoms(i);
    a.label = gui::grid_get_cell_string(f_atoms, 1, i).substr(0, 20);
    // Leading blanks go before the cut to two characters: " Sr" gives "Sr", where cutting first
    // would give " S". A longer entry such as "Sr2+" also becomes "Sr".
    const std::string chem = rt::adjustl(gui::grid_get_cell_string(f_atoms, 2, i)).substr(0, 2);
    a.element_symbol = chem;
    a.scattering_symbol = chem;
    for (int k = 1; k <= 3; ++k) a.coords(k) = cell_real(f_atoms, k + 2, i);
    a.b_iso = cell_real(f_atoms, 6, i);
    a.occupancy = cell_real(f_atoms, 7, i);
    // Checked inside the loop, so the first bad row ends the read with one box instead of one for
    // each row.
    if (failed("Problem reading atoms parameters!")) return false;
  }
  gui::take_no_value();

  p.lambda = real_of(f_lambda);
  if (failed("Problem reading wavelength value!")) return false;
  // Choice 1, X-rays, becomes radiation 0 and choice 2, neutrons, becomes 1; fill_parameter_form
  // maps them back.
  p.radiation = gui::dialog_get_radio(f_xrays) - 1;
  gui::take_no_value();

  p.u = cell_real(f_uvwx, 1, 1);
  p.v = cell_real(f_uvwx, 2, 1);
  p.w = cell_real(f_uvwx, 3, 1);
  p.x = cell_real(f_uvwx, 4, 1);
  if (failed("Problem reading UVW, X parameters!")) return false;

  p.thmin = cell_real(f_range, 1, 1);
  p.step = cell_real(f_range, 2, 1);
  p.thmax = cell_real(f_range, 3, 1);
  if (failed("Problem reading Thmin, Step, Thmax parameters!")) return false;
  // Needs both the wavelength and the upper angle, so it follows their checks. With 120 degrees
  // and 1.5 angstrom: (10 + 120) / 2 is 65, and sin(65) / 1.5 is about 0.604.
  p.stlmax = max_stl(p.thmax, p.lambda);

  p.background = real_of(f_background);
  if (failed("Problem reading Background level!")) return false;

  p.lorentzian_size = real_of(f_lsize);
  p.gaussian_size = real_of(f_gsize);
  if (failed("Problem reading Lorentzian/Gaussian size parameter!")) return false;

  s.work_dir = gui::dialog_get_string(f_work_dir).substr(0, 255);
  if (!rt::trim(s.work_dir).empty()) {
    // The whole process changes directory, because the listing and the pattern are looked up by
    // bare names. The error_code form reports through ec instead of throwing.
    std::error_code ec;
    std::filesystem::current_path(std::string(rt::trim(s.work_dir)), ec);
  }
  // A blank field falls back on the code: "SrTiO3" gives "SrTiO3_simfa.dat".
  s.output_file = output_data_name(gui::dialog_get_string(f_output).substr(0, 80), s.code);
  if (s.supercell) s.save_atoms = gui::dialog_get_check(f_save_atoms) == 1;
  s.save_reflections = gui::dialog_get_check(f_save_reflections) == 1;
  return true;
}

void fill_parameter_form() {
  const Simudif_State& s = state();
  const Calc_Parameters& p = s.params;
  gui::dialog_select(102);
  // Must come before the branches below: it turns the supercell fields and the atom grid off, and
  // they turn them on again where the file calls for it.
  enable_form();
  gui::dialog_put_string(f_title, p.title.trimmed());
  gui::dialog_put_string(f_group, s.spg.hm_symbol.trimmed());
  for (int k = 1; k <= 3; ++k) {
    gui::grid_put_cell_real(f_cell, k, 1, s.cell.lengths(k), "(f14.5)");
    gui::grid_put_cell_real(f_cell, k + 3, 1, s.cell.angles(k), "(f8.3)");
  }
  if (s.supercell) {
    gui::dialog_put_check(f_supercell, 1);
    for (int id : {f_random, f_cellmult, f_save_atoms}) gui::dialog_enable(id, true);
    gui::dialog_put_real(f_random, s.box, "(f10.2)");
    gui::grid_put_cell_integer(f_cellmult, 1, 1, s.n1);
    gui::grid_put_cell_integer(f_cellmult, 2, 1, s.n2);
    gui::grid_put_cell_integer(f_cellmult, 3, 1, s.n3);
  } else {
    // A file without a supercell shows none: the box the file opened
    // before ticked would otherwise be read back by Calculate and Save.
    gui::dialog_put_check(f_supercell, 0);
    gui::dialog_put_string(f_random, "");
    for (int c = 1; c <= 3; ++c) gui::grid_put_cell_integer(f_cellmult, c, 1, 1);
    // The atom list can be saved for a supercell only, so its box, just enabled by enable_form, is
    // switched off again.
    for (int id : {f_random, f_cellmult, f_save_atoms}) gui::dialog_enable(id, false);
  }
  // A file may hold more atoms than the field's 100: the field takes
  // them all, so that the next read of the form keeps every atom.
  const int n = s.atoms.n_atoms;
  // The range is set before the count is put, so the count lies within it: 150 atoms raise the
  // limit to 150, and a later file with 20 brings it back to 100.
  gui::dialog_range_integer(f_n_atoms, 0, std::max(n, 100));
  gui::dialog_put_integer(f_n_atoms, n);
  // At least five rows stay: 3 atoms give 5 rows, 12 atoms give 12.
  gui::grid_rows(f_atoms, n <= 5 ? 5 : n);
  // The rows past the file's atoms are empty, as New leaves them: a row of
  // the file before would come back when the count is raised.
  for (int r = n + 1; r <= gui::grid_row_count(f_atoms); ++r)
    for (int c = 1; c <= 7; ++c) gui::grid_put_cell_string(f_atoms, c, r, "");
  if (n > 0) {
    gui::dialog_enable(f_atoms, true);
    for (int i = 1; i <= n; ++i) {
      const auto& a = s.atoms.atoms(i);
      // Enabled one by one, since a smaller count before may have left these cells read-only.
      for (int c = 1; c <= 7; ++c) gui::grid_state_cell(f_atoms, c, i, gui::CellState::enabled);
      gui::grid_put_cell_string(f_atoms, 1, i, a.label.trimmed());
      gui::grid_put_cell_string(f_atoms, 2, i, a.element_symbol.trimmed());
      for (int k = 1; k <= 3; ++k) gui::grid_put_cell_real(f_atoms, k + 2, i, a.coords(k), "(f10.4)");
      gui::grid_put_cell_real(f_atoms, 6, i, a.b_iso, "(f12.4)");
      gui::grid_put_cell_real(f_atoms, 7, i, a.occupancy, "(f10.4)");
    }
    // Locks the spare rows up to the fifth; with five atoms or more the loop does not run.
    for (int i = n + 1; i <= 5; ++i)
      for (int c = 1; c <= 7; ++c) gui::grid_state_cell(f_atoms, c, i, gui::CellState::read_only);
  } else {
    gui::dialog_enable(f_atoms, false);
  }
  gui::dialog_put_real(f_lambda, p.lambda, "(f12.5)");
  gui::dialog_put_radio(f_xrays, p.radiation != 0 ? 2 : 1);
  gui::grid_put_cell_real(f_uvwx, 1, 1, p.u, "(f10.5)");
  gui::grid_put_cell_real(f_uvwx, 2, 1, p.v, "(f10.5)");
  gui::grid_put_cell_real(f_uvwx, 3, 1, p.w, "(f10.5)");
  gui::grid_put_cell_real(f_uvwx, 4, 1, p.x, "(f10.5)");
  gui::grid_put_cell_real(f_range, 1, 1, p.thmin, "(f12.2)");
  gui::grid_put_cell_real(f_range, 2, 1, p.step, "(f12.4)");
  gui::grid_put_cell_real(f_range, 3, 1, p.thmax, "(f12.2)");
  gui::dialog_put_real(f_background, p.background, "(f12.3)");
  gui::dialog_put_real(f_lsize, p.lorentzian_size, "(f12.3)");
  gui::dialog_put_real(f_gsize, p.gaussian_size, "(f12.3)");
  // Shows where the process really is, not s.work_dir, which is blank after the defaults.
  gui::dialog_put_string(f_work_dir, current_directory());
  // The name kept in the state wins; the fallback built from the code has to match what
  // output_data_name makes of a blank field.
  if (!rt::trim(s.output_file).empty()) gui::dialog_put_string(f_output, rt::trim(s.output_file));
  else if (!rt::trim(s.code).empty())
    gui::dialog_put_string(f_output, std::string(rt::trim(s.code)) + "_simfa.dat");
  gui::dialog_put_check(f_save_atoms, s.save_atoms ? 1 : 0);
  gui::dialog_put_check(f_save_reflections, s.save_reflections ? 1 : 0);
}

// The state gets its defaults but the number fields are left blank, so they must be filled in
// before a read of the form succeeds. The code is blank too, which makes the next Save ask for a
// name.
void new_calculation() {
  set_default_parameters(state());
  gui::dialog_select(102);
  // Turns the commands on as well, which is why Close calls set_form_state(false) after this
  // function and not before it.
  enable_form();
  gui::dialog_put_string(f_title, "");
  gui::dialog_put_string(f_group, "");
  for (int c = 1; c <= 6; ++c) gui::grid_put_cell_string(f_cell, c, 1, "");
  gui::dialog_put_check(f_supercell, 0);
  for (int c = 1; c <= 3; ++c) gui::grid_put_cell_integer(f_cellmult, c, 1, 1);
  gui::dialog_put_string(f_random, "");
  gui::dialog_put_integer(f_n_atoms, 0);
  // Runs over the grid's present row count, because an earlier file may have made it longer than
  // five rows.
  for (int r = 1; r <= gui::grid_row_count(f_atoms); ++r)
    for (int c = 1; c <= 7; ++c) gui::grid_put_cell_string(f_atoms, c, r, "");
  // Stays off until handle_field_change sees a count other than 0.
  gui::dialog_enable(f_atoms, false);
  gui::dialog_put_string(f_lambda, "");
  gui::dialog_put_radio(f_xrays, 1);
  for (int c = 1; c <= 4; ++c) gui::grid_put_cell_string(f_uvwx, c, 1, "");
  for (int c = 1; c <= 3; ++c) gui::grid_put_cell_string(f_range, c, 1, "");
  for (int id : {f_background, f_lsize, f_gsize, f_output}) gui::dialog_put_string(id, "");
  gui::dialog_put_string(f_work_dir, current_directory());
  gui::dialog_put_check(f_save_atoms, 0);
  gui::dialog_put_check(f_save_reflections, 0);
}

}  // namespace simudif
