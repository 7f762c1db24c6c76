// The transforms of the FFT module on the lengths its callers use, in grid
// points per second ("points"), beside numpy.fft (pocketfft, double
// precision) timed on the same input in the same run by bench/fft_numpy.py
// ("numpy_points"; docs/performance.md gives the ratio):
//   fft_mixed_1d forward, n = 4096, 3999 (3 x 31 x 43), 8191 (prime), 30030;
//   fft_1d forward, n = 2^16;
//   fft_3d with isign -1 (the Fourier syntheses), 64^3, 128^3, 64 x 64 x 128.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/fft/fourier_transforms.h"

namespace {

namespace ft = klvr_fourier_transforms;
using cf = std::complex<float>;

// The fixed seed gives the same values for a given length on every call, so the timed transform
// and the numpy script work on identical data, and a cached numpy time stays valid when the
// benchmark is entered again.
std::vector<cf> random_input(std::size_t n) {
  std::mt19937 gen(2024);
  std::normal_distribution<float> d;
  std::vector<cf> v(n);
  for (auto& z : v) z = cf(d(gen), d(gen));
  return v;
}

// numpy's seconds per transform of the same input, once per case.
double numpy_seconds(const std::string& kind, const std::string& shape, const std::vector<cf>& x) {
  // Google Benchmark may enter a benchmark function several times while it settles the iteration
  // count; the static map keeps Python from being started each time. The key, such as "fftn
  // 64x64x128", leaves out the data, so callers must pass the same input for the same kind and
  // shape.
  static std::map<std::string, double> seen;
  const std::string key = kind + " " + shape;
  if (auto it = seen.find(key); it != seen.end()) return it->second;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id keeps the scratch files of simultaneous runs apart.
  const std::string stem = (dir / ("klvr_fft_bench_" + std::to_string(::getpid()))).string();
  {
    // The inner block closes the stream, which flushes the data before the script opens the file.
    std::ofstream out(stem + ".bin", std::ios::binary);
    // Raw pairs of floats without a header, 8 bytes a point (32,768 bytes for n = 4096), so the
    // shape has to travel on the command line.
    out.write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * sizeof(cf)));
  }
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/fft_numpy.py " + kind +
                              " " + stem + ".bin " + shape + " > " + stem + ".txt";
  // Zero stands for failure: it remains if the command returns nonzero or no number can be read.
  // It is cached like a real time, so a failed case is not tried again.
  double s = 0.0;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(stem + ".txt");
    in >> s;
  }
  std::filesystem::remove(stem + ".bin");
  std::filesystem::remove(stem + ".txt");
  seen[key] = s;
  return s;
}

void report(benchmark::State& state, double points, double numpy_s) {
  // The library multiplies an iteration-invariant counter by the iterations and divides by the
  // time, so the caller passes the points of one transform. The numpy rate is formed by hand: 4096
  // points in 20 us give 204.8 million per second.
  state.counters["points"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
  if (numpy_s > 0.0) {
    state.counters["numpy_points"] = points / numpy_s;
    state.SetLabel("numpy " + std::to_string(numpy_s * 1e6) + " us");
  } else {
    state.SetLabel("numpy timing failed");
  }
}

void BM_fft_mixed_1d(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<cf> x = random_input(static_cast<std::size_t>(n));
  const double numpy_s = numpy_seconds("fft", std::to_string(n), x);
  for (auto _ : state) {
    // The input is const and the result a new array, so nothing has to be restored between
    // iterations; creating and releasing the result is part of the time.
    rt::Array1<cf> y = ft::fft_mixed_1d(rt::View1<const cf>(x.data(), n));
    benchmark::DoNotOptimize(y.data());
  }
  report(state, n, numpy_s);
}
BENCHMARK(BM_fft_mixed_1d)->Arg(4096)->Arg(3999)->Arg(8191)->Arg(30030)->Unit(benchmark::kMicrosecond);

void BM_fft_1d(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<cf> x = random_input(static_cast<std::size_t>(n));
  const double numpy_s = numpy_seconds("fft", std::to_string(n), x);
  std::vector<cf> a(x.size());
  for (auto _ : state) {
    // The transform overwrites its argument, so each iteration needs a fresh copy or it would
    // transform the previous output. The copy is made with the clock stopped.
    state.PauseTiming();
    a = x;
    state.ResumeTiming();
    ft::fft_1d(rt::View1<cf>(a.data(), n));
    benchmark::DoNotOptimize(a.data());
  }
  report(state, n, numpy_s);
}
BENCHMARK(BM_fft_1d)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);

void BM_fft_3d(benchmark::State& state) {
  const std::array<int, 3> n{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2))};
  // The cast on the first factor makes the whole product std::size_t arithmetic.
  const std::size_t total = static_cast<std::size_t>(n[0]) * n[1] * n[2];
  const std::vector<cf> x = random_input(total);
  const std::string shape = std::to_string(n[0]) + "x" + std::to_string(n[1]) + "x" + std::to_string(n[2]);
  const double numpy_s = numpy_seconds("fftn", shape, x);
  std::vector<cf> a(total);
  int32_t flag = 0;
  for (auto _ : state) {
    state.PauseTiming();
    a = x;
    state.ResumeTiming();
    ft::fft_3d(ft::View_N<cf, 3>(a.data(), n), -1, flag);
    benchmark::DoNotOptimize(a.data());
  }
  // Tested once after the loop, on the value the calls left; a nonzero flag reports the case as an
  // error instead of a speed.
  if (flag != 0) state.SkipWithError("fft_3d refused the extents");
  report(state, static_cast<double>(total), numpy_s);
}
BENCHMARK(BM_fft_3d)->Args({64, 64, 64})->Args({128, 128, 128})->Args({64, 64, 128})->Unit(benchmark::kMillisecond);

}  // namespace
