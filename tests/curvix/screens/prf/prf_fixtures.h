// Small profile files written by the tests: the column layouts (Prf = 3
// and -3, tab-separated as the refinement program writes them) and the
// classic fixed-block layout, from points and reflections given in the
// test; and the reader called on a file with its outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "curvix/model/files/file_readers.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace curvix_prf_test {

struct Point {
  float x, y, ycalc, bgr;
};
struct Reflection {
  float pos;
  int tick, h, k, l, ivk = 0;
};

inline std::string format(const char* f, auto... v) {
  char b[400];
  std::snprintf(b, sizeof b, f, v...);
  return b;
}

// Header of the column layouts: the counts and five reals, and the switch
// in columns 71-75 when tof_switch >= 0 (as the refinement program writes).
inline std::string column_header(int nph, int npts, float l1, float l2, float zero, float c1, float c2,
                                 int tof_switch = 0) {
  std::string s = format("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f", nph, npts, l1, l2, zero, c1, c2);
  if (tof_switch >= 0) s += format("%5d", tof_switch);
  return s;
}

inline const std::string headings_plus = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK";
inline const std::string headings_minus = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK";

inline std::string point_line(const Point& p) {
  return format("%12.4f\t%8.1f\t%8.1f\t%8.1f\t%8.1f", p.x, p.y, p.ycalc, p.y - p.ycalc, p.bgr);
}
inline std::string reflection_tail(const Reflection& r) {
  return format("%8d\t(%3d%3d%3d)\t%3d  1", r.tick, r.h, r.k, r.l, r.ivk);
}

// A whole column-layout file. counts: the free-form count line(s);
// extra: the vector and region lines.
struct Column_File {
  std::string title = "test profile";
  std::string header = column_header(1, 0, 1.5406f, 1.5444f, 0, 0, 0);
  std::vector<std::string> counts;
  std::vector<std::string> extra;
  bool merged = false;
  std::string headings;  // blank: the one of the layout
  std::vector<Point> points;
  std::vector<Reflection> refl;
  std::string text() const {
    std::string s = title + "\n" + header + "\n";
    for (const std::string& c : counts) s += c + "\n";
    for (const std::string& e : extra) s += e + "\n";
    s += (headings.empty() ? (merged ? headings_minus : headings_plus) : headings) + "\n";
    if (!merged) {
      for (const Point& p : points) s += point_line(p) + "\n";
      for (const Reflection& r : refl)
        s += format("%12.4f\t        \t        \t        \t        \t", r.pos) + reflection_tail(r) + "\n";
    } else {
      for (std::size_t i = 0; i < points.size(); ++i) {
        s += point_line(points[i]);
        if (i < refl.size()) s += format("\t%12.4f\t", refl[i].pos) + reflection_tail(refl[i]);
        s += "\n";
      }
    }
    return s;
  }
};

// A classic-layout file of one or more phases.
struct Classic_File {
  float thmax = 40, thmin = 10, step = 0.05f;
  int nphases = 1;
  float zero = 0, c1 = 0, c2 = 0;
  std::vector<float> yobs, ycalc;
  std::vector<int> nrefl_of{0}, nvk_of{0};
  std::vector<int> codes;
  std::vector<float> positions;
  std::vector<std::pair<float, float>> excluded;
  std::string text() const {
    const int npts = static_cast<int>(yobs.size());
    std::string s = "classic test\n3111   1.0000   0.0000\n";
    s += format("%8.3f%8.3f%8.5f%8d", thmax, thmin, step, 8) + "\n";
    s += format("%3d%7d%10.5f%10.5f%10.5f%10.5f%10.5f", nphases, npts, 1.5406f, 1.5444f, zero, c1, c2) + "\n";
    std::vector<int> all;
    for (int p = 0; p < std::min(nphases, 8); ++p) all.push_back(nrefl_of[p]);
    if (nphases <= 8) {
      for (int p = 0; p < nphases; ++p) all.push_back(nvk_of[p]);
      std::string line;
      for (std::size_t i = 0; i < all.size(); ++i) line += format(i < 8 ? "%5d" : "%3d", all[i]);
      s += line + "\n";
    } else {
      std::string line;
      for (int p = 0; p < 8; ++p) line += format("%5d", nrefl_of[p]);
      for (int p = 0; p < 8; ++p) line += format("%3d", nvk_of[p]);
      s += line + "\n";
      line.clear();
      for (int p = 8; p < nphases; ++p) line += format("%5d", nrefl_of[p]);
      for (int p = 8; p < nphases; ++p) line += format("%5d", nvk_of[p]);
      s += line + format("%5d", 0) + "\n";
    }
    // Values of the given format, per_line to a line.
    auto block = [&](const auto& v, const char* f, std::size_t per_line) {
      std::string line;
      for (std::size_t i = 0; i < v.size(); ++i) {
        line += format(f, v[i]);
        if ((i + 1) % per_line == 0 || i + 1 == v.size()) {
          s += line + "\n";
          line.clear();
        }
      }
    };
    block(yobs, "%7.1f ", 8);
    block(ycalc, "%7.1f ", 8);
    block(codes, "%10d", 8);
    block(positions, "%8.3f", 10);
    s += format("%8d", static_cast<int>(excluded.size())) + "\n";
    for (const auto& [a, b] : excluded) s += format("%8.2f%8.2f", a, b) + "\n";
    return s;
  }
};

// The outcome of one read.
struct Read {
  bool error = true;
  std::string message;
  crv::Diffraction_Pattern pat;
  crv::Profile_Info info;
};

inline Read read_text(const std::string& file, const std::string& text) {
  klvr_test::write_file(file, text);
  Read r;
  r.message = rt::ftext(200);
  crv::read_prf_file(file, r.pat, r.info, r.error, r.message);
  r.message = std::string(rt::trim(r.message));
  return r;
}

}  // namespace curvix_prf_test
