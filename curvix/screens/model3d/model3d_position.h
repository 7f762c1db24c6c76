// crv_3dmodel, the observer and light controls of the model window: the
// modeless dialogs 123 and 130 whose track bars move the observer or the
// light on its sphere, the model redrawn as a bar moves, with the point's
// coordinates and the position picture shown beside them.
#pragma once

#include <span>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace model3d_ids {
inline constexpr int observer_dialog = 123, light_dialog = 130, close = 1257;
inline constexpr int obs_elevation = 1263, obs_rotation = 1265, obs_distance = 1262;
inline constexpr int obs_x = 1268, obs_y = 1269, obs_z = 1270, obs_picture = 1311;
inline constexpr int light_elevation = 1258, light_rotation = 1259;
inline constexpr int light_x = 1271, light_y = 1272, light_z = 1293, light_picture = 1045;
}  // namespace model3d_ids

namespace model3d_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace mi = model3d_ids;
// A track bar's page step stands for its ticks as well (the layer draws
// ticks every page).
inline constexpr ControlDecl dialog_123_controls[] = {
    {12301, ControlKind::group, "Obs. Control"},
    {12302, ControlKind::label, "-90"},
    {12303, ControlKind::label, "Ang. Elevation"},
    {12304, ControlKind::label, "+90"},
    {mi::obs_elevation, ControlKind::trackbar, "", 0, {}, -89, 89, {}, nullptr, {}, 10},
    {12305, ControlKind::label, "-180"},
    {12306, ControlKind::label, "Ang. Rotation"},
    {12307, ControlKind::label, "+180"},
    {mi::obs_rotation, ControlKind::trackbar, "", 0, {}, -180, 180, {}, nullptr, {}, 10},
    {12308, ControlKind::label, "2"},
    {12309, ControlKind::label, "Distance"},
    {12310, ControlKind::label, "30"},
    {mi::obs_distance, ControlKind::trackbar, "", 2, {}, 2, 30, {}, nullptr, {}, 4},
    {12311, ControlKind::group, "Pos. Obs."},
    {12312, ControlKind::label, "X"},
    {mi::obs_x, ControlKind::label, ""},
    {12313, ControlKind::label, "Y"},
    {mi::obs_y, ControlKind::label, ""},
    {12314, ControlKind::label, "Z"},
    {mi::obs_z, ControlKind::label, ""},
    {mi::obs_picture, ControlKind::label, ""},
    {mi::close, ControlKind::push, "Close Obs. Control"},
};
inline constexpr ControlDecl dialog_130_controls[] = {
    {13001, ControlKind::group, "Light Control"},
    {13002, ControlKind::label, "-90"},
    {13003, ControlKind::label, "Ang. Elevation"},
    {13004, ControlKind::label, "+90"},
    {mi::light_elevation, ControlKind::trackbar, "", 0, {}, -89, 89, {}, nullptr, {}, 10},
    {13005, ControlKind::label, "-180"},
    {13006, ControlKind::label, "Ang. Rotation"},
    {13007, ControlKind::label, "+180"},
    {mi::light_rotation, ControlKind::trackbar, "", 0, {}, -180, 180, {}, nullptr, {}, 10},
    {13008, ControlKind::group, "Light position"},
    {13009, ControlKind::label, "X"},
    {mi::light_x, ControlKind::label, ""},
    {13010, ControlKind::label, "Y"},
    {mi::light_y, ControlKind::label, ""},
    {13011, ControlKind::label, "Z"},
    {mi::light_z, ControlKind::label, ""},
    {mi::light_picture, ControlKind::label, ""},
    {mi::close, ControlKind::push, "Close Light Control"},
};
}  // namespace model3d_detail

inline constexpr gui::DialogDecl dialog_123{model3d_ids::observer_dialog, "Curvanix 3D Obs. Control",
                                            model3d_detail::dialog_123_controls};
inline constexpr gui::DialogDecl dialog_130{model3d_ids::light_dialog, "Curvanix 3D Light Control",
                                            model3d_detail::dialog_130_controls};

// The observer's point in fields 1268-1270 (F8.2), its rotation and
// elevation in parts 3 and 4 of the model window's status bar, and its
// picture in field 1311 of dialog 123.
void Show_Observer_Position();
// The light's point in fields 1271, 1272, 1293 and its picture in field
// 1045 of dialog 130.
void Show_Light_Position();

// The dialog of the observer (true) or of the light loaded and shown
// modeless, its bars at the truncated values, the point shown.
void model3d_control_open(bool observer);
// One message while the dialog is open: a moved bar sets its quantity,
// the point is shown and the model redrawn; false when the dialog is to
// close (its close button or its own close).
bool model3d_control_handle(const gui::Message& m);
void model3d_control_close();
// The whole command: open, loop, close.
void Model3D_Control(bool observer);

}  // namespace crv
