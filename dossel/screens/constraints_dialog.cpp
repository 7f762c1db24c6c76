// Dialog 129 "Constraints Definitions": the four trees of relations and
// the buttons New, Add, Modify and Delete, each choosing its name and
// factor in dialog 246.
#include <map>
#include <optional>

#include "dossel/model/constraints.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace res = refinement_resources;

namespace {

// Edits the relations held in constraints_state, shown as one tree per page. constraints_editor
// opens them, fills the trees and passes each button to operate, which finds the page and the
// selected item, lets a model function make the change and has fill_tree build the tree again.
// tree_items ties the tree's item numbers to relations and holds until the next filling. Relations
// and members count from 1, with 0 for none, and ix1 turns such a number into an index. Controls
// are reached through the selected dialog, so the functions switch between page and parent.
std::size_t ix1(int k) { return static_cast<std::size_t>(k - 1); }

// The tree items of each page and what they show.
std::array<std::map<int, Constraint_Item>, 4> tree_items;

// Here k counts pages from 0. The page is left selected on return, so the caller has to select
// dialog 129 again.
void fill_tree(int k) {
  const int tree = res::constraint_trees[static_cast<std::size_t>(k)].tree;
  auto& items = tree_items[static_cast<std::size_t>(k)];
  gui::dialog_select(res::constraint_trees[static_cast<std::size_t>(k)].page);
  gui::tree_clear(tree);
  // The numbers of the cleared tree's items no longer mean anything, so the map is emptied
  // together with the tree.
  items.clear();
  const auto& relations = constraints_state.pages[k].relations;
  for (std::size_t r = 0; r < relations.size(); ++r) {
    const int head = gui::tree_insert(tree, 0, relations[r].relation_text);
    // Member 0 marks the relation itself. The head of the second relation is stored as {2, 0} and
    // its third member as {2, 3}.
    items[head] = {static_cast<int>(r) + 1, 0};
    for (std::size_t j = 0; j < relations[r].member_texts.size(); ++j)
      items[gui::tree_insert(tree, head, relations[r].member_texts[j])] = {static_cast<int>(r) + 1,
                                                                           static_cast<int>(j) + 1};
  }
}

// The tree belongs to the page, so the page is selected for the reading and dialog 129 directly
// afterwards. With nothing selected the lookup fails and a default item comes back, which operate
// recognises by its relation 0.
Constraint_Item selected_item(int k) {
  const int tree = res::constraint_trees[static_cast<std::size_t>(k)].tree;
  const auto& items = tree_items[static_cast<std::size_t>(k)];
  gui::dialog_select(res::constraint_trees[static_cast<std::size_t>(k)].page);
  const int selected = gui::tree_selected(tree);
  gui::dialog_select(res::dialog129::number);
  const auto it = items.find(selected);
  return it == items.end() ? Constraint_Item{} : it->second;
}

bool any_propagation_vector() { return any_propagation_vectors(); }

struct Choice {
  std::string name;
  float factor = 1.0f;
};

// Dialog 246: a name of the page's list (fixed to one name for Modify)
// and a factor; none when cancelled.
std::optional<Choice> choose_parameter(const std::vector<std::string>& names, const std::string* fixed, float factor) {
  gui::dialog_load(res::dialog_246);
  gui::dialog_put_options(res::dialog246::parameter, names);
  int position = 1;
  if (fixed) {
    // The names are compared trimmed, since the fixed one arrives padded to 20 characters. If none
    // matches, the list stays at its first entry.
    for (std::size_t e = 0; e < names.size(); ++e)
      if (rt::trim(names[e]) == rt::trim(*fixed)) {
        position = static_cast<int>(e) + 1;
        break;
      }
    gui::dialog_enable(res::dialog246::parameter, false);
  } else if (!names.empty()) {
    // With a free choice the factor passed in gives way to that of the first name, the entry shown
    // at opening. It survives if the list is empty.
    factor = named_factor(names[0]);
  }
  gui::dialog_put_option(res::dialog246::parameter, position);
  gui::dialog_put_real(res::dialog246::factor, factor, "(f10.5)");
  gui::dialog_show_own_loop();
  std::optional<Choice> choice;
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    // Messages of the dialogs underneath are dropped while this one is open.
    if (m.dialog != res::dialog246::number) continue;
    if (m.type == gui::msg_field_changed && m.value1 == res::dialog246::parameter) {
      const int e = gui::dialog_get_option(res::dialog246::parameter);
      // Each new name brings its own factor into the field, replacing what was typed. A position
      // outside the list gives 1.0.
      const float f = e >= 1 && e <= static_cast<int>(names.size()) ? named_factor(names[ix1(e)]) : 1.0f;
      gui::dialog_put_real(res::dialog246::factor, f, "(f10.5)");
    } else if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel) {
      open = false;
    } else if (m.type == gui::msg_push_button && m.value1 == gui::dialog_ok) {
      float f = 0.0f;
      // An unreadable factor keeps the dialog open, with no choice made.
      if (!get_real_fields({{res::dialog246::factor, "Factor", &f}})) {
        gui::dialog_select(res::dialog246::number);
        continue;
      }
      const int e = gui::dialog_get_option(res::dialog246::parameter);
      Choice c;
      // For Modify the name is returned as it was given, whatever the disabled list shows.
      c.name = fixed ? *fixed : (e >= 1 && e <= static_cast<int>(names.size()) ? names[ix1(e)] : std::string());
      c.factor = f;
      choice = c;
      open = false;
    }
  }
  gui::dialog_unload(res::dialog246::number);
  return choice;
}

void operate(int button) {
  const int tab = gui::dialog_get_tab(res::dialog129::tabs);
  int k = -1;
  // The tab control answers with the number of the page shown, which is looked up to get the index
  // k used for the state and the tree.
  for (std::size_t i = 0; i < res::constraint_trees.size(); ++i)
    if (res::constraint_trees[i].page == tab) k = static_cast<int>(i);
  if (k < 0) return;
  Constraint_Page& page = constraints_state.pages[k];
  const Constraint_Item item = selected_item(k);
  std::string message;
  bool refill = false;
  // Called before dialog 246 is opened, so that the user is not offered an empty list.
  auto need_names = [&]() -> bool {
    if (!page.names().empty()) return true;
    error_box("No refined parameter of this page to choose");
    return false;
  };
  switch (button) {
    case res::dialog129::new_relation:
      // There can be no more relations than refined parameters. At that limit dialog 246 is passed
      // over and the call with an empty name supplies the message.
      if (static_cast<int>(page.relations.size()) >= constraints_state.refined_count) {
        message = new_constraint_relation(page, "", 1.0f);
      } else if (need_names()) {
        if (auto c = choose_parameter(page.names(), nullptr, 1.0f)) {
          message = new_constraint_relation(page, c->name, c->factor);
          refill = message.empty();
        }
      }
      break;
    case res::dialog129::add:
      // With no relation selected there is nothing to add to, so no name is asked for and the
      // model function's message is shown.
      if (item.relation == 0) {
        message = add_constraint(page, item, "", 1.0f);
      } else if (need_names()) {
        if (auto c = choose_parameter(page.names(), nullptr, 1.0f)) {
          message = add_constraint(page, item, c->name, c->factor);
          refill = message.empty();
        }
      }
      break;
    case res::dialog129::modify:
      if (item.relation != 0) {
        const auto& r = page.relations[ix1(item.relation)];
        // The parameter's name is taken out of the text the tree shows, from the relation or from
        // its member.
        const std::string text = item.member == 0 ? r.relation_text : r.member_texts[ix1(item.member)];
        const std::string name = rt::ftext(20, constraint_item_name(text));
        const float* c = named_codeword(name);
        // The dialog opens with the factor now held in the codeword, or 1.0 if the name has no
        // codeword.
        if (auto choice = choose_parameter(page.names(), &name, c ? split_codeword(*c).m : 1.0f)) {
          message = modify_constraint(page, item, choice->factor);
          refill = true;
        }
      }
      break;
    case res::dialog129::remove:
      message = delete_constraint(page, item);
      refill = message.empty();
      break;
    default: break;
  }
  if (!message.empty()) error_box(message);
  // Done last, because filling gives the tree new item numbers and the item found above no longer
  // matches it.
  if (refill) fill_tree(k);
  gui::dialog_select(res::dialog129::number);
}

}  // namespace

void constraints_editor() {
  std::string message;
  // If the constraints cannot be opened, the reason is shown and the routine ends before any
  // dialog is loaded.
  if (!open_constraints(message)) {
    error_box(message);
    return;
  }
  gui::dialog_load(res::dialog_129);
  const bool vectors = any_propagation_vector();
  if (!vectors) gui::dialog_tab_enable(res::dialog129::tabs, res::dialog129::vectors_page, false);
  // The fourth page is the one for propagation vectors. Without any its tab is disabled and its
  // tree is not filled.
  for (int k = 0; k < 4; ++k)
    if (k < 3 || vectors) fill_tree(k);
  gui::dialog_select(res::dialog129::number);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    // Tab changes and tree clicks need no handling here, as operate reads the tab and the
    // selection when a button is pressed.
    if (m.type != gui::msg_push_button || m.dialog != res::dialog129::number) continue;
    if (m.value1 == gui::dialog_ok) {
      accept_constraints();
      // Tested after accept_constraints, so the job is marked just when the state reports a
      // change.
      if (constraints_state.constraints_changed) mark_modified();
      open = false;
    } else if (m.value1 == gui::dialog_cancel) {
      cancel_constraints();
      open = false;
    } else if (m.value1 == gui::dialog_help) {
      show_help_topic("constraints");
    } else {
      operate(m.value1);
      gui::dialog_select(res::dialog129::number);
    }
  }
  gui::dialog_unload(res::dialog129::number);
  // The item numbers end with the dialog, so the maps are emptied before the next opening. This
  // and close_constraints follow both OK and Cancel.
  for (auto& items : tree_items) items.clear();
  close_constraints();
}

}  // namespace dossel
