// The resources of Curvix's generic-graphics window as tables: menu 30004,
// toolbar 30108 (a button shares its menu item's identifier) and dialog
// 175 "Generic Graphics Plots" of the sequential results import.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"

namespace crv {

namespace generic_ids {
// The menu, the toolbar and generic_prompt below write these numbers out as literals, so a changed
// identifier must be changed in all of them. reload (40198) has a toolbar button and a prompt but
// no menu entry.
inline constexpr int export_ps = 40195, export_emf = 40196, reload = 40198, open = 40200, print = 40201,
                     close = 40203, exit = 40205, preferences = 40206;
// Dialog 175
inline constexpr int dialog = 175, grid_x = 1633, grid_y = 1634, title = 1635, x_axis = 1636, y_axis = 1637,
                     polyline = 1638, histogram = 1639, polar = 1640;
}  // namespace generic_ids

namespace detail {
using GK = gui::MenuKind;
// Nesting comes from order alone: a popup row opens a menu that runs to the next popup row, and
// submenu to submenu_end encloses the two export items. An item moved across submenu_end changes
// its parent menu.
inline constexpr gui::MenuItem menu_30004[] = {
    {GK::popup, 0, "File"},
    {GK::popup_item, 40200, "Open ..."},
    {GK::popup_item, 40203, "Close"},
    {GK::popup_item, 40201, "Print"},
    {GK::submenu, 0, "Export Graphics as..."},
    {GK::popup_item, 40195, "PostScript File (.ps)"},
    {GK::popup_item, 40196, "Enhanced Windows Metafile (.emf)"},
    {GK::submenu_end, 0, ""},
    {GK::popup_item, 40205, "Exit"},
    {GK::popup, 0, "Options"},
    {GK::popup_item, 40206, "Preferences"},
};
}  // namespace detail
inline constexpr std::span<const gui::MenuItem> generic_menu = detail::menu_30004;

// Toolbar 30108; the tips are the prompt texts of the commands.
inline constexpr gui::ToolButton generic_toolbar[] = {
    {40200, "Open a generic graphics file"},
    {40203, "Close a generic graphics file"},
    {40198, "Reload Information for plots"},
    {0, ""},
    {40201, "Print the plot"},
    {0, ""},
    {40205, "Exit from generic graphics mode"},
};

// The prompt texts of the commands (the string table), "" for none.
constexpr std::string_view generic_prompt(int id) {
  // The returned views point at string literals, so they stay valid for the whole run. The toolbar
  // table holds its own copies of the texts it shares, and a rewording has to be made in both.
  switch (id) {
    case 40200: return "Open a generic graphics file";
    case 40203: return "Close a generic graphics file";
    case 40198: return "Reload Information for plots";
    case 40201: return "Print the plot";
    case 40195: return "Save plot as postscript format";
    case 40205: return "Exit from generic graphics mode";
    // The metafile export (40196) and Preferences (40206) end here too, as does any unknown
    // identifier.
    default: return "";
  }
}

namespace detail {
using gui::ControlDecl;
using gui::GridColumn;
using CK = gui::ControlKind;
using CoK = gui::ColumnKind;
inline constexpr std::array<GridColumn, 2> grid_1633_columns{{{CoK::check, "X", 0, {}}, {CoK::text, "Quantity", 0, {}}}};
// The headings E, M and L are explained to the user by label 61758 of the dialog; a column renamed
// here needs that text changed too.
inline constexpr std::array<GridColumn, 5> grid_1634_columns{{{CoK::check, "Y", 0, {}},
                                                               {CoK::text, "Quantity", 0, {}},
                                                               {CoK::check, "E", 0, {}},
                                                               {CoK::check, "M", 0, {}},
                                                               {CoK::check, "L", 0, {}}}};
// The fields are positional: INT_MIN and INT_MAX stand where a track bar has its range and are
// written out so that the column table can follow them.
inline constexpr ControlDecl dialog_175_controls[] = {
    {61751, CK::group, "Plot Type"},
    {1638, CK::radio, "PolyLine", 1},
    {1639, CK::radio, "Histogram"},
    {1640, CK::radio, "Polar"},
    {61752, CK::group, ""},
    {61753, CK::label, "Title:"},
    {1635, CK::edit, ""},
    {61754, CK::label, "X axis:"},
    {1636, CK::edit, ""},
    {61755, CK::label, "Y axis:"},
    {1637, CK::edit, ""},
    {61756, CK::group, "X Axis Plot"},
    {1633, CK::grid, "", 4, {}, INT_MIN, INT_MAX, grid_1633_columns},
    {61757, CK::group, "Y Axis Plot"},
    {1634, CK::grid, "", 4, {}, INT_MIN, INT_MAX, grid_1634_columns},
    {61758, CK::label, "E=Error bar;  M= Marker;   L=Legend"},
    {gui::dialog_ok, CK::ok, "OK"},
    {gui::dialog_cancel, CK::cancel, "Cancel"},
};
}  // namespace detail
// The literal 175 has to agree with generic_ids::dialog.
inline constexpr gui::DialogDecl dialog_175{175, "Generic Graphics Plots", detail::dialog_175_controls};

}  // namespace crv
