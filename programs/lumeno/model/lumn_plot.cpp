// The drawing record's primitives, the title screen, the scale of the views
// and the plane view: grid, nodes, intensity circles, absences, resolution
// circles, orientation mark and caption.
#include "programs/lumeno/model/lumn_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace lumn_plot {

namespace {

using namespace lumn_param;
namespace mg = klvr_math_general;
namespace refl = klvr_reflections_utilities;

// Colours are packed as r + 256 g + 65536 b, so yellow is 255 + 65280 = 65535.
constexpr int32_t white = 255 + 256 * 255 + 65536 * 255;
constexpr int32_t yellow = 255 + 256 * 255;
constexpr int32_t blue = 65536 * 255;

// Copies the pen's colour into the new item, so a later colour() call leaves items already
// recorded unchanged.
Plot_Item item(Plot_Item::Kind k) {
  Plot_Item it;
  it.kind = k;
  it.colour = pen.colour;
  return it;
}

// Page pixels per user unit of x: 800 on an 800-pixel page with units 0..1. Needs pen.right to
// differ from pen.left.
float x_scale() { return static_cast<float>(drawing.width) / (pen.right - pen.left); }

// The layer indices of a node: the index along the view direction replaced
// by the layer shown.
Vec3i layer_indices(const Vec3i& h) {
  Vec3i r = h;
  // Vec3i counts from 1 but layer from 0, hence the shift. For a zone axis (direction 4) the
  // indices pass through unchanged.
  if (view_direction >= 1 && view_direction <= 3) r(view_direction) = layer[static_cast<std::size_t>(view_direction - 1)];
  return r;
}

// Node loops index both the reflection list and the coordinate table, so the shorter of the two
// sets the limit.
int32_t n_nodes() { return std::min(lattice_reflections.n_items, lattice_xyz.rows()); }

// The font restored after the overlays.
void plain_font() { font(101, 0, 0.013333f, 0.033333f); }

// Strips the padding a fixed-width format leaves at both ends but keeps inner blanks: 1, -1, 0
// through "(3I4)" becomes "1  -1   0".
std::string adjusted(std::string_view fmt, const rt::OutList& v) {
  return std::string(rt::trim(rt::adjustl(rt::format_text(fmt, v))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Primitives
// ---------------------------------------------------------------------------

void begin_page(int width, int height) {
  drawing.width = width;
  drawing.height = height;
  drawing.items.clear();
  pen = Pen{};
}

void set_units(float left, float bottom, float right, float top) {
  pen.left = left;
  pen.bottom = bottom;
  pen.right = right;
  pen.top = top;
}

void to_page(float x, float y, float& px, float& py) {
  // Linear map with y upwards: in units 0..1 on an 800 x 600 page, (0.5, 0.65) lands on (400,
  // 390). A zero-width or zero-height unit range would divide by zero.
  px = (x - pen.left) / (pen.right - pen.left) * static_cast<float>(drawing.width);
  py = (y - pen.bottom) / (pen.top - pen.bottom) * static_cast<float>(drawing.height);
}

void colour(int32_t rgb) { pen.colour = rgb; }

void clear_page(int32_t rgb) {
  // Everything recorded so far would be covered by the clear, so it is dropped and the record
  // starts with the clear itself. The pen keeps its units, colour and font.
  drawing.items.clear();
  Plot_Item it = item(Plot_Item::Kind::clear);
  it.colour = rgb;
  drawing.items.push_back(it);
}

void segment(float x1, float y1, float x2, float y2) {
  Plot_Item it = item(Plot_Item::Kind::segment);
  to_page(x1, y1, it.x1, it.y1);
  to_page(x2, y2, it.x2, it.y2);
  drawing.items.push_back(it);
}

void circle(float x, float y, float r, bool filled) {
  Plot_Item it = item(filled ? Plot_Item::Kind::disc : Plot_Item::Kind::circle);
  to_page(x, y, it.x1, it.y1);
  // Scaled by x alone, so a circle stays round when the x and y units differ; the sign of r is
  // ignored.
  it.radius = std::fabs(r) * x_scale();
  drawing.items.push_back(it);
}

void arrow(float x1, float y1, float x2, float y2, float head) {
  // A zero-length shaft has no direction, and normalising it below would divide by zero.
  if (x1 == x2 && y1 == y2) return;
  float ax = 0, ay = 0, bx = 0, by = 0;
  to_page(x1, y1, ax, ay);
  to_page(x2, y2, bx, by);
  Plot_Item it = item(Plot_Item::Kind::segment);
  it.x1 = ax, it.y1 = ay, it.x2 = bx, it.y2 = by;
  drawing.items.push_back(it);
  // Two strokes back from the tip at 25 degrees to the shaft.
  const float len = std::hypot(bx - ax, by - ay);
  const float h = head * x_scale();
  // Unit vector from the tip back to the tail, taken in page pixels so that the 25 degrees hold on
  // the page even when the x and y scales differ.
  const float ux = (ax - bx) / len, uy = (ay - by) / len;
  const float c = std::cos(25.0f * 3.14159265f / 180.0f), s = std::sin(25.0f * 3.14159265f / 180.0f);
  for (float sign : {1.0f, -1.0f}) {
    Plot_Item k = it;
    k.x1 = bx;
    k.y1 = by;
    // Rotates the backward vector by plus or minus 25 degrees. For an arrow pointing right with h
    // = 12, u is (-1, 0) and the strokes end about 10.9 pixels left of the tip and 5.1 pixels
    // below and above it.
    k.x2 = bx + h * (c * ux - sign * s * uy);
    k.y2 = by + h * (sign * s * ux + c * uy);
    drawing.items.push_back(k);
  }
}

void mark(float x, float y) {
  Plot_Item it = item(Plot_Item::Kind::mark);
  to_page(x, y, it.x1, it.y1);
  it.char_width = pen.char_width;
  it.char_height = pen.char_height;
  drawing.items.push_back(it);
}

void font(int32_t family, int style, float char_width, float char_height) {
  pen.family = family;
  // style is a bit set: 1 is bold, 2 is italic, 3 is both.
  pen.bold = (style & 1) != 0;
  pen.italic = (style & 2) != 0;
  pen.char_width = char_width;
  pen.char_height = char_height;
}

void align(Align a) { pen.align = a; }

// The alignment and font are copied from the pen into the item, so set them with align() and
// font() before this call; later changes do not reach the recorded text.
void text(float x, float y, std::string_view t) {
  Plot_Item it = item(Plot_Item::Kind::text);
  to_page(x, y, it.x1, it.y1);
  it.text = std::string(t);
  it.align = pen.align;
  it.char_width = pen.char_width;
  it.char_height = pen.char_height;
  it.bold = pen.bold;
  it.italic = pen.italic;
  it.family = pen.family;
  drawing.items.push_back(it);
}

// ---------------------------------------------------------------------------
// Title screen and scale
// ---------------------------------------------------------------------------

void init_display() {
  clear_page(0);
  set_units(0, 0, 1, 1);
}

// The text positions are fractions of the page and rely on units 0..1 already being set, as
// init_display or begin_page leaves them.
void write_logo_lumeno() {
  clear_page(0);
  colour(yellow);
  align(Align::centre);
  font(103, 1, 0.04f, 0.06f);
  text(0.5f, 0.65f, "Lumeno");
  font(101, 1, 0.015f, 0.03f);
  text(0.5f, 0.35f, std::string(version_text) + "  " + std::string(date_text));
  pen.bold = pen.italic = false;
}

void set_scale_limits(int width, int height) {
  // The ranges start inverted so that the first point sets both ends. If no point arrives, the
  // differences stay negative and the scale test below rejects them.
  float xmin = std::numeric_limits<float>::max(), xmax = -xmin, ymin = xmin, ymax = -xmin;
  auto take = [&](float x, float y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  };
  if (space_mode) {
    if (ed_planes_read) {
      // The range of electron-diffraction planes comes from the resolution limit instead of the
      // points: d_min = 0.5 gives -2..2 both ways.
      xmin = ymin = -1.0f / d_min;
      xmax = ymax = 1.0f / d_min;
    } else {
      for (int32_t i = 1; i <= std::min(n_points, points.rows()); ++i) take(points(i, 1), points(i, 2));
      // Widens a range to be symmetric about zero, using the end of larger magnitude, which puts
      // the origin in the middle of the window: -2..3 becomes -3..3.
      auto symmetric = [](float& lo, float& hi) {
        if (std::fabs(lo) >= std::fabs(hi)) {
          hi = -lo;
        } else {
          lo = -hi;
        }
      };
      symmetric(xmin, xmax);
      symmetric(ymin, ymax);
    }
  } else {
    for (int32_t i = 1; i <= n_nodes(); ++i) take(lattice_xyz(i, 1), lattice_xyz(i, 2));
  }
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // One scale serves both directions so angles are not distorted. With ranges of 2 x 2 on 800 x
  // 600 it is min(360, 270) = 270. If the nodes lie on one horizontal or vertical line, the zero
  // range gives infinity and the other direction decides.
  const float scale = std::min(0.9f * w / (xmax - xmin), 0.9f * h / (ymax - ymin));
  // No node, or none apart: the previous scale and units stay.
  if (!(scale > 0.0f) || !std::isfinite(scale)) return;
  view_scale = scale;
  // Half of the space left over on each side. Continuing that example with ranges -1..1, mx = (800
  // - 540) / 2 = 130, so x runs from -270 - 130 = -400 to 400, which is 800 units for 800 pixels.
  const float mx = (w - (xmax - xmin) * view_scale) / 2.0f;
  const float my = (h - (ymax - ymin) * view_scale) / 2.0f;
  view_units = {xmin * view_scale - mx, ymin * view_scale - my, xmax * view_scale + mx, ymax * view_scale + my};
}

// ---------------------------------------------------------------------------
// The plane view
// ---------------------------------------------------------------------------

std::string compose_caption() {
  switch (view_direction) {
    case 1:
      return "H= " + adjusted("(i4)", rt::OutList(layer[0]));
    case 2:
      return "K= " + adjusted("(i4)", rt::OutList(layer[1]));
    case 3:
      return "L= " + adjusted("(i4)", rt::OutList(layer[2]));
    case 4:
      return "View [uvw]= " + adjusted("(3I4)", rt::OutList(zone_axis(1), zone_axis(2), zone_axis(3)));
    default:
      return std::string(rt::trim(caption));
  }
}

// Items are replayed in the order recorded, so the grid comes first and later layers cover it.
// view_units and view_scale must already hold the result of set_scale_limits.
void draw_plot() {
  set_units(view_units.left, view_units.bottom, view_units.right, view_units.top);
  clear_page(0);
  if (show_cell_grid) {
    plot_reccell_grid(Vec3f(plane_vectors(1, 1), plane_vectors(1, 2), plane_vectors(1, 3)),
                      Vec3f(plane_vectors(2, 1), plane_vectors(2, 2), plane_vectors(2, 3)), d_min);
  }
  plot_rechkl_plane();
  if (show_reflections) plot_intensity_circles(intensity_kind);
  if (show_absences) plot_rechklabs_plane();
  if (show_circles) plot_resolution_circles();
  plot_system();
  rt::assign(caption, compose_caption());
  write_info_inplot(rt::trim(caption));
}

void plot_reccell_grid(const Vec3f& u, const Vec3f& v, float d) {
  const Cell_Type& c1 = cells[0];
  const float lu = mg::norm_r(u, c1.GR), lv = mg::norm_r(v, c1.GR);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values,
  // before the divisions below.
  if (!(lu > 0.0f) || !(lv > 0.0f) || !(d > 0.0f)) return;
  // Enough cells to reach 1/d along u, plus one: d = 1 and lu = 0.1 give 10 + 1 = 11 cells on
  // either side of the origin.
  const int32_t nu = static_cast<int32_t>(std::lround(1.0f / (d * lu))) + 1;
  const int32_t nv = static_cast<int32_t>(std::lround(1.0f / (d * lv))) + 1;
  float c = mg::scalar_r(u, v, c1.GR) / (lu * lv);
  // Rounding can push the cosine of nearly parallel vectors just past 1, which would make the
  // square root below NaN.
  if (c * c > 1.0f) c = c > 0 ? 1.0f : -1.0f;
  const float s = std::sqrt(1.0f - c * c);
  // u lies along x and v in the upper half plane, the convention of get_recip_to_cart, so the grid
  // lines up with nodes placed in that frame.
  const float e1x = lu, e1y = 0.0f, e2x = lv * c, e2y = lv * s;
  const float k = view_scale;
  for (int32_t i = -nu; i <= nu; ++i) {
    for (int32_t j = -nv; j <= nv; ++j) {
      const float px = static_cast<float>(i) * e1x + static_cast<float>(j) * e2x;
      const float py = static_cast<float>(i) * e1y + static_cast<float>(j) * e2y;
      // Only the two edges that leave the origin along +u and +v are blue, marking the reference
      // cell's axes.
      colour(i == 0 && j == 0 ? blue : grid_colour);
      // A grid point draws just its outgoing edges, so no edge is recorded twice; the last row and
      // column have none to draw.
      if (i < nu) segment(px * k, py * k, (px + e1x) * k, (py + e1y) * k);
      if (j < nv) segment(px * k, py * k, (px + e2x) * k, (py + e2y) * k);
    }
  }
}

void plot_rechkl_plane() {
  colour(node_colour);
  for (int32_t i = 1; i <= n_nodes(); ++i) {
    // Nodes extinguished by the group are left out here; plot_rechklabs_plane draws them as
    // outlines when absences are shown.
    if (refl::hkl_absenti(layer_indices(lattice_reflections.items(i).indices), spg)) continue;
    // The radius is not multiplied by view_scale, so the dots keep their size in user units at any
    // zoom.
    circle(lattice_xyz(i, 1) * view_scale, lattice_xyz(i, 2) * view_scale, 0.1f, true);
  }
  colour(blue);
  mark(0.0f, 0.0f);
}

void plot_rechklabs_plane() {
  colour(absence_colour);
  for (int32_t i = 1; i <= n_nodes(); ++i) {
    const auto& q = lattice_reflections.items(i);
    // stl is compared here as a d spacing, on the same footing as d_min, so nodes of finer spacing
    // get no circle.
    if (!(q.stl >= d_min)) continue;
    if (!refl::hkl_absenti(layer_indices(q.indices), spg)) continue;
    circle(lattice_xyz(i, 1) * view_scale, lattice_xyz(i, 2) * view_scale, 0.5f * node_spacing * 0.3f * view_scale,
           false);
  }
}

int32_t intensity_level(float value, float vmin, float vmax) {
  const float step = std::fabs(vmax - vmin) / 18.0f;
  if (!(step > 0.0f)) return 1;
  // Rounds to the nearest of 18 steps. For 0..180 the step is 10: 14 gives level 1, 15 gives 2,
  // and 0 rounds to 0 and is raised to 1.
  const long k = std::lround((value - vmin) / step);
  return static_cast<int32_t>(std::clamp(k, 1L, 18L));
}

float intensity_value(const refl::Reflist_Item_Type& r, int32_t kind) {
  if (kind == 1) return r.f_calc;
  if (kind == 2) return r.spare_2;
  return r.f_obs;
}

void plot_intensity_circles(int32_t kind) {
  const int32_t n = std::min(reflections.n_items, reflections.items.size());
  if (n < 1) return;
  if (kind == 2)
    for (int32_t p = 1; p <= n; ++p) reflections.items(p).spare_2 = reflections.items(p).f_obs - reflections.items(p).f_calc;
  // The range covers all listed reflections, not just the shown layer, so a colour and size mean
  // the same value from layer to layer.
  float vmin = std::numeric_limits<float>::max(), vmax = -vmin;
  for (int32_t p = 1; p <= n; ++p) {
    vmin = std::min(vmin, intensity_value(reflections.items(p), kind));
    vmax = std::max(vmax, intensity_value(reflections.items(p), kind));
  }
  const int32_t d = view_direction;
  // Beyond this point d indexes layer and the key, so other directions draw nothing; the
  // differences for kind 2 have been stored by then.
  if (d < 1 || d > 4) return;
  // The nodes by the indices a reflection must match (all but the one
  // along the view direction; all three for a zone axis), each key with
  // its nodes in list order.
  auto key = [d](const Vec3i& h) {
    std::array<int32_t, 3> k{h(1), h(2), h(3)};
    // Blanking the index along the view direction lets a reflection of the shown layer match the
    // node whose other two indices agree.
    if (d <= 3) k[static_cast<std::size_t>(d - 1)] = 0;
    return k;
  };
  std::map<std::array<int32_t, 3>, std::vector<int32_t>> nodes_by_key;
  for (int32_t q = 1; q <= n_nodes(); ++q) nodes_by_key[key(lattice_reflections.items(q).indices)].push_back(q);
  for (int32_t p = 1; p <= n; ++p) {
    const Vec3i& h = reflections.items(p).indices;
    if (d <= 3 && h(d) != layer[static_cast<std::size_t>(d - 1)]) continue;
    const auto found = nodes_by_key.find(key(h));
    if (found == nodes_by_key.end()) continue;
    const int32_t k = intensity_level(intensity_value(reflections.items(p), kind), vmin, vmax);
    colour(intensity_palette[static_cast<std::size_t>(k - 1)]);
    // The radius grows with the level: level 18 gives half of node_spacing, level 9 a quarter.
    const float r = 0.5f * node_spacing * static_cast<float>(k) / 18.0f;
    for (int32_t q : found->second)
      circle(lattice_xyz(q, 1) * view_scale, lattice_xyz(q, 2) * view_scale, r * view_scale, true);
  }
}

void plot_resolution_circles() {
  // The count is capped at 10 to bound the index into resolution_circles.
  for (int32_t c = 1; c <= std::min(n_resolution_circles, 10); ++c) {
    const Resolution_Circle& rc = resolution_circles[static_cast<std::size_t>(c - 1)];
    if (!(rc.d >= d_min)) continue;
    int32_t best = 0;
    float smallest = 10000.0f;
    for (int32_t q = 1; q <= n_nodes(); ++q) {
      const float diff = std::fabs(lattice_reflections.items(q).stl - rc.d);
      // A node within 0.001 of the wanted spacing ends the search at once; otherwise the closest
      // one is kept.
      if (diff <= 0.001f) {
        best = q;
        break;
      }
      if (diff < smallest) {
        smallest = diff;
        best = q;
      }
    }
    // No node to measure the circle by: no circle.
    if (best == 0) continue;
    colour(rc.colour);
    // The circle passes through the chosen node, so its radius is that node's distance from the
    // origin and not 1/rc.d.
    const float r = std::sqrt(lattice_xyz(best, 1) * lattice_xyz(best, 1) + lattice_xyz(best, 2) * lattice_xyz(best, 2) +
                              lattice_xyz(best, 3) * lattice_xyz(best, 3));
    circle(0.0f, 0.0f, r * view_scale, false);
  }
}

void plot_system() {
  // Of the saved pen, just the units are put back at the end; colour, alignment and font stay as
  // this routine leaves them.
  const Pen saved = pen;
  set_units(0, 0, 1, 1);
  colour(white);
  align(Align::left);
  font(101, 3, 0.008f, 0.02f);
  const float ox = 0.02f, oy = 0.02f;
  std::string label1, label2;
  float l1 = 0, l2 = 0, s = 0;
  const auto& g = cells[0].GR;
  auto fixed = [&](const Vec3f& a, const Vec3f& b, const char* t1, const char* t2) {
    l1 = mg::norm_r(a, g);
    l2 = mg::norm_r(b, g);
    s = mg::scalar_r(a, b, g);
    label1 = t1;
    label2 = t2;
  };
  switch (view_direction) {
    case 1:
      fixed(Vec3f(0, 1, 0), Vec3f(0, 0, 1), "b*", "c*");
      break;
    case 2:
      fixed(Vec3f(0, 0, 1), Vec3f(1, 0, 0), "c*", "a*");
      break;
    case 3:
      fixed(Vec3f(1, 0, 0), Vec3f(0, 1, 0), "a*", "b*");
      break;
    case 4: {
      const Vec3i& a = zone_basis[0];
      const Vec3i& b = zone_basis[1];
      // The zone basis holds integer indices, so the integer variants of the metric routines are
      // used, and the labels show the indices themselves.
      l1 = mg::norm_i(a, g);
      l2 = mg::norm_i(b, g);
      s = mg::scalar_i(a, b, g);
      label1 = std::string(rt::trim(rt::format_text("(3I4)", rt::OutList(a(1), a(2), a(3)))));
      label2 = std::string(rt::trim(rt::format_text("(3I4)", rt::OutList(b(1), b(2), b(3)))));
      break;
    }
    default:
      break;
  }
  // Positive lengths are required for the cosine's division; a direction outside 1..4 leaves both
  // at zero and draws no axes.
  if (view_direction >= 1 && view_direction <= 4 && l1 > 0.0f && l2 > 0.0f) {
    const float ct = std::clamp(s / (l1 * l2), -1.0f, 1.0f);
    const float st = std::sqrt(1.0f - ct * ct);
    const float t1x = ox + 0.06f, t1y = oy;
    arrow(ox, oy, t1x, t1y, 0.015f);
    text(t1x + 0.01f, t1y, label1);
    // The mark works in page fractions, so arrow lengths depend on the page shape: at a right
    // angle on 800 x 600, 0.06 of the width and 0.08 of the height are both 48 pixels.
    const float t2x = ox + 0.08f * ct, t2y = oy + 0.08f * st;
    arrow(ox, oy, t2x, t2y, 0.015f);
    text(view_direction == 4 ? t2x : t2x + 0.01f, t2y, label2);
  }
  plain_font();
  set_units(saved.left, saved.bottom, saved.right, saved.top);
}

void write_info_inplot(std::string_view t) {
  const Pen saved = pen;
  set_units(0, 0, 1, 1);
  align(Align::right);
  font(101, 1, 0.01f, 0.03f);
  colour(yellow);
  const std::string_view shown = rt::trim(t);
  // A blank caption trims to nothing and records no text item.
  if (!shown.empty()) text(0.95f, 0.95f, shown);
  plain_font();
  set_units(saved.left, saved.bottom, saved.right, saved.top);
}

}  // namespace lumn_plot
