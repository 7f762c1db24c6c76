// Short names over the pattern reader's shared routines for the further
// layouts, and the few helpers only those layouts need: reads of the data
// file that keep the reader's line count, the stops that name the file and
// the line, and accessors of the per-pattern values the layouts fill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro::layouts {

namespace pr = pattern_reader;

inline constexpr int listing_unit = pr::listing_unit;
inline constexpr int summary_unit = pr::summary_unit;
inline constexpr int rpa_unit = pr::rpa_unit;

// The next record of the data file, counted: cut or padded to 132
// characters, or up to `length` characters (longer records of XML files).
int next_record(std::string& line, std::size_t length = 132);
inline void step_back() { pr::backspace_line(); }
inline int line_number() { return pr::line_count; }

inline int list_from_file(const rt::InList& items) { return pr::list_read_data(items); }
inline int list_from_text(std::string_view text, const rt::InList& items) { return pr::list_read_text(text, items); }
inline int formatted_from_text(std::string_view text, std::string_view fmt, const rt::InList& items) {
  return pr::fixed_read_text(text, fmt, items);
}

// Stops naming the data file and the line (the line last read when 0).
[[noreturn]] inline void stop_intensity(int line = 0) { pr::fail_intensity_file(line > 0 ? line : -1); }
[[noreturn]] inline void stop_with(std::string_view text, int line = 0) {
  pr::fail_pattern(text, line > 0 ? line : -1);
}
[[noreturn]] inline void stop_file_cut_short(int line = 0) { pr::fail_file_cut_short(line > 0 ? line : -1); }
// A read the layout has no message for (heading lines, keyword values).
[[noreturn]] inline void stop_input(int iostat, int line = 0) { pr::fail_input_read(iostat, line > 0 ? line : -1); }
// The message-line writer shows message (when not empty), then the stop
// box " Program interrupted".
[[noreturn]] void stop_interrupted(std::string_view message, int line = 0);

inline void check_point_limit(std::int64_t n) { pr::check_point_limit(n); }
inline int points_from_range(float thmin, float step, float thmax) {
  return pr::point_count_from_range(thmin, step, thmax);
}
inline void write_datt_line(int p) { pr::write_datt_line(p); }
bool read_tsamp_keyword(std::string_view line, int p);
inline float floored_variance(float v) { return pr::floored_variance(v); }
// A count that is negative: point as read, line, value (left out by the tail).
inline void note_if_negative(std::int32_t point, int line, float count) {
  if (count < 0.0f) pr::note_negative_count(point, line, count);
}
void order_abscissae(int p, int n, const std::vector<int>& lines);

inline void listing(std::string_view text) { pr::listing_line(text); }
template <class... Ts>
void listing_fmt(std::string_view fmt, const Ts&... xs) {
  rt::write_formatted(listing_unit, fmt, rt::OutList(xs...));
}
// The listing line of a layout that ends its data early and keeps the
// points read before the given line.
void note_points_kept(int points, int line);

// Per-pattern values (pattern p, 1-based).
inline std::int32_t& npts(int p) { return pattern_input.npts(p); }
inline float& thmin(int p) { return pattern_control.thmin(p); }
inline float& step(int p) { return pattern_control.step(p); }
inline float& thmax(int p) { return pattern_control.thmax(p); }
inline std::int32_t& const_step(int p) { return pattern_input.const_step(p); }
inline float& cnorm(int p) { return pattern_input.cnorm(p); }
inline float& tsamp(int p) { return pattern_input.tsamp(p); }
inline std::int32_t& numor(int p) { return pattern_input.numor(p); }
inline std::int32_t& iset() { return pr::iset; }
inline std::int32_t maxpoint() { return run_dimensions.maxpoint; }
inline std::int32_t run_rpa() { return run_control.rpa; }
// True when the data file was open on entry (the pattern reads on after the
// previous one); false when it has just been opened.
inline bool continuing_file() { return pr::data_file_open; }
inline float tof_range_min(int p) { return resolution_tables.tof_range_min(p); }
inline float tof_range_max(int p) { return resolution_tables.tof_range_max(p); }

// The range thmin, step, thmax of pattern p and its point count, checked
// against the arrays before anything is stored; returns the count.
inline int set_range(int p, float t0, float st, float t1) {
  const int n = points_from_range(t0, st, t1);
  check_point_limit(n);
  thmin(p) = t0;
  step(p) = st;
  thmax(p) = t1;
  npts(p) = n;
  return n;
}

// Nearest integer, halves away from zero (values beyond the int range are
// clamped).
int nint(float x);

}  // namespace tessaro::layouts
