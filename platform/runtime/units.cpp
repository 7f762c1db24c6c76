// Numbered input/output units over C streams.
//
// Every connection is a FILE* with a large buffer; records are written with
// fwrite and read with getline. The table is created on first use, lives
// until the process ends (never destroyed, so that output written from the
// destructors of other static objects still reaches its file) and is
// flushed at exit. One recursive mutex guards it.
#include "platform/runtime/units.h"

#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/unit_binding.h"
#include "platform/runtime/units_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace rt {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

enum class LastOp { none, reading, writing };

struct Unit {
  int number = 0;
  FILE* fp = nullptr;
  bool standard = false;  // on its standard stream (stdin/stdout/stderr), not owned
  bool seekable = false;  // a file with positions (not a pipe or terminal)
  bool scratch = false;
  std::string name;   // as given, "" for a standard stream or a scratch file
  std::string canon;  // absolute path, links resolved
  std::string path;   // absolute path as at opening (for deletion; links kept)
  bool has_id = false;
  dev_t dev = 0;
  ino_t ino = 0;
  OpenOptions opt;
  bool can_read = false;
  bool can_write = false;
  LastOp last = LastOp::none;
  bool pending = false;  // a record begun by write_partial is not yet ended
  bool at_eof = false;   // the last read met the end of the file
  bool need_lf = false;  // the file ends in a line without a line feed, and we are behind it
  bool dirty = false;    // written since the last flush
  int peek_fd = -1;  // read-only descriptor of a write-only file (backspace)
  // Output written beside its file: the temporary being written (absolute)
  // and the file it is renamed over when the unit is closed ("" when the
  // unit writes its file in place).
  std::string temp;
  std::string target;
  int slot = -1;  // of the temporary in the table of temporaries

  ~Unit() {
    if (peek_fd >= 0) ::close(peek_fd);
  }
};

void flush_at_exit();

struct Table {
  std::recursive_mutex mu;
  std::map<int, std::unique_ptr<Unit>> units;
  Table() {
    for (int n : {0, 5, 6}) units[n] = standard_unit(n);
    std::atexit(flush_at_exit);
  }
  static std::unique_ptr<Unit> standard_unit(int n) {
    auto u = std::make_unique<Unit>();
    u->number = n;
    u->standard = true;
    u->fp = n == 0 ? stderr : n == 5 ? stdin : stdout;
    u->can_read = n == 5;
    u->can_write = n != 5;
    u->opt.action = n == 5 ? OpenAction::read : OpenAction::write;
    return u;
  }
};

Table& table() {
  static Table* t = new Table;  // never destroyed: see the file comment
  return *t;
}

// Outputs are written beside their file (see set_outputs_written_beside).
bool outputs_beside = false;
// A stop leaves the old files (see set_stop_keeps_old_files).
bool stop_keeps_old_files = false;

// The outputs closed while closed outputs are held (hold_closed_outputs):
// complete temporaries waiting to be renamed together, in the order of
// their closing, and the first output of the set that failed.
struct Held {
  std::string temp;
  std::string target;
  int slot = -1;
};
bool holding = false;
std::vector<Held> held;
std::string held_failure;
int held_failure_status = 0;

// The empty files that the openings of outputs written beside files that
// did not exist created (open_beside): when such an output is dropped, its
// file goes with its temporary, so that a run that fails leaves no file it
// never wrote. A file that has since changed (another inode, or content)
// stays.
struct Placeholder {
  std::string target;
  dev_t dev = 0;
  ino_t ino = 0;
};
std::vector<Placeholder> placeholders;

void note_placeholder(const std::string& target, int slot) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return;
  temporaries::mark_placeholder(slot, st.st_dev, st.st_ino);
  for (auto& p : placeholders)
    if (p.target == target) {
      p.dev = st.st_dev;
      p.ino = st.st_ino;
      return;
    }
  placeholders.push_back({target, st.st_dev, st.st_ino});
}

void remove_placeholder(const std::string& target) {
  for (auto it = placeholders.begin(); it != placeholders.end(); ++it) {
    if (it->target != target) continue;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_dev == it->dev &&
        st.st_ino == it->ino)
      ::unlink(target.c_str());
    placeholders.erase(it);
    return;
  }
}

// A temporary that is not to replace its file.
void drop_temporary(const std::string& temp, const std::string& target) {
  ::unlink(temp.c_str());
  remove_placeholder(target);
}

void note_held_failure(const std::string& name, int status) {
  if (!holding || !held_failure.empty()) return;
  held_failure = name;
  held_failure_status = status;
}

Held* held_of(const std::string& target) {
  for (auto& h : held)
    if (h.target == target) return &h;
  return nullptr;
}

void forget_held(const std::string& target) {
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->target != target) continue;
    temporaries::release(it->slot);
    held.erase(it);
    return;
  }
}

// Rename one held temporary over its file now.
int commit_held_one(const std::string& target) {
  Held* h = held_of(target);
  if (!h) return 0;
  const int status = ::rename(h->temp.c_str(), h->target.c_str()) == 0 ? 0 : ioerr_system;
  if (status) ::unlink(h->temp.c_str());
  forget_held(target);
  return status;
}

void drop_held_locked() {
  for (auto& h : held) {
    drop_temporary(h.temp, h.target);
    temporaries::release(h.slot);
  }
  held.clear();
  held_failure.clear();
  held_failure_status = 0;
}

using Lock = std::lock_guard<std::recursive_mutex>;

std::string trimmed_name(std::string_view file) {
  std::size_t n = file.size();
  while (n > 0 && file[n - 1] == ' ') --n;
  return std::string(file.substr(0, n));
}

// A NUL cannot be passed to the system: the name would end there and
// designate another file.
bool unusable_name(const std::string& name) { return name.empty() || name.find('\0') != std::string::npos; }

std::string canonical_of(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(name), ec);
  if (ec) return name;
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) return p.lexically_normal().string();
  return c.string();
}

Unit* find(int unit) {
  auto& t = table();
  auto it = t.units.find(unit);
  return it == t.units.end() ? nullptr : it->second.get();
}

// End a record begun by write_partial.
int end_pending(Unit& u) {
  if (!u.pending) return 0;
  u.pending = false;
  if (std::fputc('\n', u.fp) == EOF) return ioerr_system;
  u.dirty = true;
  return 0;
}

// Make the C stream ready for reading.
int prepare_read(Unit& u) {
  if (!u.can_read) return ioerr_read_not_allowed;
  if (u.pending) {
    if (int s = end_pending(u)) return s;
  }
  if (u.last == LastOp::writing) {
    if (std::fflush(u.fp) != 0) return ioerr_system;
    if (u.seekable && fseeko(u.fp, 0, SEEK_CUR) != 0) return ioerr_system;
  }
  if (u.at_eof) {
    std::clearerr(u.fp);
    u.at_eof = false;
  }
  u.last = LastOp::reading;
  return 0;
}

// Make the C stream ready for writing. On sequential access the record
// about to be written becomes the last of the file.
int prepare_write(Unit& u) {
  if (!u.can_write) return ioerr_write_not_allowed;
  if (u.last == LastOp::writing) return 0;
  if (u.seekable) {
    const off_t pos = ftello(u.fp);
    if (pos < 0 || fseeko(u.fp, pos, SEEK_SET) != 0) return ioerr_system;
    if (u.opt.access == OpenAccess::sequential) {
      struct stat st {};
      if (fstat(fileno(u.fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > pos) {
        if (ftruncate(fileno(u.fp), pos) != 0) return ioerr_system;
      }
    }
  }
  u.at_eof = false;
  u.last = LastOp::writing;
  return 0;
}

// Before a read of standard input: show what was written to the screen.
void flush_screen_before_read(Unit& u) {
  if (u.number != 5 || !u.standard) return;
  for (int n : {6, 0}) {
    Unit* o = find(n);
    if (o && o->dirty) {
      std::fflush(o->fp);
      o->dirty = false;
    }
  }
}

int flush_one(Unit& u) {
  if (!u.can_write) return 0;
  if (u.last == LastOp::writing || u.dirty || u.standard) {
    if (std::fflush(u.fp) != 0) return ioerr_system;
  }
  u.dirty = false;
  return 0;
}

// Release the connection (the caller removes or replaces the table entry).
int release(Unit& u, bool del) {
  int status = end_pending(u);
  if (u.standard) {
    if (int s = flush_one(u); s && !status) status = s;
    return status;
  }
  const bool write_failed = std::ferror(u.fp) != 0;
  if (std::fclose(u.fp) != 0 && !status) status = ioerr_system;
  u.fp = nullptr;
  if (u.peek_fd >= 0) {
    ::close(u.peek_fd);
    u.peek_fd = -1;
  }
  if (!u.temp.empty()) {
    if (holding && !del && !status && !write_failed) {
      // Complete: renamed with the rest of its set.
      temporaries::mark_held(u.slot);
      held.push_back(Held{u.temp, u.target, u.slot});
      u.temp.clear();
      u.slot = -1;
      return 0;
    }
    // A file that could not be written whole leaves the old one as it was.
    if (del || status || write_failed || ::rename(u.temp.c_str(), u.target.c_str()) != 0) {
      drop_temporary(u.temp, u.target);
      if (!status && !del) status = ioerr_system;
      if (!del) note_held_failure(u.name, ioerr_system);
    }
    temporaries::release(u.slot);
    u.slot = -1;
    u.temp.clear();
    if (del && ::unlink(u.target.c_str()) != 0 && errno != ENOENT && !status) status = ioerr_system;
    return status;
  }
  if (del && !u.scratch && !u.path.empty()) {
    // The file that was opened, even when the working directory has changed.
    if (::unlink(u.path.c_str()) != 0 && !status) status = ioerr_system;
  }
  return status;
}

int close_locked(int unit, bool del) {
  auto& t = table();
  auto it = t.units.find(unit);
  if (it == t.units.end()) return 0;
  Unit& u = *it->second;
  const int status = release(u, del);
  if (u.standard) return status;
  if (unit == 0 || unit == 5 || unit == 6) it->second = Table::standard_unit(unit);
  else
    t.units.erase(it);
  return status;
}

bool same_identity(const Unit& u, bool has_id, dev_t dev, ino_t ino, const std::string& canon) {
  if (u.standard || u.scratch) return false;
  if (!u.temp.empty()) return u.canon == canon;  // its own file is the temporary
  if (has_id && u.has_id) return u.dev == dev && u.ino == ino;
  return u.canon == canon;
}

// Unit holding the file, or -1.
int unit_of_locked(const std::string& name) {
  struct stat st {};
  const bool has_id = ::stat(name.c_str(), &st) == 0;
  const std::string canon = canonical_of(name);
  for (auto& [n, u] : table().units)
    if (same_identity(*u, has_id, st.st_dev, st.st_ino, canon)) return n;
  return -1;
}

int open_scratch(int& fd) {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/klvr_scratch_XXXXXX";
  fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return ioerr_cannot_open;
  ::unlink(tmpl.c_str());  // gone when closed, even if the process is killed
  return 0;
}

// Outputs that may replace what the file holds are written beside it.
bool written_beside(const OpenOptions& opt) {
  if (!outputs_beside || opt.action == OpenAction::read) return false;
  return opt.status == OpenStatus::replace || opt.status == OpenStatus::unknown ||
         (opt.status == OpenStatus::old_ && opt.position == OpenPosition::append);
}

bool copy_content(int from, int to) {
  char buf[1 << 16];
  off_t off = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buf, sizeof buf, off);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    off += n;
  }
}

// Open a temporary beside the file named (its real path `target`, links
// resolved): the old content is copied unless the status is replace, and the
// temporary gets the old file's permissions (a new file's otherwise). Gives
// the descriptor, -1 with `fallback` set when the directory takes no new file
// (the file is then written in place), or -1 with an iostat in `status`.
int open_beside(const std::string& target, const std::string& source, const OpenOptions& opt, std::string& temp,
                int& slot, bool& fallback, int& status) {
  fallback = false;
  status = 0;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    status = ioerr_cannot_open;
    return -1;
  }
  if (exists && !S_ISREG(old.st_mode)) {  // a device or a pipe is written as it is
    fallback = true;
    return -1;
  }
  if (!exists && opt.status == OpenStatus::old_) {
    status = ioerr_file_not_found;
    return -1;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) {  // a file the user may not write stays so
    status = ioerr_cannot_open;
    return -1;
  }
  std::string tmpl;
  const int fd = temporaries::create(target, tmpl, slot);
  if (fd < 0) {
    fallback = true;
    return -1;
  }
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  if (exists && opt.status != OpenStatus::replace) {
    const int rfd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const bool copied = rfd >= 0 && copy_content(rfd, fd);
    if (rfd >= 0) ::close(rfd);
    if (!copied || ::lseek(fd, 0, SEEK_SET) != 0) {
      ::close(fd);
      ::unlink(tmpl.c_str());
      temporaries::release(slot);
      slot = -1;
      status = ioerr_cannot_open;
      return -1;
    }
  }
  if (!exists) {
    // The file exists from its opening on, as an output opened in place would.
    const int nfd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (nfd >= 0) {
      ::close(nfd);
      note_placeholder(target, slot);
    }
  }
  temp = tmpl;
  return fd;
}

int open_locked(int unit, std::string_view file, const OpenOptions& opt) {
  if (unit < 0) return ioerr_bad_unit;
  const bool scratch = opt.status == OpenStatus::scratch;
  const std::string name = scratch ? std::string() : trimmed_name(file);
  if (!scratch && unusable_name(name)) return ioerr_cannot_open;

  if (!scratch) {
    const int holder = unit_of_locked(name);
    if (holder >= 0 && holder != unit) return ioerr_already_connected;
    if (holder == unit) {
      Unit& u = *find(unit);
      if ((opt.status == OpenStatus::old_ || opt.status == OpenStatus::unknown) && u.opt.action == opt.action &&
          u.opt.form == opt.form && u.opt.access == opt.access)
        return 0;
    }
  }
  if (find(unit)) close_locked(unit, false);  // a standard stream is only flushed

  int flags = O_CLOEXEC;
  switch (opt.action) {
    case OpenAction::read: flags |= O_RDONLY; break;
    case OpenAction::write: flags |= O_WRONLY; break;
    case OpenAction::readwrite: flags |= O_RDWR; break;
  }
  // A file opened to be read must be a regular file: a pipe, a device or a
  // folder given as an input would hang the run at its opening or its first
  // read (or feed it without end). The descriptor is opened without waiting
  // for a writer, and the check is made on it.
  const bool input = opt.action == OpenAction::read ||
                     (opt.action == OpenAction::readwrite && opt.status == OpenStatus::old_ &&
                      opt.position != OpenPosition::append);
  if (input && !scratch) flags |= O_NONBLOCK;
  int fd = -1;
  int slot = -1;
  std::string temp, target;
  // A file closed earlier in a held set: its temporary holds its content.
  std::string opened = name;
  const Held* earlier = scratch ? nullptr : held_of(canonical_of(name));
  if (!scratch && written_beside(opt)) {
    target = canonical_of(name);
    bool fallback = false;
    int status = 0;
    fd = open_beside(target, earlier ? earlier->temp : target, opt, temp, slot, fallback, status);
    if (fd < 0 && !fallback) return status;
    if (fd < 0) target.clear();
    // The new temporary takes the place of the earlier one in the set.
    if (fd >= 0 && earlier) {
      ::unlink(earlier->temp.c_str());
      forget_held(target);
    }
  }
  if (fd < 0 && earlier) {
    if (opt.action == OpenAction::read) {
      opened = earlier->temp;
    } else if (int s = commit_held_one(earlier->target)) {
      return s;
    }
  }
  if (scratch) {
    if (int s = open_scratch(fd)) return s;
  } else if (fd < 0) {
    switch (opt.status) {
      case OpenStatus::old_: break;
      case OpenStatus::new_: flags |= O_CREAT | O_EXCL; break;
      case OpenStatus::replace: flags |= O_CREAT | O_TRUNC; break;
      case OpenStatus::unknown: flags |= O_CREAT; break;
      case OpenStatus::scratch: break;
    }
    fd = ::open(opened.c_str(), flags, 0666);
    if (fd < 0) {
      if (errno == ENOENT && opt.status == OpenStatus::old_) return ioerr_file_not_found;
      if (errno == EEXIST && opt.status == OpenStatus::new_) return ioerr_file_exists;
      return ioerr_cannot_open;
    }
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (input && !scratch && !S_ISREG(st.st_mode)) ||
      (input && !scratch && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    temporaries::release(slot);
    return ioerr_cannot_open;
  }
  const char* mode = opt.action == OpenAction::read ? "rb" : opt.action == OpenAction::write ? "wb" : "r+b";
  FILE* fp = ::fdopen(fd, scratch ? "w+b" : !temp.empty() && opt.action == OpenAction::write ? "r+b" : mode);
  if (!fp) {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    temporaries::release(slot);
    return ioerr_cannot_open;
  }
  std::setvbuf(fp, nullptr, _IOFBF, kBufferSize);

  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->fp = fp;
  u->scratch = scratch;
  u->name = name;
  if (!scratch) {
    u->canon = canonical_of(name);
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(std::filesystem::path(name), ec);
    u->path = ec ? name : a.string();
  }
  if (!temp.empty()) {
    u->temp = temp;
    u->target = target;
    u->canon = target;
    u->path = temp;
    u->slot = slot;
  }
  u->has_id = true;
  u->seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
  u->dev = st.st_dev;
  u->ino = st.st_ino;
  u->opt = opt;
  u->can_read = scratch || opt.action != OpenAction::write;
  u->can_write = scratch || opt.action != OpenAction::read;
  if (opt.position == OpenPosition::append && u->seekable) {
    if (fseeko(fp, 0, SEEK_END) != 0) {
      std::fclose(fp);
      if (!temp.empty()) ::unlink(temp.c_str());
      temporaries::release(slot);
      return ioerr_system;
    }
    if (opt.form == OpenForm::formatted && st.st_size > 0) {
      // The last byte; a write-only descriptor cannot read it, a second one can.
      char c = '\n';
      if (::pread(fd, &c, 1, st.st_size - 1) != 1) {
        const int rfd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC);
        if (rfd >= 0) {
          if (::pread(rfd, &c, 1, st.st_size - 1) != 1) c = '\n';
          ::close(rfd);
        }
      }
      if (c != '\n') u->need_lf = true;
    }
  }
  table().units[unit] = std::move(u);
  return 0;
}

// Connection checks shared by the transfers.
int check_unit(int unit, Unit*& u) {
  if (unit < 0) return ioerr_bad_unit;
  u = find(unit);
  return u ? 0 : ioerr_unit_not_connected;
}

int formatted_write(Unit& u, std::string_view text, bool end_record) {
  if (u.opt.form != OpenForm::formatted) return ioerr_bad_access;
  if (int s = prepare_write(u)) return s;
  if (u.need_lf) {
    if (std::fputc('\n', u.fp) == EOF) return ioerr_system;
    u.need_lf = false;
  }
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), u.fp) != text.size()) return ioerr_system;
  if (end_record && std::fputc('\n', u.fp) == EOF) return ioerr_system;
  u.pending = !end_record;
  u.dirty = true;
  if (u.standard && u.number == 0) std::fflush(u.fp);
  return 0;
}

// Bytes at offset, without disturbing the C stream (its writes flushed
// first). A write-only descriptor cannot read them: a second, read-only
// one on the same file can.
bool read_at(Unit& u, void* buf, std::size_t n, off_t off) {
  if (u.can_read) return ::pread(fileno(u.fp), buf, n, off) == static_cast<ssize_t>(n);
  if (u.peek_fd < 0) {
    if (u.path.empty()) return false;
    const int fd = ::open(u.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_dev != u.dev || st.st_ino != u.ino) {  // not the file written
      ::close(fd);
      return false;
    }
    u.peek_fd = fd;
  }
  return ::pread(u.peek_fd, buf, n, off) == static_cast<ssize_t>(n);
}

std::uint32_t get_le32(const unsigned char* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}
void put_le32(unsigned char* b, std::uint32_t v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

// Current position with the C stream's own buffer accounted for; pending
// writes reach the file so that it can be read at offsets.
int position_for_scan(Unit& u, off_t& pos) {
  if (int s = end_pending(u)) return s;
  if (std::fflush(u.fp) != 0) return ioerr_system;
  pos = ftello(u.fp);
  return pos < 0 ? ioerr_system : 0;
}

int backspace_formatted(Unit& u) {
  off_t pos = 0;
  if (int s = position_for_scan(u, pos)) return s;
  off_t q = pos;
  char c = 0;
  if (q > 0 && read_at(u, &c, 1, q - 1) && c == '\n') --q;
  // Search backwards for the line feed that ends the record before.
  char buf[4096];
  off_t start = 0;
  while (q > 0) {
    const off_t n = q < off_t(sizeof buf) ? q : off_t(sizeof buf);
    if (!read_at(u, buf, static_cast<std::size_t>(n), q - n)) return ioerr_system;
    const void* hit = ::memrchr(buf, '\n', static_cast<std::size_t>(n));
    if (hit) {
      start = q - n + (static_cast<const char*>(hit) - buf) + 1;
      break;
    }
    q -= n;
  }
  if (fseeko(u.fp, start, SEEK_SET) != 0) return ioerr_system;
  if (start != pos) u.need_lf = false;
  return 0;
}

int backspace_unformatted(Unit& u) {
  off_t pos = 0;
  if (int s = position_for_scan(u, pos)) return s;
  if (pos == 0) return 0;
  unsigned char m[4];
  if (pos < 8 || !read_at(u, m, 4, pos - 4)) return ioerr_bad_record;
  const std::uint32_t len = get_le32(m);
  if (len > 0x7fffffffu || off_t(len) + 8 > pos) return ioerr_bad_record;
  const off_t start = pos - 8 - off_t(len);
  if (!read_at(u, m, 4, start) || get_le32(m) != len) return ioerr_bad_record;
  return fseeko(u.fp, start, SEEK_SET) == 0 ? 0 : ioerr_system;
}

int seek_stream(Unit& u, std::optional<std::int64_t> pos) {
  if (!pos) return 0;
  if (*pos < 1) return ioerr_bad_position;
  if (int s = end_pending(u)) return s;
  if (std::fflush(u.fp) != 0) return ioerr_system;
  return fseeko(u.fp, static_cast<off_t>(*pos - 1), SEEK_SET) == 0 ? 0 : ioerr_system;
}

int raw_write(Unit& u, const void* data, std::size_t bytes) {
  if (int s = prepare_write(u)) return s;
  if (bytes && std::fwrite(data, 1, bytes, u.fp) != bytes) return ioerr_system;
  u.dirty = true;
  return 0;
}

int raw_read(Unit& u, void* data, std::size_t bytes) {
  if (int s = prepare_read(u)) return s;
  const std::size_t got = bytes ? std::fread(data, 1, bytes, u.fp) : 0;
  if (got == bytes) return 0;
  if (std::ferror(u.fp)) {
    std::clearerr(u.fp);
    return ioerr_system;
  }
  u.at_eof = true;
  return iostat_end;
}

// Rename the temporary over the file; the unit goes on writing the file,
// now in place.
int commit_locked(Unit& u) {
  if (u.temp.empty()) return 0;
  int status = end_pending(u);
  if (std::fflush(u.fp) != 0 || std::ferror(u.fp)) return ioerr_system;
  if (status) return status;
  if (::rename(u.temp.c_str(), u.target.c_str()) != 0) return ioerr_system;
  temporaries::release(u.slot);
  u.slot = -1;
  u.path = u.target;
  u.temp.clear();
  return 0;
}

// Drop what a unit wrote beside its file: the old file stays as it was.
void abandon_locked(int unit) {
  auto& t = table();
  auto it = t.units.find(unit);
  if (it == t.units.end() || it->second->temp.empty()) return;
  Unit& u = *it->second;
  u.pending = false;
  std::fclose(u.fp);
  u.fp = nullptr;
  drop_temporary(u.temp, u.target);
  temporaries::release(u.slot);
  u.slot = -1;
  u.temp.clear();
  if (unit == 0 || unit == 5 || unit == 6) it->second = Table::standard_unit(unit);
  else
    t.units.erase(it);
}

// At exit; when another thread holds the table (exit called while it
// writes) the C library's own flush at exit has to do.
void flush_at_exit() {
  auto& t = table();
  if (!t.mu.try_lock()) return;
  // The end of main (or an exit after a stop that has already dropped its
  // temporaries): what is still written beside its file is complete.
  const bool keep = stop_keeps_old_files;
  stop_keeps_old_files = false;
  flush_all_units_for_stop();
  stop_keeps_old_files = keep;
  t.mu.unlock();
}

}  // namespace

std::string iostat_message(int iostat) {
  switch (iostat) {
    case 0: return "no error";
    case iostat_end: return "end of file";
    case iostat_eor: return "end of record";
    case ioerr_unit_not_connected: return "unit not connected";
    case ioerr_file_not_found: return "file not found";
    case ioerr_file_exists: return "file already exists";
    case ioerr_cannot_open: return "cannot open file";
    case ioerr_already_connected: return "file already connected to another unit";
    case ioerr_bad_unit: return "bad unit number";
    case ioerr_read_not_allowed: return "read not allowed on this unit";
    case ioerr_write_not_allowed: return "write not allowed on this unit";
    case ioerr_bad_access: return "transfer does not match the form or access of the unit";
    case ioerr_bad_format: return "bad format";
    case ioerr_bad_integer: return "bad integer";
    case ioerr_bad_real: return "bad real number";
    case ioerr_bad_logical: return "bad logical value";
    case ioerr_bad_list_item: return "bad item in list input";
    case ioerr_format_item_mismatch: return "data item does not match its edit descriptor";
    case ioerr_record_too_short: return "record too short";
    case ioerr_integer_overflow: return "integer overflow";
    case ioerr_system: return "system input/output error";
    case ioerr_bad_option: return "bad open option";
    case ioerr_no_format_item: return "no data edit descriptor in format";
    case ioerr_bad_position: return "bad stream position";
    case ioerr_bad_record: return "damaged unformatted record";
    case ioerr_record_too_long:
      return "record longer than " + std::to_string(max_record_length) + " characters (no line end)";
    default: return "input/output error " + std::to_string(iostat);
  }
}

int open_unit(int unit, std::string_view file, const OpenOptions& opt) {
  if (unit_bound(unit)) return ioerr_already_connected;
  Lock lock(table().mu);
  const int status = open_locked(unit, file, opt);
  // An output of a held set that cannot be opened spoils the set.
  if (status != 0 && opt.status != OpenStatus::scratch && opt.action != OpenAction::read)
    note_held_failure(trimmed_name(file), ioerr_cannot_open);
  return status;
}

int open_old_readonly(int unit, std::string_view file) {
  OpenOptions o;
  o.status = OpenStatus::old_;
  o.action = OpenAction::read;
  o.position = OpenPosition::rewind;
  return open_unit(unit, file, o);
}

int close_unit(int unit, bool del) {
  if (unit < 0) return ioerr_bad_unit;
  if (unit_bound(unit)) {
    unbind_unit(unit);
    return 0;
  }
  Lock lock(table().mu);
  return close_locked(unit, del);
}

int discard_unit(int unit) {
  Lock lock(table().mu);
  auto& t = table();
  auto it = t.units.find(unit);
  if (it == t.units.end()) return 0;
  Unit& u = *it->second;
  if (u.standard || u.temp.empty()) return close_locked(unit, false);
  // The temporary goes; the file keeps its old content.
  std::fclose(u.fp);
  u.fp = nullptr;
  if (u.peek_fd >= 0) {
    ::close(u.peek_fd);
    u.peek_fd = -1;
  }
  drop_temporary(u.temp, u.target);
  temporaries::release(u.slot);
  u.slot = -1;
  u.temp.clear();
  t.units.erase(it);
  return 0;
}

int rewind_unit(int unit) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  int status = end_pending(*u);
  if (std::fflush(u->fp) != 0 && !status) status = ioerr_system;
  if (fseeko(u->fp, 0, SEEK_SET) != 0 && !status) status = ioerr_system;
  std::clearerr(u->fp);
  u->at_eof = false;
  u->need_lf = false;
  u->last = LastOp::none;
  return status;
}

int backspace_unit(int unit) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.access == OpenAccess::stream) return ioerr_bad_access;
  // Behind the end of the file: step back over the end only.
  if (u->at_eof) {
    u->at_eof = false;
    std::clearerr(u->fp);
    u->last = LastOp::none;
    return 0;
  }
  const int s = u->opt.form == OpenForm::formatted ? backspace_formatted(*u) : backspace_unformatted(*u);
  std::clearerr(u->fp);
  u->last = LastOp::none;
  return s;
}

int flush_unit(int unit) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (!u->temp.empty() && !holding) return commit_locked(*u);
  return flush_one(*u);
}

bool unit_connected(int unit) {
  if (unit_bound(unit)) return true;
  Lock lock(table().mu);
  return unit >= 0 && find(unit) != nullptr;
}

std::vector<int> units_on_files() {
  Lock lock(table().mu);
  std::vector<int> out;
  for (const auto& [n, u] : table().units)
    if (!u->standard) out.push_back(n);
  return out;
}

bool file_exists(std::string_view file) {
  const std::string name = trimmed_name(file);
  if (unusable_name(name)) return false;
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int unit_of_file(std::string_view file) {
  const std::string name = trimmed_name(file);
  if (unusable_name(name)) return -1;
  Lock lock(table().mu);
  return unit_of_locked(name);
}

std::string unit_file_name(int unit) {
  Lock lock(table().mu);
  Unit* u = unit >= 0 ? find(unit) : nullptr;
  return u ? u->name : std::string();
}

int read_record(int unit, std::string& record) {
  if (int s = 0; bound_read(unit, record, s)) return s;
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.form != OpenForm::formatted) return ioerr_bad_access;
  if (int s = prepare_read(*u)) return s;
  flush_screen_before_read(*u);
  // A record is read character by character up to its line feed, at most
  // max_record_length of them: a stream that never ends a line (a device, a
  // binary file given by mistake) is an error, not a record that grows
  // without end. A signal (EINTR) only interrupts the record, which goes
  // on; any other failure is an error, not a short record.
  record.clear();
  bool ended = false;  // the line feed was met
  bool any = false;    // a character was read
  int status = 0;
  ::flockfile(u->fp);
  for (;;) {
    errno = 0;
    const int c = getc_unlocked(u->fp);
    if (c == EOF) {
      if (std::ferror(u->fp) != 0) {
        const bool interrupted = errno == EINTR;
        std::clearerr(u->fp);
        // A stop asked for by a signal ends the input, so that the
        // program goes on to the place where it ends.
        if (interrupted && stop_signal_noted() == 0) continue;
        if (interrupted) break;
        status = ioerr_system;
      }
      break;
    }
    any = true;
    if (c == '\n') {
      ended = true;
      break;
    }
    if (record.size() >= max_record_length) {
      status = ioerr_record_too_long;
      break;
    }
    record.push_back(static_cast<char>(c));
  }
  ::funlockfile(u->fp);
  if (status != 0) return status;
  // The end of the file: a last line without a line feed is a record.
  if (!any) {
    u->at_eof = true;
    return iostat_end;
  }
  if (!ended) u->need_lf = true;  // the last line of the file has no line feed
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 0;
}

// Inside a block of parallel_blocks a line is written by the job's calling
// thread once the job is done, in block order: the files are the same on
// any thread count, and no line follows a stop of a later block.
int write_record(int unit, std::string_view record) {
  if (inside_parallel_block()) {
    on_calling_thread([unit, r = std::string(record)] { write_record(unit, r); });
    return 0;
  }
  if (int s = 0; bound_write(unit, record, true, s)) return s;
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  return formatted_write(*u, record, true);
}

int write_partial(int unit, std::string_view text) {
  if (inside_parallel_block()) {
    on_calling_thread([unit, t = std::string(text)] { write_partial(unit, t); });
    return 0;
  }
  if (int s = 0; bound_write(unit, text, false, s)) return s;
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  return formatted_write(*u, text, false);
}

int write_unformatted(int unit, const void* data, std::size_t bytes) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.form != OpenForm::unformatted) return ioerr_bad_access;
  if (u->opt.access == OpenAccess::stream) return raw_write(*u, data, bytes);
  if (bytes > 0x7fffffffu) return ioerr_bad_record;
  if (int s = prepare_write(*u)) return s;
  unsigned char m[4];
  put_le32(m, static_cast<std::uint32_t>(bytes));
  if (std::fwrite(m, 1, 4, u->fp) != 4) return ioerr_system;
  if (bytes && std::fwrite(data, 1, bytes, u->fp) != bytes) return ioerr_system;
  if (std::fwrite(m, 1, 4, u->fp) != 4) return ioerr_system;
  u->dirty = true;
  return 0;
}

int read_unformatted(int unit, void* data, std::size_t bytes) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.form != OpenForm::unformatted) return ioerr_bad_access;
  if (u->opt.access == OpenAccess::stream) return raw_read(*u, data, bytes);
  if (int s = prepare_read(*u)) return s;
  unsigned char m[4];
  const std::size_t got = std::fread(m, 1, 4, u->fp);
  if (got == 0 && std::feof(u->fp)) {
    u->at_eof = true;
    return iostat_end;
  }
  if (got != 4) return std::ferror(u->fp) ? ioerr_system : ioerr_bad_record;
  const std::uint32_t len = get_le32(m);
  if (len > 0x7fffffffu) return ioerr_bad_record;
  const std::size_t take = bytes < len ? bytes : len;
  if (take && std::fread(data, 1, take, u->fp) != take) return ioerr_bad_record;
  if (len > take && fseeko(u->fp, off_t(len - take), SEEK_CUR) != 0) return ioerr_system;
  unsigned char t[4];
  if (std::fread(t, 1, 4, u->fp) != 4 || get_le32(t) != len) return ioerr_bad_record;
  return bytes > len ? ioerr_record_too_short : 0;
}

int write_stream(int unit, const void* data, std::size_t bytes, std::optional<std::int64_t> pos) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.access != OpenAccess::stream) return ioerr_bad_access;
  if (!u->can_write) return ioerr_write_not_allowed;
  if (int s = seek_stream(*u, pos)) return s;
  if (pos) u->last = LastOp::none;
  return raw_write(*u, data, bytes);
}

int read_stream(int unit, void* data, std::size_t bytes, std::optional<std::int64_t> pos) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  if (u->opt.access != OpenAccess::stream) return ioerr_bad_access;
  if (!u->can_read) return ioerr_read_not_allowed;
  if (int s = seek_stream(*u, pos)) return s;
  if (pos) u->last = LastOp::none;
  return raw_read(*u, data, bytes);
}

void close_all_units() {
  auto& t = table();
  Lock lock(t.mu);
  std::vector<int> numbers;
  for (auto& [n, u] : t.units) numbers.push_back(n);
  for (int n : numbers) close_locked(n, false);
}

int commit_unit(int unit) {
  Lock lock(table().mu);
  Unit* u = nullptr;
  if (int s = check_unit(unit, u)) return s;
  return commit_locked(*u);
}

int commit_all_units() {
  auto& t = table();
  Lock lock(t.mu);
  int status = 0;
  for (auto& [n, u] : t.units)
    if (int s = commit_locked(*u); s && !status) status = s;
  while (!held.empty())
    if (int s = commit_held_one(held.front().target); s && !status) status = s;
  return status;
}

void hold_closed_outputs(bool on) {
  Lock lock(table().mu);
  holding = on;
}

bool closed_outputs_held() {
  Lock lock(table().mu);
  return holding;
}

int commit_held_outputs(std::string_view last_file, std::string* failed) {
  Lock lock(table().mu);
  if (!held_failure.empty()) {
    if (failed) *failed = held_failure;
    const int status = held_failure_status;
    drop_held_locked();
    return status;
  }
  if (held.empty()) return 0;
  // The order of the renames: as closed, the last file after the others.
  const std::string last = last_file.empty() ? std::string() : canonical_of(trimmed_name(last_file));
  std::vector<Held> order;
  for (auto& h : held)
    if (h.target != last) order.push_back(h);
  for (auto& h : held)
    if (h.target == last) {
      temporaries::mark_last(h.slot);
      order.push_back(h);
    }
  held.clear();
  std::vector<std::pair<std::string, std::string>> renames;
  for (auto& h : order) renames.emplace_back(h.temp, h.target);
  const std::string journal = temporaries::journal_name(last.empty() ? order.back().target : last);
  const bool journal_written = temporaries::write_journal(journal, renames);
  temporaries::set_renaming(true);
  int status = 0;
  for (auto& h : order) {
    if (::rename(h.temp.c_str(), h.target.c_str()) != 0) {
      ::unlink(h.temp.c_str());
      if (!status) {
        status = ioerr_system;
        if (failed) *failed = h.target;
      }
    }
    temporaries::release(h.slot);
  }
  if (journal_written) ::unlink(journal.c_str());
  temporaries::clear_journal();
  temporaries::set_renaming(false);
  return status;
}

void drop_held_outputs() {
  Lock lock(table().mu);
  drop_held_locked();
}

bool outputs_written_beside() {
  Lock lock(table().mu);
  return outputs_beside;
}

void set_outputs_written_beside(bool on) {
  Lock lock(table().mu);
  outputs_beside = on;
}

void set_stop_keeps_old_files(bool keep) {
  Lock lock(table().mu);
  stop_keeps_old_files = keep;
}

bool unit_written_beside(int unit) {
  Lock lock(table().mu);
  Unit* u = unit >= 0 ? find(unit) : nullptr;
  return u && !u->temp.empty();
}

void flush_all_units_for_stop() {
  auto& t = table();
  Lock lock(t.mu);
  if (stop_keeps_old_files) {
    std::vector<int> numbers;
    for (auto& [n, u] : t.units)
      if (!u->temp.empty()) numbers.push_back(n);
    for (int n : numbers) abandon_locked(n);
    drop_held_locked();
  }
  for (auto& [n, u] : t.units) {
    end_pending(*u);
    if (u->can_write) std::fflush(u->fp);
    u->dirty = false;
    commit_locked(*u);
  }
  while (!held.empty()) commit_held_one(held.front().target);
}

}  // namespace rt
