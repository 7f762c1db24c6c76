// crv_3dmodel, the model window and its loop.
#include "curvix/screens/model3d/model3d_window.h"

#include <array>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_controls.h"
#include "curvix/screens/model3d/model3d_dialogs.h"
#include "curvix/screens/model3d/model3d_position.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_print.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/gl_window.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

using K = gui::MenuKind;
// The items after a popup belong to it up to the next popup. The numbers are those model3d_handle
// switches on, so a new item needs a case there; "Empty" has none and does nothing. The flag true
// stands on the six render items, the ones that are given check marks.
constexpr gui::MenuItem menu_30002[] = {
    {K::popup, 0, "&File"},
    {K::popup_item, 40032, "Save as..."},
    {K::popup_item, 40039, "Print..."},
    {K::popup_item, 40036, "Empty"},
    {K::popup_item, 40041, "Exit 3D OpenGL Model"},
    {K::popup, 0, "&Render"},
    {K::popup_item, 40050, "Wireframe", true},
    {K::popup_item, 40051, "Wireframe / Hidden lines", true},
    {K::popup_item, 40052, "Solid / unlit", true},
    {K::popup_item, 40053, "Lit / Flat shading", true},
    {K::popup_item, 40054, "Lit / Gouraud shading", true},
    {K::popup_item, 40055, "Lit / Phong shading", true},
    {K::popup, 0, "&Position"},
    {K::popup_item, 40046, "Light position"},
    {K::popup_item, 40047, "View position"},
    {K::popup, 0, "&Model"},
    {K::popup_item, 40062, "Scale factor"},
    {K::popup_item, 40061, "LowPass Filter"},
    {K::popup_item, 40063, "Color of model material"},
    {K::popup_item, 40048, "Color of edge lines"},
    {K::popup, 0, "P&lay"},
    {K::popup_item, 40040, "High"},
    {K::popup_item, 40060, "Medium"},
    {K::popup_item, 40071, "Low"},
    {K::popup_item, 40073, "Clockwise"},
    {K::popup_item, 40074, "Anti Clockwise"},
    {K::popup_item, 40059, "Stop"},
    {K::popup, 0, "&Help"},
    {K::popup_item, 40065, "Curvix Web Site"},
    {K::popup_item, 40078, "Info model"},
    {K::popup_item, 40066, "About..."},
};
// In menu order and without gaps: choose_render takes the distance from 40050 as render_mode, and
// model3d_handle tests the ids as one range.
constexpr int render_ids[] = {40050, 40051, 40052, 40053, 40054, 40055};
constexpr int spin_timer = 1;

bool dragging = false;
// The pointer position the last drag step ended at, in the units of the window; meaningful only
// while dragging is true.
float drag_x = 0.0f, drag_y = 0.0f;

void redraw() { model3d_redraw(); }

// The model's faces as the window shows them, projected in its context,
// the farthest first (the picture stays as it is).
std::vector<gui::HardcopyFace> model_faces() {
  std::vector<gui::HardcopyFace> faces;
  // An empty list is returned when there is no window or its context cannot be had. Each
  // successful begin is matched by a gl_window_end, here before the faces are copied.
  if (model_window == 0 || !gui::gl_window_begin(model_window)) return faces;
  // Project_Model3D takes its view from model_width and model_height, so they are refreshed first;
  // old values would project for a former window size.
  model_width = gui::gl_window_view_width(model_window);
  model_height = gui::gl_window_view_height(model_window);
  const std::vector<gui::W3dProjected> projected = Project_Model3D();
  gui::gl_window_end(model_window);
  faces.reserve(projected.size());
  for (const gui::W3dProjected& p : projected) {
    gui::HardcopyFace f;
    // Only the first two coordinates of a corner are kept. The depth is dropped, so the order of
    // the list is all that tells which face lies in front.
    for (const auto& c : p.corners) f.corners.push_back({c[0], c[1]});
    f.colour = p.colour;
    faces.push_back(std::move(f));
  }
  return faces;
}

// The picture of the window for Save as and Print: drawn again at the
// window's size, then read back and put into the hard copy as a picture
// (in DXF its projected faces), the program line drawn over it.
Hardcopy_Source model_picture() {
  return Hardcopy_Source{gui::gl_window_view_width(model_window), gui::gl_window_view_height(model_window),
                         std::string(rt::trim(progname)) + " 3D model",
                         [] {
                           // The model is drawn afresh just before the read, so the grab does not
                           // depend on what the window last showed.
                           model3d_redraw();
                           return gui::gl_window_grab(model_window);
                         },
                         true, model_faces};
}

// For changes that go into the built model, the scale factors and the colours; a change of view or
// render method needs only a redraw.
void rebuild() {
  Build_Model3D();
  redraw();
}

void choose_render(int id) {
  // The six marks act as one choice: the item that equals id is set and the other five are
  // cleared. Id 40053, for example, marks the fourth item and gives render_mode 3.
  for (int k = 0; k < 6; ++k) gui::window_menu_set_check(model_window, render_ids[k], render_ids[k] == id);
  render_mode = id - 40050;
  redraw();
}

// Nothing moves here. The timer's messages come back to model3d_handle, which advances the model
// by model3d_spin_tick and redraws, until "Stop" or the closing of the window stops the timer.
void play(float step) {
  model3d_play(step);
  gui::timer_start(spin_timer, 30);
}

}  // namespace

void model3d_redraw() {
  // Does nothing without a window or a context, so callers need not test. The size is read at
  // every draw, which is how a resize takes effect.
  if (model_window == 0 || !gui::gl_window_begin(model_window)) return;
  model_width = gui::gl_window_view_width(model_window);
  model_height = gui::gl_window_view_height(model_window);
  Draw_Model3D();
  gui::gl_window_end(model_window);
}

// The window comes first: on failure model_window is 0 and the function leaves before the view or
// the grid is touched. The order at the end matters as well, since the model is built from the
// filtered grid and drawn from the built model.
bool model3d_open() {
  const std::string title = std::string(rt::trim(progname)) + " " + std::string(rt::trim(progversion));
  model_window = gui::gl_window_open(title, 800, 600);
  if (model_window == 0) return false;
  gui::window_menu_install(model_window, menu_30002);
  const gui::StatusPlace parts[] = {{0, 360}, {360, 120}, {480, 120}, {600, 120}, {720, 80}};
  gui::window_status_place(model_window, parts);
  gui::window_status_put(model_window, 5, "Model 3D");
  // These two render methods stay in the menu but cannot be chosen.
  gui::window_command_enable(model_window, 40051, false);
  gui::window_command_enable(model_window, 40055, false);
  // The web site item has an address only when one is set.
  gui::window_command_enable(model_window, 40065, !std::string(rt::trim(progwebsite)).empty());
  // The same rectangle is handed to model3d_drag, so pointer positions and drag limits share one
  // scale.
  gui::gl_window_units(model_window, 0.0f, 0.0f, unit_width, unit_height);
  reset_model3d_view();
  // The mark is set without going through choose_render, so it must agree with the render_mode
  // that reset_model3d_view leaves.
  for (int k = 0; k < 6; ++k) gui::window_menu_set_check(model_window, render_ids[k], render_ids[k] == 40054);
  dragging = false;
  LowPass_Filter_Grid();
  Build_Model3D();
  redraw();
  return true;
}

bool model3d_handle(const gui::Message& m) {
  // Ticks are taken before the window test, so they do not depend on which window the message
  // names. Ticks of other timers are ignored.
  if (m.type == gui::msg_timer) {
    if (m.value1 == spin_timer) {
      model3d_spin_tick();
      redraw();
    }
    return true;
  }
  if (m.window != model_window) return true;
  switch (m.type) {
    case gui::msg_close_request: return false;
    case gui::msg_expose:
    case gui::msg_resize: redraw(); return true;
    case gui::msg_mouse_down:
      if (m.value1 == 1) {
        dragging = true;
        drag_x = m.gx;
        drag_y = m.gy;
        // Release and move messages are wanted only during a drag; they are switched on here and
        // off again at the release or when the window closes.
        gui::enable_message(gui::msg_mouse_up, true);
        gui::enable_message(gui::msg_mouse_move, true);
      } else if (m.value1 == 4 || m.value1 == 5) {
        model3d_wheel(m.value1);
        redraw();
      }
      return true;
    case gui::msg_mouse_up:
      dragging = false;
      gui::enable_message(gui::msg_mouse_up, false);
      gui::enable_message(gui::msg_mouse_move, false);
      return true;
    case gui::msg_mouse_move:
      if (dragging) {
        // Each step is measured from the previous one, so the start moves along. A drag through
        // 10, 12 and 15 gives steps of 2 and 3; with the start left at 10 the second would be 5.
        model3d_drag(drag_x, drag_y, m.gx, m.gy, {0.0f, 0.0f, unit_width, unit_height});
        drag_x = m.gx;
        drag_y = m.gy;
        redraw();
      }
      return true;
    case gui::msg_menu: break;
    default: return true;
  }
  const int id = m.value1;
  if (id >= 40050 && id <= 40055) {
    choose_render(id);
    return true;
  }
  switch (id) {
    case 40041: return false;
    case 40061:
      // Each use filters the grid again and rebuilds; model3d_open has already made one pass.
      LowPass_Filter_Grid();
      Build_Model3D();
      redraw();
      break;
    case 40040: play(5.0f); break;
    case 40060: play(2.0f); break;
    case 40071: play(1.0f); break;
    case 40073: model3d_direction(true); break;
    case 40074: model3d_direction(false); break;
    case 40059: gui::timer_stop(spin_timer); break;
    case 40062:
      // A cancelled or refused dialog returns false, and the costly rebuild is left out.
      if (model3d_scale_dialog()) rebuild();
      break;
    case 40063:
    case 40048:
      // One branch serves both choosers: 40063 passes true for the material, 40048 false for the
      // edges.
      if (model3d_choose_colour(id == 40063)) rebuild();
      break;
    case 40065: model3d_web_site(); break;
    case 40032: savegraphic_picture(model_picture()); break;
    case 40039: print_picture(model_picture()); break;
    case 40078: model3d_info_dialog(); break;
    case 40066: about_dialog(); break;
    // Model3D_Control runs a loop of its own and returns only when its dialog is closed, so this
    // loop stands still meanwhile.
    case 40046: Model3D_Control(false); break;
    case 40047: Model3D_Control(true); break;
    default: break;  // "Empty"
  }
  return true;
}

// The timer is stopped before the window goes, and model_window is set to 0 so that a later
// model3d_redraw does nothing. When the graph mode cannot be restored, the menu and the main plot
// are left alone and the caller gets false.
bool model3d_close() {
  gui::timer_stop(spin_timer);
  gui::enable_message(gui::msg_mouse_up, false);
  gui::enable_message(gui::msg_mouse_move, false);
  if (model_window != 0) gui::child_close(model_window);
  model_window = 0;
  if (!model3d_restore_graph_mode(graphmode)) return false;
  update_recent_files_menu();
  plot_redraw();
  return true;
}

void Model3D_Main() {
  if (!model3d_open()) return;
  while (model3d_handle(gui::wait_message())) {
  }
  if (!model3d_close()) internal_fault("Fault: /crv_3dmodel/Model3D_Main/019");
}

}  // namespace crv
