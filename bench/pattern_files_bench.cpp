// The library's pattern readers on files of 100,000 points: the free
// format (range line and counts ten a line) and the XYDATA form of
// XYSigma (x, y, sigma a line), points read per second; beside them
// numpy.loadtxt on the same XYSigma file, timed inside the interpreter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/units.h"

namespace {

namespace fs = std::filesystem;
namespace pf = klvr_pattern_files;

// Times six ways of reading pattern files that hold the same number of points, and reports points
// per second. bench_dir writes the inputs on its first call and returns the same folder
// afterwards; it is called ahead of the timed loops, so writing stays off the clock. The five
// library readers share read_file, which opens, reads and closes the file in each iteration and
// checks the result at the end. The constant points drives the generated data and the checks, but
// the pattern title and the end angle in the XML header are literal text and must be changed with
// it.
constexpr int points = 100000;

// Runs from 1000 to 1976 and repeats every 977 points: i = 976 gives 1976, i = 977 gives 1000.
// Every count therefore has four digits and fits the fixed columns used below.
int count_at(int i) { return 1000 + i % 977; }

// The vendor layouts as the instruments write them, counts count_at(i).
void write_vendor_files(const fs::path& p) {
  {
    std::ofstream f(p / "scan.xrdml");
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.5\" status=\"Completed\">\n"
         "  <xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
         "    <usedWavelength intended=\"K-Alpha 1\">\n"
         "      <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
         "      <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
         "      <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
         "      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
         "    </usedWavelength>\n"
         "    <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" status=\"Completed\">\n"
         "      <dataPoints>\n"
         "        <positions axis=\"2Theta\" unit=\"deg\">\n"
         "          <startPosition>5.000000</startPosition>\n"
         "          <endPosition>104.999000</endPosition>\n"
         "        </positions>\n"
         "        <commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n"
         "        <intensities unit=\"counts\">";
    // The blank goes before every count but the first, so none stands next to the tags.
    for (int i = 1; i <= points; ++i) f << (i > 1 ? " " : "") << count_at(i);
    f << "</intensities>\n      </dataPoints>\n    </scan>\n  </xrdMeasurement>\n</xrdMeasurements>\n";
  }
  {
    std::ofstream f(p / "counts.uxd");
    f << "; UXD benchmark file\n_FILEVERSION=1\n_WL1=1.540600\n_WL2=1.544390\n_WLRATIO=0.500000\n\n"
         "_START=5.000\n_STEPSIZE=0.001\n_STEPTIME=1.0\n_STEPCOUNT="
      << points << "\n_COUNTS\n";
    // Eight counts a line; the test for the last point ends the final line even if points is no
    // multiple of eight.
    for (int i = 1; i <= points; ++i) f << count_at(i) << (i % 8 == 0 || i == points ? "\n" : "   ");
  }
  {
    // BCOEF 500 and BCOEF2 0.1 centidegrees: 5 degrees in steps of 0.001.
    std::ofstream f(p / "gsas_std.dat");
    // 80 columns and the terminating null: the text is padded with blanks to a full record.
    char bank[81];
    std::snprintf(
        bank, sizeof bank, "%-80s",
        ("BANK 1 " + std::to_string(points) + " " + std::to_string(points / 10) + " CONST 500.0 0.1 0 0 STD").c_str());
    f << "GSAS constant wavelength benchmark\n" << bank << "\n";
    // Two columns, six columns and the null. Ten pairs of eight characters fill an 80-column line,
    // which gives the points / 10 = 10000 in the bank line.
    char pair[9];
    for (int i = 1; i <= points; ++i) {
      std::snprintf(pair, sizeof pair, "%2d%6d", 1, count_at(i));
      f << pair << (i % 10 == 0 || i == points ? "\n" : "");
    }
  }
}

// The files, written once (the first two by the library's writers).
const fs::path& bench_dir() {
  static const fs::path d = [] {
    fs::path p = fs::temp_directory_path() / "pattern_files_bench";
    fs::create_directories(p);
    pf::Diffraction_Pattern pat;
    // The arrays must have their size before the loop fills them, with indices from 1 to points.
    pf::allocate_diffraction_pattern(pat, points);
    pat.title = "Benchmark pattern of 100000 points";
    pat.scat_var = "2theta";
    pat.xmin = 5.0f;
    pat.step = 0.001f;
    pat.xmax = 5.0f + static_cast<float>(points - 1) * 0.001f;
    for (int i = 1; i <= points; ++i) {
      // Computed from the index instead of by adding the step, so rounding errors do not build up
      // and the last x equals xmax.
      pat.x(i) = 5.0f + static_cast<float>(i - 1) * 0.001f;
      pat.y(i) = 1000.0f + static_cast<float>(i % 977) + 0.25f;
      // Variance equal to intensity is the rule of counting statistics: y = 1001.25 means a sigma
      // of about 31.64.
      pat.variance(i) = pat.y(i);
    }
    pf::write_pattern_free((p / "free.dat").string(), pat);
    pf::write_pattern_xys((p / "pattern.xys").string(), pat);
    write_vendor_files(p);
    return p;
  }();
  return d;
}

void read_file(benchmark::State& state, const char* name,
               const std::function<void(int, pf::Diffraction_Pattern&)>& reader) {
  const std::string file = (bench_dir() / name).string();
  pf::Diffraction_Pattern pat;
  for (auto _ : state) {
    // Taking a unit, opening and closing belong to the measured time. The close releases the unit
    // before the next iteration asks for one.
    int unit = -1;
    klvr_string_utilities::get_logunit(unit);
    rt::open_old_readonly(unit, file);
    reader(unit, pat);
    rt::close_unit(unit);
    benchmark::DoNotOptimize(pat.y.data());
  }
  // Checked once after the loop, outside the timing, on the state that the last read left.
  if (pf::err_pattern_files || pat.npts != points) state.SkipWithError("the pattern did not read whole");
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_FreeFormat100000(benchmark::State& state) { read_file(state, "free.dat", pf::read_pattern_free); }
void BM_XySigma100000(benchmark::State& state) { read_file(state, "pattern.xys", pf::read_pattern_xysigma); }
void BM_Xrdml100000(benchmark::State& state) { read_file(state, "scan.xrdml", pf::read_pattern_xrdml); }
void BM_Uxd100000(benchmark::State& state) { read_file(state, "counts.uxd", pf::read_pattern_uxd); }
void BM_GsasStd100000(benchmark::State& state) {
  // The lambda gives the call the two-argument form that read_file expects of a reader.
  read_file(state, "gsas_std.dat", [](int unit, pf::Diffraction_Pattern& pat) { pf::read_pattern_gsas(unit, pat); });
}

// numpy.loadtxt on pattern.xys: each iteration's time is the fastest of
// three reads inside one run of the interpreter (its start not counted).
void BM_NumpyLoadtxtXySigma100000(benchmark::State& state) {
  const fs::path dir = bench_dir();
  const std::string out = (dir / "loadtxt.out").string();
  // Error output goes to the same file as the result. If text stands where the numbers should be,
  // extraction fails, rows stays 0 and the check below stops the benchmark.
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/pattern_files_loadtxt.py " +
                              (dir / "pattern.xys").string() + " 6 3 > " + out + " 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("numpy.loadtxt did not run");
      return;
    }
    std::ifstream f(out);
    double seconds = 0.0;
    long rows = 0;
    f >> seconds >> rows;
    if (rows != points) {
      state.SkipWithError("numpy.loadtxt read another number of points");
      return;
    }
    // Only the time reported by the script counts, so starting the shell and the interpreter stays
    // out of the rate.
    state.SetIterationTime(seconds);
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FreeFormat100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XySigma100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xrdml100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uxd100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsasStd100000)->Unit(benchmark::kMillisecond);
// UseManualTime makes SetIterationTime the clock; the fixed three iterations limit the run to
// three interpreter starts.
BENCHMARK(BM_NumpyLoadtxtXySigma100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
