// The pattern record: allocation and release of its arrays, the module's
// error state and the helpers its readers and writers share.
#include "library/patterns/pattern_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

// The place text is cleared separately because rt::clear_error is given only the flag and the
// message.
void init_err_pattern_files() {
  rt::clear_error(err_pattern_files, err_pattern_files_mess);
  err_pattern_files_where.clear();
}

void allocate_diffraction_pattern(Diffraction_Pattern& pat, std::optional<int32_t> npts) {
  // A given count is stored before it is tested, so a refused one stays in pat.npts while the
  // arrays and flags are left as they were.
  if (npts.has_value()) pat.npts = *npts;
  const int32_t n = pat.npts;
  if (n <= 0) {
    rt::set_error(err_pattern_files, err_pattern_files_mess,
                  " Attempt to allocate Diffraction_Pattern with 0-dimension ");
    return;
  }
  pat.y.resize(n, 0.0f);
  pat.ycalc.resize(n, 0.0f);
  pat.bgr.resize(n, 0.0f);
  pat.x.resize(n, 0.0f);
  pat.variance.resize(n, 0.0f);
  // Status starts at 1 for every point, where the other arrays start at 0.
  pat.point_status.resize(n, 1);
  pat.n_contrib.resize(n, 0);
  pat.has_y = pat.alloc_y = true;
  pat.has_ycalc = pat.alloc_ycalc = true;
  pat.has_bgr = pat.alloc_bgr = true;
  pat.alloc_x = true;
  pat.has_variance = pat.alloc_variance = true;
  pat.alloc_status = true;
}

// DATA drops the calculated, background, variance and status arrays; DATAS does the same but keeps
// the variance; RIETV drops the status alone; GRAPH drops the calculated and background arrays.
// Any other word releases nothing, and x, y and npts are never touched here.
void release_pattern_arrays(Diffraction_Pattern& pat, std::string_view use) {
  const std::string key = klvr_string_utilities::u_case(use);
  const auto is = [&key](std::string_view word) { return rt::eq_padded(key, word); };
  const bool data = is("DATA");
  const bool datas = is("DATAS");
  const bool rietv = is("RIETV");
  const bool graph = is("GRAPH");
  if (data || datas || graph) {
    pat.ycalc.release();
    pat.alloc_ycalc = pat.has_ycalc = false;
    pat.bgr.release();
    pat.alloc_bgr = pat.has_bgr = false;
  }
  if (data) {
    pat.variance.release();
    pat.alloc_variance = pat.has_variance = false;
  }
  if (data || datas || rietv) {
    pat.point_status.release();
    pat.alloc_status = false;
  }
}

void set_pattern_file_name(Diffraction_Pattern& pat, std::string_view filename) {
  const std::string_view name = rt::trim(filename);
  // The cut falls after the last slash of either kind: "run/a.dat" gives path "run/" and name
  // "a.dat". A name ending in a slash leaves file_name empty.
  const std::size_t cut = name.find_last_of("/\\");
  if (cut == std::string_view::npos) {
    pat.file_name = name;
    pat.file_path = "./";
  } else {
    pat.file_name = name.substr(cut + 1);
    pat.file_path = name.substr(0, cut + 1);
  }
}

namespace detail {

void fail(std::string_view message, std::string_view file, int line) {
  rt::set_error(err_pattern_files, err_pattern_files_mess, message);
  // Cleared even when no line is given, so that a message without a place does not carry the place
  // of an earlier one.
  err_pattern_files_where.clear();
  if (line > 0) err_pattern_files_where = " File: " + std::string(rt::trim(file)) + "  line: " + rt::fmt("(i0)", line);
}

std::string unit_name(int unit) { return rt::unit_file_name(unit); }

std::int64_t unit_file_size(int unit) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(rt::unit_file_name(unit), ec);
  // -1 stands for a size that cannot be found; exceeds_file tests for it.
  return ec ? -1 : static_cast<std::int64_t>(size);
}

// Only a successful read advances the line count. A positive width pads or cuts the record to that
// length; otherwise it keeps its own.
int Line_Reader::next(std::string& rec, int width) {
  const int ios = rt::read_record(unit_, rec);
  if (ios != 0) return ios;
  line_ += 1;
  if (width > 0) rec.resize(static_cast<std::size_t>(width), ' ');
  return 0;
}

bool read_reals(std::string_view text, float* v, int n) {
  rt::InList items;
  for (int i = 0; i < n; ++i) {
    // NaN is set beforehand so that an item the read leaves unassigned fails the finite test
    // below. The former contents of v are lost even on failure.
    v[i] = std::numeric_limits<float>::quiet_NaN();
    items.add(&v[i]);
  }
  if (rt::list_read(text, items) != 0) return false;
  return all_finite(v, n);
}

bool all_finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

void set_y_range(Diffraction_Pattern& pat) {
  // With no points the range stays inverted, ymin above ymax. A NaN in y is passed over, because
  // std::min and std::max keep their first argument when the comparison is false.
  pat.ymin = std::numeric_limits<float>::max();
  pat.ymax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= pat.npts; ++i) {
    pat.ymin = std::min(pat.ymin, pat.y(i));
    pat.ymax = std::max(pat.ymax, pat.y(i));
  }
}

void set_legend_y(Diffraction_Pattern& pat, std::string_view text) { pat.legend_y = rt::ftext(legend_y_length, text); }

std::int32_t locate(const rt::Array1<float>& x, int n, float v) {
  std::int32_t j = klvr_math_general::locate_r(rt::View1<const float>(x.data(), n), n, v);
  // A value equal to the next point moves up to it: with x = 1, 2, 3 and v = 2, an index of 1
  // becomes 2. The bounds keep x(j + 1) inside the n points.
  if (j >= 1 && j < n && x(j + 1) == v) ++j;
  return j;
}

std::string begin_reader(int unit, Diffraction_Pattern& pat) {
  init_err_pattern_files();
  pat.spare_value = pat.monitor = pat.tsample = pat.tsetting = 0.0f;
  return unit_name(unit);
}

bool open_input(std::string_view filename, std::string& name, int& unit) {
  name = std::string(rt::trim(filename));
  if (!rt::file_exists(name)) {
    fail(" The file " + name + " doesn't exist", name);
    return false;
  }
  // Preset so that a search which assigns no unit is caught by the test below.
  unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, name) != 0) {
    fail(" Error opening the file: " + name, name);
    return false;
  }
  return true;
}

int read_fixed_record(Line_Reader& lines, std::string_view fmt, const rt::InList& items) {
  std::string rec;
  if (const int ios = lines.next(rec); ios != 0) return ios;
  // Short records are blank-filled so that format fields past their end read blanks; longer ones
  // are not cut.
  if (rec.size() < 256) rec.resize(256, ' ');
  return rt::read_formatted(std::string_view(rec), fmt, items);
}

bool exceeds_file(int unit, double points, double points_per_byte) {
  const std::int64_t size = unit_file_size(unit);
  // At 0.5 points per byte, 3000000 bytes allow 1500000.5 points, while a small file still allows
  // 1.0e6. An unknown size allows 1.0e8.
  const double limit = size >= 0 ? std::max(points_per_byte * static_cast<double>(size + 1), 1.0e6) : 1.0e8;
  // Written as a negation so that a NaN count is refused too.
  return !(points <= limit);
}

bool set_equal_steps(Diffraction_Pattern& pat, std::string_view message, std::string_view file, int line) {
  // Each x comes from its index, not from the previous x, so rounding does not build up: xmin 10
  // and step 0.5 put point 3 at 11.
  for (int i = 1; i <= pat.npts; ++i) pat.x(i) = pat.xmin + static_cast<float>(i - 1) * pat.step;
  // Testing the last point is enough, since x moves in one direction from xmin and the last offset
  // is the largest.
  if (pat.npts >= 1 && !std::isfinite(pat.x(pat.npts))) {
    fail(message, file, line);
    return false;
  }
  return true;
}

bool open_output(Output& out, std::string_view filename) {
  init_err_pattern_files();
  const std::string name(rt::trim(filename));
  if (klvr_geometry_detail::open_replacement(out.file, name, false) != 0) {
    fail(" Error opening the file: " + name + " for writing!", name);
    return false;
  }
  return true;
}

void close_output(Output& out) {
  // The commit comes first in the condition, so it runs even after an earlier error, whose message
  // is then kept.
  if (klvr_geometry_detail::commit_replacement(out.file, out.status) != 0 && !err_pattern_files)
    fail(" Error writing the file: " + out.file.name, out.file.name);
}

std::int64_t nearest_count(float y) {
  const double r = std::round(static_cast<double>(y));
  // NaN, infinities and large values of either sign all give the maximum, as casting them could be
  // undefined. Halves round away from zero: 2.5 gives 3.
  if (!(std::abs(r) < 1.0e18)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(r);
}

}  // namespace detail
}  // namespace klvr_pattern_files
