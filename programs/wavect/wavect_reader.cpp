// The input reader of Wavect: keyword lines, the lists of satellite
// positions and their conversion to S = 2 sin(theta) / lambda = 1/d with a
// tolerance of their own.
//
// Beyond the fixed messages of the keywords, a line that cannot be used is
// named with its file and number: a list count outside 1 to 80, value lines
// that run past the end of the file or whose first item is no number, a
// value without a position in reciprocal space, a CWTOL or TOFTOL line whose
// first item is no number, NSOL or K_DIV below 1, and an impossible cell.
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"

namespace wavect {

namespace {

constexpr float to_rad = 0.0174532925f;      // pi / 180
constexpr float two_pi = 6.28318531f;        // 2 pi
constexpr float two_theta_deg = 114.59156f;  // 360 / pi
constexpr float max_k_component = 100.0f;    // of K_RANGE, in reciprocal-lattice units
constexpr float max_cell_edge = 1.0e4f;      // A
constexpr float min_cell_edge = 0.1f;        // A: the metric of a shorter edge overflowed
constexpr float min_s = 1.0e-6f;             // 1/A: d below a million A keeps tolerance / S finite
constexpr int32_t max_k_div = 1000;          // divisions of a K_RANGE interval

// The console message of a failure, then the file and line it comes from.
bool fail_at(std::string_view message, int line) {
  rt::write_record(console_unit, message);
  rt::write_record(console_unit,
                   " => Please check the input file " + input_file_name + " at line: " + std::to_string(line));
  return true;
}

bool fail(std::string_view message) {
  rt::write_record(console_unit, message);
  return true;
}

// Free-format numbers of the argument text; true when all were read.
template <class... Ts>
bool read_numbers(const std::string& text, Ts*... xs) {
  // A value that is no finite number (NaN, Inf, an overflow) is none.
  const rt::InList items(xs...);
  return rt::list_read(text, items) == 0 && rt::all_finite(items);
}

const char* list_name(int kind) {
  switch (kind) {
    case 1: return "2THETA_LIST";
    case 2: return "D*_LIST";
    case 3: return "Q_LIST";
    case 4: return "D_LIST";
    default: return "TOF_LIST";
  }
}

// Converts value v of a list of the given kind with the conditions in force.
// False when v has no position in reciprocal space under them.
bool convert_value_unchecked(int kind, float v, float& s, float& shown, float& tol_s) {
  const float lam = wavelength, delta = tolerance;
  auto from_s_cw = [&](float sv) {
    const float x = lam * sv;
    if (!(x > 0.0f && x <= 2.0f)) return false;
    const float cos_theta = std::sqrt(4.0f - x * x) / 2.0f;
    shown = std::asin(x / 2.0f) * two_theta_deg;
    tol_s = cos_theta * delta * to_rad / lam;
    return true;
  };
  switch (kind) {
    case 1:  // 2theta, always with lambda
      if (!(v > 0.0f && v < 180.0f) || !(lam > 0.0f)) return false;
      s = 2.0f * std::sin(v / 2.0f * to_rad) / lam;
      shown = v;
      tol_s = std::cos(v / 2.0f * to_rad) * delta * to_rad / lam;
      return std::isfinite(s) && s > 0.0f;
    case 2:
    case 3:
    case 4:
      if (!(v > 0.0f) || !std::isfinite(v)) return false;
      s = kind == 2 ? v : (kind == 3 ? v / two_pi : 1.0f / v);
      if (!(s > 0.0f) || !std::isfinite(s)) return false;
      if (cw_mode) return from_s_cw(s);
      if (!(dtt1 > 0.0f)) return false;
      if (kind == 4) {
        shown = dtt1 * v;
        tol_s = delta * dtt1 / ((dtt1 * v) * (dtt1 * v));
      } else {
        shown = dtt1 / s;
        tol_s = delta * s * s / dtt1;
      }
      return true;
    default:  // time of flight, always with dtt1
      if (!(v > 0.0f) || !(dtt1 > 0.0f)) return false;
      s = dtt1 / v;
      shown = v;
      tol_s = delta * dtt1 / (v * v);
      return std::isfinite(s) && s > 0.0f;
  }
}

// The list whose keyword is line `at` with argument `arg`; lines holds the
// file's lines (upper case, leading blanks removed). Sets `last` to the last
// value line.
// The position S of a value of the list, the value shown and the tolerance
// in S; false when it gives none, or an S so small (d* of 1e-45) that the
// expected R-factor, a sum of tolerance / S, is no number.
bool convert_value(int kind, float v, float& s, float& shown, float& tol_s) {
  return convert_value_unchecked(kind, v, s, shown, tol_s) && s >= min_s && std::isfinite(tol_s) &&
         std::isfinite(shown);
}

bool read_list(int kind, const std::string& arg, const rt::Array1<std::string>& lines, int at, int& last) {
  int n = 0;
  if (!read_numbers(arg, &n))
    return fail_at(std::string(" => Error reading the number of observation in ") + list_name(kind), at);
  if (n < 1 || n > max_observations)
    return fail_at(std::string(" => The number of observations in ") + list_name(kind) + " must be from 1 to " +
                       std::to_string(max_observations),
                   at);
  if (at + n > lines.size())
    return fail_at(std::string(" => The file ends before the ") + std::to_string(n) + " values of " + list_name(kind),
                   lines.size());
  rt::Array1<float> v(n);
  for (int i = 1; i <= n; ++i) {
    if (!read_numbers(lines(at + i), &v(i)))
      return fail_at(std::string(" => Error reading a value of ") + list_name(kind), at + i);
  }
  // S grows along the list: 2theta, d* and Q ascending, d and TOF descending.
  const bool reversed = kind <= 3 ? v(1) > v(n) : v(1) < v(n);
  if (reversed) {
    for (int i = 1, j = n; i < j; ++i, --j) std::swap(v(i), v(j));
  }
  rt::Array1<float> s(n), shown(n), tol(n);
  for (int i = 1; i <= n; ++i) {
    if (!convert_value(kind, v(i), s(i), shown(i), tol(i))) {
      const int line = reversed ? n + 1 - i : i;
      return fail_at(std::string(" => A value of ") + list_name(kind) +
                         " gives no position in reciprocal space with the wavelength, dtt1 in force",
                     at + line);
    }
  }
  list_kind = kind;
  list_given = true;
  n_obs = n;
  observed = v;
  s_obs = s;
  position_shown = shown;
  tolerance_s = tol;
  last = at + n;
  return false;
}

}  // namespace

void init_wavect_state() {
  title.assign(132, ' ');
  lattice_code = 1;
  output_mode = Output_Mode::short_output;
  solutions_kept = 10;
  commensurate_only = false;
  wavelength = 1.0f;
  dtt1 = 0.0f;
  tolerance = 0.3f;
  cw_mode = true;
  tof_mode = false;
  cell = {};
  cell_given = false;
  harmonic_order = 0;
  list_kind = 1;
  list_given = false;
  n_obs = 0;
  observed.release();
  s_obs.release();
  position_shown.release();
  tolerance_s.release();
  k_range = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  k_div = {200, 200, 200};
  expected_r = 0.0f;
  accepted_r_limit = 0.0f;
}

bool read_satellite_input() {
  namespace su = klvr_string_utilities;
  if (!rt::file_exists(input_file_name)) return fail(" => Warning! ... File not found! ");
  int n_lines = 0;
  su::number_lines(input_file_name, n_lines);
  if (n_lines <= 0) return fail(" => The file " + std::string(rt::trim(input_file_name)) + " contains nothing");
  rt::Array1<std::string> lines(n_lines, std::string(132, ' '));
  su::reading_lines(input_file_name, n_lines, lines);
  if (su::err_string) return fail(" => " + std::string(rt::trim(su::err_string_mess)) + ": " + input_file_name);
  for (int i = 1; i <= n_lines; ++i) {
    su::blank_tabs(lines(i));
    lines(i) = std::string(rt::adjustl(su::u_case(lines(i))));
  }

  init_wavect_state();
  static constexpr std::string_view list_keys[] = {"2THETA_LIST", "D*_LIST", "Q_LIST", "D_LIST", "TOF_LIST"};
  for (int i = 1; i <= n_lines; ++i) {
    const std::string& line = lines(i);
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (key == "TITLE") {
      rt::assign(title, arg);
    } else if (key == "SPGR") {
      const std::string sym(rt::adjustl(arg));
      const std::size_t code = std::string_view("PRFICAB").find(sym.empty() ? ' ' : sym[0]);
      if (code != std::string_view::npos) lattice_code = static_cast<int32_t>(code) + 1;
    } else if (key == "LONG-OUTPUT") {
      output_mode = Output_Mode::long_output;
    } else if (key == "NO-OUTPUT") {
      output_mode = Output_Mode::no_output;
    } else if (key == "SHORT-OUTPUT") {
      output_mode = Output_Mode::short_output;
    } else if (key == "NSOL") {
      if (!read_numbers(arg, &solutions_kept)) solutions_kept = 10;
      if (solutions_kept < 1) return fail_at(" => The number of solutions (NSOL) must be at least 1", i);
    } else if (key == "K_COMMENSURATE") {
      commensurate_only = true;
    } else if (key == "CWTOL") {
      if (!read_numbers(arg, &wavelength)) return fail_at(" => Error reading the wavelength in CWTOL", i);
      if (!read_numbers(arg, &wavelength, &tolerance)) tolerance = 0.3f;
      if (!(tolerance > 0.0f)) return fail_at(" => The tolerance in CWTOL must be positive", i);
      cw_mode = true;
      tof_mode = false;
    } else if (key == "TOFTOL") {
      if (!read_numbers(arg, &dtt1)) return fail_at(" => Error reading dtt1 in TOFTOL", i);
      if (!read_numbers(arg, &dtt1, &tolerance)) tolerance = 20.0f;
      if (!(tolerance > 0.0f)) return fail_at(" => The tolerance in TOFTOL must be positive", i);
      tof_mode = true;
      cw_mode = false;
    } else if (key == "CELL") {
      std::array<float, 6> c{};
      if (!read_numbers(arg, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]))
        return fail_at(" => Error reading the cell parameters", i);
      cell = c;
      cell_given = true;
    } else if (key == "HARMONIC") {
      if (!read_numbers(arg, &harmonic_order)) return fail_at(" => Error reading the HARMONIC value", i);
    } else if (key == "K_RANGE") {
      std::array<float, 6> r{};
      if (!read_numbers(arg, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]))
        return fail_at(" => Error reading the k-vectors range values", i);
      // A component of k beyond one reciprocal-lattice vector is the same
      // vector again; a range reaching far past it (1e38) overflows the
      // index bounds of the parents. A hundred vectors is the bound.
      for (float x : r)
        if (!(std::fabs(x) <= max_k_component)) return fail_at(" => Error reading the k-vectors range values", i);
      k_range = r;
    } else if (key == "K_DIV") {
      std::array<int32_t, 3> d{};
      // No step of the grid can come from fewer than one division, and none
      // finer than a thousandth of a reciprocal vector is asked for (a
      // division of 1e8 made a search of days).
      if (!read_numbers(arg, &d[0], &d[1], &d[2]) || d[0] < 1 || d[1] < 1 || d[2] < 1 || d[0] > max_k_div ||
          d[1] > max_k_div || d[2] > max_k_div)
        return fail_at(" => Error reading number of divisions of k-vector ranges", i);
      k_div = d;
    } else {
      for (int kind = 1; kind <= 5; ++kind) {
        if (key != list_keys[kind - 1]) continue;
        int last = i;
        if (read_list(kind, arg, lines, i, last)) return true;
        i = last;
        break;
      }
    }
  }

  if (!cell_given) return fail(" => No unit cell parameters have been provided!");
  if (!list_given) return fail(" => No list of satellite peak positions has been provided!");
  const float ca = std::cos(cell[3] * to_rad), cb = std::cos(cell[4] * to_rad), cg = std::cos(cell[5] * to_rad);
  const float d = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  bool good = d > 0.0f;
  // Edges below 10,000 A too: a cell of 1e38 A overflowed the index bounds
  // of the parents; and above 0.1 A: one of 1e-45 A divided by zero.
  for (int j = 0; j < 3; ++j)
    good = good && cell[j] >= min_cell_edge && cell[j] < max_cell_edge && cell[j + 3] > 0.0f && cell[j + 3] < 180.0f;
  if (!good) {
    int at = 1;
    for (int i = 1; i <= n_lines; ++i)
      if (lines(i).substr(0, lines(i).find(' ')) == "CELL") at = i;
    return fail_at(" => The cell parameters do not describe a cell", at);
  }

  float sum = 0.0f;
  for (int i = 1; i <= n_obs; ++i) sum += tolerance_s(i) / s_obs(i);
  expected_r = 100.0f * sum;
  // A tolerance beyond any measurement (1e38) left the expected R-factor
  // infinite.
  if (!std::isfinite(expected_r)) {
    int at = 1;
    for (int i = 1; i <= n_lines; ++i) {
      const std::string key = lines(i).substr(0, lines(i).find(' '));
      if (key == "CWTOL" || key == "TOFTOL") at = i;
    }
    return fail_at(" => The tolerance gives no finite expected R-factor", at);
  }
  accepted_r_limit = 2.0f * expected_r;
  write_input_echo();
  return false;
}

}  // namespace wavect
