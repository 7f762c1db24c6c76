// The graphics files of a hard copy from its picture: PCX, PostScript,
// binary CGM, DXF and SVG (see hardcopy_writers.h).
#include "platform/gui/plain/hardcopy_writers.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <unordered_map>

#include "platform/runtime/files.h"

namespace gui {

namespace {

// Only the low 24 bits count as colour, so pixels that differ just in the top byte are taken as
// equal.
std::uint32_t rgb(std::uint32_t c) { return c & 0xffffffu; }

void put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  // Low byte first, as PCX wants it, whereas cgm_int puts the high byte first. Both bytes must
  // already be in the buffer.
  b[at] = static_cast<std::uint8_t>(v & 0xff);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
}

// The run-length code of PCX rows: a byte of the two top bits set carries
// a count (at most 63) of the byte after it; other bytes stand for
// themselves.
void pcx_runs(const std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& out) {
  // Takes one row of one plane, so no run goes on from one row into the next. The code is appended
  // to what out holds.
  std::size_t i = 0;
  while (i < row.size()) {
    const std::uint8_t b = row[i];
    std::size_t run = 1;
    while (i + run < row.size() && run < 63 && row[i + run] == b) ++run;
    // A single byte with both top bits set needs a count as well, or it would be read as a count
    // itself: 0xc5 alone becomes c1 c5. Five bytes of 07 become c5 07, and a lone 07 stays as it
    // is.
    if (run > 1 || (b & 0xc0) == 0xc0) out.push_back(static_cast<std::uint8_t>(0xc0 | run));
    out.push_back(b);
    i += run;
  }
}

}  // namespace

namespace codes {

// PostScript's run-length code: a length byte 0..127 before that many
// plus one literal bytes, 129..255 before one byte repeated 257 - length
// times, 128 at the end.
std::vector<std::uint8_t> ps_runs(const std::vector<std::uint8_t>& in) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  const std::size_t n = in.size();
  // Each turn writes either a repeat or a stretch of literals. The bytes A A A B C C give 254 A, 0
  // B, 255 C and the end mark 128.
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
    if (run >= 2) {
      // Runs are from 2 to 128 long here, so the length byte lies between 255 and 129 and never
      // meets the end mark 128.
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(in[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next pair of equal bytes.
    std::size_t len = 1;
    while (i + len < n && len < 128 && !(i + len + 1 < n && in[i + len] == in[i + len + 1])) ++len;
    // The stretch is from 1 to 128 bytes long, which gives 0 to 127.
    out.push_back(static_cast<std::uint8_t>(len - 1));
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.begin() + static_cast<std::ptrdiff_t>(i + len));
    i += len;
  }
  out.push_back(128);
  return out;
}

// ASCII85 in lines of at most 75 characters, ending with "~>".
std::string ascii85(const std::vector<std::uint8_t>& in) {
  std::string out;
  std::size_t column = 0;
  const auto emit = [&](char c) {
    out += c;
    if (++column == 75) {
      out += '\n';
      column = 0;
    }
  };
  for (std::size_t i = 0; i < in.size(); i += 4) {
    // The last group may hold fewer than four bytes. It is filled up with zeros and only k + 1 of
    // its digits are written, which tells the decoder how many bytes are real: the single byte
    // 0x41 becomes "5l".
    const std::size_t k = std::min<std::size_t>(4, in.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) v = (v << 8) | (j < k ? in[i + j] : 0u);
    // The short form stands for four zero bytes, so a shorter last group of zeros must be written
    // out: one zero byte gives "!!".
    if (k == 4 && v == 0) {
      emit('z');
      continue;
    }
    char digits[5];
    // Division yields the lowest digit first, so the array is filled from its end.
    for (int j = 4; j >= 0; --j) {
      digits[j] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    for (std::size_t j = 0; j < k + 1; ++j) emit(digits[j]);
  }
  out += "~>\n";
  return out;
}

// Texts of PostScript comments: printable characters only.
std::string comment_text(std::string_view s) {
  std::string t;
  // Each byte outside the range becomes one space, so the length stays the same and a line break
  // in a title cannot end a comment line. A letter of two UTF-8 bytes turns into two spaces.
  for (char c : s) t += (c >= ' ' && c <= '~') ? c : ' ';
  return t;
}

std::string dxf_head(int width, int height) {
  // Leaves the ENTITIES section open: the caller adds its entities and then ENDSEC and EOF.
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$EXTMIN\n10\n0.0\n20\n0.0\n9\n$EXTMAX\n10\n" +
         std::to_string(width) + ".0\n20\n" + std::to_string(height) + ".0\n0\nENDSEC\n" +
         "0\nSECTION\n2\nENTITIES\n";
}

std::string postscript_head(int width, int height, std::string_view title, std::string_view creator) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  // The bounding box and the page size agree, one point to a pixel. The text stops at the start of
  // the page, so the caller must add the drawing, showpage and the trailer.
  return "%!PS-Adobe-3.0\n%%Creator: " + comment_text(creator) + "\n%%Title: " + comment_text(title) +
         "\n%%BoundingBox: 0 0 " + w + " " + h + "\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n" +
         "%%BeginSetup\n<< /PageSize [" + w + " " + h + "] >> setpagedevice\n%%EndSetup\n%%Page: 1 1\n";
}

// ---------------------------------------------------------------- CGM

void cgm_int(std::vector<std::uint8_t>& p, int v) {
  // High byte first, negative values in two's complement: -1 becomes ff ff. Only the low 16 bits
  // are kept, so values must lie between -32768 and 32767.
  p.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  p.push_back(static_cast<std::uint8_t>(v & 0xff));
}

std::vector<std::uint8_t> cgm_string(std::string_view s) {
  // The cut at 254 keeps the length within its one byte and clear of 255, which CGM reserves for
  // long strings. An empty text gives a single zero byte.
  const std::string t = comment_text(s.substr(0, std::min<std::size_t>(s.size(), 254)));
  std::vector<std::uint8_t> p(t.size() + 1);
  p[0] = static_cast<std::uint8_t>(t.size());
  std::copy(t.begin(), t.end(), p.begin() + 1);
  return p;
}

std::string postscript_image(const Image& img) {
  const std::string w = std::to_string(img.width), h = std::to_string(img.height);
  std::vector<std::uint8_t> samples;
  // Three bytes to a pixel, in the order red, green, blue that DeviceRGB expects.
  samples.reserve(img.pixels.size() * 3);
  for (std::uint32_t c : img.pixels) {
    samples.push_back(static_cast<std::uint8_t>(c >> 16));
    samples.push_back(static_cast<std::uint8_t>(c >> 8));
    samples.push_back(static_cast<std::uint8_t>(c));
  }
  // The scale stretches the unit square to the picture's size and stays in force, so callers wrap
  // this in gsave and grestore. The negative height in the matrix puts the first row of samples at
  // the top. Filters undo the coding in reverse: the data is run-length coded first and ASCII85
  // coded last, so ASCII85Decode comes first.
  return w + " " + h + " scale\n/DeviceRGB setcolorspace\n" + "<< /ImageType 1 /Width " + w + " /Height " + h +
         " /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n   /ImageMatrix [" + w + " 0 0 -" + h + " 0 " + h +
         "]\n   /DataSource currentfile /ASCII85Decode filter /RunLengthDecode filter >>\nimage\n" +
         ascii85(ps_runs(samples));
}

void cgm_cells(std::vector<std::uint8_t>& p, const Image& img) {
  cgm_int(p, img.width);
  cgm_int(p, img.height);
  cgm_int(p, 8);  // bits per colour component
  cgm_int(p, 1);  // packed cells
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t c = img.at(x, y);
      p.push_back(static_cast<std::uint8_t>(c >> 16));
      p.push_back(static_cast<std::uint8_t>(c >> 8));
      p.push_back(static_cast<std::uint8_t>(c));
    }
    // The four numbers above take an even count of bytes, so only the row's own length matters: 5
    // pixels are 15 bytes and get one more, 4 pixels are 12 and get none.
    if ((3 * img.width) % 2) p.push_back(0);  // each row starts on a word
  }
}

std::string dxf_solid(double x0, double y0, double x1, double y1, std::uint32_t c) {
  const auto n = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return std::string(b);
  };
  const std::string a = n(x0), b = n(x1), lo = n(y0), hi = n(y1);
  // The corners go lower left, lower right, upper left, upper right. Going round the rectangle
  // instead would make a SOLID cross itself.
  return "0\nSOLID\n8\n0\n420\n" + std::to_string(c & 0xffffffu) + "\n10\n" + a + "\n20\n" + lo + "\n30\n0.0\n11\n" +
         b + "\n21\n" + lo + "\n31\n0.0\n12\n" + a + "\n22\n" + hi + "\n32\n0.0\n13\n" + b + "\n23\n" + hi +
         "\n33\n0.0\n";
}

std::string dxf_image(const Image& img, int left, int top, int page_height) {
  const std::uint32_t ground = commonest_colour(img);
  // With a page 100 high, a picture 20 high at top 10 has its lower edge at 100 - 10 - 20 = 70.
  const int bottom = page_height - top - img.height;
  // The ground comes first as one large rectangle, so that the others lie over it and pixels of
  // the ground colour need no entities of their own.
  std::string s = dxf_solid(left, bottom, left + img.width, bottom + img.height, ground);
  // Rectangles count y down from the picture's top, so both edges are taken from its upper edge at
  // bottom + height: in the example above, a first row of height 1 spans 89 to 90.
  for (const ColourRect& r : colour_rectangles(img, ground))
    s += dxf_solid(left + r.x, bottom + img.height - r.y - r.h, left + r.x + r.w, bottom + img.height - r.y, r.colour);
  return s;
}

}  // namespace codes

using namespace codes;

// ---------------------------------------------------------------- PCX

std::vector<std::uint8_t> pcx_encode(const Image& img) {
  std::map<std::uint32_t, int> palette;
  for (std::uint32_t c : img.pixels) {
    palette.emplace(rgb(c), 0);
    // One colour past 256 is enough to decide for three planes. The palette is then incomplete,
    // but the three-plane branch does not look at it.
    if (palette.size() > 256) break;
  }
  const bool indexed = palette.size() <= 256;
  int next = 0;
  // Numbers the colours in the map's ascending order, which makes the indices independent of where
  // the colours stand in the picture.
  for (auto& [colour, index] : palette) index = next++;
  // PCX wants an even number of bytes in a row of a plane, so a width of 5 takes 6.
  const int line_bytes = img.width + (img.width % 2);
  std::vector<std::uint8_t> b(128, 0);
  b[0] = 10;  // manufacturer
  b[1] = 5;   // version 3.0 and later
  b[2] = 1;   // run-length coded
  b[3] = 8;   // bits per pixel of a plane
  put16(b, 4, 0);
  put16(b, 6, 0);
  // The window is given by its last pixel, not by its size, hence the minus one.
  put16(b, 8, img.width - 1);
  put16(b, 10, img.height - 1);
  put16(b, 12, 96);
  put16(b, 14, 96);
  b[65] = indexed ? 1 : 3;
  put16(b, 66, line_bytes);
  put16(b, 68, 1);  // colour palette
  // One byte longer than the picture when the width is odd; the loops below never write that byte,
  // so it stays 0.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(line_bytes), 0);
  for (int y = 0; y < img.height; ++y) {
    // With three planes each row is written as all its reds, then its greens, then its blues,
    // through shifts of 16, 8 and 0.
    for (int plane = 0; plane < (indexed ? 1 : 3); ++plane) {
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t c = rgb(img.at(x, y));
        row[static_cast<std::size_t>(x)] =
            indexed ? static_cast<std::uint8_t>(palette[c]) : static_cast<std::uint8_t>(c >> (16 - 8 * plane));
      }
      pcx_runs(row, b);
    }
  }
  if (indexed) {
    // Marks the palette that follows. The table is always written in full, 768 bytes, because
    // readers look for the mark 769 bytes before the end of the file; unused entries stay black.
    b.push_back(12);
    std::vector<std::uint8_t> table(768, 0);
    for (const auto& [colour, index] : palette) {
      table[3 * index] = static_cast<std::uint8_t>(colour >> 16);
      table[3 * index + 1] = static_cast<std::uint8_t>(colour >> 8);
      table[3 * index + 2] = static_cast<std::uint8_t>(colour);
    }
    b.insert(b.end(), table.begin(), table.end());
  }
  return b;
}

// ---------------------------------------------------------------- PostScript

std::string postscript_encode(const Image& img, std::string_view title, std::string_view creator) {
  // The page is exactly as large as the picture, so no translate is needed before it. The gsave
  // confines the scaling done by postscript_image.
  return postscript_head(img.width, img.height, title, creator) + "gsave\n" + postscript_image(img) +
         "grestore\nshowpage\n%%Trailer\n%%EOF\n";
}

// ---------------------------------------------------------------- CGM

std::vector<std::uint8_t> cgm_encode(const Image& img, std::string_view title, std::string_view creator) {
  CgmOut out;
  out.element(0, 1, cgm_string(title));  // begin metafile
  std::vector<std::uint8_t> p;
  cgm_int(p, 1);
  out.element(1, 1, p);                    // metafile version 1
  out.element(1, 2, cgm_string(creator));  // metafile description
  p.clear();
  cgm_int(p, 1);
  cgm_int(p, -1);
  cgm_int(p, 1);
  out.element(1, 11, p);                        // element list: the drawing set
  out.element(0, 3, cgm_string("Picture 1"));  // begin picture
  p.clear();
  cgm_int(p, 1);
  out.element(2, 2, p);  // colour selection mode: direct
  p.clear();
  // One unit is one pixel here, not the half pixel of cgm_record, since only the picture's outer
  // corners have to be stated.
  for (int v : {0, 0, img.width, img.height}) cgm_int(p, v);
  out.element(2, 6, p);   // VDC extent
  out.element(0, 4, {});  // begin picture body
  p.clear();
  // Corners P (first cell), Q (opposite), R (end of the first row).
  for (int v : {0, img.height, img.width, 0, img.width, img.height}) cgm_int(p, v);
  cgm_cells(p, img);
  out.element(4, 9, p);   // cell array
  out.element(0, 5, {});  // end picture
  out.element(0, 2, {});  // end metafile
  return out.take();
}

// ---------------------------------------------------------------- rectangles

std::uint32_t commonest_colour(const Image& img) {
  std::unordered_map<std::uint32_t, std::size_t> count;
  // White is the answer for a picture without pixels.
  std::uint32_t best = 0xffffffu;
  std::size_t most = 0;
  for (std::uint32_t c : img.pixels) {
    const std::size_t n = ++count[rgb(c)];
    // Strictly greater, so among equally common colours the one that reached the count first wins:
    // for A B B A that is B.
    if (n > most) {
      most = n;
      best = rgb(c);
    }
  }
  return best;
}

std::vector<ColourRect> colour_rectangles(const Image& img, std::uint32_t ground) {
  std::vector<ColourRect> rects;
  // Rectangles that reached the row above, by their left edge.
  std::unordered_map<int, std::size_t> open_above, open_here;
  for (int y = 0; y < img.height; ++y) {
    open_here.clear();
    int x = 0;
    while (x < img.width) {
      const std::uint32_t c = rgb(img.at(x, y));
      int end = x + 1;
      while (end < img.width && rgb(img.at(end, y)) == c) ++end;
      if (c != rgb(ground)) {
        const auto it = open_above.find(x);
        // Left edge, width and colour must all agree. A run that is one pixel wider than the one
        // above starts a new rectangle, so the rectangles never overlap.
        if (it != open_above.end() && rects[it->second].w == end - x && rects[it->second].colour == c) {
          ++rects[it->second].h;
          open_here[x] = it->second;
        } else {
          rects.push_back({x, y, end - x, 1, c});
          open_here[x] = rects.size() - 1;
        }
      }
      x = end;
    }
    // Only runs of the row just done may grow in the next one. A rectangle that this row did not
    // continue is dropped from the map, and the same run further down starts afresh.
    std::swap(open_above, open_here);
  }
  return rects;
}

// ---------------------------------------------------------------- DXF

std::string dxf_encode(const Image& img) {
  // The picture fills the page, so its top left corner is 0, 0 and the page's height is its own.
  return dxf_head(img.width, img.height) + dxf_image(img, 0, 0, img.height) + "0\nENDSEC\n0\nEOF\n";
}

// ---------------------------------------------------------------- SVG

std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make four digits. A shorter last group is filled up with zeros, gives k + 1
    // digits and is padded with "=": the single byte 0x4d becomes "TQ==".
    const std::size_t k = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 3; ++j) v = (v << 8) | (j < k ? bytes[i + j] : 0u);
    for (std::size_t j = 0; j < 4; ++j) out += j <= k ? digits[(v >> (18 - 6 * j)) & 63] : '=';
  }
  return out;
}

std::string svg_encode(int width, int height, const std::vector<std::uint8_t>& png) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  // The picture is drawn at one unit to a pixel. Base64 has no characters that need escaping in
  // XML, so the data can stand in the attribute as it is.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
         "width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\">\n<image x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
         "\" style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64," + base64_encode(png) +
         "\"/>\n</svg>\n";
}

// ---------------------------------------------------------------- files

bool write_bytes_replacing(const std::string& path, std::string_view bytes) {
  return rt::replace_file_contents(path, bytes);
}

}  // namespace gui
