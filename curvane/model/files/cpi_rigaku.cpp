// The CPI scan files (format 12) and the Rigaku text and ASC exports
// (format 15, by the extension): one pattern in slot Npat, the sigmas
// from the counts.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

using namespace files_detail;

// The record cut to its first `width` characters, as the fixed-length
// reads of these files see it.
std::string cut(const std::string& rec, std::size_t width) { return rec.substr(0, std::min(rec.size(), width)); }

// One line read into a real; false (reported with the line) when the
// file ends or the value does not read.
bool header_real(Data_Lines& lines, std::string_view message, float& v) {
  std::string rec;
  const int ios = lines.next(rec);
  if (ios != 0 || !read_reals(cut(rec, 132), &v, 1)) {
    line_error(message, lines.line() + (ios < 0 ? 1 : 0));
    return false;
  }
  return true;
}

// Passes one record whatever it holds; only its absence is an error.
bool header_line(Data_Lines& lines, std::string_view message) {
  std::string rec;
  if (lines.next(rec) == 0) return true;
  line_error(message, lines.line() + 1);
  return false;
}

// A text shorter than the prefix compares unequal, so no length check is needed first.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Lines the Rigaku readers pass over: empty ones and "!" or "#" comments.
bool passed_over(std::string_view s) { return s.empty() || s[0] == '!' || s[0] == '#'; }

// Reads "key, tab, value" header lines and then X and Y pairs, with the same line counter for both
// parts. The header values go straight into THmin, THmax and step, where they serve only to check
// the number of points; at the end all three are recomputed from the points read.
void data_rigaku_txt() {
  const int n = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  int range_keys = 0;  // of Start, Stop and Step, those the header gives
  // The header, up to its "Step" line; without one the whole file is data.
  for (;;) {
    const int ios = lines.next(rec);
    if (ios > 0) return line_error("", lines.line() + 1);
    if (ios < 0) {
      // Rewinding also resets the line counter, so errors in the second pass still name the right
      // line.
      if (lines.restart(0) != 0) return line_error("", 1);
      break;
    }
    const std::string s = rt::adjustl(cut(rec, 256));
    const std::size_t tab = s.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    // The key is compared untrimmed, so a blank before the tab makes it unknown and the line is
    // passed over.
    const std::string key = s.substr(0, tab);
    const std::string value = s.substr(tab + 1);
    if (key == "Sample") {
      legend_main.text = std::string(rt::trim(value));
    } else if (key == "Start" || key == "Stop" || key == "Step") {
      float v = 0.0f;
      if (!read_reals(value, &v, 1)) return line_error("Error readind the \"" + key + "\" field", lines.line());
      (key == "Start" ? THmin : key == "Stop" ? THmax : step) = v;
      ++range_keys;
      // Step closes the header, so Start and Stop have to come before it. Placed after it, they
      // would be passed over as headings by the data loop.
      if (key == "Step") break;
    }
  }
  int c = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return line_error("Error reading X and Y data", lines.line() + 1);
    const std::string s(rt::trim(rt::adjustl(cut(rec, 256))));
    // Text lines before the first point are headings; after it a line
    // that is not X and Y is refused at its line.
    if (passed_over(s) || (c == 0 && std::isalpha(static_cast<unsigned char>(s[0])))) continue;
    // Tested before storing, so the index never goes beyond MaxPoints.
    if (c == MaxPoints) return too_many_points();
    const int i = c + 1;
    std::size_t sep = s.find('\t');
    // A tab is tried first, then a comma; failing both, the two numbers are read as a free-form
    // pair. "10.02,150" gives X = 10.02 and Y = 150.
    if (sep == std::string::npos || sep == 0) sep = s.find(',');
    if (sep != std::string::npos && sep != 0) {
      if (!read_reals(s.substr(0, sep), &X(i, n), 1)) return line_error("Error reading X data", lines.line());
      if (!read_reals(s.substr(sep + 1), &Y(i, n), 1)) return line_error("Error reading Y data", lines.line());
    } else {
      float xy[2];
      if (!read_reals(s, xy, 2)) return line_error("Error reading X and Y data", lines.line());
      X(i, n) = xy[0];
      Y(i, n) = xy[1];
    }
    // The sigmas go to column 1 whatever the pattern's slot, while X and Y go to column n.
    sigY(i, 1) = counting_sigma(Y(i, n));
    // The count moves on only once the whole point is stored.
    c = i;
  }
  // Two points are the minimum for the division by c - 1 below.
  if (c < 2) return fewer_than_two(lines.line());
  // A header of Start, Stop and Step announces the points.
  if (range_keys == 3 && c < range_points(THmin, step, THmax)) return early_end(lines.line() + 1);
  nombre_de_points(n) = c;
  THmin = X(1, n);
  THmax = X(c, n);
  // The mean step of the points: 10 to 20 in 501 points gives 10 / 500 = 0.02.
  step = (THmax - THmin) / static_cast<float>(c - 1);
}

// Reads a header of starred keys, then a plain list of intensities whose abscissae are computed
// from the start and step. Header values are held in locals that begin with the current settings,
// so a missing key keeps its setting and a refused file changes neither the range, the wavelengths
// nor the sample name. The intensities themselves go directly into Y.
void data_rigaku_asc() {
  const int n = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string rec;
  float start = THmin, end = THmax, width = step, wave1 = alpha1, wave2 = alpha2;
  bool wave1_read = false;
  // Stays at -1 until a "*COUNT" is read, which is how the test after the loop recognises a header
  // closed by another keyword.
  int count = -1;
  std::string sample;
  bool sample_read = false;
  // The header, up to "*COUNT" (or a "*END" or "*EOF" keyword).
  for (;;) {
    const int ios = lines.next(rec);
    if (ios > 0) return line_error("", lines.line() + 1);
    if (ios < 0) {
      refuse("! The file ends at line " + std::to_string(lines.line()) + " without its \"*COUNT\" line !",
             " => Problem: no \"*COUNT\" line in the file");
      return;
    }
    const std::string s = rt::adjustl(cut(rec, 256));
    const std::size_t tab = s.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    const std::string key(rt::trim(s.substr(0, tab)));
    if (starts_with(key, "*END") || starts_with(key, "*EOF")) break;
    const std::size_t eq = s.find('=');
    const std::string value = eq == std::string::npos ? std::string() : s.substr(eq + 1);
    // Captures by reference, so it reports the key and line current at the call.
    const auto field_error = [&] { line_error("Error readind the \"" + key + "\" field", lines.line()); };
    if (key == "*SAMPLE") {
      if (eq == std::string::npos) return field_error();
      sample = std::string(rt::trim(rt::adjustl(value)));
      sample_read = true;
    } else if (key == "*COUNT") {
      if (rt::list_read(value, rt::InList(&count)) != 0 || eq == std::string::npos) return field_error();
      // A count equal to MaxPoints is already sent to increase_maxpoints. The bound matters
      // because the data loop relies on count alone to stay inside Y.
      if (count >= MaxPoints) return increase_maxpoints(count);
      if (count < 1) {
        refuse("! \"*COUNT\" gives no point (line " + std::to_string(lines.line()) + ") !",
               " => Problem: \"*COUNT\" gives no point");
        return;
      }
      // The intensities follow directly, so any key placed after "*COUNT" is not read as a header
      // field.
      break;
    } else {
      float* target = key == "*WAVE_LENGTH1" ? &wave1
                    : key == "*WAVE_LENGTH2" ? &wave2
                    : key == "*START"        ? &start
                    : key == "*STOP"         ? &end
                    : key == "*STEP"         ? &width
                                             : nullptr;
      // Keys that match none of the names are skipped without an error.
      if (target == nullptr) continue;
      if (!read_reals(value, target, 1)) return field_error();
      // Remembered because alpha1 and the pattern's wavelength are set only when the file gives
      // one.
      if (target == &wave1) wave1_read = true;
    }
  }
  if (count < 0) {
    refuse("! No \"*COUNT\" line before line " + std::to_string(lines.line()) + " !",
           " => Problem: no \"*COUNT\" line in the file");
    return;
  }
  // The intensities, any number a line, up to "*END" or the file's end.
  int c = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) return line_error("Error reading Y data", lines.line() + 1);
    std::string s(rt::trim(rt::adjustl(cut(rec, 256))));
    if (passed_over(s)) continue;
    if (starts_with(s, "*END")) break;
    // Commas become blanks so that the word count below equals the number of values: "12, 15, 9"
    // gives k = 3.
    for (char& ch : s)
      if (ch == ',') ch = ' ';
    int k = 0;
    for (std::size_t pos = 0; (pos = s.find_first_not_of(" \t", pos)) != std::string::npos; ++k)
      pos = s.find_first_of(" \t", pos);
    // Checked before the read, which writes k values at once. With a count of 10 and 8 values
    // stored, a line of 3 is refused before Y is touched.
    if (c + k > count) {
      refuse("! More intensities than \"*COUNT\" (" + std::to_string(count) + ") at line " +
                 std::to_string(lines.line()) + " !",
             " => Problem: more intensities than \"*COUNT\"");
      return;
    }
    // The k values land in consecutive points of column n, starting after the last one stored.
    if (!read_reals(s, &Y(c + 1, n), k)) return line_error("Error reading Y data", lines.line());
    c += k;
  }
  if (c < count) return early_end(lines.line());
  // Has to follow the reading of Y, from which it takes the sigmas. It sets THmin and step but not
  // THmax, hence the assignment below.
  regular_scan(n, count, start, width);
  npts = count;
  THmax = end;
  alpha2 = wave2;
  if (wave1_read) {
    alpha1 = wave1;
    longueur_d_onde(n) = wave1;
  }
  if (sample_read) legend_main.text = sample;
}

}  // namespace

// The first six lines have fixed positions: comment, start, end, step, target, wavelength.
// Anything after them is skipped up to a record beginning with SCANDATA, then one intensity is
// read per line. The wavelength and range are stored only when all the points have been read.
void data_cpi() {
  const int n = Npat;
  Data_Lines lines(data_unit, lines_passed);
  float start = 0.0f, end = 0.0f, width = 0.0f, wave = 0.0f;
  if (!header_line(lines, ": line 1 (comment)")) return;
  if (!header_real(lines, ": line 2 (2Theta_min)", start)) return;
  if (!header_real(lines, ": line3 (2Theta_max", end)) return;
  // Equal ends are refused too, as a scan needs a range.
  if (!(start < end)) return refuse("! THmin <= THmax !", " => Problem: ! THmin <= THmax !");
  if (!header_real(lines, ": line 4 (2theta_step)", width)) return;
  // 10 to 20 by 0.02 gives 501. A zero step, or one of the wrong sign, gives a count below 2 and
  // is refused below.
  const int count = range_points(start, width, end);
  if (count > MaxPoints) return increase_maxpoints(count);
  if (count < 2)
    return refuse("! Problem with THmin, step & THmax !", " => ! Problem with THmin, step & THmax !", true);
  if (!header_line(lines, ": line 5 (target)")) return;
  if (!header_real(lines, ": line 6 (wavelength)", wave)) return;
  std::string rec;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) {
      refuse("! The file ends at line " + std::to_string(lines.line()) + " before its SCANDATA line !",
             " => Problem: no SCANDATA line in the file");
      return;
    }
    if (ios > 0) return line_error("", lines.line() + 1);
    if (starts_with(rec, "SCANDATA")) break;
  }
  // Stops at the announced count; lines after the last point are not read.
  for (int i = 1; i <= count; ++i) {
    const int ios = lines.next(rec);
    if (ios < 0) return early_end(lines.line());
    if (ios > 0 || !read_reals(cut(rec, 132), &Y(i, n), 1))
      return line_error("Error reading Y data", lines.line() + (ios > 0 ? 1 : 0));
  }
  regular_scan(n, count, start, width);
  longueur_d_onde(n) = wave;
  THmax = end;
}

// Both readers fill the slot Npat, which must be set beforehand; neither changes it.
void read_rigaku() {
  if (RIGAKU_file.ASC)
    data_rigaku_asc();
  else
    data_rigaku_txt();
}

}  // namespace curvane
