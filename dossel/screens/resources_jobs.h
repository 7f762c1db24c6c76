// The job, pattern, phase, symmetry and output dialogs as the window layer
// lays them out; the codes their choices stand for are in
// dossel/model/job_tables.h.
#pragma once

#include <array>
#include <string_view>

#include "dossel/model/job_tables.h"
#include "platform/gui/dialogs.h"

namespace dossel {

// ---- the dialogs, as the window layer lays them out

namespace job_tables {
using K = gui::ControlKind;
// Copies the text of each row into an array of the same length and order, so place i in a combo is
// row i of the table and the choice can be turned back into its code by position. N is deduced
// from the table, so a row added there lengthens the list without a change here. The results are
// views of the characters and not copies, and they are kept in the named constants below because a
// control refers to its list without owning it.
template <std::size_t N>
constexpr std::array<std::string_view, N> texts(const std::array<Choice_Entry, N>& t) {
  std::array<std::string_view, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = t[i].text;
  return a;
}
// Evaluated at compile time from the table in job_tables.h. Reordering that table reorders the
// combo with it, so text and code stay together.
inline constexpr auto algorithm_texts = texts(annealing_algorithms);
inline constexpr auto configuration_texts = texts(initial_configurations);
inline constexpr auto calculation_texts = texts(calculation_kinds);
inline constexpr auto source_texts = texts(symmetry_sources);
// Row k of the switch list: the number of the k-th coefficient switched.
inline constexpr std::array<gui::GridColumn, 1> switch_columns{{{gui::ColumnKind::integer, "Number", 0, {}}}};
// Low bound in column 0 and high bound in column 1, one excluded region to a row.
inline constexpr std::array<gui::GridColumn, 2> region_columns{
    {{gui::ColumnKind::real, "Low bound", 0, {}}, {gui::ColumnKind::real, "High bound", 0, {}}}};
// Two operators share a row: columns 0 to 2 hold the number, the operator and its TR box, and
// columns 3 to 5 repeat them for another. An operator is therefore found by row and half, and
// column c of the left half matches c + 3 of the right. With both halves in use, 192 operators
// take 96 rows.
inline constexpr std::array<gui::GridColumn, 6> operator_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, operator_column, 0, {}},
                                                                  {gui::ColumnKind::check, "TR", 0, {}},
                                                                  {gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, operator_column, 0, {}},
                                                                  {gui::ColumnKind::check, "TR", 0, {}}}};
}  // namespace job_tables

// Dialog 103 and the annealing options 146, by name.
namespace dialog103 {
// The three kinds have consecutive numbers and stand in the order of job_kinds, so row i of the
// table has button 1001 + i. Other radio groups in these dialogs do not keep such a run.
inline constexpr int title = 1023, kind = 1001, kind_2 = 1002, kind_3 = 1003, annealing = 1040, optimise = 1038;
}  // namespace dialog103
namespace dialog146 {
inline constexpr int algorithm = 1220, configuration = 1223, t_ini = 1221, anneal = 1285, num_temps = 1224;
// The caption of the accept field has a number of its own, while ordinary captions are declared
// with 0. It can thus be addressed at run time, which a caption numbered 0 cannot, since many
// controls share that 0.
inline constexpr int accept_label = 1009, accept = 1225, ncyclm = 1226, num_th_cyc = 1227, nsolu = 1217, num_ref = 1218,
                     seed = 1029;
inline constexpr int scale_automatic = 1219, interchange = 1228, iswap = 1229, switch_count = 1230, switches = 1231;
}  // namespace dialog146

// Groups and labels without a function carry 0, so 0 must never be used to look up a control. The
// button texts come from job_kinds by index, and the order of the three numbers has to stay the
// order of that table.
inline constexpr std::array<gui::ControlDecl, 11> dialog_103_controls{{
    {0, job_tables::K::group, "Title"},
    {dialog103::title, job_tables::K::edit, ""},
    {0, job_tables::K::group, "Type of Job"},
    {dialog103::kind, job_tables::K::radio, job_kinds[0].text, 1},
    {dialog103::kind_2, job_tables::K::radio, job_kinds[1].text},
    {dialog103::kind_3, job_tables::K::radio, job_kinds[2].text},
    {dialog103::annealing, job_tables::K::push, "S.A. Options"},
    {dialog103::optimise, job_tables::K::check,
     "Optimize calculations according to the particular options used in this Job"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_103{dialog_general_information, "General Information", dialog_103_controls};

// The bounds of each spin are the last two numbers in its entry, and each starts at its lower
// bound: the number of solutions at 1, the others at 0. The real fields carry no range here, so
// the declaration does not limit the temperature, the cooling rate or the acceptance. The
// interchange check, the spin after it and the label "Montecarlo cycles" read as one sentence, so
// these three have to stay together and in order.
inline constexpr std::array<gui::ControlDecl, 35> dialog_146_controls{{
    {0, job_tables::K::group, "General Conditions for Simulated Annealing"},
    {0, job_tables::K::label, "Algorithm:"},
    {dialog146::algorithm, job_tables::K::combo, "", 1, job_tables::algorithm_texts},
    {0, job_tables::K::label, "Initial Configuration:"},
    {dialog146::configuration, job_tables::K::combo, "", 1, job_tables::configuration_texts},
    {0, job_tables::K::label, "Starting Temperature:"},
    {dialog146::t_ini, job_tables::K::real, ""},
    {0, job_tables::K::label, "Cooling rate:"},
    {dialog146::anneal, job_tables::K::real, ""},
    {0, job_tables::K::label, "Max. number of tested Temperatures:"},
    {dialog146::num_temps, job_tables::K::spin, "", 0, {}, 0, 10000},
    {dialog146::accept_label, job_tables::K::label, accept_percentage_label},
    {dialog146::accept, job_tables::K::real, ""},
    {0, job_tables::K::label,
     "Number of Montecarlo cycles per Temperature: (>10-20 times the number of free parameters)"},
    {dialog146::ncyclm, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Number of Montecarlo cycles excluded from average calculations:"},
    {dialog146::num_th_cyc, job_tables::K::spin, "", 0, {}, 0, 1000},
    {0, job_tables::K::label, "Number of select best solutions (lower R-factor):"},
    {dialog146::nsolu, job_tables::K::spin, "", 1, {}, 1, 1000},
    {0, job_tables::K::label, "Number of reflections to be used in the current run:"},
    {dialog146::num_ref, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Seed for Random number Generator (Optional):"},
    {dialog146::seed, job_tables::K::spin, "", 0, {}, 0, 1000000},
    {dialog146::scale_automatic, job_tables::K::check, "Scale factor calculated automatically"},
    {dialog146::interchange, job_tables::K::check, "Allow interchange of atoms in S.A. Algorithm each"},
    {dialog146::iswap, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Montecarlo cycles"},
    {0, job_tables::K::group, "Magnetic Structures"},
    {0, job_tables::K::label, "(Useful only when basis functions of Irreducible representations are used)"},
    {0, job_tables::K::label, "Number of coefficients to be switched between real or pure imaginary:"},
    {dialog146::switch_count, job_tables::K::spin, "", 0, {}, 0, 50},
    {dialog146::switches, job_tables::K::grid, "", 25, {}, INT_MIN, INT_MAX, job_tables::switch_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
// The dialog number comes from a constant of job_tables.h, which lets code open the dialog by that
// name without a second copy of the number.
inline constexpr gui::DialogDecl dialog_146{dialog_annealing_options, "Simulated Annealing Options",
                                            dialog_146_controls};

// Dialog 107, by name.
namespace dialog107 {
// The pattern label is numbered although it is a caption, so that its text can be changed while
// stepping through the patterns; the caption "Weight:" next to it is not.
inline constexpr int pattern_label = 1035, weight = 1132;
// The six buttons for stepping, adding and removing have the same numbers as in dialog 101, where
// they act on phases. The dialog has to be known to tell which list a press refers to.
inline constexpr int first = 1136, previous = 1137, add = 1138, remove = 1139, next = 1140, last = 1141;
inline constexpr int data = 1022, background = 1133, regions = 1134, geometry = 1039, scattering = 1129;
}  // namespace dialog107
// The dialog shows one pattern at a time. Apart from the weight, the settings of a pattern are not
// edited here but reached through the five buttons from "Data file/Peak shape" to "User Scatt.
// Factors".
inline constexpr std::array<gui::ControlDecl, 17> dialog_107_controls{{
    {dialog107::pattern_label, job_tables::K::label, "Pattern: "},
    {0, job_tables::K::label, "Weight:"},
    {dialog107::weight, job_tables::K::real, ""},
    {dialog107::first, job_tables::K::push, "Initial"},
    {dialog107::previous, job_tables::K::push, "Previous"},
    {dialog107::add, job_tables::K::push, "Add"},
    {dialog107::remove, job_tables::K::push, "Del"},
    {dialog107::next, job_tables::K::push, "Next"},
    {dialog107::last, job_tables::K::push, "Last"},
    {dialog107::data, job_tables::K::push, "Data file/Peak shape"},
    {dialog107::background, job_tables::K::push, "Background Type"},
    {dialog107::regions, job_tables::K::push, "Excluded Regions"},
    {dialog107::geometry, job_tables::K::push, "Geometry/IRF"},
    {dialog107::scattering, job_tables::K::push, "User Scatt. Factors"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_107{dialog_patterns, "Patterns Information", dialog_107_controls};

// Dialog 118, by name.
namespace dialog118 {
// kind is the number of the first radio button only. The others are given as plain numbers in the
// control list and do not follow from it by counting.
inline constexpr int kind = 1171, origin = 1180, fourier_window = 1112, file = 1178, browse = 1105;
}  // namespace dialog118
// The eight buttons stand in the order of background_kinds, but their numbers do not rise with it.
// The third kind is 1177, whereas 1171 + 2 gives 1173, the number of the seventh. To get from a
// button to its kind, use the place in this list and not a difference of numbers.
inline constexpr std::array<gui::ControlDecl, 18> dialog_118_controls{{
    {0, job_tables::K::group, "Background Mode"},
    {dialog118::kind, job_tables::K::radio, background_kinds[0].text, 1},
    {1176, job_tables::K::radio, background_kinds[1].text},
    {1177, job_tables::K::radio, background_kinds[2].text},
    {1181, job_tables::K::radio, background_kinds[3].text},
    {1174, job_tables::K::radio, background_kinds[4].text},
    {1172, job_tables::K::radio, background_kinds[5].text},
    {1173, job_tables::K::radio, background_kinds[6].text},
    {1175, job_tables::K::radio, background_kinds[7].text},
    {0, job_tables::K::label, "Origin of the polynomial:"},
    {dialog118::origin, job_tables::K::real, ""},
    {0, job_tables::K::label, "Number of points taken for Fourier Filter:"},
    {dialog118::fourier_window, job_tables::K::real, ""},
    {dialog118::file, job_tables::K::edit, ""},
    {dialog118::browse, job_tables::K::push, "Browse..."},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_118{dialog_background, "Background Information", dialog_118_controls};

// Dialog 119, by name.
namespace dialog119 {
// 1181 is also a radio button of dialog 118. Numbers are distinct within a dialog and not across
// dialogs, so these names are to be used with dialog 119 alone.
inline constexpr int count = 1181, regions = 1182;
}  // namespace dialog119
// One constant gives both the upper bound of the spin and the number of rows in the grid. The
// count therefore cannot be set beyond the rows there are, and a change of the constant moves
// both.
inline constexpr std::array<gui::ControlDecl, 6> dialog_119_controls{{
    {0, job_tables::K::label, "Number of excluded Regions:"},
    {dialog119::count, job_tables::K::spin, "", 0, {}, 0, excluded_region_rows_shown},
    {dialog119::regions,
     job_tables::K::grid,
     "",
     excluded_region_rows_shown,
     {},
     INT_MIN,
     INT_MAX,
     job_tables::region_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_119{dialog_excluded_regions, "Exclude Regions: ", dialog_119_controls};

// Dialog 101, by name.
namespace dialog101 {
// The same numbers as in dialog 107, there for patterns and here for phases. If one set changes,
// code that treats the two dialogs alike has to follow.
inline constexpr int first = 1136, previous = 1137, add = 1138, remove = 1139, next = 1140, last = 1141;
// The two radio buttons decide whether the value in the field atz is worked out or typed in, so
// the field has to be read together with them.
inline constexpr int name = 1239, calculation = 1270, atz_automatic = 1205, atz_by_user = 1206, atz = 1268;
inline constexpr int symmetry = 1232, contributions = 1283;
}  // namespace dialog101
// Like the patterns dialog, this one shows a single phase at a time, with its symmetry and its
// contributions to the patterns behind two buttons. The calculation combo takes its texts from
// calculation_kinds, so its positions are the rows of that table.
inline constexpr std::array<gui::ControlDecl, 18> dialog_101_controls{{
    {0, job_tables::K::label, "Name of Phase :"},
    {dialog101::name, job_tables::K::edit, ""},
    {0, job_tables::K::label, "Calculation:"},
    {dialog101::calculation, job_tables::K::combo, "", 1, job_tables::calculation_texts},
    {dialog101::atz_automatic, job_tables::K::radio, "Calculated automatically", 1},
    {dialog101::atz_by_user, job_tables::K::radio, "Provided by user"},
    {dialog101::atz, job_tables::K::real, ""},
    {dialog101::first, job_tables::K::push, "Initial"},
    {dialog101::previous, job_tables::K::push, "Previous"},
    {dialog101::add, job_tables::K::push, "Add"},
    {dialog101::remove, job_tables::K::push, "Del"},
    {dialog101::next, job_tables::K::push, "Next"},
    {dialog101::last, job_tables::K::push, "Last"},
    {dialog101::symmetry, job_tables::K::push, "Symmetry"},
    {dialog101::contributions, job_tables::K::push, "Contribution to Patterns"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_101{dialog_phases, "Phases Information", dialog_101_controls};

// Three pages: the operators, their magnetic and displacement matrices, the
// basis functions of the irreducible representations.
namespace job_tables {
// The choices of a combo column, shared by its cells: place 0 is real, place 1 is imaginary.
inline constexpr std::array<std::string_view, 2> ci_type_texts{"Real", "Imaginary"};
// The headings of the matrix and the phase are constants of job_tables.h. The phase heading also
// serves displacement_columns, so a change of it shows in both grids.
inline constexpr std::array<gui::GridColumn, 3> rotation_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, rotation_column, 0, {}},
                                                                  {gui::ColumnKind::text, phase_column, 0, {}}}};
inline constexpr std::array<gui::GridColumn, 3> displacement_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                      {gui::ColumnKind::text, displacement_column, 0, {}},
                                                                      {gui::ColumnKind::text, phase_column, 0, {}}}};
// The last field of a column holds the choices of a combo cell; for text, number and check columns
// it stays empty.
inline constexpr std::array<gui::GridColumn, 2> ci_type_columns{
    {{gui::ColumnKind::text, "Num", 0, {}}, {gui::ColumnKind::combo, "Coefficient Ci Type", 0, ci_type_texts}}};
inline constexpr std::array<gui::GridColumn, 2> basis_columns{
    {{gui::ColumnKind::text, "Num", 0, {}}, {gui::ColumnKind::text, "Expresion", 0, {}}}};
}  // namespace job_tables
// Dialog 148 and its pages, by name.
namespace dialog148 {
// These four belong to the outer dialog. The constants after them are grouped by page, each group
// led by the number of the page.
inline constexpr int symbol = 1233, source = 1236, automatic = 1246, tabs = 1216;
// page_operators is the number of a dialog used as a page, while the names after it are controls
// on that page. Both kinds are plain integers, so the compiler does not notice when one is passed
// for the other.
inline constexpr int page_operators = 145, laue = 1235, centric = 1238, nsym = 1234, operators = 1237,
                     inversion_time_reversal = 1248;
inline constexpr int page_matrices = 149, magmat = 1240, magnetic = 1241, depmat = 1249, displacement = 1242;
// ci_types and basis are two grids of the same page: the first holds one type for each
// coefficient, the second the functions themselves.
inline constexpr int page_basis = 150, n_bas = 1251, ci_types = 1244, ireps = 1250, complex_basis = 1252, basis = 1243;
}  // namespace dialog148
// The spin admits up to 192 operators, while the grid is declared with 0 rows, so the rows are not
// fixed by the declaration and depend on the number of operators. The grid shows two operators to
// a row, so a row count is not an operator count.
inline constexpr std::array<gui::ControlDecl, 7> dialog_145_controls{{
    {0, job_tables::K::label, "Laue Class:"},
    {dialog148::laue, job_tables::K::combo, "", 1, laue_classes},
    {dialog148::centric, job_tables::K::check, "Centrosymmetric Case"},
    {0, job_tables::K::label, "Number of Symmetry Operators:"},
    {dialog148::nsym, job_tables::K::spin, "", 0, {}, 0, 192},
    {dialog148::operators, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::operator_columns},
    {dialog148::inversion_time_reversal, job_tables::K::check, "Time Reversal for Inversion operator"},
}};
inline constexpr gui::DialogDecl dialog_145{dialog148::page_operators, symmetry_operators_page, dialog_145_controls};
// Two independent blocks of count and grid. INT_MAX as the upper bound means that the declaration
// sets no practical limit on the number of matrices, unlike the operators page with its 192.
inline constexpr std::array<gui::ControlDecl, 6> dialog_149_controls{{
    {0, job_tables::K::label, "Number of Magnetic Rotation Matrices for each symmetry operator:"},
    {dialog148::magmat, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {dialog148::magnetic, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::rotation_columns},
    {0, job_tables::K::label, "Number of Atomic Displacement rotation matrices for each symmetry operator:"},
    {dialog148::depmat, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {dialog148::displacement, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::displacement_columns},
}};
inline constexpr gui::DialogDecl dialog_149{dialog148::page_matrices, symmetry_matrices_page,
                                            dialog_149_controls};
// The number of basis functions is held to 0 to 9, while the number of representations has no
// practical bound. Both grids start with 0 rows, so their size has to follow from the counts.
inline constexpr std::array<gui::ControlDecl, 7> dialog_150_controls{{
    {0, job_tables::K::label, "Number of Atomic basis functions:"},
    {dialog148::n_bas, job_tables::K::spin, "", 0, {}, 0, 9},
    {dialog148::ci_types, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::ci_type_columns},
    {0, job_tables::K::label, "Number of Irreducible Representations:"},
    {dialog148::ireps, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {dialog148::complex_basis, job_tables::K::check, "Complex basis functions"},
    {dialog148::basis, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::basis_columns},
}};
inline constexpr gui::DialogDecl dialog_150{dialog148::page_basis, "Irreducible representations", dialog_150_controls};
// The order of the pages in the tab control. The three dialogs must be declared before this line,
// because the list stores their addresses.
inline constexpr std::array<const gui::DialogDecl*, 3> symmetry_pages{&dialog_145, &dialog_149, &dialog_150};
// The symbol, the source of the operators and the automatic button stay in view above the pages,
// so they apply to the three pages together. In the tab entry the fields between the number and
// the pages are neutral values, needed because the initialiser goes by position.
inline constexpr std::array<gui::ControlDecl, 9> dialog_148_controls{{
    {0, job_tables::K::label, "Spacegroup:"},
    {dialog148::symbol, job_tables::K::edit, ""},
    {0, job_tables::K::label, "Symmetry Operators:"},
    {dialog148::source, job_tables::K::combo, "", 1, job_tables::source_texts},
    {dialog148::automatic, job_tables::K::push, "Symm.Op. Automatic"},
    {dialog148::tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, symmetry_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_148{dialog_phase_symmetry, "Symmetry Information", dialog_148_controls};

// ---- dialog 326: three pages of grids
namespace job_tables {
inline constexpr std::array<gui::GridColumn, 7> pattern_columns{{{gui::ColumnKind::check, "1", 0, {}},
                                                                 {gui::ColumnKind::check, "2", 0, {}},
                                                                 {gui::ColumnKind::check, "3", 0, {}},
                                                                 {gui::ColumnKind::check, "4", 0, {}},
                                                                 {gui::ColumnKind::check, "5", 0, {}},
                                                                 {gui::ColumnKind::check, "6", 0, {}},
                                                                 {gui::ColumnKind::check, "7", 0, {}}}};
// Sixteen boxes, headed 1 to 16 and found in columns 0 to 15. The output files kept by phase use
// them, while those kept by pattern use the seven boxes above.
inline constexpr std::array<gui::GridColumn, 16> phase_columns{{
    {gui::ColumnKind::check, "1", 0, {}},
    {gui::ColumnKind::check, "2", 0, {}},
    {gui::ColumnKind::check, "3", 0, {}},
    {gui::ColumnKind::check, "4", 0, {}},
    {gui::ColumnKind::check, "5", 0, {}},
    {gui::ColumnKind::check, "6", 0, {}},
    {gui::ColumnKind::check, "7", 0, {}},
    {gui::ColumnKind::check, "8", 0, {}},
    {gui::ColumnKind::check, "9", 0, {}},
    {gui::ColumnKind::check, "10", 0, {}},
    {gui::ColumnKind::check, "11", 0, {}},
    {gui::ColumnKind::check, "12", 0, {}},
    {gui::ColumnKind::check, "13", 0, {}},
    {gui::ColumnKind::check, "14", 0, {}},
    {gui::ColumnKind::check, "15", 0, {}},
    {gui::ColumnKind::check, "16", 0, {}},
}};
// The box has no heading and stands first, before the two limits it goes with. This is the
// opposite of the grids of refined parameters, where the box follows its value.
inline constexpr std::array<gui::GridColumn, 3> limit_columns{{{gui::ColumnKind::check, "", 0, {}},
                                                               {gui::ColumnKind::real, "TH_min", 0, {}},
                                                               {gui::ColumnKind::real, "TH_max", 0, {}}}};
// Two parts in one row: the box GC with two distances in columns 0 to 2, and the box BVS with two
// counts and the tolerance in columns 3 to 6. The counts of cations and anions decide how many of
// the ion columns that follow are needed.
inline constexpr std::array<gui::GridColumn, 7> distance_columns{
    {{gui::ColumnKind::check, "GC", 0, {}},
     {gui::ColumnKind::real, "Max. Distance", 0, {}},
     {gui::ColumnKind::real, "Max. Distance (Angle)", 0, {}},
     {gui::ColumnKind::check, "BVS", 0, {}},
     {gui::ColumnKind::integer, "N. Cations", 0, {}},
     {gui::ColumnKind::integer, "N. Anions", 0, {}},
     {gui::ColumnKind::real, "(%) Tolerance", 0, {}}}};
// Lists the two texts by index instead of going through texts(), so the length is fixed here. A
// third row in pcr_updates would not appear in the combo until it is added to this line.
inline constexpr std::array<std::string_view, 2> pcr_texts{pcr_updates[0].text, pcr_updates[1].text};
inline constexpr auto matrix_texts = texts(matrix_outputs);

// Grid 1524: the seven columns of distances and counts, then the ion
// names: as many "Cation" columns as the largest count of cations, then the
// "Anion" columns; the columns left over stay blank and locked.
inline constexpr int ion_name_columns = 32;
// Built once at compile time by a lambda that is called on the spot, which allows loops in a
// constant. The result has 39 columns: 0 to 6 are copied from distance_columns, 7 to 38 are blank
// text. The 7 appears in the array size and in both loops, so an eighth distance column needs all
// three changed, or it would be left out. Being a constant, it cannot carry headings that depend
// on the counts of ions; those belong to the live grid.
inline constexpr auto bond_valence_columns = [] {
  std::array<gui::GridColumn, 7 + ion_name_columns> c{};
  for (std::size_t i = 0; i < 7; ++i) c[i] = distance_columns[i];
  for (std::size_t i = 7; i < c.size(); ++i) c[i] = {gui::ColumnKind::text, "", 0, {}};
  return c;
}();
}  // namespace job_tables

// Each page of dialog 326 is a tab control of its own, one sub-page a file.
// The sub-pages of one grid each.
// Dialog 326, its pages (a page per file, within the general, pattern and
// phase pages) and their grids and fields, by name.
namespace dialog326 {
// Four tab controls on two levels: tabs holds the general, pattern and phase pages, and each of
// these holds one of the other three.
inline constexpr int tabs = 1550, general_tabs = 1551, pattern_tabs = 1552, phase_tabs = 1553;
inline constexpr int general_page = 108, patterns_page = 327, phases_page = 328;
// The numbers of the file pages, one for each output file. They follow no order, so a page cannot
// be worked out from its neighbour or from the number of its grid.
inline constexpr int out_page = 332, sim_page = 340, sum_page = 335, bac_page = 156, fou_page = 288, hkl_page = 157,
                     prf_page = 141, sub_page = 155, sav_page = 315, plot_page = 352, sch_page = 350, int_page = 250,
                     dis_page = 318, atm_page = 317;
// The grids in the same order of files as the page numbers above. The numbers do not run in step
// with that order: dis_grid is 1524 and atm_grid 1522, though atm comes last.
inline constexpr int out_grid = 1514, sim_grid = 1515, sum_grid = 1516, bac_grid = 1517, fou_grid = 1518,
                     hkl_grid = 1519, prf_grid = 1520, sub_grid = 1521, sav_grid = 1525, plot_grid = 1526,
                     sch_grid = 1523, int_grid = 1513, dis_grid = 1524, atm_grid = 1522;
// Settings that are not on a file page. matrix and last_cycle are on the general page, the others
// on the dialog itself.
inline constexpr int pcr = 1016, matrix = 1032, sym = 1018, rpa_summary = 1019, rpa_cif = 1020, last_cycle = 1031,
                     single_layout = 1299;
}  // namespace dialog326
// Each entry is an array with one control, because a dialog takes a list of controls even when it
// has just one grid. The dialogs below pick their entry by index: 0 to 2 for the general files, 3
// to 9 for the pattern files, 10 to 12 for the phase files. An entry put in between shifts the
// later indices, and the wrong grid would then appear without a compile error. The DIS file is not
// among them, since its page also needs labels.
inline constexpr std::array<std::array<gui::ControlDecl, 1>, 13> output_grids{{
    {{{dialog326::out_grid, job_tables::K::grid, "", 6, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::sim_grid, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::sum_grid, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::bac_grid, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::fou_grid, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::hkl_grid, job_tables::K::grid, "", 5, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::prf_grid, job_tables::K::grid, "", 5, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::sub_grid, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{dialog326::sav_grid, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::limit_columns}}},
    {{{dialog326::plot_grid, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::limit_columns}}},
    {{{dialog326::sch_grid, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
    {{{dialog326::int_grid, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
    {{{dialog326::atm_grid, job_tables::K::grid, "", 3, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
}};
// The title and the index have to name the same file: entry 0 is the grid of the OUT file.
inline constexpr gui::DialogDecl dialog_332{dialog326::out_page, "Output Information File (OUT)", output_grids[0]};
inline constexpr gui::DialogDecl dialog_340{dialog326::sim_page, "Simulated Diffraction File (SIM)", output_grids[1]};
inline constexpr gui::DialogDecl dialog_335{dialog326::sum_page, "Summary Parameters File (SUM)", output_grids[2]};
inline constexpr std::array<const gui::DialogDecl*, 3> general_output_pages{&dialog_332, &dialog_340, &dialog_335};
// The check and the correlation matrix apply to the general output as a whole, so they stand above
// the tab control and not in one of its pages.
inline constexpr std::array<gui::ControlDecl, 4> dialog_108_controls{{
    {dialog326::last_cycle, job_tables::K::check, "Only Information from the last cycle is printed"},
    {0, job_tables::K::label, "Correlation Matrix Ouput:"},
    {dialog326::matrix, job_tables::K::combo, "", 1, job_tables::matrix_texts},
    {dialog326::general_tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, general_output_pages},
}};
inline constexpr gui::DialogDecl dialog_108{dialog326::general_page, "General Output Information", dialog_108_controls};

// From here to dialog_352 the index goes up by one a line, from 3 to 9, in the order in which
// output_grids lists the pattern files.
inline constexpr gui::DialogDecl dialog_156{dialog326::bac_page, "Background File (BAC)", output_grids[3]};
inline constexpr gui::DialogDecl dialog_288{dialog326::fou_page, "Structure Factors File (FOU)", output_grids[4]};
inline constexpr gui::DialogDecl dialog_157{dialog326::hkl_page, "Reflections File (HKL)", output_grids[5]};
inline constexpr gui::DialogDecl dialog_141{dialog326::prf_page, "Refinement Profile File (PRF)", output_grids[6]};
inline constexpr gui::DialogDecl dialog_155{dialog326::sub_page, "Calculated Profile File (SUB)", output_grids[7]};
inline constexpr gui::DialogDecl dialog_315{dialog326::sav_page, "List Reflections File (SAV)", output_grids[8]};
inline constexpr gui::DialogDecl dialog_352{dialog326::plot_page, "Refinement Plot on Screen", output_grids[9]};
// The same order as the seven declarations above. The last two pages, SAV and the plot, have grids
// with a box and two limits, while the first five have one box for each pattern, so code running
// over the pages has to tell the two layouts apart.
inline constexpr std::array<const gui::DialogDecl*, 7> pattern_output_pages{
    &dialog_156, &dialog_288, &dialog_157, &dialog_141, &dialog_155, &dialog_315, &dialog_352};
// The page consists of a tab control alone, but it is still needed as a page, because the outer
// tab control takes dialogs and not controls.
inline constexpr std::array<gui::ControlDecl, 1> dialog_327_controls{
    {{dialog326::pattern_tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pattern_output_pages}}};
inline constexpr gui::DialogDecl dialog_327{dialog326::patterns_page, "Patterns Output Information",
                                            dialog_327_controls};

inline constexpr gui::DialogDecl dialog_350{dialog326::sch_page, "Graphical Format (SCH)", output_grids[10]};
inline constexpr gui::DialogDecl dialog_250{dialog326::int_page, "Overlapped peaks List (INT)", output_grids[11]};
// Has its own list because two labels explain the headings GC and BVS. The grid stands first, so
// its place matches that of the grids in output_grids, although it is not one of them.
inline constexpr std::array<gui::ControlDecl, 3> dialog_318_controls{{
    {dialog326::dis_grid, job_tables::K::grid, "", 3, {}, INT_MIN, INT_MAX, job_tables::bond_valence_columns},
    {0, job_tables::K::label, "GC= Active the Geometric Calculations"},
    {0, job_tables::K::label, "BVS= Active the Bond Valence Sum calculations"},
}};
inline constexpr gui::DialogDecl dialog_318{dialog326::dis_page, "Geometric Calculations (DIS)", dialog_318_controls};
// Index 12, directly after the 11 of the INT file, because the DIS page between them takes nothing
// from output_grids.
inline constexpr gui::DialogDecl dialog_317{dialog326::atm_page, "Atoms Information File (ATM)", output_grids[12]};
// The DIS page is third and the ATM page fourth. Page positions and indices of output_grids thus
// part after the second page: the fourth page uses entry 12, not 13.
inline constexpr std::array<const gui::DialogDecl*, 4> phase_output_pages{&dialog_350, &dialog_250, &dialog_318,
                                                                          &dialog_317};
inline constexpr std::array<gui::ControlDecl, 1> dialog_328_controls{
    {{dialog326::phase_tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, phase_output_pages}}};
inline constexpr gui::DialogDecl dialog_328{dialog326::phases_page, "Phases Output Information", dialog_328_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> output_pages{&dialog_108, &dialog_327, &dialog_328};
// The dialog itself holds the settings that concern a file as a whole, namely the update of the
// PCR file and whether the RPA, CIF and SYM files are written. Choices by pattern or by phase are
// two levels further down, below tab control 1550.
inline constexpr std::array<gui::ControlDecl, 10> dialog_326_controls{{
    {0, job_tables::K::label, "PCR Update:"},
    {dialog326::pcr, job_tables::K::combo, "", 1, job_tables::pcr_texts},
    {dialog326::single_layout, job_tables::K::check, "Classical Output Format for a Single Pattern in PCR File"},
    {dialog326::rpa_summary, job_tables::K::check, "Summary of refined parameters (RPA)"},
    {dialog326::rpa_cif, job_tables::K::check, "Crystallographic Information File (CIF)"},
    {dialog326::sym, job_tables::K::check, "List of Symmetry operators on file (SYM)"},
    {dialog326::tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, output_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_326{dialog_output, "Output Information", dialog_326_controls};

// ---- dialogs 300 and 302: pages of the data file, radiation, peak shape,
// resolution function and corrections
namespace job_tables {
// anode_entries already is a list of texts, so it is taken as it stands, without texts().
inline constexpr auto anode_texts = anode_entries;
// The shapes offered for a pattern. Dialog 168 has a separate list for the phases, built from
// phase_peak_shapes, so a position in one list need not mean the same shape in the other.
inline constexpr auto peak_texts = texts(pattern_peak_shapes);
inline constexpr auto geometry_texts = texts(geometries);
inline constexpr auto absorption_texts = texts(absorption_corrections);
}  // namespace job_tables

// Dialog 300 and its pages, by name.
namespace dialog300 {
// format is the number of the first of sixteen radio buttons; the others appear as plain numbers
// in the control list.
inline constexpr int data_page = 304, file = 1099, format = 1100, browse = 1105;
inline constexpr int radiation_page = 303, job = 1153, anode = 1207, lambda1 = 1159, lambda2 = 1160, ratio = 1161;
// The scattering variable has three buttons, 1162 to 1164, of which the first and the third have
// names.
inline constexpr int profile_page = 109, variable = 1162, variable_3 = 1164, psd = 1169;
// The captions of the range have numbers, so their texts can be replaced at run time, for instance
// when the variable is not an angle.
inline constexpr int range_low_label = 1098, range_high_label = 1130, thmin = 1165, thmax = 1166, step = 1167,
                     wdt = 1168;
inline constexpr int peak_shape = 1107, shape_file = 1286, global_shape_file = 1288;
}  // namespace dialog300
// The buttons follow the order of data_formats, but their numbers come in three runs: index 0 to 2
// is 1100 + i, 3 to 13 is 1139 + i, and 14 and 15 are 1156 + i. Index 13 gives 1152 and index 14
// gives 1170. The button with the extra 1 is the seventh, data_formats[6], whereas in the other
// radio groups of these dialogs the first button has it.
inline constexpr std::array<gui::ControlDecl, 20> dialog_304_controls{{
    {0, job_tables::K::label, "Data File:"},
    {dialog300::file, job_tables::K::edit, ""},
    {dialog300::browse, job_tables::K::push, "Browse..."},
    {0, job_tables::K::group, "Format"},
    {dialog300::format, job_tables::K::radio, data_formats[0].text},
    {1101, job_tables::K::radio, data_formats[1].text},
    {1102, job_tables::K::radio, data_formats[2].text},
    {1142, job_tables::K::radio, data_formats[3].text},
    {1143, job_tables::K::radio, data_formats[4].text},
    {1144, job_tables::K::radio, data_formats[5].text},
    {1145, job_tables::K::radio, data_formats[6].text, 1},
    {1146, job_tables::K::radio, data_formats[7].text},
    {1147, job_tables::K::radio, data_formats[8].text},
    {1148, job_tables::K::radio, data_formats[9].text},
    {1149, job_tables::K::radio, data_formats[10].text},
    {1150, job_tables::K::radio, data_formats[11].text},
    {1151, job_tables::K::radio, data_formats[12].text},
    {1152, job_tables::K::radio, data_formats[13].text},
    {1170, job_tables::K::radio, data_formats[14].text},
    {1171, job_tables::K::radio, data_formats[15].text},
}};
inline constexpr gui::DialogDecl dialog_304{dialog300::data_page, "Data File / Format", dialog_304_controls};
// Here the numbers do run on: pattern_jobs[i] has button 1153 + i, up to 1158. The anode combo and
// the fields for the two wavelengths and their ratio stand in one group, since a choice of anode
// implies values for them.
inline constexpr std::array<gui::ControlDecl, 15> dialog_303_controls{{
    {0, job_tables::K::group, "Simulation / Refinement Data"},
    {dialog300::job, job_tables::K::radio, pattern_jobs[0].text, 1},
    {1154, job_tables::K::radio, pattern_jobs[1].text},
    {1155, job_tables::K::radio, pattern_jobs[2].text},
    {1156, job_tables::K::radio, pattern_jobs[3].text},
    {1157, job_tables::K::radio, pattern_jobs[4].text},
    {1158, job_tables::K::radio, pattern_jobs[5].text},
    {0, job_tables::K::group, "Wavelength"},
    {dialog300::anode, job_tables::K::combo, "", 1, job_tables::anode_texts},
    {0, job_tables::K::label, "Lambda1"},
    {dialog300::lambda1, job_tables::K::real, ""},
    {0, job_tables::K::label, "Lambda2"},
    {dialog300::lambda2, job_tables::K::real, ""},
    {0, job_tables::K::label, "(I2/I1)"},
    {dialog300::ratio, job_tables::K::real, ""},
}};
inline constexpr gui::DialogDecl dialog_303{dialog300::radiation_page, "Refinement / Simulation", dialog_303_controls};
// Two radio groups share this page, the shape file under "Peak Shape" and the variable under
// "Scattering Variable". Each has its own button with the extra 1, so the page has two buttons
// marked that way. Step and range are given in the unit of the chosen variable: degrees,
// microseconds or keV.
inline constexpr std::array<gui::ControlDecl, 18> dialog_109_controls{{
    {0, job_tables::K::group, "Peak Shape"},
    {dialog300::peak_shape, job_tables::K::combo, "", 1, job_tables::peak_texts},
    {dialog300::shape_file, job_tables::K::radio, "Codefil.SHP", 1},
    {dialog300::global_shape_file, job_tables::K::radio, "Global.SHP"},
    {0, job_tables::K::group, "Scattering Variable"},
    {dialog300::variable, job_tables::K::radio, "2Theta", 1},
    {1163, job_tables::K::radio, "T.O.F. (microseconds)"},
    {dialog300::variable_3, job_tables::K::radio, "Energy (keV)"},
    {dialog300::range_low_label, job_tables::K::label, "Theta_min:"},
    {dialog300::thmin, job_tables::K::real, ""},
    {dialog300::range_high_label, job_tables::K::label, "Theta_max:"},
    {dialog300::thmax, job_tables::K::real, ""},
    {0, job_tables::K::label, "Step:"},
    {dialog300::step, job_tables::K::real, ""},
    {0, job_tables::K::label, "Range of calculation of a single reflection in units of FWHM:"},
    {dialog300::wdt, job_tables::K::real, ""},
    {0, job_tables::K::label, "Incident beam angle at sample surface (deg):"},
    {dialog300::psd, job_tables::K::real, ""},
}};
inline constexpr gui::DialogDecl dialog_109{dialog300::profile_page, "Pattern Calculation/Peak Shape",
                                            dialog_109_controls};
// The order of the tabs: file first, then radiation, then peak shape.
inline constexpr std::array<const gui::DialogDecl*, 3> pattern_data_pages{&dialog_304, &dialog_303, &dialog_109};
// Tab control 1441 has the same number as the one in the profile dialog 200 of resources_grids.h,
// so the number has to be read together with its dialog.
inline constexpr std::array<gui::ControlDecl, 4> dialog_300_controls{{
    {1441, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pattern_data_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_300{dialog_pattern_data, "Profile Data Information: ", dialog_300_controls};

// Dialog 302 and its pages, by name.
namespace dialog302 {
inline constexpr int geometry = 1114;
// Only the first, seventh and eighth functions have names here; the five between them are plain
// numbers in the control list.
inline constexpr int resolution_page = 121, resolution = 1108, resolution_7 = 1298, resolution_8 = 1299,
                     irf_name = 1185, browse = 1105;
// The numbers of the corrections page. rpolarz_label is a caption with a number of its own, so it
// can be addressed along with the field rpolarz that it describes.
inline constexpr int corrections_page = 301, correction = 1291, orientation = 1110, sent0 = 1183, rpolarz_label = 1184,
                     rpolarz = 1095, cthm = 1096, mur = 1036, asylim = 1037, absorption = 1109;
}  // namespace dialog302
// Eight buttons in the order of resolution_functions, with numbers that cannot be computed from
// the index: index 2 and 4 are 20001 and 20002, between 1295, 1296 and 1297. A function added or
// moved needs its table row and its line here changed together.
inline constexpr std::array<gui::ControlDecl, 12> dialog_121_controls{{
    {0, job_tables::K::group, "Instrumental Resolution Function"},
    {dialog302::resolution, job_tables::K::radio, resolution_functions[0].text, 1},
    {1295, job_tables::K::radio, resolution_functions[1].text},
    {20001, job_tables::K::radio, resolution_functions[2].text},
    {1296, job_tables::K::radio, resolution_functions[3].text},
    {20002, job_tables::K::radio, resolution_functions[4].text},
    {1297, job_tables::K::radio, resolution_functions[5].text},
    {dialog302::resolution_7, job_tables::K::radio, resolution_functions[6].text},
    {dialog302::resolution_8, job_tables::K::radio, resolution_functions[7].text},
    {0, job_tables::K::label, "Name of IRF file:"},
    {dialog302::irf_name, job_tables::K::edit, ""},
    {dialog302::browse, job_tables::K::push, "Browse..."},
}};
inline constexpr gui::DialogDecl dialog_121{dialog302::resolution_page, "IRF", dialog_121_controls};
// Two radio groups, both in the order of their tables. The first has consecutive numbers from
// 1291. The second jumps from 1110 to 1187 after its first button, so orientation + i is wrong for
// each i above 0. The absorption combo at the end is for time of flight, while the coefficient muR
// above it is a field of its own.
inline constexpr std::array<gui::ControlDecl, 22> dialog_301_controls{{
    {0, job_tables::K::group, "External Correction of Integrated/Profile Intensities"},
    {dialog302::correction, job_tables::K::radio, intensity_corrections[0].text, 1},
    {1292, job_tables::K::radio, intensity_corrections[1].text},
    {1293, job_tables::K::radio, intensity_corrections[2].text},
    {0, job_tables::K::group, "Preferred Orientation"},
    {dialog302::orientation, job_tables::K::radio, orientation_functions[0].text, 1},
    {1187, job_tables::K::radio, orientation_functions[1].text},
    {1188, job_tables::K::radio, orientation_functions[2].text},
    {1189, job_tables::K::radio, orientation_functions[3].text},
    {0, job_tables::K::group, "Corrections"},
    {0, job_tables::K::label, "Correction for iluminated area exceeding the Sample surface:"},
    {dialog302::sent0, job_tables::K::real, ""},
    {0, job_tables::K::label, "Monochromator Polarization Correction (cos^2ThetaMon):"},
    {dialog302::cthm, job_tables::K::real, ""},
    {dialog302::rpolarz_label, job_tables::K::label, "Fraction of mosaic-crystal (transmission):"},
    {dialog302::rpolarz, job_tables::K::real, ""},
    {0, job_tables::K::label, "Absorption Correction Coefficient (muR):"},
    {dialog302::mur, job_tables::K::real, ""},
    {0, job_tables::K::label, "Peaks below this 2Theta limit are corrected for asymmetry:"},
    {dialog302::asylim, job_tables::K::real, ""},
    {0, job_tables::K::group, "Absorption correction (T.O.F.)"},
    {dialog302::absorption, job_tables::K::combo, "", 1, job_tables::absorption_texts},
}};
inline constexpr gui::DialogDecl dialog_301{dialog302::corrections_page, "Corrections", dialog_301_controls};
inline constexpr std::array<const gui::DialogDecl*, 2> geometry_pages{&dialog_121, &dialog_301};
// The geometry combo stands outside the tab control, so it stays in view on both pages.
inline constexpr std::array<gui::ControlDecl, 6> dialog_302_controls{{
    {0, job_tables::K::group, "Diffraction Geometry"},
    {dialog302::geometry, job_tables::K::combo, "", 1, job_tables::geometry_texts},
    {1487, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, geometry_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_302{dialog_pattern_geometry,
                                            "Pattern Diffraction Geometry Information: ", dialog_302_controls};

// ---- dialog 168: seven pages of one layout, one per pattern
namespace job_tables {
inline constexpr auto phase_kind_texts = texts(phase_pattern_kinds);
inline constexpr auto phase_peak_texts = texts(phase_peak_shapes);
// Six entries written out by index, so a seventh row in reflection_lists would not show until the
// length and the list are extended here.
inline constexpr std::array<std::string_view, 6> reflection_texts{reflection_lists[0].text, reflection_lists[1].text,
                                                                  reflection_lists[2].text, reflection_lists[3].text,
                                                                  reflection_lists[4].text, reflection_lists[5].text};
}  // namespace job_tables
// Dialog 168 and its pages (page k, from 1, for pattern k), by name.
namespace dialog168 {
inline constexpr int tabs = 1170;
// Turns a pattern number, counted from 1, into the number of its page: page(1) is 216 and page(7)
// is 222. The range is not checked, so page(0) gives 215, which is none of the contribution pages.
// To get the pattern back from a page number, subtract 215.
constexpr int page(int k) { return 215 + k; }
// Kind n, counted from 1, has button 1300 + n, so the fourth is 1304. Number 0 would give 1300,
// which is the check box and not a kind.
inline constexpr int contributes = 1300, kind = 1301, kind_2 = 1302, kind_3 = 1303, kind_4 = 1304, kind_5 = 1305,
                     kind_6 = 1306;
// The two shape file buttons have the same numbers as in dialog 300, where they choose the file
// for a pattern and not for a phase in it.
inline constexpr int peak_shape = 1307, shape_file = 1286, global_shape_file = 1288, reflections = 1308, special = 1568;
inline constexpr int brindley = 1309, rmua = 1313, rmub = 1314, rmuc = 1315;
// The captions of the three weighting fields are numbered, so they can be changed or switched
// together with rmua, rmub and rmuc.
inline constexpr int weight_label_text = 1316, factor_label = 1317, weight_label = 1318;
}  // namespace dialog168
// One list serves the seven pages, so each number in it exists seven times in the dialog, once on
// each page. A control is identified by its page and its number together; looking for 1301 alone
// does not say which pattern is meant. A change made here reaches each page.
inline constexpr std::array<gui::ControlDecl, 23> contribution_page_controls{{
    {dialog168::contributes, job_tables::K::check, "Current Phase contributes to the pattern"},
    {0, job_tables::K::group, "Pattern"},
    {dialog168::kind, job_tables::K::radio, phase_pattern_kinds[0].text, 1},
    {dialog168::kind_2, job_tables::K::radio, phase_pattern_kinds[1].text},
    {dialog168::kind_3, job_tables::K::radio, phase_pattern_kinds[2].text},
    {dialog168::kind_4, job_tables::K::radio, phase_pattern_kinds[3].text},
    {dialog168::kind_5, job_tables::K::radio, phase_pattern_kinds[4].text},
    {dialog168::kind_6, job_tables::K::radio, phase_pattern_kinds[5].text},
    {0, job_tables::K::group, "Peak Shape"},
    {dialog168::peak_shape, job_tables::K::combo, "", 1, job_tables::phase_peak_texts},
    {dialog168::shape_file, job_tables::K::radio, "Codefil.shp", 1},
    {dialog168::global_shape_file, job_tables::K::radio, "Global.shp"},
    {0, job_tables::K::label, "Reflection list:"},
    {dialog168::reflections, job_tables::K::combo, "", 1, job_tables::reflection_texts},
    {dialog168::special, job_tables::K::check,
     "Use special control of parameters for peak overlap, rejected reflections for current phase"},
    {0, job_tables::K::label, "Brindley coefficient:"},
    {dialog168::brindley, job_tables::K::real, ""},
    {dialog168::weight_label_text, job_tables::K::label,
     "Global weight of the integrated intensity data vs profile data:"},
    {dialog168::rmua, job_tables::K::real, ""},
    {dialog168::factor_label, job_tables::K::label, "Factor for excluding reflections [  I < Factor * Sigma(I) ]:"},
    {dialog168::rmub, job_tables::K::real, ""},
    {dialog168::weight_label, job_tables::K::label, "Weights are divided by reduced Chi**2 of precedent cycle:"},
    {dialog168::rmuc, job_tables::K::real, ""},
}};
// The pages differ in number and title only. The number in page(k) and the number in the title
// have to agree, since the title is what the user sees and page(k) is what the code goes by.
inline constexpr std::array<gui::DialogDecl, 7> contribution_pages{{
    {dialog168::page(1), "Pattern 1", contribution_page_controls},
    {dialog168::page(2), "Pattern 2", contribution_page_controls},
    {dialog168::page(3), "Pattern 3", contribution_page_controls},
    {dialog168::page(4), "Pattern 4", contribution_page_controls},
    {dialog168::page(5), "Pattern 5", contribution_page_controls},
    {dialog168::page(6), "Pattern 6", contribution_page_controls},
    {dialog168::page(7), "Pattern 7", contribution_page_controls},
}};
// The tab control wants pointers while contribution_pages holds the dialogs themselves, so this
// list gives the address of each element. The array has static lifetime, which keeps the addresses
// valid and lets them be constants.
inline constexpr std::array<const gui::DialogDecl*, 7> contribution_page_list{
    &contribution_pages[0], &contribution_pages[1], &contribution_pages[2], &contribution_pages[3],
    &contribution_pages[4], &contribution_pages[5], &contribution_pages[6]};
// Holds nothing but the tab control and the closing buttons, so each setting of this dialog
// belongs to a single pattern. OK and Cancel act for the seven pages together.
inline constexpr std::array<gui::ControlDecl, 4> dialog_168_controls{{
    {dialog168::tabs, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, contribution_page_list},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_168{dialog_pattern_contribution, "Pattern Contribution Information",
                                            dialog_168_controls};

// ---- dialog 122
namespace job_tables {
// One grid serves two ways of giving a set, which is why many headings have two names with a slash
// between them. The column is the same in both cases and only its meaning changes: column 3 is A1
// in one form and A in the other. The cells are text, so numbers typed here have to be converted
// when they are read.
inline constexpr std::array<gui::GridColumn, 12> analytic_columns{{{gui::ColumnKind::text, "Symbol", 0, {}},
                                                                   {gui::ColumnKind::text, "Df' / b", 0, {}},
                                                                   {gui::ColumnKind::text, "Df\"", 0, {}},
                                                                   {gui::ColumnKind::text, "A1 / A", 0, {}},
                                                                   {gui::ColumnKind::text, "B1 / a", 0, {}},
                                                                   {gui::ColumnKind::text, "A2 / B", 0, {}},
                                                                   {gui::ColumnKind::text, "B2 / b", 0, {}},
                                                                   {gui::ColumnKind::text, "A3 / C", 0, {}},
                                                                   {gui::ColumnKind::text, "B3 / c", 0, {}},
                                                                   {gui::ColumnKind::text, "A4 / D", 0, {}},
                                                                   {gui::ColumnKind::text, "B4", 0, {}},
                                                                   {gui::ColumnKind::text, "C", 0, {}}}};
// Columns 0 to 2 agree with the analytic grid in symbol and corrections. Columns 3 and 4 then hold
// one point of the table, the argument and the value there, so a table of several points needs
// several rows.
inline constexpr std::array<gui::GridColumn, 5> tabulated_columns{{{gui::ColumnKind::text, "Symbol", 0, {}},
                                                                   {gui::ColumnKind::text, "Df'", 0, {}},
                                                                   {gui::ColumnKind::text, "Df\"", 0, {}},
                                                                   {gui::ColumnKind::text, "Sin_T/L", 0, {}},
                                                                   {gui::ColumnKind::text, "Value", 0, {}}}};
}  // namespace job_tables
// Dialog 122, by name.
namespace dialog122 {
// 1188 and 1189 are also orientation buttons in dialog 301, and 1297 is a button in dialog 121.
// The names are valid for dialog 122 only.
inline constexpr int total = 1188, analytic = 1189, analytic_count = 1186, analytic_grid = 1193, tabulated = 1192,
                     tabulated_count = 1297, tabulated_grid = 1194;
}  // namespace dialog122
// The two kinds of sets each have a check, a count and a grid, listed in that order. Both counts
// run from 0 to scattering_sets and both grids start with 0 rows, which agrees with counts of 0.
// The total is a label and not a field: it starts with the text "0" and has a number, so the sum
// can be shown there but not typed in.
inline constexpr std::array<gui::ControlDecl, 11> dialog_122_controls{{
    {0, job_tables::K::label, "Total Number of Scattering Sets:"},
    {dialog122::total, job_tables::K::label, "0"},
    {dialog122::analytic, job_tables::K::check,
     "Analytical Function / Df',Df'' + internal exponential expansion coefficients"},
    {dialog122::analytic_count, job_tables::K::spin, "", 0, {}, 0, scattering_sets},
    {dialog122::analytic_grid, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::analytic_columns},
    {dialog122::tabulated, job_tables::K::check, "Tabulated Form Factors"},
    {dialog122::tabulated_count, job_tables::K::spin, "", 0, {}, 0, scattering_sets},
    {dialog122::tabulated_grid, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::tabulated_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_122{dialog_scattering_sets,
                                            "User given Scattering Sets: ", dialog_122_controls};

}  // namespace dossel
