// The dialogs of the x space: a missing wavelength (124) or dtt1/dtt2
// (134) of one profile being loaded, and the tables of every loaded
// profile with its two wavelengths (129) or dtt1 and dtt2 (135).
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "curvix/model/state/profile_records.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace xspace_ids {
inline constexpr int lambda_dialog = 124, dtt_dialog = 134, lambda_table = 129, dtt_table = 135;
inline constexpr int file_name = 1315, lambda = 1314, dtt1 = 1316, dtt2 = 1317;
inline constexpr int lambda_grid = 1305, set_lambda = 1327, dtt_grid = 1318, set_dtt1 = 1306, set_dtt2 = 1307;
inline constexpr int set_all = 1328;
// The range the wavelength field of dialog 124 holds.
inline constexpr double lambda_low = 0.0, lambda_high = 50.0;
}  // namespace xspace_ids

namespace detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;

inline constexpr ControlDecl lambda_dialog_controls[] = {
    {1315, ControlKind::edit, ""},
    {12401, ControlKind::label, "Lambda:"},
    {1314, ControlKind::real, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dtt_dialog_controls[] = {
    {1315, ControlKind::edit, ""},
    {13401, ControlKind::label, "dtt1:"},
    {1316, ControlKind::real, ""},
    {13402, ControlKind::label, "dtt2:"},
    {1317, ControlKind::real, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};

inline constexpr std::array<GridColumn, 3> lambda_grid_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::real, "Lambda 1", 0, {}},
    {ColumnKind::real, "Lambda 2", 0, {}},
}};
inline constexpr std::array<GridColumn, 3> dtt_grid_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::real, "dtt1", 0, {}},
    {ColumnKind::real, "dtt2", 0, {}},
}};
inline constexpr ControlDecl lambda_table_controls[] = {
    {1305, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, lambda_grid_columns},
    {12901, ControlKind::label, "Set wavelength"},
    {1327, ControlKind::real, ""},
    {1328, ControlKind::push, "Set all"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dtt_table_controls[] = {
    {1318, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, dtt_grid_columns},
    {13501, ControlKind::label, "dtt1"},
    {1306, ControlKind::real, ""},
    {13502, ControlKind::label, "dtt2"},
    {1307, ControlKind::real, ""},
    {1328, ControlKind::push, "Set all"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace detail

inline constexpr gui::DialogDecl lambda_dialog_decl{124, "Set lambda to...", detail::lambda_dialog_controls};
inline constexpr gui::DialogDecl dtt_dialog_decl{134, "Set dtt1/dtt2 to...", detail::dtt_dialog_controls};
inline constexpr gui::DialogDecl lambda_table_decl{129, "Convert Xspace", detail::lambda_table_controls};
inline constexpr gui::DialogDecl dtt_table_decl{135, "Convert Xspace from TOF", detail::dtt_table_controls};

// Dialog 124 (tof false) or 134 for the constants of one profile being
// admitted into the x space; false on Cancel (the values typed in are
// stored all the same). The model's hooks.ask_constants.
bool ask_xspace_constants(Diffraction_Pattern& pat, const Profile_Info& info, bool tof);

// The X space menu of the space word (the model's hooks.xspace_changed).
void show_xspace_menu(std::string_view word);

// The table of every loaded profile with its two constants (dialog 129,
// or 135 for tof); true when it was confirmed with OK (the rows are then
// stored). The model's hooks.edit_constants.
bool edit_xspace_constants(bool tof);

}  // namespace crv
