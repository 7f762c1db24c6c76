// The vector files of a hard copy, written from its record of drawing
// primitives (hardcopy_record.h): PostScript (paths stroked and filled,
// texts shown in the standard fonts), SVG (polylines, polygons, texts and
// embedded PNG images), an R12 DXF (LINE, POLYLINE, SOLID, 3DFACE for the
// faces of a projected model, and TEXT entities in true colour) and the
// binary CGM (polylines, polygons, texts and cell arrays with their
// colours, widths, line types and character heights), and the enhanced
// metafile (hardcopy_emf.cpp). All in the record's drawing units, one unit a pixel of the
// picture (a point in PostScript); the files with y upwards have it
// turned over. Pictures within the record go in as images (PostScript,
// SVG), rectangles of one colour (DXF) or cell arrays (CGM).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/plain/hardcopy_record.h"

namespace gui {

std::string postscript_record(const Recording& rec, std::string_view title, std::string_view creator);
// png: the bytes of a PNG file of an image.
std::string svg_record(const Recording& rec, const std::function<std::vector<std::uint8_t>(const Image&)>& png);
std::string dxf_record(const Recording& rec);
std::vector<std::uint8_t> cgm_record(const Recording& rec, std::string_view title, std::string_view creator);
// The enhanced metafile: polylines of pens, polygons of brushes, texts in
// fonts of their family, size and angle, pictures as 24-bit bitmaps; the
// creator and the title as its description.
std::vector<std::uint8_t> emf_record(const Recording& rec, std::string_view title, std::string_view creator);

// The PostScript font of a recorded text ("Helvetica-Bold", ...).
std::string postscript_font(const Primitive& text);
// The cap height of a text of size pixels (DXF and CGM heights).
double cap_height(double size);

}  // namespace gui
