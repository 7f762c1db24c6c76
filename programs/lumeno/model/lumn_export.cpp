// The PostScript and Enhanced Metafile writers of lumeno's drawings.
#include "programs/lumeno/model/lumn_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/gui/plain/hardcopy_vectors.h"
#include "platform/gui/plain/hardcopy_writers.h"

namespace lumn_export {

namespace {

using lumn_plot::Align;
using lumn_plot::Drawing;
using lumn_plot::Plot_Item;
using Kind = Plot_Item::Kind;


// Turns a Drawing into a PostScript page or a metafile and puts the bytes at a path. Both writers
// walk the items in list order, so later items paint over earlier ones, and both pass colours
// through paper_colour and skip clears. The PostScript writer builds text directly and lets the
// page transform do the scaling; the metafile writer first fills a gui::Recording with y turned
// downwards. Nothing is kept between calls, and the drawing is only read.
std::string ps_string(const std::string& t) {
  std::string r = "(";
  for (char c : t) {
    // Parentheses and the backslash delimit or escape inside a PostScript string, so they get a
    // backslash: a(b becomes (a\(b).
    if (c == '(' || c == ')' || c == '\\') r += '\\';
    r += c;
  }
  return r + ")";
}

// A colour r + 256 g + 65536 b on paper as 0xRRGGBB.
std::uint32_t paper_rgb(int32_t c) {
  const auto v = static_cast<std::uint32_t>(paper_colour(c));
  // Red sits in the low byte and must move to the high one, while green stays in the middle: 255
  // (red) becomes 0xFF0000.
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

}  // namespace

// Only exact white changes; a near white such as 0xFFFFFE keeps its value. Applying it twice gives
// the same result, so a drawing that went through on_paper can still be given to either writer.
int32_t paper_colour(int32_t rgb) { return rgb == 0xFFFFFF ? 0 : rgb; }

Drawing on_paper(const Drawing& d) {
  Drawing p;
  p.width = d.width;
  p.height = d.height;
  for (const Plot_Item& it : d.items) {
    if (it.kind == Kind::clear) continue;
    p.items.push_back(it);
    // The colour is changed in the copy just appended, so the caller's drawing stays as it was.
    p.items.back().colour = paper_colour(it.colour);
  }
  return p;
}

bool write_postscript(const Drawing& d, const std::string& path) {
  const float page_w = 842.0f, page_h = 595.0f, margin = 36.0f;  // A4 in landscape, points
  // A size of zero or less counts as 1, which keeps the divisions of the scale below from dividing
  // by zero.
  const float w = static_cast<float>(std::max(d.width, 1)), h = static_cast<float>(std::max(d.height, 1));
  // The smaller ratio fits the drawing inside the margins without distortion. For 1000 x 800 the
  // ratios are 770/1000 = 0.77 and 523/800 = 0.654, so the height decides.
  const float s = std::min((page_w - 2 * margin) / w, (page_h - 2 * margin) / h);
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(3);
  o << "%!PS-Adobe-3.0\n%%Creator: Lumeno\n%%BoundingBox: 0 0 595 842\n%%Orientation: Landscape\n%%Pages: 1\n"
       "%%EndComments\n%%Page: 1 1\n";
  // The sheet itself is upright, 595 by 842. After this turn x runs up the sheet and y to the
  // left, so the code below can work on a page 842 wide and 595 high.
  o << "595 0 translate 90 rotate\n";
  // Centres the scaled drawing in the space left over: 1000 x 800 at 0.65375 is 653.75 points
  // wide, so it starts at 36 + (770 - 653.75) / 2 = 94.125. The translation must precede the scale
  // because its numbers are in points.
  o << margin + (page_w - 2 * margin - w * s) / 2 << " " << margin + (page_h - 2 * margin - h * s) / 2 << " translate "
    << s << " " << s << " scale\n";
  // Set after the scale, so a line is one drawing unit wide and shrinks or grows with the picture.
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
        // show leaves a current point behind, and arc would join it to the circle with a line;
        // newpath drops it first.
        o << "newpath " << it.x1 << " " << it.y1 << " " << it.radius << " 0 360 arc closepath stroke\n";
        break;
      case Kind::disc:
        rgb(it.colour);
        o << "newpath " << it.x1 << " " << it.y1 << " " << std::max(it.radius, min_disc_radius)
          << " 0 360 arc closepath fill\n";
        break;
      case Kind::mark: {
        rgb(it.colour);
        // Character sizes are fractions of the drawing: a char_width of 0.01 on a width of 1000
        // gives a cross reaching 5 units to either side.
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
        // The string is still on the stack: dup keeps one copy for show, stringwidth leaves the x
        // and y advance, and pop drops the y. A text 40 wide starts 40 further left here, or 20
        // when centred.
        if (it.align == Align::right) o << " dup stringwidth pop neg 0 rmoveto";
        if (it.align == Align::centre) o << " dup stringwidth pop -2 div 0 rmoveto";
        o << " show\n";
        break;
      }
    }
  }
  o << "showpage\n%%EOF\n";
  return gui::write_bytes_replacing(path, o.str());
}

bool write_emf(const Drawing& d, const std::string& path) {
  // The drawing in the hard copy's record (pixels, y down from the top),
  // written by the layer's metafile writer.
  const int w = std::max(d.width, 1), h = std::max(d.height, 1);
  gui::Recording rec{w, h, {}};
  // Drawing y grows upwards and the record's y downwards, so y = 0 lands on h, the bottom edge.
  const auto at = [h](float x, float y) { return gui::DrawPoint{x, static_cast<double>(h) - y}; };
  const auto line = [&](std::uint32_t colour, std::vector<gui::DrawPoint> points, bool closed) {
    gui::Primitive p;
    p.kind = gui::PrimitiveKind::line;
    p.colour = colour;
    p.points = std::move(points);
    p.closed = closed;
    rec.items.push_back(std::move(p));
  };
  // A circle as a polygon whose sides are at most two pixels long.
  const auto round = [&](const Plot_Item& it, float r) {
    // A circumference of 2 pi r in sides of two pixels needs pi r sides: radius 10 gives 32. Small
    // circles still get 12, and above a radius of about 229 the limit of 720 holds, so the sides
    // grow longer than two pixels.
    const int n = std::clamp(static_cast<int>(std::ceil(3.14159265f * r)), 12, 720);
    std::vector<gui::DrawPoint> v;
    // The first corner is not repeated at the end; for a circle the closed flag supplies the last
    // side.
    for (int k = 0; k < n; ++k) {
      const double a = 2.0 * 3.14159265358979323846 * k / n;
      v.push_back(at(static_cast<float>(it.x1 + r * std::cos(a)), static_cast<float>(it.y1 + r * std::sin(a))));
    }
    return v;
  };
  for (const Plot_Item& it : d.items) {
    const std::uint32_t c = paper_rgb(it.colour);
    switch (it.kind) {
      case Kind::clear:
        break;
      case Kind::segment:
        line(c, {at(it.x1, it.y1), at(it.x2, it.y2)}, false);
        break;
      case Kind::mark: {
        const float ax = 0.5f * it.char_width * static_cast<float>(w), ay = 0.5f * it.char_height * static_cast<float>(h);
        line(c, {at(it.x1 - ax, it.y1), at(it.x1 + ax, it.y1)}, false);
        line(c, {at(it.x1, it.y1 - ay), at(it.x1, it.y1 + ay)}, false);
        break;
      }
      case Kind::circle:
        line(c, round(it, it.radius), true);
        break;
      case Kind::disc: {
        gui::Primitive p;
        p.kind = gui::PrimitiveKind::fill;
        p.colour = c;
        p.points = round(it, std::max(it.radius, min_disc_radius));
        rec.items.push_back(std::move(p));
        break;
      }
      case Kind::text: {
        gui::Primitive p;
        p.kind = gui::PrimitiveKind::text;
        p.colour = c;
        p.text = it.text;
        p.size = it.char_height * static_cast<float>(h);
        p.bold = it.bold;
        p.italic = it.italic;
        // Placed at the left end of its base line: a right or centred text
        // moved by its width as the metafile advances its characters.
        const double width = 0.6 * p.size * static_cast<double>(it.text.size());
        const double shift = it.align == Align::right ? width : it.align == Align::centre ? 0.5 * width : 0.0;
        p.points = {at(static_cast<float>(it.x1 - shift), it.y1)};
        rec.items.push_back(std::move(p));
        break;
      }
    }
  }
  const std::vector<std::uint8_t> bytes = gui::emf_record(rec, "Lumeno plot", "Lumeno");
  // The view only points into bytes, which therefore has to stay a named local until the write
  // returns.
  return gui::write_bytes_replacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace lumn_export
