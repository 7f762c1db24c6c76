// Readers of the exports of diffractometer software: GSAS raw files
// (constant wavelength and time of flight), UXD, XRDML and the CSV, UDF and
// JCP exports.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;
using detail::failed_line;

constexpr std::string_view msg_instr = " Error in Intensity file, check your instr parameter!";
constexpr std::string_view msg_no_points = " Error in Intensity file, Number of points negative or zero!";

// Matches from the first column and respects case; a line shorter than the key compares unequal.
bool starts_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The text of the line from column col (1-based) to its last non-blank
// character less `tail` characters.
std::string_view value_text(std::string_view line, int col, int tail = 0) {
  // For "ScanStepSize,0.02" followed by two closing characters, col 14 and tail 2 give "0.02". A
  // line that ends before col gives an empty text.
  const int last = rt::len_trim(line) - tail;
  if (last < col) return {};
  return std::string_view(line).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(last - col + 1));
}

// One real in free form from the text; false when it does not read or is
// not finite.
bool one_real(std::string_view text, float& v) { return detail::read_reals(text, &v, 1); }

bool one_integer(std::string_view text, int32_t& v) {
  // A list-directed read can succeed yet leave its item untouched when the field is empty. The
  // lowest integer marks that case, so it cannot itself be read as a value. On failure v keeps
  // what it held.
  int32_t k = std::numeric_limits<int32_t>::min();
  if (rt::list_read(text, rt::InList(&k)) != 0 || k == std::numeric_limits<int32_t>::min()) return false;
  v = k;
  return true;
}

// |y| as the variance of every point; the range of y.
void counts_variance(Diffraction_Pattern& pat) {
  // For plain counts the variance equals the count; the absolute value keeps it from going
  // negative.
  for (int i = 1; i <= pat.npts; ++i) pat.variance(i) = std::abs(pat.y(i));
  detail::set_y_range(pat);
}

// ---------------------------------------------------------------------------
// GSAS
// ---------------------------------------------------------------------------

constexpr std::string_view msg_gsas_no_bank = " => Error in the input GSAS-file: BANK not found!";
constexpr std::string_view msg_gsas_esd = " => Only BINTYP=CONST is allowed for ESD data";
constexpr std::string_view msg_gsas_alt = " =>  Only BINTYP=RALF or CONST is allowed for ALT data";
constexpr std::string_view msg_gsas_std = " => Only BINTYP=CONST is allowed for STD data";
constexpr std::string_view msg_gsas_type = " => Only DATTYP=STD, ESD or ALT is allowed";

// The defaults stand in for words that the line does not give: coefficients of zero and the type
// STD.
struct Bank_Line {
  int32_t bank = 0;
  int32_t npts = 0;
  std::string bintyp;
  float bcoef[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::string type = "STD";
};

// The words of columns 5 to 80 of a BANK line; false when the bank number
// or the count do not read, or a coefficient is not finite.
bool parse_bank_line(std::string_view line, Bank_Line& b) {
  // Starting at column 5 drops the keyword BANK. Word 1 is then the bank, 2 the point count, 4 the
  // bin type, 5 to 8 the coefficients and 9 the data type; word 3 is not used.
  rt::Array1<std::string> words(30, std::string(20, ' '));
  int nw = 0;
  su::getword(rt::sub(line, 5, 80), words, nw);
  if (nw < 2 || !one_integer(words(1), b.bank) || !one_integer(words(2), b.npts)) return false;
  b.bintyp = nw >= 4 ? std::string(rt::trim(words(4))) : std::string();
  // Coefficients missing at the end of the line keep zero, but a word present in their place must
  // be a number. The type is recognised just as the ninth word, so all four coefficients have to
  // stand before it.
  for (int k = 0; k < 4; ++k)
    if (nw >= 5 + k && !one_real(words(5 + k), b.bcoef[k])) return false;
  if (nw >= 9) b.type = std::string(rt::trim(words(9)));
  return true;
}

}  // namespace

// Finds the wanted BANK line, checks its types and count, then reads fixed-width records in the
// layout of its data type. A value in tof_bank selects time of flight, and its text after the
// third character is the bank number; without a readable number, bank 1 is taken.
void read_pattern_gsas(int unit, Diffraction_Pattern& pat, std::optional<std::string_view> tof_bank) {
  const std::string file = detail::begin_reader(unit, pat);
  const bool tof = tof_bank.has_value();
  int32_t wanted = 1;
  if (tof) {
    const std::string_view rest = tof_bank->size() > 3 ? tof_bank->substr(3) : std::string_view();
    if (!one_integer(rest, wanted)) wanted = 1;
  }
  // Constant-wavelength coefficients are in hundredths of a degree: a start of 1000 and a step of
  // 2 mean 10 and 0.02 degrees. Times of flight are used as they stand.
  const float divisor = tof ? 1.0f : 100.0f;

  detail::Line_Reader lines(unit);
  std::string line;
  // The heading runs up to the first BANK line, however long it is.
  bool found = false;
  for (int k = 1; !found; ++k) {
    if (lines.next(line, 80) != 0) break;
    if (k == 1) pat.title = line;
    found = starts_with(line, "BANK");
  }
  if (!found) return fail(msg_gsas_no_bank, file, lines.line() + 1);
  Bank_Line b;
  // Each BANK line on the way to the wanted one is parsed too, so a malformed earlier bank stops
  // the search. The records between them are skipped unread.
  for (;;) {
    if (!parse_bank_line(line, b)) return fail(msg_instr, file, lines.line());
    if (b.bank == wanted) break;
    do {
      if (lines.next(line, 80) != 0)
        return fail(" Error in Intensity file, BANK number: " + rt::fmt("(i2)", wanted) + " not found!", file,
                    lines.line() + 1);
    } while (!starts_with(line, "BANK"));
  }
  // Kept because later errors in the heading are found after the reader has moved on to the data.
  const int bank_line = lines.line();
  if (b.npts < 1) return fail(msg_instr, file, bank_line);
  // The count comes from the file, so it is compared with the file's size before it sizes any
  // array.
  if (detail::exceeds_file(unit, b.npts, 0.5)) return fail(detail::msg_exceeds_file, file, bank_line);
  const bool cons = b.bintyp == "CONST";
  const bool ralf = b.bintyp == "RALF";
  if (b.type == "STD" && !cons) return fail(msg_gsas_std, file, bank_line);
  if (b.type == "ESD" && !cons) return fail(msg_gsas_esd, file, bank_line);
  // Another data type (FXYE, ...) has records this reader does not read.
  if (b.type != "STD" && b.type != "ESD" && b.type != "ALT") return fail(msg_gsas_type, file, bank_line);
  allocate_diffraction_pattern(pat, b.npts);
  if (err_pattern_files) return;
  const int n = pat.npts;
  if (b.type == "ALT" && !cons && !ralf) {
    fail(msg_gsas_alt, file, bank_line);
    detail::set_y_range(pat);
    return;
  }

  // The records of the block, per_record points each; a block that ends
  // before its count is an error.
  const auto read_block = [&](int per_record, std::string_view fmt, auto add) {
    for (int first = 1; first <= n; first += per_record) {
      rt::InList items;
      std::vector<float*> seen;
      for (int i = first; i <= std::min(n, first + per_record - 1); ++i) add(i, items, seen);
      const int ios = detail::read_fixed_record(lines, fmt, items);
      if (ios != 0) {
        fail(msg_instr, file, failed_line(lines, ios));
        return false;
      }
      // The fields are tested after the read because the targets are filled by then; text such as
      // NaN can pass as a real.
      for (const float* v : seen)
        if (!std::isfinite(*v)) {
          fail(msg_instr, file, lines.line());
          return false;
        }
    }
    return true;
  };

  if (b.type == "STD" || b.type == "ESD") {
    pat.constant_step = true;
    pat.xmin = b.bcoef[0] / divisor;
    pat.step = b.bcoef[1] / divisor;
    bool ok = true;
    if (b.type == "ESD") {
      // Ten fields hold five points, each an intensity followed by its standard deviation, which
      // is squared into the variance below.
      ok = read_block(5, "(10f8.0)", [&](int i, rt::InList& items, std::vector<float*>& seen) {
        items.add(&pat.y(i)).add(&pat.variance(i));
        seen.push_back(&pat.y(i));
        seen.push_back(&pat.variance(i));
      });
      for (int i = 1; i <= n; ++i) pat.variance(i) = pat.variance(i) * pat.variance(i);
    } else if (tof) {
      ok = read_block(10, "(10f8.0)", [&](int i, rt::InList& items, std::vector<float*>& seen) {
        items.add(&pat.y(i));
        seen.push_back(&pat.y(i));
      });
      for (int i = 1; i <= n; ++i) pat.variance(i) = std::abs(pat.y(i));
    } else {
      // Each intensity comes with a two-digit number of readings that were averaged in it. A blank
      // or zero counts as 1, and the variance is divided by it: y = 900 with 9 readings gives 100.
      std::vector<int32_t> c(static_cast<std::size_t>(n), 0);
      ok = read_block(10, "(10(i2,f6.0))", [&](int i, rt::InList& items, std::vector<float*>& seen) {
        items.add(&c[static_cast<std::size_t>(i - 1)]).add(&pat.y(i));
        seen.push_back(&pat.y(i));
      });
      for (int i = 1; i <= n; ++i) {
        const int32_t k = c[static_cast<std::size_t>(i - 1)] == 0 ? 1 : c[static_cast<std::size_t>(i - 1)];
        pat.variance(i) = std::abs(pat.y(i)) / static_cast<float>(k);
      }
    }
    if (!ok) return;
    // The records of these types hold no x; positions follow from xmin, step and n, so these are
    // set before the equal steps are laid out.
    pat.xmax = pat.xmin + static_cast<float>(n - 1) * pat.step;
    if (!detail::set_equal_steps(pat, msg_instr, file, bank_line)) return;
  } else if (b.type == "ALT") {
    // Keeps the line each point is read from, since a wrong order of x shows up after the whole
    // block is in. The callback runs before its record is read, hence line() + 1.
    std::vector<int> where(static_cast<std::size_t>(n), 0);
    if (!read_block(4, "(4(f8.0,f7.0,f5.0))", [&](int i, rt::InList& items, std::vector<float*>& seen) {
          items.add(&pat.x(i)).add(&pat.y(i)).add(&pat.variance(i));
          seen.push_back(&pat.x(i));
          seen.push_back(&pat.y(i));
          seen.push_back(&pat.variance(i));
          where[static_cast<std::size_t>(i - 1)] = lines.line() + 1;
        }))
      return;
    for (int i = 1; i <= n; ++i) {
      // Times are stored in units of 1/32, so 32000 becomes 1000. The third field is a standard
      // deviation and is squared.
      pat.x(i) = pat.x(i) / 32.0f;
      pat.variance(i) = pat.variance(i) * pat.variance(i);
    }
    if (cons) {
      pat.constant_step = true;
      pat.xmin = b.bcoef[0];
      pat.step = b.bcoef[1];
      pat.xmax = pat.x(n);
    } else {
      pat.constant_step = false;
      pat.xmin = b.bcoef[0] / 32.0f;
      pat.step = b.bcoef[1] / 32.0f;
      // Turns intensities into a density over the width up to the next point, times 1000. A width
      // of 5 with y = 20 and deviation 2 gives 4000 and 400, so the variance becomes 160000.
      for (int i = 1; i < n; ++i) {
        const float d = pat.x(i + 1) - pat.x(i);
        // Index i of the zero-based list is point i + 1, the one whose x does not increase. The
        // test also keeps zero out of the divisions below.
        if (!(d > 0.0f)) return fail(msg_instr, file, where[static_cast<std::size_t>(i)]);
        pat.y(i) = pat.y(i) * 1000.0f / d;
        const float s = std::sqrt(pat.variance(i)) * 1000.0f / d;
        pat.variance(i) = s * s;
      }
      // The last point has no following x and so no width; it is dropped from the count, while the
      // arrays keep their size.
      pat.npts = n - 1;
      pat.xmax = n >= 2 ? pat.x(n - 1) : pat.x(1);
    }
  }
  detail::set_y_range(pat);
}

// ---------------------------------------------------------------------------
// UXD
// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view msg_uxd_mode = " Error on Socabim UXD Intensity file, check your mode parameter!";
constexpr std::string_view msg_uxd_instr = " Error on Socabim UXD Intensity file, check your instr parameter!";
constexpr std::string_view msg_uxd_full =
    " Error on Socabim UXD Intensity file, more intensities than the number of points!";

// The next line that is not blank; its status.
int next_filled(detail::Line_Reader& lines, std::string& line) {
  for (;;) {
    if (const int ios = lines.next(line); ios != 0) return ios;
    if (rt::len_trim(line) > 0) return 0;
  }
}

// The fields of a data line: between the separator characters, or the
// blank-separated words.
std::vector<std::string_view> fields(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  // Separators in a row keep the empty field between them, so "1;;3" gives three fields, while
  // "1;2;" gives two. The views point into the line and last as long as it is unchanged.
  if (sep != ' ') {
    std::size_t start = 0;
    for (;;) {
      const std::size_t k = line.find(sep, start);
      out.push_back(line.substr(start, k == std::string_view::npos ? std::string_view::npos : k - start));
      if (k == std::string_view::npos) break;
      start = k + 1;
    }
    // A separator closing the line leaves no field after it.
    if (!out.empty() && rt::len_trim(out.back()) == 0 && out.size() > 1) out.pop_back();
    return out;
  }
  // A carriage return counts as a blank, so it does not stick to the last number of a line.
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\r')) ++i;
    const std::size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\r') ++i;
    if (i > b) out.push_back(line.substr(b, i - b));
  }
  return out;
}

}  // namespace

// Takes parameters from key=value lines until a keyword opens the data, then collects intensities
// from the remaining lines. Angles in the data are not used: x is built from the start and the
// step.
void read_pattern_uxd(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  float step_time = 1.0f;
  int step_line = 1;
  int32_t count = 0;
  bool counts = true;
  bool angle = false;
  bool cps_only = false;
  std::string key;
  for (;;) {
    if (const int ios = lines.next(line); ios != 0) return fail(msg_uxd_mode, file, failed_line(lines, ios));
    key = rt::adjustl(line);
    // Tested ahead of the parameters because _2THETACOUNTS also begins with _2THETA and would
    // otherwise be read as a start angle.
    if (starts_with(key, "_2THETACOUNTS") || starts_with(key, "_2THETACPS") || starts_with(key, "_COUNTS") ||
        starts_with(key, "_CPS")) {
      // With angles, the first field of each data line is an angle and is left out below. counts
      // decides how the variance is formed at the end.
      angle = starts_with(key, "_2THETA");
      counts = starts_with(key, "_2THETACOUNTS") || starts_with(key, "_COUNTS");
      cps_only = starts_with(key, "_CPS");
      break;
    }
    const std::size_t eq = key.find('=');
    // Lines without an equals sign, or with nothing after it, are passed over without an error.
    if (eq == std::string::npos) continue;
    const std::string_view value = std::string_view(key).substr(eq + 1);
    if (rt::len_trim(value) == 0) continue;
    float v = 0.0f;
    // The target is written after a successful read, so a bad value leaves the earlier one in
    // place.
    const auto real = [&](float& target) {
      if (!one_real(value, v)) return false;
      target = v;
      return true;
    };
    bool ok = true;
    if (starts_with(key, "_2THETA") || starts_with(key, "_START")) ok = real(pat.xmin);
    else if (starts_with(key, "_STEPSIZE")) {
      ok = real(pat.step);
      // Remembered so that a failure to lay out the steps, found after the data is read, points at
      // the line that gave the step.
      step_line = lines.line();
    } else if (starts_with(key, "_STEPTIME"))
      ok = real(step_time);
    else if (starts_with(key, "_STEPCOUNT"))
      ok = one_integer(value, count);
    else if (starts_with(key, "_WL1"))
      ok = real(pat.wavelengths[0]);
    else if (starts_with(key, "_WL2"))
      ok = real(pat.wavelengths[1]);
    else if (starts_with(key, "_WLRATIO"))
      ok = real(pat.wavelengths[2]);
    if (!ok) return fail(msg_uxd_instr, file, lines.line());
  }

  // The line in hand after the section keyword, and the data after it.
  std::string hand = key;
  // A section keyword without an equals sign leaves hand without one too; both steps are then
  // skipped and the data starts on the next filled line.
  if (key.find('=') != std::string::npos) {
    if (const int ios = lines.next(hand); ios != 0) return fail(msg_uxd_mode, file, failed_line(lines, ios));
    if (rt::len_trim(hand) == 0)
      if (const int ios = next_filled(lines, hand); ios != 0) return fail(msg_uxd_instr, file, failed_line(lines, ios));
  }
  if (!cps_only && hand.find('=') != std::string::npos)
    if (const int ios = next_filled(lines, hand); ios != 0) return fail(msg_uxd_instr, file, failed_line(lines, ios));

  double capacity = count;
  // Without a count, the capacity is estimated from a scan up to 160 degrees: a start of 10 and a
  // step of 0.02 give 7501 points. The step is tested first because it divides.
  if (count < 1) {
    if (pat.step <= 1.0e-6f) return fail(msg_no_points, file, lines.line());
    capacity = std::round(static_cast<double>((160.0f - pat.xmin) / pat.step + 1.0f));
    if (!(capacity >= 1.0)) return fail(msg_no_points, file, lines.line());
  }
  // No file holds more values than half its bytes: the arrays need no more.
  const std::int64_t size = detail::unit_file_size(unit);
  // A value takes at least a digit and a separator, which gives the bound from the file size. When
  // the size is unknown, a fixed ceiling applies instead.
  const double room = size >= 0 ? std::min(capacity, static_cast<double>(size / 2 + 1)) : std::min(capacity, 1.0e8);
  // The announced capacity is kept apart from the allocated room, and is held to the int range
  // before the cast.
  const int limit = capacity < 2.0e9 ? static_cast<int>(capacity) : std::numeric_limits<int>::max();
  // xmin, step and the wavelengths are already in pat and are needed afterwards, so the allocation
  // must leave them alone.
  allocate_diffraction_pattern(pat, static_cast<int32_t>(room));
  if (err_pattern_files) return;

  if (const int ios = next_filled(lines, line); ios != 0) return fail(msg_uxd_instr, file, failed_line(lines, ios));
  // The first data line settles the separator for the whole block, with tab before semicolon
  // before comma. A comma is thus not seen as a separator when a semicolon is present.
  const char sep = line.find('\t') != std::string::npos  ? '\t'
                   : line.find(';') != std::string::npos ? ';'
                   : line.find(',') != std::string::npos ? ','
                                                         : ' ';
  int n = 0;
  // The first line is already in hand from the choice of separator, so the first pass does not
  // read another.
  for (bool first = true;; first = false) {
    if (!first && next_filled(lines, line) != 0) break;
    const std::vector<std::string_view> f = fields(line, sep);
    if (f.empty()) return fail(msg_uxd_instr, file, lines.line());
    for (std::size_t k = angle ? 1 : 0; k < f.size(); ++k) {
      float v = 0.0f;
      if (!one_real(f[k], v)) return fail(msg_uxd_instr, file, lines.line());
      // The point count is set before failing, so pat matches the values stored so far.
      if (n >= limit || n >= pat.y.size()) {
        pat.npts = n;
        return fail(msg_uxd_full, file, lines.line());
      }
      pat.y(++n) = v;
    }
  }
  // Fewer values than announced are accepted, and the count becomes the number found; no value at
  // all is an error.
  pat.npts = n;
  if (n < 1) return fail(msg_no_points, file, lines.line());
  pat.xmax = pat.xmin + static_cast<float>(n - 1) * pat.step;
  if (!detail::set_equal_steps(pat, msg_uxd_instr, file, step_line)) return;
  // Rates without a step time above 0 take a step time of 1 s.
  if (!(step_time > 0.0f)) step_time = 1.0f;
  // A rate is counts over time, so its variance is the rate over the time. 50 per second for 4 s
  // is 200 counts, and 200 / 16 = 12.5 = 50 / 4.
  for (int i = 1; i <= n; ++i) pat.variance(i) = counts ? pat.y(i) : std::abs(pat.y(i)) / step_time;
  detail::set_y_range(pat);
}

// ---------------------------------------------------------------------------
// XRDML
// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view msg_xrdml = " Error reading a profile XRDML-DATA file: end of file";
constexpr std::string_view msg_xrdml_one = " Error reading a profile XRDML-DATA file: a scan of one intensity";

// The text between the opening tag and the closing tag on the line; false
// when the closing tag is not on it.
bool element(std::string_view line, std::string_view open, std::string_view close, std::string_view& text) {
  const std::size_t a = line.find(open);
  if (a == std::string_view::npos) return false;
  // The search starts after the opening tag, so a closing tag earlier on the line is not taken.
  // The text is a view into the line and must be used before the next line is read.
  const std::size_t b = line.find(close, a + open.size());
  if (b == std::string_view::npos) return false;
  text = line.substr(a + open.size(), b - a - open.size());
  return true;
}

}  // namespace

// Searches line by line for exact tags, attributes included, and does not parse the XML structure.
// The search runs forward, so the wavelengths, the positions, the two ends and the intensities
// must come in this order.
void read_pattern_xrdml(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  detail::Line_Reader lines(unit);
  std::string line;
  const auto next = [&]() {
    // A line is read whole: a scan of 100,000 intensities on one line
    // passes any fixed length, and a line cut short loses its closing tag.
    return lines.next(line) == 0;
  };
  const auto end = [&]() { fail(msg_xrdml, file, lines.line() + 1); };
  // A line holding the open tag; its value read into v.
  const auto value = [&](std::string_view open, std::string_view close, float& v) {
    std::string_view text;
    if (!element(line, open, close, text) || !one_real(text, v)) {
      fail(msg_xrdml, file, lines.line());
      return false;
    }
    return true;
  };
  const auto find = [&](std::string_view open) {
    // Reads a new line before it looks, so a tag on the current line is not found: each tag
    // searched for has to stand on a later line than the one before.
    while (next())
      if (line.find(open) != std::string::npos) return true;
    end();
    return false;
  };

  // The two wavelengths and their ratio stand on lines 1, 2 and 4 of a
  // group; any other arrangement starts the search again.
  constexpr std::string_view k1 = "<kAlpha1 unit=\"Angstrom\">";
  constexpr std::string_view k2 = "<kAlpha2 unit=\"Angstrom\">";
  constexpr std::string_view ratio = "<ratioKAlpha2KAlpha1>";
  // After a mismatch the search goes on from the following line, without going back. The
  // wavelengths already stored are overwritten by the next full group.
  for (;;) {
    if (!find(k1)) return;
    if (!value(k1, "</kAlpha1>", pat.wavelengths[0])) return;
    if (!next()) return end();
    if (line.find(k2) == std::string::npos) continue;
    if (!value(k2, "</kAlpha2>", pat.wavelengths[1])) return;
    if (!next() || !next()) return end();
    if (line.find(ratio) == std::string::npos) continue;
    if (!value(ratio, "</ratioKAlpha2KAlpha1>", pat.wavelengths[2])) return;
    break;
  }
  if (!find("<positions axis=\"2Theta\" unit=\"deg\">")) return;
  if (!find("<startPosition>") || !value("<startPosition>", "</startPosition>", pat.xmin)) return;
  if (!find("<endPosition>") || !value("<endPosition>", "</endPosition>", pat.xmax)) return;
  constexpr std::string_view open_y = "<intensities unit=\"counts\">";
  if (!find(open_y)) return;
  std::string_view text;
  if (!element(line, open_y, "</intensities>", text)) return fail(msg_xrdml, file, lines.line());
  const std::string values = rt::adjustl(text);
  // With leading blanks removed, the first number is counted in advance and each change from blank
  // to non-blank adds one: "12 15  9" gives 3. An empty text also gives 1 and is refused below.
  int n = 1;
  for (std::size_t k = 1; k < values.size(); ++k)
    if (values[k] != ' ' && values[k - 1] == ' ') ++n;
  // One intensity would make the divisor n - 1 of the step zero.
  if (n < 2) return fail(msg_xrdml_one, file, lines.line());
  allocate_diffraction_pattern(pat, n);
  if (err_pattern_files) return;
  // The file gives the two ends and no step: 10 to 50 with 2001 intensities gives 0.02.
  pat.step = (pat.xmax - pat.xmin) / static_cast<float>(n - 1);
  if (!detail::read_reals(values, pat.y.data(), n)) return fail(msg_xrdml, file, lines.line());
  if (!detail::set_equal_steps(pat, msg_xrdml, file, lines.line())) return;
  counts_variance(pat);
}

// ---------------------------------------------------------------------------
// CSV, UDF and JCP exports
// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view msg_csv_end = " Error reading a profile CSV-DATA file: end of file";
constexpr std::string_view msg_csv = " Error reading a profile CSV-DATA file";
constexpr std::string_view msg_csv_points = " Error in (Csv)Intensity file, Number of points negative or zero!";
constexpr std::string_view msg_udf_end = " Error reading a profile UDF-DATA file: end of file";
constexpr std::string_view msg_udf = " Error reading a profile UDF-DATA file";
constexpr std::string_view msg_jcp_end = " Error reading a profile JCP-DATA file: end of file";
constexpr std::string_view msg_jcp = " Error reading a profile JCP-DATA file";

// A point of a CSV line: split at its first comma, or two numbers in free
// form.
bool csv_point(std::string_view line, float& x, float& y) {
  // On failure x may already be changed while y is not, so the caller must drop both.
  const std::size_t k = line.find(',');
  if (k == std::string_view::npos) {
    float v[2];
    if (!detail::read_reals(line, v, 2)) return false;
    x = v[0];
    y = v[1];
    return true;
  }
  return one_real(line.substr(0, k), x) && one_real(line.substr(k + 1), y);
}

}  // namespace

// Reads keyed heading lines up to [Scan points], then one x and y per line. Each point carries its
// own x, so the step is not taken as constant; xmin and xmax remain those of the heading.
void read_pattern_csv(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  pat.constant_step = false;
  detail::Line_Reader lines(unit);
  std::string line;
  int32_t count = 0;
  for (;;) {
    if (const int ios = lines.next(line, 180); ios != 0) return fail(msg_csv_end, file, failed_line(lines, ios));
    if (starts_with(line, "[Scan points]")) break;
    // A line with no known key leaves this true and is ignored. For the numeric keys the value
    // starts after the key and one separator: "Scan step size" has 14 characters, so its value
    // begins in column 16.
    bool ok = true;
    if (starts_with(line, "Title 1")) pat.title = value_text(line, 8);
    else if (starts_with(line, "K-Alpha1 wavelength"))
      ok = one_real(value_text(line, 21), pat.wavelengths[0]);
    else if (starts_with(line, "K-Alpha2 wavelength"))
      ok = one_real(value_text(line, 21), pat.wavelengths[1]);
    else if (starts_with(line, "Ratio K-Alpha2/K-Alpha1"))
      ok = one_real(value_text(line, 25), pat.wavelengths[2]);
    else if (starts_with(line, "Data angle range")) {
      float v[2];
      ok = detail::read_reals(value_text(line, 18), v, 2);
      if (ok) {
        pat.xmin = v[0];
        pat.xmax = v[1];
      }
    } else if (starts_with(line, "Scan step size"))
      ok = one_real(value_text(line, 16), pat.step);
    else if (starts_with(line, "No. of points"))
      ok = one_integer(value_text(line, 15), count);
    if (!ok) return fail(msg_csv, file, lines.line());
  }
  // The line after the section mark is read and dropped; the points start on the one after it.
  if (const int ios = lines.next(line); ios != 0) return fail(msg_csv_end, file, failed_line(lines, ios));
  if (count < 1) return fail(msg_csv_points, file, lines.line());
  if (detail::exceeds_file(unit, count, 0.25)) return fail(detail::msg_exceeds_file, file, lines.line());
  allocate_diffraction_pattern(pat, count);
  if (err_pattern_files) return;
  // A line that is not a point, or the end of the file, ends the data.
  int n = 0;
  int end = 0;  // the line that ended the data
  while (n < count) {
    const int ios = lines.next(line);
    // Noted on each pass, so that the message for a block without points names the line that
    // stopped it.
    end = failed_line(lines, ios);
    float x = 0.0f;
    float y = 0.0f;
    if (ios != 0 || !csv_point(line, x, y)) break;
    ++n;
    pat.x(n) = x;
    pat.y(n) = y;
  }
  // A block that ends early is kept with the points it gave.
  pat.npts = n;
  if (n < 1) return fail(msg_csv_points, file, end);
  counts_variance(pat);
}

// The heading gives no count, so it is worked out from the angle range and the step. The range
// therefore has to stand before the step size. The data after RawScan are intensities in fixed
// columns.
void read_pattern_udf(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  pat.constant_step = true;
  detail::Line_Reader lines(unit);
  std::string line;
  int32_t count = 0;
  int step_line = 1;
  for (bool first = true;; first = false) {
    if (const int ios = lines.next(line, 132); ios != 0) return fail(msg_udf_end, file, failed_line(lines, ios));
    if (first) pat.title = line;
    if (starts_with(line, "RawScan")) break;
    bool ok = true;
    // The last two characters of these lines close the entry and are cut off before the number is
    // read.
    if (starts_with(line, "LabdaAlpha1,")) ok = one_real(value_text(line, 23, 2), pat.wavelengths[0]);
    else if (starts_with(line, "LabdaAlpha2,"))
      ok = one_real(value_text(line, 23, 2), pat.wavelengths[1]);
    else if (starts_with(line, "RatioAlpha21,"))
      ok = one_real(value_text(line, 14, 2), pat.wavelengths[2]);
    else if (starts_with(line, "DataAngleRange,")) {
      const std::string_view v = value_text(line, 16, 2);
      const std::size_t k = v.find(',');
      ok = k != std::string_view::npos && one_real(v.substr(0, k), pat.xmin) && one_real(v.substr(k + 1), pat.xmax);
    } else if (starts_with(line, "ScanStepSize,")) {
      step_line = lines.line();
      // A zero step is refused here, before it divides the range.
      ok = one_real(value_text(line, 14, 2), pat.step) && pat.step != 0.0f;
      if (ok) {
        // One is added because both ends count, and 0.2 more keeps a quotient slightly below a
        // whole number from losing a point: 1999.9999 + 1.2 is cut to 2001.
        const double points = std::trunc(static_cast<double>((pat.xmax - pat.xmin) / pat.step + 1.2f));
        if (!(points >= 1.0)) return fail(msg_udf_end, file, lines.line());
        if (detail::exceeds_file(unit, points, 0.2)) return fail(detail::msg_exceeds_file, file, lines.line());
        count = static_cast<int32_t>(points);
      }
    }
    if (!ok) return fail(msg_udf, file, lines.line());
  }
  // Zero here means that RawScan came without a step size before it.
  if (count < 1) return fail(msg_udf_end, file, lines.line());
  allocate_diffraction_pattern(pat, count);
  if (err_pattern_files) return;
  // Eight values stand on a record and the last one may be partly filled: 20 points are read as 8,
  // 8 and 4.
  for (int first = 1; first <= count; first += 8) {
    rt::InList items;
    const int m = std::min(8, count - first + 1);
    for (int i = first; i < first + m; ++i) items.add(&pat.y(i));
    const int ios = detail::read_fixed_record(lines, "(7(f8.0,1x),f8.0)", items);
    if (ios != 0) return fail(ios == rt::iostat_end ? msg_udf_end : msg_udf, file, failed_line(lines, ios));
    if (!detail::all_finite(&pat.y(first), m)) return fail(msg_udf, file, lines.line());
  }
  if (!detail::set_equal_steps(pat, msg_udf, file, step_line)) return;
  // The end angle of the heading may lie off the grid, so it is replaced by the last point: 10 to
  // 50.01 at 0.02 gives 2001 points and an end of 50.
  pat.xmax = pat.xmin + static_cast<float>(count - 1) * pat.step;
  counts_variance(pat);
}

// One loop serves the heading and the data, with the flag data as the switch. The heading must
// give the step and the count before the data line, and the block is closed by "## END=", without
// which the read fails.
void read_pattern_jcp(int unit, Diffraction_Pattern& pat) {
  const std::string file = detail::begin_reader(unit, pat);
  pat.constant_step = false;
  detail::Line_Reader lines(unit);
  std::string line;
  int32_t count = 0;
  bool data = false;
  int n = 0;  // points stored
  for (bool first = true;; first = false) {
    if (const int ios = lines.next(line, 132); ios != 0) return fail(msg_jcp_end, file, failed_line(lines, ios));
    if (first) pat.title = line;
    // Tested before the switch, so it ends the loop in the heading as well as in the data.
    if (starts_with(line, "## END=")) break;
    if (data) {
      // The index of the line's first point is n + 1.
      if (n >= count) continue;
      float x0 = 0.0f;
      float y[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
      if (rt::read_formatted(line, "(f9.3,1x,5f11.3)", rt::InList(&x0, &y[0], &y[1], &y[2], &y[3], &y[4])) != 0 ||
          !std::isfinite(x0) || !detail::all_finite(y, 5))
        return fail(msg_jcp, file, lines.line());
      // A line gives the x of its first value and the others follow at the step: 10 with a step of
      // 0.02 gives 10, 10.02 up to 10.08. The second condition drops surplus fields, so 12 points
      // are stored as 5, 5 and 2.
      for (int k = 0; k < 5 && n < count; ++k) {
        ++n;
        pat.x(n) = x0 + static_cast<float>(k) * pat.step;
        pat.y(n) = y[k];
      }
      continue;
    }
    bool ok = true;
    if (starts_with(line, "##$WAVELENGTH ALPHA1=")) ok = one_real(value_text(line, 22), pat.wavelengths[0]);
    else if (starts_with(line, "##$WAVELENGTH ALPHA2="))
      ok = one_real(value_text(line, 22), pat.wavelengths[1]);
    else if (starts_with(line, "##$INTENSITY RATIO ALPHA2/ALPHA1="))
      ok = one_real(value_text(line, 34), pat.wavelengths[2]);
    else if (starts_with(line, "## FIRSTX="))
      ok = one_real(value_text(line, 11), pat.xmin);
    else if (starts_with(line, "## LASTX= "))
      ok = one_real(value_text(line, 11), pat.xmax);
    else if (starts_with(line, "## DELTAX="))
      ok = one_real(value_text(line, 11), pat.step);
    else if (starts_with(line, "## NPOINTS=")) {
      ok = one_integer(value_text(line, 12), count);
      if (ok && count < 1) return fail(msg_jcp, file, lines.line());
      if (ok && detail::exceeds_file(unit, count, 0.25)) return fail(detail::msg_exceeds_file, file, lines.line());
    } else if (starts_with(line, "## XYDATA= X++<Y..Y>")) {
      // The arrays are sized here, so a data line ahead of the point count is an error.
      if (count < 1) return fail(msg_jcp, file, lines.line());
      allocate_diffraction_pattern(pat, count);
      if (err_pattern_files) return;
      data = true;
    }
    if (!ok) return fail(msg_jcp, file, lines.line());
  }
  // The block must hold every point it announced.
  if (!data || n < count) return fail(msg_jcp, file, lines.line());
  // Comes after the completeness test, so variances and the y range are formed from a full set of
  // points.
  counts_variance(pat);
}

}  // namespace klvr_pattern_files
