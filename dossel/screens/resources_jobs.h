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
template <std::size_t N>
constexpr std::array<std::string_view, N> texts(const std::array<Choice_Entry, N>& t) {
  std::array<std::string_view, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = t[i].text;
  return a;
}
inline constexpr auto algorithm_texts = texts(annealing_algorithms);
inline constexpr auto configuration_texts = texts(initial_configurations);
inline constexpr auto calculation_texts = texts(calculation_kinds);
inline constexpr auto source_texts = texts(symmetry_sources);
inline constexpr std::array<gui::GridColumn, 1> switch_columns{{{gui::ColumnKind::check, "Switch", 0, {}}}};
inline constexpr std::array<gui::GridColumn, 2> region_columns{
    {{gui::ColumnKind::real, "Low bound", 0, {}}, {gui::ColumnKind::real, "High bound", 0, {}}}};
inline constexpr std::array<gui::GridColumn, 6> operator_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, "Symmetry", 0, {}},
                                                                  {gui::ColumnKind::check, "TR", 0, {}},
                                                                  {gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, "Symmetry", 0, {}},
                                                                  {gui::ColumnKind::check, "TR", 0, {}}}};
}  // namespace job_tables

inline constexpr std::array<gui::ControlDecl, 11> dialog_103_controls{{
    {0, job_tables::K::group, "Title"},
    {1023, job_tables::K::edit, ""},
    {0, job_tables::K::group, "Type of Job"},
    {1001, job_tables::K::radio, job_kinds[0].text, 1},
    {1002, job_tables::K::radio, job_kinds[1].text},
    {1003, job_tables::K::radio, job_kinds[2].text},
    {1040, job_tables::K::push, "S.A. Options"},
    {1038, job_tables::K::check, "Optimize calculations according to the particular options used in this Job"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_103{dialog_general_information, "General Information", dialog_103_controls};

inline constexpr std::array<gui::ControlDecl, 35> dialog_146_controls{{
    {0, job_tables::K::group, "General Conditions for Simulated Annealing"},
    {0, job_tables::K::label, "Algorithm:"},
    {1220, job_tables::K::combo, "", 1, job_tables::algorithm_texts},
    {0, job_tables::K::label, "Initial Configuration:"},
    {1223, job_tables::K::combo, "", 1, job_tables::configuration_texts},
    {0, job_tables::K::label, "Starting Temperature:"},
    {1221, job_tables::K::real, ""},
    {0, job_tables::K::label, "Cooling rate:"},
    {1285, job_tables::K::real, ""},
    {0, job_tables::K::label, "Max. number of tested Temperatures:"},
    {1224, job_tables::K::spin, "", 0, {}, 0, 10000},
    {1009, job_tables::K::label, accept_percentage_label},
    {1225, job_tables::K::real, ""},
    {0, job_tables::K::label,
     "Number of Montecarlo cycles per Temperature: (>10-20 times the number of free parameters)"},
    {1226, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Number of Montecarlo cycles excluded from average calculations:"},
    {1227, job_tables::K::spin, "", 0, {}, 0, 1000},
    {0, job_tables::K::label, "Number of select best solutions (lower R-factor):"},
    {1217, job_tables::K::spin, "", 1, {}, 1, 1000},
    {0, job_tables::K::label, "Number of reflections to be used in the current run:"},
    {1218, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Seed for Random number Generator (Optional):"},
    {1029, job_tables::K::spin, "", 0, {}, 0, 1000000},
    {1219, job_tables::K::check, "Scale factor calculated automatically"},
    {1228, job_tables::K::check, "Allow interchange of atoms in S.A. Algorithm each"},
    {1229, job_tables::K::spin, "", 0, {}, 0, 10000},
    {0, job_tables::K::label, "Montecarlo cycles"},
    {0, job_tables::K::group, "Magnetic Structures"},
    {0, job_tables::K::label, "(Useful only when basis functions of Irreducible representations are used)"},
    {0, job_tables::K::label, "Number of coefficients to be switched between real or pure imaginary:"},
    {1230, job_tables::K::spin, "", 0, {}, 0, 50},
    {1231, job_tables::K::grid, "", 25, {}, INT_MIN, INT_MAX, job_tables::switch_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_146{dialog_annealing_options, "Simulated Annealing Options",
                                            dialog_146_controls};

inline constexpr std::array<gui::ControlDecl, 17> dialog_107_controls{{
    {1035, job_tables::K::label, "Pattern: "},
    {0, job_tables::K::label, "Weight:"},
    {1132, job_tables::K::real, ""},
    {1136, job_tables::K::push, "Initial"},
    {1137, job_tables::K::push, "Previous"},
    {1138, job_tables::K::push, "Add"},
    {1139, job_tables::K::push, "Del"},
    {1140, job_tables::K::push, "Next"},
    {1141, job_tables::K::push, "Last"},
    {1022, job_tables::K::push, "Data file/Peak shape"},
    {1133, job_tables::K::push, "Background Type"},
    {1134, job_tables::K::push, "Excluded Regions"},
    {1039, job_tables::K::push, "Geometry/IRF"},
    {1129, job_tables::K::push, "User Scatt. Factors"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_107{dialog_patterns, "Patterns Information", dialog_107_controls};

inline constexpr std::array<gui::ControlDecl, 18> dialog_118_controls{{
    {0, job_tables::K::group, "Background Mode"},
    {1171, job_tables::K::radio, background_kinds[0].text, 1},
    {1176, job_tables::K::radio, background_kinds[1].text},
    {1177, job_tables::K::radio, background_kinds[2].text},
    {1181, job_tables::K::radio, background_kinds[3].text},
    {1174, job_tables::K::radio, background_kinds[4].text},
    {1172, job_tables::K::radio, background_kinds[5].text},
    {1173, job_tables::K::radio, background_kinds[6].text},
    {1175, job_tables::K::radio, background_kinds[7].text},
    {0, job_tables::K::label, "Origin of the polynomial:"},
    {1180, job_tables::K::real, ""},
    {0, job_tables::K::label, "Number of points taken for Fourier Filter:"},
    {1112, job_tables::K::real, ""},
    {1178, job_tables::K::edit, ""},
    {1105, job_tables::K::push, "Browse..."},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_118{dialog_background, "Background Information", dialog_118_controls};

inline constexpr std::array<gui::ControlDecl, 6> dialog_119_controls{{
    {0, job_tables::K::label, "Number of excluded Regions:"},
    {1181, job_tables::K::spin, "", 0, {}, 0, excluded_region_rows_shown},
    {1182, job_tables::K::grid, "", excluded_region_rows_shown, {}, INT_MIN, INT_MAX, job_tables::region_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_119{dialog_excluded_regions, "Exclude Regions: ", dialog_119_controls};

inline constexpr std::array<gui::ControlDecl, 18> dialog_101_controls{{
    {0, job_tables::K::label, "Name of Phase :"},
    {1239, job_tables::K::edit, ""},
    {0, job_tables::K::label, "Calculation:"},
    {1270, job_tables::K::combo, "", 1, job_tables::calculation_texts},
    {1205, job_tables::K::radio, "Calculated automatically", 1},
    {1206, job_tables::K::radio, "Provided by user"},
    {1268, job_tables::K::real, ""},
    {1136, job_tables::K::push, "Initial"},
    {1137, job_tables::K::push, "Previous"},
    {1138, job_tables::K::push, "Add"},
    {1139, job_tables::K::push, "Del"},
    {1140, job_tables::K::push, "Next"},
    {1141, job_tables::K::push, "Last"},
    {1232, job_tables::K::push, "Symmetry"},
    {1283, job_tables::K::push, "Contribution to Patterns"},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_101{dialog_phases, "Phases Information", dialog_101_controls};

// Three pages: the operators, their magnetic and displacement matrices, the
// basis functions of the irreducible representations.
namespace job_tables {
inline constexpr std::array<std::string_view, 2> ci_type_texts{"Real", "Imaginary"};
inline constexpr std::array<gui::GridColumn, 3> rotation_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                  {gui::ColumnKind::text, "Rotation", 0, {}},
                                                                  {gui::ColumnKind::text, "Phase", 0, {}}}};
inline constexpr std::array<gui::GridColumn, 3> displacement_columns{{{gui::ColumnKind::text, "Num", 0, {}},
                                                                      {gui::ColumnKind::text, "Displacement", 0, {}},
                                                                      {gui::ColumnKind::text, "Phase", 0, {}}}};
inline constexpr std::array<gui::GridColumn, 2> ci_type_columns{
    {{gui::ColumnKind::text, "Num", 0, {}}, {gui::ColumnKind::combo, "Coefficient Ci Type", 0, ci_type_texts}}};
inline constexpr std::array<gui::GridColumn, 2> basis_columns{
    {{gui::ColumnKind::text, "Num", 0, {}}, {gui::ColumnKind::text, "Expresion", 0, {}}}};
}  // namespace job_tables
inline constexpr std::array<gui::ControlDecl, 7> dialog_145_controls{{
    {0, job_tables::K::label, "Laue Class:"},
    {1235, job_tables::K::combo, "", 1, laue_classes},
    {1238, job_tables::K::check, "Centrosymmetric Case"},
    {0, job_tables::K::label, "Number of Symmetry Operators:"},
    {1234, job_tables::K::spin, "", 0, {}, 0, 48},
    {1237, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::operator_columns},
    {1248, job_tables::K::check, "Time Reversal for Inversion operator"},
}};
inline constexpr gui::DialogDecl dialog_145{145, "Symmetry operators", dialog_145_controls};
inline constexpr std::array<gui::ControlDecl, 6> dialog_149_controls{{
    {0, job_tables::K::label, "Number of Magnetic Rotation Matrices for each symmetry operator:"},
    {1240, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {1241, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::rotation_columns},
    {0, job_tables::K::label, "Number of Atomic Displacement rotation matrices for each symmetry operator:"},
    {1249, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {1242, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::displacement_columns},
}};
inline constexpr gui::DialogDecl dialog_149{149, "Magnetic/Displacement Operators", dialog_149_controls};
inline constexpr std::array<gui::ControlDecl, 7> dialog_150_controls{{
    {0, job_tables::K::label, "Number of Atomic basis functions:"},
    {1251, job_tables::K::spin, "", 0, {}, 0, 9},
    {1244, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::ci_type_columns},
    {0, job_tables::K::label, "Number of Irreducible Representations:"},
    {1250, job_tables::K::spin, "", 0, {}, 0, INT_MAX},
    {1252, job_tables::K::check, "Complex basis functions"},
    {1243, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::basis_columns},
}};
inline constexpr gui::DialogDecl dialog_150{150, "Irreducible representations", dialog_150_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> symmetry_pages{&dialog_145, &dialog_149, &dialog_150};
inline constexpr std::array<gui::ControlDecl, 9> dialog_148_controls{{
    {0, job_tables::K::label, "Spacegroup:"},
    {1233, job_tables::K::edit, ""},
    {0, job_tables::K::label, "Symmetry Operators:"},
    {1236, job_tables::K::combo, "", 1, job_tables::source_texts},
    {1246, job_tables::K::push, "Symm.Op. Automatic"},
    {1216, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, symmetry_pages},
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
inline constexpr std::array<gui::GridColumn, 3> limit_columns{{{gui::ColumnKind::check, "", 0, {}},
                                                               {gui::ColumnKind::real, "TH_min", 0, {}},
                                                               {gui::ColumnKind::real, "TH_max", 0, {}}}};
inline constexpr std::array<gui::GridColumn, 7> distance_columns{
    {{gui::ColumnKind::check, "GC", 0, {}},
     {gui::ColumnKind::real, "Max. Distance", 0, {}},
     {gui::ColumnKind::real, "Max. Distance (Angle)", 0, {}},
     {gui::ColumnKind::check, "BVS", 0, {}},
     {gui::ColumnKind::integer, "N. Cations", 0, {}},
     {gui::ColumnKind::integer, "N. Anions", 0, {}},
     {gui::ColumnKind::real, "(%) Tolerance", 0, {}}}};
inline constexpr std::array<std::string_view, 2> pcr_texts{pcr_updates[0].text, pcr_updates[1].text};
inline constexpr auto matrix_texts = texts(matrix_outputs);

// Grid 1524: the seven columns of distances and counts, then the ion
// names: as many "Cation" columns as the largest count of cations, then the
// "Anion" columns; the columns left over stay blank and locked.
inline constexpr int ion_name_columns = 32;
inline constexpr auto bond_valence_columns = [] {
  std::array<gui::GridColumn, 7 + ion_name_columns> c{};
  for (std::size_t i = 0; i < 7; ++i) c[i] = distance_columns[i];
  for (std::size_t i = 7; i < c.size(); ++i) c[i] = {gui::ColumnKind::text, "", 0, {}};
  return c;
}();
}  // namespace job_tables

// Each page of dialog 326 is a tab control of its own, one sub-page a file.
// The sub-pages of one grid each.
inline constexpr std::array<std::array<gui::ControlDecl, 1>, 13> output_grids{{
    {{{1514, job_tables::K::grid, "", 6, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1515, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1516, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1517, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1518, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1519, job_tables::K::grid, "", 5, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1520, job_tables::K::grid, "", 5, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1521, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::pattern_columns}}},
    {{{1525, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::limit_columns}}},
    {{{1526, job_tables::K::grid, "", 4, {}, INT_MIN, INT_MAX, job_tables::limit_columns}}},
    {{{1523, job_tables::K::grid, "", 2, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
    {{{1513, job_tables::K::grid, "", 1, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
    {{{1522, job_tables::K::grid, "", 3, {}, INT_MIN, INT_MAX, job_tables::phase_columns}}},
}};
inline constexpr gui::DialogDecl dialog_332{332, "Output Information File (OUT)", output_grids[0]};
inline constexpr gui::DialogDecl dialog_340{340, "Simulated Diffraction File (SIM)", output_grids[1]};
inline constexpr gui::DialogDecl dialog_335{335, "Summary Parameters File (SUM)", output_grids[2]};
inline constexpr std::array<const gui::DialogDecl*, 3> general_output_pages{&dialog_332, &dialog_340, &dialog_335};
inline constexpr std::array<gui::ControlDecl, 4> dialog_108_controls{{
    {1031, job_tables::K::check, "Only Information from the last cycle is printed"},
    {0, job_tables::K::label, "Correlation Matrix Ouput:"},
    {1032, job_tables::K::combo, "", 1, job_tables::matrix_texts},
    {1551, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, general_output_pages},
}};
inline constexpr gui::DialogDecl dialog_108{108, "General Output Information", dialog_108_controls};

inline constexpr gui::DialogDecl dialog_156{156, "Background File (BAC)", output_grids[3]};
inline constexpr gui::DialogDecl dialog_288{288, "Structure Factors File (FOU)", output_grids[4]};
inline constexpr gui::DialogDecl dialog_157{157, "Reflections File (HKL)", output_grids[5]};
inline constexpr gui::DialogDecl dialog_141{141, "Refinement Profile File (PRF)", output_grids[6]};
inline constexpr gui::DialogDecl dialog_155{155, "Calculated Profile File (SUB)", output_grids[7]};
inline constexpr gui::DialogDecl dialog_315{315, "List Reflections File (SAV)", output_grids[8]};
inline constexpr gui::DialogDecl dialog_352{352, "Refinement Plot on Screen", output_grids[9]};
inline constexpr std::array<const gui::DialogDecl*, 7> pattern_output_pages{
    &dialog_156, &dialog_288, &dialog_157, &dialog_141, &dialog_155, &dialog_315, &dialog_352};
inline constexpr std::array<gui::ControlDecl, 1> dialog_327_controls{
    {{1552, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pattern_output_pages}}};
inline constexpr gui::DialogDecl dialog_327{327, "Patterns Output Information", dialog_327_controls};

inline constexpr gui::DialogDecl dialog_350{350, "Graphical Format (SCH)", output_grids[10]};
inline constexpr gui::DialogDecl dialog_250{250, "Overlapped peaks List (INT)", output_grids[11]};
inline constexpr std::array<gui::ControlDecl, 3> dialog_318_controls{{
    {1524, job_tables::K::grid, "", 3, {}, INT_MIN, INT_MAX, job_tables::bond_valence_columns},
    {0, job_tables::K::label, "GC= Active the Geometric Calculations"},
    {0, job_tables::K::label, "BVS= Active the Bond Valence Sum calculations"},
}};
inline constexpr gui::DialogDecl dialog_318{318, "Geometric Calculations (DIS)", dialog_318_controls};
inline constexpr gui::DialogDecl dialog_317{317, "Atoms Information File (ATM)", output_grids[12]};
inline constexpr std::array<const gui::DialogDecl*, 4> phase_output_pages{&dialog_350, &dialog_250, &dialog_318,
                                                                          &dialog_317};
inline constexpr std::array<gui::ControlDecl, 1> dialog_328_controls{
    {{1553, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, phase_output_pages}}};
inline constexpr gui::DialogDecl dialog_328{328, "Phases Output Information", dialog_328_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> output_pages{&dialog_108, &dialog_327, &dialog_328};
inline constexpr std::array<gui::ControlDecl, 10> dialog_326_controls{{
    {0, job_tables::K::label, "PCR Update:"},
    {1016, job_tables::K::combo, "", 1, job_tables::pcr_texts},
    {1299, job_tables::K::check, "Classical Output Format for a Single Pattern in PCR File"},
    {1019, job_tables::K::check, "Summary of refined parameters (RPA)"},
    {1020, job_tables::K::check, "Crystallographic Information File (CIF)"},
    {1018, job_tables::K::check, "List of Symmetry operators on file (SYM)"},
    {1550, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, output_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_326{dialog_output, "Output Information", dialog_326_controls};

// ---- dialogs 300 and 302: pages of the data file, radiation, peak shape,
// resolution function and corrections
namespace job_tables {
inline constexpr auto anode_texts = anode_entries;
inline constexpr auto peak_texts = texts(pattern_peak_shapes);
inline constexpr auto geometry_texts = texts(geometries);
inline constexpr auto absorption_texts = texts(absorption_corrections);
}  // namespace job_tables

inline constexpr std::array<gui::ControlDecl, 20> dialog_304_controls{{
    {0, job_tables::K::label, "Data File:"},
    {1099, job_tables::K::edit, ""},
    {1105, job_tables::K::push, "Browse..."},
    {0, job_tables::K::group, "Format"},
    {1100, job_tables::K::radio, data_formats[0].text},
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
inline constexpr gui::DialogDecl dialog_304{304, "Data File / Format", dialog_304_controls};
inline constexpr std::array<gui::ControlDecl, 15> dialog_303_controls{{
    {0, job_tables::K::group, "Simulation / Refinement Data"},
    {1153, job_tables::K::radio, pattern_jobs[0].text, 1},
    {1154, job_tables::K::radio, pattern_jobs[1].text},
    {1155, job_tables::K::radio, pattern_jobs[2].text},
    {1156, job_tables::K::radio, pattern_jobs[3].text},
    {1157, job_tables::K::radio, pattern_jobs[4].text},
    {1158, job_tables::K::radio, pattern_jobs[5].text},
    {0, job_tables::K::group, "Wavelength"},
    {1207, job_tables::K::combo, "", 1, job_tables::anode_texts},
    {0, job_tables::K::label, "Lambda1"},
    {1159, job_tables::K::real, ""},
    {0, job_tables::K::label, "Lambda2"},
    {1160, job_tables::K::real, ""},
    {0, job_tables::K::label, "(I2/I1)"},
    {1161, job_tables::K::real, ""},
}};
inline constexpr gui::DialogDecl dialog_303{303, "Refinement / Simulation", dialog_303_controls};
inline constexpr std::array<gui::ControlDecl, 18> dialog_109_controls{{
    {0, job_tables::K::group, "Peak Shape"},
    {1107, job_tables::K::combo, "", 1, job_tables::peak_texts},
    {1286, job_tables::K::radio, "Codefil.SHP", 1},
    {1288, job_tables::K::radio, "Global.SHP"},
    {0, job_tables::K::group, "Scattering Variable"},
    {1162, job_tables::K::radio, "2Theta", 1},
    {1163, job_tables::K::radio, "T.O.F. (microseconds)"},
    {1164, job_tables::K::radio, "Energy (keV)"},
    {1098, job_tables::K::label, "Theta_min:"},
    {1165, job_tables::K::real, ""},
    {1130, job_tables::K::label, "Theta_max:"},
    {1166, job_tables::K::real, ""},
    {0, job_tables::K::label, "Step:"},
    {1167, job_tables::K::real, ""},
    {0, job_tables::K::label, "Range of calculation of a single reflection in units of FWHM:"},
    {1168, job_tables::K::real, ""},
    {0, job_tables::K::label, "Incident beam angle at sample surface (deg):"},
    {1169, job_tables::K::real, ""},
}};
inline constexpr gui::DialogDecl dialog_109{109, "Pattern Calculation/Peak Shape", dialog_109_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> pattern_data_pages{&dialog_304, &dialog_303, &dialog_109};
inline constexpr std::array<gui::ControlDecl, 4> dialog_300_controls{{
    {1441, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pattern_data_pages},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_300{dialog_pattern_data, "Profile Data Information: ", dialog_300_controls};

inline constexpr std::array<gui::ControlDecl, 12> dialog_121_controls{{
    {0, job_tables::K::group, "Instrumental Resolution Function"},
    {1108, job_tables::K::radio, resolution_functions[0].text, 1},
    {1295, job_tables::K::radio, resolution_functions[1].text},
    {20001, job_tables::K::radio, resolution_functions[2].text},
    {1296, job_tables::K::radio, resolution_functions[3].text},
    {20002, job_tables::K::radio, resolution_functions[4].text},
    {1297, job_tables::K::radio, resolution_functions[5].text},
    {1298, job_tables::K::radio, resolution_functions[6].text},
    {1299, job_tables::K::radio, resolution_functions[7].text},
    {0, job_tables::K::label, "Name of IRF file:"},
    {1185, job_tables::K::edit, ""},
    {1105, job_tables::K::push, "Browse..."},
}};
inline constexpr gui::DialogDecl dialog_121{121, "IRF", dialog_121_controls};
inline constexpr std::array<gui::ControlDecl, 22> dialog_301_controls{{
    {0, job_tables::K::group, "External Correction of Integrated/Profile Intensities"},
    {1291, job_tables::K::radio, intensity_corrections[0].text, 1},
    {1292, job_tables::K::radio, intensity_corrections[1].text},
    {1293, job_tables::K::radio, intensity_corrections[2].text},
    {0, job_tables::K::group, "Preferred Orientation"},
    {1110, job_tables::K::radio, orientation_functions[0].text, 1},
    {1187, job_tables::K::radio, orientation_functions[1].text},
    {1188, job_tables::K::radio, orientation_functions[2].text},
    {1189, job_tables::K::radio, orientation_functions[3].text},
    {0, job_tables::K::group, "Corrections"},
    {0, job_tables::K::label, "Correction for iluminated area exceeding the Sample surface:"},
    {1183, job_tables::K::real, ""},
    {0, job_tables::K::label, "Monochromator Polarization Correction (cos^2ThetaMon):"},
    {1096, job_tables::K::real, ""},
    {1184, job_tables::K::label, "Fraction of mosaic-crystal (transmission):"},
    {1095, job_tables::K::real, ""},
    {0, job_tables::K::label, "Absorption Correction Coefficient (muR):"},
    {1036, job_tables::K::real, ""},
    {0, job_tables::K::label, "Peaks below this 2Theta limit are corrected for asymmetry:"},
    {1037, job_tables::K::real, ""},
    {0, job_tables::K::group, "Absorption correction (T.O.F.)"},
    {1109, job_tables::K::combo, "", 1, job_tables::absorption_texts},
}};
inline constexpr gui::DialogDecl dialog_301{301, "Corrections", dialog_301_controls};
inline constexpr std::array<const gui::DialogDecl*, 2> geometry_pages{&dialog_121, &dialog_301};
inline constexpr std::array<gui::ControlDecl, 6> dialog_302_controls{{
    {0, job_tables::K::group, "Diffraction Geometry"},
    {1114, job_tables::K::combo, "", 1, job_tables::geometry_texts},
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
inline constexpr std::array<std::string_view, 6> reflection_texts{reflection_lists[0].text, reflection_lists[1].text,
                                                                  reflection_lists[2].text, reflection_lists[3].text,
                                                                  reflection_lists[4].text, reflection_lists[5].text};
}  // namespace job_tables
inline constexpr std::array<gui::ControlDecl, 23> contribution_page_controls{{
    {1300, job_tables::K::check, "Current Phase contributes to the pattern"},
    {0, job_tables::K::group, "Pattern"},
    {1301, job_tables::K::radio, phase_pattern_kinds[0].text, 1},
    {1302, job_tables::K::radio, phase_pattern_kinds[1].text},
    {1303, job_tables::K::radio, phase_pattern_kinds[2].text},
    {1304, job_tables::K::radio, phase_pattern_kinds[3].text},
    {1305, job_tables::K::radio, phase_pattern_kinds[4].text},
    {1306, job_tables::K::radio, phase_pattern_kinds[5].text},
    {0, job_tables::K::group, "Peak Shape"},
    {1307, job_tables::K::combo, "", 1, job_tables::phase_peak_texts},
    {1286, job_tables::K::radio, "Codefil.shp", 1},
    {1288, job_tables::K::radio, "Global.shp"},
    {0, job_tables::K::label, "Reflection list:"},
    {1308, job_tables::K::combo, "", 1, job_tables::reflection_texts},
    {1568, job_tables::K::check,
     "Use special control of parameters for peak overlap, rejected reflections for current phase"},
    {0, job_tables::K::label, "Brindley coefficient:"},
    {1309, job_tables::K::real, ""},
    {1316, job_tables::K::label, "Global weight of the integrated intensity data vs profile data:"},
    {1313, job_tables::K::real, ""},
    {1317, job_tables::K::label, "Factor for excluding reflections [  I < Factor * Sigma(I) ]:"},
    {1314, job_tables::K::real, ""},
    {1318, job_tables::K::label, "Weights are divided by reduced Chi**2 of precedent cycle:"},
    {1315, job_tables::K::real, ""},
}};
inline constexpr std::array<gui::DialogDecl, 7> contribution_pages{{
    {216, "Pattern 1", contribution_page_controls},
    {217, "Pattern 2", contribution_page_controls},
    {218, "Pattern 3", contribution_page_controls},
    {219, "Pattern 4", contribution_page_controls},
    {220, "Pattern 5", contribution_page_controls},
    {221, "Pattern 6", contribution_page_controls},
    {222, "Pattern 7", contribution_page_controls},
}};
inline constexpr std::array<const gui::DialogDecl*, 7> contribution_page_list{
    &contribution_pages[0], &contribution_pages[1], &contribution_pages[2], &contribution_pages[3],
    &contribution_pages[4], &contribution_pages[5], &contribution_pages[6]};
inline constexpr std::array<gui::ControlDecl, 4> dialog_168_controls{{
    {1170, job_tables::K::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, contribution_page_list},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_168{dialog_pattern_contribution, "Pattern Contribution Information",
                                            dialog_168_controls};

// ---- dialog 122
namespace job_tables {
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
inline constexpr std::array<gui::GridColumn, 5> tabulated_columns{{{gui::ColumnKind::text, "Symbol", 0, {}},
                                                                   {gui::ColumnKind::text, "Df'", 0, {}},
                                                                   {gui::ColumnKind::text, "Df\"", 0, {}},
                                                                   {gui::ColumnKind::text, "Sin_T/L", 0, {}},
                                                                   {gui::ColumnKind::text, "Value", 0, {}}}};
}  // namespace job_tables
inline constexpr std::array<gui::ControlDecl, 11> dialog_122_controls{{
    {0, job_tables::K::label, "Total Number of Scattering Sets:"},
    {1188, job_tables::K::label, "0"},
    {1189, job_tables::K::check, "Analytical Function / Df',Df'' + internal exponential expansion coefficients"},
    {1186, job_tables::K::spin, "", 0, {}, 0, scattering_sets},
    {1193, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::analytic_columns},
    {1192, job_tables::K::check, "Tabulated Form Factors"},
    {1297, job_tables::K::spin, "", 0, {}, 0, scattering_sets},
    {1194, job_tables::K::grid, "", 0, {}, INT_MIN, INT_MAX, job_tables::tabulated_columns},
    {gui::dialog_ok, job_tables::K::ok, "OK"},
    {gui::dialog_cancel, job_tables::K::cancel, "Cancel"},
    {gui::dialog_help, job_tables::K::push, "Help"},
}};
inline constexpr gui::DialogDecl dialog_122{dialog_scattering_sets,
                                            "User given Scattering Sets: ", dialog_122_controls};

}  // namespace dossel
