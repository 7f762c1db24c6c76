// The sequential mode without a window: the command line or the options,
// the log, the names of the series, the runs, the files kept; the options
// dialog, the error box, the run and the result lines through the hooks the
// window front sets.
#include "refinement/front_window/model/sequential_series.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/data_file_numbers.h"
#include "refinement/run/series_runs.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr int screen_unit = 6;
constexpr int log_unit = 34;

// The data file whose run the series is making (blank between runs).
std::string running;

// The series (its data code as the dialog's text) and its CALC choice.
struct Series : Series_Files {
  Series() { data_code = rt::ftext(256); }
  bool save_calc = false;
};

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

std::string left_adjusted(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

[[noreturn]] void command_line_error(const std::string& line) {
  window_message_writer("  ==> Error in command line! cmd_line=" + trimmed(line));
  stop_warning_box("Tessaro stopped!", 1);
  std::abort();  // not reached: the stop box ends the program
}

// The text up to the first blank of line; line becomes the rest,
// left-adjusted. A line without a blank is an error.
std::string take_token(std::string& line, const std::string& whole) {
  const std::string t = trimmed(line);
  const std::size_t blank = t.find(' ');
  if (blank == std::string::npos) command_line_error(whole);
  line = left_adjusted(t.substr(blank));
  return t.substr(0, blank);
}

void parse_command_line(std::string& line, Series& s) {
  const std::string whole = line;
  line = left_adjusted(line);
  rt::assign(run_identity.file_code, take_token(line, whole));
  rt::assign(run_identity.data_file_name(1), take_token(line, whole));
  if (rt::list_read(rt::trim(line), rt::InList(&s.first, &s.last)) != 0) command_line_error(whole);

  const std::string data = trimmed(run_identity.data_file_name(1));
  if (const std::size_t dot = data.rfind('.'); dot != std::string::npos) {
    rt::assign(s.data_code, data.substr(0, dot));
    rt::assign(run_identity.data_file_ext(1), data.substr(dot));
  } else {
    rt::assign(s.data_code, data);
    rt::assign(run_identity.data_file_ext(1), ".dat");
  }

  const auto drop_token = [](std::string& l) {
    const std::string t = trimmed(l);
    const std::size_t blank = t.find(' ');
    l = blank == std::string::npos ? std::string() : left_adjusted(t.substr(blank));
  };
  drop_token(line);
  if (line.empty()) return;
  drop_token(line);
  // "-temp FILE" may stand anywhere after the numbers.
  if (const auto file = take_temperature_option(line)) {
    rt::assign(temperature_file, *file);
    use_temperature_file = true;
  }
  bool* options[5] = {&s.save_prf, &s.save_hkl, &s.save_mic_str_siz, &s.save_dis, &s.save_calc};
  for (bool* option : options) {
    const char c = line.empty() ? ' ' : line[0];
    *option = c == 'y' || c == 'Y';
    line = line.empty() ? line : left_adjusted(line.substr(1));
  }
  if (!rt::trim(line).empty()) {
    std::int32_t start = 0;
    sequence_counter = rt::list_read(rt::trim(line), rt::InList(&start)) == 0 ? start : 0;
  }
}

void write_log_head(const Series& s) {
  const std::string five(5, ' ');
  const std::string stars = "   " + std::string(58, '*');
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, five + stars);
  rt::write_record(log_unit, five + program_line(3, "5.30 - March 2012", 58));
  rt::write_record(log_unit, five + stars);
  rt::write_record(log_unit, five + "      Rietveld, Profile Matching & Integrated Intensity");
  rt::write_record(log_unit, five + "           Refinement of X-ray and/or Neutron Data");
  rt::write_record(log_unit, five + "        (Multi_Pattern: Windows-version - Sequential mode)");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "                     L O G   F I L E");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, " => Analysis of data files of code: " + trimmed(s.data_code));
  rt::write_record(log_unit, "    between  numbers " + rt::fmt("(i4)", s.first) + " and " + rt::fmt("(i4)", s.last));
  rt::write_record(log_unit, " => The code of the starting *.pcr file is:" + trimmed(run_identity.file_code));
}

void write_screen_banner() {
  const std::string stars = std::string(8, ' ') + std::string(58, '*');
  window_message_writer(" ");
  window_message_writer(stars);
  window_message_writer(program_line(8, "5.30 - March 2012", 58));
  window_message_writer(stars);
  window_message_writer("                       M U L T I -- P A T T E R N                ");
  window_message_writer("            Rietveld, Profile Matching & Integrated Intensity");
  window_message_writer("                 Refinement of X-ray and/or Neutron Data");
  window_message_writer("                           Sequential Mode  ");
  window_message_writer(" ");
}

// While it lives, a stop of the program (the user's stop request, an error)
// first writes the line note gives into the log of the series, then stops
// as it would have.
class Stop_Noted_In_Log {
 public:
  explicit Stop_Noted_In_Log(std::function<std::string()> note) {
    before_ = rt::set_stop_handler([this, note = std::move(note)](int code, std::string_view text) {
      rt::write_record(log_unit, note());
      rt::StopHandler before = before_;
      rt::set_stop_handler(before);
      if (before) before(code, text);
      rt::stop_program(code, text);
    });
  }
  ~Stop_Noted_In_Log() { rt::set_stop_handler(std::move(before_)); }
  Stop_Noted_In_Log(const Stop_Noted_In_Log&) = delete;
  Stop_Noted_In_Log& operator=(const Stop_Noted_In_Log&) = delete;

 private:
  rt::StopHandler before_;
};

}  // namespace

void sequential_mode(std::string& command_line) {
  // The temperature file of "-temp" is this series' own: a series without
  // it reads none, and so does a normal run after the series (which had
  // been stopped, the program with it, on a pattern the file does not
  // name).
  struct Temperature_File_Of_The_Series {
    Temperature_File_Of_The_Series() { use_temperature_file = false; }
    ~Temperature_File_Of_The_Series() { use_temperature_file = false; }
  } const temperature_file_of_the_series;
  rt::assign(run_identity.file_code, "");
  rt::assign(run_identity.data_file_ext(1), "");
  sequence_counter = 0;
  screen_state.message_unit = screen_unit;
  const std::string given = trimmed(command_line);
  Series s;
  if (!given.empty()) {
    parse_command_line(command_line, s);
    // A temperature file that cannot be read would leave every run without
    // its temperature: refused before the first run.
    if (use_temperature_file)
      if (const auto refusal = temperature_file_refusal(temperature_file)) {
        window_message_writer(" " + *refusal);
        stop_warning_box(*refusal, 1);
      }
  } else {
    std::string code = rt::ftext(512), ext = rt::ftext(6);
    if (sequential_hooks.options_dialog)
      sequential_hooks.options_dialog(code, s.data_code, ext, s.first, s.last, s.save_prf, s.save_hkl,
                                      s.save_mic_str_siz, s.save_dis, s.save_calc);
    rt::assign(run_identity.file_code, code);
    rt::assign(run_identity.data_file_ext(1), rt::trim(ext).empty() ? std::string_view(".dat") : rt::trim(ext));
  }
  if (rt::trim(run_identity.file_code).empty()) return;

  // The control file as the user gave it, before the runs write their
  // flags into it: kept once, and not replaced by a later run of the
  // series (which starts from the rewritten file).
  const std::string job = trimmed(run_identity.file_code);
  if (!rt::file_exists(job + "_init_save.pcr")) copy_file_over(job + ".pcr", job + "_init_save.pcr");

  screen_state.message_unit = log_unit;
  // The log of a series replaces the log of the one before; it is written
  // in place, so that a stop keeps the runs finished.
  const std::string log_name = job + ".log";
  if (open_series_log(log_unit, log_name) != 0) {
    screen_state.message_unit = screen_unit;
    stop_warning_box(" => Error opening file: " + log_name + " Unit:" + rt::fmt("(i2)", log_unit), 1);
  }
  write_log_head(s);
  screen_state.message_unit = screen_unit;
  write_screen_banner();

  // The names of the series: with their own digits when the name of the
  // smaller number exists so, else zero-padded to the width that exists.
  std::string ext = trimmed(run_identity.data_file_ext(1));
  if (ext.empty() || ext[0] != '.') ext = "." + ext;
  rt::assign(run_identity.data_file_ext(1), ext);
  const std::string code = trimmed(s.data_code);
  const std::int32_t width = series_number_width(code, ext, s.first, s.last);  // 0: own digits
  if (width < 0) {
    const std::string probe = code + number_text(std::min(s.first, s.last), 0);
    window_message_writer("  Command line: " + given);
    window_message_writer("  Initial file name: " + probe + ext);
    if (sequential_hooks.error_box)
      sequential_hooks.error_box("Abnormal end... Illegal format of data files' names!: " + probe);
    rt::close_unit(log_unit);
    return;
  }

  const std::string dashes = "    " + std::string(76, '-');
  window_message_writer("    ");
  window_message_writer(dashes);
  window_message_writer(rt::ftext(80, "    -- Running Tessaro.2k (Version 5.20 - July 2011) in sequential mode ... "));
  window_message_writer(dashes);
  window_message_writer("    ");
  if (!given.empty()) {
    window_message_writer("  Command line: " + given);
    window_message_writer("    ");
  }

  screen_state.message_unit = log_unit;
  if (s.save_calc) write_calc_file = true;
  running.clear();
  const Stop_Noted_In_Log noted([&] {
    return " => The series was stopped during the run of " + running + " (" + std::to_string(sequence_counter) +
           " files processed)";
  });
  const auto pane_line = [](const std::string& line) {
    const int unit = screen_state.message_unit;
    screen_state.message_unit = screen_unit;
    if (sequential_hooks.result_line) sequential_hooks.result_line(line);
    else
      window_message_writer(line);
    screen_state.message_unit = unit;
  };
  s.job = job;
  s.ext = ext;
  s.width = width;
  Series_Hooks hooks;
  hooks.run = [] {
    if (sequential_hooks.run) sequential_hooks.run();
  };
  // A file whose run stops on an error is named in the log and on the
  // pane and skipped; only the user's stop request ends the series.
  hooks.report = [&](const std::string& line) {
    rt::write_record(log_unit, line);
    pane_line(line);
  };
  hooks.result_line = pane_line;
  hooks.running = [](std::string_view name) { running = std::string(name); };
  const std::vector<std::string> skipped = run_series_files(s, hooks);
  if (!skipped.empty()) rt::write_record(log_unit, skipped_files_line(skipped));
  rt::close_unit(log_unit);

  screen_state.message_unit = screen_unit;
  if (sequence_counter > 0) {
    message_with_values(" Number of processed files: ", sequence_counter, 0.0f, 1);
  } else {
    window_message_writer(" WARNING!: No file processed! Check the input code for data files! ");
  }
  if (!skipped.empty()) pane_line(skipped_files_line(skipped));
  if (sequence_counter > 0)
    window_message_writer(" => Normal end...Details in " + trimmed(run_identity.file_code) + ".log file");
}

std::string_view series_file_running() { return running; }

std::string program_line(int indent, std::string_view version, std::size_t width) {
  const std::string text = "** PROGRAM Tessaro.2k (Version " + std::string(version) + ")";
  return std::string(static_cast<std::size_t>(indent), ' ') + rt::ftext(width - 3, text) + " **";
}

bool copy_file_over(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(to);
  fs::path temporary = target;
  temporary += ".copy.tmp";
  fs::copy_file(fs::path(from), temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace tessaro
