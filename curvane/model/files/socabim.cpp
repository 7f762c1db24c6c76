// The Socabim files (format 9 by the extension: .uxd, .dql; format 56:
// every scan of a UXD file). A UXD scan is a header of _KEY=value lines,
// a data-kind line, then its counts or count rates, blank-separated or
// split at TABs, ";" or ","; shown as counts or as counts per second, as
// the user chose at the first UXD file of the run.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

using namespace files_detail;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

enum class Kind { none, counts, cps, theta_counts, theta_cps };

void erroneous_format(int line) {
  refuse("! Erroneous format ! (line " + std::to_string(line) + ")", " => ! Erroneous format !");
}

// The text after the first "=", or none.
std::optional<std::string> value_of(std::string_view rec) {
  const std::size_t eq = rec.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::string(rec.substr(eq + 1));
}

// What carries over from one range to the next within a file: the step
// time and the wavelength (a header before the first range holds them
// for all).
struct Scan_State {
  float step_time = 0.0f, wave = 0.0f;
};

// How a scan's reading ended.
enum class Scan_End { failed, read, clamped };

// One scan into pattern p (its sigmas in column `column`). first_only:
// the reader of one scan. clamped: the scan stopped at MaxPoints, after
// the message.
Scan_End read_uxd_scan(Data_Lines& lines, int p, bool first_only, int column, Scan_State& st) {
  constexpr Scan_End failed = Scan_End::failed;
  Kind kind = Kind::none;
  int declared = 0;  // the scan's _STEPCOUNT, 0 without one
  std::string raw, rec;
  // The header, up to its data-kind line.
  while (kind == Kind::none) {
    const int ios = lines.next(raw);
    if (ios != 0) {
      erroneous_format(lines.line() + 1);
      return failed;
    }
    Lecture_ok = true;
    rec = raw.substr(0, std::min<std::size_t>(raw.size(), 512));
    if (rt::trim(rec).empty()) continue;
    const std::optional<std::string> v = value_of(rec);
    const bool blank_value = !v || rt::trim(*v).empty();
    const auto number = [&](std::string_view key, float& target) {
      if (blank_value) return true;
      if (read_reals(*v, &target, 1)) return true;
      line_error("Error reading the \"" + std::string(key) + "\" value", lines.line());
      return false;
    };
    if (starts_with(rec, "_DRIVE")) {
      if (!v) continue;
      std::string word(rt::trim(rt::adjustl(*v)));
      word = word.substr(0, word.find_first_of(" \t"));
      if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"') && word.back() == word.front())
        word = word.substr(1, word.size() - 2);
      if (word == "COUPLED") {
        legend_X.text = legend_2theta;
        X_space = 1;
        data_2theta = true;
      } else if (word == "PHI" || word == "OMEGA") {
        legend_X.text = word == "PHI" ? legend_phi : legend_omega;
        X_space = word == "PHI" ? 8 : 6;
        data_2theta = false;
        change_legende = true;
        data_single_crystal = true;
      }
    } else if (starts_with(rec, "_DATEMEASURED")) {
      experiment_date = v ? std::string(rt::trim(*v)) : std::string();
    } else if (starts_with(rec, "_COUNTS")) {
      kind = Kind::counts;
    } else if (starts_with(rec, "_CPS")) {
      kind = Kind::cps;
    } else if (starts_with(rec, "_2THETACOUNTS")) {
      kind = Kind::theta_counts;
    } else if (starts_with(rec, "_2THETACPS")) {
      kind = Kind::theta_cps;
    } else if (starts_with(rec, "_SAMPLE=")) {
      legend_main.text = std::string(rt::trim(*v));
    } else if (starts_with(rec, "_STEPSIZE")) {
      if (!number("_STEPSIZE", step)) return failed;
    } else if (starts_with(rec, "_STEPTIME")) {
      if (!number("_STEPTIME", st.step_time)) return failed;
    } else if (starts_with(rec, "_STEPCOUNT")) {
      if (blank_value) continue;
      int n = 0;
      if (rt::list_read(*v, rt::InList(&n)) != 0) {
        line_error("Error reading the \"_STEPCOUNT\" value", lines.line());
        return failed;
      }
      if (n > MaxPoints) {
        increase_maxpoints(n);
        return failed;
      }
      declared = n;
    } else if (starts_with(rec, "_START")) {
      if (!number("_START", THmin)) return failed;
    } else if (starts_with(rec, "_WL1")) {
      if (!number("_WL1", st.wave)) return failed;
    } else if (starts_with(rec, "_TEMPERATURE")) {
      if (!number("_TEMPERATURE", temperature(p))) return failed;
    }
  }
  // A kind line with "=" is followed by a line the data do not hold.
  if (kind != Kind::cps && rec.find('=') != std::string::npos) {
    for (;;) {
      const int ios = lines.next(raw);
      if (ios != 0) {
        erroneous_format(lines.line() + 1);
        return failed;
      }
      if (!rt::trim(raw).empty()) break;
    }
  }
  // The counts question, once a run.
  if (run_Curvane_by_command_line) uxd_type = true;
  if (!uxd_type && file_hooks.uxd_counts_per_second) {
    const std::optional<bool> cps = file_hooks.uxd_counts_per_second();
    if (!cps) {
      Lecture_ok = false;
      return failed;
    }
    data_CPS = *cps;
    uxd_type = true;
  }
  const bool rates = kind == Kind::cps || kind == Kind::theta_cps;
  // Counts per second shown, or rates turned into counts, need the step
  // time.
  if ((data_CPS || rates) && st.step_time < eps) {
    info_text = " \"STEP_TIME\" item not defined in the .UXD file !";
    message_box(info_text, caption(true));
    Lecture_ok = false;
    return failed;
  }
  Moniteur(p) = st.step_time;
  step_size(p) = step;
  if (st.wave > 0.0f) longueur_d_onde(p) = st.wave;
  const bool with_angle = kind == Kind::theta_counts || kind == Kind::theta_cps;
  // The layout, from the first data line.
  char sep = 0;
  {
    const int ios = lines.next(raw);
    if (ios > 0) {
      line_error(" ", lines.line() + 1);
      return failed;
    }
    if (ios < 0) {
      refuse("! No data after the data-kind line (line " + std::to_string(lines.line()) + ") !",
             " => ! No data in the scan !");
      return failed;
    }
    for (char c : {'\t', ';', ','})
      if (raw.find(c) != std::string::npos) {
        sep = c;
        break;
      }
    lines.unread();
  }
  int n = 0;
  bool points_left = true;
  int end_line = 0;  // where the scan's counts end: the next scan's line, or past the file's last
  for (;;) {
    const int ios = lines.next(raw);
    if (ios < 0) {
      end_line = lines.line() + 1;
      break;
    }
    if (ios > 0) {
      line_error(" Error at line #: " + rt::fmt("(I6)", lines.line() + 1), lines.line() + 1);
      break;
    }
    rec = raw.substr(0, std::min<std::size_t>(raw.size(), 512));
    const std::string s(rt::trim(rt::adjustl(rec)));
    // Empty lines, and lines of blanks and TABs only, are passed over.
    if (s.find_first_not_of(" \t") == std::string::npos) continue;
    if (s[0] == ';') {
      end_line = lines.line();
      if (first_only && n >= declared)
        message_box(" ! Only the first scan of this multiple scan file can be displayed  !", caption());
      break;
    }
    // The intensities of the line.
    std::vector<std::string> fields;
    if (sep != 0) {
      std::size_t from = 0;
      for (;;) {
        const std::size_t at = s.find(sep, from);
        fields.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
      }
      if (with_angle) {
        float angle = 0.0f;
        if (!read_reals(fields.front(), &angle, 1)) {
          line_error("", lines.line());
          break;
        }
        fields.erase(fields.begin());
      }
    } else {
      // The fields nombre_de_colonnes counts (a field it counts that the
      // line does not hold leaves an empty one, which does not read).
      const int m = nombre_de_colonnes(s);
      std::size_t pos = 0;
      for (int k = 0; k < m; ++k) {
        pos = s.find_first_not_of(" \t", std::min(pos, s.size()));
        if (pos == std::string::npos) {
          fields.emplace_back();
          continue;
        }
        const std::size_t end = s.find_first_of(" \t", pos);
        fields.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
      }
      if (with_angle && !fields.empty()) fields.erase(fields.begin());
    }
    if (n + static_cast<int>(fields.size()) > MaxPoints) {
      too_many_points();
      points_left = false;
      break;
    }
    bool bad = false;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (!read_reals(fields[k], &Y(n + 1, p), 1)) {
        line_error((sep == 0 ? (with_angle ? " >> " + rt::fmt("(I6)", n) : " >>  " + s.substr(0, 256))
                             : "n = " + rt::fmt("(I6)", n + 1)),
                   lines.line());
        bad = true;
        break;
      }
      ++n;
    }
    if (bad) break;
  }
  if (!Lecture_ok && points_left) return failed;
  // A scan with fewer counts than it declares is cut short.
  if (points_left && n > 0 && n < declared) {
    early_end(end_line);
    return failed;
  }
  if (n == 0) {
    refuse("! No data after the data-kind line (line " + std::to_string(lines.line()) + ") !",
           " => ! No data in the scan !");
    return failed;
  }
  // The scan's points, converted as the user chose.
  nombre_de_points(p) = n;
  const float t = st.step_time;
  for (int i = 1; i <= n; ++i) {
    X(i, p) = THmin + static_cast<float>(i - 1) * step;
    const float y = Y(i, p);
    float yk = y, s = 0.0f;
    if (!rates) {
      if (data_CPS) {
        yk = y / t;
        s = std::sqrt(std::abs(y)) / t;
      } else {
        s = std::sqrt(std::abs(y));
      }
    } else if (data_CPS) {
      s = std::sqrt(t * std::abs(y)) / t;
    } else {
      yk = y * t;
      s = std::sqrt(std::abs(yk));
    }
    Y(i, p) = yk;
    sigY(i, column) = floored_sigma(s);
  }
  if (n > 0) {
    const auto [xl, xh] = std::minmax_element(&X(1, p), &X(1, p) + n);
    const auto [yl, yh] = std::minmax_element(&Y(1, p), &Y(1, p) + n);
    Xmin(p) = *xl;
    Xmax(p) = *xh;
    Ymin(p) = *yl;
    Ymax(p) = *yh;
  }
  return points_left ? Scan_End::read : Scan_End::clamped;
}

}  // namespace

void data_socabim(std::string_view mode) {
  const bool multi = mode == "multi";
  Data_Lines lines(data_unit, lines_passed);
  Scan_State st;
  if (!multi) {
    read_uxd_scan(lines, Npat, true, 1, st);
    return;
  }
  sigma_arrays = true;
  allocate_sigma_arrays();
  sigY.fill(0.0f);
  int loaded = 0;
  std::string rec;
  for (;;) {
    // Blank lines and ";" remarks between the scans; the file's end.
    int ios = 0;
    while ((ios = lines.next(rec)) == 0) {
      const std::string t(rt::trim(rt::adjustl(rec)));
      if (!t.empty() && t[0] != ';') break;
    }
    if (ios < 0) break;
    if (ios > 0) return line_error("", lines.line() + 1);
    lines.unread();
    if (loaded + 1 >= MaxCourbes) {
      // MaxCourbes - 1 scans at most (the last slot is the calculated
      // pattern's); no empty pattern counted.
      max_patterns_warning(" ", " ");
      break;
    }
    const int p = loaded + 1;
    data_file(p).name = current_file_name;
    data_file(p).format = Num_file_format;
    // A scan cut at MaxPoints stays (the user was told); any other fault
    // refuses the file.
    if (read_uxd_scan(lines, p, false, p, st) == Scan_End::failed) return;
    loaded = p;
    sigma(p) = true;
  }
  if (loaded == 0) return early_end(lines.line() + 1);
  Npat = nb_pattern_to_plot = loaded;
  Lecture_ok = true;
}

void data_baxs_dql() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string raw;
  for (;;) {
    const int ios = lines.next(raw);
    if (ios != 0) {
      refuse("! No \"[Data]\" line in the file (line " + std::to_string(lines.line() + 1) + ") !",
             " => ! Erroneous format !");
      return;
    }
    const std::string s = rt::adjustl(raw.substr(0, std::min<std::size_t>(raw.size(), 256)));
    if (starts_with(s, "Alpha1=")) {
      if (!read_reals(s.substr(7), &longueur_d_onde(p), 1))
        return line_error("Error reading the \"Alpha1\" value", lines.line());
    } else if (starts_with(s, "[Data]")) {
      break;
    }
  }
  if (lines.next(raw) != 0) return erroneous_format(lines.line() + 1);
  int n = 0;
  for (;;) {
    const int ios = lines.next(raw);
    if (ios < 0) break;
    if (ios > 0) return line_error("Error reading X and Y data", lines.line() + 1);
    const std::string s = rt::adjustl(raw.substr(0, std::min<std::size_t>(raw.size(), 256)));
    const std::size_t c1 = s.find(','), c2 = s.rfind(',');
    if (c1 == std::string::npos || c2 == c1)
      return line_error("! A data line without its two commas !", lines.line());
    if (n == MaxPoints) return too_many_points();
    const int i = n + 1;
    if (!read_reals(s.substr(0, c1), &X(i, p), 1) || !read_reals(s.substr(c1 + 1, c2 - c1 - 1), &Y(i, p), 1))
      return line_error("Error reading X and Y data", lines.line());
    sigY(i, 1) = counting_sigma(Y(i, p));
    n = i;
  }
  if (n == 0) return early_end(lines.line() + 1);
  nombre_de_points(p) = n;
  Lecture_ok = true;
}

void read_socabim() {
  if (BAXS_file.DQL) {
    file_type.DQL = true;
    data_baxs_dql();
  } else {
    file_type.UXD = true;
    data_socabim("single");
  }
}

}  // namespace curvane
