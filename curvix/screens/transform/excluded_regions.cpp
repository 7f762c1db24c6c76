// The excluded-region dialogs: adding a region to ticked profiles and the
// administration tree with its deletions.
#include "curvix/screens/transform/excluded_regions.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/transform/excluded_regions.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace ei = excl_ids;

namespace {

// Tree item -> profile and region (0: the profile's node or its "No
// excluded regions" child), of the tree filled last.
std::map<int, std::pair<int, int>> tree_items;

// The box's answer is read back with a separate call, so no other box may come between the two
// lines.
bool confirmed(const std::string& text) {
  gui::message_box(1, 2, 1, text, "Confirmation....");
  return gui::last_answer() == 1;
}

// Refills the tree and redraws the plot after a change.
void changed() {
  // The tree calls name only the control, so the administration dialog must be the selected one;
  // after an insertion the add dialog was selected last.
  gui::dialog_select(ei::admin_dialog);
  Fill_ExclReg_Tree();
  plot_redraw();
}

// The region number of the selected item decides: above 0 deletes that one region, 0 (the
// profile's node) deletes all regions of the profile.
void delete_selected() {
  int p = 0, k = 0;
  // Nothing is deleted if the selected item is not in the map or its profile number is past the
  // loaded ones.
  if (!excl_tree_item(gui::tree_selected(ei::tree), p, k) || p > nperfiles) return;
  const Profile_Info& info = profiles_info(p);
  // A profile without regions ends here, which also covers a click on its "No excluded regions"
  // child, stored as region 0.
  if (info.nexcl < 1 || k > info.nexcl) return;
  const std::string file = std::string(info.filename.trimmed());
  if (k > 0) {
    if (!confirmed("Do you want to delete the excluded region\rNo " + rt::fmt("(i3)", k) + " of profile: " + file +
                   " ?"))
      return;
    remove_excluded_region(p, k);
  } else {
    if (!confirmed("Do you want to delete ALL excluded regions\rof profile: " + file + " ?")) return;
    clear_excluded_regions(p);
  }
  changed();
}

// The dialog's loop answers the main window's repaints.
void repaint_behind(const gui::Message& m) {
  if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
}

// The mouse mode's region over several profiles comes here.
[[maybe_unused]] const bool hooked = (addexclreg_config = AddExclReg_Config, true);

}  // namespace

// Columns come before rows in the cell calls, and both count from 1. Column 3 holds the tick,
// cleared at first; the name and type columns are read-only.
void fill_profile_grid(int grid) {
  gui::grid_rows(grid, nperfiles);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_row_header(grid, i, rt::fmt("(i4)", i));
    gui::grid_put_cell_string(grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_string(grid, 2, i, profiles_info(i).prof_type.trimmed());
    gui::grid_put_cell_check(grid, 3, i, 0);
    gui::grid_state_cell(grid, 1, i, gui::CellState::read_only);
    gui::grid_state_cell(grid, 2, i, gui::CellState::read_only);
  }
}

// Tree and map are emptied together, since an identifier left from the old tree could lead a
// deletion to the wrong region.
void Fill_ExclReg_Tree() {
  gui::tree_clear(ei::tree);
  tree_items.clear();
  for (const Excl_Tree_Node& n : excluded_region_tree()) {
    const int node = gui::tree_insert(ei::tree, 0, n.text);
    tree_items[node] = {n.profile, 0};
    for (const Excl_Tree_Entry& e : n.children) tree_items[gui::tree_insert(ei::tree, node, e.text)] = {n.profile, e.region};
  }
}

// On an unknown item the two outputs keep their values, so the result must be tested first.
bool excl_tree_item(int item, int& profile, int& region) {
  auto it = tree_items.find(item);
  if (it == tree_items.end()) return false;
  profile = it->second.first;
  region = it->second.second;
  return true;
}

// The outcome is set to a cancelled failure in advance, so leaving by Cancel needs no further
// step. Callers compare the message with exactly "Cancelled" to stay silent, so the word must
// match theirs.
void AddExclReg_Config(float x1, float x2, bool& failed, std::string& message) {
  failed = true;
  message = "Cancelled";
  const int n = nperfiles;
  gui::dialog_load(dialog_121);
  // The limits may come in either order: 35.5 and 30.25 are shown as 30.25 and 35.50.
  gui::dialog_put_real(ei::from, std::min(x1, x2), "(f10.2)");
  gui::dialog_put_real(ei::to, std::max(x1, x2), "(f10.2)");
  fill_profile_grid(ei::grid);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    repaint_behind(m);
    // Buttons of other dialogs are dropped here, including those of the administration dialog when
    // this one was opened from it.
    if (m.dialog != ei::add_dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(ei::add_dialog);
    const int b = m.value1;
    if (b == gui::dialog_cancel) break;
    if (b == ei::select_all || b == ei::deselect_all) {
      for (int i = 1; i <= n; ++i) gui::grid_put_cell_check(ei::grid, 3, i, b == ei::select_all ? 1 : 0);
      continue;
    }
    if (b != gui::dialog_ok) continue;
    const float lo = static_cast<float>(gui::dialog_get_real(ei::from));
    const float hi = static_cast<float>(gui::dialog_get_real(ei::to));
    gui::take_no_value();
    std::vector<int> ticked;
    for (int i = 1; i <= n; ++i)
      if (gui::grid_get_cell_check(ei::grid, 3, i) == 1) ticked.push_back(i);
    // One attempt ends the dialog, whether it succeeds or not; the profiles that were full are
    // reported one by one, and the caller shows the general message.
    const Excl_Add_Outcome out = add_excluded_region(lo, hi, ticked);
    for (int p : out.full)
      klvr_message_windows::error_box("Profile No " + rt::fmt("(i5)", p) + " has too many Excluded Regions");
    failed = out.failed;
    message = out.message;
    break;
  }
  gui::dialog_unload(ei::add_dialog);
}

void AdminExclReg_Config() {
  gui::dialog_load(dialog_110);
  Fill_ExclReg_Tree();
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    repaint_behind(m);
    if (m.dialog != ei::admin_dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(ei::admin_dialog);
    const int b = m.value1;
    if (b == gui::dialog_ok || b == gui::dialog_cancel) break;
    if (b == ei::delete_one) delete_selected();
    if (b == ei::delete_all) {
      // A refusal goes back to waiting with the dialog still open.
      if (!confirmed("Do you want to delete ALL excluded regions\rof ALL profiles?")) continue;
      clear_all_excluded_regions();
      changed();
    }
    if (b == ei::insert) {
      bool failed = true;
      std::string message;
      // Runs a second message loop inside this one; equal limits of 0 leave the range to be typed
      // in.
      AddExclReg_Config(0.0f, 0.0f, failed, message);
      if (failed && message != "Cancelled") klvr_message_windows::error_box(message);
      if (!failed) changed();
    }
  }
  gui::dialog_unload(ei::admin_dialog);
}

void insert_excluded_command() {
  bool failed = true;
  std::string message;
  AddExclReg_Config(0.0f, 0.0f, failed, message);
  if (failed && message != "Cancelled") klvr_message_windows::error_box(message);
  // The plot is rebuilt only if a region was really added.
  if (!failed) plot_remake();
}

// The dialog does not report whether anything changed, so the plot is rebuilt each time it closes.
void admin_excluded_command() {
  AdminExclReg_Config();
  plot_remake();
}

}  // namespace crv
