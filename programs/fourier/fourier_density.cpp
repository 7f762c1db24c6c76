// The density map: synthesis coefficients expanded by symmetry onto the
// reciprocal grid and transformed, or a maximum-entropy map read from a file
// and completed by symmetry.
#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "library/maps/density_maps.h"
#include "library/math/math_general.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace cs = klvr_crystallographic_symmetry;
namespace mg = klvr_math_general;

namespace {

// Builds one reflection's coefficient from amplitude and a phase in degrees. Types 1 and 2 apply
// the weight, while the difference type 3 does not: fo 100, fc 80, phase 90 gives (0, 20). The
// Patterson types 4 and 5 square the amplitude and drop the phase, so they are purely real; any
// other type takes a and b as they were read.
std::complex<float> coefficient(const Fourier_Reflection& r, int type) {
  const float c = mg::cosd_sp(r.phase), s = mg::sind_sp(r.phase);
  switch (type) {
    case 1: return {r.weight * r.fo * c, r.weight * r.fo * s};
    case 2: return {r.weight * r.fc * c, r.weight * r.fc * s};
    case 3: return {(r.fo - r.fc) * c, (r.fo - r.fc) * s};
    case 4: return {r.fo * r.fo, 0.0f};
    case 5: return {r.fc * r.fc, 0.0f};
    default: return {r.a, r.b};
  }
}

// Folds a signed index into 0..n-1. The C++ remainder keeps the sign of h, so -3 on 32 points
// gives -3 and needs n added to become 29.
int wrap(int h, int n) {
  const int m = h % n;
  return m < 0 ? m + n : m;
}

// Reads the dimensions from state.n, so a caller must have set both state.rho and state.n first.
void statistics() {
  klvr_density_maps::map_statistics(state.rho, state.n[0], state.n[1], state.n[2], state.rho_max, state.rho_min,
                                    state.rho_mean, state.rho_sigma);
}

}  // namespace

// Expects r.coefficient to be filled for each reflection and the grid to be zeroed at full size:
// points no image reaches are left as they came. Values are assigned, not added, so a reflection
// listed twice does not count double.
void place_fourier_coefficients(std::vector<std::complex<float>>& grid) {
  const int nx = state.grid[0], ny = state.grid[1], nz = state.grid[2];
  state.reflections_used = 0;
  state.coefficients_placed = 0;
  const float volume = state.cell.volume;
  const auto point = [&](int h, int k, int l) {
    // x runs fastest, the same order in which the density is read back. On a 32 x 32 x 32 grid,
    // (-1, 1, 2) gives 31 + 32 * (1 + 32 * 2) = 2111. The casts make the products size_t instead
    // of int.
    return wrap(h, nx) + static_cast<std::size_t>(nx) * (wrap(k, ny) + static_cast<std::size_t>(ny) * wrap(l, nz));
  };
  const float two_pi = 2.0f * std::numbers::pi_v<float>;
  const bool patterson = state.synthesis_type == 4 || state.synthesis_type == 5;
  // The images of one reflection, both members of each Friedel pair, by
  // grid point. Several operators can reach one point (an inversion centre
  // sends h to -h, whose mate is h again; a reflection on a mirror or an
  // axis is its own image): the point takes the mean of what they give,
  // so the coefficients of a reflection whose data break the group's
  // symmetry (B of anomalous scattering in a centric group) are made to
  // keep it, whatever the order of the operators. For data that keep it
  // the images agree and the mean is their value.
  std::vector<std::pair<std::size_t, std::complex<double>>> images;
  // Each operator adds two images. The floor of 1 keeps a zero or negative multiplicity from
  // turning into a huge unsigned size.
  images.reserve(2 * static_cast<std::size_t>(std::max(state.spg.multiplicity, 1)));
  for (const auto& r : state.reflections) {
    // Both ends of the range are kept, since only values strictly outside are dropped.
    if (r.s < state.smin || r.s > state.smax) continue;
    // The cut uses fo whatever the synthesis type. With sigma 5 and a cut of 3, an fo of 14 is
    // dropped and an fo of 15 is kept.
    if (r.sigma * state.sigma_cut > r.fo) continue;
    state.reflections_used += 1;
    // The 1/V factor of the synthesis enters here, so the later scaling step must not divide these
    // terms by the volume again.
    const std::complex<float> c = r.coefficient / volume;
    images.clear();
    for (int j = 1; j <= state.spg.multiplicity; ++j) {
      const auto& op = state.spg.operators[j - 1];
      int hp[3];
      for (int m = 1; m <= 3; ++m) {
        // The index is a row vector multiplied from the left, so the sum runs down a column of the
        // rotation. A twofold axis along b, diag(-1, 1, -1), sends (1, 2, 3) to (-1, 2, -3).
        hp[m - 1] = r.h(1) * op.rotation(1, m) + r.h(2) * op.rotation(2, m) + r.h(3) * op.rotation(3, m);
      }
      // h.t in cycles, taken with the original index and not the rotated one. A translation of 1/2
      // along b gives 0.5 for k = 1, so the factor below is -1; for k = 2 it is +1.
      const float ht = static_cast<float>(r.h(1)) * op.translation(1) + static_cast<float>(r.h(2)) * op.translation(2) +
                       static_cast<float>(r.h(3)) * op.translation(3);
      // |F|^2 is the same at every equivalent: no phase shift for a Patterson.
      const std::complex<float> cp = patterson ? c : c * std::polar(1.0f, -two_pi * ht);
      // Both members of the Friedel pair: the map is the full real density.
      images.emplace_back(point(hp[0], hp[1], hp[2]), std::complex<double>(cp));
      // The conjugate at -h makes the transform real. At h = nx/2 both members share a point (16
      // and -16 both wrap to 16 on 32), and the mean below then cancels the imaginary part.
      images.emplace_back(point(-hp[0], -hp[1], -hp[2]), std::complex<double>(std::conj(cp)));
      // Counts operators applied, not distinct grid points: images that coincide are still
      // counted.
      state.coefficients_placed += 1;
    }
    // Sorting brings images of one point next to each other. Being stable, it keeps them in
    // operator order, so the sums are formed in the same order on each run.
    std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Walks the sorted runs. An image always matches itself, so e ends at least one past i: the
    // loop advances and the divisor e - i is never zero.
    for (std::size_t i = 0; i < images.size();) {
      std::size_t e = i;
      std::complex<double> sum = 0.0;
      for (; e < images.size() && images[e].first == images[i].first; ++e) sum += images[e].second;
      grid[images[i].first] = std::complex<float>(sum / static_cast<double>(e - i));
      i = e;
    }
  }
}

// Computes the map over the whole cell. The steps depend on each other: coefficients first, then
// the zeroed grid, the placing, the transform and the scaling. Once state.rho has been allocated,
// a failure empties it, so no half-made map is left behind.
void calc_fourier_fft() {
  state.error = false;
  const int nx = state.grid[0], ny = state.grid[1], nz = state.grid[2];
  state.n = state.grid;
  // Steps are fractions of the cell edge: 32 points give 0.03125.
  state.step = {1.0f / nx, 1.0f / ny, 1.0f / nz};
  state.limits = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  for (auto& r : state.reflections) r.coefficient = coefficient(r, state.synthesis_type);

  // The cast on the first factor makes the whole product size_t. As int, 2048 cubed (about 8.6e9)
  // would overflow.
  const std::size_t npoints = static_cast<std::size_t>(nx) * ny * nz;
  std::vector<std::complex<float>> grid;
  // The density, its complex work array and the FFT's work array,
  // measured before they are taken: a grid made for one far index asked
  // for gigabytes.
  std::string refusal;
  if (!rt::memory_fits(rt::bytes_for({nx, ny, nz}, fft_bytes_per_point),
                       "the grid " + std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz),
                       "GRID of " + state.input_file + " or the indices of " + state.reflections_file, &refusal)) {
    fourier_error("Allocating memory for RHO array: " + refusal);
    return;
  }
  try {
    state.rho.assign(npoints, 0.0f);
  } catch (const std::bad_alloc&) {
    state.rho.clear();
    fourier_error("Allocating memory for RHO array");
    return;
  }
  // A separate try from the one for the density, so the message names the array that failed and
  // the density already taken is released.
  try {
    grid.assign(npoints, {});
  } catch (const std::bad_alloc&) {
    state.rho.clear();
    fourier_error("Allocating memory for Re[RHO]");
    return;
  }
  place_fourier_coefficients(grid);
  int32_t status = 0;
  // Transforms in place: the vector that held coefficients holds the density afterwards, with no
  // second complex array here.
  klvr_fourier_transforms::fft_3d(klvr_fourier_transforms::View_N<std::complex<float>, 3>(grid.data(), {nx, ny, nz}),
                                  -1, status);
  if (status != 0) {
    fourier_error("The FFT refused the grid " + std::to_string(nx) + " x " + std::to_string(ny) + " x " +
                  std::to_string(nz) + " (each dimension a power of two from 8 to 1048576)");
    // Without this the zero-filled density from the allocation would pass for a computed map.
    state.rho.clear();
    return;
  }
  const float n_total = static_cast<float>(npoints);
  const float f000v = state.f000 / state.cell.volume;
  // F000/V is a constant added to each point, so it shifts the map without changing its shape:
  // F000 200 and volume 400 add 0.5 before scaling. The scale multiplies both terms.
  for (std::size_t p = 0; p < npoints; ++p) state.rho[p] = state.scale * (n_total * grid[p].real() + f000v);
  statistics();
}

// Reads fixed-width records: a skipped line, the dimensions, three lines of limits, another
// skipped line, then eight values per line with x fastest. The values fill the low corner of the
// full-cell grid, and symmetry supplies the rest when an upper limit is below 1.
void read_mem_density() {
  state.error = false;
  if (rt::open_old_readonly(lun_mem, state.mem_file) != 0) {
    fourier_error("File with Maximum Entropy Density doesn't exist!");
    return;
  }
  state.reading_file = state.mem_file;
  state.reading_line = 0;
  std::string line;
  // Counts the line before reading it, so reading_line names the record that failed. End of file
  // and a read error both come back as false.
  auto next = [&]() {
    state.reading_line += 1;
    line.clear();
    return rt::read_record(lun_mem, line) == 0;
  };
  // Real of a fixed field: a point given in the text wins over the implied
  // three decimals.
  auto field = [&](int from, int width, float& v) {
    // A field past the end of a short record is empty and therefore reads as 0, not as an error.
    std::string f = from < static_cast<int>(line.size()) ? line.substr(from, width) : std::string();
    const std::string t(rt::trim(rt::adjustl(f)));
    if (t.empty()) {
      v = 0.0f;
      return true;
    }
    double d = 0.0;
    if (!rt::read_number_word(t, d)) return false;
    // An exponent letter also marks the number as written out: 1250 becomes 1.25, while 1.250 and
    // 1E3 keep their values.
    v = static_cast<float>(t.find_first_of(".eEdD") == std::string::npos ? d / 1000.0 : d);
    return true;
  };
  // Leaves reading_file and reading_line set, unlike the normal end, so they still point at the
  // failing record.
  auto fail = [&]() {
    fourier_error("Reading the Maximum Entropy Density file: " + state.mem_file);
    rt::close_unit(lun_mem);
    state.rho.clear();
  };
  std::array<int, 3> nb{};
  std::array<float, 6> lim{};
  if (!next() || !next()) return fail();
  for (int i = 0; i < 3; ++i) {
    float v = 0.0f;
    if (!field(4 * i, 4, v)) return fail();
    // Undoes the implied decimals of field: 32 comes back as 0.032 and is multiplied up again,
    // while 32.0 comes back as 32 and is only rounded.
    nb[i] = static_cast<int>(line.substr(4 * i, 4).find('.') == std::string::npos ? std::lround(v * 1000.0f)
                                                                                  : std::lround(v));
    // The dimensions are divisors in the position arithmetic below, so zero must not get through.
    if (nb[i] < 1) return fail();
  }
  for (int a = 0; a < 3; ++a) {
    if (!next() || !field(0, 6, lim[2 * a]) || !field(6, 6, lim[2 * a + 1])) return fail();
  }
  if (!next()) return fail();
  std::array<int, 3> f{1, 1, 1};
  bool complete = false;
  for (int a = 0; a < 3; ++a) {
    if (lim[2 * a + 1] < 1.0f) {
      complete = true;
      // The number of copies needed to fill the axis: an upper limit of 0.5 gives 2 and 0.333
      // gives 3. With 16 points read up to 0.5, the full axis has 32.
      f[a] = lim[2 * a + 1] > 0.0f ? static_cast<int>(std::lround(1.0f / lim[2 * a + 1])) : 1;
      lim[2 * a + 1] = 1.0f;
    }
  }
  if (!complete) f = {1, 1, 1};
  std::array<int, 3> full{f[0] * nb[0], f[1] * nb[1], f[2] * nb[2]};
  const std::size_t total = static_cast<std::size_t>(full[0]) * full[1] * full[2];
  std::vector<char> mask;
  std::string refusal;
  if (!rt::memory_fits(
          rt::bytes_for({full[0], full[1], full[2]}, sizeof(float) + 1),
          "the grid " + std::to_string(full[0]) + " x " + std::to_string(full[1]) + " x " + std::to_string(full[2]),
          state.mem_file, &refusal)) {
    rt::close_unit(lun_mem);
    fourier_error("Allocating memory for RHO array: " + refusal);
    return;
  }
  try {
    state.rho.assign(total, 0.0f);
    mask.assign(total, 0);
  } catch (const std::bad_alloc&) {
    state.rho.clear();
    rt::close_unit(lun_mem);
    fourier_error("Allocating memory for RHO array");
    return;
  }
  // Takes 1-based positions and returns a 0-based offset, with the first axis fastest.
  auto index = [&](int i, int j, int k) {
    return static_cast<std::size_t>(i - 1) + full[0] * (static_cast<std::size_t>(j - 1) + full[1] * (k - 1));
  };
  const long nread = static_cast<long>(nb[0]) * nb[1] * nb[2];
  long done = 0;
  while (done < nread) {
    if (!next()) return fail();
    for (int q = 0; q < 8 && done < nread; ++q) {
      float v = 0.0f;
      if (!field(10 * q, 10, v)) return fail();
      // Unfolds the running count into 1-based positions. With nb = 4 x 4 x n, done = 21 gives i =
      // 2, j = 2, k = 2.
      const int i = static_cast<int>(done % nb[0]) + 1;
      const int j = static_cast<int>((done / nb[0]) % nb[1]) + 1;
      const int k = static_cast<int>(done / (static_cast<long>(nb[0]) * nb[1])) + 1;
      state.rho[index(i, j, k)] = v;
      mask[index(i, j, k)] = 1;
      ++done;
    }
  }
  rt::close_unit(lun_mem);
  if (complete) {
    std::vector<Vec3f> orbit(cs::max_operators);
    for (int k = 1; k <= nb[2]; ++k)
      for (int j = 1; j <= nb[1]; ++j)
        for (int i = 1; i <= nb[0]; ++i) {
          // Divides by the full dimensions, not the ones read, because x must be a fraction of the
          // whole cell.
          const Vec3f x(static_cast<float>(i - 1) / full[0], static_cast<float>(j - 1) / full[1],
                        static_cast<float>(k - 1) / full[2]);
          int32_t mult = 0;
          cs::get_orbit(x, state.spg, mult, rt::View1<Vec3f>(orbit.data(), static_cast<int>(orbit.size())));
          // Starts at 2, taking the first orbit member as the point itself.
          for (int o = 2; o <= mult; ++o) {
            int t[3];
            bool inside = true;
            for (int a = 0; a < 3; ++a) {
              // Rounds to the nearest grid point: 0.5 on 32 points gives 17. A coordinate that
              // rounds up to 1 gives 33, which is outside and is skipped.
              t[a] = static_cast<int>(std::lround(orbit[o - 1](a + 1) * full[a])) + 1;
              inside = inside && t[a] >= 1 && t[a] <= full[a];
            }
            // A value read from the file is never overwritten by an image, and the first image to
            // reach an empty point keeps it. Points that no image reaches stay 0.
            if (!inside || mask[index(t[0], t[1], t[2])]) continue;
            mask[index(t[0], t[1], t[2])] = 1;
            state.rho[index(t[0], t[1], t[2])] = state.rho[index(i, j, k)];
          }
        }
  }
  // The full dimensions replace the requested grid and must be in place before the statistics are
  // taken.
  state.n = full;
  state.grid = full;
  state.limits = lim;
  state.step = {1.0f / full[0], 1.0f / full[1], 1.0f / full[2]};
  state.reading_file.clear();
  state.reading_line = 0;
  statistics();
}

}  // namespace fourier
