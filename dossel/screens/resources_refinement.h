// Dialogs of the refinement information (104 and its pattern and phase
// pages), the constraints (129 and its pages, 246) and the restraints
// (139 and its pages), as constexpr tables by number.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "dossel/model/restraints.h"
#include "platform/gui/dialogs.h"

namespace dossel::refinement_resources {

// The refinement-information dialog, to which the grid and atom dialogs
// return.
inline constexpr int refinement_information = 104;

using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::GridColumn;

inline constexpr int any = INT_MIN, all = INT_MAX;

// ---- dialog 104 "Refinement Information"

namespace dialog104 {
// The numbers of the relaxation factors do not follow the order on screen: r_pr is 1053 and r_an
// is 1054, while the dialog shows Atomic, Anisotropic, Profile, Global. Counting up from r_at
// would therefore swap Profile and Anisotropic, so use the names. reordering is the first button
// of a pair, and 1213 is the other.
inline constexpr int ncy = 1045, eps = 1049, others = 1041, r_at = 1052, r_an = 1054, r_pr = 1053, r_gl = 1055,
                     bragg_box = 1059, reordering = 1212, phase_tabs = 1093, pattern_tabs = 1051;
// On each pattern page.
inline constexpr int weighting = 1209, ste = 1094, background = 1125, instrumental = 1127, micro_absorption = 1126;
// On each phase page; the pattern radios are pattern + 0 .. 6.
inline constexpr int atoms = 1034, prop_vectors = 1273, profile = 1271, micro_structure = 1346, hkl_shifts = 1383,
                     further = 1396, pattern = 1190;
}  // namespace dialog104

// One table serves all seven pattern pages, so each control number below exists once per page. A
// number names a control only together with its page, and the page has to be selected before the
// control is read or written. The three weighting buttons are consecutive, 1209 to 1211, so choice
// k counted from 0 is weighting + k; Unit Weights is 1209 + 2 = 1211.
inline constexpr std::array<ControlDecl, 10> pattern_page_controls{{
    {5101, ControlKind::group, "Refinement weighting model"},
    {dialog104::weighting, ControlKind::radio, "Least Squares", 1},
    {1210, ControlKind::radio, "Maximum Likelihood"},
    {1211, ControlKind::radio, "Unit Weights"},
    {5102, ControlKind::group, ""},
    {5103, ControlKind::label, "Reduction factor of number of data points:"},
    {dialog104::ste, ControlKind::spin, "", 0, {}, 0, 1000},
    {dialog104::background, ControlKind::push, "Background"},
    {dialog104::instrumental, ControlKind::push, "Instrumental"},
    {dialog104::micro_absorption, ControlKind::push, "Micro-Absorption"},
}};

// Shared by the eight phase pages in the same way as the pattern table. The seven pattern buttons
// must stay consecutive: the button of pattern n is pattern + n - 1, so pattern 4 is 1190 + 3 =
// 1193. Their count matches the seven entries of pattern_pages; a further pattern needs a button
// here as well as a page there.
inline constexpr std::array<ControlDecl, 15> phase_page_controls{{
    {dialog104::atoms, ControlKind::push, "Atoms"},
    {dialog104::prop_vectors, ControlKind::push, "Prop. Vectors"},
    {dialog104::profile, ControlKind::push, "Profile"},
    {dialog104::micro_structure, ControlKind::push, "Micro-Structure"},
    {dialog104::hkl_shifts, ControlKind::push, "HKL Shifts"},
    {dialog104::further, ControlKind::push, "Further Parameters"},
    {5201, ControlKind::group, "Patterns"},
    {dialog104::pattern, ControlKind::radio, "1", 1},
    {1191, ControlKind::radio, "2"},
    {1192, ControlKind::radio, "3"},
    {1193, ControlKind::radio, "4"},
    {1194, ControlKind::radio, "5"},
    {1195, ControlKind::radio, "6"},
    {1196, ControlKind::radio, "7"},
    {5202, ControlKind::group, ""},
}};

// The dialog numbers have gaps (125, 151, 272), so a page cannot be computed from its pattern
// number. Go by position instead: pattern n is entry n - 1, and pattern 3 is pattern_pages[2],
// dialog 151.
inline constexpr std::array<DialogDecl, 7> pattern_pages{{
    {124, "Pattern 1", pattern_page_controls},
    {125, "Pattern 2", pattern_page_controls},
    {151, "Pattern 3", pattern_page_controls},
    {272, "Pattern 4", pattern_page_controls},
    {273, "Pattern 5", pattern_page_controls},
    {274, "Pattern 6", pattern_page_controls},
    {275, "Pattern 7", pattern_page_controls},
}};
// Position gives the phase, not the dialog number: phase 1 is dialog 263 and phase 2 is 262, so
// sorting the entries by number would exchange the first two phases.
inline constexpr std::array<DialogDecl, 8> phase_pages{{
    {263, "Phase 1", phase_page_controls},
    {262, "Phase 2", phase_page_controls},
    {264, "Phase 3", phase_page_controls},
    {290, "Phase 4", phase_page_controls},
    {298, "Phase 5", phase_page_controls},
    {306, "Phase 6", phase_page_controls},
    {314, "Phase 7", phase_page_controls},
    {322, "Phase 8", phase_page_controls},
}};
// A tab control takes its pages as pointers. They can be formed at compile time because
// pattern_pages has static storage, and being inline it has one address in the whole program. The
// size is written out, so an entry left out of the list would become a null pointer without a
// compile error.
inline constexpr std::array<const DialogDecl*, 7> pattern_page_list{
    &pattern_pages[0], &pattern_pages[1], &pattern_pages[2], &pattern_pages[3],
    &pattern_pages[4], &pattern_pages[5], &pattern_pages[6]};
// Has to name every entry of phase_pages in the same order, so that the tabs run from phase 1 to
// phase 8.
inline constexpr std::array<const DialogDecl*, 8> phase_page_list{&phase_pages[0], &phase_pages[1], &phase_pages[2],
                                                                  &phase_pages[3], &phase_pages[4], &phase_pages[5],
                                                                  &phase_pages[6], &phase_pages[7]};

// The views own no text. They point at string literals, which live as long as the program, so the
// combo entry in the table can refer to them at any time.
inline constexpr std::array<std::string_view, 3> others_items{
    "None", "Criterion of Convergence is NOT applied (Profile Matching Mode)", "Local Divergence (Increase Chi**2)"};

// Entries are positional: number, kind, text, and then values whose use depends on the kind. The
// two tab entries write out {}, any, all, {} and nullptr only to reach the page list in last
// place. The size 27 must follow the number of entries: one too many does not compile, but one too
// few leaves a blank control at the end. The buttons of the two ordering choices are marked by a
// single 1, on "Only at the first cycle".
inline constexpr std::array<ControlDecl, 27> dialog_104_controls{{
    {5001, ControlKind::label, "Cycles of Refinement:"},
    {dialog104::ncy, ControlKind::spin, "", 0, {}, 0, 100000},
    {5002, ControlKind::group, "Stop Criterium of Covergence"},
    {5003, ControlKind::label, "Forced Termination when  shifts <"},
    {dialog104::eps, ControlKind::real, ""},
    {5004, ControlKind::label, " x  E.S.D."},
    {5005, ControlKind::label, "Others:"},
    {dialog104::others, ControlKind::combo, "", 1, others_items},
    {5006, ControlKind::group, "Relaxation Factors for Shifts"},
    {5007, ControlKind::label, "Atomic"},
    {dialog104::r_at, ControlKind::real, ""},
    {5008, ControlKind::label, "Anisotropic"},
    {dialog104::r_an, ControlKind::real, ""},
    {5009, ControlKind::label, "Profile"},
    {dialog104::r_pr, ControlKind::real, ""},
    {5010, ControlKind::label, "Global"},
    {dialog104::r_gl, ControlKind::real, ""},
    {dialog104::bragg_box, ControlKind::check, "Bragg R-Factor excluding  reflections limiting excluded regions"},
    {5011, ControlKind::group, "Reflections ordering"},
    {dialog104::reordering, ControlKind::radio, "Only at the first cycle", 1},
    {1213, ControlKind::radio, "Each cycle"},
    {5012, ControlKind::group, ""},
    {dialog104::phase_tabs, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, phase_page_list},
    {dialog104::pattern_tabs, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, pattern_page_list},
    {gui::dialog_ok, ControlKind::ok, "OK"},
    {gui::dialog_cancel, ControlKind::cancel, "Cancel"},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
inline constexpr DialogDecl dialog_104{refinement_information, "Refinement Information", dialog_104_controls};

// ---- dialog 129 "Constraints Definitions" and 246 "Parameters Information"

namespace dialog129 {
// vectors_page is also written as the plain number 281 in constraint_trees, so a new number has to
// be entered in both places.
inline constexpr int number = 129, tabs = 1443, vectors_page = 281;
inline constexpr int new_relation = 1449, add = 1454, remove = 1455, modify = 1453;
}  // namespace dialog129
namespace dialog246 {
inline constexpr int number = 246, parameter = 1046, factor = 1444;
}  // namespace dialog246

// Each constraint page holds nothing but one tree, and each tree has its own number, so the tree
// found identifies the page too. The numbers do not run with the pages: 279 has 1446, but 285 has
// 1448 and 284 has 1447.
inline constexpr std::array<ControlDecl, 1> page_279_controls{{{1446, ControlKind::tree, ""}}};
inline constexpr std::array<ControlDecl, 1> page_285_controls{{{1448, ControlKind::tree, ""}}};
inline constexpr std::array<ControlDecl, 1> page_284_controls{{{1447, ControlKind::tree, ""}}};
inline constexpr std::array<ControlDecl, 1> page_281_controls{{{1445, ControlKind::tree, ""}}};
// The order here is the order of the tabs, and constraint_trees repeats it entry by entry.
inline constexpr std::array<DialogDecl, 4> constraint_pages{{
    {279, "Global Parameters", page_279_controls},
    {285, "Atomic Parameters", page_285_controls},
    {284, "Profile Parameters", page_284_controls},
    {dialog129::vectors_page, "Propagation Vectors", page_281_controls},
}};
// Pointers into constraint_pages for the tab control; the order must stay that of the table.
inline constexpr std::array<const DialogDecl*, 4> constraint_page_list{&constraint_pages[0], &constraint_pages[1],
                                                                       &constraint_pages[2], &constraint_pages[3]};
// The page, its tree and its group, in the order of the pages.
struct Constraint_Page_Decl {
  // page is the number of a dialog in constraint_pages and tree the number of the one control on
  // it. The group has no field: it is the position of the entry in constraint_trees.
  int page, tree;
};
// Must agree with constraint_pages and the page tables above, which nothing checks at compile
// time. Entry 2, for example, pairs page 284, "Profile Parameters", with tree 1447 from
// page_284_controls.
inline constexpr std::array<Constraint_Page_Decl, 4> constraint_trees{
    {{279, 1446}, {285, 1448}, {284, 1447}, {281, 1445}}};

// Label number 1007 is used again in dialog 246. That is no clash, as control numbers need to be
// distinct only within one dialog.
inline constexpr std::array<ControlDecl, 9> dialog_129_controls{{
    {1007, ControlKind::label, "Refine Parameters"},
    {dialog129::tabs, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, constraint_page_list},
    {dialog129::new_relation, ControlKind::push, "New Constraint Relation"},
    {dialog129::add, ControlKind::push, "Add Constraint"},
    {dialog129::remove, ControlKind::push, "Delete Constraint"},
    {dialog129::modify, ControlKind::push, "Modify Constraint"},
    {gui::dialog_ok, ControlKind::ok, "OK"},
    {gui::dialog_cancel, ControlKind::cancel, "Cancel"},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
inline constexpr DialogDecl dialog_129{dialog129::number, "Constraints Definitions", dialog_129_controls};

// The combo is declared without items, since the parameters it lists depend on the model; its
// choices have to be supplied at run time.
inline constexpr std::array<ControlDecl, 6> dialog_246_controls{{
    {1007, ControlKind::label, "List Parameters on actual PCR File"},
    {dialog246::parameter, ControlKind::combo, ""},
    {1010, ControlKind::label, "Factor:"},
    {dialog246::factor, ControlKind::real, ""},
    {gui::dialog_ok, ControlKind::ok, "OK"},
    {gui::dialog_cancel, ControlKind::cancel, "Cancel"},
}};
inline constexpr DialogDecl dialog_246{dialog246::number, "Parameters Information", dialog_246_controls};

// ---- dialog 139 "Restraints Information"

namespace dialog139 {
// phase_name is a label on each of the three pages that belong to a phase, so writing it changes
// only the page selected at that moment.
inline constexpr int number = 139, tabs = 1508, phase_name = 1254;
// The restraints dialog addresses these pages partly by these names and partly by the plain
// numbers, so a renumbering has to cover both.
inline constexpr int limits_page = 294, linear_page = 296, distances_page = 297, angles_page = 311, moments_page = 312;
}  // namespace dialog139

// Cells are addressed by column position counted from 1, not by title: 1 is the variable, 2 to 4
// the limits and step, 5 the check. Moving a column means changing show_limits and read_limits
// too. The variable menu is empty here because its names are built when the dialog opens.
inline constexpr std::array<GridColumn, 5> grid_1215_columns{{
    {ColumnKind::combo, "Variable", 160, {}},
    {ColumnKind::real, "Low Limit", 0, {}},
    {ColumnKind::real, "High Limit", 0, {}},
    {ColumnKind::real, "Step", 0, {}},
    {ColumnKind::check, "BP", 0, {}},
}};
// Four fixed columns and then ten pairs. Term k has its coefficient in column 2k + 3 and its
// variable in 2k + 4: term 1 uses columns 5 and 6, term 10 uses 23 and 24, which makes 24 in
// total. The showing and reading code relies on this arithmetic.
inline constexpr std::array<GridColumn, 24> grid_1427_columns{{
    {ColumnKind::text, "Name", 0, {}},     {ColumnKind::integer, "N. Coeff", 0, {}},
    {ColumnKind::real, "Value", 0, {}},    {ColumnKind::real, "Sigma", 0, {}},
    {ColumnKind::real, "Coeff 1", 0, {}},  {ColumnKind::combo, "Variable 1", 160, {}},
    {ColumnKind::real, "Coeff 2", 0, {}},  {ColumnKind::combo, "Variable 2", 160, {}},
    {ColumnKind::real, "Coeff 3", 0, {}},  {ColumnKind::combo, "Variable 3", 160, {}},
    {ColumnKind::real, "Coeff 4", 0, {}},  {ColumnKind::combo, "Variable 4", 160, {}},
    {ColumnKind::real, "Coeff 5", 0, {}},  {ColumnKind::combo, "Variable 5", 160, {}},
    {ColumnKind::real, "Coeff 6", 0, {}},  {ColumnKind::combo, "Variable 6", 160, {}},
    {ColumnKind::real, "Coeff 7", 0, {}},  {ColumnKind::combo, "Variable 7", 160, {}},
    {ColumnKind::real, "Coeff 8", 0, {}},  {ColumnKind::combo, "Variable 8", 160, {}},
    {ColumnKind::real, "Coeff 9", 0, {}},  {ColumnKind::combo, "Variable 9", 160, {}},
    {ColumnKind::real, "Coeff 10", 0, {}}, {ColumnKind::combo, "Variable 10", 160, {}},
}};
// The rotation menu is the same for every phase and is therefore given in the table, unlike the
// variable menus, which are filled at run time.
inline constexpr std::array<GridColumn, 7> grid_1320_columns{{
    {ColumnKind::text, "Atom #1", 0, {}},
    {ColumnKind::text, "Atom #2", 0, {}},
    {ColumnKind::combo, "Rotation Part #2", 120, rotation_menu_entries},
    {ColumnKind::check, "C", 0, {}},
    {ColumnKind::text, "Traslation #2", 200, {}},
    {ColumnKind::real, "Distance", 0, {}},
    {ColumnKind::real, "Sigma", 0, {}},
}};
// The rotation and "C" columns alternate while the translations stand together. For the second and
// third atom, g = 0 and 1, the columns are 4 + 2g, 5 + 2g and 8 + g, that is 4, 5, 8 and 6, 7, 9.
// Both checks are titled "C", so only the position tells them apart.
inline constexpr std::array<GridColumn, 11> grid_1319_columns{{
    {ColumnKind::text, "Atom #1", 0, {}},
    {ColumnKind::text, "Atom #2", 0, {}},
    {ColumnKind::text, "Atom #3", 0, {}},
    {ColumnKind::combo, "Rotation Part #2", 120, rotation_menu_entries},
    {ColumnKind::check, "C", 0, {}},
    {ColumnKind::combo, "Rotarion Part #3", 120, rotation_menu_entries},
    {ColumnKind::check, "C", 0, {}},
    {ColumnKind::text, "Traslation #2", 240, {}},
    {ColumnKind::text, "Traslation #3", 240, {}},
    {ColumnKind::real, "Angle", 0, {}},
    {ColumnKind::real, "Sigma", 0, {}},
}};
inline constexpr std::array<GridColumn, 3> grid_1261_columns{{
    {ColumnKind::text, "Atom", 0, {}},
    {ColumnKind::real, "Moment", 0, {}},
    {ColumnKind::real, "Sigma", 0, {}},
}};

// The grid starts without rows; its row count is set at run time from the spin field. The field's
// upper bound of 100 is separate from the capacity that the count handler checks.
inline constexpr std::array<ControlDecl, 3> page_294_controls{{
    {5301, ControlKind::label, "Number of  Range Limiting relations:"},
    {1214, ControlKind::spin, "", 0, {}, 0, 100},
    {1215, ControlKind::grid, "", 0, {}, any, all, grid_1215_columns},
}};
inline constexpr std::array<ControlDecl, 3> page_296_controls{{
    {5302, ControlKind::label, "Number of linear restrains:"},
    {1371, ControlKind::spin, "", 0, {}, 0, 100},
    {1427, ControlKind::grid, "", 0, {}, any, all, grid_1427_columns},
}};
// Builds the three pages that belong to a phase; they differ only in the count field, the grid and
// its columns. Columns is a reference parameter, so its argument must be an object with static
// storage, as the column tables are. Any Count other than 1256 and 1257 gets the magnetic moment
// label, so a fourth kind needs its own branch. The phase range 1 to 16 is only the declared one;
// it is narrowed to the phases of the model when the page is filled.
template <int Count, int Grid, const auto& Columns>
inline constexpr std::array<ControlDecl, 6> phase_restraint_page{{
    {5303, ControlKind::label, "Phase:"},
    {1507, ControlKind::spin, "", 1, {}, 1, 16},
    {dialog139::phase_name, ControlKind::label, ""},
    {5304, ControlKind::label,
     Count == 1256   ? "Number of Distance Restraints:"
     : Count == 1257 ? "Number of Angle Restraints:"
                     : "Number of Magnetic Moment Restraints:"},
    {Count, ControlKind::spin, "", 0, {}, 0, 100},
    {Grid, ControlKind::grid, "", 0, {}, any, all, Columns},
}};
// The first two pages concern the whole model, the other three the phase chosen on them.
inline constexpr std::array<DialogDecl, 5> restraint_pages{{
    {dialog139::limits_page, "Range Limits  Relations", page_294_controls},
    {dialog139::linear_page, "Linear Restraints Relations", page_296_controls},
    {dialog139::distances_page, "Atoms distance restraints", phase_restraint_page<1256, 1320, grid_1320_columns>},
    {dialog139::angles_page, "Atoms angle restraints", phase_restraint_page<1257, 1319, grid_1319_columns>},
    {dialog139::moments_page, "Magnetic momements restraints", phase_restraint_page<1258, 1261, grid_1261_columns>},
}};
// Keeps the order of restraint_pages, one pointer for each of its five entries.
inline constexpr std::array<const DialogDecl*, 5> restraint_page_list{
    &restraint_pages[0], &restraint_pages[1], &restraint_pages[2], &restraint_pages[3], &restraint_pages[4]};
inline constexpr std::array<ControlDecl, 4> dialog_139_controls{{
    {dialog139::tabs, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, restraint_page_list},
    {gui::dialog_ok, ControlKind::ok, "OK"},
    {gui::dialog_cancel, ControlKind::cancel, "Cancel"},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
// Loading takes this declaration, while the later calls that select, show or unload the dialog
// take only its number.
inline constexpr DialogDecl dialog_139{dialog139::number, "Restraints Information", dialog_139_controls};

}  // namespace dossel::refinement_resources
