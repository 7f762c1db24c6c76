// fetcha as a user runs it over a day of the tube bank (128 tubes of 128
// cells): 200 numors written by the program's fixture script
// (tests/programs/fetcha/make_numors.py), read, summed ten by ten into the
// tube image and integrated into 20 patterns; and the information listing
// of the same 200 numors. Numors per second. The numors are written once
// into a scratch folder of the system's temporary directory, removed at
// the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"

namespace {

namespace fs = std::filesystem;

constexpr int numor_count = 200;
constexpr int first_numor = 100001;

struct Scratch {
  fs::path dir;
  bool ok = false;
  Scratch() {
    dir = fs::temp_directory_path() / ("fetcha_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "answer.txt") << "\n";
    const std::string command = std::string(KLVR_PYTHON) + " " + KLVR_SOURCE_DIR +
                                "/tests/programs/fetcha/make_numors.py " + (dir / "data").string() + " " +
                                std::to_string(first_numor) + " pxa " + std::to_string(numor_count);
    ok = std::system(command.c_str()) == 0;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

void run_line(benchmark::State& bs, const std::vector<std::string>& args) {
  Scratch& s = scratch();
  if (!s.ok) {
    bs.SkipWithError("the fixture script failed");
    return;
  }
  const fs::path back = fs::current_path();
  fs::current_path(s.dir);
  rt::open_unit(6, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
  for (auto _ : bs) {
    bs.PauseTiming();
    rt::open_old_readonly(5, "answer.txt");
    bs.ResumeTiming();
    fetcha::run_fetcha(args);
    bs.PauseTiming();
    rt::close_unit(5);
    bs.ResumeTiming();
  }
  rt::close_unit(6);
  fs::current_path(back);
  bs.SetItemsProcessed(int64_t(bs.iterations()) * numor_count);
}

const std::string first = std::to_string(first_numor), last = std::to_string(first_numor + numor_count - 1);

// The whole line: reading, the tube image of each group of ten, its
// vertical integration and the pattern file.
void BM_TubeBankLine(benchmark::State& bs) {
  run_line(bs, {"-ins", "pxa", "-num", first, last, "-dir", "data", "-add", "N", "10", "-cod", "day"});
}
BENCHMARK(BM_TubeBankLine)->Unit(benchmark::kMillisecond);

// The information listing of the same numors.
void BM_InformationListing(benchmark::State& bs) {
  run_line(bs, {"-ins", "pxa", "-num", first, last, "-dir", "data", "-inf"});
}
BENCHMARK(BM_InformationListing)->Unit(benchmark::kMillisecond);

}  // namespace
