// The folder settings of the numor module, the search of a numor's file in
// the facility's data tree (unpacking a compressed numor into the
// temporary folder) and the walk of the cycle labels.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"

// Handed to posix_spawnp so that the archiver runs with this process's environment.
extern char** environ;

#ifndef KLVR_DEFAULT_DATA_SHARE
// A build may define the macro itself; this value applies only when it does not.
#define KLVR_DEFAULT_DATA_SHARE "//zqhserver/zqhdata"
#endif

namespace klvr_numor_data {

// Used by init_data_root when the environment variable is unset or blank. It is a variable, so a
// program can change it before that call.
std::string default_data_share = KLVR_DEFAULT_DATA_SHARE;

namespace {

namespace fs = std::filesystem;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The trimmed folder ending in the host's separator (one that ends in the
// other separator gets the host's in its place); blank stays blank.
std::string with_separator(std::string_view folder) {
  std::string f(rt::trim(folder));
  if (f.empty()) return f;
  // Only the last character is replaced; separators inside the name stay as they are. With '/' as
  // the host's separator, both "/data" and "/data\" become "/data/".
  if (is_separator(f.back())) f.back() = folder_separator;
  else
    f += folder_separator;
  return f;
}

// Unset and blank variables both come back empty, so callers need a single test before they try
// the next source.
std::string environment(const char* name) {
  const auto v = rt::get_environment_variable(name);
  return v ? std::string(rt::trim(*v)) : std::string();
}

// When clock_year is set, it supplies the year in place of the system date.
int current_year() { return clock_year ? clock_year() : rt::date_and_time().year; }

// The cycle scan's start and its step back (cycle 1 of year 0 goes to
// cycle 7 of year 99).
void start_cycles() {
  // The scan works with two-digit years, so 2024 becomes 24. The remainder of a negative year is
  // negative, and the next line brings it back into 0 to 99.
  cycle_year = current_year() % 100;
  if (cycle_year < 0) cycle_year += 100;
  cycle_number = 7;
}
// From cycle 1 of year 24 the step goes to cycle 7 of year 23.
void step_cycle_back() {
  if (cycle_number <= 1) {
    cycle_number = 7;
    cycle_year = cycle_year == 0 ? 99 : cycle_year - 1;
  } else {
    --cycle_number;
  }
}

// The three characters of a cycle folder: the last two digits of the
// year and the cycle digit.
std::string cycle_folder(int32_t year, int32_t cycle) {
  // Four year digits and the cycle digit are written and the last three kept, so 2024 and 24 with
  // cycle 3 both give "243".
  const std::string t = rt::fmt("(i4.4,i1.1)", year, cycle);
  return t.substr(t.size() - 3);
}

const std::string& default_command() {
  static const std::string c = "7z e -y -so";
  return c;
}

bool file_there(const std::string& name) {
  std::error_code ec;
  // With the error code argument a failed lookup reads as false instead of throwing; a directory
  // of that name does not count either.
  return fs::is_regular_file(name, ec);
}

// Runs the archiver on the compressed file, its standard output into
// target: the command's words, then the name as one argument, no shell.
// The copy is written under a temporary name and renamed when the
// archiver ended with status 0 and wrote something; otherwise it is
// removed and false returned.
bool unpack(const std::string& compressed, const std::string& target) {
  std::vector<std::string> words;
  {
    std::string w;
    // Words are split at blanks and tabs only. Quotes have no special meaning, so an argument of
    // the command cannot contain a blank.
    for (char c : uncompress_command) {
      if (c == ' ' || c == '\t') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    if (!w.empty()) words.push_back(w);
  }
  if (words.empty()) return false;
  words.push_back(compressed);
  // The arguments are passed as C strings, which would end early at a null character.
  for (const auto& w : words)
    if (w.find('\0') != std::string::npos) return false;
  // The temporary name lies in the target's own folder, so the rename stays within one file system
  // and no half-written file appears under the target name. mkstemp replaces the six X in place.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<char*> argv;
  // The pointers refer to the strings in words, so words must not change from here until the
  // archiver has been started.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  if (null_fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_fd, STDERR_FILENO);
  pid_t pid = 0;
  // The program is looked up in PATH. The result is an error number, not -1, and 0 means that pid
  // is valid and has to be waited for.
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (null_fd >= 0) close(null_fd);
  int status = -1;
  if (started == 0) {
    // A signal can interrupt the wait, which is then repeated; otherwise the exit status would be
    // lost.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  struct stat st {};
  // The size is read through the descriptor the archiver wrote to, after it has ended and before
  // the descriptor is closed.
  const bool wrote = fstat(fd, &st) == 0 && st.st_size > 0;
  close(fd);
  std::error_code ec;
  if (started != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !wrote) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

bool folder_exists(std::string_view folder) {
  // A blank name counts as missing and is not taken for the current directory.
  if (rt::len_trim(folder) == 0) return false;
  std::error_code ec;
  return fs::is_directory(with_separator(folder), ec);
}

void init_data_root() {
  data_root = environment("ZQHDATA");
  if (data_root.empty()) data_root = default_data_share;
  data_root = with_separator(data_root);
  data_root_exists = folder_exists(data_root);
}

// The first source that is not blank wins, even if its folder does not exist. A failure sets no
// message, only temp_folder_exists to false.
void init_temp_folder() {
  temp_folder = environment("TEMP");
  if (temp_folder.empty()) temp_folder = environment("TMP");
  if (temp_folder.empty()) temp_folder = environment("USERPROFILE");
  if (temp_folder.empty()) {
    // None set (usual on Linux): the system's temporary folder.
    std::error_code ec;
    const fs::path t = fs::temp_directory_path(ec);
    if (!ec) temp_folder = t.string();
  }
  temp_folder = with_separator(temp_folder);
  temp_folder_exists = folder_exists(temp_folder);
}

void init_data_folders() {
  init_data_root();
  init_temp_folder();
}

void set_data_root(std::string_view folder) {
  init_err_numor_data();
  // A blank root is valid: the names built from it are then relative to the current directory.
  if (rt::len_trim(folder) == 0) {
    data_root.clear();
    data_root_exists = true;
    return;
  }
  data_root = with_separator(folder);
  // A folder that does not exist stays in data_root with the flag false, and the next
  // numor_file_path then replaces it through init_data_folders.
  data_root_exists = folder_exists(data_root);
  if (!data_root_exists) detail::fail("The ZQH directory: '" + std::string(rt::trim(data_root)) + "' doesn't exist");
}

void set_instrument_folders(std::optional<std::string_view> working_folder, std::optional<std::string_view> instrument,
                            std::optional<int32_t> year, std::optional<int32_t> cycle) {
  init_err_numor_data();
  // A working folder takes precedence; instrument, year and cycle are then ignored.
  if (working_folder) {
    instrument_folder = rt::trim(*working_folder);
    if (instrument_folder.empty()) {
      detail::fail("Provided working directory string is empty");
      return;
    }
    instrument_folder = with_separator(instrument_folder);
  } else {
    if (!instrument) {
      detail::fail("A working directory or an instrument name must be at least provided.");
      return;
    }
    if (rt::len_trim(*instrument) == 0) {
      detail::fail("An instrument name must be at least provided");
      return;
    }
    const std::string name(rt::trim(*instrument));
    // The cycle folder needs both year and cycle; with one alone the data folder is used. Root
    // "/d/", year 2024, cycle 3 and name "xl9" give "/d/243/xl9/".
    const std::string middle = year && cycle ? cycle_folder(*year, *cycle) : std::string("data");
    instrument_folder = data_root + middle + folder_separator + name + folder_separator;
  }
  instrument_folder_exists = folder_exists(instrument_folder);
  if (!instrument_folder_exists) {
    detail::fail("The INSTRM directory: '" + std::string(rt::trim(instrument_folder)) + "' doesn't exist");
    instrument_folder.clear();
  }
}

void set_geometry_folder(std::optional<std::string_view> folder) {
  // Without a folder the setting is blank and valid, and an earlier error is left standing because
  // the function returns before clearing it.
  if (!folder) {
    geometry_folder.clear();
    geometry_folder_exists = true;
    return;
  }
  geometry_folder = with_separator(*folder);
  init_err_numor_data();
  geometry_folder_exists = folder_exists(geometry_folder);
  if (!geometry_folder_exists) {
    detail::fail("The INSTRM Geometry directory doesn't exist, current directory assumed");
    geometry_folder.clear();
  }
}

void set_uncompress_command(std::string_view command) {
  // The command is cut to 512 characters. A blank one is replaced by the default at the next
  // search.
  uncompress_command = command.substr(0, std::min<std::size_t>(command.size(), 512));
}

void numor_file_path(int32_t numor, std::string_view instrument, std::string& path, std::optional<int32_t> year,
                     std::optional<int32_t> cycle, std::string* compressed_path) {
  path.clear();
  if (compressed_path) compressed_path->clear();
  // The temporary folder is set up here only together with a missing root. If either folder is
  // unavailable, path comes back empty and no message is set.
  if (!data_root_exists) init_data_folders();
  if (!data_root_exists || !temp_folder_exists) return;
  if (rt::len_trim(uncompress_command) == 0) uncompress_command = default_command();

  const std::string numor6 = detail::numor_text(numor);
  std::string inst = rt::adjustl(instrument);
  if (inst.size() > 8) inst.resize(8);
  inst = std::string(rt::trim(inst));
  klvr_string_utilities::lcase(inst);
  // Six instruments have one more folder level, named after the second character of the numor
  // text: "012345" for "rx6" gives "rx6_1".
  std::string sub;
  for (const char* code : {"qm7", "rx6", "j2", "hw4", "xl9", "yn2"})
    if (inst == code) sub = inst + "_" + numor6.substr(1, 1) + folder_separator;
  const std::string tail = inst + folder_separator + sub + numor6;

  // Tries a name, then (for the cycle forms) its compressed variant.
  const auto tried = [&](const std::string& name, bool compressed_too) {
    if (compressed_path) *compressed_path = name;
    if (file_there(name)) {
      path = name;
      return true;
    }
    if (!compressed_too) return false;
    const std::string z = name + ".Z";
    if (!file_there(z)) return false;
    if (compressed_path) *compressed_path = z;
    const std::string target = temp_folder + numor6;
    if (unpack(z, target)) path = target;
    // The search ends here even if unpacking failed. Then path is empty while compressed_path
    // names the file, which tells this case from a numor not found, where both are empty.
    return true;
  };
  const auto cycle_name = [&](int32_t y, int32_t c) {
    return data_root + cycle_folder(y, c) + folder_separator + tail;
  };

  // The cheapest guesses come first: the given cycle, then the two data folders without a
  // compressed variant, then all cycles backwards.
  if (year && cycle && tried(cycle_name(*year, *cycle), true)) return;
  if (tried(data_root + "data" + folder_separator + tail, false)) return;
  if (tried(data_root + "data-1" + folder_separator + tail, false)) return;
  // The walk goes back through year 0 to 99 and stops on reaching 72, which is not searched. It
  // uses the same cycle_year and cycle_number as numor_cycle_label, so a search that gets this far
  // moves that walk.
  for (start_cycles(); cycle_year != 72; step_cycle_back())
    if (tried(cycle_name(cycle_year, cycle_number), true)) return;
  path.clear();
  if (compressed_path) compressed_path->clear();
}

void numor_cycle_label(std::string& label, std::optional<bool> start) {
  if (start) {
    // With start false nothing moves and the current label is given again.
    if (*start) start_cycles();
  } else if (cycle_number == 0) {
    start_cycles();  // a walk begun without its start begins at the current cycle
  } else {
    step_cycle_back();
  }
  // A blank label marks the end of the walk, and callers should stop there, since a further call
  // would keep stepping back.
  label = cycle_year == 72 || cycle_number == 0 ? std::string(3, ' ') : cycle_folder(cycle_year, cycle_number);
}

}  // namespace klvr_numor_data
