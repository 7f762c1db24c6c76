// The reciprocal-space intensity grid of the frames of a single-crystal
// line: every pixel of every frame mapped to hkl and sampled on a regular
// box that the user chooses on the console.
#include <cmath>
#include <cstring>
#include <limits>

#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace sa = klvr_sxtal_angles;

constexpr int grid_unit = 45;

// Box and divisions keep the values of the last successful read.
std::array<float, 3> box_lower{}, box_upper{};
std::array<int32_t, 3> divisions{};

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

// hkl = UB^-1 z of the pixel (row 1 .. nrow, column 1 .. ncol) of a frame.
// The detector geometry counts its pixels from 0 (centre at (n - 1) / 2).
std::array<float, 3> pixel_hkl(int32_t row, int32_t column, int32_t frame, const sa::Numor_Angles& a) {
  const auto& o = nd::current_orientation;
  sa::Vec3f z;
  sa::pixel_to_reciprocal_vector(o.wavelength, row - 1, column - 1, frame, a, z);
  std::array<float, 3> h{};
  for (int i = 1; i <= 3; ++i)
    h[i - 1] = o.ub_inverse(i, 1) * z(1) + o.ub_inverse(i, 2) * z(2) + o.ub_inverse(i, 3) * z(3);
  return h;
}

// Three reals (or integers) from one console line; the iostat. A line that
// cannot be read (the end of the input, or standard input closed, a
// directory or write-only) sets ended: asking again cannot succeed.
template <class T>
int read_three(std::array<T, 3>& v, bool& ended) {
  std::string record;
  const int s = rt::read_record(5, record);
  ended = s != 0;
  if (s != 0) return s;
  std::array<T, 3> got = v;
  const int r = rt::list_read(record, rt::InList(&got[0], &got[1], &got[2]));
  if (r == 0) v = got;
  return r;
}

void put_i32(std::vector<unsigned char>& out, int32_t v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}
void put_f32(std::vector<unsigned char>& out, float v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}

}  // namespace

int32_t grid_index(float d, float step) { return static_cast<int32_t>(std::lround(d / step)); }

void build_hkl_grid(int32_t& status, rt::View1<const nd::Numor_Sxtal_Type> numors, int32_t n) {
  if (n < 1) {
    say(" => No numor was read: no grid is made");
    return;
  }
  const rt::Mat3<float> ub = nd::current_orientation.ub;
  std::array<float, 6> direct{}, reciprocal{};
  sa::cell_from_ub(ub, std::nullopt, &direct, &reciprocal);
  say(" => Cell parameters: " +
      rt::fmt("(3f10.4,3f8.2)", direct[0], direct[1], direct[2], direct[3], direct[4], direct[5]));
  const int32_t ncol = sa::detector_geometry.nh, nrow = sa::detector_geometry.nv;

  // The range of the data: the header's, widened by the corners of the
  // first and last frames.
  std::array<float, 3> lo{}, hi{};
  for (int i = 0; i < 3; ++i) {
    lo[i] = numors(1).hkl_min[i];
    hi[i] = numors(1).hkl_max[i];
  }
  for (int32_t k = 1; k <= n; ++k) {
    const sa::Numor_Angles a = angles_of(numors(k));
    const int32_t nf = numors(k).n_frames;
    const int32_t corners[8][3] = {{1, 1, 1},  {1, ncol, 1},  {nrow, 1, 1},  {nrow, ncol, 1},
                                   {1, 1, nf}, {1, ncol, nf}, {nrow, 1, nf}, {nrow, ncol, nf}};
    for (const auto& c : corners) {
      const auto h = pixel_hkl(c[0], c[1], c[2], a);
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], h[i]);
        hi[i] = std::max(hi[i], h[i]);
      }
    }
  }

  // The box, inside the range, each lower corner below the upper.
  while (true) {
    say("");
    say(" => HKL range, hmin=(" + rt::fmt("(3f8.3)", lo[0], lo[1], lo[2]) + ")   hmax=(" +
        rt::fmt("(3f8.3)", hi[0], hi[1], hi[2]) + ")");
    rt::write_partial(6, " => Enter (h,k,l)min: ");
    bool ended_lower = false, ended_upper = false;
    status = read_three(box_lower, ended_lower);
    rt::write_partial(6, " => Enter (h,k,l)max: ");
    const int s2 = ended_lower ? status : read_three(box_upper, ended_upper);
    if (s2 != 0) status = s2;
    if (ended_lower || ended_upper) {
      // Asking again cannot succeed once the console input has ended.
      say("");
      say(" => The console input has ended: no grid is made");
      return;
    }
    bool inside = true, ordered = true;
    for (int i = 0; i < 3; ++i) {
      inside =
          inside && lo[i] <= box_lower[i] && box_lower[i] <= hi[i] && lo[i] <= box_upper[i] && box_upper[i] <= hi[i];
      ordered = ordered && box_lower[i] < box_upper[i];
    }
    if (!inside) {
      say(" => Warning! given hmin,hmax out of range!");
      continue;
    }
    if (!ordered) {
      say(" => Warning! All hmin components have to be lower than hmax components!");
      continue;
    }
    break;
  }
  while (true) {
    rt::write_partial(6, " => Enter the number of divisions for h,k and l: ");
    bool ended = false;
    const int s = read_three(divisions, ended);
    if (ended) {
      say("");
      say(" => The console input has ended: no grid is made");
      return;
    }
    if (s > 0) {
      say(" => Warning! Three integers are needed for the divisions");
      continue;
    }
    const double bytes = 4.0 * std::max(divisions[0], 0) * std::max(divisions[1], 0) * std::max(divisions[2], 0);
    if (bytes > 5.0e8) {
      say(" => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...");
      continue;
    }
    break;
  }
  std::array<float, 3> step{};
  for (int i = 0; i < 3; ++i) step[i] = (box_upper[i] - box_lower[i]) / static_cast<float>(divisions[i]);
  say("    Number of divisions : " + rt::list_text(rt::OutList(divisions[0], divisions[1], divisions[2])));
  say("        h-steps(r.l.u.) : " + rt::list_text(rt::OutList(step[0], step[1], step[2])));
  say("      h-steps(1/angstr) : " +
      rt::list_text(rt::OutList(step[0] * reciprocal[0], step[1] * reciprocal[1], step[2] * reciprocal[2])));

  const int32_t nh = std::max(divisions[0], 0), nk = std::max(divisions[1], 0), nl = std::max(divisions[2], 0);
  const std::size_t cells = static_cast<std::size_t>(nh) * nk * nl;
  std::vector<float> intensity(cells, 0.0f), hits(cells, 0.0f);
  auto at = [&](int32_t i, int32_t j, int32_t k) {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(nh) * (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(nk) * (k - 1));
  };
  if (cells > 0) {
    for (int32_t k = 1; k <= n; ++k) {
      const nd::Numor_Sxtal_Type& num = numors(k);
      const sa::Numor_Angles a = angles_of(num);
      for (int32_t f = 1; f <= num.n_frames; ++f) {
        // The counts in the file's order, the horizontal pixel fastest, as
        // the frame image has them.
        for (int32_t r = 1; r <= nrow; ++r) {
          for (int32_t c = 1; c <= ncol; ++c) {
            const std::int64_t p = nd::frame_pixel(c, r, ncol);
            if (p > num.counts.rows() || f > num.counts.cols()) continue;
            const float count = std::trunc(num.counts(static_cast<int32_t>(p), f));
            const auto h = pixel_hkl(r, c, f, a);
            std::array<int32_t, 3> idx{};
            bool in = true;
            for (int i = 0; i < 3 && in; ++i) {
              idx[i] = grid_index(h[i] - box_lower[i], step[i]);
              in = idx[i] >= 1 && idx[i] <= divisions[i];
            }
            if (!in) continue;
            const std::size_t q = at(idx[0], idx[1], idx[2]);
            hits[q] += 1.0f;
            intensity[q] += count;
          }
        }
      }
    }
    for (std::size_t q = 0; q < cells; ++q)
      if (hits[q] != 0.0f) intensity[q] /= hits[q];
    // The fill of empty interior cells from their six neighbours, read from
    // the copy taken before the fill.
    std::vector<float>& copy = hits;
    copy = intensity;
    for (int32_t l = 2; l <= nl - 1; ++l)
      for (int32_t kk = 2; kk <= nk - 1; ++kk)
        for (int32_t h = 2; h <= nh - 1; ++h) {
          if (copy[at(h, kk, l)] >= 0.001f) continue;
          intensity[at(h, kk, l)] = (copy[at(h - 1, kk, l)] + copy[at(h + 1, kk, l)] + copy[at(h, kk - 1, l)] +
                                     copy[at(h, kk + 1, l)] + copy[at(h, kk, l - 1)] + copy[at(h, kk, l + 1)]) /
                                    6.0f;
        }
  }

  const std::string name =
      "Z_hkl_" + rt::fmt("(i6.6)", numors(1).numor) + "_" + rt::fmt("(i6.6)", numors(n).numor) + ".bin";
  std::vector<unsigned char> out;
  std::string title = "Z_HKL Binary File";
  title.resize(80, ' ');
  out.insert(out.end(), title.begin(), title.end());
  for (int i = 0; i < 3; ++i) put_f32(out, 100.0f * reciprocal[i]);
  put_f32(out, reciprocal[3]);
  put_f32(out, reciprocal[4]);
  for (int i = 0; i < 3; ++i) put_i32(out, divisions[i]);
  for (float v : intensity) put_f32(out, v);
  if (detail::open_replacing(grid_unit, name, true) != 0) {
    say(" => Error opening the file: " + name + " for writing!");
    return;
  }
  rt::write_stream(grid_unit, out.data(), out.size());
  rt::close_unit(grid_unit);
}

}  // namespace fetcha
