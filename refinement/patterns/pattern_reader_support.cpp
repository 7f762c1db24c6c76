// The shared state and rules of the pattern data reader.
#include "refinement/patterns/pattern_reader_support.h"
#include "platform/runtime/quotient.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro::pattern_reader {

namespace su = klvr_string_utilities;

namespace {

// Records of the data file, each one counted.
class CountingSource final : public rt::io_detail::RecordSource {
 public:
  int next(std::string& record) override {
    const int s = rt::read_record(data_unit, record);
    if (s == 0) {
      ++line_count;
      rt::assign(line_buffer, record);
    }
    return s;
  }
};

// Records of the data file, each one counted and kept, so that the line of
// an item of a list read over several records can be found again.
class KeepingSource final : public rt::io_detail::RecordSource {
 public:
  int next(std::string& record) override {
    const int s = counting_.next(record);
    if (s == 0) records.push_back(record);
    return s;
  }
  std::vector<std::string> records;

 private:
  CountingSource counting_;
};

// For each real item, whether it holds NaN before a read (the layouts fill
// items with NaN to see which ones a read left unchanged).
std::vector<bool> nan_marks(const rt::InList& items) {
  std::vector<bool> marks;
  for (const rt::InRef& r : items.items())
    marks.push_back(std::visit(
        [](auto* x) {
          using T = std::remove_pointer_t<decltype(x)>;
          if constexpr (std::is_floating_point_v<T>) return std::isnan(*x);
          return false;
        },
        r));
  return marks;
}

// The first real item that a read made a value no pattern holds: infinite
// (also a text beyond the float range), beyond data_value_limit, or NaN
// where the item held a number before; -1 when there is none.
std::ptrdiff_t refused_item(const rt::InList& items, const std::vector<bool>& was_nan) {
  const auto& refs = items.items();
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const bool refused = std::visit(
        [&](auto* x) {
          using T = std::remove_pointer_t<decltype(x)>;
          if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(*x)) return !was_nan[i];
            return !(std::fabs(*x) <= static_cast<T>(data_value_limit));
          }
          return false;
        },
        refs[i]);
    if (refused) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// A read through the shared routines refuses a value no pattern holds as
// it refuses a text that is not a number.
int refuse_values(int s, const rt::InList& items, const std::vector<bool>& was_nan) {
  if (s != 0) return s;
  return refused_item(items, was_nan) < 0 ? 0 : rt::ioerr_bad_real;
}

// The file line of item k of a list read that began after line `first` and
// read the given records: the first record count that fills items 0..k
// (more records fill as many items or more, so it is looked for by
// bisection). The items are read again into copies: the values read stay.
std::int32_t line_of_item(const std::vector<std::string>& records, std::int32_t first, const rt::InList& items,
                          std::size_t k) {
  std::vector<float> f(k + 1);
  std::vector<double> d(k + 1);
  std::vector<std::int32_t> i32(k + 1);
  std::vector<std::int64_t> i64(k + 1);
  rt::InList head;
  for (std::size_t i = 0; i <= k; ++i)
    std::visit(
        [&](auto* x) {
          using T = std::remove_pointer_t<decltype(x)>;
          if constexpr (std::is_same_v<T, float>) head.add(&f[i]);
          else if constexpr (std::is_same_v<T, double>) head.add(&d[i]);
          else if constexpr (std::is_same_v<T, std::int32_t>) head.add(&i32[i]);
          else if constexpr (std::is_same_v<T, std::int64_t>) head.add(&i64[i]);
          else head.add(x);
        },
        items.items()[i]);
  const auto fills = [&](std::size_t n) {
    return rt::list_read(std::span<const std::string>(records.data(), n), head) == 0;
  };
  if (records.empty() || !fills(records.size())) return line_count;
  std::size_t lo = 1, hi = records.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (fills(mid)) hi = mid;
    else
      lo = mid + 1;
  }
  return first + static_cast<std::int32_t>(lo);
}

// A count in 5 columns, or wider (after a blank) when it needs more.
std::string count_text(std::int64_t n) {
  if (n >= -9999 && n <= 99999) return rt::fmt("(i5)", static_cast<std::int32_t>(n));
  return " " + std::to_string(n);
}

}  // namespace

void reset_reader_state() {
  if (data_file_open) rt::close_unit(data_unit);
  data_file_open = false;
  iset = 0;
  line_buffer.assign(132, ' ');
  message_buffer.assign(80, ' ');
  line_count = 0;
  current_file_name.clear();
  negative_counts.clear();
}

int read_line(std::string& line) {
  std::string rec;
  const int s = rt::read_record(data_unit, rec);
  if (s != 0) return s;
  ++line_count;
  line.assign(132, ' ');
  rt::assign(line, rec);
  line_buffer = line;
  return 0;
}

int read_long_line(std::string& line) {
  const int s = rt::read_record(data_unit, line);
  if (s != 0) return s;
  ++line_count;
  rt::assign(line_buffer, line);
  return 0;
}

int backspace_line() {
  const int s = rt::backspace_unit(data_unit);
  if (s == 0 && line_count > 0) --line_count;
  return s;
}

namespace {

// A free-format list over the records of the data file, which src keeps;
// first is the line before the list.
int list_read_kept(const rt::InList& items, KeepingSource& src, std::int32_t& first) {
  // Every caller refuses a NaN left over (a "/" that ends the list early):
  // it is named at its line like a value read.
  const std::vector<bool> was_nan(items.items().size(), false);
  first = line_count;
  const int s = rt::io_detail::list_input(src, items);
  if (s != 0) return s;
  const std::ptrdiff_t bad = refused_item(items, was_nan);
  if (bad >= 0) fail_intensity_file(line_of_item(src.records, first, items, static_cast<std::size_t>(bad)));
  return 0;
}

}  // namespace

int list_read_data(const rt::InList& items) {
  KeepingSource src;
  std::int32_t first = 0;
  return list_read_kept(items, src, first);
}

int list_read_counts(std::span<float> counts, std::int32_t* more_on) {
  const rt::InList items = rt::InList().add(counts);
  KeepingSource src;
  std::int32_t first = 0;
  if (const int s = list_read_kept(items, src, first); s != 0) return s;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] < 0.0f)
      note_negative_count(static_cast<std::int32_t>(i) + 1, line_of_item(src.records, first, items, i), counts[i]);
  if (more_on != nullptr) {
    // The same records read for one count more: it is there only when the
    // last record holds it.
    std::vector<float> again(counts.size() + 1, std::numeric_limits<float>::quiet_NaN());
    const int s = rt::list_read(std::span<const std::string>(src.records), rt::InList().add(std::span<float>(again)));
    *more_on = s == 0 && std::isfinite(again.back()) ? line_count : 0;
  }
  return 0;
}

namespace {

// A line for the listing, the summary and the text window.
void report(const std::string& text) {
  listing_line(text);
  if (rt::unit_connected(summary_unit)) rt::write_record(summary_unit, text);
  window_message_writer(text);
}

}  // namespace

void note_negative_count(std::int32_t point, std::int32_t line, float value) {
  negative_counts.push_back({point, line, value});
}

void leave_out_negative_counts(int p, int ste) {
  auto& out = pattern_input.left_out(p);
  out.clear();
  const std::int32_t npts = pattern_input.npts(p);
  const int every = std::max(ste, 1);
  for (const Negative_Count& c : negative_counts) {
    // Points that the data reduction dropped are no longer points.
    if ((c.point - 1) % every != 0) continue;
    const std::int32_t i = (c.point - 1) / every + 1;
    if (i > npts) continue;
    out.push_back(i);
    const std::string text = " => Negative count " + std::string(rt::trim(rt::adjustl(rt::fmt("(g15.7)", c.value)))) +
                             " at line " + std::to_string(c.line) + " of file " + current_file_name +
                             ": the point is left out of the refinement (weight 0)";
    report(text);
  }
  negative_counts.clear();
  if (!out.empty())
    report(" => Points left out of the refinement (negative counts): " + std::to_string(out.size()));
}

int list_read_text(std::string_view text, const rt::InList& items) {
  const std::vector<bool> was_nan = nan_marks(items);
  return refuse_values(rt::list_read(text, items), items, was_nan);
}

int fixed_read_data(std::string_view format, const rt::InList& items) {
  const std::vector<bool> was_nan = nan_marks(items);
  CountingSource src;
  return refuse_values(rt::io_detail::format_input(src, format, items, rt::io_detail::InputKind::unit), items, was_nan);
}

int fixed_read_text(std::string_view text, std::string_view format, const rt::InList& items) {
  const std::vector<bool> was_nan = nan_marks(items);
  return refuse_values(rt::read_formatted(text, format, items), items, was_nan);
}

int findfmt_data(std::string& line, std::string_view mask, std::string& fmt) {
  if (fmt.size() < 132) fmt.assign(132, ' ');
  for (;;) {
    const int s = read_line(line);
    if (s == rt::iostat_end) {
      su::findfmt_status = -1;
      return -1;
    }
    if (s != 0) {
      su::findfmt_status = -100 - s;
      su::findfmt_line_count = line_count;
      su::findfmt_err(line, 0);
      return su::findfmt_status;
    }
    if (rt::len_trim(line) == 0 || line[0] == '!' || line[0] == '#') continue;
    break;
  }
  // findfmt counts the line it examines.
  su::findfmt_line_count = line_count - 1;
  su::findfmt(0, line, mask, fmt);
  return su::findfmt_status;
}

std::int32_t point_count_from_range(float thmin, float step, float thmax, std::string_view text) {
  const float q = rt::quotient(thmax - thmin, step) + 1.5f;
  if (!std::isfinite(thmin) || !std::isfinite(thmax) || !std::isfinite(step) || step == 0.0f || !std::isfinite(q) ||
      q < 1.0f) {
    window_message_writer(" => Range of the data: start, step, end = " + rt::fmt("(3g14.6)", thmin, step, thmax));
    fail_pattern(text);
  }
  if (q >= 2147483647.0f) {
    check_point_limit(std::numeric_limits<std::int64_t>::max() / 2);
  }
  return static_cast<std::int32_t>(q);
}

void check_point_limit(std::int64_t npts) {
  const std::int32_t maxpoint = run_dimensions.maxpoint;
  if (npts <= maxpoint) return;
  listing_line(" => Program can handle" + count_text(maxpoint) + " points, ");
  listing_line(std::string(22, ' ') + count_text(npts) + " points were input");
  std::string text =
      " => Program can handle" + count_text(maxpoint) + " points, " + count_text(npts) + " points were input";
  message_buffer.assign(80, ' ');
  rt::assign(message_buffer, text);
  window_message_writer(text.size() > 80 ? std::string_view(text) : std::string_view(message_buffer));
  fail_pattern(too_many_points);
}

void constant_step_abscissae(int p, std::int32_t npts) {
  const float thmin = pattern_control.thmin(p);
  const float step = pattern_control.step(p);
  for (std::int32_t i = 1; i <= npts; ++i) txv(i, p) = thmin + static_cast<float>(i - 1) * step;
}

void write_datt_line(int p) {
  if (run_control.rpa < 1) return;
  rt::write_formatted(rpa_unit, "(a,i8,i4,f12.2)",
                      rt::OutList("DATT ", pattern_input.numor(p), iset, pattern_input.tsamp(p)));
}

bool read_tsamp_keyword(std::string_view line, float& tsamp) {
  const std::string l = rt::ftext(132, line);
  const int i = rt::index(l, "TSAMP");
  if (i == 0) return false;
  float t = 0.0f;
  const std::string rest = i + 5 <= 132 ? std::string(rt::sub(l, i + 5, 132)) : std::string(" ");
  if (rt::list_read(rest, rt::InList(&t)) != 0 || !std::isfinite(t)) t = 0.0f;
  tsamp = t;
  return true;
}

float floored_variance(float v) { return v > 1.0e-5f ? v : 1.0f; }

void order_abscissae(int p, std::int32_t n, const std::int32_t* lines) {
  if (n < 2) {
    if (n == 1 && !std::isfinite(txv(1, p)))
      fail_pattern(" Abscissa of a data point is not a number", lines ? lines[0] : -1);
    return;
  }
  bool increasing = true, decreasing = true;
  std::int32_t bad_up = 0, bad_down = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!std::isfinite(txv(i, p))) fail_pattern(" Abscissa of a data point is not a number", lines ? lines[i - 1] : -1);
    if (i == 1) continue;
    if (!(txv(i, p) > txv(i - 1, p)) && increasing) {
      increasing = false;
      bad_up = i;
    }
    if (!(txv(i, p) < txv(i - 1, p)) && decreasing) {
      decreasing = false;
      bad_down = i;
    }
  }
  if (increasing) return;
  if (decreasing) {
    for (std::int32_t i = 1, j = n; i < j; ++i, --j) {
      std::swap(txv(i, p), txv(j, p));
      std::swap(y(i, p), y(j, p));
      std::swap(var(i, p), var(j, p));
      std::swap(iww(i, p), iww(j, p));
    }
    listing_line(" => The abscissae of the data were in decreasing order: the points have been reversed");
    return;
  }
  // The first point that breaks the order of the first interval.
  const std::int32_t bad = txv(2, p) > txv(1, p) ? bad_up : (txv(2, p) < txv(1, p) ? bad_down : 2);
  fail_pattern(" Abscissae of the data points are not in increasing order", lines ? lines[bad - 1] : -1);
}

void listing_line(std::string_view text) { rt::write_record(listing_unit, text); }

void fail_pattern(std::string_view text, std::int32_t line) {
  const std::int32_t l = line < 0 ? line_count : line;
  const std::string where = " => File: " + (current_file_name.empty() ? std::string("(none)") : current_file_name) +
                            "  line:" + rt::fmt("(i8)", l);
  listing_line(text);
  listing_line(where);
  window_message_writer(where);
  stop_detail = where;
  stop_warning_box(text, 1);
  rt::stop_program(1);
}

void fail_intensity_file(std::int32_t line) { fail_pattern(intensity_file_error, line); }

void fail_file_cut_short(std::int32_t line) {
  const std::int32_t l = line < 0 ? line_count : line;
  fail_pattern(" The file ends at line " + rt::fmt("(i0)", l) + ", before its last point !", l);
}

void fail_input_read(int iostat, std::int32_t line) {
  fail_pattern(" Input error in the data file: " +
                   (iostat == rt::iostat_end ? std::string("end of file") : rt::iostat_message(iostat)),
               line);
}

}  // namespace tessaro::pattern_reader
