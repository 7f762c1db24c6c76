// The tube-detector image of the bank of 128 vertical tubes of 128 cells,
// and its vertical integration into a powder pattern.
#include <cmath>
#include <cstring>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace mg = klvr_math_general;

// Sums the tube-detector frames of the active numors into one image of cell against 2theta, writes
// that image, and averages its central band of cells into a powder pattern. The numors and the
// calibration are checked first, because the later loops index and divide without tests. Counts
// are then normalised to a common monitor, placed on a regular angle grid and scaled by how often
// each grid point was hit. Variances follow the counts through each step. Failures are recorded in
// the library's error flag, which the caller must test, and they leave the pattern empty.
constexpr int tube_unit = 46;
constexpr int n_tubes = 128;
constexpr int n_cells = 128;
constexpr float tube_spacing = 1.25f;

// Only records the failure; the caller has to return by itself.
void fail(const std::string& text) {
  nd::err_numor_data = true;
  nd::err_numor_data_mess = rt::ftext(150, text);
}

// The pixel of cell c of tube t: the second tube of each pair is stored in
// reverse.
int32_t pixel_of(int32_t c, int32_t t) {
  // Pairs count from 0 and take 256 pixels each. Cell 1 of tube 3 is pixel 257, while cell 1 of
  // tube 4 is pixel 512 and its cell 128 is pixel 385. The result stays within 1 to 16384.
  const int32_t p = (t - 1) / 2;
  return t % 2 == 1 ? 256 * p + c : 256 * p + 257 - c;
}

void write_image(const std::vector<float>& image, int32_t npts) {
  // The file begins with the two dimensions, then holds the image as whole numbers with the cells
  // of one angle next to each other.
  std::vector<int32_t> v{n_cells, npts};
  v.reserve(2 + image.size());
  for (float x : image) v.push_back(nint(x));
  if (detail::open_replacing(tube_unit, "pxa.bin", true) != 0) {
    fail(" Error opening the file: pxa.bin for writing!");
    return;
  }
  rt::write_stream(tube_unit, v.data(), v.size() * sizeof(int32_t));
  rt::close_unit(tube_unit);
}

}  // namespace

// An empty text means that the numor can be used. Retrieval asks this to leave a numor out, and
// the builder asks again before it reads any counts.
std::string tube_numor_fault(const nd::Numor_Powder_Type& num) {
  // Four rows of frame values are needed because row 2 is read as the monitor and row 4 as the
  // bank angle.
  if (num.counts.rows() < n_tubes * n_cells || num.frame_values.rows() < 4 || num.n_frames < 1 ||
      num.counts.cols() < num.n_frames || num.frame_values.cols() < num.n_frames)
    return " Numor " + rt::fmt("(i6.6)", num.numor) + " does not hold 128 tubes of 128 cells in every frame!";
  return {};
}

int32_t band_half_width(std::optional<float> percentage) {
  // No percentage means the full height: 100 gives 64 cells on each side of the middle, 50 gives
  // 32, and 0 is raised to 1. The limits keep the band 65 - nh to 64 + nh within cells 1 to 128.
  return std::clamp(nint(percentage.value_or(100.0f) * 0.64f), 1, 64);
}

void build_tube_image_pattern(rt::View1<const nd::Numor_Powder_Type> numors, int32_t n, const std::vector<bool>& active,
                              const std::array<bool, 128>& excluded, Diffraction_Pattern& pat,
                              std::optional<float> monitor, std::optional<float> percentage,
                              const nd::Detector_Calibration_Type* calibration) {
  pat = Diffraction_Pattern{};
  const float start = rt::cpu_time();
  nd::init_err_numor_data();
  if (n < 1) {
    fail(" Number of Numors in the List is zero!");
    return;
  }
  // Holds the positions of the active numors in the list, from 1. Below, i is such a position and
  // j is a place in this group.
  std::vector<int32_t> group;
  for (int32_t i = 1; i <= n; ++i)
    if (active[static_cast<std::size_t>(i - 1)]) group.push_back(i);
  if (group.empty()) {
    fail(" Number of active Numors in the List was zero!");
    return;
  }
  for (int32_t i : group) {
    if (const std::string fault = tube_numor_fault(numors(i)); !fault.empty()) {
      fail(fault);
      return;
    }
  }

  // Efficiencies and active cells, by cell then tube.
  std::vector<float> efficiency(n_cells * n_tubes, 1.0f);
  std::vector<bool> in_use(n_cells * n_tubes, true);
  // Cells run fastest: (1,1) is element 0 and (1,2) is element 128.
  auto ct = [](int32_t c, int32_t t) { return static_cast<std::size_t>(c - 1 + n_cells * (t - 1)); };
  if (calibration != nullptr) {
    for (int32_t t = 1; t <= n_tubes; ++t)
      for (int32_t c = 1; c <= n_cells; ++c) {
        // A cell beyond the calibration is taken out of use, and its efficiency of 1 keeps the
        // divisions finite.
        const bool there = c <= calibration->efficiency.rows() && t <= calibration->efficiency.cols();
        efficiency[ct(c, t)] = there ? calibration->efficiency(c, t) : 1.0f;
        in_use[ct(c, t)] = there && calibration->active(c, t) != 0;
      }
    // The counts of a cell in use are divided by its efficiency: one of
    // zero, or one that is no finite number, would make them infinite.
    for (int32_t t = 1; t <= n_tubes; ++t)
      for (int32_t c = 1; c <= n_cells; ++c) {
        const float e = efficiency[ct(c, t)];
        // A NaN fails the comparison with zero and is caught too. A cell out of use may keep an
        // efficiency of zero: its counts are divided as well, but the image loop skips them.
        if (!in_use[ct(c, t)] || (e > 0.0f && std::isfinite(e))) continue;
        fail(" Impossible to build the tube image: the efficiency of cell" + rt::fmt("(i4)", c) + " of tube" +
             rt::fmt("(i4)", t) + " of the calibration is " +
             (e == 0.0f ? std::string("zero") : std::string("no finite number")));
        return;
      }
  }
  const auto& first = numors(group.front());
  const float norm = monitor.value_or(first.frame_values(2, 1));

  for (int32_t i : group) {
    const auto& num = numors(i);
    float travel = 0.0f;
    // Steps are added without their sign, so moving back and forth counts in full. Ten steps of
    // 0.1 make 1.0 and pass; fifteen make 1.5, more than the tube spacing, and are refused.
    for (int32_t f = 1; f < num.n_frames; ++f) travel += std::fabs(num.frame_values(4, f + 1) - num.frame_values(4, f));
    if (travel > tube_spacing) {
      fail(" The number of frames and step for each frame are incompatible with this routine!");
      return;
    }
  }
  const int32_t m = static_cast<int32_t>(group.size());
  // The arrays are sized for the longest numor; a shorter one leaves its last frames at zero, and
  // the loops stop at its own number of frames.
  int32_t maxnf = 0;
  for (int32_t i : group) maxnf = std::max(maxnf, numors(i).n_frames);
  // Widened before multiplying, so that the size is not computed in 32 bits.
  const std::size_t per_numor = static_cast<std::size_t>(maxnf) * n_cells * n_tubes;
  std::vector<float> counts(per_numor * m, 0.0f);
  std::vector<float> angles(static_cast<std::size_t>(maxnf) * n_tubes * m, 0.0f);
  auto cnt = [&](int32_t f, int32_t c, int32_t t, int32_t j) -> float& {
    return counts[static_cast<std::size_t>(f - 1) +
                  static_cast<std::size_t>(maxnf) * (ct(c, t) + static_cast<std::size_t>(n_cells * n_tubes) * (j - 1))];
  };
  auto ang = [&](int32_t f, int32_t t, int32_t j) -> float& {
    return angles[static_cast<std::size_t>(f - 1) +
                  static_cast<std::size_t>(maxnf) * (static_cast<std::size_t>(t - 1) + n_tubes * (j - 1))];
  };
  // The monitor factor of each frame: a normalised count is the counts of
  // its cell times factor / efficiency, and its variance the counts times
  // the square of that scale (the normalised count times the scale).
  std::vector<float> frame_factor(static_cast<std::size_t>(maxnf) * m, 1.0f);
  auto scale = [&](int32_t f, int32_t c, int32_t t, int32_t j) {
    return frame_factor[static_cast<std::size_t>(f - 1) + static_cast<std::size_t>(maxnf) * (j - 1)] /
           efficiency[ct(c, t)];
  };
  for (int32_t j = 1; j <= m; ++j) {
    const auto& num = numors(group[static_cast<std::size_t>(j - 1)]);
    for (int32_t f = 1; f <= num.n_frames; ++f) {
      // A frame without monitor counts is taken as it stands.
      const float frame_monitor = num.frame_values(2, f);
      // With norm 10000 and a frame monitor of 5000 the factor is 2. Then 30 counts at efficiency
      // 0.5 become 120, the scale is 4 and the variance 120 * 4 = 480.
      const float factor = frame_monitor > 0.0f ? norm / frame_monitor : 1.0f;
      frame_factor[static_cast<std::size_t>(f - 1) + static_cast<std::size_t>(maxnf) * (j - 1)] = factor;
      for (int32_t t = 1; t <= n_tubes; ++t)
        for (int32_t c = 1; c <= n_cells; ++c)
          cnt(f, c, t, j) = num.counts(pixel_of(c, t), f) * factor / efficiency[ct(c, t)];
      const float bank = num.frame_values(4, f);
      if (calibration != nullptr && calibration->positions.size() >= n_tubes) {
        for (int32_t t = 1; t <= n_tubes; ++t) ang(f, t, j) = bank + calibration->positions(t);
      } else {
        ang(f, n_tubes, j) = bank;
        // Runs downwards because each tube is placed from the one above it. The last tube stands
        // at the bank angle and tube 1 is 127 * 1.25 = 158.75 degrees below.
        for (int32_t t = n_tubes - 1; t >= 1; --t) ang(f, t, j) = ang(f, t + 1, j) - tube_spacing;
      }
    }
  }

  // The 2theta grid: whole millidegrees from 0.05 degrees.
  float top = -std::numeric_limits<float>::max();
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t f = 1; f <= numors(group[static_cast<std::size_t>(j - 1)]).n_frames; ++f)
      for (int32_t t = 1; t <= n_tubes; ++t) top = std::max(top, ang(f, t, j));
  const int32_t npts = n_cells * maxnf;
  // With 25 frames there are 3200 points; a top of 160 degrees gives 160000 / 3199, rounded to 50
  // millidegrees, and the last point is 160.0.
  const int32_t istep = nint(1000.0f * top / static_cast<float>(npts - 1));
  const float step = static_cast<float>(istep) * 0.001f;
  rt::Array1<float> grid(npts);
  // Each point is computed from whole millidegrees rather than by adding steps, so rounding errors
  // do not build up.
  for (int32_t i = 1; i <= npts; ++i) grid(i) = static_cast<float>(50 + (i - 1) * istep) * 0.001f;

  std::vector<float> image(static_cast<std::size_t>(n_cells) * npts, 0.0f), variance(image.size(), 0.0f);
  std::vector<int32_t> contributions(static_cast<std::size_t>(npts), 0);
  auto img = [&](int32_t c, int32_t i) -> float& {
    return image[static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(n_cells) * (i - 1)];
  };
  auto var = [&](int32_t c, int32_t i) -> float& {
    return variance[static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(n_cells) * (i - 1)];
  };
  for (int32_t j = 1; j <= m; ++j) {
    const int32_t nf = numors(group[static_cast<std::size_t>(j - 1)]).n_frames;
    for (int32_t t = 1; t <= n_tubes; ++t) {
      if (excluded[static_cast<std::size_t>(t - 1)]) continue;
      for (int32_t c = 1; c <= n_cells; ++c) {
        if (!in_use[ct(c, t)]) continue;
        for (int32_t f = 1; f <= nf; ++f) {
          const int32_t i = mg::locate_rb(grid.view(), ang(f, t, j));
          // The first frame has none before it and is paired with itself; the distance is then
          // zero and its count is taken unchanged.
          const int32_t q = std::max(f - 1, 1);
          const float d = ang(f, t, j) - ang(q, t, j);
          float v = cnt(f, c, t, j);
          float v_var = cnt(f, c, t, j) * scale(f, c, t, j);
          if (std::fabs(d) > 0.1f) {
            // w of this frame and 1 - w of the one before: the variances
            // with the squares of the weights.
            const float w = (grid(i) - ang(q, t, j)) / d;
            v = w * (cnt(f, c, t, j) - cnt(q, c, t, j)) + cnt(q, c, t, j);
            v_var = w * w * v_var + (1.0f - w) * (1.0f - w) * cnt(q, c, t, j) * scale(q, c, t, j);
          }
          img(c, i) += v;
          var(c, i) += v_var;
          contributions[static_cast<std::size_t>(i - 1)] += 1;
        }
      }
    }
  }
  int32_t n_active = 0;
  for (bool b : in_use) n_active += b ? 1 : 0;
  for (int32_t i = 1; i <= npts; ++i) {
    // Divides the sums by the mean number of contributions per active cell: 16384 active cells and
    // 32768 contributions give 0.5. A point that nothing reached divides by 1 and stays zero.
    const float factor =
        static_cast<float>(n_active) / static_cast<float>(std::max(contributions[static_cast<std::size_t>(i - 1)], 1));
    for (int32_t c = 1; c <= n_cells; ++c) {
      img(c, i) *= factor;
      var(c, i) *= factor * factor;
    }
  }
  write_image(image, npts);
  // Without its image file no pattern is made, and pat stays as it was reset at the start.
  if (nd::err_numor_data) return;

  // The pattern: every cell moved to its own scattering angle, the cells of
  // the central band averaged.
  klvr_pattern_files::allocate_diffraction_pattern(pat, npts);
  pat.title = rt::trim(first.title.view());
  pat.pattern_kind = "neutron";
  pat.scat_var = "2theta";
  pat.instr = "PXA";
  pat.xmin = 0.05f;
  pat.xmax = top;
  pat.step = step;
  // The last grid point is left out of the pattern, and the loops below stop one short to match.
  pat.npts = npts - 1;
  // The counts are those of this monitor.
  pat.monitor = norm;
  pat.norm_monitor = norm;
  pat.tsample = first.sample_env[2];
  pat.tsetting = first.sample_env[0];
  pat.wavelengths[0] = first.wavelength;
  for (int32_t i = 1; i <= npts; ++i) pat.x(i) = grid(i);

  const int32_t nh = band_half_width(percentage);
  std::array<float, n_cells> cos_gamma{};
  for (int32_t c = 1; c <= n_cells; ++c) {
    // Height of the cell from the middle of the tube: cell 1 is at -150 and cell 128 at +150,
    // against a distance of 1500 in the same unit.
    const float z = static_cast<float>(c - 1) * 2.3622048f - 150.0f;
    cos_gamma[static_cast<std::size_t>(c - 1)] = std::cos(std::atan2(z, 1500.0f));
  }
  rt::write_record(6, " => Vertical Integration between cells: " + rt::fmt("(2i4)", 65 - nh, 64 + nh));
  for (int32_t i = 1; i <= npts - 1; ++i) {
    const float cti = mg::cosd_sp(grid(i));
    for (int32_t c = 65 - nh; c <= 64 + nh; ++c) {
      // The cosine of the scattering angle is that of the elevation times that of the angle in the
      // plane. At 90 degrees a cell stays where it is; near zero, cell 1 moves out to about 5.7
      // degrees.
      const float tt = mg::acosd_sp(cos_gamma[static_cast<std::size_t>(c - 1)] * cti);
      // The inverse of the grid: with a step of 0.05, an angle of 0.05 is point 1 and 10.05 is
      // point 201. Cells that land outside the pattern are dropped.
      const int32_t j = nint((tt - 0.05f) / step) + 1;
      if (j < 1 || j > npts - 1) continue;
      pat.y(j) += img(c, i);
      pat.variance(j) += var(c, i);
      pat.n_contrib(j) += 1;
    }
  }
  for (int32_t j = 1; j <= npts - 1; ++j) {
    const float k = static_cast<float>(std::max(pat.n_contrib(j), 1));
    pat.y(j) /= k;
    // The variance of a mean of k values is their summed variance over k squared.
    pat.variance(j) /= k * k;
  }
  rt::write_record(6, " => CPU-time for calculating and writing image and diff-pat: " +
                          rt::fmt("(f8.2)", rt::cpu_time() - start) + " seconds");
}

}  // namespace fetcha
