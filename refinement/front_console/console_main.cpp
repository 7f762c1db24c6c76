// The main program of the console refinement program.
#include "refinement/front_console/console_main.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/front_console/console_names.h"
#include "refinement/front_console/console_sinks.h"
#include "refinement/front_console/sequential_console.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr int screen_unit = 6;
constexpr int keyboard_unit = 5;

std::string_view skip_blanks(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view{} : s.substr(i);
}

// The next line typed on the keyboard; false at the end of the input.
bool read_keyboard_line(std::string& line) {
  line.clear();
  return rt::read_record(keyboard_unit, line) == 0;
}

char read_keyboard_character() {
  std::string line;
  if (!read_keyboard_line(line) || line.empty()) return ' ';
  return line[0];
}

bool selects_sequential(std::string_view text) {
  const std::string head = klvr_string_utilities::l_case(rt::ftext(3, text));
  return head == "seq" || head == "cyc";
}

// The next word of rest: a text in double quotes (left-adjusted; an
// unclosed quote runs to the end), or the text up to the next blank. rest
// becomes what follows, left-adjusted.
std::string take_word(std::string_view& rest) {
  rest = skip_blanks(rest);
  std::string word;
  if (!rest.empty() && rest[0] == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      word = std::string(skip_blanks(rest.substr(1)));
      rest = {};
    } else {
      word = std::string(skip_blanks(rest.substr(1, close - 1)));
      rest = rest.substr(close + 1);
    }
  } else {
    const std::size_t blank = rest.find(' ');
    word = std::string(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
  }
  rest = skip_blanks(rest);
  return std::string(rt::trim(word));
}

std::string_view system_line(std::string_view code) {
  const std::string_view c = rt::trim(code);
  if (c == "WIN") return "                 (Multi_Pattern: WindowsConsole-version)";
  if (c == "LIN") return "                     (Multi_Pattern: Linux-version)";
  if (c == "MAC") return "                     (Multi_Pattern: MacIntosh-version)";
  if (c == "SOL") return "                     (Multi_Pattern: Solaris-version)";
  return "                     (Multi_Pattern: generic-version)";
}

// The job code and the data file of pattern 1 from the words of the
// command line; returns the text after them (the third word).
std::string parse_job(std::string_view line) {
  std::string job = take_word(line);
  // A code given with its extension names the same job.
  if (const int dot = rt::file_name_dot(job, rt::Dot::last); dot > 0) job.resize(static_cast<std::size_t>(dot - 1));
  std::string data = take_word(line);
  // The launchers start the program with the code followed by "lprompt":
  // then the word asks for the final prompt and names no data file.
  if (data == "lprompt" && rt::trim(line).empty()) {
    data.clear();
    line = "lprompt";
  }
  if (rt::trim(data).empty()) data = job;
  std::string ext;
  if (const int dot = rt::file_name_dot(data, rt::Dot::last); dot > 0) {
    ext = data.substr(static_cast<std::size_t>(dot - 1));
    data.resize(static_cast<std::size_t>(dot - 1));
  }
  rt::assign(run_identity.file_code, job);
  rt::assign(run_identity.data_file_name(1), data);
  rt::assign(run_identity.data_file_ext(1), ext);
  return std::string(rt::trim(line));
}

// The third word: the quotes that the joining of the arguments put around
// a word with blanks are taken off again.
std::string third_word(std::string word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  if (word.find('\n') != std::string::npos) {
    const int n = rt::len_trim(word);
    if (n > 0) word.erase(static_cast<std::size_t>(n - 1), 1);
  }
  return std::string(rt::trim(skip_blanks(word)));
}

void open_log_file(const std::string& word) {
  const std::string log_name = word + ".log";
  const std::string data = std::string(rt::trim(run_identity.data_file_name(1)));
  const std::string_view ext = rt::trim(run_identity.data_file_ext(1));
  console_message_writer("                       PCR file: " + std::string(rt::trim(run_identity.file_code)) + ".pcr");
  console_message_writer("                       DAT file: " + data +
                         (ext.empty() ? std::string(".dat") : std::string(ext)));
  console_message_writer("    Tessaro log-output in file: " + log_name);
  rt::OpenOptions options;
  options.status = rt::OpenStatus::replace;
  options.action = rt::OpenAction::write;
  if (rt::open_unit(log_unit, log_name, options) != 0) {
    std::int32_t flag = 1;
    console_stop_warning(" => Error opening file: " + log_name + " Unit:" + rt::fmt("(i2)", log_unit), flag);
  }
  // The log is written in place: a stopped run leaves the lines that say why.
  rt::commit_unit(log_unit);
  screen_state.message_unit = log_unit;
  write_console_banner();
}

// status: 0, or that of a series of which a file could not be processed.
[[noreturn]] void end_program(int status = 0) {
  if (end_prompt) {
    rt::write_partial(screen_unit, "  ==> Please press <Enter> to finish ...  ");
    std::string line;
    read_keyboard_line(line);
  }
  rt::end_on_stop_signal();
  // The line of the stop/warning writer, but the status of a normal end.
  console_message_writer(" END ");
  // A normal end puts every output in place before the stop, which would
  // otherwise drop what is still written beside its file.
  rt::commit_all_units();
  rt::stop_program(status);
}

[[noreturn]] void run_sequential(std::string_view rest, const Run_Routine& run) {
  screen_state.run_mode = 1;
  end_prompt = false;
  end_program(sequential_mode_console(rest, run));
}

void list_data_files() {
  console_message_writer(" ");
  console_message_writer(" => Data Files : ");
  const int npatt = std::clamp(run_dimensions.npatt, 1, limits::npatt);
  for (int i = 0; i < npatt; ++i)
    console_message_writer("            - " + std::string(rt::trim(run_identity.data_file_name(i + 1))) +
                           std::string(rt::trim(run_identity.data_file_ext(i + 1))));
  console_message_writer(" => PCR  File  : " + std::string(rt::trim(run_identity.file_code)));
}

}  // namespace

void write_console_banner() {
  console_message_writer("     " + frame_stars());
  console_message_writer("     " + frame_version_line());
  console_message_writer("     " + frame_stars());
  console_message_writer("                       M U L T I -- P A T T E R N                ");
  console_message_writer("            Rietveld, Profile Matching & Integrated Intensity");
  console_message_writer("                 Refinement of X-ray and/or Neutron Data");
  console_message_writer(system_line(run_identity.system_name));
  console_message_writer(" ");
}

void console_main(const Run_Routine& run) {
  install_console_sinks();
  end_prompt = false;
  continue_answer = 's';
  command_line = rt::ftext(256);
  const int count = rt::command_argument_count();
  for (int i = 1; i <= count; ++i) {
    const std::string arg = rt::ftext(512, rt::get_command_argument(i));
    std::string word(rt::trim(arg));
    if (word.find(' ') != std::string::npos) word = "\"" + word + "\"";
    command_line = rt::ftext(256, rt::adjustl(std::string(rt::trim(command_line)) + " " + word));
  }
  int k = rt::len_trim(command_line);
  screen_state.message_unit = screen_unit;
  rt::assign(run_identity.system_name, build_system_code());
  rt::assign(run_identity.os_code, build_system_code() == "WIN" ? "WIND" : "UNIX");

  if (k > 0 && selects_sequential(command_line)) {
    // The text after the first word, whatever its length.
    std::string_view rest = command_line;
    take_word(rest);
    run_sequential(rest, run);
  }

  bool have_job = false;
  if (k > 0) {
    const std::string rest = parse_job(command_line);
    const std::string word = third_word(rest);
    if (word == "lprompt") {
      end_prompt = true;
      write_console_banner();
    } else if (!word.empty()) {
      write_console_banner();
      open_log_file(word);
    } else {
      write_console_banner();
    }
    if (selects_sequential(run_identity.file_code)) run_sequential(rt::ftext(256, rest), run);
    have_job = true;
  }

  for (;;) {
    if (!have_job) {
      write_console_banner();
      rt::write_partial(screen_unit, "  ==> Give the code of the files (xx for xx.pcr): ");
      std::string answer;
      read_keyboard_line(answer);
      rt::assign(run_identity.file_code, answer);
      if (rt::len_trim(run_identity.file_code) == 0) {
        std::int32_t flag = 1;
        console_stop_warning("  No input file has been provided! ", flag);
      }
      rt::assign(run_identity.data_file_name(1), "");
      rt::assign(run_identity.data_file_ext(1), "");
      if (selects_sequential(run_identity.file_code)) run_sequential(rt::ftext(256), run);
      have_job = true;
    }
    screen_state.run_mode = 0;
    sequence_counter = 0;
    while (continue_answer == 's' || continue_answer == 'S') {
      run(0);
      list_data_files();
      if (k > 0) {
        continue_answer = 'q';
        break;
      }
      rt::write_record(screen_unit, " => Do you want to continue (<cr>=N)? ");
      rt::write_partial(screen_unit, "         (s:same, a:another problem): ");
      continue_answer = read_keyboard_character();
    }
    if (continue_answer != 'a' && continue_answer != 'A') break;
    continue_answer = 's';
    command_line = rt::ftext(256);
    k = 0;
    have_job = false;
  }
  end_program();
}

}  // namespace tessaro
