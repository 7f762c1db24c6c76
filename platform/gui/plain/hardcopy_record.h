// The record of a hard copy: while one is open, the layer's drawing on a
// target of the hard copy's size is also kept as primitives in drawing
// units (the picture's pixels, x right and y down from its top-left
// corner, a line through the centres of its pixels): paths of lines in
// their colour, width and line type; filled polygons; texts with their
// font, size, angle and colour (placed at the left end of their base
// line); and blocks of pixels for what is only pixels (shaded and banded
// fills, surfaces, colour keys). Drawing in exclusive-or is left out.
// Pictures and faces of a projected 3-D model that the program hands in go
// in as they are. The vector files of the hard copy are written from this
// record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/raster.h"
#include "platform/runtime/array.h"

namespace gui {

struct DrawPoint {
  double x = 0.0, y = 0.0;
};
enum class PrimitiveKind { line, fill, text, image };
struct Primitive {
  PrimitiveKind kind = PrimitiveKind::line;
  // A line's path (closed: back to its first point) or a fill's polygon;
  // a text's place; an image's top-left corner.
  std::vector<DrawPoint> points;
  bool closed = false;
  // A fill that is a face of a projected 3-D model (DXF 3DFACE entities;
  // a filled polygon in the other files).
  bool face = false;
  std::uint32_t colour = 0;  // 0xRRGGBB
  int width = 1;             // of lines, in pixels
  int type = 0;              // line type 0 solid .. 4 long dashes
  // Texts: the characters, font family ("sans", "mono" or "serif"), size
  // of the font in pixels (its em), bold, italic, underline, angle in
  // degrees counter-clockwise.
  std::string text;
  std::string family = "sans";
  double size = 0.0;
  bool bold = false, italic = false, underline = false;
  double angle = 0.0;
  Image image;
};
struct Recording {
  int width = 0, height = 0;
  std::vector<Primitive> items;
};

// Starts keeping the drawing on targets of w x h pixels; the record so far
// (and the end of the recording).
void record_start(int width, int height);
Recording record_take();
bool recording();

// A picture kept as it is, its top-left pixel at (left, top); a model's
// face (three corners or more: a filled face; two: a line of one pixel).
// Nothing is kept while no hard copy is open.
void record_image(const Image& picture, int left, int top);
void record_face(const std::vector<DrawPoint>& corners, std::uint32_t colour);

}  // namespace gui

// The calls of the drawing routines into the record (each does nothing
// while no hard copy is open).
namespace gui::raster {

// A line between the pixels it is rasterised from; a segment starting
// where the previous path of the same style ended continues that path.
void record_segment(const Surface& s, const Pen& pen, int x0, int y0, int x1, int y1);
// A rectangle's outline through the pixels l..r, t..b, the pen's width
// drawn inwards.
void record_outline(const Surface& s, const Pen& pen, int l, int t, int r, int b);
// A solid rectangle between two corners in graphics units (its pixels as
// rectangle_styled sets them), and the clear of the graphics area.
void record_solid_rectangle(const Surface& s, const Pen& pen, float x1, float y1, float x2, float y2);
void record_clear(const Surface& s, const Pen& pen);
// An ellipse as shapes.h's ellipse takes it: filled with the pen's solid
// fill, else its outline.
void record_ellipse(const Surface& s, const Pen& pen, float gx, float gy, float radius, float ratio);
// The markers of a data set as the pen draws them (styled_markers), as
// filled rectangles of their pixels.
void record_markers(const Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y);
// The marker of a legend key (draw_legend_key), the same way.
struct LegendKey;
void record_legend_marker(const Surface& s, const Pen& pen, const LegendKey& k);
// A text whose base line starts at (x, y) pixels, turned by angle degrees
// counter-clockwise, in the pen's font code and flags at size pixels.
void record_text(const Surface& s, const Pen& pen, double x, double y, double angle, double size,
                 std::string_view text);
// A polygon as the pixel figures draw it (px_polygon): a solid inside as a
// filled polygon through its corners, the outline as a closed path
// through the centres of the corner pixels in the pen's width and type; a
// hatched inside, or a figure the clipping rectangle cuts, as the
// rectangles of one colour it is drawn with.
void record_polygon(const Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& points);
// While held, nothing is recorded (a figure kept as its pixels instead).
void record_hold(bool on);
// The pixels l..r-1, t..b-1 of the surface as they are now.
void record_pixels(const Surface& s, int l, int t, int r, int b);
// The pixels between two corners in graphics units, and those of the
// plotting region, as they are now.
void record_pixels_between(const Surface& s, float x1, float y1, float x2, float y2);
void record_region_pixels(const Surface& s);

}  // namespace gui::raster
