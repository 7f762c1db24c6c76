/*
 * Turns a numbered series of data files into file names, a command line and gathered summaries.
 * find_seq_numbering looks on disk for the way the numbers are written, and its result must then
 * be handed to seq_data_file, through which the count and the gathering form their names. The
 * command line is plain text that write_seq_script can store in a shell script. Once per-file
 * results exist, gather_seq_results joins them, phase by phase, into one summary for each phase
 * found.
 */
#include "curvane/model/tools/seq_driver.h"

#include <filesystem>
#include <fstream>

#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr char seq_caption[] = "Curvane message: Sequential Tessaro:";

bool exists(const std::string& name) { return rt::file_exists(name); }

// A number wider than the field comes back uncut: 7 in a field of 3 gives "007", 1000 stays
// "1000". seq_data_file relies on this to notice numbers that do not fit.
std::string zero_filled(int n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

const char* kind_extension(Seq_Kind kind) {
  switch (kind) {
    case Seq_Kind::hkl: return ".hkl";
    case Seq_Kind::dis: return ".dis";
    case Seq_Kind::mic: return ".mic";
  }
  return "";
}

const char* kind_tag(Seq_Kind kind) {
  switch (kind) {
    case Seq_Kind::hkl: return "#  HKL file: ";
    case Seq_Kind::dis: return "#  DIS file: ";
    case Seq_Kind::mic: return "#  MIC file: ";
  }
  return "";
}

}  // namespace

void forma(int n, std::string& format, int& width) {
  width = 9;
  if (n > 0) {
    // limit is the smallest number with more than w digits: 250 fails against 10 and 100, passes
    // against 1000 and gets width 3. Without a match the preset 9 stands.
    long long limit = 10;
    for (int w = 1; w <= 8; ++w, limit *= 10) {
      if (n < limit) {
        width = w;
        break;
      }
    }
  }
  format = "(a,i" + std::to_string(width) + ",a)";
}

Seq_Code split_seq_code(std::string_view text) {
  const std::string s(rt::trim(rt::adjustl(text)));
  const std::size_t dot = s.find('.');
  if (dot == std::string::npos) return {s, ".dat"};
  // The full stop stays with the extension, so names are joined without adding one: "run.x.dat"
  // gives "run" and ".x.dat".
  return {s.substr(0, dot), s.substr(dot, 10)};
}

std::vector<int> Seq_Series::numbers() const {
  std::vector<int> list;
  // The end is tested after the push, so equal first and last numbers give one entry, and 5 to 3
  // gives 5, 4, 3. Ending on equality works because step() points from first towards last.
  for (int n = first;; n += step()) {
    list.push_back(n);
    if (n == last) break;
  }
  return list;
}

Seq_Numbering find_seq_numbering(const Seq_Series& series) {
  const int s = series.start();
  std::string format;
  int w = 0;
  forma(s, format, w);
  const std::string plain = series.code + std::to_string(s) + series.extension;
  // The plain name wins even when a zero-filled file is there too. For a start of zero or below, w
  // is 9 and the loop below tries nothing.
  if (exists(plain)) return {true, false, w};
  std::string last_field;
  // For 5 the names tried run from 00000005 down to 05. The first one present fixes the width for
  // the whole series.
  for (int d = 8; d > w; --d) {
    last_field = zero_filled(s, d);
    if (exists(series.code + last_field + series.extension)) return {true, true, d};
  }
  if (!last_field.empty()) last_field.pop_back();
  message_box("! Illegal format for names of data files! -> " + series.code + last_field + series.extension,
              seq_caption, box_icon_exclamation);
  message_box(" Initial Datafile -> " + plain, seq_caption, box_icon_exclamation);
  return {};
}

std::optional<std::string> seq_data_file(const Seq_Series& series, const Seq_Numbering& numbering, int n, bool say) {
  if (!numbering.zero_filled) return series.code + std::to_string(n) + series.extension;
  const std::string digits = zero_filled(n, numbering.width);
  // With a width of 3, number 1000 has no name in the series. Callers must test the optional
  // before using it.
  if (static_cast<int>(digits.size()) > numbering.width) {
    if (say)
      message_box("The number " + std::to_string(n) + " is wider than the " + std::to_string(numbering.width) +
                      " digits of the series " + series.code + zero_filled(0, numbering.width) + series.extension +
                      ": that file is skipped",
                  seq_caption, box_icon_exclamation);
    return std::nullopt;
  }
  return series.code + digits + series.extension;
}

int count_seq_files(const Seq_Series& series, const Seq_Numbering& numbering) {
  int count = 0;
  bool lacking = false;
  for (int n : series.numbers()) {
    // A number too wide raises its own box here, while all lacking files share the single box
    // after the loop.
    const auto name = seq_data_file(series, numbering, n);
    if (name && exists(*name))
      ++count;
    else
      lacking = true;
  }
  if (lacking) message_box("Some sequential data files are lacking ... continuing!", seq_caption, box_icon_exclamation);
  return count;
}

std::string seq_command_line(std::string_view program, std::string_view job_code, const Seq_Series& series,
                             const Seq_Flags& flags, std::string_view mode) {
  // The quotes keep a program path with blanks together as one shell word. The numbers go in as
  // given, not sorted, so a descending series stays descending.
  std::string line = "\"" + std::string(rt::trim(program)) + "\" " + std::string(mode) + " " +
                     std::string(rt::trim(job_code)) + " " + series.code + series.extension + " " +
                     rt::fmt("(i8,1x,i8)", series.first, series.last);
  for (char c : flags) line += std::string(" ") + c;
  return line;
}

std::string write_seq_script(std::string_view folder, std::string_view job_code, std::string_view line) {
  const std::string dir(rt::trim(folder));
  const std::string name = (dir.empty() ? std::string() : with_final_separator(dir)) + "SEQ_" +
                           std::string(rt::trim(job_code)) + ".sh";
  std::vector<std::string> lines{"#!/bin/sh"};
  // The exit keeps the command from running in another folder when this one cannot be entered. An
  // empty folder gives a script without this line, named relative to the current folder.
  if (!dir.empty()) lines.push_back("cd \"" + without_final_separator(dir) + "\" || exit 1");
  lines.emplace_back(line);
  if (!write_export_file(name, lines)) return {};
  // The mode "add" leaves the other permission bits as they are. The error code overload does not
  // throw, and the name is returned whether or not the bits could be set.
  std::error_code ec;
  std::filesystem::permissions(name, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                               std::filesystem::perm_options::add, ec);
  return name;
}

std::string seq_summary_name(std::string_view data_code, Seq_Kind kind, int phase) {
  const std::string code(data_code);
  const std::string n = std::to_string(phase);
  switch (kind) {
    case Seq_Kind::hkl: return phase <= 1 ? code + "_tsxseq.hkl" : code + "_" + n + "_tsxseq.hkl";
    case Seq_Kind::dis: return code + "_" + n + "_seq.dis";
    case Seq_Kind::mic: return phase <= 1 ? code + "_seq.mic" : code + "_" + n + "_seq.mic";
  }
  return {};
}

Seq_Gathering gather_seq_results(const Seq_Series& series, const Seq_Numbering& numbering, Seq_Kind kind,
                                 std::string_view pcr_name, int nb_datafiles) {
  Seq_Gathering gathering;
  const auto stem_of = [](const std::string& data) { return rt::file_code(data, rt::Dot::last); };
  // The smallest number stands for the whole series when phases are looked for. Boxes are turned
  // off because the same names are formed again for each phase.
  const auto first = seq_data_file(series, numbering, series.start(), false);
  if (!first) return gathering;
  for (int phase = 1; phase <= 9; ++phase) {
    const std::string suffix = "_" + std::to_string(phase) + kind_extension(kind);
    // A phase without a file is passed over, not taken as the end, so phase 3 is gathered even
    // when phase 2 is absent.
    if (!exists(stem_of(*first) + suffix)) continue;
    // Set before the summary is written, so it is filled even if that writing fails.
    if (gathering.first_suffix.empty()) gathering.first_suffix = suffix;
    std::vector<std::string> lines{"# Sequential Tessaro: ",
                                   "# Number of data files: " + rt::fmt("(i5)", nb_datafiles)};
    for (int n : series.numbers()) {
      const auto data = seq_data_file(series, numbering, n, false);
      if (!data) continue;
      const std::string result = stem_of(*data) + suffix;
      std::ifstream in(result);
      if (!in) continue;
      lines.emplace_back("#");
      lines.push_back("#  PCR file: " + std::string(rt::trim(pcr_name)));
      lines.push_back("#  DAT file: " + *data);
      lines.push_back(kind_tag(kind) + result);
      // The table is indexed by the file number itself, from 1, so the range must be tested before
      // the lookup.
      if (n >= 1 && n <= temperature.size() && temperature(n) > 0.01f)
        lines.push_back("#  TEMPERATURE: " + rt::fmt("(f7.2)", temperature(n)));
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.emplace_back(rt::trim(line));
      }
    }
    const std::string summary = seq_summary_name(series.code, kind, phase);
    if (write_export_file(summary, lines)) gathering.summaries.push_back(summary);
  }
  return gathering;
}

}  // namespace curvane
