// The free-column reader (formats 1 and 16): the headed layouts XYDATA,
// GENERAL and IGOR (.int), a title over a row of dashes, the .chi files
// and the plain columns of one, two, three or many values a line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace files_detail;

constexpr float same_x = 1.0e-6f;

std::string tabs_to_blanks(std::string s) {
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool blank(std::string_view s) { return rt::trim(s).empty(); }

// The next line of the data that is not blank; false at the end of the
// file (or on a read error, reported).
bool next_data_line(Data_Lines& lines, std::string& rec, bool& failed) {
  failed = false;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) return false;
    if (ios > 0) {
      line_error("Error reading X and Y data", lines.line() + 1);
      failed = true;
      return false;
    }
    rec = tabs_to_blanks(rec);
    if (!blank(rec)) return true;
  }
}

// The place of a point at x after the n points of pattern p: the next
// one, or the last one again when x is that point's X; false past
// MaxPoints (reported).
bool next_point(int& n, int p, float x) {
  if (n > 0 && std::abs(x - X(n, p)) < same_x) return true;
  if (n == MaxPoints) {
    too_many_points();
    return false;
  }
  ++n;
  return true;
}

// The kind of abscissa: time of flight above 180; a pattern of the other
// kind than those loaded is refused.
bool abscissa_kind_fits(bool many_columns) {
  const float x = X(1, Npat);
  const bool mixed = (x <= 180.0f && data_tof) || (x > 180.0f && !data_tof);
  if (mixed && !many_columns && Npat != 1) {
    refuse("! Constant wavelength data cannot be mixed with time of flight data !",
           " => ! Problem: constant wavelength data cannot be mixed with time of flight data !");
    return false;
  }
  if (x > 180.0f) {
    data_tof = true;
    data_2theta = data_energy = false;
  }
  return true;
}

// The .chi layout: two header lines after the first, the count, then the
// points.
bool read_chi(Data_Lines& lines) {
  const int p = Npat;
  std::string rec;
  for (int k = 0; k < 2; ++k)
    if (const int ios = lines.next(rec); ios != 0) {
      if (ios < 0) early_end(lines.line() + 1); else line_error("! Error reading header line !", lines.line() + 1);
      return false;
    }
  float count = 0.0f;
  if (lines.next(rec) != 0 || !read_reals(rec, &count, 1) || !(count >= 1.0f) || !(count < 2.0e9f)) {
    line_error(" ! Error reading the number of points (line 4) !", lines.line());
    return false;
  }
  const int n = static_cast<int>(count);
  if (n > MaxPoints) {
    increase_maxpoints(n);
    return false;
  }
  for (int i = 1; i <= n; ++i) {
    bool failed = false;
    if (!next_data_line(lines, rec, failed)) {
      if (!failed) early_end(lines.line() + 1);
      return false;
    }
    float v[2];
    if (!read_reals(rec, v, 2)) {
      line_error("Error reading X and Y data", lines.line());
      return false;
    }
    if (i > 1 && std::abs(v[0] - X(i - 1, p)) < same_x) {
      message_box("!! Continuous points have same X = " + rt::fmt("(F12.5)", v[0]) + " values !! (line " +
                      std::to_string(lines.line()) + ")",
                  "Curvane message:");
      Lecture_ok = false;
      return false;
    }
    X(i, p) = v[0];
    Y(i, p) = v[1];
    sigY(i, 1) = counting_sigma(v[1]);
  }
  nombre_de_points(p) = n;
  return true;
}

// One value a line: X is the point's number.
bool read_one_column(Data_Lines& lines, float first) {
  const int p = Npat;
  int n = 1;
  X(1, p) = 1.0f;
  Y(1, p) = first;
  sigY(1, 1) = counting_sigma(first);
  for (;;) {
    float y = 0.0f;
    int ios = 0;
    if (!read_reals_across(lines, &y, 1, ios)) {
      if (ios < 0) break;
      line_error("Error reading Y data", lines.line());
      return false;
    }
    if (n == MaxPoints) {
      too_many_points();
      return false;
    }
    ++n;
    X(n, p) = static_cast<float>(n);
    Y(n, p) = y;
    sigY(n, 1) = counting_sigma(y);
  }
  nombre_de_points(p) = n;
  return true;
}

// Two or three values a line: X Y, X Y sigma, or for the DIFFaX output X,
// a value not used and Y. A point at the X of the point before takes its
// place.
bool read_columns(Data_Lines& lines, std::string first, int values) {
  const int p = Npat;
  const bool spc = values == 3 && Num_file_format == 16;
  const std::string_view error = values == 2 ? "Error reading X and Y data" : "Error reading X, Y and sigmas data";
  int n = 0;
  std::string rec = std::move(first);
  bool failed = false;
  for (bool have = true; have; have = next_data_line(lines, rec, failed)) {
    float v[3];
    if (!read_reals(rec, v, values)) {
      line_error(spc && n == 0 ? std::string_view("Error reading .spc DIFFAX data") : error, lines.line());
      return false;
    }
    if (!next_point(n, p, v[0])) return false;
    X(n, p) = v[0];
    if (spc) {
      Y(n, p) = v[2];
      sigY(n, 1) = counting_sigma(v[2]);
    } else {
      Y(n, p) = v[1];
      sigY(n, 1) = values == 3 ? floored_sigma(v[2]) : counting_sigma(v[1]);
    }
  }
  if (failed) return false;
  nombre_de_points(p) = n;
  if (!spc) TSX_format(p) = 10;
  if (values == 3 && !spc) raw_sigma(p) = true;
  return true;
}

// X and one Y column a pattern, for patterns 1 .. the columns, every data
// line a point, read whole however wide. Read whole before the patterns
// are written, so that a refused file leaves them as they were; a file of
// more Y columns than the patterns the arrays hold is refused.
bool read_many_columns(Data_Lines& lines, std::string first, int columns) {
  const int ny = columns - 1;
  if (ny > MaxCourbes) {
    too_many_patterns(lines.line());
    return false;
  }
  std::vector<std::vector<float>> rows;
  std::string rec = std::move(first);
  bool failed = false;
  for (bool have = true; have; have = next_data_line(lines, rec, failed)) {
    std::vector<float> v(static_cast<std::size_t>(ny + 1));
    if (!read_reals(rec, v.data(), ny + 1)) {
      line_error("Error reading X and Y data", lines.line());
      return false;
    }
    if (!rows.empty() && std::abs(v[0] - rows.back()[0]) < same_x) {
      rows.back() = std::move(v);
      continue;
    }
    if (static_cast<int>(rows.size()) == MaxPoints) {
      too_many_points();
      return false;
    }
    rows.push_back(std::move(v));
  }
  if (failed) return false;
  const int n = static_cast<int>(rows.size());
  if (n < 1) {
    message_box(std::string(rt::trim(current_file_name)) + " file contains no data !!", message_caption);
    Lecture_ok = false;
    return false;
  }
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= n; ++i) {
      X(i, j) = rows[static_cast<std::size_t>(i - 1)][0];
      Y(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j)];
    }
    nombre_de_points(j) = n;
    sigma(j) = false;
    raw_sigma(j) = false;
  }
  file_type.multicolonnes = true;
  Npat = ny;
  return true;
}

// The IGOR layout: X and Y lines up to a line beginning "END".
bool read_igor(Data_Lines& lines) {
  const int p = Npat;
  std::string rec;
  for (int k = 0; k < 2; ++k)
    if (lines.next(rec) != 0) {
      early_end(lines.line() + 1);
      return false;
    }
  int n = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios != 0) {
      early_end(lines.line() + 1);
      return false;
    }
    rec = tabs_to_blanks(rec);
    if (starts_with(rt::adjustl(rec), "END")) break;
    if (blank(rec)) continue;
    float v[2];
    if (!read_reals(rec, v, 2)) {
      line_error("Error reading X and Y data", lines.line());
      return false;
    }
    if (!next_point(n, p, v[0])) return false;
    X(n, p) = v[0];
    Y(n, p) = v[1];
    sigY(n, 1) = counting_sigma(v[1]);
  }
  if (n == 0) {
    early_end(lines.line());
    return false;
  }
  nombre_de_points(p) = n;
  return true;
}

}  // namespace

void lecture_fichier_format1() {
  const std::string name = current_file_name;
  const int dot = rt::file_name_dot(name, rt::Dot::last);
  const std::string ext = dot == 0 ? std::string() : l_case(name.substr(static_cast<std::size_t>(dot - 1)));
  Data_Lines lines(data_unit, lines_passed);
  std::string line1;
  if (lines.next(line1) != 0) {
    line_error("Error reading line 1", lines.line() + 1);
    return;
  }
  const std::string head = std::string(rt::adjustl(line1));
  std::string rec;
  const auto pass = [&](std::string_view text) {
    if (const int ios = lines.next(rec); ios != 0) {
      if (ios < 0) early_end(lines.line() + 1); else line_error(text, lines.line() + 1);
      return false;
    }
    return true;
  };

  std::string first;  // the first data line
  bool have_first = false;
  if (starts_with(head, "XYDATA")) {
    if (!pass("Error reading \"XYDATA\" line")) return;
    for (int k = 3; k <= 6; ++k)
      if (!pass("Error reading comment line")) return;
    while (lines.next(rec) == 0) {
      if (!starts_with(rt::adjustl(rec), "!")) {
        lines.unread();
        break;
      }
    }
  } else if (starts_with(head, "GENERAL") && ext == ".int") {
    if (!pass("Error reading line 1")) return;
  } else if (starts_with(head, "IGOR") && ext == ".int") {
    if (read_igor(lines)) Lecture_ok = true;
    return;
  } else {
    const int ios = lines.next(rec);
    if (ios > 0) {
      line_error("Error reading line 1", lines.line() + 1);
      return;
    }
    if (ios == 0 && starts_with(rec, "----------")) {
      // The first line is the title of the columns below the dashes.
    } else {
      if (ios == 0) lines.unread();
      first = line1;
      have_first = true;
    }
  }
  if (!have_first) {
    bool failed = false;
    if (!next_data_line(lines, first, failed)) {
      if (!failed) {
        message_box(std::string(rt::trim(name)) + " file contains no data !!", message_caption);
        Lecture_ok = false;
      }
      return;
    }
  }
  first = tabs_to_blanks(first);
  std::string counted = first;
  std::replace(counted.begin(), counted.end(), ',', ' ');
  const int columns = nombre_de_colonnes(counted);
  if (!Lecture_ok) {
    line_error("Error reading X and Y data", lines.line());
    return;
  }

  bool ok = false;
  if (ext == ".chi") {
    ok = read_chi(lines);
  } else if (columns == 1) {
    float y = 0.0f;
    if (!read_reals(first, &y, 1)) {
      line_error("Error reading Y data", lines.line());
      return;
    }
    ok = read_one_column(lines, y);
  } else if (columns <= 3) {
    ok = read_columns(lines, first, columns);
  } else {
    ok = read_many_columns(lines, first, columns);
  }
  if (!ok) {
    Lecture_ok = false;
    return;
  }
  const int kept = file_type.multicolonnes ? nombre_de_points(1) : nombre_de_points(Npat);
  if (kept < 1) {
    message_box(std::string(rt::trim(name)) + " file contains no data !!", message_caption);
    Lecture_ok = false;
    return;
  }
  Lecture_ok = abscissa_kind_fits(file_type.multicolonnes);
}

}  // namespace curvane
