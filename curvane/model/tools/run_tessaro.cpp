/*
 * Deals with the files around a refinement run and composes the command line that starts it.
 * Nothing is remembered between calls: what one function learns is handed on as a value, such as
 * the Pcr_Head that read_pcr_head fills and needs_data_file judges. A failure is told in a message
 * box or comes back as an empty or zero value, and it is left to the caller whether to go on.
 */
#include "curvane/model/tools/run_tessaro.h"

#include <filesystem>
#include <fstream>

#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

bool exists(const std::string& name) { return rt::file_exists(name); }

// std::getline takes off the line feed alone, so a file with CR LF line ends leaves a carriage
// return that would spoil comparisons and names.
std::string strip_cr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void file_error(std::string_view file, int line, std::string_view what) {
  message_box(std::string(what) + " (line " + std::to_string(line) + ")",
              std::string("Curvane message: ERROR in file ") + std::string(rt::trim(file)), box_icon_exclamation);
}

}  // namespace

std::string tessaro_job_code(std::string_view name) { return rt::file_code(rt::trim(name), rt::Dot::last); }

Pcr_Head read_pcr_head(const std::string& path) {
  Pcr_Head head;
  std::ifstream in(path);
  if (!in) {
    message_box("\"OPEN file\" error", "Curvane message: ERROR in file " + path, box_icon_exclamation);
    return head;
  }
  std::string line;
  int n = 0;
  // The first line is read and passed over whatever it holds, so a title that begins like a
  // keyword or a number is never taken for the job line.
  if (!std::getline(in, line)) {
    file_error(path, 1, "\"READ line\" error: the file is empty");
    return head;
  }
  ++n;
  while (std::getline(in, line)) {
    ++n;
    line = strip_cr(line);
    // The tests look at column one: a "!" after blanks is not skipped and would be read as the job
    // line.
    if (line.starts_with("!") || line.starts_with("W_PAT")) continue;
    if (line.starts_with("NPATT")) {
      int count = 0;
      if (rt::list_read(line.substr(5), rt::InList(&count)) != 0) {
        file_error(path, n, "The NPATT line holds no number of patterns");
        return head;
      }
      head.multi_pattern = true;
      head.npatt = count;
      // The job line is still to come. The first line that is neither skipped nor an NPATT line
      // ends the loop, either as the job line or as an error.
      continue;
    }
    // A blank line here is an error, not a line to skip. The job is the first number, so what
    // follows it on the line does not matter.
    if (rt::trim(line).empty() || rt::list_read(line, rt::InList(&head.job)) != 0) {
      file_error(path, n, "The job type cannot be read");
      return head;
    }
    head.ok = true;
    return head;
  }
  file_error(path, n, "The file ends before its job line");
  return head;
}

bool needs_data_file(const Pcr_Head& head) {
  return !head.multi_pattern && head.job != 2 && head.job != 3 && head.job != -3;
}

const std::vector<std::string>& tessaro_data_extensions() {
  // The order decides when several files exist: nacl.dat is taken before nacl.uxd. The entry
  // "1.int" is joined like the others and gives nacl1.int.
  static const std::vector<std::string> list{".dat", ".uxd", ".int", "1.int", ".acq", ".udf", ".csv", ".xrdml"};
  return list;
}

std::string find_tessaro_data_file(std::string_view code, std::string_view folder) {
  const std::string dir(rt::trim(folder));
  for (const std::string& ext : tessaro_data_extensions()) {
    const std::string name = std::string(code) + ext;
    // The folder serves for the test alone. The name returned does not hold it, so the caller must
    // join it or work in that folder.
    if (exists(dir.empty() ? name : with_final_separator(dir) + name)) return name;
  }
  return {};
}

std::string tessaro_result_file(std::string_view code, std::string_view extension) {
  // Only the extension changes case; the code is kept as typed. For nacl and ".SEQ" the names
  // tried are nacl.seq, then nacl.SEQ.
  const std::string lower = std::string(code) + l_case(extension);
  if (exists(lower)) return lower;
  const std::string upper = std::string(code) + u_case(extension);
  return exists(upper) ? upper : lower;
}

std::string tessaro_dir_file() {
  const auto home = rt::get_environment_variable("HOME");
  if (!home || rt::trim(*home).empty()) return {};
  return with_final_separator(without_final_separator(*home)) + ".tessaro_dir";
}

std::optional<Tessaro_Dir> read_tessaro_dir(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  Tessaro_Dir dir;
  dir.directory = std::string(rt::trim(rt::adjustl(strip_cr(line))));
  // The length is tested before the separator is added, so 255 characters still pass.
  if (dir.directory.empty() || dir.directory.size() >= 256) return std::nullopt;
  dir.directory = with_final_separator(dir.directory);
  // A missing second line is no failure: the directory is returned with an empty code.
  if (std::getline(in, line)) dir.code = std::string(rt::trim(rt::adjustl(strip_cr(line))));
  return dir;
}

bool write_tessaro_dir(const std::string& path, std::string_view directory, std::string_view code) {
  return write_export_file(path, {std::string(rt::trim(directory)), std::string(rt::trim(code))});
}

std::string history_date_line(int day, int month, int year, int hour, int minute, int second) {
  return rt::fmt("(a,i2.2,a,i2.2,a,i4.4,a,i2.2,a,i2.2,a,i2.2)", "! Date: ", day, "/", month, "/", year,
                         "     Time: ", hour, ":", minute, ":", second);
}

bool append_pcr_history(const std::string& pcr_path, std::string_view history_path) {
  const std::string separator = "!" + std::string(80, '#');
  const rt::DateTime t = rt::date_and_time();
  std::vector<std::string> lines{separator, history_date_line(t.day, t.month, t.year, t.hour, t.minute, t.second),
                                 separator};
  std::ifstream in(pcr_path);
  // A control file that cannot be opened is reported, but the record is still written with its
  // date and separators; the result tells only of the history file.
  if (!in) {
    message_box("\"OPEN PCR file\" error", "Curvane message: ERROR in file " + pcr_path, box_icon_exclamation);
  } else {
    std::string line;
    while (std::getline(in, line)) lines.emplace_back(rt::trim(strip_cr(line)));
  }
  lines.push_back(separator);
  return write_export_file(std::string(history_path), lines, true);
}

std::string tessaro_job_argument(std::string_view code) {
  std::string job(rt::trim(code));
  // Only the name part is searched, so a full stop in a folder does not count: runs.old/nacl stays
  // as it is, my.sample becomes my.sample.pcr.
  if (rt::file_name_part(job).find('.') != std::string_view::npos) job += ".pcr";
  return job;
}

std::string tessaro_command_line(std::string_view program, std::string_view code, std::string_view data_file) {
  std::string line = "\"" + std::string(rt::trim(program)) + "\" " + tessaro_job_argument(code);
  if (!rt::trim(data_file).empty()) line += " " + std::string(rt::trim(data_file));
  return line;
}

int tessaro_tmp_status(const std::string& path) {
  if (!exists(path)) return 0;
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line) || rt::trim(line).empty()) {
    message_box("The status file cannot be read: " + path, message_caption, box_icon_exclamation);
    return 0;
  }
  // The first line alone decides, and it must match in full and in capitals once the blanks around
  // it are gone.
  const std::string text(rt::trim(rt::adjustl(strip_cr(line))));
  if (text == "WAITING COMMAND") return 0;
  if (text == "NORMAL END OF TESSARO") return 1;
  return -1;
}

void lecture_tessaro_tmp(int& status) {
  const auto tessaro = rt::get_environment_variable("TESSARO");
  const std::string dir = tessaro ? std::string(rt::trim(*tessaro)) : std::string();
  // Taking the separator off and putting it back gives one separator whether or not TESSARO ends
  // with it. A blank TESSARO counts as none.
  status = tessaro_tmp_status(dir.empty() ? std::string("tessaro.tmp")
                                          : with_final_separator(without_final_separator(dir)) + "tessaro.tmp");
}

}  // namespace curvane
