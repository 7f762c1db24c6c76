// The PANalytical and Philips files (format 13 by the extension: .xrdml,
// .udf, .jcp, .csv, none for the old Philips blocks; format 58: every
// scan of an XRDML file). One pattern in slot Npat, the sigmas from the
// counts; the multi-scan XRDML reader and the old Philips blocks fill
// several slots, each with its sigma column.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/files/reallocation.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

// Both buffers start as blanks of the full width, and XRDML_buffers records that they exist.
// data_panalytical_xrdml calls this before its first read and pairs it with release_xrdml_buffers
// on every way out.
void create_xrdml_buffers() {
  XRDML_line.assign(xrdml_line_width, ' ');
  XRDML_intensities_line.assign(xrdml_line_width, ' ');
  XRDML_buffers = true;
}

// Swapping with an empty temporary gives the storage up, where clear() would keep the capacity.
void release_xrdml_buffers() {
  std::string().swap(XRDML_line);
  std::string().swap(XRDML_intensities_line);
  XRDML_buffers = false;
}

namespace {

using namespace files_detail;

// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Columns a to b (1-based, b included) of a record; empty when b < a.
std::string columns(std::string_view rec, int a, int b) {
  // A start past the record must return here, because substr throws when its position exceeds the
  // size. An end past the record is only cut: columns 5 to 20 of a 12-character record give
  // columns 5 to 12.
  if (b < a || a < 1 || static_cast<std::size_t>(a) > rec.size()) return {};
  const std::size_t from = static_cast<std::size_t>(a - 1);
  return std::string(rec.substr(from, std::min(rec.size(), static_cast<std::size_t>(b)) - from));
}

// The next header line of the keyword files, read 132 characters wide,
// and its last non-blank column; false after the erroneous-format
// refusal at the file's end.
bool next_header(Data_Lines& lines, std::string& rec, int& last) {
  if (lines.next(rec) != 0) {
    refuse("! Erroneous format ! (line " + std::to_string(lines.line() + 1) + ")", " => ! Erroneous format !");
    return false;
  }
  // The cut comes before the last column is measured, so last never exceeds 132 and the columns
  // taken with it lie within rec.
  rec.resize(std::min<std::size_t>(rec.size(), 132));
  last = rt::len_trim(rec);
  return true;
}

// The erroneous-format refusal of the keyword files, at the line given.
void erroneous_format(int line) {
  refuse("! Erroneous format ! (line " + std::to_string(line) + ")", " => ! Erroneous format !");
}

// A count past MaxPoints: clamped, the user told to raise Max_Points,
// the pattern read with the points that fit.
int clamped(int n) {
  if (n <= MaxPoints) return n;
  increase_maxpoints(n);
  // increase_maxpoints clears Lecture_ok. It is set again because the shortened pattern is kept
  // and the caller goes on reading; left false, the whole load would count as failed.
  Lecture_ok = true;
  return MaxPoints;
}

// The sigmas of the scans a multi-scan file loads: each its own column,
// the patterns held before gone.
void scans_own_columns() {
  sigma_arrays = true;
  allocate_sigma_arrays();
  // Zeroing follows the allocation, so no sigma of an earlier pattern shows through in a column
  // that the scans do not fill.
  sigY.fill(0.0f);
}

// ------------------------------------------------------------------ XRDML

// The number between the end of `after` (or the first ">" when `after`
// is empty) and `before` on the record; false when it does not read.
bool element_value(std::string_view rec, std::string_view after, std::string_view before, float& v) {
  // With an empty `after` the number starts behind the first ">", which skips the attributes of a
  // tag: <kAlpha1 unit="x">1.5</kAlpha1> gives 1.5. The wanted tag must therefore be the first on
  // its line.
  std::size_t from = after.empty() ? rec.find('>') : rec.find(after);
  if (from == std::string_view::npos) return false;
  from += after.empty() ? 1 : after.size();
  const std::size_t to = rec.find(before, from);
  if (to == std::string_view::npos) return false;
  return read_reals(rec.substr(from, to - from), &v, 1);
}

// Reads on until a line holds `element`; false after the "string has not
// been found" report (a read error or the end of the file).
bool find_element(Data_Lines& lines, std::string_view element, std::string& rec, bool left_adjust) {
  // Each pass takes a new line, so what remains on the line the caller used last is not searched.
  // The elements of a scan must stand on separate lines, in the order in which read_xrdml_scan
  // asks for them.
  for (;;) {
    const int ios = lines.next(rec);
    if (ios != 0) {
      line_error(" \"" + std::string(element) + "\" string has not been found ", lines.line() + 1);
      return false;
    }
    if (left_adjust) rec = rt::adjustl(rec);
    if (rec.find(element) != std::string::npos) return true;
  }
}

void unreadable_element(std::string_view element, int line) {
  line_error(" The \"" + std::string(element) + "\" value cannot be read ", line);
}

// Appends the values of an intensities line to the intensities buffer.
void append_values(std::string_view values) {
  // The blank put between the pieces keeps the last number of one line from running into the first
  // of the next. Trimming first removes the padding with which create_xrdml_buffers filled the
  // buffer.
  std::string joined(rt::trim(XRDML_intensities_line));
  joined += ' ';
  joined += rt::trim(values);
  if (joined.size() > xrdml_line_width) joined.resize(xrdml_line_width);
  XRDML_intensities_line = std::move(joined);
}

// One scan into pattern p from the line after the wavelength; false with
// Lecture_ok false on a fault, or at the "</xrdMeasurements>" line with
// Lecture_ok true (end: set).
bool read_xrdml_scan(Data_Lines& lines, int p, float wave, bool own_column, bool& end) {
  // append_values adds to what the buffer holds, so without this the counts of the previous scan
  // would lead those of this one.
  XRDML_intensities_line.clear();
  std::string rec;
  static constexpr std::string_view opening = "<intensities unit=\"counts\">", closing = "</intensities>";
  // The start position, or the end of the measurement.
  for (;;) {
    const int ios = lines.next(rec);
    if (ios != 0) {
      line_error(" \"<startPosition>\" string has not been found ", lines.line() + 1);
      return false;
    }
    rec = rt::adjustl(rec);
    // The closing line is no fault: end lets the caller tell it from a failed read, and Lecture_ok
    // is left alone. It is tested at the start of the adjusted line, before the search for a start
    // position.
    if (starts_with(rec, "</xrdMeasurements>")) {
      end = true;
      return false;
    }
    if (rec.find("<startPosition>") != std::string::npos) break;
  }
  // No slot is left for this scan. It ends the reading as the closing line does, before anything
  // is stored at an index out of range.
  if (p > MaxCourbes || p > data_file.size()) {
    end = true;
    return false;
  }
  // The comma operator reports the fault and then yields false, so the message and the failure
  // result stay in one statement.
  if (!element_value(rec, "<startPosition>", "</startPosition>", THmin))
    return unreadable_element("startPosition", lines.line()), false;
  if (!find_element(lines, "<endPosition>", rec, false)) return false;
  if (!element_value(rec, "<endPosition>", "</endPosition>", THmax))
    return unreadable_element("endPosition", lines.line()), false;
  if (!find_element(lines, "<commonCountingTime", rec, false)) return false;
  if (!element_value(rec, "", "</commonCountingTime>", Moniteur(p)))
    return unreadable_element("commonCountingTime", lines.line()), false;
  if (!find_element(lines, opening, rec, false)) return false;
  // The intensities, on this line and on the lines its "!" continues.
  std::size_t from = rec.find(opening) + opening.size();
  // For example "10 12 !" followed by "15</intensities>" collects "10 12 15", three points. The
  // closing tag is looked for first, and a "!" counts as a continuation only on a line without it.
  for (;;) {
    const std::size_t close = rec.find(closing, from);
    if (close != std::string::npos) {
      append_values(std::string_view(rec).substr(from, close - from));
      break;
    }
    const std::size_t bang = rec.find('!', from);
    if (bang == std::string::npos) {
      refuse("! Erroneous format ! (line " + std::to_string(lines.line()) + ")", "", true);
      return false;
    }
    append_values(std::string_view(rec).substr(from, bang - from));
    if (lines.next(rec) != 0) {
      line_error(" \"<intensities unit=\"counts\">\" string has not been found ", lines.line() + 1);
      return false;
    }
    // Continuation lines carry no opening tag, so their values are taken from the first column.
    from = 0;
  }
  const std::string values(rt::trim(rt::adjustl(XRDML_intensities_line)));
  // The number of points is not taken from the header but counted from the values collected. Fewer
  // than two are refused, which also keeps the division by n - 1 below from being by zero.
  const int n = values.empty() ? 0 : nombre_de_colonnes(values);
  if (n < 2) return fewer_than_two(lines.line()), false;
  const int kept = clamped(n);
  // The values go straight into the array from Y(1, p) on, which relies on the points of one
  // pattern lying next to each other in memory.
  if (!read_reals(values, &Y(1, p), kept)) {
    line_error(" The intensities do not read ", lines.line());
    return false;
  }
  // The step comes from the full count n, not from kept, so a clamped scan keeps its true
  // positions. A range of 10 to 20 with 11 values has step 1; with room for 6 points they stand at
  // 10 to 15.
  step = (THmax - THmin) / static_cast<float>(n - 1);
  step_size(p) = step;
  Xmin(p) = THmin;
  Xmax(p) = THmax;
  nombre_de_points(p) = kept;
  Ymin(p) = Y(1, p);
  Ymax(p) = Y(kept, p);
  longueur_d_onde(p) = wave;
  // A single scan shares sigma column 1; the scans of a multi-scan file use the column with their
  // slot number, prepared by scans_own_columns.
  const int column = own_column ? p : 1;
  for (int i = 1; i <= kept; ++i) {
    X(i, p) = THmin + static_cast<float>(i - 1) * step;
    sigY(i, column) = counting_sigma(Y(i, p));
  }
  Lecture_ok = true;
  return true;
}

// A scan follows (a "<startPosition>" line before "</xrdMeasurements>").
bool another_scan(Data_Lines& lines) {
  // The search uses up the lines it reads, so it suits only a caller that will load nothing more.
  // A read error counts as no further scan.
  std::string rec;
  while (lines.next(rec) == 0) {
    const std::string s = rt::adjustl(rec);
    if (starts_with(s, "</xrdMeasurements>")) return false;
    if (s.find("<startPosition>") != std::string::npos) return true;
  }
  return false;
}

// -------------------------------------------------------------- old Philips

// One whole number or real from the next line (the rest of the line
// passed over); ios -1 at the end of the file.
template <class T>
int one_number(Data_Lines& lines, T& v) {
  std::string rec;
  const int ios = lines.next(rec);
  if (ios != 0) return ios;
  if constexpr (std::is_same_v<T, int>) {
    // Whole numbers are read as double so that "12." is taken as 12 while 12.5 is refused. The
    // range test must come before the cast, since converting a double that does not fit an int is
    // undefined; NaN fails it too.
    double d = 0.0;
    if (rt::list_read(rec, rt::InList(&d)) != 0 || !(d > -2.0e9 && d < 2.0e9) || d != static_cast<int>(d)) return 1;
    v = static_cast<int>(d);
    return 0;
  } else {
    return read_reals(rec, &v, 1) ? 0 : 1;
  }
}

}  // namespace

// The wavelength is read once, ahead of the scans, and given to each scan loaded. "multi" fills
// the slots from 1 on and replaces the patterns held; with another mode the first scan goes into
// slot Npat.
void data_panalytical_xrdml(std::string_view mode) {
  const bool multi = mode == "multi";
  Data_Lines lines(data_unit, lines_passed);
  create_xrdml_buffers();
  std::string rec;
  float wave = 0.0f;
  const auto done = [] { release_xrdml_buffers(); };
  if (!find_element(lines, "<kAlpha1 unit=", rec, true)) return done();
  if (!element_value(rec, "", "</kAlpha1>", wave)) {
    unreadable_element("kAlpha1", lines.line());
    return done();
  }
  if (!multi) {
    bool end = false;
    // Only the end of the measurements needs a message here; for the other failures
    // read_xrdml_scan has already reported.
    if (!read_xrdml_scan(lines, Npat, wave, false, end) && end) {
      refuse("! No scan in the file (line " + std::to_string(lines.line()) + ") !", " => ! No scan in the file !");
    }
    return done();
  }
  // This wipes the sigmas held, so it waits until the wavelength has been read: a file without a
  // usable one is refused before they are touched.
  scans_own_columns();
  int loaded = 0;
  for (;;) {
    const int ios = lines.next(rec);
    if (ios < 0) break;
    if (ios > 0) {
      line_error(" \"<startPosition>\" string has not been found ", lines.line() + 1);
      return done();
    }
    // The line was read only to see whether the file goes on. It is handed back because it may be
    // the "<startPosition>" line of the next scan.
    lines.unread();
    if (loaded + 1 >= MaxCourbes) {
      // The last slot stays free for a calculated pattern: MaxCourbes - 1
      // scans at most, and no empty pattern counted. The warning only when
      // another scan follows.
      if (another_scan(lines)) max_patterns_warning("", "");
      break;
    }
    bool end = false;
    const int p = loaded + 1;
    if (!read_xrdml_scan(lines, p, wave, true, end)) {
      // The scans loaded so far stay when the measurements end, while a faulty scan fails the
      // whole file.
      if (end) break;
      return done();
    }
    loaded = p;
    sigma(p) = true;
    data_file(p).name = current_file_name;
    data_file(p).format = Num_file_format;
  }
  if (loaded == 0) {
    refuse("! No scan in the file (line " + std::to_string(lines.line()) + ") !", " => ! No scan in the file !");
    return done();
  }
  // Npat is raised only after the last scan, so a fault on the way returns with the old value.
  Npat = loaded;
  Lecture_ok = true;
  done();
}

// Header lines are taken by keyword until "RawScan", unknown ones being passed over; then come the
// counts, eight to a line in fixed columns. The abscissae are not in the file, so regular_scan
// gets the start and the step.
void data_panalytical_udf() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string raw;
  for (;;) {
    std::string rec;
    int L = 0;
    if (!next_header(lines, rec, L)) return;
    const auto number = [&](int a, std::string_view what, float& v) {
      // The last two columns of the line are left out. For "ScanStepSize,0.02 /", 19 characters
      // long, columns 14 to 17 remain, giving 0.02.
      if (read_reals(columns(rec, a, L - 2), &v, 1)) return true;
      line_error("Error reading the \"" + std::string(what) + "\" value", lines.line());
      return false;
    };
    if (starts_with(rec, "SampleIdent,")) {
      legend_main.text = std::string(rt::trim(columns(rec, 13, L - 2)));
    } else if (starts_with(rec, "LabdaAlpha1,")) {
      if (!number(23, "LabdaAlpha1", alpha1)) return;
      longueur_d_onde(p) = alpha1;
    } else if (starts_with(rec, "LabdaAlpha2,")) {
      if (!number(23, "LabdaAlpha2", alpha2)) return;
    } else if (starts_with(rec, "RatioAlpha21,")) {
      if (!number(14, "RatioAlpha21", ratio_I)) return;
    } else if (starts_with(rec, "DataAngleRange,")) {
      const std::string s = columns(rec, 16, L - 2);
      // The two limits are read separately, so that the message can name the one that fails.
      const std::size_t comma = s.find(',');
      if (comma == std::string::npos) {
        refuse("! The \"DataAngleRange\" line holds no comma (line " + std::to_string(lines.line()) + ") !",
               " => ! Erroneous format !");
        return;
      }
      if (!read_reals(s.substr(0, comma), &THmin, 1))
        return line_error("Error reading the \"2Thmin\" value", lines.line());
      if (!read_reals(s.substr(comma + 1), &THmax, 1))
        return line_error("Error reading the \"2Thmax\" value", lines.line());
    } else if (starts_with(rec, "ScanStepSize,")) {
      if (!number(14, "ScanStepSize", step)) return;
      // The count is derived from the limits as they stand now, so the "DataAngleRange" line has
      // to come before this one.
      const int n = range_points(THmin, step, THmax);
      if (n < 2) return fewer_than_two(lines.line());
      nombre_de_points(p) = clamped(n);
    } else if (starts_with(rec, "RawScan")) {
      break;
    }
  }
  const int n = nombre_de_points(p);
  if (n < 2) return fewer_than_two(lines.line());
  for (int first = 1; first <= n; first += 8) {
    // The last line may be shorter. With 19 points it starts at point 17 and holds 3.
    const int points = std::min(n, first + 7) - first + 1;
    const int ios = lines.next(raw);
    // The end of the file is reported one line past the last line read, the place where data was
    // still expected.
    if (ios < 0) return early_end(lines.line() + 1);
    // Each count takes 8 columns and a separator, and the last separator may be absent: 8 points
    // need 71 columns, 3 need 26. Checking the length first refuses a cut line before its fields
    // are read.
    if (ios > 0 || rt::len_trim(raw) < points * 9 - 1)
      return line_error("! A data line is cut short or does not read !", lines.line() + (ios > 0 ? 1 : 0));
    rt::InList items;
    for (int i = first; i < first + points; ++i) items.add(&Y(i, p));
    if (!read_fields(raw, "(8(F8.0,1X))", items)) return line_error("! A data line does not read !", lines.line());
  }
  regular_scan(p, n, THmin, step);
  Lecture_ok = true;
}

// Keyword lines and the data block are read in one loop that ends only at "## END=". The data
// block needs the point count and the step from earlier lines; its sigmas are computed after the
// loop, into column 1.
void data_panalytical_jcp() {
  const int p = Npat;
  // Nothing has been passed at the top of a .jcp file: its keyword lines start with "#" and would
  // count as comment lines. Line numbers therefore start from 0 here.
  Data_Lines lines(data_unit, 0);
  std::string raw;
  bool block = false, step_read = false;
  for (;;) {
    std::string rec;
    int L = 0;
    if (!next_header(lines, rec, L)) return;
    const auto number = [&](int a, std::string_view key, float& v) {
      if (read_reals(columns(rec, a, L), &v, 1)) return true;
      line_error("Error reading the \"" + std::string(key) + "\" line", lines.line());
      return false;
    };
    if (starts_with(rec, "## END=")) {
      // An end line before any data block means that no points were read.
      if (!block) return erroneous_format(lines.line());
      break;
    }
    if (starts_with(rec, "## TITLE=")) {
      legend_main.text = std::string(rt::trim(columns(rec, 10, L)));
    } else if (starts_with(rec, "##$WAVELENGTH ALPHA1=")) {
      if (!number(22, "##$WAVELENGTH ALPHA1=", alpha1)) return;
      longueur_d_onde(p) = alpha1;
    } else if (starts_with(rec, "##$WAVELENGTH ALPHA2=")) {
      if (!number(22, "##$WAVELENGTH ALPHA2=", alpha2)) return;
    } else if (starts_with(rec, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
      if (!number(34, "##$INTENSITY RATIO ALPHA2/ALPHA1=", ratio_I)) return;
    } else if (starts_with(rec, "## FIRSTX=")) {
      if (!number(11, "## FIRSTX=", THmin)) return;
    } else if (starts_with(rec, "## LASTX= ")) {
      if (!number(11, "## LASTX=", THmax)) return;
    } else if (starts_with(rec, "## DELTAX=")) {
      if (!number(11, "## DELTAX=", step)) return;
      step_read = true;
    } else if (starts_with(rec, "## NPOINTS=")) {
      int n = 0;
      if (rt::list_read(columns(rec, 12, L), rt::InList(&n)) != 0)
        return line_error("Error reading the \"## NPOINTS=\" line", lines.line());
      if (n < 2) return fewer_than_two(lines.line());
      nombre_de_points(p) = clamped(n);
    } else if (starts_with(rec, "## XYDATA= X++<Y..Y>")) {
      const int n = nombre_de_points(p);
      if (n < 2) return fewer_than_two(lines.line());
      // The abscissae between those of the lines come from the step.
      if (!step_read) return line_error("! No \"## DELTAX=\" line before the data !", lines.line());
      for (int k = 1; k <= n; k += 5) {
        const int points = std::min(5, n - k + 1);
        const int rios = lines.next(raw);
        if (rios < 0) return early_end(lines.line() + 1);
        // An abscissa of 9 columns and a blank make 10, then come 11 for each count: 65 columns
        // for a full line of five, 32 for one of two.
        if (rios > 0 || rt::len_trim(raw) < 10 + 11 * points)
          return line_error("! A data line is cut short or does not read !", lines.line() + (rios > 0 ? 1 : 0));
        rt::InList items;
        items.add(&X(k, p));
        for (int j = 0; j < points; ++j) items.add(&Y(k + j, p));
        if (!read_fields(raw, "(F9.3,1X,5F11.3)", items)) return line_error("! A data line does not read !", lines.line());
        // Only the first point of a line has its abscissa in the file. In the line that starts at
        // point 6, point 8 gets X(6) plus two steps.
        for (int j = 1; j < points; ++j) X(k + j, p) = X(k, p) + static_cast<float>(j) * step;
      }
      // After a clamped count the surplus data lines are still ahead; matching no keyword, they
      // are passed over until "## END=".
      block = true;
    }
  }
  const int n = nombre_de_points(p);
  for (int i = 1; i <= n; ++i) sigY(i, 1) = counting_sigma(Y(i, p));
  Lecture_ok = true;
}

// The value of a keyword starts after one separator column, so "Scan step size", 14 characters
// long, is read from column 16. Unlike the other two keyword formats, each data line gives both
// abscissa and count, and the step is not used to place points.
void data_panalytical_csv() {
  const int p = Npat;
  Data_Lines lines(data_unit, lines_passed);
  std::string raw;
  for (;;) {
    std::string rec;
    int L = 0;
    if (!next_header(lines, rec, L)) return;
    const auto numbers = [&](int a, std::string_view key, float* v, int k) {
      if (read_reals(columns(rec, a, L), v, k)) return true;
      line_error("Error reading the \"" + std::string(key) + "\" line", lines.line());
      return false;
    };
    if (starts_with(rec, "Title 1")) {
      legend_main.text = std::string(rt::trim(columns(rec, 9, L)));
    } else if (starts_with(rec, "K-Alpha1 wavelength")) {
      if (!numbers(21, "K-Alpha1 wavelength", &alpha1, 1)) return;
      longueur_d_onde(p) = alpha1;
    } else if (starts_with(rec, "K-Alpha2 wavelength")) {
      if (!numbers(21, "K-Alpha2 wavelength", &alpha2, 1)) return;
    } else if (starts_with(rec, "Ratio K-Alpha2/K-Alpha1")) {
      if (!numbers(25, "Ratio K-Alpha2/K-Alpha1", &ratio_I, 1)) return;
    } else if (starts_with(rec, "Data angle range")) {
      float range[2];
      if (!numbers(18, "Data angle range", range, 2)) return;
      THmin = range[0];
      THmax = range[1];
    } else if (starts_with(rec, "Scan step size")) {
      if (!numbers(16, "Scan step size", &step, 1)) return;
    } else if (starts_with(rec, "No. of points")) {
      int n = 0;
      if (rt::list_read(columns(rec, 15, L), rt::InList(&n)) != 0)
        return line_error("Error reading the \"No. of points\" line", lines.line());
      if (n < 1) return fewer_than_two(lines.line());
      nombre_de_points(p) = clamped(n);
    } else if (starts_with(rec, "[Scan points]")) {
      break;
    }
  }
  // One line between "[Scan points]" and the first point is passed unread.
  if (lines.next(raw) != 0) return erroneous_format(lines.line() + 1);
  const int n = nombre_de_points(p);
  if (n < 1) return fewer_than_two(lines.line());
  // A clamped count stops the loop at MaxPoints, and the lines beyond are not read.
  for (int i = 1; i <= n; ++i) {
    const int ios = lines.next(raw);
    if (ios < 0) return early_end(lines.line() + 1);
    float xy[2];
    if (ios > 0 || !read_reals(raw, xy, 2)) return line_error("Error reading X and Y data", lines.line() + (ios > 0 ? 1 : 0));
    X(i, p) = xy[0];
    Y(i, p) = xy[1];
    sigY(i, 1) = counting_sigma(xy[1]);
  }
  nombre_de_points(p) = n;
  Lecture_ok = true;
}

// The file is a run of blocks, one number to a line: point count, block number, monitor, start,
// end, then the counts. Npat and Lecture_ok are set once the last block is in.
void data_old_philips() {
  Data_Lines lines(data_unit, lines_passed);
  file_type.Old_Philips_multi = false;
  int p = Npat, last_block = 1;
  // The sigmas wait here because their column depends on whether the file holds several blocks,
  // which is known only at its end.
  struct Block {
    int p;
    std::vector<float> sigmas;
  };
  std::vector<Block> blocks;
  for (;;) {
    int N = 0;
    int ios = one_number(lines, N);
    // The end of the file is regular only where a new block would start; anywhere inside a block
    // it is an error.
    if (ios < 0) break;
    if (ios > 0) return line_error("Error reading the number of points", lines.line());
    // The file gives one less than the number of counts that follow: 100 stands for 101 points.
    const int n = N + 1;
    if (n < 2) return fewer_than_two(lines.line());
    // Too many points refuse the file here instead of being clamped.
    if (n > MaxPoints) return too_many_points();
    npts = n;
    int b = 0;
    if ((ios = one_number(lines, b)) != 0)
      return ios < 0 ? early_end(lines.line() + 1) : line_error("Error reading the block number", lines.line());
    if (b < 1) return line_error("! The block number is not positive !", lines.line());
    p += b - 1;
    if (p > MaxCourbes || p > data_file.size()) return too_many_patterns(lines.line());
    data_file(p).name = current_file_name;
    data_file(p).format = Num_file_format;
    float start = 0.0f, end = 0.0f;
    const auto real = [&](float& v, std::string_view what) {
      const int rios = one_number(lines, v);
      if (rios == 0) return true;
      if (rios < 0)
        early_end(lines.line() + 1);
      else
        line_error("Error reading the " + std::string(what), lines.line());
      return false;
    };
    if (!real(Moniteur(p), "monitor") || !real(start, "start angle") || !real(end, "end angle")) return;
    // The angles are stored in tenths: 250 becomes 25.
    THmin = start * 0.1f;
    THmax = end * 0.1f;
    step = (THmax - THmin) / (static_cast<float>(n) - 1.5f);
    Block block{p, std::vector<float>(static_cast<std::size_t>(n))};
    for (int i = 1; i <= n; ++i) {
      X(i, p) = THmin + static_cast<float>(i - 1) * step;
      if (!real(Y(i, p), "intensity")) return;
      block.sigmas[static_cast<std::size_t>(i - 1)] = counting_sigma(Y(i, p));
    }
    nombre_de_points(p) = n;
    last_block = b;
    blocks.push_back(std::move(block));
  }
  if (blocks.empty()) return early_end(lines.line() + 1);
  // The number of the last block decides: if it is 1, the sigmas go to the shared column 1,
  // otherwise to the column of each block's slot.
  const bool several = last_block != 1;
  if (several && !sigma_arrays) own_sigma_columns();
  for (const Block& block : blocks) {
    const int column = several ? block.p : 1;
    for (std::size_t i = 0; i < block.sigmas.size(); ++i) sigY(static_cast<int>(i) + 1, column) = block.sigmas[i];
    if (several) sigma(block.p) = true;
  }
  file_type.Old_Philips_multi = last_block != 1;
  Npat = p;
  Lecture_ok = true;
}

// The first flag found set decides, in this order; with none set the file is read as old blocks.
void read_panalytical() {
  if (PAN_file.XRDML)
    data_panalytical_xrdml("single");
  else if (PAN_file.UDF)
    data_panalytical_udf();
  else if (PAN_file.JCP)
    data_panalytical_jcp();
  else if (PAN_file.CSV)
    data_panalytical_csv();
  else
    data_old_philips();
}

}  // namespace curvane
