// File helpers shared by the tests. Tests run in a scratch directory of
// their own (CTest's working directory); relative paths land there.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace klvr_test {

// The bytes of a file; empty when it cannot be opened.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A text split into lines at '\n' (a final line without '\n' counts; the
// empty text has no lines). Carriage returns are kept.
inline std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> v;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      v.emplace_back(text.substr(start));
      break;
    }
    v.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return v;
}

inline std::vector<std::string> read_lines(const std::filesystem::path& p) { return split_lines(read_file(p)); }

// Writes the bytes of a text to a file, replacing it.
inline void write_file(const std::filesystem::path& p, std::string_view text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The temporaries (".tmp") and commit journals (".commit") of outputs in a
// folder: what a run that ended soundly leaves none of.
inline std::vector<std::string> output_leftovers(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".tmp" || ext == ".commit") found.push_back(e.path().filename().string());
  }
  return found;
}

// A path in the source tree, given relative to its top.
inline std::filesystem::path source_path(std::string_view rel) {
  return std::filesystem::path(KLVR_SOURCE_DIR) / std::filesystem::path(rel);
}

// A suite folder of the test's own, <dir>/suite, holding the help page
// Html/<page>, made TESSARO (the test unsets it again); the page's path.
inline std::filesystem::path suite_with_help_page(const std::filesystem::path& dir, std::string_view page) {
  const std::filesystem::path html = dir / "suite" / "Html";
  std::filesystem::create_directories(html);
  write_file(html / page, "<html><body><p>Help</p></body></html>\n");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  return html / page;
}

// While it lives, no file of the process grows (its file size limit is 0,
// SIGXFSZ ignored): every write of a byte fails with EFBIG, the
// superuser's too, while files are still created. A write that fails half
// way, without a full disk.
class WritesFail {
 public:
  WritesFail() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit none = old_;
    none.rlim_cur = 0;
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~WritesFail() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
  rlimit old_{};
  void (*old_signal_)(int) = SIG_DFL;
};

// While it lives, the process opens no new file: its descriptor limit is
// its lowest free descriptor, so every open fails with EMFILE, the
// superuser's too. A file that cannot be created beside another.
class OpensFail {
 public:
  OpensFail() {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    const int lowest = ::fcntl(0, F_DUPFD, 0);
    if (lowest >= 0) ::close(lowest);
    rlimit none = old_;
    none.rlim_cur = lowest >= 0 ? static_cast<rlim_t>(lowest) : 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
  }
  ~OpensFail() { ::setrlimit(RLIMIT_NOFILE, &old_); }
  OpensFail(const OpensFail&) = delete;
  OpensFail& operator=(const OpensFail&) = delete;

 private:
  rlimit old_{};
};

}  // namespace klvr_test
