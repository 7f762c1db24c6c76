// Dialog 101 and the input record: filled from it, read back into it with
// the checks of Run and Save, the atom grid following its count.
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/gnormode/model/smb_file.h"
#include "programs/gnormode/screens/gnormode_screens.h"
#include "programs/gnormode/screens/resources.h"

namespace gnormode {

using namespace resources;
namespace mw = klvr_message_windows;
using front_end_shell::shell;

namespace {

// Five decimals, as in the atom lines of the .smb file. The k-vector is shown with five too but
// written to the file with four.
constexpr std::string_view grid_format = "(f9.5)";

// Blanks at both ends go before the cut, so they do not use up the n characters, and a field of
// blanks counts as empty.
std::string field(int id, std::size_t n) {
  std::string t(rt::trim(rt::adjustl(gui::dialog_get_string(id))));
  return t.size() > n ? t.substr(0, n) : t;
}

// Only notes the failure and does not end the reading: read_dialog carries on, so each failed
// check shows its own box, and the flag decides the result at the end.
void rejected(std::string_view message) {
  mw::error_box(message);
  shell.input_rejected = true;
}

// A real cell; false when it is empty or holds no number.
bool cell_real(int grid, int column, int row, float& value) {
  // The first call discards a mark left by an earlier read, so that the second one speaks for this
  // cell alone. The value is assigned in either case.
  gui::take_no_value();
  value = static_cast<float>(gui::grid_get_cell_real(grid, column, row));
  return !gui::take_no_value();
}

}  // namespace

// Works from the record alone, so the record must be up to date before the call; edits in the
// dialog that read_dialog has not fetched are overwritten.
void fill_dialog() {
  const Normode_Input& in = normode_input;
  gui::dialog_select(101);
  front_end_shell::show_code_and_directory(f_code, f_work_dir);
  gui::dialog_put_string(f_title, in.title);
  gui::dialog_put_string(f_group, in.space_group);
  // Grid columns and rows count from 1, the array from 0, hence c - 1.
  for (int c = 1; c <= 3; ++c) gui::grid_put_cell_real(f_kvector, c, 1, in.k_vector[std::size_t(c - 1)], grid_format);
  gui::dialog_put_string(f_zone, in.zone_label);
  // Button 1 is the polar vector and button 2 the axial one; read_dialog maps them back to 1 and
  // 0.
  gui::dialog_put_radio(f_polar, in.polar == 1 ? 1 : 2);
  gui::dialog_put_integer(f_n_atoms, in.atom_count);
  gui::dialog_put_check(f_in_cell, in.atoms_in_cell);
  gui::dialog_put_check(f_sublattices, in.explicit_sublattices);
  // The rows are set up for the count before their cells are filled.
  front_end_shell::grid_rows_for_count(f_atoms, "Atom #", in.atom_count, 3);
  for (int r = 1; r <= in.atom_count; ++r) {
    const Atom_Entry& a = in.atoms[std::size_t(r - 1)];
    gui::grid_put_cell_string(f_atoms, 1, r, a.label);
    gui::grid_put_cell_real(f_atoms, 2, r, a.x, grid_format);
    gui::grid_put_cell_real(f_atoms, 3, r, a.y, grid_format);
    gui::grid_put_cell_real(f_atoms, 4, r, a.z, grid_format);
  }
  // The rows beyond them are blanked: the grid keeps its cells, and a count
  // raised after New (or after a file of no atoms) had shown the previous
  // job's atoms and written them into the new job.
  for (int r = in.atom_count + 1; r <= gui::grid_row_count(f_atoms); ++r)
    for (int c = 1; c <= 4; ++c) gui::grid_put_cell_string(f_atoms, c, r, "");
}

// Fields go straight into the record and the shell as they are read, so a rejected dialog has
// still changed both. Callers must test the result before writing the file.
bool read_dialog() {
  Normode_Input& in = normode_input;
  gui::dialog_select(101);
  // The flag may still be set from the last attempt and would reject a dialog corrected since.
  shell.input_rejected = false;
  shell.code = field(f_code, 150);
  if (shell.code.empty()) rejected("Codefil isn't defined");
  shell.working_directory = field(f_work_dir, 150);
  // Save writes under the code as typed, so a code without a folder lands in this directory.
  if (!shell.working_directory.empty()) rt::set_current_directory(shell.working_directory);
  in.title = field(f_title, 80);
  in.space_group = field(f_group, 80);
  if (in.space_group.empty()) rejected("Space Group isn't defined");
  bool k_read = true;
  // The call stands to the left of && on purpose: with k_read first, a failed cell would keep the
  // later ones from being read. The atom loop below does the same.
  for (int c = 1; c <= 3; ++c) k_read = cell_real(f_kvector, c, 1, in.k_vector[std::size_t(c - 1)]) && k_read;
  if (!k_read) rejected("K-Vector isn't defined");
  in.zone_label = field(f_zone, 2);
  if (in.zone_label.empty()) rejected("Brillouin zone isn't defined");
  in.polar = gui::dialog_get_radio(f_polar) == 1 ? 1 : 0;
  in.atoms_in_cell = gui::dialog_get_check(f_in_cell);
  in.explicit_sublattices = gui::dialog_get_check(f_sublattices);
  // The clamp protects the index into atoms, whatever number the field returns.
  in.atom_count = std::clamp(gui::dialog_get_integer(f_n_atoms), 0, max_atoms);
  bool atoms_read = true;
  for (int r = 1; r <= in.atom_count; ++r) {
    Atom_Entry& a = in.atoms[std::size_t(r - 1)];
    std::string label(rt::trim(rt::adjustl(gui::grid_get_cell_string(f_atoms, 1, r))));
    a.label = label.substr(0, 4);
    atoms_read = !a.label.empty() && atoms_read;
    atoms_read = cell_real(f_atoms, 2, r, a.x) && atoms_read;
    atoms_read = cell_real(f_atoms, 3, r, a.y) && atoms_read;
    atoms_read = cell_real(f_atoms, 4, r, a.z) && atoms_read;
  }
  // One box covers the whole grid, however many cells are missing.
  if (!atoms_read) rejected("Maybe some cells on Atoms informations aren't defined");
  return !shell.input_rejected;
}

// Adjusts only the rows shown; the record gets the new count when read_dialog runs.
void on_count_changed(int id) {
  if (id != f_n_atoms) return;
  gui::dialog_select(101);
  front_end_shell::grid_rows_for_count(f_atoms, "Atom #", gui::dialog_get_integer(f_n_atoms), 3);
}

}  // namespace gnormode
