// The numbers in the names of a series of data files, its "-temp" option,
// its log and the runs of its files, shared by the sequential drivers of
// both front ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// Format "(a,i1)" ... "(a,i8)" for n from 1 to 99999999 by its number of
// decimal digits, and that count; "(a,i9)" and 9 for every other n (0 and
// negative numbers included). format is a text of 10 characters.
void digits_format(std::int32_t n, std::string& format, std::int32_t* digits = nullptr);

// The number as it stands in a data-file name: with its own digits when
// width is 0, else in width characters with leading zeros. A number with
// more digits than the width keeps its own digits.
std::string number_text(std::int32_t n, std::int32_t width);

// The width of the numbers in the names code + number + ext of a series
// from first to last: 0 when the name of the smaller number exists with its
// own digits (0 is one digit), else the width from 8 down to one more than
// its digits at which it exists zero-padded; -1 when none exists or the
// smaller number is negative.
std::int32_t series_number_width(std::string_view code, std::string_view ext, std::int32_t first, std::int32_t last);

// "-temp FILE" wherever it stands in the options of a sequential command
// line (after the two numbers): the file, with the option cut out of
// options; nothing when the option is not there. The file is the rest of
// the line (a name may hold blanks), or its first word when that is an
// existing file and the rest is not (the options then go on after it).
std::optional<std::string> take_temperature_option(std::string& options);

// The refusal of a series whose "-temp" file cannot be read, naming the
// file (a text without a prefix); nothing when it can. A series refused so
// runs no file.
std::optional<std::string> temperature_file_refusal(std::string_view name);

// Whether a record of the temperature file names data_name (file name and
// extension as one text) and holds "TSAMP"; t is the number after it, NaN
// when it cannot be read.
bool temperature_from_line(std::string_view record, std::string_view data_name, float& t);

// The temperature of the data file data_name (name and extension) in the
// temperature file: the number after "TSAMP" on the first line that names
// the file and holds "TSAMP"; nothing when there is no such line, its
// number cannot be read or the file cannot be opened.
std::optional<float> temperature_of_data_file(std::string_view temperature_file, std::string_view data_name);

// The line that refuses a run of a series whose temperature cannot be read.
std::string temperature_not_read_line(std::string_view data_name, std::string_view temperature_file);

// Why a data file of a series (name with extension) is not run, as the line
// that names it: the file does not exist, or the temperature file of the
// series (when one is used) gives it no temperature; nothing when it runs.
std::optional<std::string> series_file_refusal(std::string_view name);

// Opens the log of a series on unit (status replace, to be written) in
// place, where other outputs are written beside their files: it keeps the
// runs finished however the program ends (a stop, a stop signal). An
// iostat.
int open_series_log(int unit, const std::string& name);

// Set where the windowed program hears the user's stop request, before the
// stop that follows it: that stop ends a series, as a stop signal does.
inline bool user_stop_requested = false;

// One run of a series on the data file name (with its extension). A run
// that stops on an error (a pattern it cannot read, a control file it
// refuses) is skipped: false, after the stop's text (when it has one) and
// " => <name> could not be processed (see the lines above): skipped" have
// gone to report, line by line, and, before that line, the lines that say
// why the run stopped (stop_reason, which the run's messages have written
// already) to reason when it is set; the series goes on with its next
// file. A stop the user asked for (a stop signal, the windowed stop
// request) ends the program as it would have.
bool run_series_file(const std::function<void()>& run, std::string_view name,
                     const std::function<void(const std::string& line)>& report,
                     const std::function<void(std::string_view text)>& reason = {});

// The closing line of a series that skipped files: their count and names.
std::string skipped_files_line(const std::vector<std::string>& names);

// The line that names a data file of the series that does not exist (the
// name with its extension): " => <name> does not exist: skipped".
std::string missing_file_line(std::string_view name);

}  // namespace tessaro
