// The library's pattern readers on arbitrary files. Byte 1 picks the
// reader (modulo 17): 0 the free format, 1 XYSigma, 2 the ISIS banks (three
// places), 3 to 16 the reader by format keyword with the keywords below
// (PANALYTICAL with each of its extensions); the rest is the file. A failure must end in the module's error
// state with its place, never in a crash or a write out of bounds; a
// pattern that reads holds finite points within its arrays, and is written
// again by the three writers.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/units.h"

namespace fs = std::filesystem;
namespace pf = klvr_pattern_files;

namespace {

void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_pattern_files_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    return true;
  }();
  (void)done;
}

// A pattern read without error: its points lie inside its arrays and are
// finite.
void check(const pf::Diffraction_Pattern& p) {
  if (p.npts < 0 || p.npts > p.x.size() || p.npts > p.y.size() || p.npts > p.variance.size()) __builtin_trap();
  for (int i = 1; i <= p.npts; ++i)
    if (!std::isfinite(p.x(i)) || !std::isfinite(p.y(i))) __builtin_trap();
}

struct Keyword {
  const char* mode;
  const char* file;
};
constexpr std::array<Keyword, 14> keywords = {{{"QM7", "in.dat"},
                                               {"NLS", "in.dat"},
                                               {"NB7", "in.dat"},
                                               {"VK3", "in.dat"},
                                               {"VK3OLD", "in.dat"},
                                               {"DMC", "in.dat"},
                                               {"SOCABIM", "in.dat"},
                                               {"GSAS", "in.dat"},
                                               {"GSASTOF2", "in.dat"},
                                               {"TIMEVARIABLE", "in.dat"},
                                               {"PANALYTICAL", "in.csv"},
                                               {"PANALYTICAL", "in.udf"},
                                               {"PANALYTICAL", "in.jcp"},
                                               {"PANALYTICAL", "in.xrdml"}}};

void write_back(const pf::Diffraction_Pattern& p) {
  if (p.npts < 1) return;
  pf::write_pattern_free("out_free.dat", p);
  pf::write_pattern_instr5("out_instr5.dat", p, true);
  pf::write_pattern_xys("out.xys", p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  prepare();
  const int choice = data[0] % static_cast<int>(3 + keywords.size());
  const std::string file = choice < 3 ? "in.dat" : keywords[static_cast<std::size_t>(choice - 3)].file;
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  if (choice >= 3) {
    pf::Diffraction_Pattern p;
    pf::read_pattern_file(file, p, keywords[static_cast<std::size_t>(choice - 3)].mode);
    // Whatever a reader stored lies within the arrays.
    if (p.npts > 0 && p.y.size() > 0 && p.npts > p.y.size()) __builtin_trap();
    if (!pf::err_pattern_files) {
      check(p);
      write_back(p);
    }
  } else {
    int unit = -1;
    klvr_string_utilities::get_logunit(unit);
    if (rt::open_old_readonly(unit, file) != 0) __builtin_trap();
    if (choice < 2) {
      pf::Diffraction_Pattern p;
      if (choice == 0) pf::read_pattern_free(unit, p);
      else
        pf::read_pattern_xysigma(unit, p);
      if (!pf::err_pattern_files) {
        check(p);
        write_back(p);
      }
    } else {
      std::array<pf::Diffraction_Pattern, 3> pats{};
      int32_t numpat = 3;
      pf::read_pattern_isis(unit, rt::View1<pf::Diffraction_Pattern>(pats.data(), 3), numpat);
      if (!pf::err_pattern_files) {
        if (numpat < 0 || numpat > 3) __builtin_trap();
        for (int k = 0; k < numpat; ++k) check(pats[static_cast<std::size_t>(k)]);
        if (numpat > 0) write_back(pats[0]);
      }
    }
    rt::close_unit(unit);
  }
  // A reader failure names its file whenever it names a line.
  if (pf::err_pattern_files && !pf::err_pattern_files_where.empty() &&
      pf::err_pattern_files_where.find(file) == std::string::npos)
    __builtin_trap();
  return 0;
}
