// Running gofar as a child in a directory of the test's scratch directory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gofar_test {

namespace fs = std::filesystem;

struct Child_Run {
  int status = -1;
  std::string out;  // standard output
};

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline fs::path fixture(const std::string& name) {
  return fs::path(KLVR_SOURCE_DIR) / "tests/programs/gofar/fixtures" / name;
}

// A fresh directory under the scratch directory.
inline fs::path fresh_dir(const std::string& name) {
  const fs::path d = fs::current_path() / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Runs gofar in dir with the arguments (a shell word list) and the text on
// standard input.
inline Child_Run run_gofar(const fs::path& dir, const std::string& args, const std::string& input = "") {
  write_file(dir / "stdin.txt", input);
  const std::string cmd =
      "cd '" + dir.string() + "' && '" + GOFAR_EXE + "' " + args + " < stdin.txt > stdout.txt 2> stderr.txt";
  Child_Run r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(dir / "stdout.txt");
  fs::remove(dir / "stdin.txt");
  fs::remove(dir / "stdout.txt");
  fs::remove(dir / "stderr.txt");
  return r;
}

// The output of a command.
inline std::string capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace gofar_test
