// The XL9 numor reader on arbitrary files. Byte 1: bit 0 a header-only
// load first, bits 1 to 3 pick the frame lists of the two reads that
// follow on the same record (all frames, or lists going forward, back and
// beyond the numor); the rest is the numor file. A failure must end in the
// module's error state, never in a crash; the frames read fill tables of
// the sizes the header gives, one column per selected frame.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/units.h"

namespace fs = std::filesystem;
namespace nd = klvr_numor_data;

namespace {

void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_xl9_numor_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    return true;
  }();
  (void)done;
}

const std::array<std::vector<int32_t>, 8> lists = {{{},
                                                    {1},
                                                    {3, 1},
                                                    {0, 3, 3, 99},
                                                    {10, 2, 10},
                                                    {11},
                                                    {-1, 2},
                                                    {2, 4, 6, 8, 1}}};

void load(const std::string& file, nd::Numor_Sxtal_Type& num, int pick, bool only) {
  const std::vector<int32_t>& l = lists[static_cast<std::size_t>(pick)];
  const rt::View1<const int32_t> v(l.data(), static_cast<int>(l.size()));
  nd::load_sxtal_numor(file, "XL9", num, only, pick == 0 ? std::nullopt : std::optional(v));
  if (nd::header_only) __builtin_trap();
  if (nd::err_numor_data || only) return;
  const int n = num.selected_frames.size();
  if (num.counts.cols() != n || num.frame_values.cols() != n || num.counts.rows() != num.n_pixels) __builtin_trap();
  for (int i = 1; i <= n; ++i) {
    if (num.selected_frames(i) < 1 || num.selected_frames(i) > num.n_frames) __builtin_trap();
    for (int r = 1; r <= num.frame_values.rows(); ++r)
      if (!std::isfinite(num.frame_values(r, i))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 262144) return 0;
  prepare();
  const std::string file = "in.numor";
  // The reader keeps its file connected; each input is a new file.
  const auto release = [&] {
    const int unit = rt::unit_of_file(file);
    if (unit > 0) rt::close_unit(unit);
  };
  release();
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  nd::Numor_Sxtal_Type num;
  if (data[0] & 1) load(file, num, 0, true);
  const int pick = (data[0] >> 1) & 7;
  load(file, num, pick, false);
  load(file, num, (pick + 3) & 7, false);
  if (nd::err_numor_data && !nd::err_numor_data_where.empty() &&
      nd::err_numor_data_where.find(file) == std::string::npos)
    __builtin_trap();
  release();
  return 0;
}
