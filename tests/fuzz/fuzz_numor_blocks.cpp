// The powder numor loader on arbitrary files. Byte 1 picks the instrument
// (modulo 5: VK3, QM7, TZ5, U7, RX6) and, by its value divided by 5, odd
// or even, a header-only load; the rest is the numor file. A failure must
// end in the module's error state, never in a crash or a read out of
// bounds; a numor that reads holds finite values within its tables.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/raw_data/numor_data.h"

namespace fs = std::filesystem;
namespace nd = klvr_numor_data;

namespace {

void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_numor_blocks_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    return true;
  }();
  (void)done;
}

void check_table(const rt::Array2<float>& t) {
  for (int j = 1; j <= t.cols(); ++j)
    for (int i = 1; i <= t.rows(); ++i)
      if (!std::isfinite(t(i, j))) __builtin_trap();
}

constexpr std::array<const char*, 5> instruments = {"VK3", "QM7", "TZ5", "U7", "RX6"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 262144) return 0;
  prepare();
  const std::string file = "in.numor";
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const char* instrument = instruments[data[0] % 5];
  const bool only = (data[0] / 5) % 2 == 1;
  nd::Numor_Powder_Type num;
  nd::load_powder_numor(file, instrument, num, only);
  if (nd::header_only) __builtin_trap();  // the load must put the flag back
  if (!nd::err_numor_data) {
    check_table(num.counts);
    check_table(num.frame_values);
  }
  // A reader failure names its file whenever it names a place.
  if (nd::err_numor_data && !nd::err_numor_data_where.empty() &&
      nd::err_numor_data_where.find(file) == std::string::npos)
    __builtin_trap();
  return 0;
}
