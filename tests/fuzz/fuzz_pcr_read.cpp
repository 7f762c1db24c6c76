// The control-file phase reader on arbitrary files (every phase number,
// outside the file's phases too) and the phase locator on the same file.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/fuzz/common.h"

namespace sf = klvr_structure_files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 16384) return 0;
  const int phase = static_cast<int>(data[0] % 24) - 1;  // -1 .. 22
  const int columns = 1 + data[1] % 4;                   // the caller's table for the locator
  const std::vector<std::string> parts = fuzz::split(data + 2, size - 2, '\n');
  std::vector<std::string> lines;
  std::string text;
  for (const std::string& l : parts) {
    lines.push_back(rt::ftext(132, l));
    text += l + "\n";
  }
  const int n = static_cast<int>(lines.size());
  const rt::View1<const std::string> v(lines.data(), n);

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::init_err_structure_files();
  sf::read_pcr_structure(v, n, cell, spg, atoms, std::nullopt, phase);

  // The locator reads the file by name: one scratch file per process.
  static const std::string name =
      (std::filesystem::temp_directory_path() / ("fuzz_pcr_read_" + std::to_string(getpid()) + ".pcr")).string();
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << text;
  }
  std::vector<std::string> names(static_cast<std::size_t>(columns), std::string(40, ' '));
  rt::Array2<int32_t> ranges(2, columns, 0);
  int32_t np = 0;
  sf::locate_pcr_phases(name, np, rt::View1<std::string>(names.data(), columns), ranges);
  return 0;
}
