/*
 * Gives the pattern readers numbered access to the records of the open data file, number parsing
 * that refuses missing or non-finite values, and a common way to report failure. Data_Lines keeps
 * the line number that the reports quote, and reads that span several records go through it too,
 * so the number stays right. The reporting functions show or log a message and set a shared flag
 * instead of throwing, so a reader must return after calling them.
 */
#include "curvane/model/files/data_lines.h"

#include <cmath>
#include <filesystem>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace curvane::files_detail {

namespace {

// The records of a Data_Lines for reads that go on across lines.
class Lines_Source final : public rt::io_detail::RecordSource {
 public:
  explicit Lines_Source(Data_Lines& lines) : lines_(lines) {}
  // Passing through Data_Lines counts the records crossed and honours one given back by unread().
  int next(std::string& record) override { return lines_.next(record); }

 private:
  // Held by reference: the reader's own position moves, and it must outlive this object.
  Data_Lines& lines_;
};

std::string file_name() { return std::string(rt::trim(current_file_name)); }

}  // namespace

int Data_Lines::next(std::string& rec) {
  if (again_) {
    again_ = false;
    rec = last_;
    ++line_;
    return 0;
  }
  // On failure neither the count nor the saved record changes, which is why callers add 1 to name
  // the line that could not be read.
  const int ios = rt::read_record(unit_, rec);
  if (ios != 0) return ios;
  ++line_;
  last_ = rec;
  return 0;
}

// Holds a single record, so it must follow a successful next() and be called once at most before
// the following one. line() drops back by one meanwhile.
void Data_Lines::unread() {
  again_ = true;
  --line_;
}

int Data_Lines::restart(int k) {
  // A record given back before the rewind must not come out as the first line.
  again_ = false;
  line_ = 0;
  if (const int ios = rt::rewind_unit(unit_); ios != 0) return ios;
  std::string rec;
  // After restart(3), line() is 3 and the next record is the fourth. A file with fewer than k
  // records returns the failing code.
  for (int i = 0; i < k; ++i)
    if (const int ios = next(rec); ios != 0) return ios;
  return 0;
}

namespace {
// The targets, NaN until read: a "/" that ends the list early leaves a
// value that all_finite refuses.
rt::InList reals(float* v, int n) {
  // The list keeps the addresses of v, so v must outlive it.
  rt::InList items;
  for (int i = 0; i < n; ++i) items.add(&(v[i] = std::nanf("")));
  return items;
}
}  // namespace

// The targets are overwritten with NaN before the read, so after a false result their earlier
// values are gone.
bool read_reals(std::string_view text, float* v, int n) {
  const rt::InList items = reals(v, n);
  return rt::list_read(text, items) == 0 && rt::all_finite(items);
}

bool read_reals_across(Data_Lines& lines, float* v, int n, int& ios) {
  const rt::InList items = reals(v, n);
  Lines_Source src(lines);
  ios = rt::io_detail::list_input(src, items);
  // A value left unread gets an error code here, so ios is zero exactly when the result is true.
  if (ios == 0 && !rt::all_finite(items)) ios = rt::ioerr_bad_real;
  return ios == 0;
}

bool read_fields(std::string_view record, std::string_view fmt, const rt::InList& items) {
  return rt::read_formatted(record, fmt, items) == 0 && rt::all_finite(items);
}

bool open_data_file(const std::string& name) {
  // All data files share this one channel, so the previous one has to be released first.
  rt::close_unit(data_unit);
  if (rt::open_old_readonly(data_unit, name) == 0) return true;
  // A name that is there but is no plain file (a pipe, a device) is said
  // so: the reader does not wait on it.
  std::error_code ec;
  // The error-code form does not throw; a missing name simply gets the general message.
  const std::filesystem::file_status st = std::filesystem::status(name, ec);
  const bool other = !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
  info_text = "! ERROR OPENING THE " + name + " FILE" +
              (other ? std::filesystem::is_directory(st) ? ": it is a folder" : ": it is not a plain file" : "") + " !";
  message_box(info_text, message_caption);
  Lecture_ok = false;
  return false;
}

std::string caption(bool short_caption) {
  return (short_caption ? std::string("Curvane message:") : std::string(message_caption)) + file_name();
}

void refuse(std::string_view text, std::string_view log_line, bool short_caption) {
  message_box(text, caption(short_caption));
  // An empty log_line shows the box without touching the log.
  if (log_file && !log_line.empty()) {
    write_log_file(log_line);
    write_log_file(" ");
  }
  Lecture_ok = false;
}

void line_error(std::string_view text, int line) {
  // ier is set only for the duration of the handler and then cleared, so later code does not see a
  // stale error.
  ier = rt::ioerr_bad_real;
  gestion_des_erreurs(current_file_name, std::string(rt::trim(text)) + " (line " + std::to_string(line) + ")");
  ier = 0;
  Lecture_ok = false;
}

void early_end(int line) {
  const std::string text = "! The file ends at line " + std::to_string(line) + ", before its last point !";
  refuse(text, " => " + text);
}

void too_many_points() { increase_maxpoints(MaxPoints, true); }

void too_many_patterns(int line) {
  const std::string text = "! More patterns than Max_Patterns (" + std::to_string(MaxCourbes) + ") at line " +
                           std::to_string(line) + ": please increase Max_Patterns in \"curvane.set\" !";
  refuse(text, " => " + text);
}

void max_patterns_warning(std::string_view joint, std::string_view after_log) {
  info_text = "!! Max_Patterns = " + rt::fmt("(I3)", MaxCourbes) + std::string(joint) + "in Curvane.set !!";
  message_box(info_text, "Curvane warning:");
  if (log_file) {
    write_log_file(" => WARNING: " + info_text);
    write_log_file(after_log);
  }
  // Unlike refuse(), this leaves Lecture_ok as it is.
  format_correct = false;
}

void regular_scan(int p, int n, float start, float width) {
  for (int i = 1; i <= n; ++i) {
    // Each abscissa is computed from the start, so rounding errors do not build up along the scan.
    // Y must already be filled, as the sigmas come from it.
    X(i, p) = start + static_cast<float>(i - 1) * width;
    sigY(i, 1) = counting_sigma(Y(i, p));
  }
  nombre_de_points(p) = n;
  THmin = start;
  step = width;
}

void fewer_than_two(int line) {
  refuse("! Fewer than two points up to line " + std::to_string(line) + ": the scan has no step !",
         " => Problem: fewer than two points in the scan");
}

// 100 counts give 10, while a point with no counts gives 1 instead of 0.
float counting_sigma(float y) { return floored_sigma(std::sqrt(std::abs(y))); }

float floored_sigma(float s) { return s <= 1.0e-5f ? 1.0f : s; }

int range_points(float start, float step, float end) {
  // One is for the end point and the half is for rounding: (20 - 10) / 0.02 + 1.5 is 501.5, cut to
  // 501, and a quotient slightly below 500 still gives 501.
  const float n = (end - start) / step + 1.5f;
  // Written as negations so that a NaN, as from 0 / 0, also returns 0. The upper bound keeps the
  // conversion within the range of int.
  if (!(n >= 0.0f) || !(n < 2.0e9f)) return 0;
  return static_cast<int>(n);
}

}  // namespace curvane::files_detail
