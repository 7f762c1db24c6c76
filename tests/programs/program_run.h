// Running a program of the suite as a child in a folder of the scratch
// directory, and looking at what it left there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace program_test {

// A fresh folder of the scratch directory.
inline std::filesystem::path fresh_dir(const std::string& name) {
  const std::filesystem::path d = std::filesystem::current_path() / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Runs the program with the arguments in dir (standard input from
// stdin_text, which then ends: a program never waits).
inline klvr_test::ProcessResult run_in(const std::filesystem::path& dir, const std::string& program,
                                       const std::vector<std::string>& args, const std::string& stdin_text = {}) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(program, args, stdin_text);
  std::filesystem::current_path(back);
  return r;
}

// The names of the files below dir, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) v.push_back(std::filesystem::relative(e.path(), dir).generic_string());
  std::sort(v.begin(), v.end());
  return v;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

inline int count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace program_test
