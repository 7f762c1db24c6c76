// Data reduction of 200,000 observations of an orthorhombic crystal
// (P n m a, 9.6 x 10.4 x 8.8 A, every reflection of the full sphere to
// 0.5 A measured about seven times with noise, layout 4): the ordering by
// two-theta and the merging of equivalents timed apart, each from the
// state the run has before the stage, and the whole run of the program.
// Observations per second. The files are written once into a scratch
// folder of the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"

namespace {

namespace fs = std::filesystem;

constexpr int observation_count = 200000;
constexpr double cell_a = 9.6, cell_b = 10.4, cell_c = 8.8, wavelength = 0.71, d_min = 0.5;

// The scratch folder with code.red, obs.hkl and an answer for the final
// prompt; made on first use.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / ("reduxa_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "code.red") << "TITLE Orthorhombic crystal, P n m a: 200000 observations\n"
                                       "INPFIL obs.hkl\nOUTFIL code\nHKL_T 4\nSPGR P n m a\n"
                                       "CELL 9.6 10.4 8.8 90 90 90\nWAVE 0.71\nWARN 0.25\n";
    std::ofstream(dir / "answer.txt") << "\n";
    write_observations(dir / "obs.hkl");
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void write_observations(const fs::path& file) {
    // Every reflection of the sphere, all signs; the true intensity depends
    // on |h|, |k|, |l| only (point group m m m), falling with sin(theta)/lambda.
    struct Hkl {
      int h, k, l;
    };
    std::vector<Hkl> sphere;
    const int hm = int(cell_a / d_min), km = int(cell_b / d_min), lm = int(cell_c / d_min);
    for (int h = -hm; h <= hm; ++h)
      for (int k = -km; k <= km; ++k)
        for (int l = -lm; l <= lm; ++l) {
          const double s2 = h * h / (cell_a * cell_a) + k * k / (cell_b * cell_b) + l * l / (cell_c * cell_c);
          if ((h != 0 || k != 0 || l != 0) && s2 <= 1.0 / (d_min * d_min)) sphere.push_back({h, k, l});
        }
    std::vector<int> pick(observation_count);
    for (int i = 0; i < observation_count; ++i) pick[i] = i % int(sphere.size());
    std::mt19937 rng(20261228u);
    std::shuffle(pick.begin(), pick.end(), rng);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::ofstream out(file);
    for (int i = 0; i < observation_count; ++i) {
      const Hkl& r = sphere[pick[i]];
      const int ah = std::abs(r.h), ak = std::abs(r.k), al = std::abs(r.l);
      const double s2 = (ah * ah / (cell_a * cell_a) + ak * ak / (cell_b * cell_b) + al * al / (cell_c * cell_c)) / 4;
      const uint32_t hash = uint32_t(ah * 73856093) ^ uint32_t(ak * 19349663) ^ uint32_t(al * 83492791);
      const double truth = (20.0 + 8000.0 * double(hash % 1000) / 1000.0) * std::exp(-2.0 * s2);
      const double sigma = std::sqrt(truth) + 0.02 * truth;
      const double tt = 2.0 * std::asin(wavelength * std::sqrt(s2)) * 180.0 / M_PI;
      out << rt::fmt("(i6,3i4,2f10.2,4f8.2)", i + 1, r.h, r.k, r.l, float(truth + sigma * noise(rng)), float(sigma),
                     float(tt), float(tt / 2), 0.0f, 0.0f)
          << "\n";
    }
    out << rt::fmt("(i6)", 0) << "\n";
  }
};

const Scratch& scratch() {
  static const Scratch s;
  return s;
}

void reset_run() {
  reduxa::settings = reduxa::Reduction_Settings_Type{};
  reduxa::obs.assign(1, reduxa::Observation_Type{});
  reduxa::indep.assign(1, reduxa::Independent_Reflection_Type{});
  reduxa::stats = reduxa::Run_Statistics{};
}

void open_outputs(const fs::path& dir) {
  const rt::OpenOptions opt{rt::OpenStatus::replace, rt::OpenAction::write};
  rt::open_unit(reduxa::unit_out, (dir / "stage.out").string(), opt);
  rt::open_unit(reduxa::unit_int, (dir / "stage.int").string(), opt);
  rt::open_unit(reduxa::unit_rej, (dir / "stage.rej").string(), opt);
}

void close_outputs() {
  rt::close_unit(reduxa::unit_out);
  rt::close_unit(reduxa::unit_int);
  rt::close_unit(reduxa::unit_rej);
}

// The state of the run as it stands before the ordering: the input file
// read, the observations read, the space group built. Screen lines go to
// /dev/null while the stages run.
struct Stages {
  std::vector<reduxa::Observation_Type> read, ordered;
  reduxa::Reduction_Settings_Type settings;
  Stages() {
    const fs::path& dir = scratch().dir;
    rt::open_unit(6, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
    reset_run();
    rt::assign(reduxa::settings.control_file, (dir / "code.red").string());
    rt::open_old_readonly(reduxa::unit_red, reduxa::settings.control_file);
    std::string title;
    rt::read_record(reduxa::unit_red, title);
    reduxa::read_reduxa_input();
    rt::close_unit(reduxa::unit_red);
    rt::assign(reduxa::settings.hkl_file, (dir / "obs.hkl").string());
    klvr_math_general::set_epsg(0.01f);
    rt::open_old_readonly(reduxa::unit_hkl, reduxa::settings.hkl_file);
    reduxa::read_observations();
    rt::close_unit(reduxa::unit_hkl);
    read = reduxa::obs;
    reduxa::order_observations();
    ordered = reduxa::obs;
    klvr_crystallographic_symmetry::set_spacegroup(reduxa::settings.spg_symbol, reduxa::spg);
    settings = reduxa::settings;
    rt::close_unit(6);
  }
};

const Stages& stages() {
  static const Stages s;
  return s;
}

void BM_OrderObservations(benchmark::State& bs) {
  const Stages& st = stages();
  for (auto _ : bs) {
    bs.PauseTiming();
    reduxa::obs = st.read;
    bs.ResumeTiming();
    reduxa::order_observations();
    benchmark::DoNotOptimize(reduxa::obs.data());
  }
  bs.SetItemsProcessed(int64_t(bs.iterations()) * (int64_t(st.read.size()) - 1));
  bs.counters["observations"] = double(st.read.size() - 1);
}
BENCHMARK(BM_OrderObservations)->Unit(benchmark::kMillisecond);

void BM_MergeEquivalents(benchmark::State& bs) {
  const Stages& st = stages();
  rt::open_unit(6, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
  for (auto _ : bs) {
    bs.PauseTiming();
    reduxa::settings = st.settings;
    reduxa::obs = st.ordered;
    reduxa::indep.assign(1, reduxa::Independent_Reflection_Type{});
    reduxa::stats = reduxa::Run_Statistics{};
    open_outputs(scratch().dir);
    bs.ResumeTiming();
    reduxa::merge_equivalents();
    bs.PauseTiming();
    close_outputs();
    bs.ResumeTiming();
  }
  rt::close_unit(6);
  bs.SetItemsProcessed(int64_t(bs.iterations()) * (int64_t(st.ordered.size()) - 1));
  bs.counters["observations"] = double(st.ordered.size() - 1);
  bs.counters["independent"] = double(reduxa::nindep());
  bs.counters["absences"] = double(reduxa::stats.rejected);
}
BENCHMARK(BM_MergeEquivalents)->Unit(benchmark::kMillisecond);

// The program as a user runs it, "reduxa code" in the folder of its files:
// reading, ordering, merging, statistics and the three output files.
void BM_WholeRun(benchmark::State& bs) {
  const fs::path& dir = scratch().dir;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  std::string arg0 = "reduxa", arg1 = "code";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  rt::open_unit(6, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
  for (auto _ : bs) {
    bs.PauseTiming();
    reset_run();
    rt::open_old_readonly(5, "answer.txt");
    bs.ResumeTiming();
    reduxa::run_reduxa(2, argv);
    bs.PauseTiming();
    rt::close_unit(reduxa::unit_hkl);
    rt::close_unit(5);
    bs.ResumeTiming();
  }
  rt::close_unit(6);
  rt::set_outputs_written_beside(false);
  fs::current_path(back);
  bs.SetItemsProcessed(int64_t(bs.iterations()) * reduxa::nobs());
  bs.counters["independent"] = double(reduxa::nindep());
  bs.counters["R_internal_pct"] = reduxa::stats.r_internal;
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

}  // namespace
