/*
 * Reads files of single-crystal scans, where a line starting with "FILE" opens each block, and
 * moves the display from scan to scan. A first pass counts the blocks and finds the largest point
 * count, so that the arrays can be remade before a second pass fills one pattern per block. The
 * scan on show is num_file_on_screen; its axis, limits and points are then copied to the shared
 * display variables and the tmp_ arrays. Stepping works on that number when several scans are
 * loaded, and on the numeric file extension otherwise; the automatic run repeats such steps until
 * it is told to stop.
 */
#include "curvane/model/files/sxtal_scans.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/files/reallocation.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

using namespace files_detail;

// The lower monitor limit also keeps the later division by the monitor away from zero.
constexpr float q_tolerance = 0.01f, lowest_monitor = 0.01f;

int hklrama_step = 0;

void erroneous_format(int line) {
  refuse("=> Erroneous format ! (line " + std::to_string(line) + ")", " => Erroneous format !");
}

// Each scan's X title, X space and kind of data, set with the scan when
// it is shown (the scans of one file may differ).
struct Scan_Axis {
  std::string title;
  int space = 1;
  bool two_theta = true;
};
// Indexed by pattern number minus one; reading a scan overwrites its own entry and leaves the
// others.
std::vector<Scan_Axis> scan_axes;

// Reads the points of one scan into pattern n; false after its report.
bool read_sxtal_scan(Data_Lines& lines, int n, int type, int count, const float hkl[3]) {
  // The caller has already checked that n is a valid pattern and that count is at least 1.
  if (count > MaxPoints) {
    too_many_points();
    return false;
  }
  std::vector<float> monitor(static_cast<std::size_t>(count), 1.0f);
  int axis = -1;
  std::string rec;
  for (int i = 1; i <= count; ++i) {
    const int ios = lines.next(rec);
    if (ios < 0) {
      early_end(lines.line() + 1);
      return false;
    }
    float x = 0.0f, y = 0.0f;
    if (type == 0) {
      float q[3], mon = 0.0f;
      const bool read = ios == 0 && read_fields(rec, "(F7.3,F7.3,F7.3,F6.0,F7.0)", rt::InList(&q[0], &q[1], &q[2], &y, &mon));
      if (read && mon < lowest_monitor) {
        refuse("! Problem with monitor value ! (line " + std::to_string(lines.line()) + ")",
               " => ! Problem with monitor value!", true);
        return false;
      }
      if (!read) {
        refuse("! Problem ! (line " + std::to_string(lines.line() + (ios > 0 ? 1 : 0)) + ")", " => ! Problem !");
        return false;
      }
      // The scanned index is the first one whose value at the first point is more than 0.01 from
      // the block's hkl. For hkl (1 0 2) and a first point (1.000 0.000 1.950), the third differs
      // by 0.05, so x is the third index for the whole scan. A first point lying on hkl itself
      // shows no direction and is refused.
      if (i == 1) {
        for (int c = 0; c < 3 && axis < 0; ++c)
          if (std::abs(hkl[c] - q[c]) > q_tolerance) axis = c;
        if (axis < 0) {
          refuse("! Problem with Q scan (line " + std::to_string(lines.line()) + ")", " => ! Problem !");
          return false;
        }
      }
      x = q[axis];
      monitor[static_cast<std::size_t>(i - 1)] = mon;
    } else {
      float v[5];
      if (ios != 0 || !read_reals(rec, v, 5)) {
        refuse("! Problem ! (line " + std::to_string(lines.line() + (ios > 0 ? 1 : 0)) + ")", " => ! Problem !");
        return false;
      }
      // Angles are held in hundredths: 4512 becomes 45.12. Type 2 takes the second value of the
      // line, type 1 the first.
      x = (type == 2 ? v[1] : v[0]) / 100.0f;
      y = v[4];
    }
    X(i, n) = x;
    Y(i, n) = y;
    sigY(i, n) = counting_sigma(y);
  }
  // Brings the points to the mean monitor: monitors 100 and 300 have the mean 200, so counts 50
  // and 150 both become 100. The sigmas were taken from the raw counts above and get the same
  // factor, which keeps the relative errors.
  if (type == 0) {
    float sum = 0.0f;
    for (const float m : monitor) sum += m;
    if (sum > 0.0f) {
      const float mean = sum / static_cast<float>(count);
      for (int i = 1; i <= count; ++i) {
        const float m = monitor[static_cast<std::size_t>(i - 1)];
        Y(i, n) = mean * Y(i, n) / m;
        sigY(i, n) = mean * sigY(i, n) / m;
      }
    }
  }
  static constexpr const char* titles[] = {" Qh (r.l.u.)", " Qk (r.l.u.)", " Ql (r.l.u.)"};
  if (scan_axes.size() < static_cast<std::size_t>(n)) scan_axes.resize(static_cast<std::size_t>(n));
  // axis is a valid index here for type 0, since count is at least 1 and the first point either
  // set it or ended the reading.
  scan_axes[static_cast<std::size_t>(n - 1)] = type == 0   ? Scan_Axis{titles[axis], 7, false}
                                              : type == 1 ? Scan_Axis{legend_2theta, 1, true}
                                                          : Scan_Axis{legend_omega, 6, false};
  nombre_de_points(n) = count;
  return true;
}

// The scan's label: "#n (h k l)", the indices rounded, four columns each.
std::string scan_label(int n, const float hkl[3]) {
  if (n >= 100000) return {};
  // Scan 3 at (1 0 -2) gives "#3 (   1   0  -2)"; select_hkl_reflexion can read the number back
  // from this form.
  std::string s = "#" + std::to_string(n) + " (";
  for (int c = 0; c < 3; ++c) s += rt::fmt("(I4)", static_cast<int>(std::lround(hkl[c])));
  return s + ")";
}

}  // namespace

void read_sxtal_scans() {
  Data_Lines lines(data_unit, 0);
  if (lines.restart(0) != 0) return erroneous_format(1);
  // First pass: the blocks and their largest count.
  int nscans = 0, largest = 0, after_file = -1;
  std::string rec;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return erroneous_format(lines.line() + 1);
    if (rec.compare(0, 4, "FILE") == 0) {
      ++nscans;
      after_file = 0;
      continue;
    }
    // The point count stands two lines below "FILE": the counter goes 0, 1, 2, is read at 2, and
    // then rests at -1 until the next block.
    if (after_file >= 0 && ++after_file == 2) {
      float n = 0.0f;
      // The upper bound keeps the conversion to int in range. A count that does not read is passed
      // over here and refused in the second pass.
      if (read_reals(rec, &n, 1) && n >= 0.0f && n < 2.0e9f) largest = std::max(largest, static_cast<int>(n));
      after_file = -1;
    }
  }
  if (nscans == 0) return erroneous_format(lines.line());
  // A scan cannot hold more points than the file has lines.
  if (largest > lines.line()) return erroneous_format(lines.line());
  const bool multi = nscans > 1;
  const std::string name(rt::trim(current_file_name));
  if (multi) {
    // X, Y, sigY and the work arrays of 2 nscans patterns of 2 largest points.
    std::string refusal;
    // Asked before reallocate_patterns frees anything, so a refusal leaves the present arrays
    // alone. Ten scans of at most 50 points ask for 20 x 100 places at 16 bytes, or 32000 bytes.
    if (!rt::memory_fits(rt::bytes_for({2 * std::int64_t(nscans), 2 * std::int64_t(std::max(largest, 1))}, 4 * 4),
                         "the scans of", name, &refusal))
      return refuse(refusal, "");
    // The names and flags below are set after this call because it runs init_param, and Npat
    // returns to 0 so that the second pass numbers the scans from 1.
    reallocate_patterns(2 * nscans, 2 * std::max(largest, 1));
    sup_file = true;
    scroll_name.selected = scroll_name.raw = name;
    const Name_Directory nd = get_name_directory(name);
    current_file = nd.name;
    if (!nd.dir.empty()) data_directory = nd.dir;
    file_type.multi_scans = true;
    Npat = 0;
  }
  // Sized after any reallocation, when MaxCourbes is final; read_sxtal_scan then needs a sigma
  // column n for pattern n.
  qhc_pat.resize(3, MaxCourbes, 0.0f);
  own_sigma_columns();
  if (lines.restart(0) != 0) return erroneous_format(1);

  // Second pass: every block into its pattern.
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return erroneous_format(lines.line() + 1);
    if (rec.compare(0, 4, "FILE") != 0) continue;
    if (multi) ++Npat;
    const int n = Npat;
    if (n < 1 || n > MaxCourbes) return too_many_patterns(lines.line());
    data_file(n).comment = rec.substr(0, std::min<std::size_t>(rec.size(), 132));
    data_file(n).name = name;
    data_file(n).format = 57;
    std::string head[7];  // lines 2 to 8 of the block
    for (std::string& h : head)
      if (lines.next(h) != 0) return erroneous_format(lines.line() + 1);
    float count = 0.0f;
    // The negated comparisons also refuse a NaN. With the whole head read, the last line is the
    // block's 8th, so 5 less points at the count on its 3rd.
    if (!read_reals(head[1], &count, 1) || !(count >= 1.0f) || !(count < 2.0e9f))
      return erroneous_format(lines.line() - 5);
    const std::size_t colon = head[3].find(':');
    if (colon == std::string::npos) return erroneous_format(lines.line() - 3);
    int type = 0;
    // A scan type that does not read, or is outside 0 to 2, is treated as 0, the Q scan.
    if (rt::list_read(head[3].substr(colon + 1), rt::InList(&type)) != 0 || type < 0 || type > 2) type = 0;
    float v[7];
    if (!read_reals(head[6], v, 7)) return erroneous_format(lines.line());
    const float hkl[3] = {v[4], v[5], v[6]};
    if (!read_sxtal_scan(lines, n, type, static_cast<int>(count), hkl)) return;
    for (int c = 1; c <= 3; ++c) qhc_pat(c, n) = hkl[c - 1];
    data_file(n).title = scan_label(n, hkl);
  }
  // Must be set before the features are fetched, as they are those of this pattern.
  num_file_on_screen = multi ? 1 : Npat;
  legend_Y.text = legend_neutron;
  get_num_file_on_screen_features();
  Lecture_ok = true;
}

void get_num_file_on_screen_features() {
  const int k = num_file_on_screen;
  if (k < 1 || k > Npat || k > MaxCourbes) return;
  if (file_type.multi_scans) {
    nb_pattern_to_plot = 1;
    pattern(k).color = 255;
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = i == k;
    modif_pattern_color = true;
  }
  if (k <= sigma.size()) sigma(k) = true;
  legend_main.text = data_file(k).comment;
  if (static_cast<std::size_t>(k) <= scan_axes.size()) {
    const Scan_Axis& a = scan_axes[static_cast<std::size_t>(k - 1)];
    legend_X.text = a.title;
    X_space = a.space;
    data_2theta = a.two_theta;
  }
  const int n = std::clamp(nombre_de_points(k), 0, MaxPoints);
  if (n < 1) return;
  THmin = X(1, k);
  THmax = X(n, k);
  // The mean step: 5 points from 10 to 12 give 0.5. A single point has no interval and gets 0.
  step = n > 1 ? (THmax - THmin) / static_cast<float>(n - 1) : 0.0f;
  if (tmp_X.size() < MaxPoints) allocate_tmp_arrays();
  for (int i = 1; i <= n; ++i) {
    tmp_X(i) = X(i, k);
    tmp_Y(i) = Y(i, k);
    // Falls back on column 1 when sigY has no column for this pattern.
    tmp_sigY(i) = sigY.cols() >= k ? sigY(i, k) : sigY(i, 1);
  }
  tmp_npts = n;
  tmp_data_2theta = data_2theta;
  tmp_data_tof = data_tof;
  tmp_legende_principale = legend_main.text;
  tmp_file_format = data_file(k).format;
  tmp_file_name = data_file(k).name;
  tmp_fichier_reduit = std::string(rt::trim(fichier_reduit));
}

void plot_another_hkl(int step_by, bool& done) {
  if (file_type.multi_scans) {
    // The number stops at either end: on scan 5 of 5, a step of 1 stays at 5. done is not touched
    // here, so an automatic run over loaded scans goes on until stop_HKLrama is set.
    num_file_on_screen = std::clamp(num_file_on_screen + step_by, 1, std::max(Npat, 1));
    get_num_file_on_screen_features();
    if (file_hooks.redraw) file_hooks.redraw();
    return;
  }
  const std::string old = current_file_name;
  const int dot = rt::file_name_dot(old, rt::Dot::first);
  if (dot == 0) return;
  const std::string ext(rt::trim(old.substr(static_cast<std::size_t>(dot))));
  // At most nine digits, so std::stoi cannot overflow.
  if (ext.empty() || ext.find_first_not_of("0123456789") != std::string::npos || ext.size() > 9) return;
  const int next = std::stoi(ext) + step_by;
  // The dot position counts from 1, so the part kept includes the dot: "scan.007" with a step of 1
  // gives "scan.008".
  const std::string name = old.substr(0, static_cast<std::size_t>(dot)) + rt::fmt("(I3.3)", next);
  if (next < 0 || !rt::file_exists(name)) {
    current_file_name = old;
    done = true;
    return;
  }
  done = false;
  Npat = nb_pattern_to_plot = 0;
  Num_file_format = 57;
  current_file_name = name;
  lecture_fichier();
  if (file_hooks.redraw) file_hooks.redraw();
  if (file_hooks.display_file_infos) file_hooks.display_file_infos();
  sup = 0;
}

void select_hkl_reflexion(std::string_view chosen) {
  const std::string s(rt::trim(rt::adjustl(chosen)));
  if (s.size() < 2) {
    click_on_ok = false;
    return;
  }
  int c = 0;
  // From "#12 (   1   0   2)" this takes "12", the text between the first character and the first
  // blank. With scan 5 on screen the step passed on is then 7.
  if (rt::list_read(s.substr(1, s.find(' ') == std::string::npos ? std::string::npos : s.find(' ') - 1),
                    rt::InList(&c)) != 0) {
    click_on_ok = false;
    return;
  }
  click_on_ok = true;
  bool done = false;
  plot_another_hkl(c - num_file_on_screen, done);
}

void hklrama(std::string_view mode) {
  stop_HKLrama = false;
  if (mode == "stop") {
    hklrama_step = 0;
    return;
  }
  // Any mode other than "stop" and "rewind" runs forward.
  hklrama_step = mode == "rewind" ? -1 : 1;
  bool done = false, first = true;
  for (;;) {
    plot_another_hkl(hklrama_step, done);
    if (first) {
      if (file_hooks.close_stop_box) file_hooks.close_stop_box();
      if (file_hooks.open_stop_box) file_hooks.open_stop_box();
      first = false;
    }
    if (stop_HKLrama || done) break;
    if (file_hooks.wait_one_second) file_hooks.wait_one_second();
    // Tested again after the wait, so a stop that arrives during it takes effect before another
    // scan is drawn.
    if (stop_HKLrama) break;
  }
  if (file_hooks.close_stop_box) file_hooks.close_stop_box();
}

void proc_stop_hklrama() {
  if (file_hooks.close_stop_box) file_hooks.close_stop_box();
  // The loop in hklrama polls this flag and ends at its next test.
  stop_HKLrama = true;
}

}  // namespace curvane
