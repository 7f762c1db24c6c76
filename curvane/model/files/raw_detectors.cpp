// The raw files of instruments with many detectors: the multi-analyser
// file (51), the multi-counter scans (52), the banked counters (53), each
// detector into its own pattern; the cell detector (54) and the single-
// counter scan (55), one more pattern each. The counts are not normalised.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

using namespace files_detail;

// The leading reals of a text, at most n, into v; the count read.
int leading_reals(std::string_view text, float* v, int n) {
  // The text is copied so that commas and tabs can be turned into blanks, leaving one separator to
  // look for. "1.5,2 x 3" gives 1.5 and 2 and returns 2: reading stops at the first item that is
  // not a number, and the rest of v keeps its values.
  std::string s(text);
  for (char& c : s)
    if (c == ',' || c == '\t') c = ' ';
  int k = 0;
  std::size_t pos = 0;
  while (k < n && (pos = s.find_first_not_of(' ', pos)) != std::string::npos) {
    const std::size_t end = s.find(' ', pos);
    float r = 0.0f;
    if (!read_reals(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos), &r, 1)) break;
    v[k++] = r;
    // At the last item end is npos, and the next search from there finds nothing, which ends the
    // loop.
    pos = end;
  }
  return k;
}

// k lines passed; false (reported with the message and the line) when one
// cannot be read or the file ends.
bool pass_lines(Data_Lines& lines, int k, std::string_view message = "") {
  std::string rec;
  for (int i = 0; i < k; ++i)
    if (lines.next(rec) != 0) {
      // The failed line is the one after the last line read, hence the 1 added.
      line_error(message, lines.line() + 1);
      return false;
    }
  return true;
}

void problem(int line) { refuse("! Problem ! (line " + std::to_string(line) + ")", " => Problem !"); }

}  // namespace

// The first data line fixes the number of analysers for the whole file, and every later line must
// supply as many values. Each line adds one point to all patterns, which share the abscissa.
void data_esrf_multi_analysers() {
  const std::string message = "Error reading \"ESRF multi analysers\" format ";
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  if (lines.next(rec) != 0) return line_error(message, lines.line() + 1);
  // Six columns are not analyser counts: a line of 10 columns means 4 analysers.
  const int analysers = nombre_de_colonnes(rt::adjustl(rec)) - 6;
  Lecture_ok = true;
  // The line measured for its columns is also the first data line, so it is given back to the
  // loop.
  lines.unread();
  if (analysers < 1) return line_error(message, lines.line() + 1);
  if (analysers > MaxCourbes || analysers > data_file.size()) return too_many_patterns(lines.line() + 1);
  std::vector<float> v(static_cast<std::size_t>(analysers + 6));
  int n = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    const std::string s = rt::adjustl(rec);
    if (ios == 0 && !s.empty() && s[0] == '#') continue;
    if (ios > 0 || !read_reals(s, v.data(), analysers + 6)) return line_error(message, lines.line() + (ios > 0));
    // Tested before the point is stored, so a file of exactly MaxPoints points is accepted.
    if (n == MaxPoints) return too_many_points();
    ++n;
    for (int k = 1; k <= analysers; ++k) {
      X(n, k) = v[0];
      // The counts start at the fifth value. With 4 analysers they are v[4] to v[7], and the last
      // two of the 10 values are not used.
      Y(n, k) = v[static_cast<std::size_t>(3 + k)];
    }
  }
  Npat = analysers;
  for (int k = 1; k <= analysers; ++k) nombre_de_points(k) = n;
}

int read_multicounter_scan() {
  Data_Lines lines;
  // The header is known by line number, so reading starts again from the very first line, whatever
  // the caller has passed.
  if (lines.restart(0) != 0) {
    line_error(" line #1", 1);
    return 0;
  }
  static constexpr const char* messages[] = {
      " line #1", " line #2", " line #3", " line #4: detectors efficiency", " line #5: detectors shift",
      " line #6: alpha1 divergency", " line #7: monitor", " line #8: omega", " line #9: sample temperature",
      " line #10: sample owner", " line #11: separator", " line 12: 2Theta_#1"};
  std::string rec;
  float shift[50] = {};
  int counters = 50;
  // The wavelength is held locally and goes to alpha1 only after the whole file is read, so a
  // refused file does not change it. Without a "lambda ::" entry alpha1 stays as it was.
  float wave = alpha1;
  for (int l = 1; l <= 12; ++l) {
    if (lines.next(rec) != 0) {
      line_error(messages[l - 1], lines.line() + 1);
      return 0;
    }
    // The wavelength follows "lambda ::" (the text after the line's first
    // colon would start with the second colon and never read).
    if (const std::size_t at = rec.find("lambda ::"); l == 2 && at != std::string::npos) {
      if (!read_reals(rec.substr(at + 9), &wave, 1)) {
        line_error(messages[1], lines.line());
        return 0;
      }
    } else if (l == 5 && !read_reals(rec, shift, 50)) {
      // The number of shifts tells the two layouts apart: 50 are tried first, then 20. The second
      // read fills the first 20 shifts anew, and counters sizes the steps below.
      counters = 20;
      if (!read_reals(rec, shift, 20)) {
        line_error(messages[4], lines.line());
        return 0;
      }
    }
  }
  // One line a step, every step a point (blank lines, a last one as an
  // editor leaves it, are none); a value a line lacks keeps that of the
  // step before.
  std::vector<float> v(static_cast<std::size_t>(counters + 1), 0.0f);
  int n = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios == 0 && rt::trim(rec).empty()) continue;
    if (n == MaxPoints) {
      too_many_points();
      return 0;
    }
    ++n;
    if (ios == 0) leading_reals(rec, v.data(), counters + 1);
    for (int i = 1; i <= counters; ++i) {
      // Each counter has its own offset from the common angle: at 30 with a shift of 2.5 its point
      // lies at 27.5.
      X(n, i) = v[0] - shift[i - 1];
      Y(n, i) = v[static_cast<std::size_t>(i)];
    }
  }
  for (int i = 1; i <= counters; ++i) nombre_de_points(i) = n;
  alpha1 = wave;
  legend_filename.write = false;
  Npat = counters;
  return counters;
}

// Seven header lines are passed, then each step is 9 leading values and 70 counts, which may
// spread over several lines. The 70 counters are seven banks of ten, one pattern each.
void read_banked_counters() {
  Data_Lines lines;
  if (lines.restart(0) != 0) return line_error("", 1);
  if (!pass_lines(lines, 7)) return;
  float head[9], counts[70];
  int n = 0, ios = 0;
  for (;;) {
    if (!read_reals_across(lines, head, 9, ios)) {
      // The file may end only between two steps: a first value still NaN shows that nothing of a
      // new step was read.
      if (ios < 0 && std::isnan(head[0])) break;
      return ios < 0 ? early_end(lines.line()) : problem(lines.line());
    }
    if (head[2] > 360.0f)
      return refuse("! Erroneous format: 2THETA > 360. ! (line " + std::to_string(lines.line()) + ")",
                    " => Problem: ! Erroneous format: 2THETA > 360. !", true);
    if (!read_reals_across(lines, counts, 70, ios)) return ios < 0 ? early_end(lines.line()) : problem(lines.line());
    if (n == MaxPoints) return too_many_points();
    ++n;
    for (int k = 1; k <= 7; ++k)
      for (int m = 1; m <= 10; ++m) {
        // Counters in a bank stand 2 apart, starting from the bank's own angle. Bank 3, counter 4
        // is pattern 24, at head[4] + 6.
        const int c = 10 * (k - 1) + m;
        X(n, c) = head[k + 1] + 2.0f * static_cast<float>(m - 1);
        Y(n, c) = counts[c - 1];
      }
  }
  for (int c = 1; c <= 70; ++c) nombre_de_points(c) = n;
  legend_filename.write = false;
  Npat = 70;
}

// The cells are read first and counted, because their number tells which layout the file has; the
// reader then goes back to the header line that holds the start angle.
void read_cell_detector_file() {
  const int p = Npat;
  Data_Lines lines;
  if (lines.restart(0) != 0) return line_error("", 1);
  std::string rec;
  if (lines.next(rec) != 0) return line_error("", 1);
  const std::string title(rt::trim(rt::adjustl(rec)));
  if (!pass_lines(lines, 6)) return;
  int cells = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    float c[8];
    if (ios > 0 || !read_fields(rec, "(3X,8F9.0)", rt::InList().add(&c[0]).add(&c[1]).add(&c[2]).add(&c[3])
                                                       .add(&c[4]).add(&c[5]).add(&c[6]).add(&c[7])))
      return line_error("", lines.line() + (ios > 0));
    // A line brings eight cells at once, so room for all eight is checked before the first is
    // stored.
    if (cells + 8 > MaxPoints) return too_many_points();
    for (int k = 0; k < 8; ++k) Y(++cells, p) = c[k];
  }
  float v = 0.0f, start = 0.0f, width = 0.0f;
  if (cells == 400 || cells == 800) {
    const int at = cells == 400 ? 7 : 6;
    if (lines.restart(at - 1) != 0 || lines.next(rec) != 0) return line_error("", at);
    if (cells == 400) {
      if (!read_reals(rt::sub(rt::ftext(132, rec), 19, 25), &v, 1)) return line_error("", at);
      // The value is in hundredths with a fixed offset: 23957 + 343 - 22300 is 2000, a start of
      // 20. Cells 0.2 wide here and 0.1 wide for 800 cells cover the same range of 80.
      start = (v + 343.0f - 22300.0f) * 0.01f;
      width = 0.2f;
    } else {
      const std::size_t k = rec.find("DETEC. MOVE");
      if (k == std::string::npos || !read_reals(rec.substr(k + 11, 8), &v, 1)) return line_error("", at);
      start = v * 0.01f;
      width = 0.1f;
    }
  } else {
    return refuse("! A cell-detector file holds 400 or 800 cells, not " + std::to_string(cells) + " (up to line " +
                      std::to_string(lines.line()) + ") !",
                  " => Problem: neither 400 nor 800 cells");
  }
  regular_scan(p, cells, start, width);
  THmax = X(cells, p);
  legend_main.text = title;
}

// The data are found from the line starting with "FILE", with six more lines passed after it. Each
// point is five values, possibly across lines: the first is the angle in hundredths, so 1250 gives
// 12.5, and the fifth the count.
void read_single_counter_scan() {
  const int p = Npat;
  Data_Lines lines;
  std::string rec;
  bool found = lines.restart(0) == 0;
  while (found) {
    if (lines.next(rec) != 0) {
      found = false;
      break;
    }
    if (rec.compare(0, 4, "FILE") == 0) break;
  }
  if (!found)
    return refuse("=> Erroneous format ! (no line starting with FILE up to line " + std::to_string(lines.line()) + ")",
                  " => Erroneous format !");
  if (!pass_lines(lines, 6)) return;
  float v[5];
  int n = 0, ios = 0;
  for (;;) {
    if (!read_reals_across(lines, v, 5, ios)) {
      if (ios < 0 && std::isnan(v[0])) break;
      if (ios < 0) return early_end(lines.line());
      refuse("! Problem ! (line " + std::to_string(lines.line()) + ")", " => ! Problem !");
      return;
    }
    if (n == MaxPoints) return too_many_points();
    ++n;
    X(n, p) = v[0] * 0.01f;
    Y(n, p) = v[4];
    sigY(n, 1) = counting_sigma(v[4]);
  }
  // Checked before the step is formed, which divides by n - 1 and needs a first and a last point.
  if (n < 2) return fewer_than_two(lines.line());
  nombre_de_points(p) = n;
  THmin = X(1, p);
  THmax = X(n, p);
  step = (THmax - THmin) / static_cast<float>(n - 1);
}

}  // namespace curvane
