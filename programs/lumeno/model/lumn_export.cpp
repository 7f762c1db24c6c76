// The PostScript and Enhanced Metafile writers of lumeno's drawings.
#include "programs/lumeno/model/lumn_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/runtime/files.h"

namespace lumn_export {

namespace {

using lumn_plot::Align;
using lumn_plot::Drawing;
using lumn_plot::Plot_Item;
using Kind = Plot_Item::Kind;


bool put_in_place(const std::string& data, const std::string& path) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!f) {
      f.close();
      rt::delete_file(temporary);
      return false;
    }
  }
  if (rt::rename_file(temporary, path, true) != 0) {
    rt::delete_file(temporary);
    return false;
  }
  return true;
}

std::string ps_string(const std::string& t) {
  std::string r = "(";
  for (char c : t) {
    if (c == '(' || c == ')' || c == '\\') r += '\\';
    r += c;
  }
  return r + ")";
}

// ---------------------------------------------------------------------------
// Enhanced Metafile records (little-endian, sizes in bytes)
// ---------------------------------------------------------------------------

constexpr uint32_t emr_header = 1, emr_eof = 14, emr_setbkmode = 18, emr_settextalign = 22, emr_settextcolor = 24,
                   emr_movetoex = 27, emr_selectobject = 37, emr_createpen = 38, emr_createbrushindirect = 39,
                   emr_deleteobject = 40, emr_ellipse = 42, emr_lineto = 54, emr_createfontindirectw = 82,
                   emr_exttextoutw = 84;
constexpr uint32_t stock_null_brush = 0x80000005u, stock_black_pen = 0x80000007u, stock_system_font = 0x8000000Du;

struct Emf {
  std::string bytes;
  uint32_t records = 0;
  void u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u16(uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  void record(uint32_t type, std::initializer_list<int32_t> words) {
    u32(type);
    u32(static_cast<uint32_t>(8 + 4 * words.size()));
    for (int32_t w : words) i32(w);
    ++records;
  }
};

int32_t px(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

int32_t paper_colour(int32_t rgb) { return rgb == 0xFFFFFF ? 0 : rgb; }

Drawing on_paper(const Drawing& d) {
  Drawing p;
  p.width = d.width;
  p.height = d.height;
  for (const Plot_Item& it : d.items) {
    if (it.kind == Kind::clear) continue;
    p.items.push_back(it);
    p.items.back().colour = paper_colour(it.colour);
  }
  return p;
}

bool write_postscript(const Drawing& d, const std::string& path) {
  const float page_w = 842.0f, page_h = 595.0f, margin = 36.0f;  // A4 in landscape, points
  const float w = static_cast<float>(std::max(d.width, 1)), h = static_cast<float>(std::max(d.height, 1));
  const float s = std::min((page_w - 2 * margin) / w, (page_h - 2 * margin) / h);
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(3);
  o << "%!PS-Adobe-3.0\n%%Creator: Lumeno\n%%BoundingBox: 0 0 595 842\n%%Orientation: Landscape\n%%Pages: 1\n"
       "%%EndComments\n%%Page: 1 1\n";
  o << "595 0 translate 90 rotate\n";
  o << margin + (page_w - 2 * margin - w * s) / 2 << " " << margin + (page_h - 2 * margin - h * s) / 2 << " translate "
    << s << " " << s << " scale\n";
  o << "1 setlinecap 1 setlinejoin " << 1.0f << " setlinewidth\n";
  auto rgb = [&](int32_t c) {
    c = paper_colour(c);
    o << (c & 0xFF) / 255.0f << " " << ((c >> 8) & 0xFF) / 255.0f << " " << ((c >> 16) & 0xFF) / 255.0f
      << " setrgbcolor\n";
  };
  for (const Plot_Item& it : d.items) {
    switch (it.kind) {
      case Kind::clear:
        break;
      case Kind::segment:
        rgb(it.colour);
        o << it.x1 << " " << it.y1 << " moveto " << it.x2 << " " << it.y2 << " lineto stroke\n";
        break;
      case Kind::circle:
        rgb(it.colour);
        o << "newpath " << it.x1 << " " << it.y1 << " " << it.radius << " 0 360 arc closepath stroke\n";
        break;
      case Kind::disc:
        rgb(it.colour);
        o << "newpath " << it.x1 << " " << it.y1 << " " << std::max(it.radius, min_disc_radius)
          << " 0 360 arc closepath fill\n";
        break;
      case Kind::mark: {
        rgb(it.colour);
        const float ax = 0.5f * it.char_width * w, ay = 0.5f * it.char_height * h;
        o << it.x1 - ax << " " << it.y1 << " moveto " << it.x1 + ax << " " << it.y1 << " lineto stroke\n";
        o << it.x1 << " " << it.y1 - ay << " moveto " << it.x1 << " " << it.y1 + ay << " lineto stroke\n";
        break;
      }
      case Kind::text: {
        rgb(it.colour);
        const char* face = it.bold ? (it.italic ? "/Helvetica-BoldOblique" : "/Helvetica-Bold") : "/Helvetica";
        o << face << " findfont " << it.char_height * h << " scalefont setfont\n";
        o << it.x1 << " " << it.y1 << " moveto " << ps_string(it.text);
        if (it.align == Align::right) o << " dup stringwidth pop neg 0 rmoveto";
        if (it.align == Align::centre) o << " dup stringwidth pop -2 div 0 rmoveto";
        o << " show\n";
        break;
      }
    }
  }
  o << "showpage\n%%EOF\n";
  return put_in_place(o.str(), path);
}

bool write_emf(const Drawing& d, const std::string& path) {
  const int32_t w = std::max(d.width, 1), h = std::max(d.height, 1);
  auto y_of = [&](float y) { return h - px(y); };
  Emf e;
  // The header: bounds in device pixels, frame in 0.01 mm at 96 pixels an
  // inch; its counts are filled in at the end.
  const int32_t mm_w = px(static_cast<float>(w) * 25.4f / 96.0f), mm_h = px(static_cast<float>(h) * 25.4f / 96.0f);
  e.u32(emr_header);
  e.u32(108);
  for (int32_t v : {0, 0, w - 1, h - 1, 0, 0, px(static_cast<float>(w) * 2540.0f / 96.0f) - 1,
                    px(static_cast<float>(h) * 2540.0f / 96.0f) - 1})
    e.i32(v);
  e.u32(0x464D4520u);  // " EMF"
  e.u32(0x10000u);
  e.u32(0);  // bytes (filled in)
  e.u32(0);  // records (filled in)
  e.u16(4);  // handles: the reserved one, pen, brush, font
  e.u16(0);
  for (int32_t v : {0, 0, 0, w, h, mm_w, mm_h, 0, 0, 0, mm_w * 1000, mm_h * 1000}) e.i32(v);
  e.records = 1;
  e.record(emr_setbkmode, {1});  // transparent
  auto pen = [&](int32_t c) {
    e.record(emr_selectobject, {static_cast<int32_t>(stock_black_pen)});
    e.record(emr_deleteobject, {1});
    e.record(emr_createpen, {1, 0, 1, 0, paper_colour(c)});
    e.record(emr_selectobject, {1});
  };
  for (const Plot_Item& it : d.items) {
    switch (it.kind) {
      case Kind::clear:
        break;
      case Kind::segment:
        pen(it.colour);
        e.record(emr_movetoex, {px(it.x1), y_of(it.y1)});
        e.record(emr_lineto, {px(it.x2), y_of(it.y2)});
        break;
      case Kind::mark: {
        pen(it.colour);
        const int32_t ax = px(0.5f * it.char_width * static_cast<float>(w));
        const int32_t ay = px(0.5f * it.char_height * static_cast<float>(h));
        e.record(emr_movetoex, {px(it.x1) - ax, y_of(it.y1)});
        e.record(emr_lineto, {px(it.x1) + ax, y_of(it.y1)});
        e.record(emr_movetoex, {px(it.x1), y_of(it.y1) - ay});
        e.record(emr_lineto, {px(it.x1), y_of(it.y1) + ay});
        break;
      }
      case Kind::circle:
      case Kind::disc: {
        pen(it.colour);
        if (it.kind == Kind::disc) {
          e.record(emr_selectobject, {static_cast<int32_t>(stock_null_brush)});
          e.record(emr_deleteobject, {2});
          e.record(emr_createbrushindirect, {2, 0, paper_colour(it.colour), 0});
          e.record(emr_selectobject, {2});
        } else {
          e.record(emr_selectobject, {static_cast<int32_t>(stock_null_brush)});
        }
        const float r = it.kind == Kind::disc ? std::max(it.radius, min_disc_radius) : it.radius;
        e.record(emr_ellipse, {px(it.x1 - r), y_of(it.y1 + r), px(it.x1 + r), y_of(it.y1 - r)});
        break;
      }
      case Kind::text: {
        std::vector<uint16_t> chars;
        for (unsigned char c : it.text) chars.push_back(c);
        // The font: its height in pixels, weight, italic; the face "Arial".
        e.record(emr_selectobject, {static_cast<int32_t>(stock_system_font)});
        e.record(emr_deleteobject, {3});
        e.u32(emr_createfontindirectw);
        e.u32(104);
        e.i32(3);
        e.i32(-px(it.char_height * static_cast<float>(h)));
        for (int32_t v : {0, 0, 0, it.bold ? 700 : 400}) e.i32(v);
        e.bytes.push_back(static_cast<char>(it.italic ? 1 : 0));
        for (int k = 0; k < 7; ++k) e.bytes.push_back(0);
        const char face[] = "Arial";
        for (int k = 0; k < 32; ++k) e.u16(k < 5 ? static_cast<uint16_t>(face[k]) : 0);
        ++e.records;
        e.record(emr_selectobject, {3});
        e.record(emr_settextcolor, {paper_colour(it.colour)});
        const int32_t ta = 24 + (it.align == Align::right ? 2 : it.align == Align::centre ? 6 : 0);
        e.record(emr_settextalign, {ta});
        const uint32_t n = static_cast<uint32_t>(chars.size());
        const uint32_t string_bytes = (2 * n + 3) / 4 * 4;
        const uint32_t off_string = 76, off_dx = off_string + string_bytes;
        const uint32_t size = off_dx + 4 * n;
        e.u32(emr_exttextoutw);
        e.u32(size);
        for (int32_t v : {0, 0, -1, -1}) e.i32(v);  // bounds not given
        e.u32(1);                                   // compatible graphics mode
        e.u32(0);                                   // scales (unused in that mode)
        e.u32(0);
        e.i32(px(it.x1));
        e.i32(y_of(it.y1));
        e.u32(n);
        e.u32(off_string);
        e.u32(0);
        for (int32_t v : {0, 0, -1, -1}) e.i32(v);
        e.u32(off_dx);
        for (uint16_t c : chars) e.u16(c);
        for (uint32_t k = 2 * n; k < string_bytes; ++k) e.bytes.push_back(0);
        const int32_t advance = std::max(1, px(it.char_width * static_cast<float>(w)));
        for (uint32_t k = 0; k < n; ++k) e.i32(advance);
        ++e.records;
        break;
      }
    }
  }
  e.record(emr_eof, {0, 16, 20});
  // The counts of the header.
  const uint32_t total = static_cast<uint32_t>(e.bytes.size());
  for (int k = 0; k < 4; ++k) {
    e.bytes[static_cast<std::size_t>(48 + k)] = static_cast<char>((total >> (8 * k)) & 0xFF);
    e.bytes[static_cast<std::size_t>(52 + k)] = static_cast<char>((e.records >> (8 * k)) & 0xFF);
  }
  return put_in_place(e.bytes, path);
}

}  // namespace lumn_export
