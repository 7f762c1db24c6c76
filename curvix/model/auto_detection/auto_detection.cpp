#include "curvix/model/auto_detection/auto_detection.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "curvix/model/files/io_files.h"
#include "curvix/model/state/calc_overlays.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace mg = klvr_math_general;

namespace {

void fail(std::string_view text) {
  autosearcherror = true;
  autosearchmessage = std::string(text.substr(0, 120));
}

void release_storage() {
  auto_bx = auto_by = auto_px = auto_py = auto_pb = rt::Array1<float>();
  auto_nbg = 0;
}

// The spline through (xa(1..n), ya) with its second derivatives, at x.
float spline_at(rt::View1<const float> xa, rt::View1<const float> ya, rt::View1<const float> y2, int n, float x) {
  float y = 0.0f;
  mg::splint(xa, ya, y2, n, x, y);
  return y;
}

// The background under each of the count candidates: the spline through
// the background points, -1 left of the first one.
void bruit_de_fond_pic(int count, int nbg) {
  rt::Array1<float> y2(nbg);
  mg::second_derivative(auto_bx.view().section(1, nbg), auto_by.view().section(1, nbg), nbg, y2);
  for (int i = 1; i <= count; ++i)
    auto_pb(i) = auto_px(i) > auto_bx(1)
                     ? spline_at(auto_bx.view().section(1, nbg), auto_by.view().section(1, nbg), y2, nbg, auto_px(i))
                     : -1.0f;
}

// Moves candidate i to place k (k <= i).
void keep_candidate(int i, int k) {
  auto_px(k) = auto_px(i);
  auto_py(k) = auto_py(i);
  auto_pb(k) = auto_pb(i);
}

// Keeps the candidates whose five grid values around them stand above
// their background by the peak threshold.
void verif_intensite(rt::View1<const float> gx, rt::View1<const float> gy, int n, int& count) {
  const float f = 1.0f + peak_threshold;
  int kept = 0;
  for (int i = 1; i <= count; ++i) {
    if (auto_pb(i) < 0.0f) continue;
    int u = n - 1;
    for (int q = 4; q <= n - 2; ++q)
      if (gx(q) > auto_px(i)) {
        u = q;
        break;
      }
    if (n - 2 < 4) u = 4;
    bool above = true;
    for (int q = u - 3; q <= u + 1; ++q) above = above && gy(q) > auto_pb(i) * f;
    if (above) keep_candidate(i, ++kept);
  }
  count = kept;
}

// Removes the K-alpha2 companion of each K-alpha1 candidate: the next
// candidate at the ratio of the two wavelengths with about half its height.
void search_doublets(int& count) {
  const float r = peaktype == 2 ? 1.0025f : peaktype == 3 ? 1.006f : 1.0022f;
  if (count < 2) return;
  const std::vector<float> x(auto_px.data(), auto_px.data() + count), y(auto_py.data(), auto_py.data() + count),
      b(auto_pb.data(), auto_pb.data() + count);
  int kept = 1;
  for (int i = 2; i <= count; ++i) {
    const float ratio = mg::sind_sp(x[i - 1] / 2.0f) / mg::sind_sp(x[i - 2] / 2.0f);
    const float heights = (y[i - 1] - b[i - 1]) / (y[i - 2] - b[i - 2]);
    if (std::fabs(ratio - r) < 0.005f && std::fabs(heights - 0.5f) < 0.2f) continue;
    keep_candidate(i, ++kept);
  }
  count = kept;
}

// Writes the header of the search's file and its rows; false when it
// cannot be written (the old file then stays as it was).
bool write_search_file(const std::string& name, const Diffraction_Pattern& pat, std::string_view columns,
                       const std::vector<std::string>& rows) {
  std::vector<std::string> lines;
  lines.push_back("! Data file: " + std::string(pat.file_name.trimmed()));
  lines.push_back("! Format:    " + std::string(pat.instr.trimmed()));
  lines.emplace_back(columns);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return write_lines_replacing(name, lines);
}

}  // namespace

void auto_search_peaks(const Diffraction_Pattern& pat, float xmin, float xmax, std::string_view mode,
                       Detection_Result& result) {
  autosearcherror = false;
  autosearchmessage = std::string(120, ' ');
  release_storage();
  const std::string_view word = rt::trim(mode);
  const bool background = word == "background", satellites = word == "satellites";
  const int npts = pat.npts;
  if (satellites && (pat.ycalc.size() < npts || pat.bgr.size() < npts)) {
    fail(" The profile '" + std::string(pat.file_name.trimmed()) +
         "' has no calculated or background profile, satellite search impossible!");
    return;
  }
  // The range: from the first point not below xmin (the first point when
  // none), as long as x does not exceed xmax.
  int i1 = 1;
  for (int i = 1; i <= npts; ++i)
    if (!(pat.x(i) < xmin)) {
      i1 = i;
      break;
    }
  int m = 0;
  while (i1 + m <= npts && !(pat.x(i1 + m) > xmax)) ++m;
  // Fewer than five points leave too few grid points for the smoothing
  // and the slope noise: no background can be found there.
  if (m < 5) {
    fail(too_few_background_message);
    return;
  }
  rt::Array1<float> x(m), y(m);
  for (int k = 1; k <= m; ++k) {
    const int i = i1 + k - 1;
    x(k) = pat.x(i);
    y(k) = satellites ? std::max(pat.y(i) - pat.ycalc(i) + pat.bgr(i), 0.0f) : pat.y(i);
  }
  // The spline onto the half-step grid.
  const int ng = 2 * m - 1, n = 2 * m - 2;
  rt::Array1<float> y2(m), gx(ng), gy(ng), d1(n), d2(ng);
  mg::second_derivative(x, y, m, y2);
  const float h = (x(m) - x(1)) / static_cast<float>(m - 1) * 0.5f;
  for (int k = 1; k <= n; ++k) {
    gx(k) = x(1) + static_cast<float>(k - 1) * h;
    gy(k) = spline_at(x, y, y2, m, gx(k));
  }
  gx(ng) = x(m);
  gy(ng) = y(m);
  mg::second_derivative(gx, gy, ng, d2);
  mg::first_derivative(gx.view().section(1, n), gy.view().section(1, n), n, d2.view().section(1, n), d1);
  mg::smoothingvec(d1, n, iterations);

  int nbg = static_cast<int>(std::sqrt(static_cast<float>(m)));
  recherche_du_bruit_de_fond(x, y, m, d1, n, nbg);
  auto_nbg = nbg;
  if (nbg < 2) {
    fail(too_few_background_message);
    return;
  }
  if (background) {
    std::vector<std::string> rows;
    for (int i = 1; i <= nbg; ++i) rows.push_back(rt::fmt("(2f15.5)", auto_bx(i), auto_by(i)));
    if (!write_search_file("background.xy", pat, "! position      background_value", rows)) {
      fail(" Problem opening the 'background.xy' file");
      return;
    }
    result.count = nbg;
    result.position = rt::Array1<float>(nbg);
    result.intensity = rt::Array1<float>(nbg);
    for (int i = 1; i <= nbg; ++i) {
      result.position(i) = auto_bx(i);
      result.intensity(i) = auto_by(i);
    }
    return;
  }

  mg::smoothingvec(d2.view().section(1, n), n, iterations);
  auto_px = rt::Array1<float>(m);
  auto_py = rt::Array1<float>(m);
  auto_pb = rt::Array1<float>(m);
  int c = 0;
  const bool full = new_recherche_de_pics(gx, gy, d1, d2, n, c, nbg);
  if (c == 0) {
    fail(" ! No peak detected ! ");
    release_storage();
    return;
  }
  bruit_de_fond_pic(c, nbg);
  verif_intensite(gx, gy, n, c);
  if (peaktype != 1) search_doublets(c);
  if (c > 0) {
    std::vector<std::string> rows;
    for (int i = 1; i <= c; ++i) rows.push_back(rt::fmt("(3f15.5)", auto_px(i), auto_py(i), auto_pb(i)));
    if (!write_search_file("peak.aps", pat, "! peak_position   peak_intensity   background", rows)) {
      fail(" Problem opening the 'peak.aps' file: please check the file properties. ");
      release_storage();
      return;
    }
    result.count = c;
    result.position = rt::Array1<float>(c);
    result.intensity = rt::Array1<float>(c);
    result.background = rt::Array1<float>(c);
    for (int i = 1; i <= c; ++i) {
      result.position(i) = auto_px(i);
      result.intensity(i) = auto_py(i);
      result.background(i) = auto_pb(i);
    }
  }
  // The locator ran out of room: what it found first is kept.
  if (full)
    autosearchmessage =
        " The candidate storage is full: the search stopped at " + std::to_string(m) + " candidates";
  release_storage();
}

}  // namespace crv
