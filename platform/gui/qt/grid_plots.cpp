// The grid plots of the window layer on the selected target: the fills,
// contour lines and colour keys of platform/gui/plain/contours.h, and the
// pseudo-3-D figures of platform/gui/plain/projection.h.
#include <algorithm>

#include "platform/gui/graphics.h"
#include "platform/gui/plain/contours.h"
#include "platform/gui/plain/hardcopy_record.h"
#include "platform/gui/plain/projection.h"
#include "platform/gui/raster.h"
#include "platform/gui/qt/state.h"

namespace gui {

namespace {
// Looks up the surface of the selected target, hands it to the raster functions that fill, contour
// or project, and then repaints. The lookup is made afresh in each call, and fills, lines and
// figures do nothing without a surface. The fills also record the pixels they leave, which the
// line-drawing functions do not do here. The 3-D functions share one stored view, so pg3_view has
// to run before a figure or its axes are placed.
raster::Surface* selected_surface() { return qt::surface(qt::graphics_state().selected); }
void repaint() {
  // A text of no characters repaints a pane without drawing.
  gr_text(0.0f, 0.0f, "");
}
}  // namespace

std::uint32_t colour_ramp(std::uint32_t from, std::uint32_t to, float t) { return raster::colour_ramp(from, to, t); }

void pg_contour_fill(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                     rt::View1<const float> levels, const std::vector<std::uint32_t>& colours, int granularity) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::contour_fill(*s, x, y, z, levels, colours, granularity);
  raster::record_region_pixels(*s);
  repaint();
}

void pg_shade_fill(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float zlo, float zhi,
                   std::uint32_t from, std::uint32_t to, int granularity) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::shade_fill(*s, x, y, z, zlo, zhi, from, to, granularity);
  raster::record_region_pixels(*s);
  repaint();
}

void pg_contour_lines(rt::View2<const float> segments, int npoints, const std::vector<DataSetStyle>& styles) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::contour_lines(*s, qt::graphics_state().pen, segments, npoints, styles);
  repaint();
}

void pg_colour_key(float x, float y, float w, float h, const std::vector<std::uint32_t>& colours,
                   const std::vector<std::string>& labels) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::colour_key_boxes(*s, x, y, w, h, colours);
  // The boxes stack along y, so five colours with h = 0.5 record a region from y to y + 2.5.
  raster::record_pixels_between(*s, x, y, x + w, y + h * static_cast<float>(colours.size()));
  // The shorter list decides: four colours with three labels give n = 3, and the fourth box stays
  // without a label.
  const std::size_t n = std::min(colours.size(), labels.size());
  for (std::size_t k = 1; k <= n; ++k) {
    float tx, ty;
    raster::key_label_place(x, y, w, h, static_cast<int>(k), tx, ty);
    gr_text(tx, ty, labels[k - 1], TextAlign::left);
  }
  repaint();
}

}  // namespace gui

// ---------------------------------------------------------------- 3-D


namespace gui {

namespace {
raster::View3& view3() {
  // One view serves every target: selecting another surface keeps the box and angles last set.
  static raster::View3 v;
  return v;
}
}  // namespace

// Stores the view without drawing, so figures already on the surface stay as they are and only
// later calls use it. The angles pass through the same fold and clamp that pg3_fold_rotation and
// pg3_clamp_elevation expose, which lets a caller learn the values actually kept.
void pg3_view(const std::array<float, 6>& box, float rotation, float elevation) {
  view3().box = box;
  view3().rotation = raster::fold_rotation(rotation);
  view3().elevation = raster::clamp_elevation(elevation);
}
float pg3_fold_rotation(float degrees) { return raster::fold_rotation(degrees); }
float pg3_clamp_elevation(float degrees) { return raster::clamp_elevation(degrees); }

void pg3_project(float x, float y, float z, float& gx, float& gy) {
  raster::Surface* s = selected_surface();
  float d;
  if (!s) {
    // Both outputs are set even without a surface, because pg3_axis_title uses them unchecked.
    gx = gy = 0.0f;
    return;
  }
  raster::project(s->frame, view3(), x, y, z, gx, gy, d);
}

void pg3_polyline(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> z) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::line3(*s, qt::graphics_state().pen, view3(), x, y, z);
  repaint();
}

void pg3_box() {
  raster::Surface* s = selected_surface();
  if (!s) return;
  raster::box3(*s, qt::graphics_state().pen, view3());
  repaint();
}

std::array<float, 3> pg3_axis_edge(int axis) {
  const raster::Surface* s = selected_surface();
  // A default frame is used when there is no surface, so an edge is returned either way.
  return raster::axis_edge(s ? s->frame : raster::Frame{}, view3(), axis);
}

void pg3_axis_numbers(int axis, float ox, float oy, TextAlign align) {
  const raster::Surface* s = selected_surface();
  if (!s) return;
  for (const raster::AxisNumber& n : raster::axis_numbers(s->frame, view3(), axis))
    gr_text(n.gx + ox, n.gy + oy, n.text, align);
}

void pg3_axis_title(int axis, float ox, float oy, std::string_view title, float degrees) {
  const std::array<float, 3> p = pg3_axis_edge(axis);
  float gx, gy;
  pg3_project(p[0], p[1], p[2], gx, gy);
  // The angle outlives this call: it is set before the text is drawn and then put back to 0, not
  // to whatever angle was in force before.
  gr_text_angle(degrees);
  gr_text(gx + ox, gy + oy, title, TextAlign::centre);
  gr_text_angle(0.0f);
}

void pg3_surface(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                 const std::vector<std::uint32_t>& colours, bool lattice, std::uint32_t lattice_colour) {
  raster::Surface* s = selected_surface();
  if (!s) return;
  // The hold covers only the drawing of the surface and is lifted before the finished region is
  // recorded as pixels.
  raster::record_hold(true);
  raster::surface3(*s, view3(), x, y, z, colours, lattice, lattice_colour);
  raster::record_hold(false);
  raster::record_region_pixels(*s);
  repaint();
}

}  // namespace gui
