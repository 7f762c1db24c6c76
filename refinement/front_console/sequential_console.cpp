// The sequential mode of the console program.
#include "refinement/front_console/sequential_console.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/data_file_numbers.h"
#include "refinement/front_console/console_names.h"
#include "refinement/front_console/console_sinks.h"
#include "refinement/run/series_runs.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// Texts for the person at the console are written to this unit by name and not through
// message_unit, because message_unit names the log for the whole of a series.
constexpr int screen_unit = 6;
constexpr int keyboard_unit = 5;
constexpr std::size_t data_code_length = 50;

// The series (its data code and extension as texts of their lengths) and
// the final prompt.
struct Series : Series_Files {
  // rt::assign fills a text within the length it already has, so both texts get their lengths
  // here, before split_data_code assigns to them.
  Series() {
    data_code = rt::ftext(data_code_length);
    ext = rt::ftext(6);
  }
  // Only parse_command_line can clear this; a series set up by the dialogue keeps it and waits for
  // Enter at its end.
  bool close_prompt = true;
};

std::string_view skip_blanks(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view{} : s.substr(i);
}

// The text after the first blank of s, left-adjusted (empty when s holds
// no blank).
std::string_view after_blank(std::string_view s) {
  // Applied twice it steps over two words: "1 25 yn" becomes "25 yn" and then "yn".
  const std::size_t blank = s.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : skip_blanks(s.substr(blank + 1));
}

bool read_keyboard_line(std::string& line) {
  line.clear();
  return rt::read_record(keyboard_unit, line) == 0;
}

// Only the first character counts, so " y" gives a blank, which is_yes takes as no. An empty line
// and the end of the input give the same blank.
char read_keyboard_character() {
  std::string line;
  if (!read_keyboard_line(line) || line.empty()) return ' ';
  return line[0];
}

bool is_yes(char c) { return c == 'y' || c == 'Y'; }

// The data code of a data-file name and its extension: the text before the
// first dot of the file-name part, and the text from that dot (at most six
// characters); ".dat" when the name has none.
void split_data_code(std::string_view word, Series& s) {
  // The dot's column is 1-based: in "lab6_.uxd" it is 6, so the code is the first 5 characters,
  // "lab6_", and the extension starts at offset 5 and keeps its dot, ".uxd".
  word = rt::trim(word);
  if (const int dot = rt::file_name_dot(word, rt::Dot::first); dot > 0) {
    rt::assign(s.data_code, word.substr(0, static_cast<std::size_t>(dot - 1)));
    rt::assign(s.ext, word.substr(static_cast<std::size_t>(dot - 1)));
  } else {
    rt::assign(s.data_code, word);
    rt::assign(s.ext, ".dat");
  }
}

// It does not return, so parse_command_line goes on after its checks without testing a result. The
// line goes to the screen because the log is not open yet.
[[noreturn]] void command_line_error(std::string_view rest) {
  rt::write_record(screen_unit, "  ==> Error in command line! cmd_line=" + std::string(rt::trim(rest)));
  rt::stop_program(1);
}

// Reads the words strictly by position, shortening line as it goes. With "lab yy 1 25 ynnnn n 10"
// the job is lab, the data code yy with ".dat", the files 1 to 25, save_prf is the one option set,
// the closing prompt is off and sequence_counter starts at 10. Everything after the two numbers
// may be left out.
void parse_command_line(std::string_view rest, Series& s) {
  std::string_view line = skip_blanks(rest);
  // Kept whole for the error message, since line loses its front words below.
  const std::string_view all = rt::trim(line);
  // Job code and data code, each followed by a blank.
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || rt::trim(line.substr(blank)).empty()) command_line_error(all);
  rt::assign(run_identity.file_code, line.substr(0, blank));
  line = skip_blanks(line.substr(blank));
  blank = line.find(' ');
  if (blank == std::string_view::npos || rt::trim(line.substr(blank)).empty()) command_line_error(all);
  split_data_code(line.substr(0, blank), s);
  line = skip_blanks(line.substr(blank));
  // The two numbers.
  if (rt::list_read(rt::trim(line), rt::InList(&s.first, &s.last)) != 0) command_line_error(all);
  // "-temp FILE" may stand anywhere after the numbers.
  std::string letters(after_blank(after_blank(line)));
  // line is set from letters only after this call, so the option letters are read from what the
  // call leaves there. letters must stay alive as long as line, which is only a view of it.
  if (const auto file = take_temperature_option(letters)) {
    rt::assign(temperature_file, *file);
    use_temperature_file = true;
  }
  line = letters;
  // Ending here leaves the five switches as they were, whereas a single letter after the numbers
  // sets all five.
  if (rt::trim(line).empty()) return;
  // Five option letters, blanks between them optional.
  bool* options[5] = {&s.save_prf, &s.save_hkl, &s.save_mic_str_siz, &s.save_dis, &write_calc_file};
  // Position alone ties a letter to its switch. When the letters run out, a blank stands in and
  // clears the switch: "yn" sets save_prf and clears the other four.
  for (bool* option : options) {
    const char c = line.empty() ? ' ' : line[0];
    *option = is_yes(c);
    line = line.empty() ? line : skip_blanks(line.substr(1));
  }
  if (rt::trim(line).empty()) return;
  // Any other character in this place is used up as well and keeps the prompt, so a start for the
  // counter can be given only after a letter here.
  if (line[0] == 'n' || line[0] == 'N') s.close_prompt = false;
  line = skip_blanks(line.substr(1));
  if (rt::trim(line).empty()) return;
  std::int32_t start = 0;
  // Unlike the two file numbers, a start that cannot be read is no error; the count then begins at
  // 0.
  if (rt::list_read(rt::trim(line), rt::InList(&start)) == 0) sequence_counter = start;
  else
    sequence_counter = 0;
}

// One integer typed on the keyboard; the question is asked again for an
// answer that is not a number. The end of the input stops the program.
std::int32_t ask_number(std::string_view question) {
  for (;;) {
    rt::write_partial(screen_unit, question);
    std::string answer;
    // Without this stop the loop would repeat the question forever once the input has ended.
    if (!read_keyboard_line(answer)) rt::stop_program(1, "End of input: the number of a data file is missing");
    std::int32_t n = 0;
    // A blank answer is tested first, so that it repeats the question and is not taken for the 0
    // that n starts with.
    if (!rt::trim(answer).empty() && rt::list_read(rt::trim(answer), rt::InList(&n)) == 0) return n;
  }
}

void dialogue(Series& s) {
  std::string answer;
  rt::write_partial(screen_unit, "  ==> Code of the starting *.pcr file (xx for xx.pcr): ");
  read_keyboard_line(answer);
  rt::assign(run_identity.file_code, answer);
  rt::write_record(screen_unit, "  ==> Give the code of data files (yy for yynnn.dat,uxd,acq)  ");
  std::string shown(rt::trim(run_identity.file_code));
  // Pads the default to 17 columns so that the closing bracket keeps its place; a longer code is
  // shown whole.
  if (shown.size() < 17) shown.resize(17, ' ');
  rt::write_partial(screen_unit, "                               (<cr> =" + shown + "): ");
  read_keyboard_line(answer);
  // Enter alone takes the job code as data code: job "lab" then gives "lab" with ".dat".
  if (rt::trim(answer).empty()) answer = std::string(rt::trim(run_identity.file_code));
  split_data_code(answer, s);
  s.first = ask_number("  ==> Number of the starting *.dat file: ");
  s.last = ask_number("  ==> Number of the     last *.dat file: ");
  const char* questions[4] = {
      "  ==> Do you want to save PRF files (<cr>=n)?: ",
      "  ==> Do you want to save HKL files of each phase (<cr>=n)?: ",
      "  ==> Do you want to save MIC/STR/SIZ files of each phase (<cr>=n)?: ",
      "  ==> Do you want to save DIS files of each phase (<cr>=n)?: ",
  };
  // write_calc_file has no question here and keeps its value; on the command line it is the fifth
  // letter.
  bool* options[4] = {&s.save_prf, &s.save_hkl, &s.save_mic_str_siz, &s.save_dis};
  for (int i = 0; i < 4; ++i) {
    rt::write_partial(screen_unit, questions[i]);
    *options[i] = is_yes(read_keyboard_character());
  }
}

std::string_view sequential_system_line(std::string_view code) {
  const std::string_view c = rt::trim(code);
  if (c == "WIN") return "           (WindowsConsole-version - Sequential mode)";
  if (c == "LIN") return "            (LinuxConsole-version - Sequential mode)";
  if (c == "MAC") return "           (MacOS Console-version - Sequential mode)";
  return "                (Console-version - Sequential mode)";
}

void open_log(const Series& s) {
  const std::string log_name = std::string(rt::trim(run_identity.file_code)) + ".log";
  if (open_series_log(log_unit, log_name) != 0) {
    // The message must go back to the screen before the warning, because message_unit already
    // names the log that failed to open. The non-zero flag ends the program, so the header below
    // is written only to an open log.
    screen_state.message_unit = screen_unit;
    std::int32_t flag = 1;
    console_stop_warning(" => Error opening file: " + log_name + " Unit:" + rt::fmt("(i2)", log_unit), flag);
  }
  const std::string five(5, ' ');
  const std::string lines[7] = {
      frame_stars(),
      frame_version_line(),
      frame_stars(),
      "                  M U L T I -- P A T T E R N                ",
      "       Rietveld, Profile Matching & Integrated Intensity",
      "            Refinement of X-ray and/or Neutron Data",
      std::string(sequential_system_line(run_identity.system_name)),
  };
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "");
  for (const std::string& line : lines) rt::write_record(log_unit, five + line);
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "                       L O G   F I L E");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, "");
  rt::write_record(log_unit, " => Analysis of data files of code: " + std::string(rt::trim(s.data_code)));
  rt::write_record(log_unit, "    between  numbers " + rt::fmt("(i4)", s.first) + " and " + rt::fmt("(i4)", s.last));
  rt::write_record(log_unit,
                   " => The code of the starting *.pcr file is:" + std::string(rt::trim(run_identity.file_code)));
  rt::write_record(screen_unit, " ");
  rt::write_record(screen_unit, "");
}

}  // namespace

// Settles the series from the command line or the dialogue, opens the log, checks the file names
// and then runs the files. The result becomes the exit status of the program, through end_program.
int sequential_mode_console(std::string_view rest, const Run_Routine& run) {
  rt::assign(run_identity.file_code, "");
  screen_state.message_unit = log_unit;
  rt::assign(run_identity.data_file_ext(1), "");
  // Must come before parse_command_line, which may set another start.
  sequence_counter = 0;
  Series s;
  if (!rt::trim(rest).empty()) parse_command_line(rest, s);
  else
    dialogue(s);
  // A temperature file that cannot be read would leave every run without
  // its temperature: refused before the first run (the log of the last
  // series stays).
  if (use_temperature_file)
    if (const auto refusal = temperature_file_refusal(temperature_file)) {
      rt::write_record(screen_unit, " => " + *refusal);
      rt::stop_program(1);
    }

  open_log(s);

  const std::int32_t width = series_number_width(rt::trim(s.data_code), rt::trim(s.ext), s.first, s.last);
  // A negative width means that the data-file names cannot be formed, so the series ends before
  // its first run. The log has already been opened by then.
  if (width < 0) {
    rt::write_record(screen_unit, " => Abnormal end... Illegal format of names of data files! ");
    rt::write_record(screen_unit, " => Press <Enter> to close this session ....");
    std::string line;
    read_keyboard_line(line);
    return series_end_status(false, {});
  }

  const std::string dashes = "    " + std::string(76, '-');
  rt::write_record(screen_unit, "");
  rt::write_record(screen_unit, dashes);
  rt::write_record(screen_unit,
                   "                 Tessaro.2k (Version " + std::string(program_version) + ") in sequential mode");
  rt::write_record(screen_unit, dashes);
  rt::write_record(screen_unit, "");

  // The closing line names the log from this copy, since file_code is global state that a run
  // could change.
  const std::string job(rt::trim(run_identity.file_code));
  s.job = job;
  s.width = width;
  Series_Hooks hooks;
  hooks.run = [&] { run(0); };
  // Report lines go to both the log and the screen; result lines and reasons are sent by their
  // hooks to the screen alone.
  hooks.report = [](const std::string& line) {
    for (int unit : {log_unit, screen_unit}) rt::write_record(unit, line);
  };
  hooks.result_line = [](const std::string& line) { rt::write_record(screen_unit, line); };
  // Why a file's run stopped, on the screen as the log has it.
  hooks.reason = [](std::string_view text) { rt::write_record(screen_unit, prefixed_line(text, " => ")); };
  const std::vector<std::string> skipped = run_series_files(s, hooks);

  rt::write_record(screen_unit, "");
  rt::write_record(screen_unit, "");
  rt::write_record(screen_unit, "    ");
  if (sequence_counter == 0)
    rt::write_record(screen_unit, " => No file processed! Check the input code for data files! ");
  rt::write_record(screen_unit, " => Number of processed files: " + rt::fmt("(i5)", sequence_counter));
  if (!skipped.empty())
    for (int unit : {screen_unit, log_unit}) rt::write_record(unit, skipped_files_line(skipped));
  rt::write_record(screen_unit, " => Normal end...Details in " + job + ".log file");
  // run_sequential has cleared end_prompt, so this is the only wait for Enter at the end of a
  // series.
  if (s.close_prompt) {
    rt::write_record(screen_unit, " => Press <Enter> to close this session ....");
    std::string line;
    read_keyboard_line(line);
  }
  return series_end_status(true, skipped);
}

}  // namespace tessaro
