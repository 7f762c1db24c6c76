// Replays a corpus through a fuzz driver without libFuzzer:
//   <driver> <scratch directory> [-suffix=<ending>] <file or folder>...
// The scratch directory is emptied and made the working and temporary
// directory (TMPDIR) before the first input, so that the driver's own
// scratch folders land in it. A folder gives its regular files in name
// order (not its subfolders); -suffix keeps only the files of the folders
// that follow whose names end so. Each input is named on standard error
// before it runs, so that a crash points at its file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::vector<char> slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scratch directory> [-suffix=<ending>] <file or folder>...\n", argv[0]);
    return 2;
  }
  const fs::path scratch = fs::absolute(argv[1]);
  std::vector<fs::path> inputs;
  std::string suffix;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-suffix=", 0) == 0) {
      suffix = arg.substr(8);
      continue;
    }
    const fs::path p = fs::absolute(arg);
    if (fs::is_directory(p)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file() && ends_with(e.path().filename().string(), suffix)) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      if (files.empty()) {
        std::fprintf(stderr, "replay: no input in %s\n", p.c_str());
        return 2;
      }
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(p)) {
      inputs.push_back(p);
    } else {
      std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", p.c_str());
      return 2;
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  fs::current_path(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  for (const fs::path& p : inputs) {
    std::fprintf(stderr, "replay: %s\n", p.c_str());
    std::fflush(stderr);
    const std::vector<char> bytes = slurp(p);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs\n", inputs.size());
  return 0;
}
