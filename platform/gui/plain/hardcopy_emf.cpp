// The enhanced metafile of a hard copy's record (hardcopy_vectors.h).
//
// Records are little-endian words, each record a multiple of four bytes.
// The logical units are half pixels (the window's extent twice the
// viewport's), so that points between pixel centres stay exact; the
// device units of the bounds are the picture's pixels. Every object is
// created, selected, used and deleted again: lines are polylines of a
// pen, fills polygons of a brush without outline, texts a font of their
// own with their colour on the base line, pictures 24-bit device
// independent bitmaps stretched onto their place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/plain/hardcopy_vectors.h"
#include "platform/gui/plain/hardcopy_writers.h"

namespace gui {

namespace {

// Record types.
constexpr std::uint32_t emr_header = 1, emr_polygon = 3, emr_polyline = 4, emr_setwindowextex = 9,
                        emr_setviewportextex = 11, emr_eof = 14, emr_setmapmode = 17, emr_setbkmode = 18,
                        emr_settextalign = 22, emr_settextcolor = 24, emr_selectobject = 37, emr_createpen = 38,
                        emr_createbrushindirect = 39, emr_deleteobject = 40, emr_stretchdibits = 81,
                        emr_extcreatefontindirectw = 82, emr_exttextoutw = 84;
// Stock objects (selected before an object of ours is deleted).
constexpr std::uint32_t stock_white_brush = 0x80000000u, stock_black_pen = 0x80000007u, stock_null_pen = 0x80000008u,
                        stock_system_font = 0x8000000Du;
constexpr std::uint32_t pen_handle = 1, brush_handle = 2, font_handle = 3;
constexpr int scale = 2;  // logical units per pixel

class EmfOut {
 public:
  void u32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void f32(float v) {
    std::uint32_t w = 0;
    static_assert(sizeof(w) == sizeof(v));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&v), 4, reinterpret_cast<std::uint8_t*>(&w));
    u32(w);
  }
  void pad() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  // A record begun: its type and room for its size, filled in by end().
  void begin(std::uint32_t type) {
    start_ = bytes_.size();
    u32(type);
    u32(0);
  }
  void end() {
    pad();
    put_at(start_ + 4, static_cast<std::uint32_t>(bytes_.size() - start_));
    ++records_;
  }
  void record(std::uint32_t type, std::initializer_list<std::int32_t> words) {
    begin(type);
    for (std::int32_t w : words) i32(w);
    end();
  }
  std::size_t size() const { return bytes_.size(); }
  std::size_t record_start() const { return start_; }
  std::uint32_t records() const { return records_; }
  void put_at(std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes_[at + k] = static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t start_ = 0;
  std::uint32_t records_ = 0;
};

// 0xRRGGBB as the metafile's colour reference 0x00BBGGRR.
std::int32_t colour_ref(std::uint32_t c) {
  return static_cast<std::int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

std::int32_t logical(double v) { return static_cast<std::int32_t>(std::lround(scale * v)); }

// The text's characters as UTF-16 code units (a byte that does not start
// a well-formed sequence stands for itself).
std::u16string utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    std::uint32_t cp = c;
    bool ok = n > 0 && i + n <= s.size();
    if (ok && n > 1) {
      cp = c & (0x7F >> n);
      for (int k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        ok = ok && (t >> 6) == 2;
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

// The bounds of points in device units (pixels), widened by a margin.
struct Bounds {
  std::int32_t l = 0, t = 0, r = -1, b = -1;
};
Bounds bounds_of(const std::vector<DrawPoint>& pts, double margin) {
  if (pts.empty()) return {};
  double l = pts[0].x, r = l, t = pts[0].y, b = t;
  for (const DrawPoint& p : pts) {
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  return {static_cast<std::int32_t>(std::floor(l - margin)), static_cast<std::int32_t>(std::floor(t - margin)),
          static_cast<std::int32_t>(std::ceil(r + margin)), static_cast<std::int32_t>(std::ceil(b + margin))};
}

void put_bounds(EmfOut& e, const Bounds& b) {
  for (std::int32_t v : {b.l, b.t, b.r, b.b}) e.i32(v);
}

void points_record(EmfOut& e, std::uint32_t type, const std::vector<DrawPoint>& pts, double margin) {
  e.begin(type);
  put_bounds(e, bounds_of(pts, margin));
  e.u32(static_cast<std::uint32_t>(pts.size()));
  for (const DrawPoint& p : pts) {
    e.i32(logical(p.x));
    e.i32(logical(p.y));
  }
  e.end();
}

void line(EmfOut& e, const Primitive& q) {
  // Solid, dotted, dashed, dash-dot, long dashes (dashed).
  static constexpr std::int32_t styles[] = {0, 2, 1, 3, 1};
  e.record(emr_createpen, {static_cast<std::int32_t>(pen_handle), styles[std::clamp(q.type, 0, 4)],
                           scale * std::max(q.width, 1), 0, colour_ref(q.colour)});
  e.record(emr_selectobject, {static_cast<std::int32_t>(pen_handle)});
  std::vector<DrawPoint> pts = q.points;
  if (q.closed && !pts.empty()) pts.push_back(pts.front());
  points_record(e, emr_polyline, pts, 0.5 * std::max(q.width, 1));
  e.record(emr_selectobject, {static_cast<std::int32_t>(stock_black_pen)});
  e.record(emr_deleteobject, {static_cast<std::int32_t>(pen_handle)});
}

void fill(EmfOut& e, const Primitive& q) {
  e.record(emr_createbrushindirect, {static_cast<std::int32_t>(brush_handle), 0, colour_ref(q.colour), 0});
  e.record(emr_selectobject, {static_cast<std::int32_t>(brush_handle)});
  e.record(emr_selectobject, {static_cast<std::int32_t>(stock_null_pen)});
  points_record(e, emr_polygon, q.points, 0.5);
  e.record(emr_selectobject, {static_cast<std::int32_t>(stock_white_brush)});
  e.record(emr_selectobject, {static_cast<std::int32_t>(stock_black_pen)});
  e.record(emr_deleteobject, {static_cast<std::int32_t>(brush_handle)});
}

void text(EmfOut& e, const Primitive& q) {
  const std::u16string chars = utf16(q.text);
  if (chars.empty() || q.points.empty()) return;
  const std::int32_t tenths = static_cast<std::int32_t>(std::lround(10.0 * q.angle));
  e.begin(emr_extcreatefontindirectw);
  e.u32(font_handle);
  e.i32(-logical(q.size));  // the em height
  e.i32(0);
  e.i32(tenths);
  e.i32(tenths);
  e.i32(q.bold ? 700 : 400);
  e.u8(q.italic ? 1 : 0);
  e.u8(q.underline ? 1 : 0);
  e.u8(0);  // strike-out
  e.u8(1);  // default character set
  e.u8(0);
  e.u8(0);
  e.u8(0);
  // Fixed pitch and modern, variable pitch and roman or swiss.
  e.u8(q.family == "mono" ? 0x31 : q.family == "serif" ? 0x12 : 0x22);
  const std::string_view face = q.family == "mono" ? "Courier" : q.family == "serif" ? "Times" : "Helvetica";
  for (std::size_t k = 0; k < 32; ++k) e.u16(k < face.size() ? static_cast<std::uint16_t>(face[k]) : 0);
  e.end();
  e.record(emr_selectobject, {static_cast<std::int32_t>(font_handle)});
  e.record(emr_settextcolor, {colour_ref(q.colour)});
  e.record(emr_settextalign, {24});  // on the base line, from its left end
  const DrawPoint& at = q.points[0];
  const double advance = 0.6 * q.size;
  const double rad = q.angle * 3.14159265358979323846 / 180.0;
  const double run = advance * static_cast<double>(chars.size());
  const std::vector<DrawPoint> corners = {
      {at.x, at.y},
      {at.x + run * std::cos(rad), at.y - run * std::sin(rad)},
      {at.x - q.size * std::sin(rad), at.y - q.size * std::cos(rad)},
      {at.x + run * std::cos(rad) - q.size * std::sin(rad), at.y - run * std::sin(rad) - q.size * std::cos(rad)}};
  e.begin(emr_exttextoutw);
  put_bounds(e, bounds_of(corners, 0.5 * q.size));
  e.u32(1);  // compatible graphics mode
  e.f32(0.0f);
  e.f32(0.0f);
  e.i32(logical(at.x));
  e.i32(logical(at.y));
  e.u32(static_cast<std::uint32_t>(chars.size()));
  const std::uint32_t off_string = 76;
  const std::uint32_t string_bytes = static_cast<std::uint32_t>((2 * chars.size() + 3) / 4 * 4);
  e.u32(off_string);
  e.u32(0);  // options
  for (std::int32_t v : {0, 0, -1, -1}) e.i32(v);
  e.u32(off_string + string_bytes);
  for (char16_t c : chars) e.u16(static_cast<std::uint16_t>(c));
  e.pad();
  for (std::size_t k = 0; k < chars.size(); ++k) e.i32(logical(advance));
  e.end();
  e.record(emr_selectobject, {static_cast<std::int32_t>(stock_system_font)});
  e.record(emr_deleteobject, {static_cast<std::int32_t>(font_handle)});
}

void image(EmfOut& e, const Primitive& q) {
  const Image& img = q.image;
  if (img.width <= 0 || img.height <= 0 || q.points.empty()) return;
  const DrawPoint& tl = q.points[0];
  const std::uint32_t row = static_cast<std::uint32_t>((3 * img.width + 3) / 4 * 4);
  const std::uint32_t bits = row * static_cast<std::uint32_t>(img.height);
  e.begin(emr_stretchdibits);
  put_bounds(e, {static_cast<std::int32_t>(std::floor(tl.x)), static_cast<std::int32_t>(std::floor(tl.y)),
                 static_cast<std::int32_t>(std::ceil(tl.x)) + img.width - 1,
                 static_cast<std::int32_t>(std::ceil(tl.y)) + img.height - 1});
  e.i32(logical(tl.x));
  e.i32(logical(tl.y));
  e.i32(0);
  e.i32(0);
  e.i32(img.width);
  e.i32(img.height);
  e.u32(80);  // the bitmap's header after the record's fields
  e.u32(40);
  e.u32(120);  // its rows after that
  e.u32(bits);
  e.u32(0);            // colours given as RGB
  e.u32(0x00CC0020u);  // copied as they are
  e.i32(scale * img.width);
  e.i32(scale * img.height);
  e.u32(40);
  e.i32(img.width);
  e.i32(img.height);  // rows from the bottom up
  e.u16(1);
  e.u16(24);
  e.u32(0);
  e.u32(bits);
  for (int k = 0; k < 4; ++k) e.u32(0);
  for (int y = img.height - 1; y >= 0; --y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t c = img.at(x, y);
      e.u8(static_cast<std::uint8_t>(c & 0xFF));
      e.u8(static_cast<std::uint8_t>((c >> 8) & 0xFF));
      e.u8(static_cast<std::uint8_t>((c >> 16) & 0xFF));
    }
    e.pad();
  }
  e.end();
}

}  // namespace

std::vector<std::uint8_t> emf_record(const Recording& rec, std::string_view title, std::string_view creator) {
  const int w = std::max(rec.width, 1), h = std::max(rec.height, 1);
  // The reference device: the picture's pixels at 96 to the inch.
  const auto mm = [](int px) { return static_cast<std::int32_t>(std::lround(px * 25.4 / 96.0)); };
  const auto hundredths = [](int px) { return static_cast<std::int32_t>(std::lround(px * 2540.0 / 96.0)); };
  std::u16string description = utf16(codes::comment_text(creator));
  description.push_back(0);
  description += utf16(codes::comment_text(title));
  description.push_back(0);
  description.push_back(0);

  EmfOut e;
  e.begin(emr_header);
  put_bounds(e, {0, 0, w - 1, h - 1});
  for (std::int32_t v : {0, 0, hundredths(w) - 1, hundredths(h) - 1}) e.i32(v);
  e.u32(0x464D4520u);  // " EMF"
  e.u32(0x00010000u);
  e.u32(0);  // bytes (filled in)
  e.u32(0);  // records (filled in)
  e.u16(4);  // handles: the reserved one and ours
  e.u16(0);
  e.u32(static_cast<std::uint32_t>(description.size()));
  e.u32(108);
  e.u32(0);  // no palette
  e.i32(w);
  e.i32(h);
  e.i32(mm(w));
  e.i32(mm(h));
  e.u32(0);  // no pixel format
  e.u32(0);
  e.u32(0);  // no OpenGL records
  e.i32(1000 * mm(w));
  e.i32(1000 * mm(h));
  for (char16_t c : description) e.u16(static_cast<std::uint16_t>(c));
  e.end();

  e.record(emr_setmapmode, {8});  // anisotropic: the extents below
  e.record(emr_setwindowextex, {scale * w, scale * h});
  e.record(emr_setviewportextex, {w, h});
  e.record(emr_setbkmode, {1});  // transparent
  for (const Primitive& q : rec.items) {
    switch (q.kind) {
      case PrimitiveKind::line:
        if (!q.points.empty()) line(e, q);
        break;
      case PrimitiveKind::fill:
        if (q.points.size() >= 2) fill(e, q);
        break;
      case PrimitiveKind::text: text(e, q); break;
      case PrimitiveKind::image: image(e, q); break;
    }
  }
  e.record(emr_eof, {0, 16, 20});
  e.put_at(48, static_cast<std::uint32_t>(e.size()));
  e.put_at(52, e.records());
  return e.take();
}

}  // namespace gui
