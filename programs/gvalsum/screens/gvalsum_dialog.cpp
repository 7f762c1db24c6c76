// Dialog 101 and the input record: filled from it, read back into it with
// the checks of Run and Save, the grids following their count fields.
#include <filesystem>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "programs/gvalsum/model/valsum_input.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/gvalsum/screens/gvalsum_screens.h"
#include "programs/gvalsum/screens/resources.h"

namespace gvalsum {

using namespace front_end_shell;

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

std::string field(int id, std::size_t n) {
  std::string t(rt::trim(gui::dialog_get_string(id)));
  return t.size() > n ? t.substr(0, n) : t;
}

// A grid of one text column: n rows labelled by the prefix and the texts.
// The rows beyond them are blanked: the grid keeps its cells, and a count
// raised after New (or after a file of fewer rows) had shown the previous
// job's rows and written them into the new job.
void fill_grid(int grid, std::string_view prefix, const std::vector<std::string>& texts, int empty_rows) {
  grid_rows_for_count(grid, prefix, int(texts.size()), empty_rows);
  for (int r = 1; r <= gui::grid_row_count(grid); ++r)
    gui::grid_put_cell_string(grid, 1, r, std::size_t(r) <= texts.size() ? texts[std::size_t(r) - 1] : std::string());
}

// The first n rows of a grid; false when one of them is blank.
bool read_grid(int grid, int n, std::size_t length, std::vector<std::string>& texts) {
  texts.resize(std::size_t(std::max(n, 0)));
  bool all = true;
  for (int r = 1; r <= n; ++r) {
    std::string t(rt::trim(gui::grid_get_cell_string(grid, 1, r)));
    if (t.size() > length) t.resize(length);
    all = all && !rt::trim(rt::adjustl(t)).empty();
    texts[std::size_t(r - 1)] = t;
  }
  return all;
}

void rejected(std::string_view message) {
  mw::error_box(message);
  shell.input_rejected = true;
}

}  // namespace

void fill_dialog() {
  const Valsum_Input& in = valsum_input;
  gui::dialog_select(101);
  show_code_and_directory(f_code, f_work_dir);
  gui::dialog_put_string(f_title, in.title);
  gui::dialog_put_string(f_group, in.space_group);
  gui::dialog_put_string(f_cell, in.cell_text);
  gui::dialog_put_string(f_tolerance, in.tolerance_text);
  gui::dialog_put_string(f_dmax, in.dmax_text);
  gui::dialog_put_check(f_distances, in.distances);
  gui::dialog_put_check(f_restraints, in.restraints);
  gui::dialog_put_check(f_bv_map, in.bv_map);
  gui::dialog_put_integer(f_n_atoms, int(in.atom_texts.size()));
  fill_grid(f_atoms, "Atom #", in.atom_texts, 3);
  gui::dialog_put_string(f_map, in.map_text);
  gui::dialog_put_integer(f_n_bv, int(in.bv_texts.size()));
  fill_grid(f_bv, "BVSpar #", in.bv_texts, 2);
}

bool read_dialog() {
  Valsum_Input& in = valsum_input;
  gui::dialog_select(101);
  shell.input_rejected = false;
  shell.code = field(f_code, 150);
  if (rt::trim(rt::adjustl(shell.code)).empty()) rejected("Codefil is not defined");
  shell.working_directory = field(f_work_dir, 150);
  // A directory that cannot be entered leaves the current one.
  if (!rt::trim(rt::adjustl(shell.working_directory)).empty())
    rt::set_current_directory(rt::trim(rt::adjustl(shell.working_directory)));
  in.title = field(f_title, 80);
  in.space_group = field(f_group, 80);
  if (rt::trim(rt::adjustl(in.space_group)).empty()) rejected("Space Group is not defined");
  in.cell_text = field(f_cell, 130);
  in.tolerance_text = field(f_tolerance, 130);
  in.dmax_text = field(f_dmax, 130);
  in.distances = gui::dialog_get_check(f_distances);
  in.restraints = gui::dialog_get_check(f_restraints);
  in.bv_map = gui::dialog_get_check(f_bv_map);
  const int n_atoms = gui::dialog_get_integer(f_n_atoms);
  if (!read_grid(f_atoms, n_atoms, 130, in.atom_texts) && n_atoms >= 1)
    rejected("Maybe some cells on Atoms information are not defined");
  in.map_text = field(f_map, 130);
  if (in.bv_map == 1 && rt::trim(rt::adjustl(in.map_text)).empty())
    rejected("Bond Valence Map is ticked but its divisions, probe and distance are not defined");
  const int n_bv = gui::dialog_get_integer(f_n_bv);
  if (!read_grid(f_bv, n_bv, 80, in.bv_texts) && n_bv >= 1)
    rejected("Maybe some cells on BVS parameters are not defined");
  return !shell.input_rejected;
}

void on_count_changed(int id) {
  gui::dialog_select(101);
  if (id == f_n_atoms) grid_rows_for_count(f_atoms, "Atom #", gui::dialog_get_integer(f_n_atoms), 3);
  else if (id == f_n_bv) grid_rows_for_count(f_bv, "BVSpar #", gui::dialog_get_integer(f_n_bv), 2);
}

void load_qzf_file_shown() {
  const Load_Outcome out = load_qzf_file(valsum_input, shell);
  for (const std::string& m : out.errors) mw::error_box(m);
  if (out.loaded) fill_dialog();
}

}  // namespace gvalsum
