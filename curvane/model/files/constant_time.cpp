/*
 * Brings the scans of a loaded multi-scan file to one counting time, writes them as a single
 * pattern to a text file and, outside command mode, loads that file in place of the scans. The
 * scans are read from the shared arrays X, Y and Moniteur, turned into a list of points, sorted
 * and merged when there are several, then formatted below a header that lists each scan. The
 * format, the total number of points and the counting times are checked before any result is
 * built, because the later divisions rely on them. Lines collect in memory and reach the disk in
 * one go, so an early return leaves no half-written result.
 */
#include "curvane/model/files/constant_time.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "library/math/math_general.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// x is the abscissa, y the intensity after scaling and s the standard deviation of y.
struct Point {
  float x, y, s;
};

// The points of every scan on the constant time tc: Y' = Y tc / t,
// sigma' = sqrt(Y) tc / t.
std::vector<Point> normalised_points(float tc) {
  std::vector<Point> pts;
  for (int p = 1; p <= Npat; ++p) {
    // With tc = 2 s and a scan counted for 4 s, f is 0.5: 100 counts become 50 with a sigma of 10
    // x 0.5 = 5. Sigma comes from the raw count, since the root of the scaled value (7.07) would
    // not reflect the counts collected. The caller has already refused times too small to divide
    // by.
    const float f = tc / Moniteur(p);
    for (int i = 1; i <= nombre_de_points(p); ++i)
      pts.push_back({X(i, p), Y(i, p) * f, std::sqrt(std::abs(Y(i, p))) * f});
  }
  return pts;
}

// The distance under which two abscissae of the scans are one angle: a
// hundredth of the finest scan's step. Scans started at other angles
// reach one angle by sums that differ in the last bits (20 + 506 x 0.02
// and 30 + 6 x 0.02 lie 1.9e-6 apart in single precision).
float same_angle() {
  float finest = 0.0f;
  for (int p = 1; p <= Npat; ++p) {
    const int n = nombre_de_points(p);
    if (n < 2) continue;
    // The mean step, from the two end points: 20 to 30 in 501 points gives 10 / 500 = 0.02. The
    // absolute value lets a scan run downwards.
    const float step = std::abs(X(n, p) - X(1, p)) / static_cast<float>(n - 1);
    // A finest of zero means no step found yet. Scans whose ends coincide are skipped, as they
    // would bring the tolerance down to zero and nothing would merge.
    if (step > 0.0f && (finest == 0.0f || step < finest)) finest = step;
  }
  // A finest step of 0.02 gives a tolerance of 0.0002. The fixed value serves when no scan has a
  // usable step, for example when each has a single point.
  return finest > 0.0f ? 0.01f * finest : 1.0e-6f;
}

// Sorted by abscissa; a run of abscissae less than same_angle() apart is
// one point: the next-to-last member's abscissa, the mean intensity, and
// the standard deviation of that mean, sqrt(sum sigma'^2) / n.
std::vector<Point> merged(const std::vector<Point>& pts) {
  const float tolerance = same_angle();
  const int n = static_cast<int>(pts.size());
  rt::Array1<float> xs(n);
  // Holds positions in pts counted from 1, hence the "- 1" at each access to the vector. The sort
  // fills this array and leaves xs in its first order, so abscissae must be read through order.
  rt::Array1<int32_t> order(n);
  for (int i = 1; i <= n; ++i) xs(i) = pts[static_cast<std::size_t>(i - 1)].x;
  klvr_math_general::sort_r(rt::View1<const float>(xs.data(), n), n, order.view());
  std::vector<Point> out;
  for (int i = 1; i <= n;) {
    // The run i..j grows by comparing neighbours, not by comparing with its first member, so a
    // chain of close abscissae may span more than the tolerance from end to end.
    int j = i;
    while (j < n && std::abs(xs(order(j + 1)) - xs(order(j))) < tolerance) ++j;
    if (j == i) {
      out.push_back(pts[static_cast<std::size_t>(order(i) - 1)]);
    } else {
      double sy = 0.0, ss = 0.0;
      for (int k = i; k <= j; ++k) {
        const Point& q = pts[static_cast<std::size_t>(order(k) - 1)];
        sy += q.y;
        ss += static_cast<double>(q.s) * q.s;
      }
      // Two points with sigmas 3 and 4 give ss = 25, so the mean has a sigma of 5 / 2 = 2.5.
      const double m = j - i + 1;
      // A run here has at least two members, so j - 1 is never below i.
      out.push_back({pts[static_cast<std::size_t>(order(j - 1) - 1)].x, static_cast<float>(sy / m),
                     static_cast<float>(std::sqrt(ss) / m)});
    }
    i = j + 1;
  }
  return out;
}

}  // namespace

void constant_time_normalization(std::string_view mode) {
  const bool cmd = mode.substr(0, 3) == "CMD";
  const bool uxd = Num_file_format == file_format.UXD_multi;
  if ((!uxd && Num_file_format != file_format.XRDML_multi) || Npat < 1) {
    message_box("This routine is adapted for multiscans data files !", "Curvane message: constant time normalization");
    return;
  }
  // Summed in 64 bits so that the comparison with MaxPoints is made on the true total. If no
  // abscissae coincide, the merged pattern has as many points as all the scans together and must
  // fit in one slot.
  long long total = 0;
  for (int p = 1; p <= Npat; ++p) total += nombre_de_points(p);
  if (total > MaxPoints) {
    increase_maxpoints(static_cast<int>(total));
    return;
  }
  // A counting time below a microsecond (1e-38 s) is no time: the
  // normalised counts of the other scans would not be finite.
  for (int p = 1; p <= Npat; ++p)
    if (!(Moniteur(p) >= eps) || !std::isfinite(Moniteur(p))) {
      // The negated comparison above also catches a NaN, which gets the second text because it is
      // not greater than zero. An infinite time gets the first.
      message_box(Moniteur(p) > 0.0f
                      ? "! Scan " + std::to_string(p) + " has a counting time of " +
                            std::string(rt::trim(rt::adjustl(rt::fmt("(ES12.4)", Moniteur(p))))) + " s: it cannot be normalised !"
                      : "! Scan " + std::to_string(p) + " has no counting time: it cannot be normalised !",
                  "Curvane message: constant time normalization");
      return;
    }

  // The file beside the data file, named after it.
  const Name_Directory nd = get_name_directory(current_file_name);
  data_directory = nd.dir;
  // Only the last extension is removed: "a.b.uxd" gives "a.b_INSTRM10.dat".
  const std::size_t dot = nd.name.rfind('.');
  const std::string base = dot == std::string::npos ? nd.name : nd.name.substr(0, dot);
  const std::string file_name = base + "_INSTRM10.dat", path = nd.dir + file_name;

  // Built locally and copied to last_normalisation only once the file is in place, so a failed run
  // leaves the previous result there.
  Normalisation_Result r;
  r.file = path;
  r.window_title = uxd ? " Constant time normalization of UXD data:  " : " Constant time normalization of XRDML data:  ";
  std::vector<std::string>& f = r.lines;
  std::vector<std::string>& w = r.window_lines;
  f.push_back("! file created from: " + base + (uxd ? ".uxd" : ".xrdml"));
  f.push_back("! ");
  f.push_back("! DATE:              " + std::string(rt::trim(experiment_date)));
  f.push_back("! SAMPLE:            " + std::string(rt::trim(legend_main.text)));
  f.push_back("! DIFFRACTOMETER:    ");
  f.push_back("! WAVE (A):          " + rt::fmt("(F10.5)", longueur_d_onde(1)));
  f.push_back("! ");
  f.push_back("!   Scan number       2Theta_min       2Theta_max             Step        time(sec)    npts      "
              "total_time (min)");
  w.push_back(" ");
  w.push_back("   Scan number       2Theta_min       2Theta_max             Step        time(sec)     npts      "
              "total_time (min)");
  w.push_back(" ");
  int N = 0;
  double T = 0.0;
  for (int p = 1; p <= Npat; ++p) {
    const int n = nombre_de_points(p);
    const float t = Moniteur(p);
    N += n;
    T += static_cast<double>(t) * n;
    // The last column is the scan's time in minutes: 3000 points of 2 s give 100.
    const std::string rest = rt::fmt("(I3,5X,4(2X,F15.5),I8,10X,F8.0)", p, Xmin(p), Xmax(p), step_size(p), t, n,
                                     static_cast<float>(static_cast<double>(t) * n / 60.0));
    f.push_back("!     #" + rest);
    w.push_back("      #" + rest);
  }
  // The mean is weighted by points: 1000 points of 1 s and 3000 of 3 s give 10000 / 4000 = 2.5 s,
  // not 2 s. The total counting time is therefore the same before and after scaling.
  const float tc = static_cast<float>(T / N);
  const std::string time_line = "data are normalised to a constant acquisition time: " + rt::fmt("(F15.5)", tc) + " sec.",
                    points_line = "total number of points     : " + rt::fmt("(I8)", N),
                    hours_line = "total counting time (hours): " + rt::fmt("(F8.1)", static_cast<float>(T / 3600.0));
  f.push_back("!");
  for (const std::string* s : {&time_line, &points_line, &hours_line}) f.push_back("! " + *s);
  f.push_back("!");
  f.push_back("!" + std::string(120, '-'));
  w.push_back(" ");
  for (const std::string* s : {&time_line, &points_line, &hours_line}) w.push_back("  " + *s);

  const std::vector<Point> pts = normalised_points(tc);
  int k = 0;
  // A single scan is written in its own order, without sorting or averaging.
  for (const Point& q : Npat < 2 ? pts : merged(pts)) {
    f.push_back(rt::fmt("(3(1X,F15.5))", q.x, q.y, q.s));
    // k numbers the data lines from 1, without the header. A false result ends the routine before
    // the disk is touched.
    if (!export_line_written(path, f.back(), ++k)) return;
  }

  // Written beside, then renamed over the file.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    for (const std::string& line : f) out << line << '\n';
    // Closing flushes the buffer, so a write that fails late shows in the stream's state. It also
    // has to come before the rename, as some platforms refuse to rename an open file.
    out.close();
    if (!out || rt::rename_file(part, path, true) != 0) {
      rt::delete_file(part);
      message_box(" ! Cannot write " + path + " !", message_caption);
      return;
    }
  }
  // Set before the command mode returns, so both modes leave their result here.
  last_normalisation = r;
  if (cmd) return;
  if (file_hooks.normalisation_window) file_hooks.normalisation_window(r.window_title, r.window_lines);

  message_box(" >> The " + file_name + " file has been created.", "Curvane message:");
  legend_filename.write = true;
  // The scans stay as they were when the new file cannot be read.
  const int old_npat = Npat, old_plot = nb_pattern_to_plot, old_format = Num_file_format;
  const std::string old_name = current_file_name;
  const auto old_slot = data_file(1);
  Num_file_format = 1;
  // The counts start from zero so that the new file takes the place of the scans instead of being
  // added after them.
  Npat = nb_pattern_to_plot = 0;
  current_file_name = path;
  lecture_fichier();
  if (!Lecture_ok) {
    Npat = old_npat;
    nb_pattern_to_plot = old_plot;
    Num_file_format = old_format;
    current_file_name = old_name;
    data_file(1) = old_slot;
    return;
  }
  if (command_hooks.modification_menus) command_hooks.modification_menus();
  if (file_hooks.redraw) file_hooks.redraw();
}

void constant_time_normalization_command() {
  // Logged first, so the command appears in the log even when the normalisation is then refused.
  if (log_file) write_log_file("> Constant time normalization of data");
  constant_time_normalization("");
}

}  // namespace curvane
