// Hard copy of a picture (see hardcopy.h): the bitmap it is drawn on and
// the writing of its file by format; PNG through the layer's image files,
// BMP through its BMP writer, PDF and the printer through its print jobs.
#include "platform/gui/plain/hardcopy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/plain/hardcopy_pdf.h"
#include "platform/gui/plain/hardcopy_record.h"
#include "platform/gui/plain/hardcopy_vectors.h"
#include "platform/gui/plain/hardcopy_writers.h"
#include "platform/gui/print_pages.h"
#include "platform/runtime/files.h"

namespace gui {

namespace {

struct Hardcopy {
  bool open = false;
  HardcopyFormat format = HardcopyFormat::postscript;
  std::string path, title;
  std::string given;  // the name the program gave
  int bitmap = 0;
  int previous_target = 0;
};
Hardcopy& hc() {
  static Hardcopy h;
  return h;
}

std::string lower_extension(const std::string& path) {
  std::string e = std::filesystem::path(path).extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

const char* default_extension(HardcopyFormat f) {
  switch (f) {
    case HardcopyFormat::postscript: return ".ps";
    case HardcopyFormat::svg: return ".svg";
    case HardcopyFormat::raster: return ".png";
    case HardcopyFormat::dxf: return ".dxf";
    case HardcopyFormat::cgm: return ".cgm";
    case HardcopyFormat::emf: return ".emf";
    case HardcopyFormat::pdf: return ".pdf";
    case HardcopyFormat::printer: return "";
  }
  return "";
}

// The format a graphics extension stands for: one the hard copy writes,
// or none for a graphics format it does not write (GIF, TIFF, WebP). The
// raster copy writes PNG, BMP, PCX and JPEG by the extension.
struct Extension_Kind {
  std::string_view extension;
  std::optional<HardcopyFormat> format;
};
constexpr std::array<Extension_Kind, 17> extension_kinds{{
    {".ps", HardcopyFormat::postscript},
    {".eps", HardcopyFormat::postscript},
    {".svg", HardcopyFormat::svg},
    {".png", HardcopyFormat::raster},
    {".bmp", HardcopyFormat::raster},
    {".pcx", HardcopyFormat::raster},
    {".jpg", HardcopyFormat::raster},
    {".jpeg", HardcopyFormat::raster},
    {".dxf", HardcopyFormat::dxf},
    {".cgm", HardcopyFormat::cgm},
    {".emf", HardcopyFormat::emf},
    {".wmf", HardcopyFormat::emf},
    {".pdf", HardcopyFormat::pdf},
    {".gif", std::nullopt},
    {".tif", std::nullopt},
    {".tiff", std::nullopt},
    {".webp", std::nullopt},
}};

// The kind of a graphics extension e (lower case); null for another.
const Extension_Kind* extension_kind(const std::string& e) {
  for (const Extension_Kind& k : extension_kinds)
    if (e == k.extension) return &k;
  return nullptr;
}

bool is_jpeg(const std::string& e) { return e == ".jpg" || e == ".jpeg"; }

// The name of the format a file of the hard copy holds.
std::string format_name(HardcopyFormat f, const std::string& path) {
  switch (f) {
    case HardcopyFormat::postscript: return "PostScript";
    case HardcopyFormat::svg: return "SVG";
    case HardcopyFormat::raster: {
      const std::string e = lower_extension(path);
      return is_jpeg(e) ? "JPEG" : e == ".bmp" ? "BMP" : e == ".pcx" ? "PCX" : "PNG";
    }
    case HardcopyFormat::dxf: return "DXF";
    case HardcopyFormat::cgm: return "CGM";
    case HardcopyFormat::emf: return "EMF";
    case HardcopyFormat::pdf: return "PDF";
    case HardcopyFormat::printer: return "";
  }
  return "";
}

// What the user is told when the file written is not the one he named:
// his name's extension was another graphics format's, or one of a format
// not written; empty when the name was kept or only given an extension.
std::string renamed_note(const Hardcopy& h) {
  const std::string e = lower_extension(h.given);
  if (h.format == HardcopyFormat::printer || e.empty() || h.path == h.given) return "";
  std::string upper = e.substr(1);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const std::string saved = "the graphic is saved as " + format_name(h.format, h.path) + " in " + h.path;
  const Extension_Kind* kind = extension_kind(e);
  if (kind && !kind->format) return upper + " files cannot be written: " + saved;
  return "A " + e + " file holds another format: " + saved;
}

// PNG bytes of a picture, through a temporary file beside path.
bool png_bytes(const Image& img, const std::string& path, std::vector<std::uint8_t>& bytes) {
  const std::string tmp = rt::create_temporary_beside(path);
  const bool ok = !tmp.empty() && write_png(img, tmp);
  if (ok) {
    std::ifstream f(tmp, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::remove(tmp.c_str());
  return ok && !bytes.empty();
}

std::string_view as_text(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The picture on a page of the print job: pixel for pixel when the page is
// its size, else stretched to the largest size of its shape that fits.
void picture_on_page(const Image& img, const PrintPageGeometry& page) {
  const int target = print_job_bitmap();
  if (page.printable_width == img.width && page.printable_height == img.height) {
    bitmap_set_pixels(target, img);
    return;
  }
  const double scale = std::min(double(page.printable_width) / img.width, double(page.printable_height) / img.height);
  const int w = std::max(1, int(img.width * scale)), h = std::max(1, int(img.height * scale));
  const int source = bitmap_from_image(img);
  gr_select(target);
  px_copy(source, 0, 0, img.width, img.height, PixelStyle{}, 0, 0, w, h);
  bitmap_destroy(source);
}

// A print job of one page: to a PDF file of the picture's size (a point to
// a pixel, as the PostScript page) when file is given, else through the
// print dialog. The writer stores pages as JPEG images, whose halved
// colour resolution smears lines one pixel wide: the file's page has four
// device pixels to each picture pixel, so that every line keeps its colour.
bool print_picture(const Image& img, const std::string& file, const std::string& title, bool& cancelled) {
  PrintJobOptions o;
  o.document = title;
  o.output_file = file;
  o.dpi = 4 * 72;
  o.paper_width = static_cast<int>(std::lround(img.width * 1000.0 / 72.0));
  o.paper_height = static_cast<int>(std::lround(img.height * 1000.0 / 72.0));
  PrintPageGeometry page;
  const PrintStart start = print_job_begin(o, page);
  cancelled = start == PrintStart::cancelled;
  if (start != PrintStart::started) return false;
  picture_on_page(img, page);
  return print_job_end();
}

// The vector formats from the record of the drawing, when it holds any.
bool write_record(const Recording& rec, const Hardcopy& h, bool& done) {
  const std::string& path = h.path;
  done = true;
  switch (h.format) {
    case HardcopyFormat::postscript: return write_bytes_replacing(path, postscript_record(rec, h.title, h.title));
    case HardcopyFormat::svg: {
      bool ok = true;
      const auto png = [&](const Image& part) {
        std::vector<std::uint8_t> bytes;
        ok = png_bytes(part, path, bytes) && ok;
        return bytes;
      };
      const std::string text = svg_record(rec, png);
      return ok && write_bytes_replacing(path, text);
    }
    case HardcopyFormat::dxf: return write_bytes_replacing(path, dxf_record(rec));
    case HardcopyFormat::cgm: return write_bytes_replacing(path, as_text(cgm_record(rec, h.title, h.title)));
    case HardcopyFormat::emf: return write_bytes_replacing(path, as_text(emf_record(rec, h.title, h.title)));
    case HardcopyFormat::pdf: {
      const std::string tmp = rt::create_temporary_beside(path);
      const bool ok = !tmp.empty() && pdf_record(rec, tmp, h.title) && std::rename(tmp.c_str(), path.c_str()) == 0;
      if (!ok && !tmp.empty()) std::remove(tmp.c_str());
      return ok;
    }
    default: break;
  }
  done = false;
  return false;
}

bool write_picture(const Image& img, const Hardcopy& h, bool& cancelled) {
  const std::string& path = h.path;
  switch (h.format) {
    case HardcopyFormat::postscript: return write_bytes_replacing(path, postscript_encode(img, h.title, h.title));
    case HardcopyFormat::svg: {
      std::vector<std::uint8_t> png;
      return png_bytes(img, path, png) && write_bytes_replacing(path, svg_encode(img.width, img.height, png));
    }
    case HardcopyFormat::raster: {
      const std::string e = lower_extension(path);
      if (e == ".bmp") return write_bytes_replacing(path, as_text(bmp_encode(img)));
      if (e == ".pcx") return write_bytes_replacing(path, as_text(pcx_encode(img)));
      if (is_jpeg(e)) {
        const std::string tmp = rt::create_temporary_beside(path);
        const bool ok = !tmp.empty() && write_jpeg(img, tmp) && std::rename(tmp.c_str(), path.c_str()) == 0;
        if (!ok && !tmp.empty()) std::remove(tmp.c_str());
        return ok;
      }
      std::vector<std::uint8_t> png;
      return png_bytes(img, path, png) && write_bytes_replacing(path, as_text(png));
    }
    case HardcopyFormat::dxf: return write_bytes_replacing(path, dxf_encode(img));
    case HardcopyFormat::cgm: return write_bytes_replacing(path, as_text(cgm_encode(img, h.title, h.title)));
    case HardcopyFormat::emf: {
      // The picture as the one bitmap of the file.
      Recording one{img.width, img.height, {}};
      Primitive p;
      p.kind = PrimitiveKind::image;
      p.points = {{0.0, 0.0}};
      p.image = img;
      one.items.push_back(std::move(p));
      return write_bytes_replacing(path, as_text(emf_record(one, h.title, h.title)));
    }
    case HardcopyFormat::pdf: {
      const std::string tmp = path + ".tmp";
      bool ok = print_picture(img, tmp, h.title, cancelled) && std::rename(tmp.c_str(), path.c_str()) == 0;
      if (!ok) std::remove(tmp.c_str());
      return ok;
    }
    case HardcopyFormat::printer: return print_picture(img, "", h.title, cancelled);
  }
  return false;
}

}  // namespace

std::string hardcopy_file_name(HardcopyFormat format, std::string_view path) {
  if (format == HardcopyFormat::printer) return "";
  std::string p(path);
  const std::string e = lower_extension(p);
  if (e.empty()) return p + default_extension(format);
  // The extension of another graphics format, or of one none writes, gives
  // way to the format's own: PostScript is never written into a file named
  // .pdf, nor PNG into one named .gif. Extensions of no graphics format
  // stay as typed.
  if (const Extension_Kind* kind = extension_kind(e); kind && kind->format != format)
    return p.substr(0, p.size() - e.size()) + default_extension(format);
  return p;
}

int hardcopy_begin(HardcopyFormat format, std::string_view path, int width, int height, std::string_view title) {
  Hardcopy& h = hc();
  if (h.open || width <= 0 || height <= 0) return 0;
  h.format = format;
  h.given = std::string(path);
  h.path = hardcopy_file_name(format, path);
  h.title = std::string(title);
  h.previous_target = gr_selected();
  h.bitmap = bitmap_create(width, height);
  h.open = true;
  gr_select(h.bitmap);
  record_start(width, height);
  return h.bitmap;
}

bool hardcopy_open() { return hc().open; }

bool hardcopy_end(std::string& message) {
  Hardcopy& h = hc();
  message.clear();
  if (!h.open) return false;
  const Image img = grab(h.bitmap);
  const Recording rec = record_take();
  bool cancelled = false, by_record = false;
  bool ok = rec.items.empty() ? false : write_record(rec, h, by_record);
  if (!by_record) ok = write_picture(img, h, cancelled);
  if (!ok && !cancelled)
    message = h.format == HardcopyFormat::printer ? "The printer did not take the page" : "Cannot write the file " + h.path;
  if (ok) message = renamed_note(h);
  hardcopy_abort();
  return ok;
}

void hardcopy_abort() {
  Hardcopy& h = hc();
  if (!h.open) return;
  record_take();
  bitmap_destroy(h.bitmap);
  if (h.previous_target != h.bitmap) gr_select(h.previous_target);
  h = Hardcopy{};
}

bool hardcopy_put_picture(const Image& picture, int left, int top) {
  Hardcopy& h = hc();
  if (!h.open) return false;
  Image pixels = grab(h.bitmap);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height) continue;
      pixels.pixels[static_cast<std::size_t>(py) * pixels.width + px] = picture.at(x, y);
    }
  bitmap_set_pixels(h.bitmap, pixels);
  record_image(picture, left, top);
  return true;
}

bool hardcopy_put_faces(const std::vector<HardcopyFace>& faces) {
  if (!hc().open) return false;
  for (const HardcopyFace& f : faces) record_face(f.corners, f.colour);
  return true;
}

}  // namespace gui
