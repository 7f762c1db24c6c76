// crv_preferences, the tables of dialog 115 "Preferences": its tab control
// with eight pages, each page a dialog of its own (118 Environment, 111
// Graphic 2D, 112 Graphic 3D, 114 Graphic 3D Surf, 116 Profiles Data, 117
// Profile PRF, 113 QuickView PRF, 125 Graph 2D contour), and the
// identifiers the dialog's code addresses. A colour is a push button and a
// swatch beside it: an edit field kept disabled whose background shows the
// colour. The lists are filled at run time.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"

namespace crv {

namespace pref_ids {
// Only the tab control carries the eight page dialogs. The buttons that save, load, apply and exit
// belong to dialog 115 itself, so they stay outside the pages.
inline constexpr int dialog = 115, tab = 1075;
// Each constant is both the number of a page and the id given to its gui::DialogDecl further down.
// The ids of fixed captions are built from the same number, so 118 gives captions from 11801 on.
inline constexpr int environment = 118, graph2d = 111, graph3d = 112, surface = 114, profiles = 116, prf = 117,
                     quickview = 113, contour = 125;
// Apply and exit are declared in dialog_115_controls with the kinds ok and cancel. The three
// preference-file actions are plain push buttons with ids of their own.
inline constexpr int apply = 1, exit = 2, save_global = 1076, save_local = 1321, load_local = 1393;

// 118
inline constexpr int suite_dir = 1232, program = 1563, always_save = 1235, editor = 1233, internal_editor = 1236,
                     browser = 1234, pdf = 1387, cif = 1389, ps = 1391, compression = 1645, prefix = 1576;
// A button has no fixed distance from its edit field: 1232 goes with 1237, but 1563 goes with
// 1564. Pair them by name, as page_118 does, and not by adding an offset.
inline constexpr int search_suite = 1237, select_program = 1564, select_editor = 1238, select_browser = 1239,
                     select_pdf = 1388, select_cif = 1390, select_ps = 1392, select_compression = 1646;

// 111: rows title, x label, y label, legend, x scale, y scale (0 none).
inline constexpr std::array<int, 6> row_button{1078, 1084, 1090, 0, 1096, 1102};
// Entry 3, the legend, is 0 here and in row_button because that row has no colour. Code that walks
// all six rows must skip the 0, which is not the id of a control.
inline constexpr std::array<int, 6> row_swatch{1077, 1083, 1292, 0, 1095, 1101};
// The rows share one index across the row_ tables, so entry 4 is the x scale in each of them. For
// entries 4 and 5 the list in this column offers number formats instead of positions.
inline constexpr std::array<int, 6> row_position{1080, 1085, 1091, 1302, 1098, 1103};  // scales: the formats
inline constexpr std::array<int, 6> row_font{1079, 1086, 1092, 1303, 1294, 1104};
inline constexpr std::array<int, 6> row_style{1081, 1087, 1093, 1295, 1099, 1105};
// These are spin controls whose limits are set in page_111 and not here: 10 to 60 for the title, 1
// to 40 for the two axis labels, 1 to 30 for the legend and both scales.
inline constexpr std::array<int, 6> row_size{1088, 1296, 1298, 1297, 1100, 1304};
inline constexpr int back2d_button = 1059, back2d_swatch = 1057, fore2d_button = 1060, fore2d_swatch = 1058;
inline constexpr int title_single = 1301, title_multi = 1283;

// 112
inline constexpr int title3d = 1284, back3d_button = 1074, back3d_swatch = 1073, type3d = 1223;

// 114: background, lattice, minimum z, maximum z.
inline constexpr int title_surface = 1287, type_surface = 1222;
// Entry k belongs with surface_swatch[k], and page_114 attaches the captions by the same index.
// Reordering one table alone would make a button colour the wrong swatch.
inline constexpr std::array<int, 4> surface_button{1065, 1066, 1067, 1068};
inline constexpr std::array<int, 4> surface_swatch{1061, 1062, 1063, 1064};

// 116, per curve slot.
inline constexpr std::array<int, 12> line_button{1187, 1191, 1195, 1196, 1197, 1198,
                                                 1139, 1143, 1152, 1161, 1170, 1179};
// The ids of successive slots follow no regular step (1107, 1115, 1118, 1121), so a slot's control
// has to be found through the table. Index 0 is the slot captioned "1" on the page.
inline constexpr std::array<int, 12> line_swatch{1107, 1115, 1118, 1121, 1126, 1129,
                                                 1134, 1142, 1151, 1160, 1169, 1178};
inline constexpr std::array<int, 12> line_style{1108, 1205, 1206, 1122, 1207, 1208,
                                                1135, 1144, 1153, 1162, 1171, 1180};
inline constexpr std::array<int, 12> line_pitch{1109, 1209, 1210, 1123, 1211, 1212,
                                                1136, 1145, 1154, 1163, 1172, 1181};
inline constexpr std::array<int, 12> marker_button{1199, 1200, 1201, 1202, 1203, 1204,
                                                   1140, 1147, 1156, 1165, 1174, 1183};
inline constexpr std::array<int, 12> marker_swatch{1110, 1116, 1119, 1124, 1127, 1130,
                                                   1137, 1182, 1146, 1155, 1164, 1173};
inline constexpr std::array<int, 12> marker_type{1213, 1214, 1215, 1216, 1217, 1131,
                                                 1218, 1148, 1157, 1166, 1175, 1184};
inline constexpr std::array<int, 12> marker_size{1082, 1089, 1094, 1097, 1106, 1132,
                                                 1138, 1149, 1158, 1167, 1176, 1185};
// One check box per slot. It is the last of the nine tables that CRV_PREF_SLOT reads with one
// index, so a further slot needs an entry in all nine.
inline constexpr std::array<int, 12> match{1114, 1117, 1120, 1125, 1128, 1133,
                                           1141, 1150, 1159, 1168, 1177, 1186};
// These controls stand in the "All" row under the twelve slots. The row covers line colour, style,
// pitch, marker colour and marker type; it has no control for marker size or colour matching, and
// its two colour buttons have no swatch.
inline constexpr int all_line_colour = 1188, all_style = 1189, all_pitch = 1190, all_marker_colour = 1192,
                     all_marker = 1193;

// 117
inline constexpr int prf_number = 1240, prf_file = 1241;
// Reflexions have a colour and a pitch only, with no style, marker or size, unlike the calc_ and
// diff_ sets below. Code shared by the three sets has to allow for that.
inline constexpr int refl_button = 1256, refl_swatch = 1252, refl_pitch = 1253, live = 1260;
inline constexpr int calc_button = 1255, calc_swatch = 1251, calc_style = 1243, calc_pitch = 1242,
                     calc_marker = 1244, calc_size = 1194;
inline constexpr int diff_button = 1254, diff_swatch = 1250, diff_style = 1249, diff_pitch = 1248,
                     diff_marker = 1247, diff_size = 1245;
// The first three ids that are check boxes here are independent switches: show_excl, excl_match
// and excl_sides. The colour pair follows the button and swatch pattern of the other pages, and
// hide_negative sits in a separate group for the Y axis.
inline constexpr int show_excl = 1394, excl_match = 1396, excl_sides = 1395, excl_button = 1398,
                     excl_swatch = 1399, hide_negative = 1397;

// 113
inline constexpr int qv_back_button = 1071, qv_back_swatch = 1069, qv_fore_button = 1072, qv_fore_swatch = 1070;

// 125: background, foreground, minimum z, maximum z; the palette.
inline constexpr int title_contour = 1286, type_contour = 1281, granularity = 1442, levels = 1484,
                     palette_a = 1506;
// The order is like that of surface_button except for entry 1, which is the foreground here and
// the lattice there.
inline constexpr std::array<int, 4> contour_button{1277, 1278, 1279, 1280};
inline constexpr std::array<int, 4> contour_swatch{1273, 1274, 1275, 1276};
// These are the first ids of two runs of twenty. Entry k has swatch 1444 + k - 1 and button 1464 +
// k - 1, so entry 20 uses 1463 and 1483. The runs touch each other and then levels at 1484: an
// entry 21 would give its swatch id 1464, which is already the button of entry 1.
inline constexpr int palette_swatch_1 = 1444, palette_button_1 = 1464;
}  // namespace pref_ids

namespace pref_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace p = pref_ids;

// The declaration is identical to the one edit() makes; the separate name only marks the role in
// the tables. Nothing in it disables the field or sets its background, so the dialog's code has to
// do both.
constexpr ControlDecl swatch(int id) { return {id, ControlKind::edit, ""}; }
constexpr ControlDecl push(int id, std::string_view text) { return {id, ControlKind::push, text}; }
constexpr ControlDecl list(int id) { return {id, ControlKind::combo, ""}; }
// The braces fill the fields of ControlDecl by position, with the two limits last. A field
// inserted before them in that type would shift the values, here and in the tab entry of
// dialog_115_controls.
constexpr ControlDecl spin(int id, int low, int high) { return {id, ControlKind::spin, "", 1, {}, low, high}; }
// Captions that no code addresses get the page number times 100 plus a running number, such as
// 11802. This keeps them clear of the four-digit ids in pref_ids.
constexpr ControlDecl label(int id, std::string_view text) { return {id, ControlKind::label, text}; }
constexpr ControlDecl group(int id, std::string_view text) { return {id, ControlKind::group, text}; }
constexpr ControlDecl edit(int id) { return {id, ControlKind::edit, ""}; }
constexpr ControlDecl check(int id, std::string_view text) { return {id, ControlKind::check, text}; }

// Each utility is a run of caption, edit field and button. The exceptions are the check boxes,
// which carry their own text, and the command prefix, which is typed in and has no button to
// choose a file.
inline constexpr ControlDecl page_118[] = {
    group(11801, " Tessaro Suite context"),
    label(11802, "Path Tessaro"), edit(p::suite_dir), push(p::search_suite, "Search..."),
    label(11803, "Tessaro exe"), edit(p::program), push(p::select_program, "Select..."),
    check(p::always_save, "Always save context"),
    group(11804, " Program utilities"),
    label(11805, "Text editor"), edit(p::editor), push(p::select_editor, "Select..."),
    check(p::internal_editor, "Use internal text editor"),
    label(11806, "Web navigator"), edit(p::browser), push(p::select_browser, "Select..."),
    label(11807, "PDF reader"), edit(p::pdf), push(p::select_pdf, "Select..."),
    label(11808, "CIF viewer"), edit(p::cif), push(p::select_cif, "Select..."),
    label(11809, "PS viewer"), edit(p::ps), push(p::select_ps, "Select..."),
    label(11810, "Compression"), edit(p::compression), push(p::select_compression, "Select..."),
    label(11811, "Prefix command for invoking console programs"), edit(p::prefix),
};

// Expands to the seven controls of one text row. It is a macro because a function could return
// only one ControlDecl, not several elements of the list. The caption id is 11110 + k, so k = 5
// gives 11115. The comma after the last control is left to the place of use.
#define CRV_PREF_ROW_2D(k, caption, low, high)                                                      \
  label(11110 + (k), caption), push(p::row_button[k], "Color"), swatch(p::row_swatch[k]),          \
      list(p::row_position[k]), list(p::row_font[k]), list(p::row_style[k]), spin(p::row_size[k], low, high)

// The legend row is written out because its button and swatch ids are 0 and the macro would
// declare two controls with that id. Its caption 11113 is the number the macro would have given
// for k = 3, so the numbering stays unbroken.
inline constexpr ControlDecl page_111[] = {
    group(11101, "Frame Graph 2D"),
    label(11102, "Background"), push(p::back2d_button, "Color"), swatch(p::back2d_swatch),
    label(11103, "Foreground"), push(p::fore2d_button, "Color"), swatch(p::fore2d_swatch),
    group(11104, "Title graph 2D"),
    label(11105, "Single"), edit(p::title_single),
    label(11106, "Multi"), edit(p::title_multi),
    group(11107, "Text preferences"),
    CRV_PREF_ROW_2D(0, "Title", 10, 60),
    CRV_PREF_ROW_2D(1, "Label X", 1, 40),
    CRV_PREF_ROW_2D(2, "Label Y", 1, 40),
    label(11113, "Legend"), list(p::row_position[3]), list(p::row_font[3]), list(p::row_style[3]),
    spin(p::row_size[3], 1, 30),
    CRV_PREF_ROW_2D(4, "Scale X", 1, 30),
    CRV_PREF_ROW_2D(5, "Scale Y", 1, 30),
};
#undef CRV_PREF_ROW_2D

// The title field has no label of its own; the caption of the group before it serves as one. The
// pages for surface and contour plots do the same.
inline constexpr ControlDecl page_112[] = {
    group(11201, "Title for graph multi file 3D"), edit(p::title3d),
    group(11202, "Plot 3D"),
    label(11203, "Background"), push(p::back3d_button, "Change"), swatch(p::back3d_swatch),
    label(11204, "Type"), list(p::type3d),
};

// The captions are tied to the colour tables by index alone: 0 background, 1 lattice, 2 minimum z,
// 3 maximum z.
inline constexpr ControlDecl page_114[] = {
    group(11401, "Title for graph multi file 3D surface"), edit(p::title_surface),
    label(11402, "Type graph"), list(p::type_surface),
    group(11403, "Plot 3D Surface"),
    label(11404, "Background"), push(p::surface_button[0], "Change"), swatch(p::surface_swatch[0]),
    label(11405, "Lattice"), push(p::surface_button[1], "Change"), swatch(p::surface_swatch[1]),
    label(11406, "Minimun Z"), push(p::surface_button[2], "Change"), swatch(p::surface_swatch[2]),
    label(11407, "Maximum Z"), push(p::surface_button[3], "Change"), swatch(p::surface_swatch[3]),
};

// Expands to the ten controls of one curve slot. k counts from 0 while the caption counts from 1,
// so k = 11 shows "12" and has caption id 11621, below the 11630 of the "All" row.
#define CRV_PREF_SLOT(k, caption)                                                                     \
  label(11610 + (k), caption), push(p::line_button[k], "Color"), swatch(p::line_swatch[k]),          \
      list(p::line_style[k]), list(p::line_pitch[k]), push(p::marker_button[k], "Color"),             \
      swatch(p::marker_swatch[k]), list(p::marker_type[k]), spin(p::marker_size[k], 1, 30),           \
      check(p::match[k], "Match color")

// The array is constexpr, so a slot index past 11 would read outside the id tables in a constant
// expression and fail to compile.
inline constexpr ControlDecl page_116[] = {
    group(11601, "Line preferences / Marker preferences / Match color"),
    CRV_PREF_SLOT(0, "1"), CRV_PREF_SLOT(1, "2"), CRV_PREF_SLOT(2, "3"), CRV_PREF_SLOT(3, "4"),
    CRV_PREF_SLOT(4, "5"), CRV_PREF_SLOT(5, "6"), CRV_PREF_SLOT(6, "7"), CRV_PREF_SLOT(7, "8"),
    CRV_PREF_SLOT(8, "9"), CRV_PREF_SLOT(9, "10"), CRV_PREF_SLOT(10, "11"), CRV_PREF_SLOT(11, "12"),
    label(11630, "All"), push(p::all_line_colour, "Same color"), list(p::all_style), list(p::all_pitch),
    push(p::all_marker_colour, "Same color"), list(p::all_marker),
};
#undef CRV_PREF_SLOT

// Two labels take their ids from pref_ids instead of the 117xx numbering, so that code can address
// them. Their texts are what shows until something replaces them.
inline constexpr ControlDecl page_117[] = {
    group(11701, "Yobs"),
    label(11702, "Profile # :"), label(p::prf_number, "---"),
    label(11703, "Filename :"), label(p::prf_file, "--- No file PRF loaded --"),
    group(11704, " Reflexions preferences ."),
    label(11705, "Reflexions"), push(p::refl_button, "Color"), swatch(p::refl_swatch), list(p::refl_pitch),
    check(p::live, "Enable Live mode  Reflexions"),
    group(11706, " Ycalc / Ydif preferences ."),
    label(11707, "Ycalc"), push(p::calc_button, "Color"), swatch(p::calc_swatch), list(p::calc_style),
    list(p::calc_pitch), list(p::calc_marker), spin(p::calc_size, 1, 30),
    label(11708, "Ydif"), push(p::diff_button, "Color"), swatch(p::diff_swatch), list(p::diff_style),
    list(p::diff_pitch), list(p::diff_marker), spin(p::diff_size, 1, 30),
    group(11709, "Exclude regions preferences"),
    check(p::show_excl, "Show exclude regions"), check(p::excl_match, "Match color with foreground"),
    check(p::excl_sides, "Ignore exclude region at sides"),
    label(11710, "Color"), push(p::excl_button, "Color"), swatch(p::excl_swatch),
    group(11711, "Axe Y"), check(p::hide_negative, "Hide negative values"),
};

inline constexpr ControlDecl page_113[] = {
    group(11301, "Windowd QuickView PRF"),
    label(11302, "Background"), push(p::qv_back_button, "Change"), swatch(p::qv_back_swatch),
    label(11303, "Foreground"), push(p::qv_fore_button, "Change"), swatch(p::qv_fore_swatch),
};

// k has to be written as a plain number, because #k turns the argument itself into the caption.
// Entries count from 1, hence the - 1 in the ids. Captions run from 12511 to 12530, which is why
// "# Levels" uses 12540.
#define CRV_PREF_ENTRY(k) \
  label(12510 + (k), #k), swatch(p::palette_swatch_1 + (k) - 1), push(p::palette_button_1 + (k) - 1, "C")

// Each CRV_PREF_ENTRY adds a caption, a swatch and a button, so the twenty entries supply sixty
// controls of this page. The number of levels is limited to 3 to 50.
inline constexpr ControlDecl page_125[] = {
    group(12501, "Title for graph multi file 2D contour"), edit(p::title_contour),
    label(12502, "Type graph"), list(p::type_contour),
    group(12503, "Plot 2D contour"),
    label(12504, "Background"), push(p::contour_button[0], "Change"), swatch(p::contour_swatch[0]),
    label(12505, "Foreground"), push(p::contour_button[1], "Change"), swatch(p::contour_swatch[1]),
    label(12506, "Minimun Z"), push(p::contour_button[2], "Change"), swatch(p::contour_swatch[2]),
    label(12507, "Maximum Z"), push(p::contour_button[3], "Change"), swatch(p::contour_swatch[3]),
    group(12508, "Type graph Fill Custom setting"),
    label(12509, "Granularity"), list(p::granularity),
    label(12540, "# Levels"), spin(p::levels, 3, 50),
    push(p::palette_a, "Palette A"),
    CRV_PREF_ENTRY(1), CRV_PREF_ENTRY(2), CRV_PREF_ENTRY(3), CRV_PREF_ENTRY(4), CRV_PREF_ENTRY(5),
    CRV_PREF_ENTRY(6), CRV_PREF_ENTRY(7), CRV_PREF_ENTRY(8), CRV_PREF_ENTRY(9), CRV_PREF_ENTRY(10),
    CRV_PREF_ENTRY(11), CRV_PREF_ENTRY(12), CRV_PREF_ENTRY(13), CRV_PREF_ENTRY(14), CRV_PREF_ENTRY(15),
    CRV_PREF_ENTRY(16), CRV_PREF_ENTRY(17), CRV_PREF_ENTRY(18), CRV_PREF_ENTRY(19), CRV_PREF_ENTRY(20),
};
#undef CRV_PREF_ENTRY

// Each of these declarations joins a page's number and title to its control array, so it has to
// follow that array in the file.
inline constexpr gui::DialogDecl decl_118{p::environment, "Environment", page_118};
inline constexpr gui::DialogDecl decl_111{p::graph2d, "Graphic 2D", page_111};
inline constexpr gui::DialogDecl decl_112{p::graph3d, "Graphic 3D", page_112};
inline constexpr gui::DialogDecl decl_114{p::surface, "Graphic 3D Surf", page_114};
inline constexpr gui::DialogDecl decl_116{p::profiles, "Profiles Data", page_116};
inline constexpr gui::DialogDecl decl_117{p::prf, "Profile PRF", page_117};
inline constexpr gui::DialogDecl decl_113{p::quickview, "QuickView PRF", page_113};
inline constexpr gui::DialogDecl decl_125{p::contour, "Graph 2D contour", page_125};
// The pages are listed in the dialog's own order and not by number. A new page needs its
// declaration above and its address here, as this list is the only link from the tab control to
// the pages.
inline constexpr const gui::DialogDecl* pages[] = {&decl_118, &decl_111, &decl_112, &decl_114,
                                                   &decl_116, &decl_117, &decl_113, &decl_125};

// The tab entry spells out every earlier field to reach the last one, pages. INT_MIN and INT_MAX
// stand where spin() puts its limits and leave the range open.
inline constexpr ControlDecl dialog_115_controls[] = {
    {p::tab, ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pages},
    push(p::save_global, "Save global preferences"),
    push(p::save_local, "Save local pref."),
    push(p::load_local, "Load local pref."),
    {p::apply, ControlKind::ok, "Apply"},
    {p::exit, ControlKind::cancel, "Exit"},
};
}  // namespace pref_detail

// This is the root of the whole tree: it leads to the controls of dialog 115, from there to the
// tab control, and through pages to the eight page dialogs.
inline constexpr gui::DialogDecl preferences_decl{pref_ids::dialog, "Preferences", pref_detail::dialog_115_controls};

}  // namespace crv
