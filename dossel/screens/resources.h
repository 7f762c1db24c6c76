// The editor's windows as tables: the menu bar 30001, the toolbar 30102 and
// the main panel 181, by number. The command identifiers are shared by the
// menu and the toolbar, so one enabling acts on both.
#pragma once

#include <array>
#include <string_view>
#include "dossel/screens/resources_jobs.h"

#include "dossel/screens/resources_atoms.h"
#include "dossel/screens/resources_refinement.h"
#include "dossel/screens/resources_templates.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"

namespace dossel {

using gui::MenuItem;
using gui::ToolItem;
using K = gui::MenuKind;

// Commands of the menu bar and the toolbar.
enum Command : int {
  // Popup titles share one numbering with the commands, so cmd_editor in model_entries stands for
  // a whole popup. The numbers do not follow the order on the screen, which menu_30001_items and
  // toolbar_30102 give.
  cmd_file = 40001,
  cmd_editor = 40002,
  cmd_tools = 40003,
  cmd_help = 40004,
  // Sent by the Exit on the bar itself and by the toolbar. The File popup's Exit sends cmd_exit,
  // so leaving the program has two numbers to answer.
  cmd_exit_bar = 40005,
  cmd_new = 40006,
  cmd_open = 40007,
  cmd_save = 40008,
  cmd_save_as = 40009,
  cmd_view_irf = 40010,
  cmd_view_shp = 40011,
  cmd_exit = 40012,
  cmd_tessaro = 40013,
  // Title of a submenu inside Tools, not a command of its own; cmd_cif and cmd_shelx are its
  // entries.
  cmd_conversions = 40014,
  cmd_cif = 40015,
  cmd_templates = 40016,
  cmd_shelx = 40017,
  cmd_simple = 40018,
  cmd_view_cor = 40019,
  cmd_manual = 40020,
  cmd_about = 40021,
  cmd_print = 40022,
  cmd_view_pcr = 40023,
  cmd_view_sum = 40024,
  cmd_view_out = 40025,
  cmd_view_bac = 40026,
  cmd_view_sub = 40027,
  cmd_view_hkl = 40028,
  cmd_view_dat = 40029,
  cmd_view_mic = 40030,
  cmd_view_int = 40031,
  cmd_view_sym = 40032,
  cmd_view_atm = 40033,
  cmd_view_dis = 40034,
  cmd_view_inp = 40035,
  cmd_reload = 40036,
  // Stands in the Editor popup but has no row in editor_entries, as it goes with no file
  // extension. Code that walks that table does not meet it.
  cmd_unsaved = 40037,
  cmd_tabryx = 40038,
  cmd_normode = 40039,
  cmd_moment = 40040,
  cmd_close = 40041,
  cmd_user_defined = 40042,
  // The one entry under User Defined, with the text "Empty" in the table.
  cmd_first_tool = 40043,
  // 40044 belongs to no command of this enumeration, so the numbers cannot be walked as an
  // unbroken range.
  cmd_irf_template = 40045,
  // Found on the toolbar only; no menu item carries it.
  cmd_gdensel = 40102,
};

// A flat list whose order makes the tree: items belong to the popup before them, and a submenu
// runs to its submenu_end. So "CIF -> PCR" lies in Conversions, which lies in Tools; losing a
// submenu_end would draw the following items into the submenu. The ampersand marks the access key:
// Templates uses M because Tools has T on the same bar. The array's length is deduced, so each
// element must name its type.
inline constexpr std::array menu_30001_items{
    MenuItem{K::popup, cmd_file, "&File"},
    MenuItem{K::popup_item, cmd_new, "&New"},
    MenuItem{K::popup_item, cmd_open, "&Open ..."},
    MenuItem{K::popup_item, cmd_close, "&Close"},
    MenuItem{K::popup_item, cmd_save, "&Save"},
    MenuItem{K::popup_item, cmd_save_as, "Save &As..."},
    MenuItem{K::popup_item, cmd_reload, "&Reload"},
    MenuItem{K::popup_item, cmd_print, "&Print"},
    MenuItem{K::popup_item, cmd_exit, "E&xit"},
    MenuItem{K::popup, cmd_editor, "&Editor"},
    MenuItem{K::popup_item, cmd_view_pcr, "Input Control File (.PCR)"},
    MenuItem{K::popup_item, cmd_view_dat, "Input Data File (.DAT)"},
    MenuItem{K::popup_item, cmd_view_irf, "Instrument Resolution File (.IRF)"},
    MenuItem{K::popup_item, cmd_view_shp, "Numerical Profile File (.SHP)"},
    MenuItem{K::popup_item, cmd_view_cor, "Intensity Correction File (.COR)"},
    MenuItem{K::popup_item, cmd_view_mic, "Microstructural File (.MIC)"},
    MenuItem{K::popup_item, cmd_unsaved, "Unsaved Input File"},
    MenuItem{K::popup_item, cmd_view_out, "General Output File (.OUT)"},
    MenuItem{K::popup_item, cmd_view_sum, "Summary Information File (.SUM)"},
    MenuItem{K::popup_item, cmd_view_bac, "Background File (.BAC)"},
    MenuItem{K::popup_item, cmd_view_sub, "Profile Output File (.SUB)"},
    MenuItem{K::popup_item, cmd_view_hkl, "Reflections Output File (.HKL)"},
    MenuItem{K::popup_item, cmd_view_int, "Integrated Intensities File (.INT)"},
    MenuItem{K::popup_item, cmd_view_sym, "Symmetry Output File (.SYM)"},
    MenuItem{K::popup_item, cmd_view_atm, "Atom List File (.ATM)"},
    MenuItem{K::popup_item, cmd_view_dis, "Distances/Angles/BVS File (.DIS)"},
    MenuItem{K::popup_item, cmd_view_inp, "Fourier Input File (.INP)"},
    MenuItem{K::popup, cmd_tools, "&Tools"},
    MenuItem{K::popup_item, cmd_tabryx, "Tabryx"},
    MenuItem{K::popup_item, cmd_normode, "Normode"},
    MenuItem{K::popup_item, cmd_tessaro, "Tessaro"},
    MenuItem{K::popup_item, cmd_moment, "Moment"},
    MenuItem{K::submenu, cmd_user_defined, "User Defined"},
    MenuItem{K::popup_item, cmd_first_tool, "Empty"},
    MenuItem{K::submenu_end, 0, ""},
    MenuItem{K::submenu, cmd_conversions, "Conversions"},
    MenuItem{K::popup_item, cmd_cif, "CIF -> PCR"},
    MenuItem{K::popup_item, cmd_shelx, "INS -> PCR"},
    MenuItem{K::submenu_end, 0, ""},
    MenuItem{K::popup, cmd_templates, "Te&mplates"},
    MenuItem{K::popup_item, cmd_simple, "Simple Calculations ..."},
    MenuItem{K::popup_item, cmd_irf_template, "Instrumental Resolution File"},
    MenuItem{K::popup, cmd_help, "&Help"},
    MenuItem{K::popup_item, cmd_manual, "Manual"},
    MenuItem{K::popup_item, cmd_about, "About..."},
    MenuItem{K::command, cmd_exit_bar, "E&xit"},
};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Each button has its command, its short caption and a longer description. Rows with command 0 and
// empty texts stand between the groups. Since 0 is no Command, a search by identifier must not
// take such a row for a button.
inline constexpr std::array toolbar_30102{
    ToolItem{cmd_new, "New", "New Data"},
    ToolItem{cmd_reload, "Reload", "Reload Data"},
    ToolItem{cmd_open, "Open", "Open Data File"},
    ToolItem{cmd_save, "Save", "Save Data"},
    ToolItem{cmd_save_as, "Save As", "Save Data as..."},
    ToolItem{0, "", ""},
    ToolItem{cmd_view_pcr, "PCR", "View PCR file"},
    ToolItem{cmd_view_out, "OUT", "View Output file"},
    ToolItem{cmd_print, "Print", "Print file"},
    ToolItem{0, "", ""},
    ToolItem{cmd_tessaro, "Tessaro", "Run Tessaro program"},
    ToolItem{cmd_normode, "Normode", "Run Normode profram"},
    ToolItem{cmd_moment, "Moment", "Run Moment program"},
    ToolItem{cmd_gdensel, "GDensel", "GDensel Program"},
    ToolItem{cmd_tabryx, "Tabryx", "Run Tabryx program"},
    ToolItem{0, "", ""},
    ToolItem{cmd_cif, "CIF", "Load CIF file"},
    ToolItem{cmd_shelx, "SHELX", "Load SHELX file"},
    ToolItem{0, "", ""},
    ToolItem{cmd_manual, "Help", "Help"},
    ToolItem{0, "", ""},
    ToolItem{cmd_exit_bar, "Exit", "Exit of the Dossel program"},
};

// The entries that need a model, in this order.
inline constexpr std::array<int, 9> model_entries{cmd_close,  cmd_save,     cmd_save_as,  cmd_reload, cmd_print,
                                                  cmd_editor, cmd_view_pcr, cmd_view_out, cmd_tessaro};

// The Editor entries with the extension each lists (code + "*." + extension).
struct Editor_Entry {
  int id;
  // Written in small letters and without the dot, which comes with the prefix: "pcr" becomes
  // "*.pcr".
  std::string_view extension;
};
// The rows are not in the menu's order ("sym" comes before "bac" here, after "int" there), so
// match them by id and not by position. The length is fixed: a seventeenth row does not compile
// until 16 is raised, and a row too few would leave an entry with id 0 and no extension.
inline constexpr std::array<Editor_Entry, 16> editor_entries{{
    {cmd_view_pcr, "pcr"},
    {cmd_view_dat, "dat"},
    {cmd_view_irf, "irf"},
    {cmd_view_shp, "shp"},
    {cmd_view_cor, "cor"},
    {cmd_view_mic, "mic"},
    {cmd_view_out, "out"},
    {cmd_view_sym, "sym"},
    {cmd_view_bac, "bac"},
    {cmd_view_sum, "sum"},
    {cmd_view_sub, "sub"},
    {cmd_view_hkl, "hkl"},
    {cmd_view_int, "int"},
    {cmd_view_atm, "atm"},
    {cmd_view_dis, "dis"},
    {cmd_view_inp, "inp"},
}};

// The main panel 181: seven buttons, each with its description.
using Panel_Button = gui::PanelButton;
// Control numbers, neither consecutive nor ascending from button to button: Box/Restraints has
// 1006 but follows Constraints with 1457. The order on the panel is that of panel_181, so no index
// can be worked out from a number.
enum Panel_Button_Id : int {
  panel_general = 1002,
  panel_patterns = 1004,
  panel_phases = 1005,
  panel_refinement = 1030,
  panel_constraints = 1457,
  panel_restraints = 1006,
  panel_output = 1008,
};
// Number, caption and description of each button, in the order of the panel. The count is part of
// the type, so a new button needs the 7 raised as well as a new identifier.
inline constexpr std::array<Panel_Button, 7> panel_181{{
    {panel_general, "General", "Title, type of job: Rietveld, Integrated Intensities,  Simulated Annealing, ..."},
    {panel_patterns, "Patterns",
     "Type of Patterns, profile, background, diffraction geometry, user-given scattering factors ..."},
    {panel_phases, "Phases", "Phase name, type of calculations (JBT),  ATZ, contribution to patterns, symmetry, ..."},
    {panel_refinement, "Refinement",
     "Number of cycles, relaxation factors, access to patterns and phases (atoms and profile) parameters"},
    {panel_constraints, "Constraints", "Constraints definitions, adding, deleting, modifying..."},
    {panel_restraints, "Box/Restraints",
     "Fixing range of parameters, distances, angles, magnetic moments and linear restraints"},
    {panel_output, "Output", "Output options for patterns and phases:  Reflection lists, Fourier, distances, BVS..."},
}};

// The panel's other fields: the group box of the buttons, the picture of
// the model, the footer and the Help button (its help topic is "main").
enum Panel_Field : int {
  // The same number as the Help buttons of the atom dialogs; it tells Help apart only together
  // with the panel or dialog it came from.
  panel_help = 9,
  panel_information = 1015,
  panel_picture = 1287,
  panel_footer = 1389,
};
// Designated initializers must keep the order in which gui::PanelDecl declares its members; a
// member left out takes its default. Moving a line here can therefore stop the compilation.
inline constexpr gui::PanelDecl panel_decl_181{
    .number = 181,
    .buttons = panel_181,
    .group_id = panel_information,
    .group_text = "Information",
    .picture_id = panel_picture,
    .footer_id = panel_footer,
    .help_id = panel_help,
};
// The footer's release notice (40 characters).
inline constexpr std::string_view release_notice = "Dossel 2.00: editor of Tessaro PCR files";

// The About box 102: the picture 1289, the name and version 1351, the
// release date 1312.
enum About_Field : int {
  // Declared with an empty text in dialog_102_controls, like the date and the picture, so its
  // content has to be put in at run time. Only about_purpose has its words in the table.
  about_version = 1351,
  about_date = 1312,
  about_picture = 1289,
  about_purpose = 1313,
};
// Type and length are deduced from the elements, so each one has to be a gui::ControlDecl by name;
// a row added here needs no count changed.
inline constexpr std::array dialog_102_controls{
    gui::ControlDecl{about_picture, gui::ControlKind::label, ""},
    gui::ControlDecl{about_version, gui::ControlKind::label, ""},
    gui::ControlDecl{about_date, gui::ControlKind::label, ""},
    gui::ControlDecl{about_purpose, gui::ControlKind::label, "Editor of the control files of the Tessaro program"},
    gui::ControlDecl{gui::dialog_ok, gui::ControlKind::ok, "OK"},
};
inline constexpr gui::DialogDecl dialog_102{102, "About...", dialog_102_controls};
// The version number also stands in release_notice, as separate text. Both must change together,
// or the footer and this text will disagree.
inline constexpr std::string_view program_version = "Dossel (version 2.00)";
inline constexpr std::string_view release_date = "December 2026";

// Status bar parts in ten-thousandths of the window's width.
inline constexpr std::array<int, 5> status_parts{6400, 900, 900, 900, 900};

}  // namespace dossel
