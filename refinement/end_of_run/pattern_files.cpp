// Whole-pattern outputs of the end of a run: pattern-point, intensity,
// simulated-counts, calculated-pattern and plain plot files, and the
// renormalisation of the calculated profile by the data file's weights.
#include "refinement/end_of_run/pattern_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "library/math/random_deviates.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {
namespace {

namespace of = output_fields;

constexpr int bac_unit = 12, sav_unit = 11, sim_unit = 14, dat_unit = 4;

int npts_of(int u) { return pattern_input.npts(u); }
float thmin_of(int u) { return pattern_control.thmin(u); }
float step_of(int u) { return pattern_control.step(u); }
float thmax_of(int u) { return pattern_control.thmax(u); }
bool constant_step(int u) { return pattern_input.const_step(u) == 1; }

std::string code_trimmed() { return std::string(rt::trim(run_identity.file_code)); }

// The run title from its fifth character on when it begins with "COMM".
std::string title_for_files() {
  const std::string& t = control_file_head.title;
  return t.compare(0, 4, "COMM") == 0 ? t.substr(4) : t;
}

// Whole-number value of a real, or nothing when it has none (NaN, or too
// large for an integer), so that such a value is never cast.
std::optional<std::int64_t> whole(double v, bool round) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) return std::nullopt;
  return static_cast<std::int64_t>(round ? std::round(v) : std::trunc(v));
}

// Iw of an integer that may be missing (w asterisks), widened where it does
// not fit (after a blank, also where it fills the field, with blank_before).
std::string int_field(int w, std::optional<std::int64_t> v, bool blank_before = true) {
  if (!v) return std::string(static_cast<std::size_t>(w), '*');
  return of::i_wide(w, *v, blank_before);
}

// I3 of an index: a value that does not fit gets the digits it needs after
// a blank.
std::string index_field(int v) {
  const std::string plain = of::i(3, v);
  return plain.find('*') == std::string::npos ? plain : " " + std::to_string(v);
}

// Records of n integers, `per_line` a line (one empty record for none).
void write_integer_lines(int unit, const std::vector<std::optional<std::int64_t>>& values, int w, int per_line) {
  if (values.empty()) {
    rt::write_record(unit, "");
    return;
  }
  std::string line;
  int on_line = 0;
  for (const auto& v : values) {
    line += int_field(w, v);
    if (++on_line == per_line) {
      rt::write_record(unit, line);
      line.clear();
      on_line = 0;
    }
  }
  if (on_line != 0) rt::write_record(unit, line);
}

void open_catalogue_or_stop(int option, int u) {
  io_error = false;
  open_run_file(option, u, 0);
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
}

// A file the writer names itself, on the first free unit; a failure stops
// the run with the name and the unit.
int open_own_file(const std::string& name) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 1) {
    stop_warning_box(" => Error opening file: " + name + " (no free unit)", 1);
    return -1;
  }
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(unit, name, o) != 0) {
    stop_warning_box(" => Error opening file: " + name + " Unit:" + rt::fmt("(i3)", unit), 1);
    return -1;
  }
  return unit;
}

// Point of an abscissa in the ascending TXV(1..n) of pattern u: the j with
// TXV(j) <= x < TXV(j+1), 1 at or below TXV(1), n at or above TXV(n), so
// that an interval ending on a point includes it.
int point_index(int u, float x) {
  const int n = npts_of(u);
  if (n < 1) return 1;
  const float* first = &txv(1, u);
  const auto j = static_cast<int>(std::upper_bound(first, first + n, x) - first);
  return std::clamp(j, 1, n);
}

// ---- reflections of the plot files ----

int excluded_count(int u) { return std::clamp(pattern_control.nex(u), 0, limits::iexcl); }

bool inside_excluded(int u, float x) {
  for (int e = 1; e <= excluded_count(u); ++e) {
    if (control_file_head.exc_low(e, u) <= x && x <= control_file_head.exc_high(e, u)) return true;
  }
  return false;
}

// The truncated test of the code-4 reflection file, on tenths of a degree.
bool tick_excluded(int u, float two_theta) {
  const auto t = whole(static_cast<double>(10.0f * two_theta), false);
  for (int e = 1; e <= excluded_count(u); ++e) {
    const auto lo = whole(static_cast<double>(10.0f * control_file_head.exc_low(e, u)), false);
    const auto hi = whole(static_cast<double>(10.0f * control_file_head.exc_high(e, u)), false);
    if (t && lo && hi && *lo < *t && *t < *hi) return true;
  }
  return false;
}

// Point index of an abscissa for the code-4 zeroing of the excluded regions.
int region_index(int u, float limit) {
  const int n = npts_of(u);
  if (constant_step(u)) {
    const auto k = whole(static_cast<double>((limit - thmin_of(u)) / step_of(u) + 1.5f), false);
    if (!k) return limit < thmin_of(u) ? 1 : n;
    return static_cast<int>(std::clamp<std::int64_t>(*k, 1, std::max(n, 1)));
  }
  return point_index(u, limit);
}

struct Plot_Units {
  int pl1 = -1, pl2 = -1;
};

Plot_Units open_plot_files(int u) {
  Plot_Units units;
  units.pl1 = open_own_file(plot_file_name(u, ".pl1"));
  units.pl2 = open_own_file(plot_file_name(u, ".pl2"));
  return units;
}

void close_plot_files(const Plot_Units& units) {
  rt::close_unit(units.pl1);
  rt::close_unit(units.pl2);
}

// The .pl2 records of codes 5 and 6: position, tick height, (h k l), vector.
void write_index_ticks(int unit, int u, int nrefl, float ymax, bool height_of_product) {
  for (int j = 1; j <= nrefl; ++j) {
    const Packed_Reflection r = unpack_reflection_word(irefs(j, u));
    std::optional<std::int64_t> height;
    if (height_of_product) {
      height = whole(static_cast<double>(-0.0625f * ymax * static_cast<float>(r.phase - 1)), false);
    } else {
      const auto unit_height = whole(static_cast<double>(0.0625f * ymax), false);
      if (unit_height) height = -*unit_height * (r.phase - 1);
    }
    std::string line = of::f_wide(14, 4, reflection_tick_position(j, u, r.phase), true) + int_field(8, height) + " (";
    for (int v : {r.h, r.k, r.l}) line += index_field(v);
    line += ") " + index_field(ihkl(j, u));
    rt::write_record(unit, line);
  }
}

}  // namespace

std::string plot_file_name(int u, const std::string& extension) {
  std::string name = code_trimmed();
  if (run_dimensions.npatt > 1) name += "_" + std::to_string(u);
  return name + extension;
}

// ---- pattern-point file ----

void write_pattern_point_file(int u, int kind) {
  if (kind < 2 || kind > 4) return;
  open_catalogue_or_stop(-12, u);
  const int n = npts_of(u);
  const float z = pattern_parameters.value(1, u) + pattern_blocks.zero_i(u);
  const std::string& data_name = run_identity.data_file_name(u);
  const std::string& code = run_identity.file_code;
  auto head = [&](const char* label, const std::string& name) {
    rt::write_record(bac_unit, of::f_wide(16, 6, thmin_of(u) - z, true) + of::f_wide(16, 6, step_of(u), true) +
                                   of::f_wide(16, 6, thmax_of(u) - z, true) + label + name);
  };
  auto pair = [&](int i, float value) {
    rt::write_record(bac_unit, of::f_wide(14, 4, txv(i, u) - z, true) + of::f_wide(14, 4, value, true));
  };
  if (kind == 2 || kind == 3) {
    std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
      const float b = background_at_point(i, u);
      values[i - 1] = kind == 2 ? b : y(i, u) - b - yc(i, u);
    }
    if (constant_step(u)) {
      if (kind == 2) {
        head("  Background of: ", data_name);
      } else {
        head("  Difference of: ", code);
      }
      std::vector<std::optional<std::int64_t>> ints;
      ints.reserve(values.size());
      for (float v : values) ints.push_back(whole(v, true));
      write_integer_lines(bac_unit, ints, 8, 10);
    } else {
      rt::write_record(bac_unit, kind == 2 ? "!  Background of: " + data_name : "!  Difference pattern for : " + code);
      for (int i = 1; i <= n; ++i) pair(i, values[i - 1]);
    }
  } else {
    rt::write_record(bac_unit, "XYDATA");
    rt::write_record(bac_unit, "Zero-corrected difference pattern + background of:" + code);
    rt::write_record(bac_unit, "INTER   1.0  1.0  0" + of::f_wide(14, 6, step_of(u), true));
    rt::write_record(bac_unit, "TEMP  " + of::f_wide(12, 4, pattern_input.tsamp(u), true));
    rt::write_record(bac_unit, "2Theta/TOF/E(KeV)     Intensity         Sigma");
    rt::write_record(bac_unit, std::string(45, '-'));
    for (int i = 1; i <= n; ++i) {
      rt::write_record(bac_unit, of::f_wide(17, 4, txv(i, u) - z, true) + of::f_wide(14, 2, y(i, u) - yc(i, u), true) +
                                     of::f_wide(14, 2, std::sqrt(var(i, u)), true));
    }
  }
  rt::close_unit(bac_unit);
}

// ---- .sav ----

void write_sav_header(int u) {
  rt::write_record(sav_unit, title_for_files());
  rt::write_formatted(sav_unit, "(2i8,f8.2)",
                      rt::OutList(run_control.nph, pattern_input.numor(u), pattern_input.tsamp(u)));
}

void write_sav_record(int u, int p, int r, float intensity, float sigma) {
  (void)sigma;
  if (std::abs(phase_control.jbt(p)) != 2) return;
  const Packed_Reflection w = unpack_reflection_word(irefs(r, u));
  if (w.code != 1) return;
  const float pos = refs_at(r, 2, u);
  if (!(tail_state.th1_tof1(u) <= pos && pos <= tail_state.th2_tof2(u))) return;
  std::string line;
  for (int v : {w.h, w.k, w.l, mlt(r, u)}) line += of::i_wide(4, v, true);
  line += of::f_wide(14, 3, std::max(intensity, 0.001f), true) + of::f_wide(12, 4, pos, true) +
          of::f_wide(12, 6, refs_at(r, 4, u), true);
  rt::write_record(sav_unit, line);
}

// ---- .sim ----

void write_simulated_counts(int u) {
  open_catalogue_or_stop(14, u);
  const std::int32_t seed[1] = {0};
  init_random_seed(rt::View1<const std::int32_t>(seed, 1));
  const int n = npts_of(u);
  for (int i = 1; i <= n; ++i) y(i, u) = static_cast<float>(klvr_random_deviates::poisson_deviate(y(i, u)));
  rt::write_record(sim_unit, of::f_wide(16, 6, thmin_of(u), true) + of::f_wide(16, 6, step_of(u), true) +
                                 of::f_wide(16, 6, thmax_of(u), true) + "  " +
                                 std::string(rt::trim(title_for_files())));
  std::vector<std::optional<std::int64_t>> counts;
  for (int i = 1; i <= n; ++i) counts.push_back(whole(y(i, u), true));
  write_integer_lines(sim_unit, counts, 10, 8);
  rt::close_unit(sim_unit);
}

// ---- renormalisation by the data file's weights ----

void renormalise_profile(int u) {
  const std::string name = std::string(rt::trim(run_identity.data_file_name(u))) + ".dat";
  if (rt::open_old_readonly(dat_unit, name) != 0) {
    window_message_writer(" => Cannot open " + name + ": calculated profile not renormalised");
    return;
  }
  int n = 0;
  std::string line;
  bool readable = true;
  for (int k = 0; k < 4 && readable; ++k) readable = rt::read_record(dat_unit, line) == 0;
  float start = 0.0f, step = 0.0f, end = 0.0f;
  if (readable && rt::list_read(dat_unit, rt::InList(&start, &step, &end)) == 0) {
    const auto count = whole(static_cast<double>((end - start) / step + 1.5f), false);
    // The arrays hold MaxPOINT points: a count beyond them is cut there.
    if (count) n = static_cast<int>(std::clamp<std::int64_t>(*count, 0, run_dimensions.maxpoint));
  }
  // Five pairs (F6.0, F10.0) a record; a bad field or the end of the file
  // ends the reading, the entries not read keep their values.
  int i = 0;
  while (i < n && rt::read_record(dat_unit, line) == 0) {
    // A pair beyond the end of a short record is not there: the data end.
    const std::size_t length = line.size();
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    bool bad = false;
    for (int k = 0; k < 5 && i < n; ++k) {
      if (static_cast<std::size_t>(16 * k) >= length) {
        bad = true;
        break;
      }
      float w = 0.0f, c = 0.0f;
      if (rt::read_formatted(std::string_view(line).substr(static_cast<std::size_t>(16 * k), 6), "(f6.0)",
                             rt::InList(&w)) != 0) {
        bad = true;
        break;
      }
      var(i + 1, u) = w;
      if (rt::read_formatted(std::string_view(line).substr(static_cast<std::size_t>(16 * k + 6), 10), "(f10.0)",
                             rt::InList(&c)) != 0) {
        bad = true;
        break;
      }
      y(i + 1, u) = c;
      ++i;
    }
    if (bad) break;
  }
  rt::close_unit(dat_unit);
  // Only the weights read take part: a file that ends early must not mix
  // the variances of the points it did not reach into the weights.
  n = i;
  if (n <= 0) return;
  float sum = 0.0f;
  for (int k = 1; k <= n; ++k) sum += var(k, u);
  const float a = sum / static_cast<float>(n);
  if (a == 0.0f || !std::isfinite(a)) {
    window_message_writer(" => Weights of " + name + " average to zero: calculated profile not renormalised");
    return;
  }
  for (int k = 1; k <= n; ++k) yc(k, u) = yc(k, u) * var(k, u) / a;
}

// ---- calculated pattern ----

void write_calc_pattern(int u, float ymax) {
  const std::string data_name = std::string(rt::trim(run_identity.data_file_name(u)));
  const int unit = open_own_file(data_name + ".calc");
  if (unit < 0) return;
  const int n = npts_of(u);
  const std::string title(rt::trim(control_file_head.title));
  float th1 = tail_state.th1_tof1(u), th2 = tail_state.th2_tof2(u);
  if (constant_step(u)) {
    const float thmin = thmin_of(u), step = step_of(u);
    auto index = [&](float x) { return whole(static_cast<double>((x - thmin) / step + 1.05f), false); };
    std::int64_t k1 = index(th1).value_or(1), k2 = index(th2).value_or(0);
    // Points outside the pattern are not written: the interval is cut to
    // the pattern and its ends in the header follow the cut.
    if (k2 >= k1) {
      if (k1 < 1) {
        k1 = 1;
        th1 = thmin;
      }
      if (k2 > n) {
        k2 = n;
        th2 = thmin + static_cast<float>(n - 1) * step;
      }
    }
    rt::write_record(unit, "! Calculated Pattern for " + run_identity.data_file_name(u));
    rt::write_record(unit, "! TITLE: " + title);
    rt::write_record(unit, of::f_wide(15, 6, th1, true) + of::f_wide(15, 6, step, true) + of::f_wide(15, 6, th2, true) +
                               "   TSAMP " + of::f_wide(10, 3, pattern_input.tsamp(u), true));
    int w = 7, d = 4;
    if (ymax < 100.0f) {
      d = 4;
    } else if (ymax < 1000.0f) {
      d = 3;
    } else if (ymax < 10000.0f) {
      d = 2;
    } else if (ymax < 100000.0f) {
      d = 1;
    } else {
      w = 9;
      d = 0;
    }
    if (k2 < k1) {
      rt::write_record(unit, "");
    } else {
      std::string line;
      int on_line = 0;
      for (std::int64_t k = k1; k <= k2; ++k) {
        if (on_line != 0) line += " ";
        line += of::f_wide(w, d, yc(static_cast<int>(k), u), false);
        if (++on_line == 8) {
          rt::write_record(unit, line);
          line.clear();
          on_line = 0;
        }
      }
      if (on_line != 0) rt::write_record(unit, line);
    }
  } else {
    rt::write_record(unit, "XYDATA");
    rt::write_record(unit, "! Calculated pattern for data  file: " + run_identity.data_file_name(u));
    rt::write_record(unit, "! Calculated pattern using PCR file: " + run_identity.file_code);
    rt::write_record(unit, "! Step size is not constant");
    rt::write_record(unit, "! TITLE: " + title);
    rt::write_record(unit, "TEMP  " + of::f_wide(10, 3, pattern_input.tsamp(u), true));
    if (n > 0) {
      const int k1 = point_index(u, th1);
      const int k2 = point_index(u, th2);
      for (int k = k1; k <= k2; ++k)
        rt::write_record(unit, of::f_wide(14, 4, txv(k, u), true) + of::f_wide(14, 4, yc(k, u), true));
    }
  }
  rt::close_unit(unit);
}

// ---- plot files ----

void write_pl_files_code4(int u, int nrefl, float bmin, float ymax) {
  if (!(ymax - bmin > 0.0f)) return;
  const int n = npts_of(u);
  for (int e = 1; e <= excluded_count(u); ++e) {
    const int k1 = region_index(u, control_file_head.exc_low(e, u));
    const int k2 = region_index(u, control_file_head.exc_high(e, u));
    for (int k = k1; k <= std::min(k2, n); ++k) {
      y(k, u) = 0.0f;
      yc(k, u) = 0.0f;
    }
  }
  const Plot_Units units = open_plot_files(u);
  const float step = step_of(u);
  for (int i = 1; i <= n; ++i) {
    rt::list_write(units.pl1, rt::OutList(txv(i, u), y(i, u), yc(i, u), y(i, u) - yc(i, u)));
    const auto d = whole(static_cast<double>(10.0f * txv(i, u)), false);
    for (int e = 1; e <= excluded_count(u); ++e) {
      const float low = control_file_head.exc_low(e, u), high = control_file_head.exc_high(e, u);
      if (d && whole(static_cast<double>(10.0f * (low - step)), false) == d) {
        rt::list_write(units.pl1, rt::OutList(low - step, 0.0f, 0.0f, 0.0f));
      } else if (d && whole(static_cast<double>(10.0f * high), false) == d) {
        rt::list_write(units.pl1, rt::OutList(high + step, 0.0f, 0.0f, 0.0f));
      }
    }
  }
  for (int j = 1; j <= nrefl; ++j) {
    const int phase = unpack_reflection_word(irefs(j, u)).phase;
    const float x = reflection_tick_position(j, u, phase);
    if (tick_excluded(u, x)) continue;
    // One tick level per phase, from 9 for phase 1 downwards.
    const std::int32_t level = 10 - phase;
    rt::list_write(units.pl2, rt::OutList(x, level, 0.8f));
  }
  close_plot_files(units);
}

void write_pl_files_code5(int u, int nrefl, float bmin, float ymax) {
  const Plot_Units units = open_plot_files(u);
  const auto quarter_max = whole(static_cast<double>(0.25f * ymax), false);
  const auto quarter_min = whole(static_cast<double>(0.25f * bmin), false);
  for (int i = 1; i <= npts_of(u); ++i) {
    const float x = txv(i, u);
    std::optional<std::int64_t> diff =
        inside_excluded(u, x) ? std::optional<std::int64_t>(0) : whole(static_cast<double>(y(i, u) - yc(i, u)), false);
    std::optional<std::int64_t> shifted_diff, shifted_back;
    if (diff && quarter_max) shifted_diff = *diff - *quarter_max;
    const auto back = whole(static_cast<double>(bk(i, u)), false);
    if (back && quarter_min) shifted_back = *back - *quarter_min;
    rt::write_record(units.pl1, of::f_wide(14, 4, x, true) + " " +
                                    int_field(8, whole(static_cast<double>(y(i, u)), false), false) + " " +
                                    int_field(8, whole(static_cast<double>(yc(i, u)), false), false) + " " +
                                    int_field(8, shifted_diff, false) + " " + int_field(8, shifted_back, false));
  }
  write_index_ticks(units.pl2, u, nrefl, ymax, false);
  close_plot_files(units);
}

void write_pl_files_code6(int u, int nrefl, float bmin, float ymax) {
  const Plot_Units units = open_plot_files(u);
  for (int i = 1; i <= npts_of(u); ++i) {
    const float x = txv(i, u);
    const float diff = inside_excluded(u, x) ? 0.0f : y(i, u) - yc(i, u);
    rt::write_record(units.pl1, of::f_wide(14, 4, x, true) + of::f_wide(14, 4, y(i, u), true) +
                                    of::f_wide(14, 4, yc(i, u), true) + of::f_wide(14, 4, diff - 0.25f * ymax, true) +
                                    of::f_wide(14, 4, bk(i, u) - 0.25f * bmin, true));
  }
  write_index_ticks(units.pl2, u, nrefl, ymax, true);
  close_plot_files(units);
}

}  // namespace tessaro
