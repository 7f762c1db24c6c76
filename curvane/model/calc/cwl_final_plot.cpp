/*
 * Turns the arrays of a finished fit into numbered plot slots and matching two-column files. The
 * constant-wavelength entry collects its peak positions from the shared parameter vector and hands
 * them to the general routine, which restarts the slots at 1, puts the observed points there and
 * asks for a further slot per curve. The order matters: the difference is computed from slot 1 and
 * the slot just before its own. Once a request finds no slot, the curves after it are left out.
 */
#include "curvane/model/calc/cwl_final_plot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

struct Curve_Features {
  int r, g, b, type;
  float size;
  int style;
};

// A slot beyond the end of the pattern table is skipped without a message.
void set_features(int slot, const Curve_Features& f, bool keep_color = false) {
  if (pattern.size() < slot) return;
  // Red sits in the lowest byte and blue in the highest: {0, 128, 0} gives 128 * 256 = 32768.
  if (!keep_color) pattern(slot).color = f.r + 256 * f.g + 65536 * f.b;
  pattern(slot).type = f.type;
  pattern(slot).size = f.size;
  pattern(slot).style = f.style;
}

// Writes the curve file: the title line, the optional heading, the points.
void write_curve(const std::string& path, const std::string& heading, const std::vector<float>& xs,
                 const std::vector<float>& ys, const std::string& shown_title) {
  std::ofstream f(path);
  if (!f) {
    // Only the file is lost: the curve keeps its plot slot and the caller goes on.
    message_box("! Cannot create the file: " + path + " !", "Curvane message:");
    return;
  }
  f << "! TITLE: " << rt::ftext(256, shown_title) << '\n';
  if (!heading.empty()) f << heading << '\n';
  for (std::size_t i = 0; i < xs.size(); ++i) f << rt::fmt("(2(2x,f12.5))", xs[i], ys[i]) << '\n';
}

// A new slot after the last one, or 0 when none is free.
int next_slot() {
  // Slot MaxCourbes itself is not handed out, so the last usable one is MaxCourbes - 1, or lower
  // if the point-count table is shorter. Npat moves only on success.
  if (Npat + 1 == MaxCourbes || Npat + 1 > nombre_de_points.size()) return 0;
  return ++Npat;
}

void fill_slot(int slot, const std::vector<float>& xs, const std::vector<float>& ys, const std::string& title,
               const std::string& name) {
  for (std::size_t i = 0; i < xs.size(); ++i) {
    X(static_cast<int>(i) + 1, slot) = xs[i];
    Y(static_cast<int>(i) + 1, slot) = ys[i];
  }
  nombre_de_points(slot) = static_cast<int>(xs.size());
  trace_pattern(slot) = true;
  data_file(slot).title = title;
  // An empty name keeps the one the slot already has, as for the observed curve in slot 1.
  if (!name.empty()) data_file(slot).name = name.substr(0, std::min<std::size_t>(name.size(), 256));
}

}  // namespace

void cwl_fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                        const rt::Array2<float>& ypeaks, int n, int ierr) {
  std::vector<float> positions;
  for (int j = 1; j <= npeak; ++j) positions.push_back(cw::pv(cw::peak_index(j)));
  fit_final_plot(x, y, yc, ypeaks, n, ierr, positions, cw::ain, cw::afin);
}

void fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                    const rt::Array2<float>& ypeaks, int n, int ierr, const std::vector<float>& positions, float lo,
                    float hi) {
  // Hides the program's npeak on purpose of scope: from here on the count is that of the positions
  // passed in.
  const int npeak = static_cast<int>(positions.size());
  const std::string dir(rt::trim(data_directory));
  const auto shown_title = [] {
    return num_file_on_screen >= 1 && data_file.size() >= num_file_on_screen ? data_file(num_file_on_screen).title
                                                                             : std::string();
  };
  // Only the first n points are plotted, so x and y must hold at least n values.
  const std::vector<float> xs(x.begin(), x.begin() + n), ys(y.begin(), y.begin() + n);
  Npat = 1;
  write_curve("cvq_fit.dom", "", xs, ys, shown_title());
  for (float v : ys) {
    Yobs_mini = std::min(Yobs_mini, v);
    Yobs_maxi = std::max(Yobs_maxi, v);
  }
  Y_delta = Yobs_maxi - Yobs_mini;
  fill_slot(1, xs, ys, "Yobs", "");
  set_features(1, {255, 0, 0, 4, 1.5f, 0});
  const auto inside = [&](int j) {
    const float p = positions[static_cast<std::size_t>(j - 1)];
    return lo < p && p < hi;
  };
  // The 4 stands for the observed, calculated, difference and position curves. The last slot
  // needed is npeak + 4, which must stay below MaxCourbes for next_slot to grant it.
  const bool with_peaks = ypeaks.allocated() && ypeaks.cols() >= npeak && npeak >= 2 && npeak + 4 < MaxCourbes;
  bool full = false;
  // Peak files of an earlier fit with more peaks would be read as this
  // fit's: they go.
  std::error_code ec;
  // Starts just past this fit's last peak, or at 1 when no profiles are drawn, and stops at the
  // first number without a file. Passing ec keeps a failed check or removal from throwing.
  for (int j = with_peaks ? npeak + 1 : 1; std::filesystem::exists(dir + "peak_" + std::to_string(j) + ".xy", ec); ++j)
    std::filesystem::remove(dir + "peak_" + std::to_string(j) + ".xy", ec);
  if (with_peaks) {
    for (int j = 1; j <= npeak && !full; ++j) {
      // A skipped peak takes no slot, but files keep the peak's own number: with peak 1 outside,
      // peak 2 goes to slot 2 and "peak_2.xy".
      if (!inside(j)) continue;
      const std::string base = "peak_" + std::to_string(j) + ".xy";
      const int slot = next_slot();
      if (slot == 0) {
        full = true;
        break;
      }
      std::vector<float> yp(static_cast<std::size_t>(n));
      for (int i = 1; i <= n; ++i) yp[static_cast<std::size_t>(i - 1)] = ypeaks(i, j);
      fill_slot(slot, xs, yp, base, dir + base);
      write_curve(dir + base, "! Peak: " + rt::fmt("(i2)", j), xs, yp, shown_title());
      set_features(slot, {0, 0, 0, 1, 0.0f, 1}, true);
    }
  }
  // A failed fit shows neither the calculated curve nor the difference; the position marks below
  // are still drawn.
  if (ierr == 0 && !full) {
    const std::vector<float> ycs(yc.begin(), yc.begin() + n);
    const int slot = next_slot();
    if (slot == 0) {
      full = true;
    } else {
      fill_slot(slot, xs, ycs, "cvq_fit.cal", dir + "cvq_fit.cal");
      write_curve(dir + "cvq_fit.cal",
                  "! Calculated profile with " + rt::fmt("(i2)", npeak) + (npeak == 1 ? " peak" : " peaks"), xs, ycs,
                  shown_title());
      set_features(slot, {0, 0, 0, 1, 0.0f, 1});
      const int dslot = next_slot();
      if (dslot == 0) {
        full = true;
      } else {
        std::vector<float> dif(static_cast<std::size_t>(n));
        // dslot - 1 is the calculated curve filled just above. With observed 500, calculated 480,
        // Yobs_mini 100 and Y_delta 1000 the point lands at 20 + 100 - 200 = -80, below the data.
        for (int i = 1; i <= n; ++i)
          dif[static_cast<std::size_t>(i - 1)] = Y(i, 1) - Y(i, dslot - 1) + Yobs_mini - 0.2f * Y_delta;
        fill_slot(dslot, xs, dif, "Yobs-Ycalc", dir + "obs_calc.xy");
        write_curve(dir + "obs_calc.xy", "! Yobs - Ycalc ", xs, dif, shown_title());
        set_features(dslot, {0, 0, 255, 1, 0.0f, 1});
      }
    }
  }
  if (!full) {
    // Only the peaks inside the range are marked.
    std::vector<float> px, py;
    for (int j = 1; j <= npeak; ++j)
      if (inside(j)) {
        px.push_back(positions[static_cast<std::size_t>(j - 1)]);
        py.push_back(Yobs_mini - 0.1f * Y_delta);
      }
    // The slot is taken even if no peak lies inside the range; it then holds zero points.
    const int slot = next_slot();
    if (slot != 0) {
      fill_slot(slot, px, py, "peaks positions", dir + "peaks.xy");
      write_curve(dir + "peaks.xy", "! peaks position", px, py, shown_title());
      set_features(slot, {0, 128, 0, 8, 2.5f, 0});
      last_file = slot;
      modif_pattern_color = modif_pattern_marker = modif_pattern_style = modif_pattern_pen_width = true;
    }
  }
  nb_pattern_to_plot = fit_plot_curves = Npat;
}

}  // namespace curvane
