// The relations of the constraints editor and its four operations on the
// model.
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "dossel/model/codewords.h"
#include "dossel/model/constraints.h"
#include "dossel/model/model_file.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/symmetry_constraints.h"

namespace dossel {

using namespace tessaro;

namespace {

// The group is recognised by the address of the list it maps to, so "par" and "PA" give the same
// family. A code that matches none of the three lists, an unknown one included, is treated as the
// global group.
Refinable_Family family_of(std::string_view group) {
  const std::vector<std::string>* list = parameter_name_list(group);
  if (list == &xl_names) return Refinable_Family::atom;
  if (list == &pa_names) return Refinable_Family::phase_pattern;
  if (list == &nv_names) return Refinable_Family::kvector;
  return Refinable_Family::pattern_global;
}

// NAMPAR(n), or blanks when the number has no entry.
std::string parameter_name(int n) {
  // A number outside the bounds of the name array gives 20 blanks, which same_name trims to an
  // empty text.
  if (!nampar.allocated() || n < nampar.lbound() || n > nampar.ubound()) return rt::ftext(20);
  return std::string(nampar(n).view());
}

// Quantity names are padded to 20 characters while names taken from item texts are trimmed, so
// trailing blanks must not count.
bool same_name(std::string_view a, std::string_view b) { return rt::trim(a) == rt::trim(b); }

// names() returns a reference, so an unknown group needs an empty list that outlives the call.
const std::vector<std::string> no_names;

}  // namespace

const std::vector<std::string>& Constraint_Page::names() const {
  const std::vector<std::string>* list = parameter_name_list(group);
  return list ? *list : no_names;
}

std::string constraint_text(std::string_view name, float factor, int column, bool from_dialog) {
  // The name is cut or padded to column - 1 characters, so "Factor:" begins exactly at the 1-based
  // column. For a member (28) the name fills columns 1 to 27, "Factor:" 28 to 34 and the number 35
  // to 46, or 36 to 47 with the dialog's extra blank.
  std::string text(name.substr(0, std::min<std::size_t>(name.size(), static_cast<std::size_t>(column - 1))));
  text.resize(static_cast<std::size_t>(column - 1), ' ');
  text += from_dialog ? "Factor: " : "Factor:";
  char number[32];
  std::snprintf(number, sizeof number, "%12.4f", static_cast<double>(factor));
  text += number;
  return std::string(rt::trim(text));
}

std::string constraint_item_name(std::string_view text) {
  // Without "Factor:" in the text, find gives npos and substr takes the whole text as the name.
  const auto at = text.find("Factor:");
  return std::string(rt::trim(text.substr(0, at)));
}

void renumber_refined_parameters(bool close_up) {
  // A codeword a Delete left refined without a number gets one, and the
  // numbers close up, also in a file that numbers its parameters by hand.
  number_model_for_writer(close_up, true);
}

// The head is the quantity whose name equals the entry of n in the name array, so
// name_refined_parameters must have run since the last numbering. Every other carrier of n becomes
// a member, whatever its family.
std::vector<std::string> list_relation_members(int n) {
  std::vector<std::string> texts;
  const std::string head = parameter_name(n);
  for_each_counted_quantity(Counted_Order::members, [&](const Refinable_Quantity& q) {
    const Split_Codeword s = split_codeword(*q.code);
    if (s.n != n) return;
    const std::string name = quantity_name(q);
    if (same_name(name, head)) return;
    texts.push_back(constraint_text(name, s.m, member_factor_column, false));
  });
  return texts;
}

void list_constraint_relations(Constraint_Page& page) {
  page.relations.clear();
  const Refinable_Family family = family_of(page.group);
  // Carriers of every number, counted once for the walk.
  std::map<int, int> carriers;
  // All families are counted, not just the page's, because a tie may join quantities of different
  // groups.
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    const int n = split_codeword(*q.code).n;
    if (n != 0) ++carriers[n];
  });
  // Numbers already given a relation on this page; a number with three carriers in the family
  // still gets one relation.
  std::map<int, bool> listed;
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    // The family decides only on which page a relation appears. A number shared by an atom and a
    // phase parameter is therefore listed on both pages.
    if (q.family != family) return;
    const Split_Codeword s = split_codeword(*q.code);
    // A number with one carrier ties nothing. With codewords 21 and 20.5 number 2 has two carriers
    // and is listed; a lone 31 is not. Testing for 0 first keeps codewords without a number out of
    // both maps.
    if (s.n == 0 || carriers[s.n] < 2 || listed[s.n]) return;
    listed[s.n] = true;
    page.relations.push_back(
        {constraint_text(parameter_name(s.n), s.m, head_factor_column, false), list_relation_members(s.n)});
  });
}

namespace {

// The codewords (and their numbers) as they were when the editor opened:
// its operations write them at once, and Cancel puts them back.
struct Codewords_As_Opened {
  // The fields take the types of the model's own arrays. open_constraints fills them by position,
  // so their order must match the braces there.
  decltype(pattern_parameters) global;
  decltype(phase_pattern_parameters) phase_pattern;
  decltype(atom_parameters) atoms;
  decltype(propagation_vectors) vectors;
  std::int32_t refined = 0;
};
// Holds a value from open_constraints until close_constraints; cancel_constraints does nothing
// when it is empty.
std::optional<Codewords_As_Opened> as_opened;

}  // namespace

bool open_constraints(std::string& message) {
  // Saved before the renumbering below, so that Cancel undoes the renumbering as well as the
  // operations. It stays held when the function returns false.
  as_opened = Codewords_As_Opened{pattern_parameters, phase_pattern_parameters, atom_parameters, propagation_vectors,
                                  run_control.nref_par};
  renumber_refined_parameters(false);
  constraints_state.constraints_changed = false;
  constraints_state.refined_count = run_control.nref_par;
  // Names follow the numbering, and the pages below read their heads from these names, so the
  // three steps must keep this order.
  name_refined_parameters(run_control.nref_par);
  if (run_control.nref_par < 1) {
    message = "Nor refinable parameters were found!";
    return false;
  }
  for (Constraint_Page& page : constraints_state.pages) {
    build_parameter_name_lists(page.group);
    list_constraint_relations(page);
  }
  return true;
}

// Must run before close_constraints, which drops the saved codewords. The relation texts are left
// as they are; closing clears them.
void cancel_constraints() {
  if (!as_opened) return;
  pattern_parameters = as_opened->global;
  phase_pattern_parameters = as_opened->phase_pattern;
  atom_parameters = as_opened->atoms;
  propagation_vectors = as_opened->vectors;
  run_control.nref_par = as_opened->refined;
  constraints_state.constraints_changed = false;
}

void close_constraints() {
  as_opened.reset();
  for (Constraint_Page& page : constraints_state.pages) page.relations.clear();
  free_parameter_name_lists();
}

float named_factor(std::string_view name) {
  const float* c = named_codeword(name);
  return c ? split_codeword(*c).m : 1.0f;
}

namespace {

// Relations count from 1 and member 0 is the head, so the default item {0, 0} is rejected.
bool valid(const Constraint_Page& page, Constraint_Item item) {
  if (item.relation < 1 || item.relation > static_cast<int>(page.relations.size())) return false;
  const auto& r = page.relations[static_cast<std::size_t>(item.relation - 1)];
  return item.member >= 0 && item.member <= static_cast<int>(r.member_texts.size());
}

// Does no range check of its own; callers test the item with valid first.
std::string& item_text(Constraint_Page& page, Constraint_Item item) {
  auto& r = page.relations[static_cast<std::size_t>(item.relation - 1)];
  return item.member == 0 ? r.relation_text : r.member_texts[static_cast<std::size_t>(item.member - 1)];
}

}  // namespace

std::string new_constraint_relation(Constraint_Page& page, std::string_view name, float factor) {
  // The limit is the number of refined parameters at opening, which the operations do not update.
  if (static_cast<int>(page.relations.size()) >= constraints_state.refined_count)
    return "Exceed limits on List Constraints";
  page.relations.push_back({constraint_text(name, factor, head_factor_column, true), {}});
  // The quantity keeps its number and takes the new multiplier: 21 (number 2, multiplier 1) with
  // factor 0.5 becomes 20.5.
  if (float* c = named_codeword(name)) *c = make_codeword(split_codeword(*c).n, factor);
  constraints_state.constraints_changed = true;
  return "";
}

// The selected item may be the head or any member; only its relation matters, and the new member
// goes at the end.
std::string add_constraint(Constraint_Page& page, Constraint_Item selected, std::string_view name, float factor) {
  if (!valid(page, selected)) return "Not found the Parent";
  auto& relation = page.relations[static_cast<std::size_t>(selected.relation - 1)];
  // The relation's number from its head; a head that names no quantity of
  // the lists gives none, and nothing is tied to it.
  const float* head = named_codeword(constraint_item_name(relation.relation_text));
  if (!head) return "Not found the Parent";
  const int np = split_codeword(*head).n;
  relation.member_texts.push_back(constraint_text(name, factor, member_factor_column, true));
  // The quantity gives up its own number for the head's: with head number 2 and factor 0.5, a
  // codeword of 51 becomes 20.5. The hole this can leave at number 5 is closed when
  // accept_constraints renumbers.
  if (float* c = named_codeword(name)) *c = make_codeword(np, factor);
  constraints_state.constraints_changed = true;
  return "";
}

std::string modify_constraint(Constraint_Page& page, Constraint_Item selected, float factor) {
  if (!valid(page, selected)) return "";
  std::string& text = item_text(page, selected);
  // The name must be read before the text is overwritten, since text refers to the item itself.
  const std::string name = constraint_item_name(text);
  if (float* c = named_codeword(name)) *c = make_codeword(split_codeword(*c).n, factor);
  std::string padded = rt::ftext(20, name);
  text = constraint_text(padded, factor, selected.member == 0 ? head_factor_column : member_factor_column, true);
  constraints_state.constraints_changed = true;
  return "";
}

std::string delete_constraint(Constraint_Page& page, Constraint_Item selected) {
  if (!valid(page, selected)) return "Not found the Parent";
  // The quantity becomes refined on its own, to be numbered next time.
  if (float* c = named_codeword(constraint_item_name(item_text(page, selected)))) *c = 1.0f;
  auto& relation = page.relations[static_cast<std::size_t>(selected.relation - 1)];
  // A member is removed alone only while another one remains. Deleting the head or the last member
  // removes the whole relation from the page, but only the selected quantity's codeword is
  // changed. The codeword is written first because its name comes from the text erased here.
  if (selected.member >= 1 && relation.member_texts.size() >= 2)
    relation.member_texts.erase(relation.member_texts.begin() + (selected.member - 1));
  else
    page.relations.erase(page.relations.begin() + (selected.relation - 1));
  constraints_state.constraints_changed = true;
  return "";
}

void accept_constraints() {
  // Passing true gives a number to the codewords of 1 that a delete leaves, whatever Aut says.
  if (constraints_state.constraints_changed) renumber_refined_parameters(true);
}

}  // namespace dossel
