// The program's entry, its loop over the lines of the command line or of
// the instruction file, and its end.
#include <filesystem>

#include "library/console_messages/console_messages.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace cm = klvr_console_messages;

constexpr int instruction_unit = 42;

// The one way the run ends: the closing prompt, answered by one line.
void finish_fetcha() {
  say("");
  rt::write_partial(6, " => Press <enter> to finish ");
  std::string answer;
  rt::read_record(5, answer);
  rt::flush_unit(6);
}

// What a line leaves to the run: the next line, its end (the information
// listing of -inf is the last line run), or its end on a failure, which
// the status of the program tells a calling script.
enum class Line_End { next, last, failed };

// A line summed numors without some of those it asked for.
bool sum_incomplete = false;

// One line of options: parse, retrieve, group, write.
Line_End process_line(const std::string& text, float line_start) {
  if (parse_fetcha_options(text) != 0) {
    write_fetcha_help();
    say(" => The input cmdline was: " + text);
    return Line_End::failed;
  }
  Line_Numors line;
  if (!retrieve_numors(line)) return Line_End::failed;
  if (options.info) return Line_End::last;
  if (!group_numors(line)) return Line_End::failed;
  say(" => CPU-time for copying-reading data: " + rt::fmt("(f8.2)", rt::cpu_time() - line_start) + " seconds");
  // An output that could not be made leaves the line incomplete, as a
  // numor that could not be read does a sum.
  if (line.output_groups > 0 && !write_line_outputs(line)) sum_incomplete = true;
  // A sum is only the sum asked for with every numor in it: one that lacks
  // some is said, and the run's status tells a calling script.
  if (options.add && !line.not_read.empty()) {
    std::string numors;
    for (const int32_t t : line.not_read) numors += " " + rt::fmt("(i6.6)", t);
    say(" => The sum lacks " + std::to_string(line.not_read.size()) + " of the " +
        std::to_string(line.not_read.size() + static_cast<std::size_t>(line.taken)) + " numors asked for:" + numors);
    sum_incomplete = true;
  }
  return Line_End::next;
}

// The outputs of a line of an instruction file that is done are renamed
// over their files at once: they stay whatever a later line does. False,
// with a message, when one cannot be written.
bool keep_line_outputs() {
  if (!rt::closed_outputs_held()) return true;
  rt::hold_closed_outputs(false);
  std::string file;
  const int status = rt::commit_held_outputs({}, &file);
  rt::hold_closed_outputs(true);
  if (status != 0) cm::error_box_console(" The output " + file + " cannot be written!");
  return status == 0;
}

}  // namespace

void set_archiver_command(std::optional<std::string_view> text) {
  archiver_command = text ? trim(*text).substr(0, 80) : std::string("7z e -y");
}

int run_fetcha(const std::vector<std::string>& args) {
  const float run_start = rt::cpu_time();
  sum_incomplete = false;
  set_archiver_command();
  std::string command;
  for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
  if (trim(command).empty()) {
    write_fetcha_help();
    finish_fetcha();
    return 0;
  }
  if (const auto gt = command.find('>'); gt != std::string::npos) command.resize(gt);
  const bool file_mode = command.find("-fil") != std::string::npos;
  std::string file_name;
  if (file_mode) {
    file_name = args.size() >= 2 ? trim(args[1]) : std::string();
    std::error_code ec;
    if (file_name.empty()) {
      cm::error_box_console(" Need the name of the file for Instructions!!");
      finish_fetcha();
      return 1;
    }
    if (!std::filesystem::is_regular_file(file_name, ec)) {
      cm::error_box_console(" File with instructions to run the program not found!");
      finish_fetcha();
      return 1;
    }
    if (rt::open_old_readonly(instruction_unit, file_name) != 0) {
      cm::error_box_console(" Problems when try to open the file with instructions to run the program!");
      finish_fetcha();
      return 1;
    }
  }
  say("");
  say(" => PROGRAM  Fetcha running ... ");
  say("");

  int lines_read = 0;
  bool first = true;
  while (true) {
    std::string text;
    if (file_mode) {
      std::string record;
      ++lines_read;
      if (rt::read_record(instruction_unit, record) != 0) {
        --lines_read;
        if (first) {
          cm::error_box_console(" Problems reading the instructions to run the program!");
          rt::close_unit(instruction_unit);
          finish_fetcha();
          return 1;
        }
        record.clear();
      }
      text = trim(record.substr(0, std::min<std::size_t>(record.size(), 1024)));
      if (text.empty()) {
        say(" => Number of processed lines: " + rt::fmt("(i2)", lines_read));
        say(" => No more lines in " + file_name + " to process");
        break;
      }
    } else {
      text = trim(command);
    }
    const float line_start = rt::cpu_time();
    if (const Line_End end = process_line(text, line_start); end != Line_End::next) {
      if (file_mode) rt::close_unit(instruction_unit);
      finish_fetcha();
      return end == Line_End::failed || sum_incomplete ? 1 : 0;
    }
    first = false;
    if (!file_mode) break;
    if (!keep_line_outputs()) {
      rt::close_unit(instruction_unit);
      finish_fetcha();
      return 1;
    }
  }
  if (file_mode) rt::close_unit(instruction_unit);
  say(" => Total CPU-time: " + rt::fmt("(f8.2)", rt::cpu_time() - run_start) + " seconds");
  finish_fetcha();
  return sum_incomplete ? 1 : 0;
}

}  // namespace fetcha
