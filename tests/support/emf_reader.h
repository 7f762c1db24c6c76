// A reader of enhanced metafiles for the tests, written from the file's
// record layout: it walks the records, checks what a reader relies on (the
// header's signature, byte and record counts, every record a multiple of
// four bytes inside the file, the end-of-file record last, objects
// selected only while they exist) and gives the drawing back in pixels of
// the reference device: polylines with their pen, polygons with their
// brush, texts with their colour and font, and pictures with their place.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace klvr_test {

// The points are already in pixels, converted with the mapping in force when the record was read.
// Colour, width and style are those of the pen selected at that moment.
struct EmfPolyline {
  std::vector<std::array<double, 2>> points;
  std::uint32_t colour = 0;  // 0xRRGGBB
  double width = 0.0;        // pixels
  int style = 0;             // 0 solid, 1 dash, 2 dot, 3 dash-dot
};
struct EmfPolygon {
  std::vector<std::array<double, 2>> points;
  std::uint32_t colour = 0;
};
struct EmfText {
  std::string text;  // the characters below 0x80 as they are, others as '?'
  double x = 0.0, y = 0.0;
  std::uint32_t colour = 0;
  double em = 0.0;     // font height in pixels
  double angle = 0.0;  // degrees counter-clockwise
  std::string face;
};
struct EmfPicture {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;  // pixels
  int columns = 0, rows = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top
};
// When error is set, the lists still hold what was read before the faulty record, so a caller
// looks at error before it trusts them.
struct EmfFile {
  std::string error;  // empty when the file reads as a whole
  std::array<int, 4> bounds{};
  std::array<int, 2> device{};
  std::string description;  // the UTF-16 text, its NULs as '|'
  // The header and the end-of-file record count too, and so do record types the reader passes
  // over.
  std::vector<std::uint32_t> types;  // every record's type, in order
  std::vector<EmfPolyline> polylines;
  std::vector<EmfPolygon> polygons;
  std::vector<EmfText> texts;
  std::vector<EmfPicture> pictures;
};

inline EmfFile read_emf(const std::string& bytes) {
  EmfFile f;
  // Builds the number from little-endian bytes, highest byte first, so the host's byte order and
  // alignment play no part. The four bytes from at on must lie inside the file.
  const auto u32 = [&](std::size_t at) -> std::uint32_t {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
  };
  const auto i32 = [&](std::size_t at) { return static_cast<std::int32_t>(u32(at)); };
  const auto u16 = [&](std::size_t at) -> unsigned {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  // Swaps red and blue: the file keeps red in the lowest byte, so 0x0000FF there comes back as
  // 0xFF0000.
  const auto rgb = [](std::uint32_t ref) { return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF); };
  // Length first, as the fixed offsets read below reach into these bytes. The comma in each such
  // return sets the error and then hands back f as filled so far.
  if (bytes.size() < 108) return f.error = "shorter than a header", f;
  if (u32(0) != 1) return f.error = "the first record is not the header", f;
  if (u32(40) != 0x464D4520u) return f.error = "no signature", f;
  if (u32(48) != bytes.size()) return f.error = "the header's byte count is not the file's size", f;
  const std::uint32_t declared_records = u32(52);
  for (int k = 0; k < 4; ++k) f.bounds[k] = i32(8 + 4 * k);
  f.device = {i32(72), i32(76)};
  const std::uint32_t n_desc = u32(60), off_desc = u32(64);
  if (off_desc + 2 * n_desc > u32(4)) return f.error = "the description lies outside the header", f;
  for (std::uint32_t k = 0; k < n_desc; ++k) {
    const unsigned c = u16(off_desc + 2 * k);
    f.description += c == 0 ? '|' : c < 0x80 ? static_cast<char>(c) : '?';
  }

  // The mapping of logical units to pixels, and the objects.
  double wx = 1, wy = 1, vx = 1, vy = 1;
  // With a window extent of 1000 and a viewport extent of 500, the value 200 becomes 200 * 500 /
  // 1000 = 100 pixels.
  const auto px = [&](std::int32_t v) { return v * vx / wx; };
  const auto py = [&](std::int32_t v) { return v * vy / wy; };
  // One type serves all three kinds. The brace initialisers below go by position, so a field moved
  // or inserted here must be matched in each of them.
  struct Object {
    int kind = 0;  // 1 pen, 2 brush, 3 font
    std::uint32_t colour = 0;
    double width = 0, em = 0, angle = 0;
    int style = 0;
    std::string face;
  };
  std::map<std::uint32_t, Object> objects;
  // What is in force before anything is selected: a solid black pen one pixel wide, a white brush
  // and a font 12 pixels high.
  Object pen{1, 0, 1, 0, 0, 0, ""}, brush{2, 0xFFFFFF, 0, 0, 0, 0, ""}, font{3, 0, 0, 12, 0, 0, ""};
  bool null_pen = false;
  std::uint32_t text_colour = 0;
  // The caller checks beforehand that the record holds n pairs of eight bytes.
  const auto points = [&](std::size_t at, std::uint32_t n) {
    std::vector<std::array<double, 2>> v;
    for (std::uint32_t k = 0; k < n; ++k) v.push_back({px(i32(at + 8 * k)), py(i32(at + 8 * k + 4))});
    return v;
  };

  std::size_t at = 0;
  bool ended = false;
  while (at < bytes.size()) {
    if (ended) return f.error = "records after the end-of-file record", f;
    if (at + 8 > bytes.size()) return f.error = "a record head past the end", f;
    const std::uint32_t type = u32(at), size = u32(at + 4);
    // A size below 8 would not even cover the record's head, and a size of 0 would keep the loop
    // at the same place for ever. The message counts records from 1.
    if (size < 8 || size % 4 != 0 || at + size > bytes.size())
      return f.error = "record " + std::to_string(f.types.size() + 1) + " has a bad size", f;
    f.types.push_back(type);
    const std::size_t p = at + 8;
    // Whether the record has n bytes after its 8-byte head: need(20) asks for a size of at least
    // 28.
    const auto need = [&](std::size_t n) { return size >= 8 + n; };
    switch (type) {
      case 9:  // window extent
        if (!need(8)) return f.error = "short window extent", f;
        wx = i32(p), wy = i32(p + 4);
        break;
      case 11:  // viewport extent
        if (!need(8)) return f.error = "short viewport extent", f;
        vx = i32(p), vy = i32(p + 4);
        break;
      case 38:  // pen
        if (!need(20)) return f.error = "short pen", f;
        // The width is turned into pixels here, so a later change of the extents leaves an
        // existing pen as it is.
        objects[u32(p)] = Object{1, rgb(u32(p + 16)), px(i32(p + 8)), 0, 0, i32(p + 4), ""};
        break;
      case 39:  // brush
        if (!need(16)) return f.error = "short brush", f;
        objects[u32(p)] = Object{2, rgb(u32(p + 8)), 0, 0, 0, 0, ""};
        break;
      case 82: {  // font
        if (!need(4 + 92)) return f.error = "short font", f;
        // The sign of the height is dropped, so -12 and 12 give the same em. The angle is stored
        // in tenths of a degree: 900 becomes 90.
        Object o{3, 0, 0, std::abs(py(i32(p + 4))), i32(p + 12) / 10.0, 0, ""};
        for (int k = 0; k < 32; ++k) {
          const unsigned c = u16(p + 4 + 28 + 2 * k);
          if (c == 0) break;
          o.face += static_cast<char>(c < 0x80 ? c : '?');
        }
        objects[u32(p)] = o;
        break;
      }
      case 37: {  // select
        const std::uint32_t h = u32(p);
        // A set top bit marks a stock object, which is never in the map. Two of them change the
        // pen; the others are passed over without an error.
        if (h & 0x80000000u) {
          if (h == 0x80000008u) null_pen = true;
          if (h == 0x80000007u) null_pen = false, pen = Object{1, 0, 1, 0, 0, 0, ""};
          break;
        }
        const auto it = objects.find(h);
        if (it == objects.end()) return f.error = "object " + std::to_string(h) + " selected but not there", f;
        // The object is copied, so deleting it from the map afterwards does not disturb the
        // current pen, brush or font.
        if (it->second.kind == 1) pen = it->second, null_pen = false;
        if (it->second.kind == 2) brush = it->second;
        if (it->second.kind == 3) font = it->second;
        break;
      }
      case 40:  // delete
        if (objects.erase(u32(p)) == 0) return f.error = "object deleted but not there", f;
        break;
      case 24: text_colour = rgb(u32(p)); break;
      case 4:  // polyline
      case 3: {  // polygon
        const std::uint32_t n = u32(p + 16);
        // The count is widened before the multiplication, so a huge one fails this check instead
        // of wrapping round in 32 bits.
        if (!need(20 + 8 * std::size_t(n))) return f.error = "short point list", f;
        if (type == 4) {
          // Under the null pen a polyline leaves no entry here, though its type is still in types.
          if (!null_pen) f.polylines.push_back({points(p + 20, n), pen.colour, pen.width, pen.style});
        } else {
          f.polygons.push_back({points(p + 20, n), brush.colour});
        }
        break;
      }
      case 84: {  // text
        if (!need(68)) return f.error = "short text", f;
        EmfText t;
        t.x = px(i32(p + 28));
        t.y = py(i32(p + 32));
        // The offset counts from the start of the record, not from its body, hence at + off below.
        const std::uint32_t n = u32(p + 36), off = u32(p + 40);
        if (off + 2 * std::size_t(n) > size) return f.error = "text past its record", f;
        for (std::uint32_t k = 0; k < n; ++k) {
          const unsigned c = u16(at + off + 2 * k);
          t.text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        t.colour = text_colour;
        t.em = font.em;
        t.angle = font.angle;
        t.face = font.face;
        f.texts.push_back(t);
        break;
      }
      case 81: {  // stretched bitmap
        if (!need(72)) return f.error = "short bitmap", f;
        EmfPicture b;
        b.x = px(i32(p + 16));
        b.y = py(i32(p + 20));
        const std::uint32_t off_bmi = u32(p + 40), off_bits = u32(p + 48), cb_bits = u32(p + 52);
        b.width = px(i32(p + 64));
        b.height = py(i32(p + 68));
        if (off_bmi + 40 > size || off_bits + std::size_t(cb_bits) > size) return f.error = "bitmap past its record", f;
        b.columns = i32(at + off_bmi + 4);
        // A negative height means that the rows are stored from the top down; otherwise the bottom
        // row comes first.
        const std::int32_t h = i32(at + off_bmi + 8);
        b.rows = h < 0 ? -h : h;
        if (u16(at + off_bmi + 14) != 24) return f.error = "not a 24-bit bitmap", f;
        // Rows are padded to a multiple of four bytes: 5 columns take 15 bytes and fill 16.
        const std::size_t row = (3 * std::size_t(b.columns) + 3) / 4 * 4;
        if (row * b.rows > cb_bits) return f.error = "bitmap rows past its bits", f;
        b.pixels.resize(std::size_t(b.columns) * b.rows);
        for (int y = 0; y < b.rows; ++y)
          for (int x = 0; x < b.columns; ++x) {
            // Picks the stored row that belongs to row y from the top: of 10 rows stored bottom
            // first, y = 0 reads row 9. The three bytes are blue, green, red.
            const std::size_t q = at + off_bits + row * (h < 0 ? y : b.rows - 1 - y) + 3 * x;
            b.pixels[std::size_t(y) * b.columns + x] = (static_cast<unsigned char>(bytes[q + 2]) << 16) |
                                                        (static_cast<unsigned char>(bytes[q + 1]) << 8) |
                                                        static_cast<unsigned char>(bytes[q]);
          }
        f.pictures.push_back(std::move(b));
        break;
      }
      // Only noted here; if bytes remain, the next turn of the loop reports them.
      case 14: ended = true; break;
      default: break;
    }
    at += size;
  }
  if (!ended) return f.error = "no end-of-file record", f;
  if (f.types.size() != declared_records) return f.error = "the header's record count is not the file's", f;
  return f;
}

}  // namespace klvr_test
