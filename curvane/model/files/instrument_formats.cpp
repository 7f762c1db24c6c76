// The readers of the instrument formats: an equally spaced abscissa from
// a start, a step and an end (or a count), the counts, and a sigma for
// every point; and the time-of-flight banks of format 14.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

using namespace files_detail;

constexpr std::string_view range_text = "Error reading the \"2Theta_min step 2Theta_max\" line";
constexpr std::string_view counts_text = "Error reading the counts";
constexpr std::string_view sigmas_text = "Error reading the sigmas";
constexpr std::string_view few_points = "! Problem with THmin, step & THmax !";
constexpr std::string_view few_points_log = " => ! Problem with THmin, step & THmax !";

// A header line; false after the report (an early end or a read error).
bool header_line(Data_Lines& lines, std::string& rec, std::string_view text) {
  const int ios = lines.next(rec);
  if (ios == 0) return true;
  if (ios < 0)
    early_end(lines.line() + 1);
  else
    line_error(text, lines.line() + 1);
  return false;
}

// n free-form values after the report of an early end or a bad value.
bool values_across(Data_Lines& lines, float* v, int n, std::string_view text) {
  int ios = 0;
  if (read_reals_across(lines, v, n, ios)) return true;
  if (ios < 0)
    early_end(lines.line() + 1);
  else
    line_error(text, lines.line());
  return false;
}

// Start, step and end in free form into THmin, step and THmax.
bool range_across(Data_Lines& lines, std::string_view text) {
  float r[3];
  if (!values_across(lines, r, 3, text)) return false;
  THmin = r[0];
  step = r[1];
  THmax = r[2];
  return true;
}

struct Range_Checks {
  bool end_above_start = true;
  std::string_view end_log;
  bool short_end = false, short_few = false;
  int line = 0;  // the line of the range, named in a refusal
};

// The count of the range after its checks; 0 after a refusal.
int checked_points(const Range_Checks& c) {
  const std::string at = c.line > 0 ? " (line " + std::to_string(c.line) + ")" : std::string();
  if (c.end_above_start && !(THmax > THmin)) {
    refuse("! THmin <= THmax !" + at, c.end_log, c.short_end);
    return 0;
  }
  const int n = range_points(THmin, step, THmax);
  if (n > MaxPoints) {
    increase_maxpoints(n);
    return 0;
  }
  if (n < 2) {
    refuse(std::string(few_points) + at, few_points_log, c.short_few);
    return 0;
  }
  return n;
}

void equal_steps(int p, int n) {
  for (int i = 1; i <= n; ++i) X(i, p) = THmin + static_cast<float>(i - 1) * step;
  nombre_de_points(p) = n;
}

// Records of fixed fields holding `per_record` points each, for points
// 1 .. n: add(i, items) gives the targets of point i.
// A record shorter than the fields of its points (width characters a
// point, the numbers right-aligned) was cut short.
template <class Add>
bool point_records(Data_Lines& lines, int n, int per_record, int width, std::string_view fmt, std::string_view text,
                   Add add) {
  std::string rec;
  for (int first = 1; first <= n; first += per_record) {
    if (!header_line(lines, rec, text)) return false;
    const int points = std::min(n, first + per_record - 1) - first + 1;
    if (static_cast<int>(rt::len_trim(rec)) < points * width) {
      refuse("! The file is cut short at line " + std::to_string(lines.line()) + ": it holds fewer points than announced !",
             " => ! A line is cut short !");
      return false;
    }
    rt::InList items;
    for (int i = first; i <= std::min(n, first + per_record - 1); ++i) add(i, items);
    if (!read_fields(rec, fmt, items)) {
      line_error(text, lines.line());
      return false;
    }
  }
  return true;
}

// Sigmas from detector numbers m: counts and detector numbers at or below
// the threshold become 1.0, sigma = sqrt(|Y| f / m); the mean number of
// detectors.
void detector_sigmas(int p, int n, std::vector<float>& m, float f, float threshold, bool below) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    float& c = Y(i, p);
    float& d = m[static_cast<std::size_t>(i - 1)];
    if (below ? c < threshold : c <= threshold) c = 1.0f;
    if (below ? d < threshold : d <= threshold) d = 1.0f;
    sigY(i, 1) = std::sqrt(std::abs(c) * f / d);
    sum += d;
  }
  nb_det_moy = static_cast<float>(sum / n);
}

std::vector<float> free_values(Data_Lines& lines, int n, std::string_view text, bool& ok) {
  std::vector<float> v(static_cast<std::size_t>(n));
  ok = values_across(lines, v.data(), n, text);
  return v;
}

}  // namespace

// Format 2: the first of the first 15 lines that reads as start, step and
// end (a title may follow them), then the counts.
void lecture_fichier_instrm0() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  bool found = false;
  for (int k = 1; k <= 15 && !found; ++k) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0 || rt::trim(rec).empty()) continue;
    float r[3];
    rt::InList items(&r[0], &r[1], &r[2]);
    if (rt::list_read(rec, items) != 0) continue;
    if (!std::isfinite(r[0]) || !std::isfinite(r[1]) || !std::isfinite(r[2])) {
      message_box(" Error reading the \"2Theta_min step 2Theta_max\" line  (line " + std::to_string(lines.line()) + ")",
                  "Curvane message: ERROR in file  " + std::string(rt::trim(current_file_name)));
      Lecture_ok = false;
      return;
    }
    THmin = r[0];
    step = r[1];
    THmax = r[2];
    found = true;
    // The text after the third field is the title.
    std::size_t pos = 0;
    for (int f = 0; f < 3; ++f) {
      pos = rec.find_first_not_of(" ,\t", pos);
      pos = rec.find_first_of(" ,\t", pos);
      if (pos == std::string::npos) break;
    }
    if (pos != std::string::npos) {
      const std::string title(rt::trim(rt::adjustl(std::string_view(rec).substr(pos + 1))));
      if (!title.empty()) legend_main.text = title;
    }
  }
  if (!found) {
    line_error(range_text, lines.line());
    return;
  }
  const int n = checked_points({true, " => Problem: ! THmin <= THmax ! ", true, false, lines.line()});
  if (n == 0) return;
  bool ok = false;
  const std::vector<float> y = free_values(lines, n, counts_text, ok);
  if (!ok) return;
  for (int i = 1; i <= n; ++i) {
    Y(i, p) = y[static_cast<std::size_t>(i - 1)];
    sigY(i, 1) = counting_sigma(Y(i, p));
  }
  equal_steps(p, n);
}

// Format 3: the range, then ten (detectors, count) pairs a line.
void lecture_fichier_instrm1() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  if (!range_across(lines, " Error reading the \"2Theta_min step 2theta_max\" line")) return;
  const int n = checked_points({true, " => Problem: THmin <= THmax ! ", false, false, lines.line()});
  if (n == 0) return;
  std::vector<float> m(static_cast<std::size_t>(n));
  if (!point_records(lines, n, 10, 8, "(10(F2.0,F6.0))", counts_text, [&](int i, rt::InList& items) {
        items.add(&m[static_cast<std::size_t>(i - 1)]).add(&Y(i, p));
      }))
    return;
  detector_sigmas(p, n, m, 1.0f, 1.0e-5f, false);
  equal_steps(p, n);
  raw_sigma(p) = true;
}

// Format 4: five header lines (the title on the second, start and step on
// the fourth, the count on the fifth), then ten (detectors, count) pairs a
// line.
void lecture_fichier_instrm3() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (!header_line(lines, rec, "Error reading line 1 ")) return;
  if (!header_line(lines, rec, "Error reading line 2 ")) return;
  const std::string title(rt::trim(rt::sub(rt::ftext(288, rec), 33, 288)));
  if (!header_line(lines, rec, "Error reading line 3 ")) return;
  if (!header_line(lines, rec, "Error reading line 4")) return;
  float h[9];
  if (!read_reals(rec, h, 9)) {
    line_error("Error reading line 4", lines.line());
    return;
  }
  THmin = h[2];
  step = h[8];
  if (THmin > 180.0f) {
    refuse("! Erroneous format: THmin > 180.00 !", " => ! Erroneous format: THmin > 180.00 !");
    return;
  }
  if (!header_line(lines, rec, "Error reading line 5 ")) return;
  int n = 0;
  if (rt::read_formatted(rec, "(I4)", rt::InList(&n)) != 0) {
    line_error("Error reading line 5 ", lines.line());
    return;
  }
  if (n > MaxPoints) {
    npts = MaxPoints;
    increase_maxpoints(n);
    return;
  }
  if (n < 2) {
    refuse(few_points, few_points_log);
    return;
  }
  npts = n;
  std::vector<float> m(static_cast<std::size_t>(n));
  if (!point_records(lines, n, 10, 10, "(10(F2.0,F8.0))", counts_text, [&](int i, rt::InList& items) {
        items.add(&m[static_cast<std::size_t>(i - 1)]).add(&Y(i, p));
      }))
    return;
  detector_sigmas(p, n, m, 1.0f, 1.0e-5f, false);
  THmax = THmin + static_cast<float>(n - 1) * step;
  if (THmax > 180.0f) {
    refuse("! Erroneous format: THmax > 180.00 !", " => ! Erroneous format: THmax > 180.00 !");
    return;
  }
  equal_steps(p, n);
  if (!title.empty()) legend_main.text = title;
  raw_sigma(p) = true;
}

// Format 5: the range, then a line of ten counts and a line of their ten
// sigmas in turn.
void lecture_fichier_instrm4() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  if (!range_across(lines, "Error reading the \"2Theta_min step 2Theta_max\" line ")) return;
  const int n = range_points(THmin, step, THmax);
  if (n > MaxPoints) {
    increase_maxpoints(n);
    return;
  }
  if (n < 2) {
    refuse(few_points, few_points_log);
    return;
  }
  std::string rec;
  for (int first = 1; first <= n; first += 10) {
    const int last = std::min(n, first + 9);
    rt::InList ys, ss;
    for (int i = first; i <= last; ++i) {
      ys.add(&Y(i, p));
      ss.add(&sigY(i, 1));
    }
    const int width = 8 * (last - first + 1);
    if (!header_line(lines, rec, counts_text)) return;
    if (static_cast<int>(rt::len_trim(rec)) < width) return early_end(lines.line());
    if (!read_fields(rec, "(10F8.0)", ys)) return line_error(counts_text, lines.line());
    if (!header_line(lines, rec, sigmas_text)) return;
    if (static_cast<int>(rt::len_trim(rec)) < width) return early_end(lines.line());
    if (!read_fields(rec, "(10F8.1)", ss)) return line_error(sigmas_text, lines.line());
  }
  // A count below 1e-5 takes the count of the point before it.
  for (int i = 2; i <= n; ++i)
    if (Y(i, p) < 1.0e-5f) Y(i, p) = Y(i - 1, p);
  for (int i = 1; i <= n; ++i)
    if (sigY(i, 1) < 1.0e-5f) sigY(i, 1) = 1.0f;
  equal_steps(p, n);
  raw_sigma(p) = true;
}

// Format 6: the title, two lines, the sigma flag and the monitors, the
// range, the counts and, with the flag, their sigmas.
void lecture_fichier_instrm5() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (!header_line(lines, rec, "Error reading line 1 ")) return;
  const std::string title(rt::trim(rec.substr(0, std::min<std::size_t>(rec.size(), 256))));
  if (!header_line(lines, rec, "Error reading lines 2 & 3 ")) return;
  if (!header_line(lines, rec, "Error reading lines 2 & 3 ")) return;
  if (!header_line(lines, rec, "Error reading line 4 ")) return;
  int unused = 0, flag = 0;
  float a = 0, b = 0, m1 = 0, m2 = 0;
  if (!read_fields(rec, "(I6,1X,2F10.3,I5,2F10.1)", rt::InList(&unused, &a, &b, &flag, &m1, &m2))) {
    line_error("Error reading line 4 ", lines.line());
    return;
  }
  if (!range_across(lines, range_text)) return;
  const int n = checked_points({true, " => ! THmin <= THmax !", false, true, lines.line()});
  if (n == 0) return;
  bool ok = false;
  const std::vector<float> y = free_values(lines, n, counts_text, ok);
  if (!ok) return;
  for (int i = 1; i <= n; ++i) Y(i, p) = y[static_cast<std::size_t>(i - 1)];
  if (flag == 0) {
    const float f = m1 > 1.0f && m2 > 1.0f ? (m1 / m2) * (m1 / m2) : 1.0f;
    for (int i = 1; i <= n; ++i) sigY(i, 1) = floored_sigma(std::sqrt(std::abs(f * Y(i, p))));
  } else {
    if (!point_records(lines, n, 10, 8, "(10F8.2)", sigmas_text,
                       [&](int i, rt::InList& items) { items.add(&sigY(i, 1)); }))
      return;
    raw_sigma(p) = true;
  }
  equal_steps(p, n);
  if (!title.empty()) legend_main.text = title;
}

// Format 7: the title, the step, the start and the monitors, then ten
// (detectors, count) pairs a line up to a line whose first count is -1000;
// the last full line before it is not counted.
void lecture_fichier_instrm6() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (!header_line(lines, rec, "Error reading line 1")) return;
  const std::string title(rt::trim(rec.substr(0, std::min<std::size_t>(rec.size(), 256))));
  float m1 = 0, m2 = 0;
  if (!header_line(lines, rec, "Error reading the \"Step\" parameter")) return;
  if (!read_fields(rec, "(16X,F8.3)", rt::InList(&step))) return line_error("Error reading the \"Step\" parameter", lines.line());
  if (!header_line(lines, rec, "Error reading the \"2Theta_min\" parameter")) return;
  if (!read_fields(rec, "(F8.3)", rt::InList(&THmin)))
    return line_error("Error reading the \"2Theta_min\" parameter", lines.line());
  if (!header_line(lines, rec, "Error reading the \"Monitor\" parameter")) return;
  if (!read_fields(rec, "(2F8.3)", rt::InList(&m1, &m2)))
    return line_error("Error reading the \"Monitor\" parameter", lines.line());
  const float f = m2 >= 1.0f ? m1 / m2 : 1.0f;
  const int max_lines = MaxPoints / 10;
  std::vector<float> m(static_cast<std::size_t>(10 * std::max(max_lines, 1)));
  int read = 0;
  bool marker = false;
  while (read < max_lines) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return line_error(counts_text, lines.line() + 1);
    const int i0 = 10 * read;
    rt::InList items;
    for (int i = i0 + 1; i <= i0 + 10; ++i) items.add(&m[static_cast<std::size_t>(i - 1)]).add(&Y(i, p));
    if (!read_fields(rec, "(10(F2.0,F6.0))", items)) return line_error(counts_text, lines.line());
    if (std::abs(Y(i0 + 1, p) + 1000.0f) < 0.001f) {
      marker = true;
      break;
    }
    ++read;
  }
  if (!marker) {
    std::string more;
    if (read == max_lines && lines.next(more) == 0)
      too_many_points();
    else
      refuse("! No -1000 line closes the data (line " + std::to_string(lines.line() + 1) + ") !",
             " => ! No -1000 line closes the data !");
    return;
  }
  const int n = 10 * read - 10;
  if (n < 2) {
    refuse(few_points, few_points_log);
    return;
  }
  detector_sigmas(p, n, m, f, eps, true);
  THmax = THmin + static_cast<float>(n - 1) * step;
  equal_steps(p, n);
  if (!title.empty()) legend_main.text = title;
  raw_sigma(p) = true;
}

// Format 8: the title, a line, the range, the counts, then their sigmas.
void lecture_fichier_instrm8() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (!header_line(lines, rec, "Error reading line 1")) return;
  const std::string title(rt::trim(rec.substr(0, std::min<std::size_t>(rec.size(), 256))));
  if (!header_line(lines, rec, "Error reading line 2")) return;
  if (!range_across(lines, range_text)) return;
  const int n = checked_points({false, "", false, false, lines.line()});
  if (n == 0) return;
  bool ok = false;
  const std::vector<float> y = free_values(lines, n, counts_text, ok);
  if (!ok) return;
  const std::vector<float> s = free_values(lines, n, sigmas_text, ok);
  if (!ok) return;
  for (int i = 1; i <= n; ++i) {
    Y(i, p) = y[static_cast<std::size_t>(i - 1)];
    sigY(i, 1) = floored_sigma(s[static_cast<std::size_t>(i - 1)]);
  }
  equal_steps(p, n);
  if (!title.empty()) legend_main.text = title;
  raw_sigma(p) = true;
}

// Format 10: four lines, the range, then five (counting time, count) pairs
// a line; normalised data are put on the mean counting time.
void lecture_fichier_instrm11() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  for (int k = 1; k <= 4; ++k)
    if (!header_line(lines, rec, "Error reading lines 1-4 ")) return;
  if (!range_across(lines, "Error reading the \"2Theta_min step 2Theta_max\" line ")) return;
  const int n = checked_points({true, " => Problem: ! THmin <= THmax ! ", false, false, lines.line()});
  if (n == 0) return;
  std::optional<int> kind = instrm11_normalised;
  if (!run_Curvane_by_command_line && file_hooks.instrm11_data_type) kind = file_hooks.instrm11_data_type();
  if (!kind) {
    Lecture_ok = false;
    return;
  }
  std::vector<float> t(static_cast<std::size_t>(n));
  if (!point_records(lines, n, 5, 16, "(5(F6.0,F10.0))", counts_text, [&](int i, rt::InList& items) {
        items.add(&t[static_cast<std::size_t>(i - 1)]).add(&Y(i, p));
      }))
    return;
  if (*kind == instrm11_normalised) {
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      if (t[static_cast<std::size_t>(i - 1)] < 1.0e-6f) {
        message_box(" ! Zero time at " + rt::fmt("(I5)", i) + "point !", "");
        Lecture_ok = false;
        return;
      }
      sum += t[static_cast<std::size_t>(i - 1)];
    }
    const float mean = sum / static_cast<float>(n);
    for (int i = 1; i <= n; ++i) Y(i, p) = mean * Y(i, p) / t[static_cast<std::size_t>(i - 1)];
  }
  for (int i = 1; i <= n; ++i) sigY(i, 1) = counting_sigma(Y(i, p));
  equal_steps(p, n);
  raw_sigma(p) = true;
}

// Format 14: a title line, then banks, each a BANK line and lines of X, Y
// and sigma (blank and comment lines passed over); RALF banks are divided by their bin widths and lose their last
// point.
void lecture_fichier_instrm14() {
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (!header_line(lines, rec, "Error reading line 1 ")) return;
  const int first = Npat;
  int banks = 0;
  bool ralf = false;
  std::vector<int> count;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return line_error("Error reading line " + std::to_string(lines.line() + 1), lines.line() + 1);
    const std::string s(rt::adjustl(rec));
    if (s.empty() || s[0] == '!' || s[0] == '#') continue;
    if (s.compare(0, 4, "BANK") == 0) {
      if (s.find("RALF") != std::string::npos) ralf = true;
      const int b = first + banks;
      if (b > MaxCourbes || b > data_file.size()) return too_many_patterns(lines.line());
      ++banks;
      count.push_back(0);
      TSX_format(b) = 14;
      raw_sigma(b) = sigma(b) = true;
      data_file(b).format = Num_file_format;
      data_file(b).name = std::string(rt::trim(current_file_name));
      data_file(b).title = " BANK: " + rt::fmt("(I1)", b);
      continue;
    }
    float v[3];
    // A line that is not X, Y and sigma is refused at its line: the data
    // of the banks would end there without a word.
    if (!read_reals(s, v, 3)) return line_error(rec, lines.line());
    if (banks == 0) continue;  // before the first bank: no pattern takes it
    const int b = first + banks - 1;
    int& n = count.back();
    if (n == MaxPoints) return too_many_points();
    ++n;
    X(n, b) = v[0];
    Y(n, b) = v[1] * 1000.0f;
    sigY(n, b) = v[2] * 1000.0f;
  }
  if (banks == 0) return refuse(" ! No BANK line in the file !", " => ! No BANK line in the file !");
  for (int k = 0; k < banks; ++k) {
    const int b = first + k;
    int n = count[static_cast<std::size_t>(k)];
    if (ralf && n > 0) {
      for (int i = 1; i < n; ++i) {
        const float width = X(i + 1, b) - X(i, b);
        if (!(width != 0.0f)) return refuse("! Two points of a RALF bank have the same X !", "");
        Y(i, b) *= 1.0f / width;
        sigY(i, b) *= 1.0f / width;
      }
      --n;
    }
    nombre_de_points(b) = n;
  }
  Npat = first - 1 + banks;
  nb_pattern_to_plot = Npat;
  data_tof = true;
  data_2theta = data_energy = false;
}

}  // namespace curvane
