// Curvix's resources as tables: the main menu 30001 with the identifiers
// its commands arrive with, the four toolbars 30101 to 30104 (a button
// shares its menu item's identifier, so one state call switches both) and
// the modeless clipboard dialog 128.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace menu_ids {
// File
inline constexpr int open_pattern = 40014, open_prf = 40016, open_buffer = 40015, open_raw = 40157;
// The mode setters' tables hold none of these three commands, so a change of graph or calculation
// mode leaves their state alone.
inline constexpr int open_numor = 40212, open_numors_instrument = 40211, view_numor_header = 40210;
// save_buffer and save_graphic are enabled in the five graph columns of the mode table and greyed
// in its none column; save_dat and save_xys have no row there and are not switched by a mode.
inline constexpr int save_dat = 40208, save_xys = 40209, save_buffer = 40009, save_graphic = 40044;
inline constexpr int quick_view = 40030, curvane_2d = 40169, generic_graphs = 40179, print = 40122;
// Both commands also have buttons in the start set, which heads toolbars 30101, 30102 and 30103,
// so they stay on the bar when the mode changes it.
inline constexpr int reset = 40019, exit = 40005;
inline constexpr std::array<int, 5> recent = {40038, 40067, 40068, 40069, 40070};
// Plot
inline constexpr int focus = 40021, view_target_centre = 40111, graph2d = 40027, graph3d = 40028;
// A plot type's item is greyed while its own mode runs: 40031 is off in the contour column, 40125
// in the surface column. opengl_model has no column of its own and stays enabled in all four modes
// from multi to graph3dsurf.
inline constexpr int graph2dcontour = 40031, graph3dsurf = 40125, opengl_model = 40022;
// Profiles
inline constexpr int shift = 40141, offset_align = 40149, scaling_x = 40124, scaling_y = 40115;
// Normalizing needs the multi mode, while copy, show, sorting and delete also work in the single
// mode. The last one is called del because delete is a C++ keyword.
inline constexpr int normalize = 40026, copy_profile = 40102, show = 40023, sorting = 40025, del = 40037;
// Options
inline constexpr int select_excl = 40110, insert_excl = 40151, admin_excl = 40034, playing = 40158;
inline constexpr int preferences = 40033;
// X space (the menu itself carries 40006)
inline constexpr int xspace_menu = 40006, to_2theta = 40042, to_tof = 40043, to_d = 40017, to_q = 40089;
// The X space entries are marked keep in the graph columns: a switch between plots leaves them as
// they were, and the none column greys them. Their menu 40006 is switched separately, and is
// enabled even in the none mode.
inline constexpr int to_s = 40081, change_wavelength = 40087, change_dtt = 40088;
// Calculations
inline constexpr int summation = 40100, difference = 40101, multiply_shift = 40162, average = 40123;
// smoothing_menu is the heading of a submenu, switched by its identifier like a plain command.
// polynomial has no row in the mode table, so only this heading is switched on its behalf, while
// fourier has its own row.
inline constexpr int efficiency = 40163, smoothing_menu = 40035, fourier = 40020, polynomial = 40090;
// Calculation mode 1. set_calcmode first greys the items of all the calculations, then ticks the
// heading 40024 and enables fit_disable in place of fit_enable, so Enable and Disabled act as a
// pair that shows which way the mode can go.
inline constexpr int fit_menu = 40024, fit_enable = 40095, fit_disable = 40099, fit_auto = 40194;
inline constexpr int fit_clear = 40146, fit_start = 40150;
// Calculation mode 2, with the same pairing as the fit: mode 0 offers 40096, mode 2 offers 40097
// and ticks the heading 40091.
inline constexpr int peaks_menu = 40091, peaks_enable = 40096, peaks_disable = 40097, peaks_auto = 40092;
// Mode 2 enables satellites only if profileprfloaded is set; the other items here need nothing but
// the mode.
inline constexpr int satellites = 40180, peaks_clear = 40147, insert_peak = 40093, delete_peak = 40094;
// Mode 2 enables the heading 40008 and the other calculation modes grey it. The format items below
// it are in no mode table, so a new format needs no entry there.
inline constexpr int save_peaks_menu = 40008, peaks_free = 40010, peaks_dicvol = 40098, peaks_ito = 40160;
inline constexpr int peaks_wavect = 40177, peaks_treor = 40191;
// Calculation mode 3: mode 0 offers 40138, mode 3 offers 40139 and ticks the heading 40120.
inline constexpr int bgr_menu = 40120, bgr_enable = 40138, bgr_disable = 40139, bgr_auto = 40159;
// save_bgr is the lowest identifier of the set and so equals first_command; a command numbered
// below it would need that bound lowered too.
inline constexpr int bgr_clear = 40148, insert_point = 40144, delete_point = 40145, save_bgr = 40002;
// Ext. Applications
inline constexpr int cmd_window = 40128, explorer = 40132, text_editor = 40107, run_tessaro = 40135;
inline constexpr int run_dossel = 40117, run_gvalsum = 40129, run_normode = 40142, run_gdensel = 40134;
inline constexpr int run_vistel = 40108, run_dicvol = 40188, run_ito = 40192, run_wavect = 40178;
// prepare_qzf is the highest identifier and equals last_command, so a command added after it must
// raise that bound as well.
inline constexpr int run_treor = 40193, run_fetcha = 40197, run_gofar = 40207, prepare_qzf = 40213;
// Tools
inline constexpr int crystcalc = 40140, hkl_gen = 40154;
// Help
inline constexpr int guide_ascii = 40082, guide_pdf = 40085, guide_html = 40084, vistel_guide = 40086;
// No Help command has a row in the mode tables, so the mode setters leave help as it is in every
// mode.
inline constexpr int news = 40076, tsxnews_editor = 40121, tsxnews_html = 40156, web_site = 40130;
inline constexpr int download_curvix = 40080, download_suite = 40079, about = 40018;
// Toolbar buttons that no menu holds
inline constexpr int edit_pcr = 40104, shift_all = 40105, standard_mouse = 40113;
// These buttons come and go with toolbar_nav: the single and multi setters place it at position 4,
// while the none mode and the other graph modes put 0 there. No mode setter switches them one by
// one.
inline constexpr int all_left = 40133, left = 40106, right = 40109, right_end = 40116;
inline constexpr int go_up = 40118, go_down = 40119, contract = 40136, expand = 40137;
// Both buttons belong to the start set, so toolbars 30102 and 30103 carry them too.
inline constexpr int view_sequential = 40155, run_sequential = 40161;
// The range of identifiers the root window's commands use.
inline constexpr int first_command = 40002, last_command = 40213;
}  // namespace menu_ids

inline constexpr int main_menu_number = 30001;
// The order of the numbers matters: toolbar_items gives the start set to the whole range from
// toolbar_start to toolbar_graphs, so these three must stay consecutive and toolbar_nav outside
// them.
inline constexpr int toolbar_start = 30101, toolbar_calc = 30102, toolbar_graphs = 30103, toolbar_nav = 30104;

namespace detail {
using gui::MenuItem;
using K = gui::MenuKind;
// A flat list read in order: a popup opens a new top menu, and items belong to it until the next
// popup, or to a submenu until its submenu_end. Headings with identifier 0 are not switched; those
// with a number are, by the mode setters. The numbers repeat those of menu_ids and must change
// together with them. The five "<Empty>" texts are rewritten by update_recent_files_menu.
inline constexpr MenuItem main_menu_items[] = {
    {K::popup, 0, "&File"},
    {K::popup_item, 40014, "Open Pattern file (*.dat)"},
    {K::popup_item, 40016, "Open Rietveld/Profile file (*.prf)"},
    {K::popup_item, 40015, "Open Buffer file (*.buf)"},
    {K::popup_item, 40157, "Open Raw Data file (QWB: raa, rab)"},
    {K::popup_item, 40212, "Open Numor File (ZQH)"},
    {K::popup_item, 40211, "Open ZQH Instrument + Numors"},
    {K::popup_item, 40210, "View Header Numor..."},
    {K::submenu, 0, "Save Pattern file"},
    {K::popup_item, 40208, "Free Format File (.dat)"},
    {K::popup_item, 40209, "XY / XYS Data File (.xys)"},
    {K::submenu_end, 0, ""},
    {K::popup_item, 40009, "Save Buffer file..."},
    {K::popup_item, 40044, "Save Graphic into file..."},
    {K::popup_item, 40030, "Quick View PRF"},
    {K::popup_item, 40169, "Curvane 2D"},
    {K::popup_item, 40179, "Curvane Generic Graphs"},
    {K::popup_item, 40122, "Print..."},
    {K::popup_item, 40019, "Reset"},
    {K::popup_item, 40038, "1. <Empty>"},
    {K::popup_item, 40067, "2. <Empty>"},
    {K::popup_item, 40068, "3. <Empty>"},
    {K::popup_item, 40069, "4. <Empty>"},
    {K::popup_item, 40070, "5. <Empty>"},
    {K::popup_item, 40005, "E&xit"},
    {K::popup, 0, "&Plot"},
    {K::popup_item, 40021, "Focus"},
    {K::popup_item, 40111, "View target at centre"},
    {K::popup_item, 40027, "Graph 2D"},
    {K::popup_item, 40028, "Graph 3D"},
    {K::popup_item, 40031, "Graph 2D Contour"},
    {K::popup_item, 40125, "Graph 3D Surface"},
    {K::popup_item, 40022, "OpenGL 3D model"},
    {K::popup, 0, "P&rofiles"},
    {K::popup_item, 40141, "Shift"},
    {K::popup_item, 40149, "Offset/Align"},
    {K::popup_item, 40124, "Scaling X"},
    {K::popup_item, 40115, "Scaling Y"},
    {K::popup_item, 40026, "Normalize(Monitor)"},
    {K::popup_item, 40102, "Copy profile"},
    {K::popup_item, 40023, "Show"},
    {K::popup_item, 40025, "Sorting"},
    {K::popup_item, 40037, "Delete"},
    {K::popup, 0, "&Options"},
    {K::popup_item, 40110, "Select excluded regions"},
    {K::popup_item, 40151, "Insert excluded regions"},
    {K::popup_item, 40034, "Admin excluded regions"},
    {K::popup_item, 40158, "Playing"},
    {K::popup_item, 40033, "Preferences..."},
    {K::popup, 40006, "&X space"},
    {K::popup_item, 40042, "2theta"},
    {K::popup_item, 40043, "Time (TOF)"},
    {K::popup_item, 40017, "d-space"},
    {K::popup_item, 40089, "Q-space"},
    {K::popup_item, 40081, "s-space"},
    {K::popup_item, 40087, "Change wavelength"},
    {K::popup_item, 40088, "Change ddt1/dtt2"},
    {K::popup, 0, "&Calculations"},
    {K::popup_item, 40100, "Summation"},
    {K::popup_item, 40101, "Difference"},
    {K::popup_item, 40162, "Multiply Y / Shift X / Normalize"},
    {K::popup_item, 40123, "Average"},
    {K::popup_item, 40163, "Apply Eff. Corr."},
    {K::submenu, 40035, "Smoothing"},
    {K::popup_item, 40020, "Fourier filtering"},
    {K::popup_item, 40090, "Polynomial filtering"},
    {K::submenu_end, 0, ""},
    {K::submenu, 40024, "Profile fitting"},
    {K::popup_item, 40095, "Enable"},
    {K::popup_item, 40099, "Disabled"},
    {K::popup_item, 40194, "Auto detection"},
    {K::popup_item, 40146, "Clear all"},
    {K::popup_item, 40150, "Start Refinement"},
    {K::submenu_end, 0, ""},
    {K::submenu, 40091, "Peak detection"},
    {K::popup_item, 40096, "Enable"},
    {K::popup_item, 40097, "Disabled"},
    {K::popup_item, 40092, "Auto detection"},
    {K::popup_item, 40180, "Satellites detection"},
    {K::popup_item, 40147, "Clear all"},
    {K::popup_item, 40093, "Insert peak"},
    {K::popup_item, 40094, "Delete peak"},
    {K::submenu_end, 0, ""},
    // The layer nests one level deep: the save formats of the peaks stand
    // beside the peak detection's submenu.
    {K::submenu, 40008, "Save peaks"},
    {K::popup_item, 40010, "Free Format"},
    {K::popup_item, 40098, "Dicvol Format"},
    {K::popup_item, 40160, "Ito Format"},
    {K::popup_item, 40177, "Wavect Format"},
    {K::popup_item, 40191, "Treor Format"},
    {K::submenu_end, 0, ""},
    {K::submenu, 40120, "Background"},
    {K::popup_item, 40138, "Enable"},
    {K::popup_item, 40139, "Disabled"},
    {K::popup_item, 40159, "Auto detection"},
    {K::popup_item, 40148, "Clear all"},
    {K::popup_item, 40144, "Insert point"},
    {K::popup_item, 40145, "Delete point"},
    {K::popup_item, 40002, "Save background"},
    {K::submenu_end, 0, ""},
    {K::popup, 0, "&Ext. Applications"},
    {K::popup_item, 40128, "Open Cmd window"},
    {K::popup_item, 40132, "Explorer"},
    {K::popup_item, 40107, "Text editor"},
    {K::popup_item, 40135, "Run Tessaro"},
    {K::popup_item, 40117, "Run Dossel"},
    {K::popup_item, 40129, "Run GValsum"},
    {K::popup_item, 40142, "Run Normode"},
    {K::popup_item, 40134, "Run GDensel"},
    {K::popup_item, 40108, "Run Vistel"},
    {K::popup_item, 40188, "Run Dicvol"},
    {K::popup_item, 40192, "Run Ito"},
    {K::popup_item, 40178, "Run Wavect"},
    {K::popup_item, 40193, "Run Treor"},
    {K::popup_item, 40197, "Run Fetcha"},
    {K::popup_item, 40207, "Run Gofar"},
    {K::popup_item, 40213, "Prepare a QZF file for Gofar"},
    {K::popup, 0, "&Tools"},
    {K::popup_item, 40140, "Crystalographic Calc"},
    {K::popup_item, 40154, "HKL Gen"},
    {K::popup, 0, "&Help"},
    {K::submenu, 0, "Tessaro Manual"},
    {K::popup_item, 40082, "Tessaro user's guide (ASCII)"},
    {K::popup_item, 40085, "PDF file"},
    {K::popup_item, 40084, "HTML format"},
    {K::submenu_end, 0, ""},
    {K::popup_item, 40086, "Vistel user's guide"},
    {K::popup_item, 40076, "Curvix news?"},
    {K::popup_item, 40121, "TSXnews Text Editor"},
    {K::popup_item, 40156, "TSXnews HTML"},
    {K::popup_item, 40130, "Curvix/Tessaro Web Site"},
    {K::popup_item, 40080, "Download Curvix"},
    {K::popup_item, 40079, "Download Tessaro Suite"},
    {K::popup_item, 40018, "About"},
};

using gui::ToolItem;
// The start set: toolbar 30101, and the head of toolbars 30102 and 30103.
inline constexpr ToolItem toolbar_30101[] = {
    {40014, "Open", "Open Pattern file"},
    {40044, "Save", "Save Graphic into file"},
    {40122, "Print", "Print"},
    {0, "", ""},
    {40135, "Tessaro", "Run Tessaro"},
    {40161, "Sequential", "Run Tessaro sequential refinement"},
    {40155, "Results", "View result of sequential refinements"},
    {40104, "PCR", "Edit a PCR file"},
    {40117, "Dossel", "Run Dossel"},
    {40107, "Editor", "Text editor"},
    {0, "", ""},
    {40019, "Reset", "Reset"},
    {40005, "Exit", "Exit"},
};
// What 30102 adds to the start set: the calculations' switches.
inline constexpr ToolItem toolbar_30102_tail[] = {
    {0, "", ""},
    {40095, "Fit on", "Profile fitting: Enable"},
    {40099, "Fit off", "Profile fitting: Disabled"},
    {40096, "Peaks on", "Peak detection: Enable"},
    {40097, "Peaks off", "Peak detection: Disabled"},
    {40138, "Bgr on", "Background: Enable"},
    {40139, "Bgr off", "Background: Disabled"},
    {40110, "Excl.", "Select excluded regions"},
};
// What 30103 adds to the start set: the graph types.
inline constexpr ToolItem toolbar_30103_tail[] = {
    {0, "", ""},
    {40027, "2D", "Graph 2D"},
    {40031, "Contour", "Graph 2D Contour"},
    {40028, "3D", "Graph 3D"},
    {40125, "Surface", "Graph 3D Surface"},
    {40022, "Model", "OpenGL 3D model"},
    {40110, "Excl.", "Select excluded regions"},
};
// Shown after the main bar in the single and multi modes. It starts without a separator because
// place_toolbar puts one between two bars. Move and Focus follow the rows of 40105 and 40021 in
// the mode table; Arrow is greyed by each mode setter.
inline constexpr ToolItem toolbar_30104[] = {
    {40133, "|<", "All left"},   {40106, "<", "Left"},
    {40109, ">", "Right"},       {40116, ">|", "Right"},
    {40118, "Up", "Go Up"},      {40119, "Down", "Go Down"},
    {40136, "><", "Contract graph"}, {40137, "<>", "Expand graph"},
    {40113, "Arrow", ""},        {40105, "Move", "Shift all profiles graphically"},
    {40021, "Focus", "Focus"},
};

using gui::ControlDecl;
using gui::ControlKind;
// The identifiers are those of clipboard_text, clipboard_clear and clipboard_close below; a change
// must be made in both places.
inline constexpr ControlDecl clipboard_controls[] = {
    {1264, ControlKind::edit, ""},
    {1266, ControlKind::push, "Clear"},
    {1267, ControlKind::push, "Close"},
};
}  // namespace detail

inline constexpr gui::MenuDecl main_menu{main_menu_number, detail::main_menu_items};

// The buttons of a toolbar resource, left to right (none for an unknown
// number).
inline std::vector<gui::ToolItem> toolbar_items(int number) {
  // Number 0 passes none of the tests, so the vector stays empty and place_toolbar skips that
  // position without a separator. This is how a position is cleared.
  std::vector<gui::ToolItem> v;
  // Entries are appended, so the order of the tests below is the order of the buttons on the bar.
  auto add = [&v](std::span<const gui::ToolItem> t) { v.insert(v.end(), t.begin(), t.end()); };
  if (number == toolbar_nav) add(detail::toolbar_30104);
  // The common head for three toolbars: 30102 gets these 13 entries and then the 8 of its tail, 21
  // in all. 30104 lies above the range and keeps only its own 11.
  if (number >= toolbar_start && number <= toolbar_graphs) add(detail::toolbar_30101);
  if (number == toolbar_calc) add(detail::toolbar_30102_tail);
  // Each tail begins with its own separator, so none is added here. In the multi mode, with
  // positions 2 and 3 empty, the bar has 13 + 7 entries, one separator from place_toolbar and 11
  // of toolbar_nav: 32.
  if (number == toolbar_graphs) add(detail::toolbar_30103_tail);
  return v;
}

// The clipboard dialog: its text field and its two buttons.
inline constexpr int clipboard_dialog = 128, clipboard_text = 1264, clipboard_clear = 1266, clipboard_close = 1267;
// clear_store_views finds the dialog by this same number 128 when it closes it, and clears
// clipboardopen afterwards.
inline constexpr gui::DialogDecl clipboard_decl{clipboard_dialog, "Curvane ClipBoard", detail::clipboard_controls};

}  // namespace crv
