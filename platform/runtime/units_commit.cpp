// The table of temporaries, the journal of a renamed set, and the clean-up
// of what a killed run left.
#include "platform/runtime/units_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rt {

namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 256;
constexpr std::size_t kPathSize = 4096;

// What a slot holds.
enum SlotState : int {
  slot_free = 0,
  slot_filling = 1,  // its names are being copied in: no file yet
  slot_writing = 2,  // a temporary of a connected unit (or about to be created)
  slot_held = 3,     // complete, waiting for the renames of its set
  slot_last = 4,     // complete, the file of its set renamed last
};

struct Slot {
  std::atomic<int> state{slot_free};
  char temp[kPathSize];
  char target[kPathSize];
  // The target is the empty file that the opening created (its device and
  // inode): it goes with a temporary that is removed.
  std::atomic<int> placeholder{0};
  dev_t dev = 0;
  ino_t ino = 0;
};

// The empty file that an opening created, when it is still that file.
void remove_placeholder_of(const Slot& s) {
  if (s.placeholder.load() == 0) return;
  struct stat st {};
  if (::lstat(s.target, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_dev == s.dev &&
      st.st_ino == s.ino)
    ::unlink(s.target);
}

// Static storage, there before any signal can come.
Slot slots[kSlots];
char journal_path[kPathSize];
std::atomic<int> journal_set{0};
std::atomic<int> renaming{0};

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool copy_name(char* to, const std::string& from) {
  if (from.size() + 1 > kPathSize) return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

int take_slot(const std::string& temp, const std::string& target) {
  for (int i = 0; i < kSlots; ++i) {
    int expected = slot_free;
    if (!slots[i].state.compare_exchange_strong(expected, slot_filling)) continue;
    if (!copy_name(slots[i].temp, temp) || !copy_name(slots[i].target, target)) {
      slots[i].state.store(slot_free);
      return -1;
    }
    slots[i].state.store(slot_writing);
    return i;
  }
  return -1;
}

bool is_letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The length of the file name in front of ".XXXXXX.tmp", or 0 when name is
// not a temporary's.
std::size_t temporary_stem_length(std::string_view name) {
  constexpr std::size_t tail = 11;  // ".XXXXXX.tmp"
  if (name.size() <= tail || name.substr(name.size() - 4) != ".tmp") return 0;
  const std::size_t dot = name.size() - tail;
  if (name[dot] != '.') return 0;
  for (std::size_t i = dot + 1; i < dot + 7; ++i)
    if (!is_letter_or_digit(name[i])) return 0;
  return dot;
}

std::string journal_of(std::string_view last_file) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(fs::path(std::string(last_file)), ec), ec);
  return p.string() + ".commit";
}

}  // namespace

void settle_temporaries_on_signal() noexcept {
  if (renaming.load() != 0) {
    for (int pass : {int(slot_held), int(slot_last)})
      for (auto& s : slots)
        if (s.state.load() == pass) ::rename(s.temp, s.target);
  }
  if (journal_set.load() != 0) ::unlink(journal_path);
  const bool keep_held = renaming.load() != 0;
  for (auto& s : slots) {
    const int st = s.state.load();
    if (st == slot_writing || (!keep_held && (st == slot_held || st == slot_last))) {
      ::unlink(s.temp);
      remove_placeholder_of(s);
    }
  }
}

int finish_interrupted_commit(std::string_view last_file) {
  const std::string journal = journal_of(last_file);
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::vector<std::string> names;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) break;  // a journal cut short names nothing more
    names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  int renamed = 0;
  const fs::path folder = fs::path(journal).parent_path();
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    const std::string& temp = names[i];
    const std::string& target = names[i + 1];
    // Only a temporary of the file itself, beside it, and only a file of
    // the journal's own folder named without a detour: a journal is a file
    // anybody may have placed there, and its names are not trusted.
    const fs::path t(target);
    std::error_code ec;
    const bool in_folder = t.is_absolute() && t.lexically_normal() == t && t.has_filename() && t.filename() != "." &&
                           t.filename() != ".." && fs::weakly_canonical(t.parent_path(), ec) == folder && !ec;
    const bool its_temporary =
        temporary_stem_length(temp) == target.size() && temp.compare(0, target.size(), target) == 0;
    if (!in_folder || !its_temporary) {
      const std::string note = " => The commit journal " + journal + " names " + target +
                               (in_folder ? " with a temporary not its own" : ", a file outside its folder") +
                               ": left as it is";
      std::fprintf(stderr, "%s\n", note.c_str());
      continue;
    }
    if (::rename(temp.c_str(), target.c_str()) == 0) ++renamed;
  }
  ::unlink(journal.c_str());
  return renamed;
}

bool settle_left_outputs(std::string_view stem, std::string_view last_file) {
  const fs::path s{std::string(stem)};
  std::error_code ec;
  const fs::path dir = fs::weakly_canonical(fs::absolute(s.has_parent_path() ? s.parent_path() : fs::path("."), ec), ec);
  // One descriptor per directory marked, left open on purpose: the mark
  // (a shared lock) lasts as long as the process. A second call converts
  // the same lock, so that the process never counts as another run.
  static std::vector<std::pair<std::string, int>> marked;
  int fd = -1;
  for (const auto& [d, f] : marked)
    if (d == dir.string()) fd = f;
  if (fd < 0) {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    marked.emplace_back(dir.string(), fd);
  }
  int r = 0;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  const bool alone = r == 0;
  // Settled under the exclusive lock: a run that starts meanwhile waits
  // for its mark until the settling is over.
  if (alone) {
    finish_interrupted_commit(last_file);
    remove_left_temporaries(stem);
  }
  do r = ::flock(fd, LOCK_SH);
  while (r != 0 && errno == EINTR);
  return alone;
}

int remove_left_temporaries(std::string_view stem) {
  const fs::path s{std::string(stem)};
  const std::string prefix = s.filename().string();
  if (prefix.empty()) return 0;
  const fs::path dir = s.has_parent_path() ? s.parent_path() : fs::path(".");
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t n = temporary_stem_length(name);
    if (n <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char next = name[prefix.size()];
    if (next != '.' && next != '_' && !(next >= '0' && next <= '9')) continue;
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    const fs::path full = fs::weakly_canonical(fs::absolute(it->path(), e2), e2);
    if (temporaries::registered(full.string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

namespace temporaries {

void fill_letters(char* x) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<std::uint64_t> counter{0};
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::uint64_t v = mixed(static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
                          (static_cast<std::uint64_t>(::getpid()) << 44) ^ mixed(counter++));
  for (int i = 0; i < 6; ++i) {
    x[i] = alphabet[v % 62];
    v /= 62;
  }
}

int create(const std::string& target, std::string& temp, int& slot) {
  const fs::path t(target);
  std::string name = (t.parent_path() / (t.filename().string() + ".XXXXXX.tmp")).string();
  char* letters = name.data() + name.size() - 10;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_letters(letters);
    // Named in the table before the file exists, so that a signal never
    // finds a temporary it does not know.
    slot = take_slot(name, target);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      temp = name;
      return fd;
    }
    const int e = errno;
    release(slot);
    slot = -1;
    if (e != EEXIST) return -1;
  }
  return -1;
}

void mark_held(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(slot_held);
}

void mark_last(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(slot_last);
}

void release(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].placeholder.store(0);
  slots[slot].state.store(slot_free);
}

void mark_placeholder(int slot, dev_t dev, ino_t ino) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].dev = dev;
  slots[slot].ino = ino;
  slots[slot].placeholder.store(1);
}

void set_journal(const std::string& path) {
  journal_set.store(0);
  if (copy_name(journal_path, path)) journal_set.store(1);
}

void clear_journal() { journal_set.store(0); }

void set_renaming(bool on) { renaming.store(on ? 1 : 0); }

bool registered(const std::string& temp) {
  for (auto& s : slots) {
    const int st = s.state.load();
    if (st != slot_free && st != slot_filling && temp == s.temp) return true;
  }
  return false;
}

std::string journal_name(std::string_view last_file) { return journal_of(last_file); }

bool write_journal(const std::string& journal, const std::vector<std::pair<std::string, std::string>>& renames) {
  std::string text;
  for (const auto& [temp, target] : renames) {
    text.append(temp).push_back('\0');
    text.append(target).push_back('\0');
  }
  std::string temp;
  int slot = -1;
  const int fd = create(journal, temp, slot);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0) ok = false;
  if (ok) {
    set_journal(journal);
    ok = ::rename(temp.c_str(), journal.c_str()) == 0;
    if (!ok) clear_journal();
  }
  if (!ok) ::unlink(temp.c_str());
  release(slot);
  return ok;
}

}  // namespace temporaries

}  // namespace rt
