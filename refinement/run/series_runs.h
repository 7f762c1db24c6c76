// The runs of a sequential series, one routine for the console and the
// window: for each number of the series, the data file's name, the refusal
// of a file that does not exist (or whose temperature cannot be read), the
// run of the job on every other file, its result line, the listing and the
// summary deleted and the chosen result files kept under the data file's
// name, and the log's separator after each run. What the front ends do
// apart (the command line or the dialog, the log's head, the banners, the
// closing lines) stays in their drivers; where a line goes is theirs too
// (the hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// The unit of a series' log (code + ".log"), in both front ends.
inline constexpr int series_log_unit = 34;

// A series as its driver has read it (the texts may be blank-padded).
struct Series_Files {
  std::string job;        // code of the control file
  std::string data_code;  // data-file name without number and extension
  std::string ext;        // extension with its dot
  std::int32_t first = 0, last = 0;
  std::int32_t width = 0;  // of the numbers in the names: 0 their own digits (series_number_width)
  bool save_prf = false, save_hkl = false, save_mic_str_siz = false, save_dis = false;
};

// What a front end gives the runs: one run of the current job (the series'
// file set as pattern 1's data file), where a line naming a file that was
// not processed goes (the log and the screen), where the result line of a
// processed file goes, and, when set, what the front end keeps of the file
// being run (its name while it runs, empty after), and, when set, where
// the lines that say why a file's run stopped go besides the log, which
// the run's messages have given them (their texts without a prefix).
struct Series_Hooks {
  std::function<void()> run;
  std::function<void(const std::string& line)> report;
  std::function<void(const std::string& line)> result_line;
  std::function<void(std::string_view name)> running;
  std::function<void(std::string_view text)> reason;
};

// Runs the series: counts each processed file in sequence_counter, writes
// the message lines of the runs to the log (message_unit is the log's unit
// during each run) and gives the names (with their extension) of the files
// that could not be processed, in the order of the series.
std::vector<std::string> run_series_files(const Series_Files& series, const Series_Hooks& hooks);

// The result line of a processed file: from column 6 " ## Tessaro
// processing " and the name, from column 60 ": Chi2 = " and the Chi2 of
// pattern 1 in three significant digits.
std::string series_result_line(std::string_view name);

// The status a series ends with: 0 when every file of it was processed, 1
// when one could not be (named in the closing line), or when the names of
// the series matched no file.
int series_end_status(bool names_matched, const std::vector<std::string>& not_processed);

}  // namespace tessaro
