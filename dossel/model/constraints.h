// The constraints editor: the ties between refined quantities that share a
// parameter number, shown as relations (a head and its members), one list
// per group of quantities, and the operations that start a relation, add a
// member with a factor, change a factor and remove a member. Each
// operation writes the codeword it concerns into the model at once; OK
// renumbers the refined parameters when anything changed.
//
// The lists and operations here touch no widget; the dialog
// (constraints_dialog.cpp) shows them in four trees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dossel {

struct Constraint_Relation {
  std::string relation_text;              // the head: a parameter name and its factor
  std::vector<std::string> member_texts;  // one per member, without a bound
};

// A group's page: its code ("glb", "xl", "par", "nvk"), its name list and
// its relations in the order the dialog shows them.
struct Constraint_Page {
  std::string group;
  std::vector<Constraint_Relation> relations;
  const std::vector<std::string>& names() const;
};

// A tree item: relation (from 1) and member (from 1; 0 the head). A
// relation of 0 is no item.
struct Constraint_Item {
  int relation = 0;
  int member = 0;
};

// The editor's lists while it is open.
struct Constraints_State {
  int refined_count = 0;  // the refined parameters when it opened
  Constraint_Page pages[4] = {{"glb", {}}, {"xl", {}}, {"par", {}}, {"nvk", {}}};
  bool constraints_changed = false;
};
inline Constraints_State constraints_state;

// Texts: the name in columns 1 to 20, "Factor:" at column 30 (a head) or
// 28 (a member) directly followed by the factor by "(f12.4)", trailing
// blanks removed; a text a dialog operation writes has "Factor: " with a
// blank.
inline constexpr int head_factor_column = 30;
inline constexpr int member_factor_column = 28;
std::string constraint_text(std::string_view name, float factor, int column, bool from_dialog);
// The name of an item's text: what stands before "Factor:", trailing
// blanks removed.
std::string constraint_item_name(std::string_view text);

// Halves the doubled propagation vectors, redoes the symmetry constraints,
// numbers the refined parameters and composes the codewords. With
// close_up the numbering is the automatic one whatever Aut says: codes
// refined without a number get one and the numbers run 1 .. N without
// holes.
void renumber_refined_parameters(bool close_up);

// Opening: renumbers, names the parameters, builds the name lists and the
// four pages; false with the message when no parameter is refined.
bool open_constraints(std::string& message);
// Cancel: every codeword back as it was when the editor opened.
void cancel_constraints();
void close_constraints();
// Fills a page's relations from the model.
void list_constraint_relations(Constraint_Page& page);
// The member texts of number n: every counted quantity of any group that
// carries n, but the one that names it.
std::vector<std::string> list_relation_members(int n);

// The operations; each returns a message for the error box ("" when it
// completed or did nothing). name is the entry chosen in the dialog.
std::string new_constraint_relation(Constraint_Page& page, std::string_view name, float factor);
std::string add_constraint(Constraint_Page& page, Constraint_Item selected, std::string_view name, float factor);
std::string modify_constraint(Constraint_Page& page, Constraint_Item selected, float factor);
std::string delete_constraint(Constraint_Page& page, Constraint_Item selected);
// The factor the dialog starts from for a name: the multiplier of its
// quantity's codeword, 1 for a name of no quantity.
float named_factor(std::string_view name);
// OK: renumbers when an operation completed.
void accept_constraints();

// The editor: dialog 129 from opening to closing (panel button 1457).
void constraints_editor();

}  // namespace dossel
