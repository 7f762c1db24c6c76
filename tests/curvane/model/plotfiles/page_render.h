// A page of a plot file rendered by an independent interpreter into a
// bitmap: Ghostscript for PostScript, at 72 dpi on letter paper (one pixel
// a point, rows counted from the top).
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

struct Rendered_Page {
  int width = 0, height = 0;
  std::string pixels;  // RGB bytes
  std::string errors;  // the interpreter's messages
  bool ok = false;
  std::array<int, 3> at(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return {-1, -1, -1};
    const std::size_t k = 3 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(column));
    return {static_cast<unsigned char>(pixels[k]), static_cast<unsigned char>(pixels[k + 1]),
            static_cast<unsigned char>(pixels[k + 2])};
  }
  // The colour within one pixel of (column, row).
  bool near(int column, int row, std::array<int, 3> rgb, int radius = 1) const {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (at(column + dx, row + dy) == rgb) return true;
    return false;
  }
};

// A binary PPM (P6) file read.
inline Rendered_Page read_ppm(const std::string& ppm) {
  Rendered_Page page;
  std::size_t pos = 0;
  std::vector<int> header;
  while (header.size() < 4 && pos < ppm.size()) {
    const std::size_t end = ppm.find('\n', pos);
    const std::string line = ppm.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line == "P6" ? "6" : line);
    for (int v; in >> v;) header.push_back(v);
  }
  if (header.size() < 4) return page;
  page.width = header[1];
  page.height = header[2];
  page.pixels = ppm.substr(pos);
  page.ok = page.pixels.size() == 3u * static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  return page;
}

inline Rendered_Page render_postscript(const std::string& file) {
  const std::string out = file + ".ppm";
  const klvr_test::ProcessResult r =
      klvr_test::run_process("/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter",
                                             "-dFIXEDMEDIA", "-sDEVICE=ppmraw", "-r72", "-sOutputFile=" + out, file});
  Rendered_Page page = read_ppm(klvr_test::read_file(out));
  page.errors = r.out + r.err;
  page.ok = page.ok && r.status == 0;
  return page;
}

// The box Ghostscript finds the ink in: x0, y0, x1, y1 in points.
inline std::array<int, 4> ink_box(const std::string& file) {
  const klvr_test::ProcessResult r = klvr_test::run_process(
      "/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter", "-sDEVICE=bbox", file});
  std::array<int, 4> box{-1, -1, -1, -1};
  const std::size_t at = r.err.find("%%BoundingBox:");
  if (at != std::string::npos) std::istringstream(r.err.substr(at + 14)) >> box[0] >> box[1] >> box[2] >> box[3];
  return box;
}
