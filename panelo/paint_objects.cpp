// Pens, brushes, fonts and bitmaps of the paint contexts.
#include "panelo/paint_objects.h"

#include <map>
#include <variant>

#include "panelo/paint.h"

namespace panelo {

namespace {

using Object = std::variant<PenObject, BrushObject, LogFont>;
// All kinds share one map and one run of numbers. Pointers from the find functions point into it
// and hold until that object is deleted or the map is cleared.
std::map<int, Object> objects;
// Above the stock handles (0x7005 to 0x700D), so a made object can't hide a stock one. Deleting an
// object doesn't free its number for reuse.
int next_handle = 0x8000;

// Kept apart from the made objects, so neither delete_object nor reset_paint_objects can remove
// them.
const std::map<int, Object>& stock() {
  static const std::map<int, Object> s = [] {
    std::map<int, Object> m;
    m[stock_black_pen] = PenObject{};
    m[stock_null_brush] = BrushObject{0, 1, 0};
    LogFont system;
    system.height = 16;
    system.weight = 700;
    system.face = "DejaVu Sans";
    m[stock_system_font] = system;
    LogFont fixed;
    fixed.height = 13;
    fixed.face = "DejaVu Sans Mono";
    m[stock_ansi_fixed_font] = fixed;
    LogFont var;
    var.height = 13;
    var.face = "DejaVu Sans";
    m[stock_ansi_var_font] = var;
    return m;
  }();
  return s;
}

// Null for an unknown handle and also for one of another kind, such as a pen's handle passed to
// find_font.
template <class T>
const T* find(int handle) {
  auto it = objects.find(handle);
  if (it == objects.end()) {
    auto s = stock().find(handle);
    if (s == stock().end()) return nullptr;
    return std::get_if<T>(&s->second);
  }
  return std::get_if<T>(&it->second);
}

int add(Object o) {
  const int h = next_handle++;
  objects[h] = std::move(o);
  return h;
}

}  // namespace

int make_pen(const PenObject& pen) { return add(pen); }
int make_brush(const BrushObject& brush) { return add(brush); }
int make_font(const LogFont& font) { return add(font); }
const PenObject* find_pen(int handle) { return find<PenObject>(handle); }
const BrushObject* find_brush(int handle) { return find<BrushObject>(handle); }
const LogFont* find_font(int handle) { return find<LogFont>(handle); }

bool delete_object(int handle) {
  // Bitmap handles are negative and those of the other objects positive, so the sign tells them
  // apart.
  if (handle < 0 && gui::bitmap_exists(handle)) {
    gui::bitmap_destroy(handle);
    return true;
  }
  return objects.erase(handle) != 0;
}

// An unknown pen leaves the context unchanged. The values are copied into the style, so deleting
// the pen later does not alter what is drawn with it.
void select_pen_into(userpaint& ups, int pen) {
  const PenObject* p = find_pen(pen);
  if (!p) return;
  ups.selected_pen = pen;
  gui::PixelStyle& st = ups.style;
  st.pen_colour = rrggbb(p->color);
  st.pen_width = std::max(1, p->width);
  // Drops the geometric bit: 0x10001 is a dash, like 1.
  const int style = p->style & 0xF;
  st.pen_null = style == 5;
  // Dashes of 1-pixel pens: dash 2, dot 1, dash-dot 3, dash-dot-dot 3.
  st.pen_type = style == 1 ? 2 : style == 2 ? 1 : (style == 3 || style == 4) ? 3 : 0;
}

void select_brush_into(userpaint& ups, int brush) {
  const BrushObject* b = find_brush(brush);
  if (!b) return;
  ups.selected_brush = brush;
  gui::PixelStyle& st = ups.style;
  // Any style other than 1 and 2 paints solid.
  st.brush = b->style == 1 ? gui::BrushKind::null : b->style == 2 ? gui::BrushKind::hatched : gui::BrushKind::solid;
  st.brush_colour = rrggbb(b->color);
  st.hatch = b->hatch;
}

gui::PixelFont pixel_font(const LogFont& f) {
  gui::PixelFont p;
  p.face = f.face;
  // Height 0 asks for a default, here the same -13 that select_font computes for 10 points at 96
  // dpi.
  p.height = f.height == 0 ? -13 : f.height;
  p.width = f.width;
  p.weight = f.weight;
  p.italic = f.italic != 0;
  p.underline = f.underline != 0;
  p.strikeout = f.strikeout != 0;
  p.escapement = f.escapement;
  return p;
}

int create_bitmap(int width, int height) { return gui::bitmap_create(std::max(1, width), std::max(1, height)); }

int bitmap_target(int bitmap) { return bitmap < 0 && gui::bitmap_exists(bitmap) ? bitmap : 0; }

// Numbering starts again, so a handle kept from before may name a different object afterwards.
// Bitmaps are not touched.
void reset_paint_objects() {
  objects.clear();
  next_handle = 0x8000;
}

}  // namespace panelo
