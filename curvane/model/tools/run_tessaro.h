// The refinement program started from Curvane: the job code of a control
// file, the head of the control file (job type, number of patterns), the
// data file beside it, the last-directory file shared with the refinement
// program, the history file of the control file, the command line of a run,
// the profile file a run left and the status file tessaro.tmp.
// tessarun names its results in lower case (nacl.prf, nacl.seq); a result
// is looked for in that spelling first, then in upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The job code of a control file: its name up to its last full stop
// (my.sample.pcr gives my.sample, the folder kept).
std::string tessaro_job_code(std::string_view name);

// The head of a control file: the job type of its job line and, from an
// "NPATT" line, the number of patterns. ok false after a message (file and
// line named) when the file cannot be read, ends before its job line, or a
// line cannot be read.
struct Pcr_Head {
  bool ok = false;
  int job = 0;
  bool multi_pattern = false;
  int npatt = 0;
};
Pcr_Head read_pcr_head(const std::string& path);
// Job types 2, 3 and -3 and multi-pattern files need no data file.
bool needs_data_file(const Pcr_Head& head);

// The extensions tried for the data file of a code, in order.
const std::vector<std::string>& tessaro_data_extensions();
// The first existing data file of the code (code + extension, in the
// folder given or the current one); empty when none exists.
std::string find_tessaro_data_file(std::string_view code, std::string_view folder = {});

// A result file of a run: code + extension in tessarun's lower-case
// spelling when it exists, else in upper case; the lower-case name when
// neither does.
std::string tessaro_result_file(std::string_view code, std::string_view extension);

// The last-directory file of the refinement program, HOME/.tessaro_dir
// (empty when HOME is not set). Line 1 the working directory, line 2 the
// job code.
std::string tessaro_dir_file();
struct Tessaro_Dir {
  std::string directory, code;
};
// Reads it; none when it is missing or unreadable, or its first line is
// blank or too long (256 characters or more). The directory ends with "/".
std::optional<Tessaro_Dir> read_tessaro_dir(const std::string& path);
// Writes the two lines (written beside, then renamed); false when it
// cannot be written.
bool write_tessaro_dir(const std::string& path, std::string_view directory, std::string_view code);

// Appends the dated record of the control file to <code>_pcr_history.lst
// (in the folder of the control file): a separator, "! Date: ..." line,
// separator, the control file's lines without trailing blanks, separator.
// false after a message when the history file cannot be opened.
bool append_pcr_history(const std::string& pcr_path, std::string_view history_path);
// The date line of a record ("! Date: DD/MM/YYYY     Time: hh:mm:ss").
std::string history_date_line(int day, int month, int year, int hour, int minute, int second);

// The job as tessarun takes it: tessarun cuts a bare code at its first
// full stop, so a code holding one is given with ".pcr".
std::string tessaro_job_argument(std::string_view code);
// The command line of a run: the quoted program, the job code and the
// data file (left out when empty). A code holding a full stop is given
// with ".pcr", which tessarun then keeps whole.
std::string tessaro_command_line(std::string_view program, std::string_view code, std::string_view data_file);

// The status of tessaro.tmp (TESSARO/tessaro.tmp, or in the current
// folder without TESSARO): 0 waiting or no file, 1 normal end, -1
// interrupted, failed, or any other text; an empty or unreadable file is
// reported and gives 0.
void lecture_tessaro_tmp(int& status);
int tessaro_tmp_status(const std::string& path);

}  // namespace curvane
