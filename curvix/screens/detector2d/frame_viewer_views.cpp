// crv_2d_detector: the viewer's toolbar (what the pane shows, which
// auxiliary window follows it, the intensity scale, the selection tool),
// the one redraw of all the viewer's windows, and the maps of the
// reciprocal-space grid: a section at one grid point along the view axis
// or the projection of the whole grid along it.
#include <algorithm>
#include <cmath>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/format.h"

namespace crv {

namespace {

namespace tb {
// The ids run from 40181 to 40190 and each is also a slot of frame_viewer.tool_checked, counted
// from toolbar_first_id. No button here has 40188, so its slot stays without one.
inline constexpr int cross_section = 40181, surface = 40182, linear = 40183, root = 40184, log = 40185,
                     rectangle = 40186, line = 40187, contour = 40189, omega = 40190;
}  // namespace tb

struct Tool_Decl {
  int id;
  std::string_view tip;
};
// The nine buttons of toolbar 30107 in their order on the bar.
inline constexpr Tool_Decl viewer_tools[] = {
    {tb::contour, "Contour Plot"},
    {tb::omega, "Omega Scan"},
    {tb::cross_section, "Cross Section Plot"},
    {tb::surface, "3D Plot"},
    {tb::linear, "Linear intensity scale"},
    {tb::log, "Logarithimic intensity scale"},
    {tb::root, "Root square intensity scale"},
    {tb::rectangle, "rectangle select"},
    {tb::line, "line select"},
};

// The slot is id - 40181, so the contour button 40189 uses slot 8. The id isn't checked here:
// callers pass one of the tb ids, or test the range first as tool_checked does.
bool& check_of(int id) { return frame_viewer.tool_checked[static_cast<std::size_t>(id - toolbar_first_id)]; }

// Changes the flags alone; the bar shows them after the next place_viewer_toolbar. The off list is
// applied last, so an id in both lists ends up off.
void set_checks(std::initializer_list<int> on, std::initializer_list<int> off) {
  for (int id : on) check_of(id) = true;
  for (int id : off) check_of(id) = false;
}

// Keeps select_tool and the two selection buttons in step: 0 goes with the rectangle button, 1
// with the line button.
void rectangle_tool() {
  frame_viewer.select_tool = 0;
  set_checks({tb::rectangle}, {tb::line});
}

void enable(std::initializer_list<int> ids, bool on) {
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  gui::dialog_select(fv_ids::panel);
  for (int id : ids) gui::dialog_enable(id, on);
}

const rt::Array1<float>& axis_of(const Frame_Viewer& v, int a) { return a == 0 ? v.grid_h : a == 1 ? v.grid_k : v.grid_l; }

}  // namespace

bool tool_checked(int id) {
  if (id < toolbar_first_id || id >= toolbar_first_id + 10) return false;
  return check_of(id);
}

// Rebuilds the whole bar from the flags, so a command has to change its flags before it calls
// this. toolbar_shown then tells show_read_numor that the bar is already there.
void place_viewer_toolbar() {
  Frame_Viewer& v = frame_viewer;
  if (v.win_2d <= 0) return;
  std::vector<gui::ToolButton> buttons;
  for (const Tool_Decl& d : viewer_tools) {
    gui::ToolButton b;
    b.id = d.id;
    b.tip = d.tip;
    b.checkable = true;
    b.checked = check_of(d.id);
    buttons.push_back(b);
  }
  gui::window_toolbar_place(v.win_2d, 1, buttons);
  v.toolbar_shown = true;
}

// Cases that break only place the bar again, while those that redraw return by themselves. The
// auxiliary buttons are switches: their flag still holds the state before the click, so an unset
// flag means switch on.
void handle_toolbar_command(int id) {
  Frame_Viewer& v = frame_viewer;
  switch (id) {
    case tb::cross_section:
      // The auxiliary windows belong to the contour view. In the omega view the click changes
      // nothing, but the bar is still placed again so that its buttons match the flags.
      if (v.view_mode == 1) break;
      if (!check_of(tb::cross_section)) {
        v.aux_view = 1;
        set_checks({tb::cross_section, tb::line}, {tb::surface, tb::rectangle});
        v.select_tool = 1;
      } else {
        v.aux_view = 0;
        check_of(tb::cross_section) = false;
        rectangle_tool();
        if (v.win_cut > 0) gui::child_close(v.win_cut);
        v.win_cut = -1;
      }
      break;
    case tb::surface:
      if (v.view_mode == 1) break;
      if (!check_of(tb::surface)) {
        v.aux_view = 2;
        set_checks({tb::surface}, {tb::cross_section});
        rectangle_tool();
      } else {
        v.aux_view = 0;
        check_of(tb::surface) = false;
        if (v.win_gl > 0) gui::child_close(v.win_gl);
        v.win_gl = -1;
      }
      break;
    case tb::linear:
    case tb::log:
    case tb::root:
      v.intensity_scale = id == tb::linear ? 0 : id == tb::log ? 1 : 2;
      // Makes the three scale buttons exclusive: the one pressed is set and the other two are
      // cleared, even when it was already set.
      for (int b : {tb::linear, tb::log, tb::root}) check_of(b) = b == id;
      place_viewer_toolbar();
      redraw_views();
      return;
    case tb::contour:
      v.view_mode = 0;
      v.aux_view = 0;
      set_checks({tb::contour}, {tb::omega, tb::cross_section, tb::surface});
      rectangle_tool();
      if (const nd::Numor_Sxtal_Type* r = shown_record()) {
        find_strongest_frame(*r, v.strongest_frame, v.strongest_pixel);
        // On grid axes current_frame is a section number, not a frame of the numor, so the
        // strongest frame is noted but not moved to.
        if (!v.rlu_axes) v.current_frame = v.strongest_frame;
      }
      refresh_frame_field();
      enable({fv_ids::display_frame, fv_ids::frame_strongest}, true);
      show_numor_info();
      place_viewer_toolbar();
      redraw_views();
      return;
    case tb::omega:
      v.view_mode = 1;
      v.aux_view = 0;
      set_checks({tb::omega}, {tb::contour, tb::cross_section, tb::surface});
      rectangle_tool();
      v.current_frame = 1;
      if (gui::dialog_loaded(fv_ids::panel)) {
        gui::dialog_select(fv_ids::panel);
        gui::dialog_put_integer(fv_ids::display_frame, 1);
      }
      enable({fv_ids::frame_first, fv_ids::frame_prev, fv_ids::frame_next, fv_ids::frame_last,
              fv_ids::frame_strongest, fv_ids::display_frame},
             false);
      place_viewer_toolbar();
      redraw_views();
      return;
    default: return;
  }
  place_viewer_toolbar();
}

void redraw_views() {
  Frame_Viewer& v = frame_viewer;
  if (v.view_mode == 0) {
    plot_frame_map();
  } else if (v.view_mode == 1) {
    Detector2D_ComputeCut();
    Detector2D_DrawCut();
    v.frame_shown = true;
  }
  if (v.aux_view == 1 && v.win_cut > 0 && v.view_mode == 0) {
    Detector2D_ComputeCut();
    Detector2D_DrawCut();
    v.frame_shown = true;
  }
  // Has to stay last: show_surface runs its own event loop and comes back only when the surface
  // window has closed, so a step after it would wait until then.
  if (v.aux_view == 2 && v.win_gl > 0) show_surface();
}

void build_grid_section() {
  Frame_Viewer& v = frame_viewer;
  // The in-plane axes a (x), b (y) and the slicing axis c.
  const int c = v.view_l ? 2 : v.view_k ? 1 : 0;
  // Viewing along L gives c = 2 with H across and K up; along K, H across and L up; along H, K
  // across and L up. When several flags are set, L wins over K and K over H.
  const int a = c == 0 ? 1 : 0, b = c == 2 ? 1 : 2;
  const auto& n = v.grid_divisions;
  const int na = std::max(n[a], 0), nb = std::max(n[b], 0), nc = std::max(n[c], 0);
  v.frame_image = rt::Array2<float>(na, nb);
  v.frame_image.fill(0.0f);
  // The cast comes first so that the product is formed in std::size_t and not in int. With fewer
  // values than cells the grid isn't read and the map stays zero.
  const bool complete = v.hkl_grid.size() >= static_cast<std::size_t>(na) * nb * nc;
  const auto cell = [&](int i, int j, int s) -> float {
    std::array<int, 3> at{};
    at[static_cast<std::size_t>(a)] = i;
    at[static_cast<std::size_t>(b)] = j;
    at[static_cast<std::size_t>(c)] = s;
    return grid_at(v, at[0], at[1], at[2]);
  };
  if (complete) {
    // A section sums the one layer current_frame, a projection the layers 1 to nc. The loop limits
    // drop layers outside the grid: current_frame 12 with nc 10 runs from 12 to 10, so nothing is
    // added.
    const int s1 = v.projection_mode ? 1 : v.current_frame, s2 = v.projection_mode ? nc : v.current_frame;
    for (int s = std::max(s1, 1); s <= std::min(s2, nc); ++s)
      for (int j = 1; j <= nb; ++j)
        for (int i = 1; i <= na; ++i) v.frame_image(i, j) += cell(i, j, s);
  }
  const rt::Array1<float>& ax = axis_of(v, a);
  const rt::Array1<float>& ay = axis_of(v, b);
  v.image_x = rt::Array1<float>(na);
  v.image_y = rt::Array1<float>(nb);
  for (int i = 1; i <= na; ++i) v.image_x(i) = i <= ax.size() ? ax(i) : 0.0f;
  for (int j = 1; j <= nb; ++j) v.image_y(j) = j <= ay.size() ? ay(j) : 0.0f;
  v.npix = na * nb;
  v.image_extent = {na > 0 ? v.image_x(1) : 0.0f, na > 0 ? v.image_x(na) : 0.0f, nb > 0 ? v.image_y(1) : 0.0f,
                    nb > 0 ? v.image_y(nb) : 0.0f};
  // The scale is applied to the finished sum, since scaling each layer first would give another
  // picture: with a square root, layers of 9 and 16 give 5, not 3 + 4 = 7.
  if (v.intensity_scale == 0) return;
  for (int j = 1; j <= nb; ++j)
    for (int i = 1; i <= na; ++i) v.frame_image(i, j) = apply_intensity_scale(v.frame_image(i, j), v.intensity_scale);
}

std::string grid_section_title() {
  const Frame_Viewer& v = frame_viewer;
  const char axis = v.view_l ? 'L' : v.view_k ? 'K' : 'H';
  if (v.projection_mode) return std::string("Reciprocal Space contour plot projection along ") + axis + ":";
  const rt::Array1<float>& g = v.view_l ? v.grid_l : v.view_k ? v.grid_k : v.grid_h;
  // A section number outside the axis is titled with 0 instead of reading past the array. The
  // value takes eight places with three decimals, so 1.5 is written as "   1.500".
  const float at = v.current_frame >= 1 && v.current_frame <= g.size() ? g(v.current_frame) : 0.0f;
  return std::string("Reciprocal Space contour plot cut at q") + axis + ":" + rt::fmt("(f8.3)", at);
}

}  // namespace crv
