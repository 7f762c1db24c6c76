// File services: sizes and times of files, listings by pattern, copying,
// renaming and deleting, directories, the working directory, temporary
// files and environment changes. Every operation that can fail gives the
// system's error number (errno), 0 on success; nothing throws. Times are
// local date-time values (rt::DateTime) with the difference of local time
// from UTC at that instant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/system.h"

namespace rt {

// Seconds since the epoch of a local date-time (its UTC difference is not
// used; daylight saving is the zone's for that date). Absent when a field
// lies outside its range (month 1-12, day within the month, hour 0-23,
// minute and second 0-59, millisecond 0-999) or the zone cannot place it.
std::optional<std::int64_t> local_seconds(const DateTime& t);

// Size in bytes of a file; -1 when it cannot be read.
std::int64_t file_size(std::string_view path);
// Last-write time; absent when the file cannot be read.
std::optional<DateTime> last_write_time(std::string_view path);

// The three times of a file. Creation is the birth time where the file
// system records it, else the last-write time.
struct FileTimes {
  DateTime creation{}, access{}, write{};
};
int get_file_times(std::string_view path, FileTimes& times);
// Sets the access and write times that are given, to the millisecond; the
// creation time cannot be set here and is only checked. A time outside its
// range gives EINVAL and nothing is changed.
int set_file_times(std::string_view path, const std::optional<DateTime>& creation,
                   const std::optional<DateTime>& access, const std::optional<DateTime>& write);

// One entry of a listing.
struct ListedFile {
  std::string name;       // the file name, without its directory
  bool directory = false;
  std::int64_t size = 0;  // bytes (0 for a directory)
  FileTimes times;
};
// The entries of the pattern's directory whose names match the pattern's
// last component with shell wildcards (*, ?, [...]; fnmatch, a leading "."
// matched only by a "."), sorted by name; "." and ".." never. The pattern's
// directory is the current one when it names none. A pattern that matches
// nothing, or whose directory does not exist, gives an empty list and
// error 0; another failure of reading the directory gives its error and an
// empty list.
std::vector<ListedFile> list_files(std::string_view pattern, int* error = nullptr);

// Copies a regular file; an existing target is replaced when overwrite is
// true, else EEXIST. The copy is written to a temporary name beside the
// target and renamed over it, so a failed copy leaves the target as it was.
int copy_file(std::string_view source, std::string_view target, bool overwrite);
// Moves or renames (also across file systems, for a file); an existing
// target is replaced only when replace is true, else EEXIST.
int rename_file(std::string_view source, std::string_view target, bool replace);
// Deletes a file (not a directory).
int delete_file(std::string_view path);

// A new empty file beside path, "<path>.XXXXXX.tmp" with six letters or
// digits that no other file has, so that two programs writing one file at
// once never share a temporary (nor remove each other's): its name, or ""
// when the directory takes no new file. It has a new file's permissions
// (0666 less the umask). The units' clean-up of what a killed run left
// knows the form.
std::string create_temporary_beside(std::string_view path);
// The bytes into a temporary beside path, renamed over it: true when path
// holds them; false, with path as it was and no temporary left, when the
// temporary cannot be made or written or the rename fails. A file
// replaced keeps its permissions.
bool replace_file_contents(std::string_view path, std::string_view bytes);
// The same for a text file: each line followed by a new line.
bool replace_file_lines(std::string_view path, const std::vector<std::string>& lines);

// (file_exists, for a file that is no directory, is in units.h.)
bool directory_exists(std::string_view path);  // a directory (or a link to one)
// Creates a directory and its missing parents; an existing directory is
// success.
int make_directory(std::string_view path);
// Removes an empty directory.
int remove_directory(std::string_view path);

// The working directory (absolute); empty with the error on failure.
std::string current_directory(int* error = nullptr);
int set_current_directory(std::string_view path);

// The directory for temporary files: $TMPDIR when it names a directory,
// else /tmp.
std::string temporary_directory();
// Creates a new empty file "<prefix>XXXXXX" in the temporary directory and
// gives its full path; empty with the error on failure.
std::string make_temporary_file(std::string_view prefix, int* error = nullptr);

// The full path of the running program file; empty when unknown.
std::string executable_path();

// Sets an environment variable for this process; an absent value removes
// it. EINVAL for a name no variable can have.
int set_environment_variable(std::string_view name, const std::optional<std::string>& value);

}  // namespace rt
