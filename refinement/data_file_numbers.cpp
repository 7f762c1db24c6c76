/*
 * Finds how the numbers in the file names of a series are padded, takes the temperature file out
 * of the options, and runs a data file so that its failure need not end the series. The
 * temperature path goes from take_temperature_option and temperature_file_refusal to
 * series_file_refusal, which scans the temperature file anew for a data file through
 * temperature_of_data_file and temperature_from_line. run_series_file turns a stop inside a run
 * into report lines and a false result. It shares user_stop_requested, stop_reason and stop_detail
 * with the code it runs, so it clears them before the run starts.
 */
#include "refinement/data_file_numbers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

void digits_format(std::int32_t n, std::string& format, std::int32_t* digits) {
  std::int32_t d = 9;
  if (n >= 1 && n <= 99999999) {
    d = 1;
    // bound is 10 to the power d, so n = 1234 passes 10, 100 and 1000 and ends with d = 4. The
    // test d < 8 stops the growth at 100000000, which still fits 32 bits.
    for (std::int32_t bound = 10; d < 8 && n >= bound; bound *= 10) ++d;
  }
  format = rt::ftext(10, "(a,i" + std::to_string(d) + ")");
  if (digits) *digits = d;
}

std::string number_text(std::int32_t n, std::int32_t width) {
  const std::string own = rt::fmt("(i0)", n);
  // n = 7 in width 3 gives 007. The size test also keeps the unsigned subtraction below from
  // wrapping.
  if (width <= 0 || n < 0 || static_cast<std::int32_t>(own.size()) > width) return own;
  return std::string(static_cast<std::size_t>(width) - own.size(), '0') + own;
}

std::int32_t series_number_width(std::string_view code, std::string_view ext, std::int32_t first, std::int32_t last) {
  const std::int32_t m = std::min(first, last);
  if (m < 0) return -1;
  std::int32_t d = 1;  // 0 is written as one digit
  if (m > 0) {
    std::string format;
    digits_format(m, format, &d);
  }
  const auto exists = [&](std::int32_t width) {
    return rt::file_exists(std::string(code) + number_text(m, width) + std::string(ext));
  };
  if (exists(0)) return 0;
  // Goes from the widest down, so with both 0007 and 007 present the width is 4. Widths up to d
  // are left out because they give the same name as width 0, tried above.
  for (std::int32_t w = 8; w >= d + 1; --w)
    if (exists(w)) return w;
  return -1;
}

std::optional<std::string> take_temperature_option(std::string& options) {
  // The option is a word of its own: at the start or after a blank.
  std::size_t at = 0;
  for (;;) {
    at = options.find("-temp", at);
    if (at == std::string::npos) return std::nullopt;
    // The text inside a longer word, such as x-temp or -temperature, is passed over and the search
    // goes on behind it.
    const bool starts = at == 0 || options[at - 1] == ' ';
    const bool ends = at + 5 == options.size() || options[at + 5] == ' ';
    if (starts && ends) break;
    at += 5;
  }
  const std::string rest(rt::trim(rt::adjustl(std::string_view(options).substr(at + 5))));
  // Cuts to the end of the line, file name included; rest is a copy and stays valid. Only the
  // branch below puts later options back.
  options.erase(at);
  // Options after the file: its name is the first word when that names a
  // file and the whole rest does not.
  const std::size_t blank = rest.find(' ');
  // The whole rest is tried first, so an existing name with blanks wins over its first word. With
  // rest = "t.dat -x" and only t.dat on disk, options gets -x back and t.dat is returned.
  if (blank != std::string::npos && !rt::file_exists(rest) && rt::file_exists(rest.substr(0, blank))) {
    options = std::string(rt::trim(rt::adjustl(options + " " + rest.substr(blank + 1))));
    return rest.substr(0, blank);
  }
  return rest;
}

std::optional<std::string> temperature_file_refusal(std::string_view name) {
  const std::string file(rt::trim(name));
  if (file.empty()) return "-temp names no temperature file: the series is not run";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return "The temperature file of -temp does not exist: " + file + " (the series is not run)";
  // A directory exists and on some systems opens for reading, so it is tested apart from the trial
  // opening.
  if (std::filesystem::is_directory(file, ec) || !std::ifstream(file))
    return "The temperature file of -temp cannot be read: " + file + " (the series is not run)";
  return std::nullopt;
}

bool temperature_from_line(std::string_view record, std::string_view data_name, float& t) {
  const std::string l = rt::ftext(132, record);
  if (data_name.empty() || rt::index(l, data_name) == 0) return false;
  const int k = rt::index(l, "TSAMP");
  if (k == 0) return false;
  t = std::nanf("");
  const std::string rest = k + 5 <= 132 ? std::string(rt::sub(l, k + 5, 132)) : std::string(" ");
  // An unreadable number still returns true, with t as NaN: the caller has to tell this record
  // from one that does not name the file.
  if (rt::list_read(rest, rt::InList(&t)) != 0 || !std::isfinite(t)) t = std::nanf("");
  return true;
}

std::optional<float> temperature_of_data_file(std::string_view temperature_file, std::string_view data_name) {
  constexpr int unit = 79;
  const std::string file(rt::trim(temperature_file));
  if (file.empty() || rt::open_old_readonly(unit, file) != 0) return std::nullopt;
  std::optional<float> found;
  std::string record;
  float t = 0.0f;
  while (rt::read_record(unit, record) == 0) {
    if (!temperature_from_line(record, data_name, t)) continue;
    // The first matching line decides even when its number is unreadable; later lines naming the
    // file are not looked at.
    if (!std::isnan(t)) found = t;
    break;
  }
  rt::close_unit(unit);
  return found;
}

std::string temperature_not_read_line(std::string_view data_name, std::string_view temperature_file) {
  return " => The temperature of " + std::string(data_name) + " cannot be read from " +
         std::string(rt::trim(temperature_file)) + ": no line naming it holds TSAMP and a number";
}

std::optional<std::string> series_file_refusal(std::string_view name) {
  if (!rt::file_exists(name)) return missing_file_line(name);
  if (use_temperature_file && !temperature_of_data_file(temperature_file, name))
    return temperature_not_read_line(name, temperature_file) + ": skipped";
  return std::nullopt;
}

int open_series_log(int unit, const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  // The setting outlives this open, so the old value is put back whether or not the open
  // succeeded.
  const bool beside = rt::outputs_written_beside();
  rt::set_outputs_written_beside(false);
  const int status = rt::open_unit(unit, name, o);
  rt::set_outputs_written_beside(beside);
  return status;
}

bool run_series_file(const std::function<void()>& run, std::string_view name,
                     const std::function<void(const std::string& line)>& report,
                     const std::function<void(std::string_view text)>& reason) {
  // Texts left by a file that stopped earlier would otherwise be reported as the reasons for this
  // one.
  user_stop_requested = false;
  stop_reason.clear();
  stop_detail.clear();
  const auto stopped = rt::run_catching_stop(run);
  if (!stopped) return true;
  // Comes before the reports: a user's stop goes on with its own code and text instead of counting
  // as a skipped file.
  if (user_stop_requested || rt::stop_signal_noted() != 0) rt::stop_program(stopped->code, stopped->text);
  if (!rt::trim(stopped->text).empty()) report(" " + std::string(rt::trim(stopped->text)));
  if (reason)
    for (const std::string& line : stop_reason) reason(line);
  report(" => " + std::string(name) + " could not be processed (see the lines above): skipped");
  return false;
}

std::string missing_file_line(std::string_view name) { return " => " + std::string(name) + " does not exist: skipped"; }

std::string skipped_files_line(const std::vector<std::string>& names) {
  std::string line = " => Files that could not be processed:" + rt::fmt("(i5)", static_cast<int>(names.size())) + ":";
  for (const std::string& n : names) line += " " + n;
  return line;
}

}  // namespace tessaro
