// Files of several patterns: the multi-pattern entry and the reader of the
// banks of ISIS profile files.
#include <cmath>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;

constexpr int header_width = 120;
constexpr int data_width = 132;

constexpr std::string_view msg_places = " Error in Intensity file, wrong number of patterns !";
constexpr std::string_view msg_data = " Error reading an ISIS profile DATA file";

// Leading blanks are allowed, but the word must be in capitals. Both passes over the file use this
// test, so they agree on where banks begin.
bool is_bank_line(std::string_view line) { return rt::sub(rt::adjustl(line), 1, 4) == "BANK"; }

bool is_comment(std::string_view line) {
  const std::string l = rt::adjustl(line);
  return !l.empty() && (l[0] == '!' || l[0] == '#');
}

// The points of one bank: the lines after its bank line up to its end.
// False (error state set) on a line that is not three numbers. met_bank
// tells whether the bank ended at the next bank line (then consumed).
bool read_bank(detail::Line_Reader& lines, const std::string& file, Diffraction_Pattern& pat, int count, float fac_y,
               bool ralf, bool& met_bank) {
  met_bank = false;
  // Element m holds the line of point m + 1, so a fault found after the loop can still name its
  // line although comment lines were skipped.
  std::vector<int> where;
  double sum_var = 0.0;
  double sum_steps = 0.0;
  int n = 0;
  std::string line;
  // One read more than the bank has lines: with count = 3 the fourth read meets the next bank
  // line, or the end of the file. Comment lines use up turns as well, since the first pass counted
  // them.
  for (int i = 0; i <= count; ++i) {
    if (lines.next(line, data_width) != 0) break;
    if (is_bank_line(line)) {
      met_bank = true;
      break;
    }
    if (is_comment(line)) continue;
    if (ralf && rt::len_trim(line) == 0) break;
    float v[3];
    if (!detail::read_reals(line, v, 3)) {
      fail(msg_data, file, lines.line());
      pat.npts = n;
      return false;
    }
    // A line of values near zero, such as "0 0 0", ends the bank. Only the abscissa is compared by
    // size; negative values in the other two columns pass this test.
    if (std::abs(v[0]) < 0.1f && v[1] < 0.1f && v[2] < 0.1f) break;
    if (n >= pat.x.size()) break;
    ++n;
    pat.x(n) = v[0];
    pat.y(n) = v[1] * fac_y;
    const float s = fac_y * v[2];
    const float var = s * s;
    if (!std::isfinite(pat.y(n)) || !std::isfinite(var)) {
      fail(msg_data, file, lines.line());
      pat.npts = n - 1;
      return false;
    }
    // Summed before small values are replaced, so that the test after the loop can still tell a
    // bank that came without deviations.
    sum_var += var;
    // With fac_y = 1000, a deviation of 0.002 scales to 2 and gives the variance 4; one of 0.0001
    // gives 0.01, below the limit, and is replaced by 1000.
    pat.variance(n) = var < 0.1f ? fac_y : var;
    if (n > 1) sum_steps += static_cast<double>(pat.x(n) - pat.x(n - 1));
    where.push_back(lines.line());
  }

  int steps = n > 0 ? n - 1 : 0;
  if (ralf) {
    // Divides each intensity by the distance to the next abscissa and its variance by the square
    // of it: 50 with variance 40 over a distance of 2 becomes 25 and 10. The last point has no
    // next one and is dropped below; abscissae that do not increase are an error.
    for (int m = 1; m <= steps; ++m) {
      const float d = pat.x(m + 1) - pat.x(m);
      if (!(d > 0.0f)) {
        fail(msg_data, file, where[static_cast<std::size_t>(m)]);
        pat.npts = n;
        return false;
      }
      pat.y(m) = pat.y(m) / d;
      pat.variance(m) = pat.variance(m) / d / d;
    }
    steps = std::max(steps - 1, 0);
    n = std::max(n - 1, 0);
  }
  pat.npts = n;
  if (n >= 1) {
    pat.xmin = pat.x(1);
    pat.xmax = pat.x(n);
  }
  pat.step = ralf ? (n >= 2 ? static_cast<float>(sum_steps / (n - 1)) : 0.0f)
                  : (steps >= 1 ? static_cast<float>(sum_steps / steps) : 0.0f);
  // Practically no deviations in the whole bank: the replacement values set in the loop give way
  // to the size of the final intensities.
  if (sum_var < 0.1)
    for (int i = 1; i <= n; ++i) pat.variance(i) = std::abs(pat.y(i));
  detail::set_y_range(pat);
  return true;
}

}  // namespace

// On entry numpat is the number of patterns the caller offers, on return the number of banks
// found. The file is read twice: once to count the lines of each bank so that the arrays can be
// allocated, then from the start again for the values.
void read_pattern_isis(int unit, rt::View1<Diffraction_Pattern> pats, int32_t& numpat) {
  init_err_pattern_files();
  const std::string file = detail::unit_name(unit);
  float fac_y = 1000.0f;

  // First pass: the banks and the lines of each.
  std::vector<int> counts;
  {
    std::string rec;
    while (rt::read_record(unit, rec) == 0) {
      if (is_bank_line(rec)) counts.push_back(0);
      else if (!counts.empty())
        counts.back() += 1;
    }
  }
  rt::rewind_unit(unit);
  const int places = std::min(numpat, pats.size());
  for (int k = 1; k <= pats.size(); ++k) {
    Diffraction_Pattern& p = pats(k);
    p.constant_step = false;
    p.spare_value = p.monitor = p.tsample = p.tsetting = 0.0f;
  }
  const int banks = static_cast<int>(counts.size());
  // Checked before numpat is changed, so a file with too many banks leaves the caller's number as
  // it was.
  if (places < 1 || places < banks) return fail(msg_places, file);
  numpat = banks;
  if (banks == 0) return;
  for (int k = 1; k <= banks; ++k) {
    allocate_diffraction_pattern(pats(k), counts[static_cast<std::size_t>(k - 1)]);
    if (err_pattern_files) return;
  }

  // Second pass: the header up to the first bank line.
  detail::Line_Reader lines(unit);
  std::string line;
  bool ralf = false;
  bool first = true;
  while (lines.next(line, header_width) == 0) {
    if (is_bank_line(line)) {
      // Only the first bank line is searched for the word; the result holds for all banks of the
      // file.
      ralf = rt::index(line, "RALF") > 0;
      break;
    }
    if (first) pats(1).title = line;
    first = false;
    if (const int k = rt::index(line, "fac_y"); k > 0) {
      float f = 0.0f;
      // k counts from 1 and the name has five characters, so k + 4 is the offset just past it:
      // found at k = 3, it ends at offset 6 and the number is read from 7. A failed read keeps the
      // previous factor.
      if (detail::read_reals(std::string_view(line).substr(static_cast<std::size_t>(k + 4)), &f, 1)) fac_y = f;
    }
  }

  // The header loop has already consumed the first bank line, so the first bank must not search
  // for another.
  bool met_bank = true;
  for (int k = 1; k <= banks; ++k) {
    pats(k).title = pats(1).title;
    // A bank that ended early leaves lines before the next bank line.
    while (!met_bank && lines.next(line) == 0) met_bank = is_bank_line(line);
    if (!read_bank(lines, file, pats(k), counts[static_cast<std::size_t>(k - 1)], fac_y, ralf, met_bank)) return;
  }
}

void read_pattern_file_multi(std::string_view filename, rt::View1<Diffraction_Pattern> pats, int32_t& numpat,
                             std::optional<std::string_view> mode) {
  init_err_pattern_files();
  const std::string name(rt::trim(filename));
  if (!rt::file_exists(name)) return fail(" The file " + name + " doesn't exist", name);
  int unit = -1;
  su::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, name) != 0) return fail(" Error opening the file " + name, name);
  for (int k = 1; k <= pats.size(); ++k) set_pattern_file_name(pats(k), name);
  if (mode.has_value()) {
    const std::string key = su::u_case(*mode);
    if (rt::eq_padded(key, "ISIS")) {
      read_pattern_isis(unit, pats, numpat);
      // The label keeps the mode as the caller wrote it, cut or padded to 20 characters with the
      // prefix.
      const std::string label = rt::ftext(20, " 14  - " + std::string(*mode));
      for (int k = 1; k <= pats.size(); ++k) {
        pats(k).pattern_kind = "neutrons_tof";
        pats(k).scat_var = "TOF";
        detail::set_legend_y(pats(k), "Intensity (arb. units)");
        pats(k).instr = label;
      }
    } else if (!rt::eq_padded(key, "XYSIGMA") && !rt::eq_padded(key, "GSAS")) {
      fail("Invalid Mode", name);
    }
  }
  // The unit is closed after a failed read as well, and a failure to close does not replace an
  // error already set.
  if (rt::close_unit(unit) != 0 && !err_pattern_files) fail(" Problems closing data file", name);
}

}  // namespace klvr_pattern_files
