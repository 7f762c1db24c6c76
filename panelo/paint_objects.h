// The graphic objects of the paint contexts: pens, brushes and fonts by
// handle (the stock objects under fixed handles), bitmaps (platform/gui
// bitmap handles), what a context has selected, and Panelo's colour values
// (red in the low byte; a top byte of 1 or 2 marks a palette value, drawn
// with its low 24 bits) turned into the layer's 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/graphics.h"

namespace panelo {

struct userpaint;

inline constexpr int stock_null_brush = 0x7005;
inline constexpr int stock_black_pen = 0x7007;
inline constexpr int stock_ansi_fixed_font = 0x700B;
inline constexpr int stock_ansi_var_font = 0x700C;
inline constexpr int stock_system_font = 0x700D;

// Pen styles of the platform: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4
// dash-dot-dot, 5 null; 0x10000 geometric.
struct PenObject {
  std::uint32_t color = 0;
  int width = 1;
  int style = 0;
  bool geometric = false;
};
// Brush styles: 0 solid, 1 null, 2 hatched (hatch 0-5).
struct BrushObject {
  std::uint32_t color = 0xFFFFFF;
  int style = 0;
  int hatch = 4;
};
// A logical font.
struct LogFont {
  int height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
  int italic = 0, underline = 0, strikeout = 0, charset = 1;
  std::string face;
};

int make_pen(const PenObject& pen);
int make_brush(const BrushObject& brush);
int make_font(const LogFont& font);
const PenObject* find_pen(int handle);
const BrushObject* find_brush(int handle);
const LogFont* find_font(int handle);
// Deletes a pen, brush, font or bitmap (stock objects stay); false when
// the handle is none of them.
bool delete_object(int handle);

void select_pen_into(userpaint& ups, int pen);
void select_brush_into(userpaint& ups, int brush);
// The font of a logical font in pixels.
gui::PixelFont pixel_font(const LogFont& font);

// Bitmaps: white ones of a size (at least 1 x 1), the platform/gui target
// of a bitmap handle (0 when unknown).
int create_bitmap(int width, int height);
int bitmap_target(int bitmap);

// A Panelo colour value as 0xRRGGBB, and back.
inline std::uint32_t rrggbb(std::uint32_t c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline std::uint32_t color_value(std::uint32_t rgb) { return rrggbb(rgb); }

// Forgets every object made (tests).
void reset_paint_objects();

}  // namespace panelo
