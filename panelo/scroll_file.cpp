// The scroll file of a scroll-text area (see scroll_file.h).
#include "panelo/scroll_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "panelo/errors.h"

namespace panelo {

namespace {

constexpr int cr = '\r', lf = '\n';

// The temporary scroll files not yet finished: a program that ends with
// its windows open (a command file run without a display, an exit from a
// menu) deletes them as it exits, so that none is left behind.
// The set is never destroyed: a window finished while the program's
// statics are torn down still finds it.
std::mutex temporary_lock;
std::set<std::string>& temporary_files() {
  static auto* names = new std::set<std::string>;
  return *names;
}
void delete_temporary_files() {
  const std::lock_guard<std::mutex> lock(temporary_lock);
  for (const std::string& name : temporary_files()) ::unlink(name.c_str());
  temporary_files().clear();
}
void keep_temporary_file(const std::string& name) {
  const std::lock_guard<std::mutex> lock(temporary_lock);
  std::set<std::string>& names = temporary_files();
  static const bool registered = std::atexit(delete_temporary_files) == 0;
  (void)registered;
  names.insert(name);
}
void forget_temporary_file(const std::string& name) {
  const std::lock_guard<std::mutex> lock(temporary_lock);
  temporary_files().erase(name);
}

void fail(int* stat, const char* text, int code) {
  set_last_error(code);
  PaneloStat(stat, text);
}

bool open_file(int* stat, scrolldata& s, bool write, const char* message) {
  if (s.file >= 0) return true;
  if (s.file_name.empty()) {
    fail(stat, message, 0);
    return false;
  }
  s.file = ::open(s.file_name.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (s.file < 0) {
    fail(stat, message, errno);
    return false;
  }
  if (s.buffer.empty()) s.buffer.assign(static_cast<std::size_t>(s.buffer_size), 0);
  return true;
}

// Puts the read position at a file offset (the buffer refills there).
void seek_to(scrolldata& s, long long offset) {
  s.buffer_offset = offset;
  s.buffer_pos = 0;
  s.buffer_count = 0;
}

// Reads the bytes from..to-1 of the file (to at most the file's size).
bool read_at(int* stat, scrolldata& s, long long from, std::string& bytes, int count) {
  bytes.resize(static_cast<std::size_t>(count));
  int got = 0;
  while (got < count) {
    const ssize_t n = ::pread(s.file, bytes.data() + got, static_cast<std::size_t>(count - got), from + got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(stat, "Cannot read from file to scroll", errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<int>(n);
  }
  bytes.resize(static_cast<std::size_t>(got));
  return true;
}

}  // namespace

long long file_stamp(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  // The size as well: two writes within the clock's grain differ in it.
  const long long stamp = ns ^ (static_cast<long long>(st.st_size) * 0x9E3779B97F4A7C15LL);
  return stamp == 0 ? 1 : stamp;
}

long long FilePosition(const scrolldata& s) { return s.buffer_offset + s.buffer_pos; }

bool CreateScrollFile(int* stat, scrolldata& s) {
  s.flags = scroll_geometry_changed;
  if (s.file_name.empty()) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string name = (dir / "tmpXXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      fail(stat, "Can't create a scratch name", errno);
      return false;
    }
    s.file_name = name;
    s.file = fd;
    s.flags |= scroll_temporary_file;
    keep_temporary_file(name);
  } else {
    s.file = ::open(s.file_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (s.file < 0) {
      fail(stat, "Unable to open scroll file", errno);
      return false;
    }
  }
  if (s.buffer.empty()) s.buffer.assign(static_cast<std::size_t>(s.buffer_size), 0);
  s.file_time = 0;
  UpdateFileStats(stat, s);
  return true;
}

bool EnsureFile(int* stat, scrolldata& s) { return open_file(stat, s, false, "Can't open file to scroll"); }
bool EnsureWriteFile(int* stat, scrolldata& s) {
  if (s.file >= 0) return true;
  return open_file(stat, s, true, "Can't open scroll file for writing");
}

void CloseAFile(scrolldata& s) {
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
}

void FinishFile(scrolldata& s) {
  CloseAFile(s);
  s.input_unit = s.output_unit = 0;
  if ((s.flags & scroll_temporary_file) && !s.file_name.empty()) {
    ::unlink(s.file_name.c_str());
    forget_temporary_file(s.file_name);
  }
  s.flags &= ~scroll_temporary_file;
  s.file_name.clear();
  s.buffer.clear();
  s.buffer.shrink_to_fit();
}

void RewindFile(scrolldata& s) {
  seek_to(s, 0);
  s.current_line = 0;
}

int GetAByte(int* stat, scrolldata& s) {
  if (s.buffer_pos >= s.buffer_count) {
    s.buffer_offset += s.buffer_count;
    s.buffer_pos = 0;
    s.buffer_count = 0;
    if (s.buffer.empty()) s.buffer.assign(static_cast<std::size_t>(s.buffer_size), 0);
    ssize_t n;
    do n = ::pread(s.file, s.buffer.data(), static_cast<std::size_t>(s.buffer_size), s.buffer_offset);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      fail(stat, "Cannot read from file to scroll.", errno);
      return -1;
    }
    if (n == 0) return -1;
    s.buffer_count = static_cast<int>(n);
  }
  return static_cast<unsigned char>(s.buffer[static_cast<std::size_t>(s.buffer_pos++)]);
}

namespace {
// Steps over the line at the read position, handing its bytes to take;
// false at the end of the file (nothing left to read).
template <class Take>
bool step_line(int* stat, scrolldata& s, Take take) {
  int c = GetAByte(stat, s);
  if (c < 0) return false;
  while (c >= 0 && c != cr && c != lf) {
    take(static_cast<char>(c));
    c = GetAByte(stat, s);
  }
  if (c == cr) {
    // CR LF is one line end; a lone CR is one too.
    const int next = GetAByte(stat, s);
    if (next >= 0 && next != lf) --s.buffer_pos;
  }
  ++s.current_line;
  return true;
}
}  // namespace

int AdvanceALine(int* stat, scrolldata& s) {
  int n = 0;
  return step_line(stat, s, [&n](char) { ++n; }) ? n : -1;
}

bool ReadALine(int* stat, scrolldata& s, std::string& line) {
  line.clear();
  return step_line(stat, s, [&line](char c) { line.push_back(c); });
}

int RetreatALine(int* stat, scrolldata& s) {
  long long p = FilePosition(s);
  if (p <= 0 || s.current_line <= 0) {
    RewindFile(s);
    return -1;
  }
  // Backwards over the previous line's end (CR LF, LF or CR), then to the
  // byte after the line end before it, or the file's start.
  constexpr int chunk = 2048;
  std::string bytes;
  // One read of the piece before p, extended while no line start is found.
  long long start = std::max(0LL, p - chunk);
  if (!read_at(stat, s, start, bytes, static_cast<int>(p - start))) return -1;
  long long i = p - 1;  // file offset of the byte examined
  auto at = [&](long long k) -> int {
    while (k < start) {
      const long long ns = std::max(0LL, start - chunk);
      std::string more;
      if (!read_at(stat, s, ns, more, static_cast<int>(start - ns))) return -2;
      bytes.insert(0, more);
      start = ns;
    }
    return static_cast<unsigned char>(bytes[static_cast<std::size_t>(k - start)]);
  };
  // The previous line's end.
  int c = at(i);
  if (c == -2) return -1;
  if (c == lf) {
    --i;
    if (i >= 0 && at(i) == cr) --i;
  } else if (c == cr) {
    --i;
  }
  // Its start.
  while (i >= 0) {
    c = at(i);
    if (c == -2) return -1;
    if (c == cr || c == lf) break;
    --i;
  }
  seek_to(s, i + 1);
  --s.current_line;
  return 0;
}

void SetFileLine(int* stat, scrolldata& s, int line) {
  if (line > 20 && s.current_line - line > (line + 4) / 4) RewindFile(s);
  if (line < s.current_line && line <= s.current_line / 2) RewindFile(s);
  while (s.current_line < line)
    if (AdvanceALine(stat, s) < 0) return;
  while (s.current_line > line)
    if (RetreatALine(stat, s) < 0) return;
}

int UpdateFileStats(int* stat, scrolldata& s) {
  const long long stamp = file_stamp(s.file);
  if (stamp == 0) {
    RewindFile(s);
    return 1;
  }
  if (stamp == s.file_time) return 0;
  s.file_time = stamp;
  RewindFile(s);
  s.lines = 0;
  for (int n; (n = AdvanceALine(stat, s)) >= 0;) {
    ++s.lines;
    s.columns = std::max(s.columns, n);
  }
  RewindFile(s);
  return 1;
}

bool TruncateFile(scrolldata& s) {
  const long long at = FilePosition(s);
  const bool ok = ::ftruncate(s.file, at) == 0;
  seek_to(s, at);
  return ok;
}

bool AppendToFile(int* stat, scrolldata& s, std::string_view bytes) {
  const off_t end = ::lseek(s.file, 0, SEEK_END);
  std::size_t done = 0;
  while (end >= 0 && done < bytes.size()) {
    const ssize_t n = ::pwrite(s.file, bytes.data() + done, bytes.size() - done, end + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (end < 0 || done < bytes.size()) {
    fail(stat, "Can't Write to the scroll file", errno);
    return false;
  }
  // The buffer may hold the old end: read it again from there.
  if (s.buffer_offset + s.buffer_count > end) seek_to(s, FilePosition(s));
  return true;
}

}  // namespace panelo
