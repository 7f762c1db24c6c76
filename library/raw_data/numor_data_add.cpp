// Adding powder numors into one Diffraction_Pattern: the position-sensitive
// detectors summed cell by cell, the multidetector instruments merged by
// cubic splines of every detector's (VK3) or bank's (U7) series onto a
// common 2theta grid, each grid point the mean of the series covering it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"

namespace klvr_numor_data {

namespace {

namespace pf = klvr_pattern_files;
namespace mg = klvr_math_general;

// Most grid points a merge may make.
constexpr int most_points = 10000000;

// A text of the record without trailing blanks (and without the 0
// characters of a text never set).
std::string text_of(std::string_view s) {
  // Drops trailing blanks and 0 characters in whatever order they mix. A text made only of these
  // comes back empty.
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

std::string pattern_title(const Numor_Powder_Type& num) {
  return text_of(num.title) + ", Instr: " + text_of(num.instrument) + ", Header:" + text_of(num.header);
}

void clear_pattern(Diffraction_Pattern& pat) { pat = Diffraction_Pattern{}; }

// ymin and ymax over y(1 .. npts).
void set_y_range(Diffraction_Pattern& pat) {
  // The limits start inverted so that the first point replaces both. With npts of 0 they stay
  // inverted, ymin at the largest float and ymax at its negative.
  pat.ymin = std::numeric_limits<float>::max();
  pat.ymax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= pat.npts; ++i) {
    pat.ymin = std::min(pat.ymin, pat.y(i));
    pat.ymax = std::max(pat.ymax, pat.y(i));
  }
}

// Positions of the active numors among list(1 .. n), in list order.
std::vector<int> active_index(rt::View1<const bool> flags, int32_t n) {
  std::vector<int> ind;
  // The positions are 1-based, as the views are. Numors beyond the end of a shorter flag list
  // count as inactive instead of being read past its end.
  for (int i = 1; i <= std::min(n, flags.size()); ++i)
    if (flags(i)) ind.push_back(i);
  return ind;
}

// The checks shared by the adders; false (error set) when they refuse.
bool check_list(int32_t n, rt::View1<const bool> flags, std::vector<int>& ind) {
  // A true return guarantees that ind holds at least one position, and the adders rely on this
  // when they take ind.front() unchecked. The length of the numor list itself is not tested, so
  // the caller must pass an n that the list really holds.
  if (n < 1) {
    detail::fail(" Number of Numors in the List was zero!");
    return false;
  }
  ind = active_index(flags, n);
  if (ind.empty()) {
    detail::fail(" Number of active Numors in the List was zero!");
    return false;
  }
  return true;
}

std::string numor_note(int32_t numor) { return " numor " + detail::numor_text(numor); }

// One series of (angle, intensity) points with its spline, and the table
// the grid search runs over (the same angles, or for U7 the full bank).
struct Series {
  int numor_pos = 0;  // place of the numor in the list
  int index = 0;      // detector (VK3) or bank (U7)
  // x, y and y2 run in parallel and hold only the points the spline passes through, whereas
  // search, searched and weight run in parallel over the search table. For U7 with masked cells
  // the second group is longer, so an index into one group must not be used in the other.
  std::vector<float> x, y, y2;
  std::vector<float> search;           // angles searched by bisection
  std::vector<std::uint8_t> searched;  // cell of the search table in use (U7 with a calibration)
  // First and last angle of the spline points, set by prepare. merge_series uses a series only
  // between them, ends included, so the spline is never extrapolated.
  float lo = 0.0f, hi = 0.0f;
  // Variance weight of a value interpolated at the search index j.
  std::vector<float> weight;  // by search index
};

// Fits the spline of a series; false when its angles do not increase.
bool prepare(Series& s) {
  // Needs at least one point, because front() and back() are read below; the callers pass two or
  // more. The negated comparison also refuses equal angles and NaN, and equal angles would give
  // the spline an interval of zero width to divide by.
  const int m = static_cast<int>(s.x.size());
  for (int k = 1; k < m; ++k)
    if (!(s.x[static_cast<std::size_t>(k)] > s.x[static_cast<std::size_t>(k - 1)])) return false;
  s.y2.assign(s.x.size(), 0.0f);
  mg::second_derivative(rt::View1<const float>(s.x.data(), m), rt::View1<const float>(s.y.data(), m), m,
                        rt::View1<float>(s.y2.data(), m));
  s.lo = s.x.front();
  s.hi = s.x.back();
  return true;
}

// The grid, the mean over covering series and the pattern's fields.
// The range of the grid: every used point of every active numor.
struct Range {
  // The start values lie the wrong way round, xmin above xmax. If no point is ever added they stay
  // so, and merge_series recognises an empty merge by that.
  float xmin = 1.0e10f, xmax = -1.0e-10f;
  void add(const std::vector<float>& x) {
    for (float v : x) {
      xmin = std::min(xmin, v);
      xmax = std::max(xmax, v);
    }
  }
};

// Builds an even grid over the range and gives each point the plain mean of the splines covering
// it. Every series must have passed through prepare first, since lo, hi and y2 are read here. The
// descriptive fields come from the first active numor alone, while norm and time are handed in by
// the adder.
void merge_series(std::vector<Series>& series, const Range& range, const Numor_Powder_Type& first, float step,
                  float norm, float time, std::string_view instr, Diffraction_Pattern& pat) {
  // The notes of the series left out stay in the where-text on success.
  const std::string notes = err_numor_data_where;
  const float xmin = range.xmin, xmax = range.xmax;
  if (!(xmax >= xmin)) {
    detail::fail(" No series of two or more points to merge");
    return;
  }
  // Computed in double and tested before any conversion to int, so a tiny step cannot overflow the
  // point count. The negated test also catches a step of zero, where the quotient is infinite or
  // NaN.
  const double span = (static_cast<double>(xmax) - xmin) / step;
  if (!(span < most_points)) {
    detail::fail(" The grid of the merged pattern would hold too many points");
    return;
  }
  // Rounding instead of cutting keeps the last point when float division lands just below a whole
  // number. A range from 10 to 30 with step 0.125 gives 160 intervals and thus 161 points.
  const int npts = static_cast<int>(std::lround(static_cast<float>(xmax - xmin) / step)) + 1;
  pf::allocate_diffraction_pattern(pat, npts);
  pat.title = pattern_title(first);
  pat.pattern_kind = "neutrons_cw";
  pat.scat_var = "2theta";
  pat.instr = instr;
  pat.monitor = norm;
  pat.count_time = time;
  pat.xmin = xmin;
  pat.xmax = xmax;
  pat.step = step;
  pat.tsetting = first.sample_env[0];
  pat.tsample = first.sample_env[2];
  pat.wavelengths[0] = first.wavelength;
  for (int i = 1; i <= npts; ++i) {
    // Each angle is taken from the index, not by adding the step repeatedly, so rounding errors do
    // not build up along a long grid.
    const float x = xmin + static_cast<float>(i - 1) * step;
    pat.x(i) = x;
    float sum = 0.0f, var = 0.0f;
    int m = 0;
    for (const Series& s : series) {
      if (!(s.lo <= x && x <= s.hi)) continue;
      const int ns = static_cast<int>(s.search.size());
      // The cell j with search(j) <= x < search(j + 1): locate_r gives the
      // interval below a point that x meets exactly.
      int j = mg::locate_r(rt::View1<const float>(s.search.data(), ns), ns, x);
      // Moves an exact hit to its own cell. With a table of 10, 10.125, 10.25 and x = 10.125,
      // locate_r gives 1; search[1] equals x, so j becomes 2 and the mask and weight of the second
      // cell apply. At the last angle this makes j equal to ns, which is why the next test lets ns
      // through.
      if (j >= 1 && j < ns && s.search[static_cast<std::size_t>(j)] == x) ++j;
      // A grid point that falls in a masked cell is skipped although the spline runs across the
      // gap, so no intensity is invented there from the neighbouring cells.
      if (j < 1 || j > ns || !s.searched[static_cast<std::size_t>(j - 1)]) continue;
      const int np = static_cast<int>(s.x.size());
      float v = 0.0f;
      mg::splint(rt::View1<const float>(s.x.data(), np), rt::View1<const float>(s.y.data(), np),
                 rt::View1<const float>(s.y2.data(), np), np, x, v);
      ++m;
      sum += v;
      // The weight turns an intensity into its variance. With counts N scaled by a factor f, the
      // intensity is N f and its variance N f f, which is the intensity times f. For N = 100 and f
      // = 4 that is 400 and 1600.
      var += s.weight[static_cast<std::size_t>(j - 1)] * v;
    }
    if (m > 0) {
      pat.y(i) = sum / static_cast<float>(m);
      // The variance of a mean of m values is the sum of their variances over m squared: 100 and
      // 110 with weight 1 give y = 105 and variance 210 / 4 = 52.5. The absolute value is needed
      // because a spline can swing below zero between points and make the sum negative.
      pat.variance(i) = std::abs(var) / static_cast<float>(m * m);
      pat.n_contrib(i) = m;
    } else {
      // A point no series covers gets intensity 0 with variance 1, so n_contrib of 0 is what tells
      // such a gap from a measured zero.
      pat.y(i) = 0.0f;
      pat.variance(i) = 1.0f;
      pat.n_contrib(i) = 0;
    }
  }
  set_y_range(pat);
  err_numor_data_where = notes;
}

// Series of fewer than two points are left out; the where-text names them.
void note_short(const Numor_Powder_Type& num, std::string_view what, int index) {
  err_numor_data_where +=
      " Left out: " + std::string(what) + " " + rt::fmt("(i0)", index) + numor_note(num.numor) + ";";
}

// One infinite or NaN point would spread through the spline, whose second derivatives depend on
// the neighbouring points. The adders therefore call this before prepare.
bool finite_series(const Series& s) {
  for (std::size_t k = 0; k < s.x.size(); ++k)
    if (!std::isfinite(s.x[k]) || !std::isfinite(s.y[k])) return false;
  for (float w : s.weight)
    if (!std::isfinite(w)) return false;
  return true;
}

}  // namespace

// Turns one numor into a pattern, cell by cell, without any interpolation. The error state is not
// reset here, so an earlier error stays set unless the caller clears it.
void psd_numor_to_pattern(const Numor_Powder_Type& num, Diffraction_Pattern& pat, std::optional<float> norm_monitor) {
  clear_pattern(pat);
  pf::allocate_diffraction_pattern(pat, num.n_pixels);
  if (num.n_pixels < 1) {
    clear_pattern(pat);
    return;
  }
  const int n = num.n_pixels;
  // Missing counts set the error but do not stop the work: the pattern is still filled, with zero
  // intensities on the right angles.
  const bool has_counts = num.counts.rows() >= n && num.counts.cols() >= 1;
  if (!has_counts)
    detail::fail(" The numor holds no counts for its" + rt::fmt("(i6)", n) + " cells:" + numor_note(num.numor));
  for (int i = 1; i <= n; ++i) {
    // Angles follow from the start and step of the scan: with a start of 5 and a step of 0.1, cell
    // 11 lies at 6.0.
    pat.x(i) = num.scan[0] + static_cast<float>(i - 1) * num.scan[1];
    pat.y(i) = has_counts ? num.counts(i, 1) : 0.0f;
    // A negative count (a corrected or damaged numor) has its size as its
    // variance, as a sum of numors has.
    pat.variance(i) = std::abs(pat.y(i));
    pat.n_contrib(i) = 1;
  }
  pat.title = pattern_title(num);
  pat.pattern_kind = "neutrons_cw";
  pat.scat_var = "2theta";
  pat.instr = text_of(num.instrument);
  pat.monitor = num.monitor;
  pat.count_time = num.count_time;
  pat.xmin = num.scan[0];
  pat.xmax = pat.x(n);
  pat.step = num.scan[1];
  pat.npts = n;
  pat.tsetting = num.sample_env[0];
  pat.tsample = num.sample_env[2];
  pat.wavelengths[0] = num.wavelength;
  pat.norm_monitor = num.monitor;
  if (norm_monitor) {
    pat.norm_monitor = *norm_monitor;
    if (num.monitor > 0.0f) {
      // Intensities scale with the ratio and variances with its square. A monitor of 2000 brought
      // to 1000 gives r = 0.5, so 400 counts become 200 and their variance falls from 400 to 100.
      const float r = *norm_monitor / num.monitor;
      for (int i = 1; i <= n; ++i) {
        pat.y(i) *= r;
        pat.variance(i) *= r * r;
      }
    } else {
      detail::fail(" The numor's monitor is not positive: no normalisation." + numor_note(num.numor));
    }
  }
  // Must come after the normalisation, or the limits would describe the unscaled intensities.
  set_y_range(pat);
}

// Adds the first counts column of the active numors, cell by cell, after all checks have passed.
// The total is reset before the list is read, so it must not be one of the list's own numors. A
// refusal leaves it in that reset state.
void sum_psd_numors(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                    Numor_Powder_Type& total, const Detector_Calibration_Type* calibration) {
  init_err_numor_data();
  init_powder_numor(total);
  std::vector<int> ind;
  if (!check_list(n, active_flags, ind)) return;
  const Numor_Powder_Type& ref = list(ind.front());
  for (int i : ind) {
    // Each numor is compared with the first active one, not with its neighbours. Wavelengths of
    // 1.54 and 1.60 are accepted together, 1.54 and 1.70 are not.
    if (std::abs(list(i).wavelength - ref.wavelength) > 0.1f) {
      detail::fail("Impossible to add the numors selected. Not all Numors have the same Wavelength!");
      return;
    }
  }
  for (int i : ind) {
    if (std::abs(list(i).scan[0] - ref.scan[0]) > 0.1f) {
      detail::fail("Impossible to add the numors selected. Not all Numors have the same initial Angle!");
      return;
    }
  }
  // The first active numor fixes the number of cells. A later numor may hold more, and its surplus
  // cells are left out of the sum.
  const int cells = ref.n_pixels;
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    if (num.counts.rows() < cells || num.counts.cols() < 1 || cells < 1) {
      detail::fail("Impossible to add the numors selected. Not all Numors hold the counts of the first one!");
      err_numor_data_where = numor_note(num.numor);
      return;
    }
  }
  if (calibration && (calibration->efficiency.rows() < 1 || calibration->efficiency.cols() < cells)) {
    detail::fail(" The calibration does not cover the cells of the numors");
    return;
  }
  // The counts are divided by the efficiencies: one of zero, or one that
  // is no finite number, would make the cell's sum infinite.
  for (int c = 1; calibration && c <= cells; ++c) {
    const float e = calibration->efficiency(1, c);
    if (e == 0.0f || !std::isfinite(e)) {
      detail::fail(" Impossible to add the numors selected: the efficiency of cell" + rt::fmt("(i6)", c) +
                   " of the calibration is " + (e == 0.0f ? std::string("zero") : std::string("no finite number")));
      return;
    }
  }
  // The copy brings over the title, scan and sample fields of the first active numor. Its counts
  // are then replaced by zeros, because the loop below adds that numor as well and would otherwise
  // count it twice.
  total = ref;
  total.counts.resize(ref.n_pixels, std::max(ref.n_frames, 1), 0.0f);
  float monitor = 0.0f, time = 0.0f;
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    monitor += num.monitor;
    time += num.count_time;
    total.monitor = monitor;
    total.count_time = time;
    // Dividing by the efficiency here means the summed cells are no longer plain counts.
    // numors_to_pattern corrects the variance for this afterwards.
    for (int c = 1; c <= cells; ++c)
      total.counts(c, 1) += calibration ? num.counts(c, 1) / calibration->efficiency(1, c) : num.counts(c, 1);
  }
}

// Every detector of every active numor becomes a series of its own over the frames. Row 3 of
// frame_values gives the angle of a frame and row 2 the monitor it is normalised by. Any error
// leaves the pattern cleared or unmerged, so the pattern counts only when no error is set.
void add_numors_step_scan(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                          Diffraction_Pattern& pat, std::optional<float> norm_monitor,
                          const Detector_Calibration_Type* calibration) {
  clear_pattern(pat);
  init_err_numor_data();
  std::vector<int> ind;
  if (!check_list(n, active_flags, ind)) return;
  // The number of detectors comes from the first numor of the list, active or not. The loop below
  // makes sure that each active numor holds at least that many.
  const int ndet = list(1).n_pixels;
  rt::list_write(6, rt::OutList(" Number of    numors: ", n));
  rt::list_write(6, rt::OutList(" Number of detectors: ", ndet));
  const Numor_Powder_Type& first = list(ind.front());
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    if (num.n_pixels < ndet || num.counts.rows() < ndet || num.counts.cols() < num.n_frames ||
        num.frame_values.rows() < 3 || num.frame_values.cols() < num.n_frames || ndet < 1) {
      detail::fail(
          " Impossible to merge the numors: one holds fewer detectors or frames than it announces, or than"
          " the first numor of the list:" +
          numor_note(num.numor));
      return;
    }
  }
  // The first two frames of this numor set the grid step further down, and equal angles would make
  // that step zero.
  if (first.n_frames < 2 || first.frame_values(3, 1) == first.frame_values(3, 2)) {
    detail::fail(" Impossible to merge the numors: the first active one needs two frames of different angles:" +
                 numor_note(first.numor));
    return;
  }
  if (calibration && (calibration->positions.size() < ndet || calibration->efficiency.rows() < 1 ||
                      calibration->efficiency.cols() < ndet || calibration->active.cols() < ndet)) {
    detail::fail(" The calibration does not cover the detectors of the numors");
    return;
  }
  const float norm = norm_monitor.value_or(first.frame_values(2, 1));
  float time = 0.0f;
  std::vector<Series> series;
  Range range;
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    time += num.count_time;
    for (int c = 1; c <= ndet; ++c) {
      if (calibration && !calibration->active(1, c)) continue;
      if (num.n_frames < 2) {
        note_short(num, "detector", c);
        continue;
      }
      Series s;
      s.numor_pos = i;
      s.index = c;
      for (int j = 1; j <= num.n_frames; ++j) {
        const float scan = num.frame_values(3, j);
        const float m = num.frame_values(2, j);
        if (calibration) {
          const float e = calibration->efficiency(1, c);
          // The first position is an offset shared by all detectors, and the others are relative
          // to it. Detector 1 takes it alone, so that it is not added twice.
          const float p = calibration->positions(1) + (c >= 2 ? calibration->positions(c) : 0.0f);
          s.x.push_back(scan + p);
          // Counts are scaled by norm / (e m), the factor that also serves as weight. With norm
          // 1000, frame monitor 500 and efficiency 0.5 it is 4, so 100 counts give 400. A zero
          // monitor or efficiency yields a value that finite_series refuses below.
          s.y.push_back(num.counts(c, j) * norm / (e * m));
          s.weight.push_back(norm / (std::abs(e) * m));
        } else {
          // Without a calibration the detectors are taken as 6 degrees apart, going down: a scan
          // angle of 130 puts detector 3 at 118. The counts then enter unscaled, and weight 1
          // makes the variance equal to them.
          s.x.push_back(scan - 6.0f * static_cast<float>(c - 1));
          s.y.push_back(num.counts(c, j));
          s.weight.push_back(1.0f);
        }
      }
      range.add(s.x);
      if (!finite_series(s)) {
        detail::fail(
            " Impossible to merge the numors: a frame gives no finite angle or intensity (zero monitor or"
            " efficiency?):" +
            numor_note(num.numor));
        return;
      }
      if (!prepare(s)) {
        detail::fail(" Impossible to merge the numors: the angles of a detector do not increase with the frames:" +
                     numor_note(num.numor));
        return;
      }
      // Each frame is a point of the spline here, so the search table is the same list of angles
      // and no cell is masked.
      s.search = s.x;
      s.searched.assign(s.x.size(), 1);
      series.push_back(std::move(s));
    }
  }
  // Frames at 20.0 and 20.25 give a grid step of 0.25 for the whole merge, whatever steps the
  // other numors were measured with.
  const float step = std::abs(first.frame_values(3, 1) - first.frame_values(3, 2));
  merge_series(series, range, first, step, norm, time, "VK3", pat);
}

// Every bank of every active numor becomes a series over its 64 cells, nine banks to a numor.
// Cells the calibration marks inactive stay in the search table but not in the spline, and that is
// how merge_series can leave their angles out.
void add_numors_banks(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                      Diffraction_Pattern& pat, std::optional<float> norm_monitor, std::optional<int32_t> bank,
                      const Detector_Calibration_Type* calibration) {
  clear_pattern(pat);
  init_err_numor_data();
  std::vector<int> ind;
  if (!check_list(n, active_flags, ind)) return;
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    // The loops below use the fixed size of 64 cells by 9 banks without further tests. The monitor
    // divides every count, and the negated comparison refuses a NaN monitor too.
    if (num.counts.rows() < 64 || num.counts.cols() < 9 || num.frame_values.rows() < 3 || num.frame_values.cols() < 1 ||
        !(num.monitor > 0.0f)) {
      detail::fail(" Impossible to merge the numors: one lacks the counts of its nine banks or a positive monitor:" +
                   numor_note(num.numor));
      return;
    }
  }
  if (calibration &&
      (calibration->positions.size() < 9 || calibration->efficiency.rows() < 64 || calibration->efficiency.cols() < 9 ||
       calibration->active.rows() < 64 || calibration->active.cols() < 9)) {
    detail::fail(" The calibration does not cover the banks of the numors");
    return;
  }
  // The counts of a cell in use are divided by its efficiency.
  for (int b = 1; calibration && b <= 9; ++b)
    for (int c = 1; c <= 64; ++c) {
      const float e = std::abs(calibration->efficiency(c, b));
      // A NaN efficiency fails the comparison with zero and so is refused along with zero and
      // infinity. The sign does not matter, since the absolute value is used here and in the
      // scaling.
      if (!calibration->active(c, b) || (e > 0.0f && std::isfinite(e))) continue;
      detail::fail(" Impossible to merge the numors: the efficiency of cell" + rt::fmt("(i4)", c) + " of bank" +
                   rt::fmt("(i2)", b) + " of the calibration is " +
                   (e == 0.0f ? std::string("zero") : std::string("no finite number")));
      return;
    }
  const Numor_Powder_Type& first = list(ind.front());
  const float norm = norm_monitor.value_or(first.monitor);
  float time = 0.0f;
  std::vector<Series> series;
  Range range;
  for (int i : ind) {
    const Numor_Powder_Type& num = list(i);
    time += num.count_time;
    for (int b = 1; b <= 9; ++b) {
      Series s;
      s.numor_pos = i;
      s.index = b;
      // Banks start 15 degrees apart and cells lie 0.125 apart, so a bank spans 7.875 degrees.
      // With a frame angle of 10 and no calibration, bank 1 covers 10 to 17.875 and bank 2 starts
      // at 25. Numors at other angles must fill the gap, or its grid points stay without a
      // contribution.
      const float start =
          num.frame_values(3, 1) + 15.0f * static_cast<float>(b - 1) + (calibration ? calibration->positions(b) : 0.0f);
      for (int c = 1; c <= 64; ++c) {
        const float angle = start + 0.125f * static_cast<float>(c - 1);
        const bool used = !calibration || calibration->active(c, b);
        const float e = calibration ? std::abs(calibration->efficiency(c, b)) : 1.0f;
        s.search.push_back(angle);
        s.searched.push_back(used ? 1 : 0);
        s.weight.push_back(norm / (num.monitor * e));
        if (!used) continue;
        s.x.push_back(angle);
        s.y.push_back(num.counts(c, b) * norm / (num.monitor * e));
      }
      // Stands before the choice of a bank, so the grid spans all nine banks even when one is
      // asked for. Points outside the chosen bank then get no contribution.
      range.add(s.x);
      if (bank && *bank != b) continue;
      // A bank with fewer than two active cells cannot carry a spline. It is noted and passed
      // over, and the merge goes on with the others.
      if (s.x.size() < 2) {
        note_short(num, "bank", b);
        continue;
      }
      if (!finite_series(s)) {
        detail::fail(" Impossible to merge the numors: a bank gives no finite angle or intensity:" +
                     numor_note(num.numor));
        return;
      }
      if (!prepare(s)) {
        detail::fail(" Impossible to merge the numors: the angles of a bank do not increase:" + numor_note(num.numor));
        return;
      }
      series.push_back(std::move(s));
    }
  }
  merge_series(series, range, first, 0.125f, norm, time, "U7", pat);
}

// Picks the way of adding from the instrument of the first active numor; the instruments of the
// others are not compared with it. The bank choice only has an effect for U7.
void numors_to_pattern(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                       Diffraction_Pattern& pat, std::optional<float> norm_monitor, std::optional<int32_t> bank,
                       const Detector_Calibration_Type* calibration) {
  clear_pattern(pat);
  init_err_numor_data();
  std::vector<int> ind;
  if (!check_list(n, active_flags, ind)) return;
  std::string name(list(ind.front()).instrument);
  // The record's text may hold 0 characters where it was never set; as blanks they are treated
  // like ordinary padding when the key is formed.
  std::replace(name.begin(), name.end(), '\0', ' ');
  const std::string key = detail::instrument_key(name);
  if (key.empty()) {
    detail::fail(" The Instrument name for the first active numor was empty!");
    return;
  }
  if (key == "QM7" || key == "RX6") {
    Numor_Powder_Type total;
    sum_psd_numors(list, n, active_flags, total, calibration);
    // The sum is turned into a pattern only when it succeeded, since a refused sum leaves a
    // freshly reset numor.
    if (!err_numor_data) psd_numor_to_pattern(total, pat, norm_monitor);
    // The sum holds the counts over the efficiencies: their variance is the
    // counts over the squares, the sum over the efficiency once more.
    if (!err_numor_data && calibration)
      for (int i = 1; i <= pat.npts; ++i) pat.variance(i) /= std::abs(calibration->efficiency(1, i));
  } else if (key == "VK3") {
    add_numors_step_scan(list, n, active_flags, pat, norm_monitor, calibration);
  } else if (key == "U7") {
    add_numors_banks(list, n, active_flags, pat, norm_monitor, bank, calibration);
  }
  // The two numbers are the first and last active numors in list order, not the smallest and
  // largest. The note is 19 + 7 + 4 + 7 = 37 characters long and so fits the field of 50.
  const std::string note =
      rt::fmt("(2(a,i7))", " Numors added from ", list(ind.front()).numor, " to ", list(ind.back()).numor);
  pat.title = text_of(pat.title) + " " + std::string(rt::trim(rt::ftext(50, note)));
}

}  // namespace klvr_numor_data
