// Figures in device pixels (x right, y down from the top-left corner), the
// drawing of the paint contexts of the window layer built on platform/gui:
// lines and polylines of pens of any pixel width, filled polygons, cubic
// Bezier chains, ellipses, arcs, chords, pies and rectangles (with rounded
// corners) inscribed in a pixel rectangle whose right and bottom edges are
// left out, single pixels, inverted rectangles, solid, hatched and null
// brushes and a clipping rectangle. Each figure is first gathered into a
// mask of its pixels and then drawn, each pixel once, so that exclusive-or
// drawing twice restores every pixel. No smoothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/raster.h"

namespace gui::raster {

using gui::ArcKind;
using gui::BrushKind;
using gui::PixelPoint;
using gui::PixelStyle;

bool hatch_on(int hatch, int x, int y);
// The pen of a style as the raster's pen.
Pen pen_of(const PixelStyle& st);

// Lines from pixel to pixel, the end pixel left out (a line drawn on from
// where the last one ended sets no pixel twice); a wide pen is a square of
// width pixels stamped along the line.
void px_line(Surface& s, const PixelStyle& st, PixelPoint a, PixelPoint b);
// An open polyline through the points (the last pixel left out).
void px_polyline(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p);
// A closed polygon: its inside (pixel centres inside by the even-odd rule)
// in the brush, then its outline in the pen.
void px_polygon(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p);
// A chain of cubic Bezier curves through 1 + 3n points (start, two control
// points, end, ...), drawn as a polyline of 32 steps per curve; a chain of
// another length draws nothing and returns false.
bool px_bezier(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p);
// The ellipse inscribed in (left, top)-(right, bottom): inside in the
// brush, outline (the figure's edge pixels, width of the pen inwards) in
// the pen.
void px_ellipse(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom);
// Rectangle, with corners rounded by an ellipse of corner x corner pixels
// when corner > 0.
void px_rectangle(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom, int corner = 0);
// Part of the ellipse from the ray through the start point to the ray
// through the end point, counter-clockwise: the arc (pen only), the chord
// (arc closed by its chord, filled) or the pie (closed through the centre).
void px_arc(Surface& s, const PixelStyle& st, ArcKind kind, int left, int top, int right, int bottom,
            PixelPoint start, PixelPoint end);
void px_set_pixel(Surface& s, const PixelStyle& st, int x, int y, std::uint32_t colour);
// 0xRRGGBB of a pixel; -1 outside the surface.
long px_get_pixel(const Surface& s, int x, int y);
// Inverts every pixel of a rectangle (right and bottom left out).
void px_invert(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom);
// Copies the source rectangle of one surface onto the destination
// rectangle of another, stretched or shrunk by nearest pixels (right and
// bottom left out on both).
void px_stretch(Surface& dst, const PixelStyle& st, int dl, int dt, int dr, int db, const Surface& src, int sl,
                int st_, int sr, int sb);

}  // namespace gui::raster
