// The control-file reader and writer on arbitrary files: read the input as
// <code>.pcr in a scratch directory that holds the small data, resolution
// and .spr files the corpus names and a dimensions file with small limits;
// when it reads, it is written back, and the written file must read again
// and write identically. The resolution files are not read here (a stub
// takes the reader's place): fuzz_pattern_data reads them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void stub_resolution_reader(int) {}

const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("fuzz_control_file_" + std::to_string(getpid()));
    fs::create_directories(d);
    for (const char* n : {"data1.dat", "data2.dat", "data3.int", "res1.irf", "res2.irf", "prof.spr", "fz.dat"}) {
      std::ofstream f(d / n);
      f << "1 1\n";
    }
    // Small arrays: every reading sizes them again, and the standard sizes
    // would take most of the time.
    std::ofstream(d / "tessaro.dim") << "MaxPOINT=2000\nMaxREFLX=2000\nMaxPARAM=500\nMaxOVERL=512\n";
    fs::current_path(d);
    rt::throw_on_stop();
    tessaro::resolution_file_reader = stub_resolution_reader;
    return d;
  }();
  return dir;
}

int read_and_write(const std::string& text) {
  {
    std::ofstream f(scratch() / "fz.pcr", std::ios::binary | std::ios::trunc);
    f << text;
  }
  tessaro::run_identity.data_file_name(1) = rt::ftext(512);
  tessaro::screen_state.run_mode = 0;
  return tessaro::rewrite_control_file("fz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 32768) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (read_and_write(text) != 0) return 0;
    // The first write leaves fz.pcr or fz.new: make it the control file.
    std::string first = fs::exists(scratch() / "fz.new") ? slurp(scratch() / "fz.new") : slurp(scratch() / "fz.pcr");
    fs::remove(scratch() / "fz.new");
    if (read_and_write(first) != 0) std::abort();  // the written file must read again
    std::string second = fs::exists(scratch() / "fz.new") ? slurp(scratch() / "fz.new") : slurp(scratch() / "fz.pcr");
    fs::remove(scratch() / "fz.new");
    if (second != first) std::abort();  // and write identically
  } catch (const rt::ProgramStopped&) {
    rt::close_all_units();
  }
  return 0;
}
