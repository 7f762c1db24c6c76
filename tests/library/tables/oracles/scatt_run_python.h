// Runs an oracle script of this directory through the interpreter the build
// names (KLVR_PYTHON) and returns what it printed. A test that calls it
// fails, rather than skips, when the interpreter or its libraries are
// missing: the script then exits non-zero.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace scatt_oracle {

struct Result {
  int status = -1;
  std::string out;
};

inline Result run(const std::string& script, const std::string& args = {}) {
  const std::string cmd = std::string(KLVR_PYTHON) + " " + KLVR_SOURCE_DIR + "/tests/library/tables/oracles/" +
                          script + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  r.status = pclose(p);
  return r;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace scatt_oracle
