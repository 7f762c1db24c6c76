// crv_3dmodel, the model window's own dialogs: the scale factors (dialog
// 131), the model's counts (dialog 132), About (dialog 103, the main
// window's too), the colour choosers of the material and the edges, and
// the suite's web site.
#pragma once

#include "platform/gui/dialogs.h"

namespace crv {

namespace model3d_dialog_ids {
inline constexpr int scale = 131, scale_x = 1308, scale_y = 1309, scale_z = 1310;
inline constexpr int info = 132, vertices = 1246, facets = 1261, max_vertices = 1312, max_facets = 1313;
inline constexpr int about = 103, about_title = 1230, about_version = 1231, about_picture = 1288;
inline constexpr int about_text1 = 10301, about_text2 = 10302;
}  // namespace model3d_dialog_ids

namespace model3d_dialog_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace di = model3d_dialog_ids;
inline constexpr ControlDecl dialog_131_controls[] = {
    {13101, ControlKind::group, "Scaling factor to model 3D"},
    {13102, ControlKind::label, "X Axis (Right/Left)"},
    {di::scale_x, ControlKind::real, ""},
    {13103, ControlKind::label, "0.2-5.0"},
    {13104, ControlKind::label, "Y Axis (Up/Down)"},
    {di::scale_y, ControlKind::real, ""},
    {13105, ControlKind::label, "0.2-5.0"},
    {13106, ControlKind::label, "Z Axis (Front/Back)"},
    {di::scale_z, ControlKind::real, ""},
    {13107, ControlKind::label, "0.2-5.0"},
    {13108, ControlKind::ok, "OK"},
    {13109, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_132_controls[] = {
    {13201, ControlKind::label, "Vertices :"},
    {di::vertices, ControlKind::edit, ""},
    {13202, ControlKind::label, "Facets :"},
    {di::facets, ControlKind::edit, ""},
    {13203, ControlKind::label, "Max. Vertices :"},
    {di::max_vertices, ControlKind::edit, ""},
    {13204, ControlKind::label, "Max. Facets :"},
    {di::max_facets, ControlKind::edit, ""},
    {13205, ControlKind::ok, "OK"},
};
inline constexpr ControlDecl dialog_103_controls[] = {
    {di::about_picture, ControlKind::label, ""},
    {di::about_title, ControlKind::label, ""},
    {di::about_version, ControlKind::label, ""},
    {di::about_text1, ControlKind::label, ""},
    {di::about_text2, ControlKind::label, ""},
    {10303, ControlKind::ok, "OK"},
};
}  // namespace model3d_dialog_detail

inline constexpr gui::DialogDecl dialog_131{model3d_dialog_ids::scale, "Scaling model 3D",
                                            model3d_dialog_detail::dialog_131_controls};
inline constexpr gui::DialogDecl dialog_132{model3d_dialog_ids::info, "Info model",
                                            model3d_dialog_detail::dialog_132_controls};
inline constexpr gui::DialogDecl dialog_103{model3d_dialog_ids::about, "About",
                                            model3d_dialog_detail::dialog_103_controls};

// The scale dialog: on OK with all three factors within 0.2 .. 5.0 they
// become model_scale and true is returned (the model is to be rebuilt);
// otherwise "Invalid value. Try again." and nothing changes. Cancel: false.
bool model3d_scale_dialog();
// The counts of the model store against its capacities.
void model3d_info_dialog();
// About (dialog 103), of the main window and of the model window alike.
void about_dialog();
// The colour chooser on material_colour (material true) or edge_colour;
// true when the user confirmed a colour (stored).
bool model3d_choose_colour(bool material);
// The browser on the suite's web site, not waited for.
void model3d_web_site();

}  // namespace crv
