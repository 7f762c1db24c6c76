/*
 * Samples the fitted profile into files and prepares the automatic fit of the peak in the plot
 * window. The simulation takes its point count from the narrowest peak, then adds the peaks to the
 * background at each point. The automatic fit derives a straight background and start values from
 * the visible points and puts them into the shared cw_diffraction_pv state. It cuts the pattern's
 * global arrays down to the window while cwl_pekra_procedure runs, then restores them.
 */
#include "curvane/model/calc/cwl_simulation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/tch_widths.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

// The smallest width sets the density, about 20 points per width. A range of 10 to 12 with a
// smallest width of 0.15 gives 13.33, cut to 13, hence 260 points; a range shorter than that width
// gives 0. A false Lecture_ok counts as a failed width.
int determination_nombre_de_points() {
  float hmin = 999999.0f;
  for (int j = 1; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    const float h = calcul_fwhm(cw::pv(k), k);
    if (!Lecture_ok || !(h > 0.0f)) return 0;
    hmin = std::min(hmin, h);
  }
  if (npeak < 1) return 0;
  return 20 * static_cast<int>((cw::afin - cw::ain) / hmin);
}

void cwl_profile_simulation() {
  const int n = determination_nombre_de_points();
  std::ofstream som("profile.som");
  if (!som) message_box("! Cannot create the file: profile.som !", "Curvane message:");
  std::vector<std::ofstream> sim;
  if (npeak > 1)
    for (int k = 1; k <= npeak; ++k) {
      const std::string name = "profile_" + std::to_string(k) + ".sim";
      sim.emplace_back(name);
      if (!sim.back()) message_box("! Cannot create the file: " + name + " !", "Curvane message:");
    }
  if (n < 1) return;
  // The n points span n - 1 steps, so the first lies on ain and the last on afin.
  const float step = n > 1 ? (cw::afin - cw::ain) / static_cast<float>(n - 1) : 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float x = cw::ain + step * static_cast<float>(i - 1);
    const float b = backa_cwl(x);
    float s = 0.0f;
    for (int j = 1; j <= npeak; ++j) {
      const int k = cw::peak_index(j);
      const float h = calcul_fwhm(x, k);
      if (!Lecture_ok || !(h > 0.0f)) return;
      // The peak's intensity scales its profile value. A peak's own file gets the background plus
      // this term, profile.som the background once plus the sum.
      const float c = calcul_pv_function(x, k, h, calcul_eta(x, k)) * cw::pv(k + 1);
      s += c;
      if (npeak > 1) sim[static_cast<std::size_t>(j - 1)] << rt::fmt("(2f15.5)", x, b + c) << '\n';
    }
    som << rt::fmt("(2f15.5)", x, b + s) << '\n';
  }
}

namespace {

struct Anode {
  const char* name;
  float ka1, ka2;
};
constexpr Anode anodes[] = {
    {"CU", 1.540598f, 1.544390f}, {"MO", 0.709260f, 0.713540f}, {"CO", 1.788920f, 1.792850f}, {"FE", 1.936080f, 1.940020f}};

}  // namespace

void fit_single_peak_procedure(const std::string& text) {
  const int p = std::max(num_file_on_screen, 1);
  if (Npat < 1 || nombre_de_points.size() < p) return;
  const int np = nombre_de_points(p);
  if (data_file.size() >= p) fit_file_name = data_file(p).name;
  cw::n_ba = 2;
  // The search relies on X rising with the index. A point exactly on first_X is left out, one
  // exactly on last_X is kept.
  int b = 0, e = 0;
  for (int i = 1; i <= np; ++i)
    if (X(i, p) > first_X) {
      b = i;
      break;
    }
  if (b > 0) {
    e = np;
    for (int i = b + 1; i <= np; ++i)
      if (X(i, p) > last_X) {
        e = i - 1;
        break;
      }
  }
  if (b == 0 || e < b) {
    message_box(" ! No point in the plot window: no fit !", "Curvane message:");
    return;
  }
  const float xb = X(b, p), yb = Y(b, p), xe = X(e, p), ye = Y(e, p);
  const float s = xe != xb ? (ye - yb) / (xe - xb) : 0.0f, c0 = yb - s * xb;
  int ipk = 0;
  // Only a strictly higher ordinate replaces the maximum, so the first of several equal tops is
  // taken and ipk stays 0 when nothing exceeds the start value.
  float ymax = 1.0e-9f;
  for (int i = b; i <= e; ++i)
    if (Y(i, p) > ymax) {
      ymax = Y(i, p);
      ipk = i;
    }
  if (ipk == 0) {
    message_box(" ! No ordinate above 1.0E-9 in the plot window: no fit !", "Curvane message:");
    return;
  }
  const float xpk = X(ipk, p);
  // The start width: the full width at half height of the net peak above
  // the line through the ends, each side interpolated where the net signal
  // falls below half of its top. A second moment of the net signal would
  // follow every count of the window: one end point high in the noise
  // leaves little net area and a start several times too narrow, from
  // which the fit finds a false minimum.
  const auto net = [&](int i) { return Y(i, p) - (c0 + s * X(i, p)); };
  const float top = net(ipk);
  if (!(top > 0.0f)) {
    message_box(" ! No net signal above the line through the window's ends: no fit !", "Curvane message:");
    return;
  }
  // Walks away from the top in direction dir. The point before the crossing is at least half the
  // top, so n1 - n0 is positive. With a top of 100, net values of 60 at 20.0 and 40 at 20.1 give
  // 20.05. A side that stays above half yields the window's end.
  const auto crossing = [&](int dir) {
    for (int i = ipk + dir; i >= b && i <= e; i += dir)
      if (net(i) < 0.5f * top) {
        const float n0 = net(i), n1 = net(i - dir);
        return X(i, p) + (X(i - dir, p) - X(i, p)) * (0.5f * top - n0) / (n1 - n0);
      }
    return X(dir < 0 ? b : e, p);
  };
  const float step = (xe - xb) / static_cast<float>(std::max(e - b, 1));
  const float f = std::max(crossing(1) - crossing(-1), step);
  cw::ain = xb;
  cw::afin = xe;
  cw::bac_pos(1) = xb;
  cw::bac_pos(2) = xe;
  cw::pv(10) = yb;
  cw::pv(11) = ye;
  npeak = 1;
  cw::pv(6) = 0.0f;
  const int k = cw::peak_index(1);
  cw::pv(k) = xpk;
  // Width times net height approximates the peak's area: 0.1 wide and 500 high starts at 50.
  cw::pv(k + 1) = f * (ymax - (c0 + s * xpk));
  cw::pv(k + 2) = f;
  cw::pv(k + 3) = 0.0f;
  add_peaks = false;
  const std::string t(rt::trim(rt::adjustl(text)));
  const Anode* anode = nullptr;
  if (!t.empty() && t != "CMD" && t.size() >= 2)
    for (const Anode& a : anodes)
      if (t.compare(t.size() - 2, 2, a.name) == 0) anode = &a;
  if (anode) {
    cw::rla1 = alpha1 = anode->ka1;
    cw::rla2 = alpha2 = anode->ka2;
    ratio_I = 0.5f;
    cw::pv(1) = 0.5f;
    cw::code(1) = 1;
    // The second line enters as a ratio of wavelengths, for CU 1.544390 / 1.540598 = 1.00246.
    cw::rla = anode->ka2 / anode->ka1;
    cw::jobtyp = 1;
  } else {
    cw::rla = 1.0f;
    cw::jobtyp = 2;
  }
  // The pattern reduced to the window's points while the fit runs; each
  // point keeps its own sigma (the column the fit reads for pattern p).
  const int sc = sigY.allocated() && np <= sigY.rows() ? (sigY.cols() > 1 ? std::min(p, sigY.cols()) : 1) : 0;
  std::vector<float> keep_x(static_cast<std::size_t>(np)), keep_y(keep_x.size()), keep_s(sc > 0 ? keep_x.size() : 0);
  // The whole pattern is saved, not just the window, because the shift below overwrites the front
  // of the arrays.
  for (int i = 1; i <= np; ++i) {
    const std::size_t s = static_cast<std::size_t>(i - 1);
    keep_x[s] = X(i, p);
    keep_y[s] = Y(i, p);
    if (sc > 0) keep_s[s] = sigY(i, sc);
  }
  for (int i = b; i <= e; ++i) {
    const std::size_t s = static_cast<std::size_t>(i - 1);
    X(i - b + 1, p) = keep_x[s];
    Y(i - b + 1, p) = keep_y[s];
    if (sc > 0) sigY(i - b + 1, sc) = keep_s[s];
  }
  // With b = 101 and e = 300 the window now fills points 1 to 200, and this count keeps the old
  // points behind it out of the fit.
  nombre_de_points(p) = e - b + 1;
  const int screen = num_file_on_screen;
  cwl_pekra_procedure("fit_auto_single_peak");
  num_file_on_screen = screen;
  nombre_de_points(p) = np;
  for (int i = 1; i <= np; ++i) {
    const std::size_t s = static_cast<std::size_t>(i - 1);
    X(i, p) = keep_x[s];
    Y(i, p) = keep_y[s];
    if (sc > 0) sigY(i, sc) = keep_s[s];
  }
}

}  // namespace curvane
