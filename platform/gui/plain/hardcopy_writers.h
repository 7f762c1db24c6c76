// The graphics files of a hard copy, from the picture it holds: PCX (8-bit
// with a palette when the picture has at most 256 colours, else 24-bit in
// three planes; run-length coded rows), PostScript (one page of the
// picture's size in points, its pixels as a run-length coded, ASCII85
// image), the binary Computer Graphics Metafile (one picture whose body is
// a cell array of the pixels), DXF (the picture as filled rectangles of
// one colour each, in true colour) and SVG (the picture as an embedded PNG
// image). Also the rectangles of one colour a picture is made of, and the
// writing of a file under a temporary name, renamed over the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"

namespace gui {

std::vector<std::uint8_t> pcx_encode(const Image& img);
// The PostScript page; title and creator go into its comments.
std::string postscript_encode(const Image& img, std::string_view title, std::string_view creator);
std::vector<std::uint8_t> cgm_encode(const Image& img, std::string_view title, std::string_view creator);
std::string dxf_encode(const Image& img);
// The SVG document around the PNG file's bytes of a picture w x h.
std::string svg_encode(int width, int height, const std::vector<std::uint8_t>& png);
std::string base64_encode(const std::vector<std::uint8_t>& bytes);

// Rectangles of pixels of one colour that cover every pixel of the
// picture whose colour is not the ground: x, y of the top-left pixel (y
// down), their width and height in pixels. Runs of a row that continue a
// run of the same place and colour in the row above grow its rectangle.
struct ColourRect {
  int x = 0, y = 0, w = 0, h = 0;
  std::uint32_t colour = 0;
};
std::vector<ColourRect> colour_rectangles(const Image& img, std::uint32_t ground);
// The colour most pixels have (the ground of a plot).
std::uint32_t commonest_colour(const Image& img);

// Writes the bytes under path + ".tmp", then renames that over path; false
// (and nothing left behind) when a step fails.
bool write_bytes_replacing(const std::string& path, std::string_view bytes);

}  // namespace gui
