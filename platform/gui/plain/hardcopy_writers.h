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

#include <algorithm>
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

// The pieces of these files that the writers of a hard copy's record use
// too.
namespace codes {
// Elements of a binary metafile: a header word (class, identifier and a
// length up to 30 bytes, or 31 and a long-form length word whose top bit
// says that another partition follows), the parameters padded to a word.
class CgmOut {
 public:
  void element(int cls, int id, const std::vector<std::uint8_t>& params) {
    const std::size_t n = params.size();
    if (n <= 30) {
      word((cls << 12) | (id << 5) | static_cast<int>(n));
      bytes_.insert(bytes_.end(), params.begin(), params.end());
      if (n % 2) bytes_.push_back(0);
      return;
    }
    word((cls << 12) | (id << 5) | 31);
    constexpr std::size_t part = 32766;
    for (std::size_t at = 0; at < n; at += part) {
      const std::size_t len = std::min(part, n - at);
      word(static_cast<int>(len) | (at + len < n ? 0x8000 : 0));
      bytes_.insert(bytes_.end(), params.begin() + static_cast<std::ptrdiff_t>(at),
                    params.begin() + static_cast<std::ptrdiff_t>(at + len));
    }
    if (n % 2) bytes_.push_back(0);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void word(int w) {
    bytes_.push_back(static_cast<std::uint8_t>((w >> 8) & 0xff));
    bytes_.push_back(static_cast<std::uint8_t>(w & 0xff));
  }
  std::vector<std::uint8_t> bytes_;
};

void cgm_int(std::vector<std::uint8_t>& p, int v);
// PostScript's run-length code and ASCII85 (lines of 75, ending "~>").
std::vector<std::uint8_t> ps_runs(const std::vector<std::uint8_t>& in);
std::string ascii85(const std::vector<std::uint8_t>& in);
// A CGM string: its length byte, then its printable characters.
std::vector<std::uint8_t> cgm_string(std::string_view s);
// Printable characters only (comments and metafile strings).
std::string comment_text(std::string_view s);
// The comments and page set-up of a one-page PostScript file.
std::string postscript_head(int width, int height, std::string_view title, std::string_view creator);
// The image operator drawing img on the unit square, with its data.
std::string postscript_image(const Image& img);
// A cell array's count, precision, mode and rows of 8-bit components.
void cgm_cells(std::vector<std::uint8_t>& p, const Image& img);
// An R12 DXF up to its entities; a filled rectangle in true colour (y
// upwards); a picture whose top-left pixel is (left, top) on a page of
// page_height pixels, as its ground and its rectangles of one colour.
std::string dxf_head(int width, int height);
std::string dxf_solid(double x0, double y0, double x1, double y1, std::uint32_t c);
std::string dxf_image(const Image& img, int left, int top, int page_height);
}  // namespace codes

}  // namespace gui
