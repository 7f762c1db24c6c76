// File services over POSIX and std::filesystem (see files.h).
#include "platform/runtime/files.h"

#include "platform/runtime/units_commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

namespace {

// A path as a terminated text; absent when it holds a NUL (no file has
// such a name).
std::optional<std::string> c_path(std::string_view p) {
  if (p.find('\0') != std::string_view::npos) return std::nullopt;
  return std::string(p);
}

// month must be 1 to 12, since it indexes the table; local_seconds checks it first. Century years
// are leap only when divisible by 400: February has 28 days in 1900 and 29 in 2000.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

DateTime from_timespec(const timespec& ts) { return local_date_time(ts.tv_sec, ts.tv_nsec); }

DateTime from_statx(const statx_timestamp& t) { return local_date_time(t.tv_sec, t.tv_nsec); }

// Follows links, so a link reports the data of what it leads to. size and directory may be null,
// error may not. On failure times is left as it was and *error holds errno.
bool stat_times(const std::string& path, FileTimes& times, std::int64_t* size, bool* directory, int* error) {
  struct statx sx{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    *error = errno;
    return false;
  }
  times.access = from_statx(sx.stx_atime);
  times.write = from_statx(sx.stx_mtime);
  // Not every file system records a creation time; the returned mask tells, and the write time
  // stands in where it is absent.
  times.creation = (sx.stx_mask & STATX_BTIME) ? from_statx(sx.stx_btime) : times.write;
  const bool dir = S_ISDIR(sx.stx_mode);
  if (size) *size = dir ? 0 : static_cast<std::int64_t>(sx.stx_size);
  if (directory) *directory = dir;
  return true;
}

// Any kind of entry, a link that leads nowhere included.
bool entry_exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

int error_of(const std::error_code& ec) { return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0; }

}  // namespace

// The fields are checked before mktime because mktime would normalise them instead of refusing: 31
// April would become 1 May. The month test must stay ahead of the call to days_in_month.
std::optional<std::int64_t> local_seconds(const DateTime& t) {
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) || t.hour < 0 ||
      t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 ||
      t.millisecond > 999)
    return std::nullopt;
  tm lt{};
  lt.tm_year = t.year - 1900;
  lt.tm_mon = t.month - 1;
  lt.tm_mday = t.day;
  lt.tm_hour = t.hour;
  lt.tm_min = t.minute;
  lt.tm_sec = t.second;
  // A negative value lets mktime work out from the time zone whether daylight saving applies on
  // that date.
  lt.tm_isdst = -1;
  errno = 0;
  const time_t s = mktime(&lt);
  // -1 is also the proper result for the second before the epoch, so errno, cleared before the
  // call, tells that time from a failure.
  if (s == static_cast<time_t>(-1) && errno != 0) return std::nullopt;
  return static_cast<std::int64_t>(s);
}

// -1 stands for any failure, so that 0 means an existing empty file.
std::int64_t file_size(std::string_view path) {
  const auto p = c_path(path);
  if (!p) return -1;
  std::error_code ec;
  const auto size = fs::file_size(*p, ec);
  if (ec) return -1;
  return static_cast<std::int64_t>(size);
}

std::optional<DateTime> last_write_time(std::string_view path) {
  const auto p = c_path(path);
  if (!p) return std::nullopt;
  struct stat st{};
  if (::stat(p->c_str(), &st) != 0) return std::nullopt;
  return from_timespec(st.st_mtim);
}

int get_file_times(std::string_view path, FileTimes& times) {
  const auto p = c_path(path);
  if (!p) return ENOENT;
  int error = 0;
  if (!stat_times(*p, times, nullptr, nullptr, &error)) return error;
  return 0;
}

int set_file_times(std::string_view path, const std::optional<DateTime>& creation,
                   const std::optional<DateTime>& access, const std::optional<DateTime>& write) {
  const auto p = c_path(path);
  if (!p) return ENOENT;
  // The creation time is only checked to be a real date; utimensat takes an access and a write
  // time and nothing else.
  if (creation && !local_seconds(*creation)) return EINVAL;
  // Access first, then write, the order utimensat expects. UTIME_OMIT leaves a time that was not
  // given untouched. Both are converted before the file is touched, so EINVAL from here changes
  // nothing.
  timespec ts[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  const std::optional<DateTime>* given[2] = {&access, &write};
  for (int i = 0; i < 2; ++i) {
    if (!*given[i]) continue;
    const auto s = local_seconds(**given[i]);
    if (!s) return EINVAL;
    ts[i].tv_sec = static_cast<time_t>(*s);
    // Milliseconds to nanoseconds: 250 gives 250000000.
    ts[i].tv_nsec = static_cast<long>((*given[i])->millisecond) * 1000000L;
  }
  // As the file's writer would: a file that cannot be written keeps its
  // times.
  if (::access(p->c_str(), W_OK) != 0) return errno;
  if (::utimensat(AT_FDCWD, p->c_str(), ts, 0) != 0) return errno;
  return 0;
}

// Wildcards work in the part after the last slash only; the directory before it is taken
// literally. A directory that does not exist gives an empty list and no error, as does a pattern
// that matches nothing.
std::vector<ListedFile> list_files(std::string_view pattern, int* error) {
  if (error) *error = 0;
  std::vector<ListedFile> out;
  const auto p = c_path(pattern);
  if (!p) return out;
  const std::size_t slash = p->rfind('/');
  std::string dir = slash == std::string::npos ? "." : p->substr(0, slash);
  // A pattern such as "/a*" has its slash at position 0, which leaves an empty directory text for
  // the root.
  if (dir.empty()) dir = "/";
  const std::string name_pattern = slash == std::string::npos ? *p : p->substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    const int e = errno;
    if (error && e != ENOENT && e != ENOTDIR) *error = e;
    return out;
  }
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // cleared here and again after each listed entry, whose stat calls may have set it.
  errno = 0;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // FNM_PERIOD: a leading dot must be spelt out in the pattern, so "*" does not list ".profile".
    if (::fnmatch(name_pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    ListedFile f;
    f.name = name;
    int e = 0;
    // A link that leads nowhere is still listed, with its own data.
    if (!stat_times(dir + "/" + name, f.times, &f.size, &f.directory, &e)) {
      struct stat st{};
      if (::lstat((dir + "/" + name).c_str(), &st) == 0) {
        f.times.access = from_timespec(st.st_atim);
        f.times.write = f.times.creation = from_timespec(st.st_mtim);
      }
    }
    out.push_back(std::move(f));
    errno = 0;
  }
  // Kept before closedir, which may change errno.
  const int e = errno;
  ::closedir(d);
  // A directory read only in part gives no list at all, rather than one that looks complete.
  if (e != 0) {
    out.clear();
    if (error) *error = e;
    return out;
  }
  // readdir promises no order; sorting by name makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
  return out;
}

int copy_file(std::string_view source, std::string_view target, bool overwrite) {
  const auto s = c_path(source);
  const auto t = c_path(target);
  if (!s || !t) return ENOENT;
  std::error_code ec;
  const auto st = fs::status(*s, ec);
  if (ec) return error_of(ec);
  if (!fs::is_regular_file(st)) return fs::is_directory(st) ? EISDIR : EINVAL;
  // Looks at the target entry itself: a link counts as existing even when it leads nowhere, and
  // the rename below replaces the link, not the file behind it.
  const auto tt = fs::symlink_status(*t, ec);
  if (fs::exists(tt)) {
    if (!overwrite) return EEXIST;
    if (fs::is_directory(tt)) return EISDIR;
  }
  // Into a temporary name beside the target, then over it.
  const fs::path target_path(*t);
  // "out/a.dat" gives "out/.a.dat.XXXXXX", whose X's mkstemp fills in. Being in the target's
  // directory keeps the final rename within one file system.
  std::string tmp = (target_path.has_parent_path() ? target_path.parent_path().string() + "/" : std::string()) +
                    "." + target_path.filename().string() + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return errno;
  ::close(fd);
  // overwrite_existing is needed because mkstemp has already created the file.
  fs::copy_file(*s, tmp, fs::copy_options::overwrite_existing, ec);
  // mkstemp makes a file only its owner can use, so the source's permissions are set explicitly.
  if (!ec) fs::permissions(tmp, st.permissions(), ec);
  if (ec) {
    ::unlink(tmp.c_str());
    return error_of(ec);
  }
  if (::rename(tmp.c_str(), t->c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    return e;
  }
  return 0;
}

// Works on the entry itself, so a link is renamed and not its file. The kernel's no-replace flag
// makes the test for an existing target and the move one step.
int rename_file(std::string_view source, std::string_view target, bool replace) {
  const auto s = c_path(source);
  const auto t = c_path(target);
  if (!s || !t) return ENOENT;
  struct stat st{};
  if (::lstat(s->c_str(), &st) != 0) return errno;
  if (::renameat2(AT_FDCWD, s->c_str(), AT_FDCWD, t->c_str(), replace ? 0 : RENAME_NOREPLACE) == 0) return 0;
  int e = errno;
  if (e == EINVAL || e == ENOSYS) {
    // A file system without the no-replace flag.
    if (!replace && entry_exists(*t)) return EEXIST;
    if (::rename(s->c_str(), t->c_str()) == 0) return 0;
    e = errno;
  }
  // Only regular files are carried across; a directory or a link returns EXDEV. The copy takes
  // contents and permissions, not the times.
  if (e == EXDEV && S_ISREG(st.st_mode)) {
    // Another file system: copy, then remove the source.
    const int c = copy_file(*s, *t, replace);
    if (c != 0) return c;
    // If the source cannot be removed, the error is returned and both files remain.
    return ::unlink(s->c_str()) == 0 ? 0 : errno;
  }
  return e;
}

namespace {

// Opens a new file "<path>.XXXXXX.tmp" for writing, created with the
// permissions a new file of the user's gets (0666 less the umask): its
// descriptor, or -1 when the directory takes no new file.
int open_temporary_beside(std::string_view path, std::string& tmp) {
  tmp = std::string(path) + ".XXXXXX.tmp";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The ending ".XXXXXX.tmp" has 11 characters, so size - 10 is the first X; the six letters are
    // followed by ".tmp".
    temporaries::fill_letters(tmp.data() + tmp.size() - 10);
    // O_EXCL makes open fail when the name is taken, so no existing file is reused. Only that
    // failure is worth another name; others end the loop.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  tmp.clear();
  return -1;
}

}  // namespace

// Leaves an empty file behind, which the caller must rename or delete. An empty result means none
// was created.
std::string create_temporary_beside(std::string_view path) {
  if (!c_path(path)) return {};
  std::string tmp;
  const int fd = open_temporary_beside(path, tmp);
  if (fd < 0) return {};
  ::close(fd);
  return tmp;
}

// The new contents go to a temporary file that is renamed over path only once fully written and
// closed, so until then the old file stays whole. On failure the temporary file is removed.
bool replace_file_contents(std::string_view path, std::string_view bytes) {
  const auto target = c_path(path);
  if (!target) return false;
  std::string tmp;
  const int fd = open_temporary_beside(*target, tmp);
  if (fd < 0) return false;
  // A file replaced keeps the permissions it had.
  struct stat old {};
  // The mask drops the file-type bits: 0100644 becomes 0644.
  if (::stat(target->c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  bool ok = true;
  // write may take fewer bytes than asked, so the loop continues from done. An interrupted call is
  // repeated; a result of 0 counts as failure, which keeps the loop from running forever.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // close stands first so that the descriptor is released even after a failed write; it can also
  // report a write error that came late.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), target->c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// Every line gets a newline, the last included: "a" and "b" give "a\nb\n". No lines give an empty
// file.
bool replace_file_lines(std::string_view path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) (text += l) += '\n';
  return replace_file_contents(path, text);
}

// lstat makes a link be removed itself, even one that leads to a directory; a real directory is
// refused with EISDIR.
int delete_file(std::string_view path) {
  const auto p = c_path(path);
  if (!p) return ENOENT;
  struct stat st{};
  if (::lstat(p->c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return ::unlink(p->c_str()) == 0 ? 0 : errno;
}

bool directory_exists(std::string_view path) {
  const auto p = c_path(path);
  struct stat st{};
  return p && ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates missing parents too. A directory already there is a success, while another kind of entry
// at path is an error.
int make_directory(std::string_view path) {
  const auto p = c_path(path);
  if (!p || p->empty()) return ENOENT;
  std::error_code ec;
  fs::create_directories(*p, ec);
  if (ec) return error_of(ec);
  return directory_exists(*p) ? 0 : EEXIST;
}

// rmdir removes empty directories only.
int remove_directory(std::string_view path) {
  const auto p = c_path(path);
  if (!p) return ENOENT;
  return ::rmdir(p->c_str()) == 0 ? 0 : errno;
}

std::string current_directory(int* error) {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  if (error) *error = error_of(ec);
  return ec ? std::string() : p.string();
}

// Applies to the whole process: relative paths in every thread resolve from the new directory.
int set_current_directory(std::string_view path) {
  const auto p = c_path(path);
  if (!p) return ENOENT;
  return ::chdir(p->c_str()) == 0 ? 0 : errno;
}

// TMPDIR counts only if it names an existing directory. The result is never empty, which
// make_temporary_file relies on when it looks at the last character.
std::string temporary_directory() {
  const auto t = get_environment_variable("TMPDIR");
  if (t && !t->empty() && directory_exists(*t)) return *t;
  return "/tmp";
}

// The file is created empty and left for the caller to delete. A slash in prefix is refused, as it
// would move the file to another directory.
std::string make_temporary_file(std::string_view prefix, int* error) {
  if (error) *error = 0;
  if (prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos) {
    if (error) *error = EINVAL;
    return {};
  }
  std::string dir = temporary_directory();
  if (dir.back() != '/') dir += '/';
  std::string name = dir + std::string(prefix) + "XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    if (error) *error = errno;
    return {};
  }
  ::close(fd);
  return name;
}

std::string executable_path() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// No value removes the variable, while an empty text sets it to empty. A name holding "=" is
// refused because the environment stores entries as name=value.
int set_environment_variable(std::string_view name, const std::optional<std::string>& value) {
  if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return EINVAL;
  const std::string n(name);
  if (!value) return ::unsetenv(n.c_str()) == 0 ? 0 : errno;
  if (value->find('\0') != std::string::npos) return EINVAL;
  return ::setenv(n.c_str(), value->c_str(), 1) == 0 ? 0 : errno;
}

}  // namespace rt
