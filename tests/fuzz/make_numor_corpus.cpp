// Writes tests/fuzz/corpus/fuzz_numor_blocks/: the powder numors of the
// numor tests' fixtures, each behind the byte that picks its instrument and
// header-only load in fuzz_numor_blocks (see the head of that driver).
// Built and run by hand from the top of the tree:
//   g++ -std=c++20 -I. -DKLVR_SOURCE_DIR=\".\" tests/fuzz/make_numor_corpus.cpp platform/runtime/*.cpp -o
//   /tmp/make_numor_corpus /tmp/make_numor_corpus tests/fuzz/corpus/fuzz_numor_blocks
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/library/raw_data/numor_fixtures.h"

namespace t = klvr_numor_test;

namespace {

// Instruments in the driver's order: VK3 0, QM7 1, TZ5 2, U7 3, RX6 4.
void put(const std::filesystem::path& dir, const std::string& name, int instrument, bool only,
         const t::Numor_Writer& w) {
  std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
  const char sel = static_cast<char>(instrument + (only ? 5 : 0));
  f << sel << w.text();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir);
  const auto flat = [](int c, int k) { return 10 * c + k; };
  put(dir, "vk3_3frames", 0, false, t::vk3_numor(12345, 3, 10.0f, 0.1f, flat, 6));
  put(dir, "vk3_header", 0, true, t::vk3_numor(12345, 2, 10.0f, 0.1f, flat, 6));
  put(dir, "qm7_one_f", 1, false, t::qm7_numor(100001, false, 20));
  put(dir, "qm7_two_f", 1, false, t::qm7_numor(200001, true, 20));
  put(dir, "qm7_two_f_header", 1, true, t::qm7_numor(200001, true, 20));
  put(dir, "tz5_3frames", 2, false, t::tz5_numor(1234, 3, 10));
  put(dir, "tz5_header", 2, true, t::tz5_numor(1234, 2, 10));
  put(dir, "u7_banks", 3, false, t::u7_numor(777, 1000.0f, 5.0f, flat));
  put(dir, "rx6_numor", 4, false, t::rx6_numor(654321, 1600));
  put(dir, "rx6_header", 4, true, t::rx6_numor(654321, 1600));
  return 0;
}
