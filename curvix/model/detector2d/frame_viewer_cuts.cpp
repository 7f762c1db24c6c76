// crv_2d_detector: the cross section along the cut line, the omega scan of
// the numor on show and the reciprocal-space grid built from all its
// frames.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/model/detector2d/frame_viewer.h"
#include "library/maps/density_maps.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

namespace sa = klvr_sxtal_angles;

// The interval of an ascending axis holding x and the fraction within it;
// a coordinate outside the axis is clamped to its first or last interval.
void axis_interval(const rt::Array1<float>& a, float x, int& i, float& t) {
  const int n = a.size();
  i = 1;
  t = 0.0f;
  if (n < 2) return;
  x = std::clamp(x, a(1), a(n));
  i = n - 1;
  for (int k = 1; k <= n - 1; ++k)
    if (a(k) <= x && x <= a(k + 1)) {
      i = k;
      break;
    }
  const float w = a(i + 1) - a(i);
  t = w != 0.0f ? (x - a(i)) / w : 0.0f;
}

sa::Numor_Angles angles_of(const nd::Numor_Sxtal_Type& n) {
  sa::Numor_Angles a;
  a.scan_type = n.scan_type.view();
  a.phi = n.angles[0];
  a.chi = n.angles[1];
  a.omega = n.angles[2];
  a.gamma = n.angles[3];
  a.frames = n.frame_values.view();
  return a;
}

// h, k, l = UB^-1 z of reading (a, b) of frame f: a along the detector's
// second (vertical) axis, b along its first (horizontal) one, both from 1;
// the geometry counts pixels from 0.
std::array<double, 3> reading_hkl(int a, int b, int f, const sa::Numor_Angles& ang) {
  const auto& o = nd::current_orientation;
  sa::Vec3f z;
  sa::pixel_to_reciprocal_vector(o.wavelength, a - 1, b - 1, f, ang, z);
  std::array<double, 3> h{};
  for (int i = 1; i <= 3; ++i)
    h[static_cast<std::size_t>(i - 1)] = o.ub_inverse(i, 1) * z(1) + o.ub_inverse(i, 2) * z(2) + o.ub_inverse(i, 3) * z(3);
  return h;
}

long nearest(double x) { return std::lround(x); }

// The extents of the detector's map whose pixels the grid bins (its first
// index i, its second j), as the frame image lays them out; the detector's
// rows and columns while no instrument has set them.
std::array<int, 2> map_extents() {
  const Frame_Viewer& v = frame_viewer;
  if (v.npx >= 1 && v.npy >= 1) return {v.npx, v.npy};
  return {sa::detector_geometry.nv, sa::detector_geometry.nh};
}

// The map's pixel (i, j): its first index counts the detector's vertical
// axis (its second), its second index the horizontal axis (its first).
std::array<double, 3> map_reading_hkl(int i, int j, int f, const sa::Numor_Angles& ang) {
  return reading_hkl(i, j, f, ang);
}

}  // namespace

std::array<double, 3> pixel_hkl(const nd::Numor_Sxtal_Type& r, int i, int j, int f) {
  return map_reading_hkl(i, j, f, angles_of(r));
}

bool cut_instrument(std::string_view code) {
  const std::string_view c = rt::trim(code);
  return c == code_sxtal_a || c == code_sxtal_b || c == code_sxtal_a_up;
}

void Detector2D_ComputeCut() {
  Frame_Viewer& v = frame_viewer;
  if (!cut_instrument(v.instrument_code)) return;
  if (v.view_mode == 0) {
    if (v.frame_image.rows() < 1 || v.frame_image.cols() < 1) return;
    const int nx = v.frame_image.rows(), ny = v.frame_image.cols();
    for (std::size_t k = 0; k < v.cut_path.size(); ++k) {
      int i, j;
      float t, u;
      axis_interval(v.image_x, v.cut_path[k][0], i, t);
      axis_interval(v.image_y, v.cut_path[k][1], j, u);
      const int i2 = std::min(i + 1, nx), j2 = std::min(j + 1, ny);
      v.cut_profile[k] = klvr_density_maps::interpolate_bilinear(t, u, v.frame_image(i, j), v.frame_image(i, j2),
                                                                 v.frame_image(i2, j), v.frame_image(i2, j2));
    }
    return;
  }
  if (v.view_mode != 1) return;
  v.omega_profile.resize(std::max(v.nframes, 0));
  const nd::Numor_Sxtal_Type* r = shown_record();
  for (int f = 1; f <= v.nframes; ++f) {
    const float c = r && f <= r->frame_values.cols() && r->frame_values.rows() >= 3 ? r->frame_values(3, f) : 0.0f;
    if (v.intensity_scale == 1) v.omega_profile(f) = c > 0.0f ? std::log(c) : 0.0f;
    else if (v.intensity_scale == 2) v.omega_profile(f) = c > 0.0f ? std::sqrt(c) : 0.0f;
    else v.omega_profile(f) = c;
  }
}

std::vector<float> cut_abscissa() {
  const Frame_Viewer& v = frame_viewer;
  std::vector<float> x(v.cut_path.size());
  if (x.empty()) return x;
  const auto& a = v.cut_path.front();
  const auto& b = v.cut_path.back();
  const std::size_t axis = std::fabs(b[0] - a[0]) >= std::fabs(b[1] - a[1]) ? 0 : 1;
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = v.cut_path[k][axis];
  return x;
}

void hkl_grid_allocate(const std::array<double, 3>& lo, const std::array<double, 3>& step,
                       const std::array<long, 3>& n, std::vector<float>& hits) {
  Frame_Viewer& v = frame_viewer;
  v.grid_lo = lo;
  v.grid_step = step;
  std::array<rt::Array1<float>*, 3> axes{&v.grid_h, &v.grid_k, &v.grid_l};
  for (std::size_t c = 0; c < 3; ++c) {
    const int nc = static_cast<int>(std::max(n[c], 0L));
    v.grid_divisions[c] = nc;
    axes[c]->resize(nc);
    for (int i = 1; i <= nc; ++i) (*axes[c])(i) = static_cast<float>(lo[c] + (i - 1) * step[c]);
  }
  const auto& g = v.grid_divisions;
  const std::size_t size = static_cast<std::size_t>(g[0]) * static_cast<std::size_t>(g[1]) * static_cast<std::size_t>(g[2]);
  v.hkl_grid.assign(size, 0.0f);
  hits.assign(size, 0.0f);
}

void hkl_grid_add(const std::array<double, 3>& h, float count, std::vector<float>& hits) {
  Frame_Viewer& v = frame_viewer;
  const auto& g = v.grid_divisions;
  // Cell i collects the readings within half a step of its coordinate
  // lo + (i - 1) step.
  std::array<long, 3> cell{};
  for (std::size_t c = 0; c < 3; ++c) {
    cell[c] = nearest((h[c] - v.grid_lo[c]) / v.grid_step[c]) + 1;
    if (cell[c] < 1 || cell[c] > g[c]) return;
  }
  const std::size_t x = static_cast<std::size_t>(cell[0] - 1) +
                        static_cast<std::size_t>(g[0]) * (static_cast<std::size_t>(cell[1] - 1) +
                                                          static_cast<std::size_t>(g[1]) * static_cast<std::size_t>(cell[2] - 1));
  hits[x] += 1.0f;
  v.hkl_grid[x] += std::trunc(count);
}

void hkl_grid_finish(std::vector<float>& hits) {
  Frame_Viewer& v = frame_viewer;
  const auto& g = v.grid_divisions;
  const std::size_t size = v.hkl_grid.size();
  for (std::size_t x = 0; x < size; ++x)
    if (hits[x] != 0.0f) v.hkl_grid[x] /= hits[x];
  // Empty inner cells take the mean of their six neighbours (from a copy).
  hits = v.hkl_grid;
  const auto at = [&g](int i, int j, int k) {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(g[0]) * (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(g[1]) * (k - 1));
  };
  for (int k = 2; k <= g[2] - 1; ++k)
    for (int j = 2; j <= g[1] - 1; ++j)
      for (int i = 2; i <= g[0] - 1; ++i) {
        if (hits[at(i, j, k)] >= 0.001f) continue;
        v.hkl_grid[at(i, j, k)] = (hits[at(i - 1, j, k)] + hits[at(i + 1, j, k)] + hits[at(i, j - 1, k)] +
                                   hits[at(i, j + 1, k)] + hits[at(i, j, k - 1)] + hits[at(i, j, k + 1)]) /
                                  6.0f;
      }
  std::vector<float>().swap(hits);
}

bool Detector2D_HklGrid() {
  const nd::Numor_Sxtal_Type* r = shown_record();
  if (r == nullptr) return false;
  const sa::Numor_Angles ang = angles_of(*r);
  // The map's pixel (i, j), i = 1 .. ni fastest, holds count (j - 1) ni + i
  // and reads the h k l of map_reading_hkl(i, j), as the image and the
  // readout under the cursor have it.
  const auto [ni, nj] = map_extents();
  const int nf = std::min(r->n_frames, r->counts.cols());
  if (ni < 1 || nj < 1 || nf < 1) return false;
  // 1. The extent: the header's range widened by the eight corners.
  std::array<double, 3> lo{}, hi{};
  for (int c = 0; c < 3; ++c) {
    lo[static_cast<std::size_t>(c)] = r->hkl_min[static_cast<std::size_t>(c)];
    hi[static_cast<std::size_t>(c)] = r->hkl_max[static_cast<std::size_t>(c)];
  }
  for (int a : {1, ni})
    for (int b : {1, nj})
      for (int f : {1, nf}) {
        const auto h = map_reading_hkl(a, b, f, ang);
        for (std::size_t c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], h[c]);
          hi[c] = std::max(hi[c], h[c]);
        }
      }
  // 2. Steps: the most one pixel or one frame moves along each axis.
  const int a0 = ni / 2, b0 = nj / 2, f0 = std::max(nf / 2, 1);
  const auto q0 = map_reading_hkl(a0, b0, f0, ang);
  const auto qa = map_reading_hkl(a0 + 1, b0, f0, ang);
  const auto qb = map_reading_hkl(a0, b0 + 1, f0, ang);
  const auto qf = map_reading_hkl(a0, b0, std::min(f0 + 1, nf), ang);
  std::array<double, 3> step{}, range{};
  std::array<long, 3> n{};
  for (std::size_t c = 0; c < 3; ++c) {
    step[c] = std::max({std::abs(qa[c] - q0[c]), std::abs(qb[c] - q0[c]), std::abs(qf[c] - q0[c])});
    if (!(step[c] > 0.0) || !std::isfinite(step[c])) {
      viewer_info(std::string("Cannot build the reciprocal-space grid: zero step along ") + "hkl"[c]);
      return false;
    }
    range[c] = hi[c] - lo[c];
    n[c] = nearest(range[c] / step[c]);
  }
  // 4. The report.
  std::array<float, 6> direct{}, reciprocal{};
  sa::cell_from_ub(nd::current_orientation.ub, std::nullopt, &direct, &reciprocal);
  const auto three = [](const std::array<double, 3>& x) {
    return rt::list_text(rt::OutList(static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2])));
  };
  grid_report = {
      "       h-min(r.l.u.) : " + three(lo),
      "       h-max(r.l.u.) : " + three(hi),
      "     h-range(r.l.u.) : " + three(range),
      "   Initial divisions : " + rt::list_text(rt::OutList(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]),
                                                             static_cast<int32_t>(n[2]))),
      "     h-steps(r.l.u.) : " + three(step),
      "   h-steps(1/angstr) : " +
          three({step[0] * reciprocal[0], step[1] * reciprocal[1], step[2] * reciprocal[2]}),
  };
  for (const std::string& line : grid_report) rt::write_record(6, line);
  // 5. About as many cells as readings (kept when an axis has no cells).
  const double cells = static_cast<double>(n[0]) * static_cast<double>(n[1]) * static_cast<double>(n[2]);
  const double factor = std::cbrt(cells / (static_cast<double>(nf) * ni * nj));
  if (factor > 0.0 && std::isfinite(factor))
    for (std::size_t c = 0; c < 3; ++c) {
      step[c] *= factor;
      n[c] = nearest(range[c] / step[c]);
    }
  // 6 - 10. Axes, binning of every reading, means and filling.
  std::vector<float> hits;
  hkl_grid_allocate(lo, step, {n[0], n[1], n[2]}, hits);
  // The readings in the order of the file and of the image: the map's
  // first index fastest.
  for (int f = 1; f <= nf; ++f) {
    int p = 0;
    for (int b = 1; b <= nj; ++b)
      for (int a = 1; a <= ni; ++a) {
        ++p;
        if (p <= r->counts.rows()) hkl_grid_add(map_reading_hkl(a, b, f, ang), r->counts(p, f), hits);
      }
  }
  hkl_grid_finish(hits);
  return true;
}

}  // namespace crv
