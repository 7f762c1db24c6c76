// The cell search from electron-diffraction spots (or any point table):
// vectors, directions, candidate triples, Niggli and conventional cells,
// the ranking by R factor, the installation of the best cell and the
// indexing of points and planes, with the console listing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_proc {

namespace {

using namespace lumn_param;
namespace cm = klvr_crystal_metrics;
namespace m3 = klvr_math_3d;
namespace mg = klvr_math_general;

// Serves twice: shorter vectors are dropped as noise or coincident points, and a vector enters the
// mean of its direction only when its length is within this distance of the leader's.
constexpr float min_length = 0.008f;
constexpr int max_candidates = 50;

// A group of vectors that are parallel or antiparallel. The leader is the 1-based position of the
// group's shortest vector in the sorted list. The count covers only the vectors averaged into the
// mean, so longer multiples along the same line are not in it.
struct Direction {
  Vec3f mean;
  float length = 0.0f;
  int32_t leader = 0;
  int32_t count = 0;
};

// A triple of directions taken as reciprocal basis. The three integers are 1-based positions in
// the direction list, in ascending order, and the volume is that of the direct cell.
struct Candidate {
  float volume = 0.0f;
  std::array<float, 6> cell{};
  int32_t d = 0, e = 0, f = 0;
};

// A cell that passed the final test. The matrix t turns a Cartesian reciprocal vector into its
// indices on this cell, and r is the misfit obtained with that same matrix.
struct Result {
  std::array<float, 6> cell{};
  Mat3f t;
  float r = 0.0f;
  std::string text;
};

float norm(const Vec3f& v) { return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3)); }

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; opposite vectors therefore get
// opposite indices.
int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

// R = (1/D) sum over the directions of sum |h_i - nint(h_i)|, h = T mean.
float r_factor(const Mat3f& t, const std::vector<Direction>& dirs) {
  // A direction with h = (1.02, -0.03, 2.00) adds 0.02 + 0.03 + 0.00 = 0.05. The list must not be
  // empty because its size is the divisor; callers have a triple by then, hence at least three
  // directions.
  float sum = 0.0f;
  for (const Direction& d : dirs) {
    const Vec3f h = klvr_math_3d::mat3_vec(t, d.mean);
    for (int i = 1; i <= 3; ++i) sum += std::fabs(h(i) - static_cast<float>(nint(h(i))));
  }
  return sum / static_cast<float>(dirs.size());
}

// The three mean vectors become the columns, so the inverse of this matrix expresses a Cartesian
// vector in coordinates on the triple.
Mat3f basis_of(const std::vector<Direction>& dirs, const Candidate& c) {
  Mat3f m;
  const int32_t k[3] = {c.d, c.e, c.f};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = dirs[static_cast<std::size_t>(k[j - 1] - 1)].mean(i);
  return m;
}

void line(std::string_view fmt, const rt::OutList& items) { rt::write_formatted(6, fmt, items); }

}  // namespace

void search_shortest_vectors(bool& found) {
  // Stays false on each early return. The cell and the point indices are written only after a
  // result exists, so a failed search leaves them as they were.
  found = false;
  if (ed_planes_read && n_ed_planes < 1) {
    rt::write_record(6, " => No electron-diffraction planes: no cell search");
    return;
  }
  // 1-2. The vectors of the spots and between the spots.
  const int32_t np = std::min(n_points, points.rows());
  auto point = [](int32_t i) { return Vec3f(points(i, 1), points(i, 2), points(i, 3)); };
  // Points beyond the end of the flag array count as outside.
  auto inside = [](int32_t i) { return i <= point_inside.size() && point_inside(i) != 0; };
  float lmax =
      ed_planes_read ? ed_planes[static_cast<std::size_t>(std::min(n_ed_planes, 10) - 1)].u2_modulus : 1.0f / d_min;
  // The planes' own basis vectors always pass: a tilt series about the
  // longest reciprocal axis has a u1 longer than every u2, and a bound
  // below it dropped each vector with a component along it (no cell).
  if (ed_planes_read)
    for (int32_t d = 1; d <= std::min(n_ed_planes, max_ed_planes); ++d) {
      const ED_Plane_Type& plane = ed_planes[static_cast<std::size_t>(d - 1)];
      for (int32_t k : {plane.u1_point, plane.u2_point})
        if (k >= 1 && k <= np) lmax = std::max(lmax, norm(point(k)));
    }
  std::vector<Vec3f> accepted;
  // The lower bound also removes the zero difference of two coincident points, which would
  // otherwise cause a division by zero in the angle test. A length that is not a number fails both
  // comparisons.
  auto accept = [&](const Vec3f& v) {
    const float l = norm(v);
    if (l >= min_length && l <= lmax) accepted.push_back(v);
  };
  for (int32_t i = 1; i <= np; ++i)
    if (inside(i)) accept(point(i));
  // Each pair is taken once, since the opposite difference would only fall on the same direction
  // with its sign reversed. The list grows with the square of the points: 100 inside points give
  // up to 100 + 4950 vectors.
  for (int32_t i = 1; i < np; ++i) {
    if (!inside(i)) continue;
    for (int32_t j = i + 1; j <= np; ++j) {
      if (!inside(j)) continue;
      const Vec3f a = point(i), b = point(j);
      accept(Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)));
    }
  }
  // 3. By ascending length.
  const int32_t n = static_cast<int32_t>(accepted.size());
  std::vector<Vec3f> v(accepted.size());
  std::vector<float> len(accepted.size());
  if (n > 0) {
    rt::Array1<float> l(n);
    rt::Array1<int32_t> order(n);
    for (int32_t i = 1; i <= n; ++i) l(i) = norm(accepted[static_cast<std::size_t>(i - 1)]);
    // The lengths stay in place and order receives the permutation, which is why both the vector
    // and its length are fetched through order(i).
    mg::sort_r(l, n, order);
    for (int32_t i = 1; i <= n; ++i) {
      v[static_cast<std::size_t>(i - 1)] = accepted[static_cast<std::size_t>(order(i) - 1)];
      len[static_cast<std::size_t>(i - 1)] = l(order(i));
    }
  }
  line("(a,i6)", rt::OutList(" => Number of spot + inter-spot vectors: ", n));
  // 4-5. Directions and their means.
  std::vector<int32_t> mark(static_cast<std::size_t>(n), 0);
  std::vector<Direction> dirs;
  auto vi = [&](int32_t i) -> const Vec3f& { return v[static_cast<std::size_t>(i - 1)]; };
  auto li = [&](int32_t i) { return len[static_cast<std::size_t>(i - 1)]; };
  // A mark of 0 means unassigned, and otherwise its absolute value names the leader. As the
  // vectors are sorted, the first unassigned one met is the shortest of its direction and becomes
  // the leader.
  for (int32_t i = 1; i <= n - 1; ++i) {
    int32_t& mi = mark[static_cast<std::size_t>(i - 1)];
    if (mi == 0) mi = i;
    if (std::abs(mi) < i) continue;
    dirs.push_back({Vec3f(), 0.0f, i, 0});
    for (int32_t j = i + 1; j <= n; ++j) {
      int32_t& mj = mark[static_cast<std::size_t>(j - 1)];
      // A vector already claimed stays with the earlier, shorter leader even when it also lies
      // within 5 degrees of this one.
      if (mj != 0) continue;
      const Vec3f& a = vi(i);
      const Vec3f& b = vi(j);
      float c = (a(1) * b(1) + a(2) * b(2) + a(3) * b(3)) / li(i) / li(j);
      // Rounding can push the cosine of parallel vectors just past 1. The arc cosine would then be
      // undefined, both angle tests would fail, and the vector would wrongly start a direction of
      // its own.
      c = std::clamp(c, -1.0f, 1.0f);
      const float angle = mg::acosd_sp(c);
      if (angle < 5.0f) mj = i;
      // The negative mark records an antiparallel member, which is reversed before it is averaged.
      if (angle > 175.0f) mj = -i;
    }
  }
  for (Direction& d : dirs) {
    Vec3f sum;
    float lsum = 0.0f;
    int32_t m = 0;
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t mj = mark[static_cast<std::size_t>(j - 1)];
      // With a leader of length 0.100, a parallel vector of 0.103 is averaged but one of 0.200, a
      // second order, is not. The leader always passes its own test, so m is at least 1 in the
      // divisions below.
      if (std::abs(mj) != d.leader || !(std::fabs(li(j) - li(d.leader)) < min_length)) continue;
      const float sign = mj < 0 ? -1.0f : 1.0f;
      for (int c = 1; c <= 3; ++c) sum(c) += sign * vi(j)(c);
      lsum += li(j);
      ++m;
    }
    for (int c = 1; c <= 3; ++c) d.mean(c) = sum(c) / static_cast<float>(m);
    d.length = lsum / static_cast<float>(m);
    d.count = m;
  }
  const int32_t nd = static_cast<int32_t>(dirs.size());
  line("(a,i6,a)", rt::OutList(" => There are ", nd, " non-parallel vectors"));
  for (int32_t k = 1; k <= nd; ++k) {
    const Direction& d = dirs[static_cast<std::size_t>(k - 1)];
    line("(2i6,f10.4,a,3f10.4,a)", rt::OutList(k, d.count, d.length, ": [", d.mean(1), d.mean(2), d.mean(3), "]"));
  }
  // 7. Triples of short directions as reciprocal bases.
  std::vector<Candidate> cands;
  // The direct cells a triple may span: from far below any real cell (the
  // primitive cell of fcc Al holds 16.6 A^3) to 8000 A^3.
  constexpr float smallest_volume = 1.0f, largest_volume = 8000.0f;
  int32_t out_of_window = 0;
  // Directions follow the length of their leaders, so low numbers are short ones. The first comes
  // from the four shortest, the second from the five after it, and the third from all that remain.
  // The limit on candidates is tested in all three loops so that reaching it ends the whole
  // search.
  for (int32_t d = 1; d <= std::min(4, nd) && static_cast<int>(cands.size()) < max_candidates; ++d)
    for (int32_t e = d + 1; e <= std::min(d + 5, nd) && static_cast<int>(cands.size()) < max_candidates; ++e)
      for (int32_t f = e + 1; f <= nd && static_cast<int>(cands.size()) < max_candidates; ++f) {
        Candidate c;
        c.d = d;
        c.e = e;
        c.f = f;
        const Mat3f m = basis_of(dirs, c);
        // The determinant of a reciprocal basis is the reciprocal volume. Orthogonal vectors of
        // 0.25, 0.25 and 0.20 give 0.0125, hence a direct cell of 80.
        const float vol = 1.0f / std::fabs(m3::determ_a_r(m));
        // Written as a negated range so that an undefined volume is rejected along with those out
        // of bounds.
        if (!(vol >= smallest_volume && vol <= largest_volume)) {
          // A coplanar triple spans no cell at all: only a volume is said.
          if (std::isfinite(vol)) ++out_of_window;
          continue;
        }
        bool repeated = false;
        // Volumes within 5 percent of a kept candidate count as the same cell: 102 is skipped
        // after 100. Only kept candidates are compared, so a triple refused for its misfit does
        // not block a later one of equal volume.
        for (const Candidate& o : cands) repeated = repeated || 100.0f * std::fabs(vol - o.volume) / o.volume < 5.0f;
        if (repeated) continue;
        klvr_sxtal_angles::cell_from_ub(m, std::nullopt, &c.cell);
        // A basis too coarse for the lattice gives fractional indices. If half the directions had
        // one index at a half, R would be 0.25 and the triple would be refused.
        if (!(r_factor(m3::invert_sp(m), dirs) <= 0.2f)) continue;
        c.volume = vol;
        cands.push_back(c);
      }
  if (out_of_window > 0)
    line("(a,i6,a)", rt::OutList(" => ", out_of_window, " triples of directions left out: cell volume below 1 or above 8000 A^3"));
  line("(a,i4,a)", rt::OutList(" => A total of ", static_cast<int32_t>(cands.size()), " different cells has been found"));
  if (cands.empty()) return;
  // 9. Niggli and conventional cells.
  std::vector<Result> results;
  for (const Candidate& c : cands) {
    rt::Array1<float> params(6);
    for (int k = 1; k <= 6; ++k) params(k) = c.cell[static_cast<std::size_t>(k - 1)];
    Cell_Type niggli;
    Mat3f p;
    cm::niggli_cell_abc(params, std::nullopt, &niggli, p.view());
    line("(a,6f10.4)", rt::OutList("Niggli Cell: ", niggli.lengths(1), niggli.lengths(2), niggli.lengths(3),
                                   niggli.angles(1), niggli.angles(2), niggli.angles(3)));
    cm::Twofold_Set_Type twofold;
    cm::get_twofold_axes(niggli, 5.0f, twofold);
    Cell_Type conv = niggli;
    // Without twofold axes the Niggli cell is the final one and p alone carries the indices over
    // to it.
    Mat3f tc = p;
    std::string text = "Triclinic cell (Niggli Cell)";
    if (twofold.n_axes > 0) {
      rt::Mat3<int32_t> q;
      std::string message(80, ' ');
      bool ok = false;
      cm::get_conventional_cell(twofold, conv, q, message, ok, 0.4f);
      // A candidate with axes but no conventional cell is dropped altogether.
      if (!ok) continue;
      Mat3f qf;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) qf(i, j) = static_cast<float>(q(i, j));
      // Matrices act on index columns, so the step to the Niggli cell stands on the right and is
      // applied first.
      tc = klvr_math_3d::mat3_mul(qf, p);
      text = std::string(rt::trim(message));
    }
    // The inverse basis gives the coordinates on the triple, then tc carries them to the final
    // cell. The misfit has to be computed again because a change of cell also scales the
    // deviations from whole numbers.
    const Mat3f t = klvr_math_3d::mat3_mul(tc, m3::invert_sp(basis_of(dirs, c)));
    const float r = r_factor(t, dirs);
    if (!(r <= 0.2f)) continue;
    results.push_back({{conv.lengths(1), conv.lengths(2), conv.lengths(3), conv.angles(1), conv.angles(2),
                        conv.angles(3)},
                       t,
                       r,
                       text});
  }
  if (results.empty()) return;
  // 10. By ascending R.
  const int32_t nr = static_cast<int32_t>(results.size());
  rt::Array1<float> rs(nr);
  rt::Array1<int32_t> order(nr);
  for (int32_t k = 1; k <= nr; ++k) rs(k) = results[static_cast<std::size_t>(k - 1)].r;
  mg::sort_r(rs, nr, order);
  rt::write_record(6, " => Printing the list of distinct cells");
  for (int32_t k = 1; k <= nr; ++k) {
    const Result& res = results[static_cast<std::size_t>(order(k) - 1)];
    line("(a,i4,a,3f8.3,3f8.2,a,f8.4,a,a)",
         rt::OutList(" -> Cell #", k, ": ", res.cell[0], res.cell[1], res.cell[2], res.cell[3], res.cell[4],
                     res.cell[5], "  RFactor: ", res.r, "  Cell-Type: ", res.text));
  }
  // 11-13. The best cell, the indices of the points and planes.
  const Result& best = results[static_cast<std::size_t>(order(1) - 1)];
  cm::set_crystal_cell(Vec3f(best.cell[0], best.cell[1], best.cell[2]), Vec3f(best.cell[3], best.cell[4], best.cell[5]),
                       cells[0]);
  // The table only grows. The loop below indexes all np points, including those marked outside,
  // which had no part in the search.
  if (point_hkl.size() < np) point_hkl.resize(np, Vec3i());
  for (int32_t i = 1; i <= np; ++i) {
    const Vec3f h = klvr_math_3d::mat3_vec(best.t, point(i));
    point_hkl(i) = Vec3i(nint(h(1)), nint(h(2)), nint(h(3)));
  }
  if (ed_planes_read) {
    for (int32_t d = 1; d <= n_ed_planes; ++d) {
      ED_Plane_Type& pl = ed_planes[static_cast<std::size_t>(d - 1)];
      const int32_t s1 = pl.u1_point, s2 = pl.u2_point;
      // A plane whose basis points cannot be used keeps its former indices and zone axis.
      if (s2 < 1 || s2 > np || !inside(s2) || s1 < 1 || s1 > np) continue;
      pl.u1_indices = point_hkl(s1);
      pl.u2_indices = point_hkl(s2);
      // The cross product of two reciprocal index vectors is the zone axis of their plane. For (1
      // 0 0) and (0 2 0) it is (0 0 2), which reduces to [0 0 1].
      const Vec3i cross = m3::cross_product_in(pl.u1_indices, pl.u2_indices);
      Vec3i axis;
      mg::co_prime_vector(cross, axis);
      ed_zone_axes[static_cast<std::size_t>(d - 1)] = axis;
      line("(a,i3,a,3i5,a,3i5,a,3i5,a)",
           rt::OutList("  Reciprocal plane #", d, "  basis indices: (", pl.u1_indices(1), pl.u1_indices(2),
                       pl.u1_indices(3), ")  (", pl.u2_indices(1), pl.u2_indices(2), pl.u2_indices(3), ")    uvw =[",
                       axis(1), axis(2), axis(3), "]"));
    }
  }
  found = true;
}

}  // namespace lumn_proc
