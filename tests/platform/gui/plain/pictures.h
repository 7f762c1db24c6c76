// Small surfaces for the pixel pictures of the layer's arithmetic: a
// white surface of one graphics unit per pixel, its picture as rows of
// characters, and the centres of its pixels in graphics units.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/raster.h"

namespace gui_pictures {

using gui::raster::Surface;

inline Surface blank(int w, int h) {
  Surface s;
  s.resize(w, h);
  // Graphics units of one unit per pixel, y upwards.
  s.frame.units = {0.0f, 0.0f, float(w), float(h)};
  return s;
}

// The surface as rows of '#' (drawn) and '.' (white), top row first; with
// others, '#' is black only and 'o' any other colour.
inline std::vector<std::string> picture(const Surface& s, bool others = false) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.h; ++y) {
    std::string r;
    for (int x = 0; x < s.w; ++x) {
      const std::uint32_t p = s.at(x, y);
      r += p == 0xffffffffu ? '.' : (!others || p == 0xff000000u) ? '#' : 'o';
    }
    rows.push_back(r);
  }
  return rows;
}

// Centre of pixel (x, y) in the units of blank(): y counted from the top.
inline float cx(int x) { return float(x) + 0.5f; }
inline float cy(const Surface& s, int y) { return float(s.h - y) - 0.5f; }

}  // namespace gui_pictures
