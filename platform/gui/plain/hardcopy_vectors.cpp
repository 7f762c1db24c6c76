// The vector files of a hard copy from its record (see hardcopy_vectors.h).
#include "platform/gui/plain/hardcopy_vectors.h"

#include <cmath>
#include <cstdio>

#include "platform/gui/plain/hardcopy_writers.h"

namespace gui {

namespace {

using namespace codes;

// A number of drawing units: at most three decimals, no trailing zeros.
std::string num(double v) {
  // A point is always printed, so taking off the zeros stops there at the latest: 12.500 gives
  // "12.5", and 100.000 gives "100." and then "100", its own zeros untouched. Values that would
  // round to nothing are set to 0.0 first, since a small negative one would otherwise come out as
  // "-0".
  char b[40];
  std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
  std::string s(b);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Colours are 0xRRGGBB, so shifts of 16, 8 and 0 pick red, green and blue; a byte of 128 gives 128
// / 255, about 0.502.
double channel(std::uint32_t c, int shift) { return ((c >> shift) & 0xff) / 255.0; }

// The dash patterns of the line types in pixels, as the layer draws them.
const char* dashes(int type) {
  // The strings go unchanged into PostScript's setdash array and SVG's stroke-dasharray, so they
  // must suit both. The empty pattern of type 0 makes "[] 0 setdash", a solid line.
  switch (type) {
    case 1: return "1 3";
    case 2: return "5 3";
    case 3: return "6 2 1 3";
    case 4: return "11 5";
    default: return "";
  }
}

std::string hex_colour(std::uint32_t c) {
  char b[8];
  // The mask keeps the number to six digits, which with the "#" and the closing zero just fill the
  // eight bytes.
  std::snprintf(b, sizeof b, "#%06x", c & 0xffffffu);
  return b;
}

std::string xml_text(std::string_view s) {
  std::string t;
  // Works byte by byte: control characters other than the tab are dropped, line breaks among them.
  // The cast to unsigned keeps bytes from 0x80 up, the parts of UTF-8 letters, from comparing as
  // negative and being dropped too.
  for (char c : s) {
    if (c == '&') t += "&amp;";
    else if (c == '<')
      t += "&lt;";
    else if (c == '>')
      t += "&gt;";
    else if (c == '"')
      t += "&quot;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
      t += c;
  }
  return t;
}

}  // namespace

std::string postscript_font(const Primitive& t) {
  // The slanted faces are named Oblique in Courier and Helvetica but Italic in Times, and upright
  // Times needs "-Roman", so the names are written out, not put together. Any family other than
  // "mono" and "serif" gets Helvetica.
  if (t.family == "mono") return t.bold ? (t.italic ? "Courier-BoldOblique" : "Courier-Bold")
                                        : (t.italic ? "Courier-Oblique" : "Courier");
  if (t.family == "serif") return t.bold ? (t.italic ? "Times-BoldItalic" : "Times-Bold")
                                         : (t.italic ? "Times-Italic" : "Times-Roman");
  return t.bold ? (t.italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                : (t.italic ? "Helvetica-Oblique" : "Helvetica");
}

// A text of size 10 gives 7.3. DXF and CGM state a text's height by its capitals, while PostScript
// and SVG take the font size itself.
double cap_height(double size) { return 0.73 * size; }

// ---------------------------------------------------------------- PostScript

std::string postscript_record(const Recording& rec, std::string_view title, std::string_view creator) {
  // The record has y downwards and PostScript has it upwards, so each y is written as h - y.
  const double h = rec.height;
  std::string s = postscript_head(rec.width, rec.height, title, creator) + "gsave\n0 setlinejoin\n";
  const auto colour = [](std::uint32_t c) {
    return num(channel(c, 16)) + " " + num(channel(c, 8)) + " " + num(channel(c, 0)) + " setrgbcolor\n";
  };
  // Builds the path only; the caller adds the closing and the painting operator. The first point
  // has to be a moveto, as lineto needs a current point.
  const auto path = [&](const Primitive& p) {
    std::string t = "newpath\n";
    for (std::size_t i = 0; i < p.points.size(); ++i)
      t += num(p.points[i].x) + " " + num(h - p.points[i].y) + (i == 0 ? " moveto\n" : " lineto\n");
    return t;
  };
  for (const Primitive& p : rec.items) {
    switch (p.kind) {
      // Colour, width, dashes and caps are set anew for each line, so nothing carries over from
      // the one before. Dashed lines get butt caps because square ones lengthen every dash by the
      // line width: at width 3 the pattern "1 3" would become dashes of 4 and gaps of 0.
      case PrimitiveKind::line:
        // Square ends reach the end pixels' edges as the layer draws them.
        s += colour(p.colour) + std::to_string(p.width) + " setlinewidth [" + dashes(p.type) + "] 0 setdash " +
             (p.type == 0 ? "2" : "0") + " setlinecap\n" + path(p) + (p.closed ? "closepath " : "") + "stroke\n";
        break;
      case PrimitiveKind::fill: s += colour(p.colour) + path(p) + "closepath fill\n"; break;
      case PrimitiveKind::text: {
        std::string str;
        for (char c : p.text) {
          // Unsigned, so that bytes from 0x80 up pass the test for the octal form and print as one
          // byte's value.
          const unsigned char u = static_cast<unsigned char>(c);
          // An unescaped parenthesis or backslash could end the string early or change the
          // characters after it.
          if (c == '(' || c == ')' || c == '\\') str += std::string("\\") + c;
          else if (u < 0x20 || u > 0x7e) {
            char b[8];
            // Three digits every time, so that a digit following in the text is not read as part
            // of the code: 0xe9 becomes \351.
            std::snprintf(b, sizeof b, "\\%03o", u);
            str += b;
          } else
            str += c;
        }
        // The origin moves to the text's point before the turn, so the text rotates about its own
        // start and not about the page's corner. The gsave and grestore around it keep the moved
        // and turned axes from the items that follow.
        s += "gsave\n" + colour(p.colour) + "/" + postscript_font(p) + " findfont " + num(p.size) +
             " scalefont setfont\n" + num(p.points[0].x) + " " + num(h - p.points[0].y) + " translate " +
             num(p.angle) + " rotate 0 0 moveto\n(" + str + ") show\ngrestore\n";
        break;
      }
      case PrimitiveKind::image:
        // postscript_image draws upwards from the origin, so the origin goes to the picture's
        // lower left corner: on a page 100 high, a picture 20 high at y = 10 starts at 100 - 10 -
        // 20 = 70. It also scales the axes, which the grestore undoes.
        s += "gsave\n" + num(p.points[0].x) + " " + num(h - p.points[0].y - p.image.height) + " translate\n" +
             postscript_image(p.image) + "grestore\n";
        break;
    }
  }
  // This grestore pairs with the gsave written after the head.
  s += "grestore\nshowpage\n%%Trailer\n%%EOF\n";
  return s;
}

// ---------------------------------------------------------------- SVG

std::string svg_record(const Recording& rec, const std::function<std::vector<std::uint8_t>(const Image&)>& png) {
  // SVG has y downwards like the record, so coordinates go in as they are.
  const std::string w = std::to_string(rec.width), h = std::to_string(rec.height);
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
      "width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
  const auto points = [](const Primitive& p) {
    std::string t;
    for (const DrawPoint& q : p.points) t += (t.empty() ? "" : " ") + num(q.x) + "," + num(q.y);
    return t;
  };
  for (const Primitive& p : rec.items) {
    switch (p.kind) {
      case PrimitiveKind::line:
        // A polygon closes itself, which a polyline does not. The fill must be "none" in both, as
        // SVG fills shapes with black by default. Dashes get butt ends for the same reason as in
        // PostScript.
        s += std::string(p.closed ? "<polygon" : "<polyline") + " points=\"" + points(p) +
             "\" fill=\"none\" stroke=\"" + hex_colour(p.colour) + "\" stroke-width=\"" + std::to_string(p.width) +
             "\" stroke-linecap=\"" + (p.type == 0 ? "square" : "butt") + "\"" +
             (p.type == 0 ? std::string() : " stroke-dasharray=\"" + std::string(dashes(p.type)) + "\"") + "/>\n";
        break;
      case PrimitiveKind::fill:
        s += "<polygon points=\"" + points(p) + "\" fill=\"" + hex_colour(p.colour) + "\" stroke=\"none\"/>\n";
        break;
      case PrimitiveKind::text: {
        // Kept as strings because the rotation below needs the same point again as its centre.
        const std::string x = num(p.points[0].x), y = num(p.points[0].y);
        const char* family = p.family == "mono"    ? "DejaVu Sans Mono, monospace"
                             : p.family == "serif" ? "DejaVu Serif, serif"
                                                   : "DejaVu Sans, sans-serif";
        s += "<text x=\"" + x + "\" y=\"" + y + "\" font-family=\"" + family + "\" font-size=\"" + num(p.size) +
             "\"" + (p.bold ? " font-weight=\"bold\"" : "") + (p.italic ? " font-style=\"italic\"" : "") +
             (p.underline ? " text-decoration=\"underline\"" : "") + " fill=\"" + hex_colour(p.colour) + "\"" +
             (p.angle != 0.0 ? " transform=\"rotate(" + num(-p.angle) + " " + x + " " + y + ")\"" : "") + ">" +
             xml_text(p.text) + "</text>\n";
        break;
      }
      case PrimitiveKind::image:
        // The picture's first point is its top left corner, which is what SVG's x and y mean, so
        // no height is subtracted here. The PNG bytes come from the caller's function and are
        // embedded as base64.
        s += "<image x=\"" + num(p.points[0].x) + "\" y=\"" + num(p.points[0].y) + "\" width=\"" +
             std::to_string(p.image.width) + "\" height=\"" + std::to_string(p.image.height) +
             "\" style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64," +
             base64_encode(png(p.image)) + "\"/>\n";
        break;
    }
  }
  return s + "</svg>\n";
}

// ---------------------------------------------------------------- DXF

std::string dxf_record(const Recording& rec) {
  const double h = rec.height;
  std::string s = dxf_head(rec.width, rec.height);
  // Layer 0 and colour number 7, then the true colour as one decimal number: red, 0xff0000, is
  // written as 16711680.
  const auto colour = [](std::uint32_t c) { return "8\n0\n62\n7\n420\n" + std::to_string(c & 0xffffffu) + "\n"; };
  // Writes a point as DXF's three groups, whose codes lie ten apart: at(11, q) gives x under 11, y
  // under 21 and a z of 0 under 31. The y is turned over here, so callers pass points as recorded.
  const auto at = [&](int code, const DrawPoint& q) {
    return std::to_string(code) + "\n" + num(q.x) + "\n" + std::to_string(code + 10) + "\n" + num(h - q.y) + "\n" +
           std::to_string(code + 20) + "\n0\n";
  };
  for (const Primitive& p : rec.items) {
    switch (p.kind) {
      case PrimitiveKind::line:
        // Only a plain open segment of width 1 fits a LINE, which is written without a width; all
        // other lines become a POLYLINE.
        if (p.points.size() == 2 && !p.closed && p.width == 1) {
          s += "0\nLINE\n" + colour(p.colour) + at(10, p.points[0]) + at(11, p.points[1]);
          break;
        }
        // The 66 group announces that vertices follow, and 70 is 1 for a closed line. The point
        // {0, h} comes out of the turning over as 0, 0, the dummy point a POLYLINE carries. Groups
        // 40 and 41 are the widths at start and end.
        s += "0\nPOLYLINE\n" + colour(p.colour) + "66\n1\n" + at(10, {0.0, h}) + "70\n" + (p.closed ? "1" : "0") +
             "\n" + (p.width > 1 ? "40\n" + num(p.width) + "\n41\n" + num(p.width) + "\n" : "");
        for (const DrawPoint& q : p.points) s += "0\nVERTEX\n8\n0\n" + at(10, q);
        // Ends the run of vertices; without it a reader would look for more of them.
        s += "0\nSEQEND\n8\n0\n";
        break;
      case PrimitiveKind::fill: {
        const auto& v = p.points;
        // Either fan writes nothing for fewer than three corners. Five corners give v0 v1 v2 v3
        // and then the triangle v0 v3 v4: the step of two goes with quadrilaterals that take up
        // two new corners each.
        if (p.face) {
          // A 3DFACE holds three or four corners in order (the fourth the
          // third again for a triangle): a face of more corners (cut by
          // the view's edges) goes in as a fan of quadrilaterals from its
          // first corner, the last a triangle when one corner is left.
          for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
            const DrawPoint& d = i + 2 < v.size() ? v[i + 2] : v[i + 1];
            s += "0\n3DFACE\n" + colour(p.colour) + at(10, v[0]) + at(11, v[i]) + at(12, v[i + 1]) + at(13, d);
          }
          break;
        }
        // A SOLID holds three or four corners (the fourth and third in
        // turned order): a convex polygon goes in as a fan of them.
        for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
          // Without the swap of the last two corners the filled shape would cross itself like a
          // bow tie. In a triangle both are the same corner, so the order makes no difference.
          const DrawPoint& d = i + 2 < v.size() ? v[i + 2] : v[i + 1];
          s += "0\nSOLID\n" + colour(p.colour) + at(10, v[0]) + at(11, v[i]) + at(12, d) + at(13, v[i + 1]);
        }
        break;
      }
      case PrimitiveKind::text:
        s += "0\nTEXT\n" + colour(p.colour) + at(10, p.points[0]) + "40\n" + num(cap_height(p.size)) + "\n1\n" +
             p.text + "\n" + (p.angle != 0.0 ? "50\n" + num(p.angle) + "\n" : "");
        break;
      case PrimitiveKind::image:
        // dxf_image turns y over itself, so it gets the recorded top left corner, cut to whole
        // pixels, and the page's height.
        s += dxf_image(p.image, static_cast<int>(p.points[0].x), static_cast<int>(p.points[0].y), rec.height);
        break;
    }
  }
  // Closes the ENTITIES section that dxf_head left open.
  return s + "0\nENDSEC\n0\nEOF\n";
}

// ---------------------------------------------------------------- CGM

std::vector<std::uint8_t> cgm_record(const Recording& rec, std::string_view title, std::string_view creator) {
  // Half a pixel is one unit of the integer coordinates, so that the
  // centres of the pixels are exact.
  const int h = rec.height;
  // The centre of a pixel at 10.5 becomes 21. Whatever else is a length in this file must be
  // doubled too, as the extent, line widths and text heights below are.
  const auto pt = [&](std::vector<std::uint8_t>& p, const DrawPoint& q) {
    cgm_int(p, static_cast<int>(std::lround(2.0 * q.x)));
    cgm_int(p, static_cast<int>(std::lround(2.0 * (h - q.y))));
  };
  const auto colour = [](std::uint32_t c) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)};
  };
  const auto one = [](int v) {
    std::vector<std::uint8_t> p;
    cgm_int(p, v);
    return p;
  };
  CgmOut out;
  // CGM fixes the order: the metafile's description, the picture's description, the body with its
  // drawing elements, then the two ends.
  out.element(0, 1, cgm_string(title));
  out.element(1, 1, one(1));
  out.element(1, 2, cgm_string(creator));
  std::vector<std::uint8_t> p;
  for (int v : {1, -1, 1}) cgm_int(p, v);
  out.element(1, 11, p);  // element list: the drawing set
  p.clear();
  // The order counts: the texts below choose their font by its place in this list, from 1.
  for (const char* f : {"Helvetica", "Courier", "Times-Roman"}) {
    const auto s = cgm_string(f);
    p.insert(p.end(), s.begin(), s.end());
  }
  out.element(1, 13, p);  // font list
  out.element(0, 3, cgm_string("Picture 1"));
  out.element(2, 2, one(1));  // colour selection mode: direct
  out.element(2, 3, one(0));  // line widths given in absolute units
  p.clear();
  for (int v : {0, 0, 2 * rec.width, 2 * h}) cgm_int(p, v);
  out.element(2, 6, p);  // VDC extent
  out.element(0, 4, {});
  for (const Primitive& q : rec.items) {
    // One buffer serves all the items, so it must be empty before each gathers its points.
    p.clear();
    switch (q.kind) {
      case PrimitiveKind::line: {
        static constexpr int types[] = {1, 3, 2, 4, 2};  // solid, dot, dash, dash-dot, dash
        // CGM has fewer kinds of dash here, so types 2 and 4 both become its plain dash. The clamp
        // keeps a type outside 0 to 4 from reading past the table.
        out.element(5, 2, one(types[std::clamp(q.type, 0, 4)]));
        out.element(5, 3, one(2 * q.width));
        out.element(5, 4, colour(q.colour));
        for (const DrawPoint& d : q.points) pt(p, d);
        // A CGM polyline stays open, so the first point is repeated at the end; the polygon of a
        // fill needs no such repeat.
        if (q.closed) pt(p, q.points[0]);
        out.element(4, 1, p);  // polyline
        break;
      }
      case PrimitiveKind::fill:
        out.element(5, 22, one(1));  // interior style solid
        out.element(5, 23, colour(q.colour));
        for (const DrawPoint& d : q.points) pt(p, d);
        out.element(4, 7, p);  // polygon
        break;
      case PrimitiveKind::text: {
        out.element(5, 10, one(q.family == "mono" ? 2 : q.family == "serif" ? 3 : 1));
        out.element(5, 14, colour(q.colour));
        // A size of 10 has a cap height of 7.3 pixels, which is 14.6 units and goes in as 15.
        out.element(5, 15, one(static_cast<int>(std::lround(2.0 * cap_height(q.size)))));
        const double a = q.angle * 3.14159265358979323846 / 180.0;
        // The direction vectors must be integers, so they are scaled by 1000; only their
        // directions matter. At 90 degrees c is 0 and s is 1000: up is (-1000, 0), base is (0,
        // 1000), and the text runs up the page.
        const int c = static_cast<int>(std::lround(1000.0 * std::cos(a)));
        const int s = static_cast<int>(std::lround(1000.0 * std::sin(a)));
        std::vector<std::uint8_t> o;
        for (int v : {-s, c, c, s}) cgm_int(o, v);
        out.element(5, 16, o);  // character orientation: up, base
        pt(p, q.points[0]);
        cgm_int(p, 1);  // final
        const auto str = cgm_string(q.text);
        p.insert(p.end(), str.begin(), str.end());
        out.element(4, 4, p);
        break;
      }
      case PrimitiveKind::image: {
        const DrawPoint& tl = q.points[0];
        // The corners go in as the first cell's, the opposite one and the end of the first row.
        // That matches cgm_cells, which writes the top row first and each row from the left.
        const double r = tl.x + q.image.width, b = tl.y + q.image.height;
        pt(p, tl);
        pt(p, {r, b});
        pt(p, {r, tl.y});
        cgm_cells(p, q.image);
        out.element(4, 9, p);
        break;
      }
    }
  }
  out.element(0, 5, {});
  out.element(0, 2, {});
  return out.take();
}

}  // namespace gui
