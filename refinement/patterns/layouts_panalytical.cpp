// PANalytical files (INSTR 13), the reader chosen by the file's extension:
// CSV, XRDML, UDF and JCP.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

using namespace layouts;

namespace {

// A line shorter than the key does not match, because substr then returns fewer characters than
// the key has.
bool starts_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

bool one_of(std::string_view ext, std::initializer_list<std::string_view> forms) {
  return std::find(forms.begin(), forms.end(), ext) != forms.end();
}

// Columns from..to of line (1-based, inclusive); empty when to < from.
std::string_view columns(std::string_view line, int from, int to) {
  // Clipping to the line length first means that a start beyond the end gives to < from and an
  // empty view, where substr would throw. from itself must be at least 1.
  to = std::min(to, static_cast<int>(line.size()));
  if (to < from) return {};
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Reads one value from text; leaves it unchanged when the text is not one.
template <class T>
bool value_from(std::string_view text, T& value) {
  // The read goes into a copy, so a failed read cannot leave a half-changed value behind.
  T v = value;
  if (list_from_text(text, rt::InList(&v)) != 0) return false;
  value = v;
  return true;
}

// A header value that the pattern depends on: one that does not read is
// refused at its line.
template <class T>
void header_value(std::string_view text, T& value, std::string_view file_kind, std::string_view what) {
  if (!value_from(text, value))
    stop_interrupted(" Error reading a profile " + std::string(file_kind) + "-DATA file: " + std::string(what) +
                         " not readable",
                     line_number());
}

// Takes the variance of a count as the count itself, so 250 gets 250, while a zero or negative
// count gets 1 to keep later divisions by the variance finite. y must be filled before this runs.
void variance_rule(int p, int n) {
  for (int i = 1; i <= n; ++i) var(i, p) = y(i, p) > 1.0e-5f ? y(i, p) : 1.0f;
}

// The abscissae of points 1 .. n put in order (order_abscissae, which may
// reverse them), then each negative count noted with the line it was read
// from (lines in the order read).
void order_and_note_negative_counts(int p, int n, const std::vector<int>& lines) {
  const bool reversed = n >= 2 && txv(1, p) > txv(n, p);
  order_abscissae(p, n, lines);
  for (int i = 1; i <= n; ++i)
    note_if_negative(i, lines[static_cast<std::size_t>(reversed ? n - i : i - 1)], y(i, p));
}

}  // namespace

// Takes the header lines in whatever order they come until "[Scan points]", then one angle and
// count per line for the announced number of points. The stored abscissae are those in the file;
// the range and step from the header are not used to compute them.
void read_csv_pattern(int p) {
  listing("");
  listing(" => Reading a profile DATA file in format: Philips_Xcelerator (csv)");
  const_step(p) = 0;
  std::string line;
  // npts(p) is shared per-pattern storage and may hold a value from before this call, so the flag
  // records that this file gave the count.
  bool count_given = false;
  for (;;) {
    if (next_record(line) != 0) stop_interrupted(" Error reading a profile CSV-DATA file: end of file!");
    const int last = rt::len_trim(line);
    if (starts_with(line, "Title 1")) {
      listing_fmt("(a,a)", " -> Title of data file: ", rt::trim(columns(line, 8, 132)));
    } else if (starts_with(line, "K-Alpha1 wavelength")) {
      float v = 0.0f;
      // Wavelengths and their ratio go to the listing and nowhere else, so an unreadable one is
      // listed as 0 and reading goes on, unlike the values taken through header_value. Column 21
      // skips the 19 characters of the key and one separator.
      value_from(columns(line, 21, last), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha1 wavelength: ", v);
    } else if (starts_with(line, "K-Alpha2 wavelength")) {
      float v = 0.0f;
      value_from(columns(line, 21, last), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha2 wavelength: ", v);
    } else if (starts_with(line, "Ratio K-Alpha2/K-Alpha1")) {
      float v = 0.0f;
      value_from(columns(line, 25, last), v);
      listing_fmt("(a,f10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", v);
    } else if (starts_with(line, "Data angle range")) {
      float a = 0.0f, b = 0.0f;
      // Both limits are read into locals and tested first, so thmin and thmax are not touched by a
      // range that is unreadable or not finite.
      if (list_from_text(columns(line, 18, last), rt::InList(&a, &b)) != 0 || !std::isfinite(a) || !std::isfinite(b))
        stop_interrupted(" Error reading a profile CSV-DATA file: data angle range not readable");
      thmin(p) = a;
      thmax(p) = b;
      listing_fmt("(a,2f10.5)", " -> Data angle range: ", a, b);
    } else if (starts_with(line, "Scan step size")) {
      header_value(columns(line, 16, last), step(p), "CSV", "scan step size");
      listing_fmt("(a,f10.6)", " -> Scan step size: ", step(p));
    } else if (starts_with(line, "No. of points")) {
      header_value(columns(line, 15, last), npts(p), "CSV", "number of points");
      count_given = true;
      listing_fmt("(a,i5)", " -> No. of points: ", npts(p));
      check_point_limit(npts(p));
    } else if (starts_with(line, "[Scan points]")) {
      break;
    }
  }
  if (!count_given || npts(p) < 1)
    stop_interrupted(" Error reading a profile CSV-DATA file: no number of points in the header");
  // The record after "[Scan points]" is read and dropped before the points begin.
  if (next_record(line) != 0) stop_interrupted(" Error reading a profile CSV-DATA file: end of file!");
  const int n = npts(p);
  std::vector<int> lines;
  // The points the header announces: a file that ends before the last is
  // cut short, a line that is not angle and count is refused at its line.
  for (int i = 1; i <= n; ++i) {
    if (next_record(line) != 0) stop_file_cut_short(line_number());
    float x = 0.0f, v = 0.0f;
    // With a comma the two sides are read separately: in "20.005,153" it stands at column 7, so
    // columns 1 to 6 give the angle and the rest from column 8 the count. Without one, both values
    // come from a single list read.
    const int k = rt::index(line, ",");
    const bool ok = k == 0 ? list_from_text(line, rt::InList(&x, &v)) == 0
                           : list_from_text(columns(line, 1, k - 1), rt::InList(&x)) == 0 &&
                                 list_from_text(columns(line, k + 1, 132), rt::InList(&v)) == 0;
    if (!ok) stop_intensity(line_number());
    txv(i, p) = x;
    y(i, p) = v;
    lines.push_back(line_number());
    var(i, p) = y(i, p) > 1.0e-5f ? y(i, p) : 1.0f;
  }
  order_and_note_negative_counts(p, n, lines);
}

// Scans forward for the 2Theta positions, the start, the end and the intensities, in that order,
// and then spreads the counts evenly over the range. The whole intensity list, with its closing
// tag, has to be in one record, hence the large buffer.
void read_xrdml_pattern(int p) {
  constexpr std::size_t buffer = 256000;
  std::string line;
  const auto find_marker = [&](std::string_view marker, std::string_view missing) {
    for (;;) {
      // A new record is read before the search, so a marker on the same record as the one found
      // before it is not seen.
      if (next_record(line, buffer) != 0) stop_interrupted(missing);
      if (const int i = rt::index(line, marker); i > 0) return i;
    }
  };
  find_marker("<positions axis=\"2Theta\" unit=\"deg\">", " Error reading a profile XRDML-DATA file: end of file!");
  const auto value_between = [&](int i, std::string_view open, std::string_view close, float& value,
                                 std::string_view what) {
    const int j = rt::index(line, close);
    const int from = i + static_cast<int>(open.size());
    // A closing tag that is missing or stands before the value gives j < from. With
    // "<startPosition>" at column 5, its 15 characters put from at 20; a closing tag at column 27
    // then leaves columns 20 to 26 for the number.
    if (j < from || list_from_text(columns(line, from, j - 1), rt::InList(&value)) != 0 || !std::isfinite(value))
      stop_interrupted(std::string(" Error reading a profile XRDML-DATA file: ") + std::string(what) +
                       " value not readable");
  };
  int i = find_marker("<startPosition>", " Error reading a profile XRDML-DATA file: <startPosition> string not found!");
  value_between(i, "<startPosition>", "</startPosition>", thmin(p), "<startPosition>");
  i = find_marker("<endPosition>", " Error reading a profile XRDML-DATA file: <endPosition> string not found!");
  value_between(i, "<endPosition>", "</endPosition>", thmax(p), "<endPosition>");
  constexpr std::string_view open = "<intensities unit=\"counts\">";
  i = find_marker(open, " Error reading a profile XRDML-DATA file: <intensities unit=\"counts\"> string not found!");
  const int j = rt::index(line, "</intensities>");
  const int from = i + static_cast<int>(open.size());
  if (j < from) stop_interrupted(" Error reading a profile XRDML-DATA file: error reading the intensities");
  const std::string text = rt::adjustl(columns(line, from, j - 1));
  const int last = rt::len_trim(text);
  // Counts the numbers by their starts, a non-blank after a blank. adjustl has put the first
  // number in column 1, which is why n starts at 1: "12 15  9" gives 3. An empty list also gives 1
  // and is refused by the n < 2 test.
  int n = 1;
  for (int k = 2; k <= last; ++k)
    if (text[static_cast<std::size_t>(k - 1)] != ' ' && text[static_cast<std::size_t>(k - 2)] == ' ') ++n;
  // The limit has to be checked before the list read below, which writes n values straight into y
  // from point 1 on.
  check_point_limit(n);
  // The step comes from the range over the intervals.
  if (n < 2) stop_interrupted(" Error reading a profile XRDML-DATA file: error reading the intensities");
  npts(p) = n;
  step(p) = (thmax(p) - thmin(p)) / static_cast<float>(n - 1);
  rt::InList items;
  items.add(std::span<float>(&y(1, p), static_cast<std::size_t>(n)));
  if (list_from_text(text, items) != 0)
    stop_interrupted(" Error reading a profile XRDML-DATA file: error reading the intensities");
  for (int k = 1; k <= n; ++k) note_if_negative(k, line_number(), y(k, p));
  variance_rule(p, n);
  // Computing each abscissa from the start, not from its neighbour, keeps rounding errors from
  // adding up along the scan.
  for (int k = 1; k <= n; ++k) txv(k, p) = thmin(p) + static_cast<float>(k - 1) * step(p);
}

// Reads header lines up to "RawScan", then the counts, eight to a record. The file gives no count
// of points, so it is worked out from the range and the step.
void read_udf_pattern(int p) {
  listing("");
  listing(" => Reading a profile DATA file in format: PANalytical-UDF");
  const_step(p) = 1;
  std::string line;
  bool count_given = false;
  for (;;) {
    if (next_record(line) != 0) stop_interrupted(" Error reading a profile UDF-DATA file: end of file!");
    const int last = rt::len_trim(line);
    if (starts_with(line, "SampleIdent,")) {
      listing_fmt("(a,a)", " -> Sample Identification: ", rt::trim(columns(line, 13, 132)));
    } else if (starts_with(line, "LabdaAlpha1,")) {
      float v = 0.0f;
      // Ending at last - 2 leaves out the two characters that close the line, here and for the
      // other numeric header lines.
      value_from(columns(line, 23, last - 2), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha1 wavelength: ", v);
    } else if (starts_with(line, "LabdaAlpha2,")) {
      float v = 0.0f;
      value_from(columns(line, 23, last - 2), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha2 wavelength: ", v);
    } else if (starts_with(line, "RatioAlpha21,")) {
      float v = 0.0f;
      value_from(columns(line, 14, last - 2), v);
      listing_fmt("(a,f10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", v);
    } else if (starts_with(line, "DataAngleRange,")) {
      const std::string_view text = columns(line, 16, last - 2);
      const std::size_t comma = text.find(',');
      header_value(text.substr(0, comma), thmin(p), "UDF", "data angle range");
      if (comma != std::string_view::npos) header_value(rt::trim(text.substr(comma + 1)), thmax(p), "UDF", "data angle range");
      listing_fmt("(a,2f10.5)", " -> Data angle range: ", thmin(p), thmax(p));
    } else if (starts_with(line, "ScanStepSize,")) {
      header_value(columns(line, 14, last - 2), step(p), "UDF", "scan step size");
      listing_fmt("(a,f10.6)", " -> Scan step size: ", step(p));
      if (step(p) == 0.0f) stop_interrupted(" Error reading a profile UDF-DATA file: scan step size of zero");
      // The range must already be known, so "DataAngleRange," has to come before this line. One
      // point is added for the closed range and 0.2 against rounding before truncation: 10 to 12
      // in steps of 0.5 gives 4 + 1.2 = 5.2, hence 5 points.
      const float count = (thmax(p) - thmin(p)) / step(p) + 1.2f;
      // Converting a float outside the int range is undefined, so large counts are capped first.
      // The negated comparison also catches NaN; such a count becomes 0 and is refused after the
      // header.
      npts(p) = count >= 2.0e9f ? 2000000000 : (!(count >= 0.0f) ? 0 : static_cast<int>(count));
      listing_fmt("(a,i5)", " -> No. of points: ", npts(p));
      check_point_limit(npts(p));
      count_given = true;
    } else if (starts_with(line, "RawScan")) {
      break;
    }
  }
  if (!count_given || npts(p) < 1)
    stop_interrupted(" Error reading a profile UDF-DATA file: no scan step size before the counts");
  const int n = npts(p);
  // The last record may be partly used: for 19 points the blocks start at 1, 9 and 17, and the
  // third one reads 3 values.
  for (int first = 1; first <= n; first += 8) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    items.add(std::span<float>(&y(first, p), static_cast<std::size_t>(std::min(8, n - first + 1))));
    if (formatted_from_text(line, "(8(f8.0,1x))", items) != 0) stop_intensity();
    for (int i = first; i <= std::min(n, first + 7); ++i) note_if_negative(i, line_number(), y(i, p));
  }
  variance_rule(p, n);
  for (int i = 1; i <= n; ++i) txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
}

// Header and table are handled in one loop that ends at "## END=". The table needs the number of
// points and uses step(p) for its abscissae, so "## NPOINTS=" and "## DELTAX=" have to precede it.
void read_jcp_pattern(int p) {
  listing("");
  listing(" => Reading a profile DATA file in format: PANalytical-JCP");
  const_step(p) = 0;
  std::string line;
  bool count_given = false, table_read = false;
  std::vector<int> lines;
  for (;;) {
    if (next_record(line) != 0) stop_interrupted(" Error reading a profile JCP-DATA file: end of file!");
    const int last = rt::len_trim(line);
    if (starts_with(line, "## END=")) break;
    if (starts_with(line, "## TITLE=")) {
      listing_fmt("(a,a)", " -> Title: ", rt::trim(columns(line, 10, 132)));
    } else if (starts_with(line, "##$WAVELENGTH ALPHA1=")) {
      float v = 0.0f;
      value_from(columns(line, 22, last), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha1 wavelength: ", v);
    } else if (starts_with(line, "##$WAVELENGTH ALPHA2=")) {
      float v = 0.0f;
      value_from(columns(line, 22, last), v);
      listing_fmt("(a,f10.5)", " -> K-Alpha2 wavelength: ", v);
    } else if (starts_with(line, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
      float v = 0.0f;
      value_from(columns(line, 34, last), v);
      listing_fmt("(a,f10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", v);
    } else if (starts_with(line, "## FIRSTX=")) {
      header_value(columns(line, 11, last), thmin(p), "JCP", "FIRSTX");
      listing_fmt("(a,f10.5)", " -> Initial angle: ", thmin(p));
    } else if (starts_with(line, "## LASTX= ")) {
      header_value(columns(line, 11, last), thmax(p), "JCP", "LASTX");
      listing_fmt("(a,f10.5)", " -> Final   angle: ", thmax(p));
    } else if (starts_with(line, "## DELTAX=")) {
      header_value(columns(line, 11, last), step(p), "JCP", "DELTAX");
      listing_fmt("(a,f10.6)", " -> Scan step size: ", step(p));
    } else if (starts_with(line, "## NPOINTS=")) {
      header_value(columns(line, 12, last), npts(p), "JCP", "NPOINTS");
      count_given = true;
      listing_fmt("(a,i5)", " -> No. of points: ", npts(p));
      check_point_limit(npts(p));
    } else if (starts_with(line, "## XYDATA= X++<Y..Y>")) {
      if (!count_given || npts(p) < 1)
        stop_interrupted(" Error reading a profile JCP-DATA file: no number of points before the table");
      const int n = npts(p);
      lines.assign(static_cast<std::size_t>(n), 0);
      // A record holds the abscissa of its first point and five counts. Twelve points take records
      // starting at 1, 6 and 11, the last storing two; with x = 20 and a step of 0.02 the third
      // count of a record lies at 20.04.
      for (int j = 1; j <= n; j += 5) {
        float x = 0.0f;
        std::array<float, 5> values{};
        rt::InList items(&x);
        items.add(std::span<float>(values));
        // Only the points of the pattern are stored from the last line.
        if (next_record(line) != 0 || formatted_from_text(line, "(f9.3,1x,5f11.3)", items) != 0) stop_intensity();
        for (int k = 0; k < 5 && j + k <= n; ++k) {
          txv(j + k, p) = x + static_cast<float>(k) * step(p);
          y(j + k, p) = values[static_cast<std::size_t>(k)];
          lines[static_cast<std::size_t>(j + k - 1)] = line_number();
        }
      }
      table_read = true;
    }
  }
  if (!table_read) stop_interrupted(" Error reading a profile JCP-DATA file: no ## XYDATA= table");
  // lines still follows the order of reading, as the note needs, while the variances are taken
  // afterwards from the counts in their final order.
  order_and_note_negative_counts(p, npts(p), lines);
  variance_rule(p, npts(p));
}

void read_panalytical_pattern(int p) {
  const std::string& ext = run_identity.data_file_ext(p);
  listing("      Data from PANalytical formats");
  listing_fmt("(a,a)", "      Extension:  ", rt::ftext(6, ext));
  const std::string_view e = rt::trim(ext);
  // The extension is compared with the listed spellings without folding case, so ".Csv" is
  // accepted but ".csV" ends in the stop below.
  if (one_of(e, {".csv", ".CSV", ".Csv", ".CSv"})) {
    read_csv_pattern(p);
  } else if (one_of(e, {".udf", ".UDF", ".Udf", ".UDf"})) {
    read_udf_pattern(p);
  } else if (one_of(e, {".jcp", ".JCP", ".Jcp", ".JCp"})) {
    read_jcp_pattern(p);
  } else if (one_of(e, {".XRDML", ".xrdml", ".Xrdml", ".XRdml", ".XRDml", ".XRDMl", ".xrdML"})) {
    read_xrdml_pattern(p);
  } else {
    // A pattern left with the values of an earlier one would be read as data.
    stop_interrupted(" Error reading a profile PANalytical file: extension not recognised");
  }
}

}  // namespace tessaro
