/*
 * Draws two layers of marks straight onto the main window and takes them off again without a full
 * repaint. A show compares the window, its paint count and its area with those of the kept
 * picture, takes a new picture if they differ, copies it back over the pixels covered before, then
 * redraws both layers. One file-level state holds the picture, the covered rectangles and the
 * marks, and these have to change together.
 */
#include "curvane/screens/plot/screen_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/paint.h"
#include "panelo/paint_bitmaps.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_units.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

using panelo::Rect;
using panelo::userpaint;

struct layer_t {
  screen_marks_t marks;
  std::vector<Rect> drawn;  // the pixels covered on the screen
};

// The picture as the window was last painted, and what is drawn over it.
struct marks_state_t {
  int window = 0, paints = -1, picture = 0;
  Rect area{};
  std::array<layer_t, 2> layers;
};
marks_state_t state;

// The covered rectangles go with the picture, since nothing could be copied back over them without
// it. The marks stay, so that the next show can draw them again.
void drop_picture() {
  if (state.picture != 0) panelo::delete_object(state.picture);
  state.picture = 0;
  state.paints = -1;
  for (layer_t& l : state.layers) l.drawn.clear();
}

bool same(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The picture taken again when the window was painted since (the marks
// drawn before are gone with that paint).
bool picture_of(int window, const Rect& area) {
  const int paints = panelo::window_paints(window);
  if (state.picture != 0 && state.window == window && state.paints == paints && same(state.area, area)) return true;
  drop_picture();
  state.picture = panelo::load_bitmap({.window = window});
  if (state.picture == 0) return false;
  state.window = window;
  state.paints = paints;
  state.area = area;
  return true;
}

// A rectangle wholly outside the area comes out with right <= left or bottom <= top, which
// put_back skips.
Rect clipped(Rect r, const Rect& area) {
  r.left = std::max(r.left, area.left), r.top = std::max(r.top, area.top);
  r.right = std::min(r.right, area.right), r.bottom = std::min(r.bottom, area.bottom);
  return r;
}

void put_back(userpaint& ups, const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  panelo::draw_bitmap(ups, state.picture,
                      {.source_rect = r, .pixel_x1 = r.left, .pixel_y1 = r.top, .pixel_x2 = r.right,
                       .pixel_y2 = r.bottom});
}

// The pixels a marker of trace_symbole can cover, with a margin.
Rect mark_rect(const userpaint& ups, const screen_mark_t& m) {
  const int w = ups.area.right - ups.area.left, h = ups.area.bottom - ups.area.top;
  const float reach = 2.0f * 0.002f * std::fabs(m.size);
  // The longer side of the area scales the reach: size 3 and pen width 1 on 900 by 600 pixels give
  // 0.012 * 900 = 10.8, rounded up to 11, plus 1 and 2, so 14 pixels each way.
  const int r = static_cast<int>(std::ceil(reach * static_cast<float>(std::max(w, h)))) + m.pen_width + 2;
  const int x = panelo::x_pixel(ups, m.x), y = panelo::y_pixel(ups, m.y);
  return {x - r, y - r, x + r + 1, y + r + 1};
}

void draw(userpaint& ups, layer_t& layer) {
  for (const screen_mark_t& m : layer.marks.marks) {
    panelo::new_pen(ups, {.color = static_cast<std::uint32_t>(m.color), .pixel_width = m.pen_width});
    trace_symbole(ups, m.x, m.y, m.type, m.size, m.color);
    layer.drawn.push_back(clipped(mark_rect(ups, m), ups.area));
  }
  for (const screen_text_t& t : layer.marks.texts) {
    panelo::write_text(ups, {.text = t.text, .x = t.x, .y = t.y, .color = static_cast<std::uint32_t>(t.color),
                             .background = static_cast<std::uint32_t>(t.background)});
    // The text is measured because its covered rectangle, which starts at its top left corner,
    // must be known when the text is taken away.
    int size[2] = {0, 0};
    panelo::get_text_extent(ups, t.text, std::nullopt, nullptr, size);
    const int x = panelo::x_pixel(ups, t.x), y = panelo::y_pixel(ups, t.y);
    layer.drawn.push_back(clipped({x - 2, y - 2, x + size[0] + 3, y + size[1] + 3}, ups.area));
  }
}

}  // namespace

void show_screen_marks(mark_layer which, const screen_marks_t& marks) {
  const int window = fenetre_principale;
  if (window == 0 || !panelo::window_exists(window)) return;
  userpaint ups;
  if (!panelo::start_direct_draw({.window = window}, ups)) return;
  if (picture_of(window, ups.area)) {
    // Both layers are restored before either is drawn: where they overlap, restoring one later
    // would wipe out fresh marks of the other.
    for (layer_t& l : state.layers) {
      for (const Rect& r : l.drawn) put_back(ups, r);
      l.drawn.clear();
    }
    // When no picture could be taken this is not reached, and the layer keeps its former marks.
    state.layers[static_cast<std::size_t>(which)].marks = marks;
    for (layer_t& l : state.layers) draw(ups, l);
  }
  panelo::end_direct_draw(ups);
}

void forget_screen_marks() {
  drop_picture();
  for (layer_t& l : state.layers) l.marks = {};
}

}  // namespace curvane
