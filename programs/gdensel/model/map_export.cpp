// Exports of the map viewer (see map_export.h).
#include "programs/gdensel/model/map_export.h"

#include <cmath>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/gdensel/model/gdensel_text.h"
#include "programs/gdensel/model/map_file.h"

namespace gdensel {

std::string export_proposal(const std::string& code_file, const std::string& extension) {
  const std::string code = left_adjusted(code_file);
  return (code.empty() ? std::string("gdensel") : code) + "." + extension;
}

// The cut is at the first dot, not the last: "map.v2.asc" with "ps" becomes "map.ps".
std::string forced_extension(const std::string& name, const std::string& extension) {
  const auto dot = name.find('.');
  if (dot != std::string::npos) return name.substr(0, dot + 1) + extension;
  return std::string(rt::trim(name)) + "." + extension;
}

// Sides below 1 count as 1, which keeps the divisions defined. A 400 x 300 window on a 1000 x 600
// device has the ratio min(2.5, 2) = 2 and gives 800 x 600; for a printer the square is 600, the
// ratio min(1.5, 2) = 1.5, and the result 600 x 450.
std::array<int, 2> hardcopy_size(int d1, int d2, int W, int H, bool printer) {
  const float w = static_cast<float>(std::max(d1, 1)), h = static_cast<float>(std::max(d2, 1));
  float r = 0.0f;
  if (printer) {
    const float m = static_cast<float>(std::min(W, H));
    r = std::min(m / w, m / h);
  } else {
    r = std::min(static_cast<float>(W) / w, static_cast<float>(H) / h);
  }
  return {static_cast<int>(std::lround(r * w)), static_cast<int>(std::lround(r * h))};
}

bool dark_background(int32_t packed) { return packed >= 0 && packed <= 4013372; }

std::vector<std::string> section_ascii_lines(const Fourier_Map_Type& map, Map_View_Type& v) {
  // Comes first because the line lambda below takes the origin and steps of the section from v.
  section_frame(map, v);
  std::vector<std::string> out;
  out.push_back(rt::ftext(80, map.title));
  out.push_back("CELL " + rt::fmt("(6f12.5)", map.cell.lengths(1), map.cell.lengths(2), map.cell.lengths(3),
                                  map.cell.angles(1), map.cell.angles(2), map.cell.angles(3)));
  const int nx = map.ngrid[0], ny = map.ngrid[1], nz = map.ngrid[2];
  auto line = [&](int a, int b, float value) {
    const float u = v.u_min + static_cast<float>(a - 1) * v.du, w = v.v_min + static_cast<float>(b - 1) * v.dv;
    out.push_back(rt::fmt("(2f10.4,3x,f15.3)", u, w, value));
  };
  // The axes follow in cyclic order: direction 2 holds x and runs y, z; 3 holds y and runs z, x;
  // the default holds z and runs x, y. Each axis has one point more than the grid, since the
  // region includes its closing edge: 10 intervals give 11 points.
  switch (v.view_direction) {
    case 2:
      for (int j = 1; j <= ny + 1; ++j)
        for (int k = 1; k <= nz + 1; ++k) line(j, k, region_at(map, v.layer[0], j, k));
      break;
    case 3:
      for (int k = 1; k <= nz + 1; ++k)
        for (int i = 1; i <= nx + 1; ++i) line(k, i, region_at(map, i, v.layer[1], k));
      break;
    default:
      for (int i = 1; i <= nx + 1; ++i)
        for (int j = 1; j <= ny + 1; ++j) line(i, j, region_at(map, i, j, v.layer[2]));
      break;
  }
  return out;
}

std::string write_section_ascii(const Fourier_Map_Type& map, Map_View_Type& view, const std::string& path) {
  // Any failure to write is reported with the opening message; the text from write_text_lines is
  // dropped.
  if (!write_text_lines(path, section_ascii_lines(map, view)).empty()) return "Opening the Ascii File: " + path;
  return {};
}

}  // namespace gdensel
