// crv_3dmodel, the position picture of the observer and light dialogs.
#include "curvix/screens/model3d/model3d_picture.h"

#include <cmath>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/model/state/plot_limits.h"

namespace crv {

namespace {

// The angles are kept in degrees while std::sin and std::cos take radians, so each angle is
// multiplied by this first.
constexpr float deg_to_rad = 0.017453292f;

// The solid disc is drawn first and its outline second, since the fill would otherwise cover the
// outline. The outline style and colour stay selected afterwards, so a caller that needs others
// must set them again.
void filled_circle(float x, float y, float r, uint32_t fill) {
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(fill);
  gui::gr_ellipse(x, y, r, 1.0f);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x0000ff);
  gui::gr_ellipse(x, y, r, 1.0f);
}

void filled_box(float x1, float y1, float x2, float y2, uint32_t fill) {
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(fill);
  gui::gr_rectangle(x1, y1, x2, y2);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x0000ff);
  gui::gr_rectangle(x1, y1, x2, y2);
}

}  // namespace

gui::Image model3d_position_picture(bool observer) {
  // Remembered because drawing moves to a bitmap of its own; the value is tested at the end to
  // decide whether there is a target to go back to.
  const int before = gui::gr_selected();
  const int bitmap = gui::bitmap_create(300, 100);
  gui::gr_select(bitmap);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 300.0f, 100.0f);
  gui::gr_line_width(1);
  gui::gr_line_type(0);
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(observer ? 0xc2a29c : 0x64a250);
  gui::gr_rectangle(0.0f, 0.0f, 300.0f, 100.0f);
  // The two panels, the plan view's cross and circle, the side view's arc.
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x000000);
  gui::gr_rectangle(0.0f, 0.0f, 150.0f, 100.0f);
  gui::gr_rectangle(150.0f, 0.0f, 300.0f, 100.0f);
  gui::gr_line(75.0f, 5.0f, 75.0f, 95.0f);
  gui::gr_line(20.0f, 50.0f, 130.0f, 50.0f);
  gui::gr_ellipse(75.0f, 50.0f, 40.0f, 1.0f);
  constexpr int arc_steps = 60;
  // The arc is 60 chords of 3 degrees each, from 270 to 450 degrees. It starts at (225, 10),
  // passes (265, 50) at s = 30 and ends at (225, 90), the right half of a circle of radius 40 and
  // the range an elevation of -90 to +90 can take.
  for (int s = 0; s < arc_steps; ++s) {
    const float a0 = (270.0f + 180.0f * static_cast<float>(s) / arc_steps) * deg_to_rad;
    const float a1 = (270.0f + 180.0f * static_cast<float>(s + 1) / arc_steps) * deg_to_rad;
    gui::gr_line(225.0f + 40.0f * std::cos(a0), 50.0f + 40.0f * std::sin(a0), 225.0f + 40.0f * std::cos(a1),
                 50.0f + 40.0f * std::sin(a1));
  }
  gui::gr_text_font(101);
  gui::gr_text_size(0.04f, 0.16f);
  gui::gr_text(135.0f, 60.0f, "+X");
  gui::gr_text(100.0f, 10.0f, "+Z");
  gui::gr_text(205.0f, 90.0f, "+Y");
  gui::gr_text(205.0f, 10.0f, "-Y");
  // The model, then the marker in both views.
  filled_box(69.0f, 46.0f, 81.0f, 54.0f, rgb_to_layer(material_colour));
  filled_box(219.0f, 46.0f, 231.0f, 54.0f, rgb_to_layer(material_colour));
  const float rotation = (observer ? observer_rotation : light_rotation) * deg_to_rad;
  const float elevation = (observer ? observer_elevation : light_elevation) * deg_to_rad;
  const uint32_t fill = observer ? 0xff3232 : 0xdcdcdc;
  // Rotation 0 puts the plan marker at (75, 10), on the +Z side, and rotation 90 at (115, 50), on
  // the +X side. The radius is fixed at 40, so neither distance nor elevation shows here.
  filled_circle(75.0f + 40.0f * std::sin(rotation), 50.0f - 40.0f * std::cos(rotation), 5.0f, fill);
  // Elevation 0 gives (265, 50) and elevation 90 gives (225, 90), towards +Y; the centre and
  // radius must stay those of the arc above.
  filled_circle(225.0f + 40.0f * std::cos(elevation), 50.0f + 40.0f * std::sin(elevation), 5.0f, fill);
  // The picture is read back before the bitmap is destroyed, as it is the bitmap's content that is
  // returned.
  gui::Image picture = gui::grab(bitmap);
  gui::bitmap_destroy(bitmap);
  // Back to the main plot's target and units.
  if (before != 0 && before != bitmap) {
    // Only the handle of the former target was saved, so area and units are set anew, to the full
    // area and unit_width by unit_height. With no target before (0) this is skipped.
    gui::gr_select(before);
    gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
    gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  }
  return picture;
}

}  // namespace crv
