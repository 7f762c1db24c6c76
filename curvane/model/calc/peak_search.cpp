/*
 * Finds background points and peaks in the part of the screen's curve inside the X limits, and
 * prepares starting values for a profile fit. automatic_search drives it: it copies the range,
 * resamples it on a grid of half steps with two derivatives, and takes background points where the
 * slope hardly changes. In peak mode it then detects peaks, gives each a background, filters the
 * list and stores it as a file and a new pattern. The stages pass their results through the shared
 * 1-based arrays background_X, background_Y, position_pic, intensite_pic and background_pic, so
 * their order matters. In background mode the work ends with a pattern of the background points.
 */
#include "curvane/model/calc/peak_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "library/profile_fit/peak_detection.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

constexpr float huge = 1.0e30f;
constexpr int green = 256 * 128;

float spline_value(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<const float> y2, float u,
                   float kept) {
  // kept stands in when splint gives no value, so a failed interpolation does not stop the search.
  return splint(x, y, n, y2, u).value_or(kept);
}

// A new pattern after the last one; false (with a message) when the
// pattern store is full.
bool append_pattern(int points) {
  if (Npat + 1 > MaxCourbes || points > MaxPoints) {
    message_box(" ! No room for the search's pattern: too many patterns or points !", search_procedure_title);
    return false;
  }
  // Npat grows here, so after a success the caller fills column Npat, not Npat + 1.
  ++Npat;
  nombre_de_points(Npat) = points;
  trace_pattern(Npat) = true;
  data_file(Npat).format = 1;
  return true;
}

void release_search() {
  background_X = background_Y = rt::Array1<float>();
}

void the_fit_start(int m, float x1, float xm, int nbg, int npic) {
  Peak_Fit_Start s;
  s.set = true;
  s.range_min = x1;
  s.range_max = xm;
  (void)m;
  for (int k : fit_background_points(nbg)) {
    s.bkg_x.push_back(background_X(k));
    s.bkg_y.push_back(background_Y(k));
  }
  const char* global[9] = {"Ka2/Ka1-ratio", "Asym-1(S_L)", "Asym-2(D_L)", "U-Caglioti", "V-Caglioti",
                           "W-Caglioti",    "Z-parameter", "Eta0-PV",     "X-PV"};
  const float start[9] = {0.0f, 0.0f, 0.0f, 0.2f, -0.1f, 0.2f, 0.0f, 0.1f, 0.0f};
  // The order of this list is fixed: nine global parameters, the backgrounds, then four for each
  // peak. With two background points, peak 1 starts at index 11 and peak 2 at index 15, counted
  // from 0.
  for (int k = 0; k < 9; ++k) s.parameters.push_back({global[k], start[k], 0});
  for (std::size_t k = 0; k < s.bkg_y.size(); ++k)
    s.parameters.push_back({"background_" + std::to_string(k + 1), s.bkg_y[k], 0});
  for (int i = 1; i <= npic; ++i) {
    const std::string n = std::to_string(i);
    s.parameters.push_back({"Bragg_Pos_" + n, position_pic(i), 0});
    // The starting intensity is the height above the background, not the measured value.
    s.parameters.push_back({"Intensity_" + n, intensite_pic(i) - background_pic(i), 1});
    s.parameters.push_back({"Shf_Gamma_" + n, 0.0f, 0});
    s.parameters.push_back({"Shf_EtaPV_" + n, 0.0f, 0});
  }
  s.npeak = npic;
  npeak = npic;
  const int choice = peak_search_jobtyp;
  // Choices 2 to 5 select entries 0 to 3 of the wavelength table. parameters[0], the first global
  // name above, then starts at 0.5, while s.ratio is the quotient of the two wavelengths.
  if (choice >= 2 && choice <= 5) {
    const std::array<float, 2> w = doublet_wavelengths[static_cast<std::size_t>(choice - 2)];
    s.parameters[0].value = 0.5f;
    s.job = 1;
    s.lambda1 = w[0];
    s.lambda2 = w[1];
    s.ratio = w[1] / w[0];
  } else {
    s.job = 2;
    s.ratio = 1.0f;
  }
  // The shared copies are taken while s still holds its values; the move below hands them to
  // peak_fit_start.
  jobtyp = s.job;
  rla1 = s.lambda1;
  rla2 = s.lambda2;
  peak_fit_start = std::move(s);
}

void no_peak() {
  message_box(" ! No peak detected !", search_results_title);
  sup = 0;
  peak_search = false;
  if (peak_search_hooks.close_peaks_window) peak_search_hooks.close_peaks_window();
  selected_points_number = 0;
}

}  // namespace

Search_Grid search_grid(rt::View1<const float> x, rt::View1<const float> y, int m) {
  Search_Grid g;
  // Five data points give M = 9 grid points and n = 8 for the first derivative. h is half the mean
  // data step, so with even spacing data point c lies at grid index 2c - 1.
  g.m = m;
  g.M = 2 * m - 1;
  g.n = g.M - 1;
  rt::Array1<float> y2(m);
  derivee_seconde(x, y, m, y2);
  g.h = 0.5f * (x(m) - x(1)) / static_cast<float>(m - 1);
  g.x = rt::Array1<float>(g.M);
  g.y = rt::Array1<float>(g.M);
  for (int k = 1; k <= g.M - 1; ++k) {
    g.x(k) = x(1) + static_cast<float>(k - 1) * g.h;
    g.y(k) = spline_value(x, y, m, y2, g.x(k), 0.0f);
  }
  // The last point is copied from the data, so rounding in the steps cannot place it beyond the
  // end of the spline.
  g.x(g.M) = x(m);
  g.y(g.M) = y(m);
  g.d2 = rt::Array1<float>(g.M);
  derivee_seconde(g.x, g.y, g.M, g.d2);
  g.d1 = rt::Array1<float>(g.n);
  // The first derivative is built from the second, so d2 has to be ready. d2 leaves here
  // unsmoothed; the peak mode smooths it later.
  derivee_premiere(g.x.view().section(1, g.n), g.y.view().section(1, g.n), g.n, g.d2.view().section(1, g.n), g.d1);
  smoothing_proc(g.d1, g.n, nb_iter);
  return g;
}

int recherche_du_bruit_de_fond(rt::View1<const float> x, rt::View1<const float> y, int m,
                               rt::View1<const float> d1, int n, int nbg) {
  // D is the largest change of slope across two grid steps, and the criterion takes a fraction of
  // it as the limit for flat ground: D = 200 with a criterion of 0.05 gives L = 10.
  float D = -huge;
  for (int k = 2; k <= n - 1; ++k) D = std::max(D, std::fabs(d1(k - 1) - d1(k + 1)));
  const float L = background_critere * D;
  background_X = rt::Array1<float>(std::max(nbg, 1));
  background_Y = rt::Array1<float>(std::max(nbg, 1));
  // i runs on from one interval to the next, so x has to ascend. It starts at 2 and stops at m -
  // 1, which gives every candidate a neighbour on both sides.
  int found = 0, i = 2;
  for (int j = 1; j <= nbg; ++j) {
    // The range is cut into nbg equal intervals of x: 10 to 50 with nbg = 4 ends them at 20, 30,
    // 40 and 50. The lowest point of each is its candidate.
    const float e = x(1) + static_cast<float>(j) * (x(m) - x(1)) / static_cast<float>(nbg);
    float lowest = huge;
    int c = 0;
    for (; i <= m - 1 && x(i) < e; ++i)
      if (y(i) < lowest) {
        lowest = y(i);
        c = i;
      }
    // An interval without a data point has no candidate of its own.
    if (c == 0) continue;
    float hi = -huge, lo = huge;
    // These three grid points surround data point c, at index 2c - 1 for even spacing. As c lies
    // in 2 .. m - 1, the indices stay within 2 .. n.
    for (int k = 2 * c - 2; k <= 2 * c; ++k) {
      hi = std::max(hi, d1(k));
      lo = std::min(lo, d1(k));
    }
    // A minimum where the slope still changes strongly, such as a dip between two close peaks, is
    // refused.
    if (hi - lo < L) {
      ++found;
      background_X(found) = x(c);
      // The mean of three neighbours damps the noise of a single low point: 9, 6, 9 gives 8.
      background_Y(found) = (y(c - 1) + y(c) + y(c + 1)) / 3.0f;
    }
  }
  // The box does not end the search by itself; the caller has to check the returned count.
  if (found < 2)
    message_box(
        "! Not enough data points to determine correctly background points !\n"
        "   ==> Increase number of data points or change the background threshold",
        std::string(message_caption) + (peak_search ? "Peak search procedure:" : "Background points search procedure"));
  return found;
}

void bruit_de_fond_pic(int npic, int nbg) {
  rt::Array1<float> y2(nbg);
  const auto bx = background_X.view().section(1, nbg), by = background_Y.view().section(1, nbg);
  derivee_seconde(bx, by, nbg, y2);
  // A peak at or before the first background point gets -1 as a mark that it has no background;
  // verif_intensite drops it for its negative value.
  for (int i = 1; i <= npic; ++i)
    background_pic(i) = position_pic(i) <= background_X(1) ? -1.0f
                                                           : spline_value(bx, by, nbg, y2, position_pic(i), 0.0f);
}

std::vector<std::string> verif_intensite(rt::View1<const float> x, rt::View1<const float> y, int n, int& npic) {
  std::vector<std::string> negative;
  const float f = 1.0f + peak_critere;
  int kept = 0;
  for (int i = 1; i <= npic; ++i) {
    const float b = background_pic(i);
    if (b < 0.0f) {
      negative.push_back("  X= " + rt::fmt("(F15.5)", position_pic(i)) + " :   >> negative background value !");
      continue;
    }
    // The first grid index from 4 with an abscissa beyond the peak (the
    // grid ascends: a bisection).
    const float* from = &x(4);
    const float* to = &x(n - 2) + 1;
    const int first = 4 + static_cast<int>(std::upper_bound(from, to, position_pic(i)) - from);
    // j is the last grid point at or before the peak, held within 3 .. n - 3, so that the five
    // points tested below stay inside the grid.
    const int j = std::min(first, n - 2) - 1;
    bool above = true;
    // All five points have to exceed the background by the criterion: with 0.1 and a background of
    // 100, each must be above 110. A lone spike therefore fails.
    for (int q = j - 2; q <= j + 2; ++q) above = above && y(q) > f * b;
    if (!above) continue;
    // The list is compacted in place; kept never passes i, so no entry is overwritten before it is
    // read.
    ++kept;
    position_pic(kept) = position_pic(i);
    intensite_pic(kept) = intensite_pic(i);
    background_pic(kept) = b;
  }
  npic = kept;
  return negative;
}

void search_doublets(int& npic) {
  const int choice = peak_search_jobtyp;
  const float R = choice == 2 ? 1.0025f : choice == 3 ? 1.006f : 1.0022f;
  if (npic < 2) return;
  const std::vector<float> p(position_pic.data(), position_pic.data() + npic),
      in(intensite_pic.data(), intensite_pic.data() + npic), b(background_pic.data(), background_pic.data() + npic);
  // Positions are 2theta in degrees; pi / 360 halves them and converts to radians.
  constexpr float to_half_radians = std::numbers::pi_v<float> / 360.0f;
  int kept = 1;
  for (int i = 2; i <= npic; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    // A second line of a doublet follows its first at a fixed ratio of sines and at about half the
    // height. Peaks at 40.00 and 40.10 give 1.0024, near the 1.0025 of choice 2; with heights of
    // 1000 and 500 above background the second is dropped. Both tests have to hold. The comparison
    // is with the predecessor in the list as found, even if that one was dropped.
    const float ratio = std::sin(p[k] * to_half_radians) / std::sin(p[k - 1] * to_half_radians);
    const float heights = (in[k] - b[k]) / (in[k - 1] - b[k - 1]);
    if (std::fabs(ratio - R) < 0.005f && std::fabs(heights - 0.5f) < 0.2f) continue;
    ++kept;
    position_pic(kept) = p[k];
    intensite_pic(kept) = in[k];
    background_pic(kept) = b[k];
  }
  npic = kept;
}

std::vector<int> fit_background_points(int nbg) {
  // Up to ten points, just the first and the last serve.
  if (nbg <= 10) return {1, nbg};
  std::vector<int> points;
  // Beyond ten, each full group of five gives its lowest point, the earliest on a tie, up to 100
  // in all. A rest of fewer than five gives none: 13 points yield two, from 1 .. 5 and 6 .. 10.
  for (int g = 0; (g + 1) * 5 <= nbg && points.size() < 100; ++g) {
    int low = g * 5 + 1;
    for (int k = low + 1; k <= g * 5 + 5; ++k)
      if (background_Y(k) < background_Y(low)) low = k;
    points.push_back(low);
  }
  return points;
}

std::vector<std::string> peaks_window_lines(int npic) {
  std::vector<std::string> lines{" ", "! peak    peak_position   peak_intensity   background"};
  for (int i = 1; i <= npic; ++i)
    lines.push_back(rt::fmt("(2X,I3,3(2X,F12.5))", i, position_pic(i), intensite_pic(i), background_pic(i)));
  return lines;
}

std::vector<std::string> background_window_lines(int nbg) {
  std::vector<std::string> lines{" ", "!         background_position   background_value"};
  for (int i = 1; i <= nbg; ++i)
    lines.push_back(rt::fmt("(2X,I3,2(2X,F12.5))", i, background_X(i), background_Y(i)));
  return lines;
}

void automatic_search() {
  const int c = num_file_on_screen;
  if (c < 1 || c > Npat) {
    peak_search = false;
    return;
  }
  // The range.
  std::vector<float> xs, ys;
  for (int i = 1; i <= nombre_de_points(c); ++i)
    if (X(i, c) >= borne_inf_x && X(i, c) <= borne_sup_x) {
      xs.push_back(X(i, c));
      ys.push_back(Y(i, c));
    }
  const int m = static_cast<int>(xs.size());
  // Fewer than eight points leave the derivative windows of the noise
  // scale outside the grid.
  if (m < 8) {
    message_box(" ! The range " + transf_variable_text_formate(borne_inf_x) + " - " + transf_variable_text_formate(borne_sup_x) + " holds " +
                    std::to_string(m) + " points: at least 8 are needed for the search !",
                search_procedure_title);
    peak_search = false;
    return;
  }
  rt::Array1<float> x(m), y(m);
  for (int k = 1; k <= m; ++k) {
    x(k) = xs[static_cast<std::size_t>(k - 1)];
    y(k) = ys[static_cast<std::size_t>(k - 1)];
  }
  // The splines, the walk through the background intervals and the bisection in verif_intensite
  // all need ascending x.
  if (X_space == 3) classement_par_ordre_croissant(x, y, m);
  // The number of background intervals grows as the square root of the points: 400 points give 20,
  // the minimum of 8 gives 3.
  const int intervals = static_cast<int>(std::lround(std::sqrt(static_cast<double>(m))));
  Search_Grid g = search_grid(x, y, m);
  step = g.h;

  const int nbg = recherche_du_bruit_de_fond(x, y, m, g.d1, g.n, intervals);
  // The user has already been told by recherche_du_bruit_de_fond, so the search ends here without
  // a second box.
  if (nbg < 2) {
    release_search();
    peak_search = false;
    return;
  }
  std::vector<std::string> rows{"! Data file: " + std::string(rt::trim(data_file(c).name)),
                                "! Format:    " + rt::fmt("(I4)", data_file(c).format),
                                "! position      background_value"};
  for (int i = 1; i <= nbg; ++i) rows.push_back(rt::fmt("(2F15.5)", background_X(i), background_Y(i)));
  if (!write_lines_beside(data_directory + "background.xy", rows)) {
    message_box(" Problem opening the 'background.xy' file: please check file properties.", search_procedure_title);
    peak_search = background_search = false;
    return;
  }
  if (!peak_search) {
    if (peak_search_hooks.text_window)
      peak_search_hooks.text_window(background_window_title, background_window_lines(nbg), true);
    BG_num = nbg;
  }

  if (background_search) {
    // The new pattern takes the column Npat + 1 where a supplementary curve may stand, so that
    // curve is given up first.
    sup = 0;
    if (!append_pattern(nbg)) return;
    for (int i = 1; i <= nbg; ++i) {
      X(i, Npat) = background_X(i);
      Y(i, Npat) = background_Y(i);
    }
    data_file(Npat).title = "background";
    pattern(Npat) = {green, 5, 3.0f, 1, pattern(Npat).pen_width};
    return;
  }

  // Peak mode.
  smoothing_proc(g.d2.view().section(1, g.n), g.n, nb_iter);
  // The detection takes its thresholds and background through variables of its library and returns
  // the peaks in auto_px and auto_py. Their size m is the limit on the number of peaks.
  klvr_profile_fit::peak_threshold = peak_critere;
  klvr_profile_fit::shoulder_threshold = shoulder_critere;
  klvr_profile_fit::auto_bx = background_X;
  klvr_profile_fit::auto_px = rt::Array1<float>(m);
  klvr_profile_fit::auto_py = rt::Array1<float>(m);
  int npic = 0;
  const bool full = klvr_profile_fit::new_recherche_de_pics(g.x, g.y, g.d1, g.d2, g.n, npic, nbg);
  position_pic = rt::Array1<float>(m);
  intensite_pic = rt::Array1<float>(m);
  background_pic = rt::Array1<float>(m);
  for (int i = 1; i <= npic; ++i) {
    position_pic(i) = klvr_profile_fit::auto_px(i);
    intensite_pic(i) = klvr_profile_fit::auto_py(i);
  }
  // The library's arrays are emptied once the peaks have been copied out of them.
  klvr_profile_fit::auto_bx = klvr_profile_fit::auto_px = klvr_profile_fit::auto_py = rt::Array1<float>();
  if (full)
    message_box(" ! The peak list is full (" + std::to_string(m) + " peaks): the search stopped there !",
                search_results_title);
  if (npic == 0) return no_peak();
  // The backgrounds come first: verif_intensite tests against them, and search_doublets needs
  // heights above them.
  bruit_de_fond_pic(npic, nbg);
  const std::vector<std::string> negative = verif_intensite(g.x, g.y, g.n, npic);
  if (!negative.empty() && peak_search_hooks.text_window) {
    std::vector<std::string> lines{" "};
    lines.insert(lines.end(), negative.begin(), negative.end());
    peak_search_hooks.text_window(peaks_window_title, lines, false);
  }
  if (peak_search_jobtyp != 1) search_doublets(npic);
  // The filters may have emptied a list that was not empty after the detection.
  if (npic == 0) return no_peak();

  // The peaks file (the list is ascending already, in d as well).
  std::vector<std::string> lines{"! " + std::string(rt::trim(data_file(c).title)),
                                 "! peak_position   peak_intensity   background"};
  for (int i = 1; i <= npic; ++i)
    lines.push_back(rt::fmt("(3F15.5)", position_pic(i), intensite_pic(i), background_pic(i)));
  if (!write_lines_beside(data_directory + "peak.aps", lines)) {
    message_box(" Problem opening the 'peak.aps' file: please check the file properties.",
                "Curvane messga: Automatic peaks search procedure:");
    release_search();
    peak_search = background_search = false;
    return;
  }
  sup = 0;
  if (!append_pattern(npic)) return;
  for (int i = 1; i <= npic; ++i) {
    X(i, Npat) = position_pic(i);
    Y(i, Npat) = intensite_pic(i);
  }
  data_file(Npat).title = "peaks.aps";
  data_file(Npat).name = data_directory + "peak.aps";
  pattern(Npat) = {green, 1, 0.0f, 4, pattern(Npat).pen_width};
  if (peak_search_hooks.text_window) peak_search_hooks.text_window(peaks_window_title, peaks_window_lines(npic), true);
  message_box(rt::fmt("(I3)", npic) + " peaks have been found", search_results_title);
  selected_points_number = npic;
  // Above 100 peaks the file, the pattern and the list remain, but no starting values are prepared
  // for the fit.
  if (npic > 100) {
    message_box("! Number of peaks is greater than 100: automatic fit will not be allowed !", "Curvane Warning !");
    if (peak_search_hooks.disable_profile_fitting) peak_search_hooks.disable_profile_fitting();
    return;
  }
  the_fit_start(m, x(1), x(m), nbg, npic);
}

}  // namespace curvane
