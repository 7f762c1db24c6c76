// Curvane's Tools calculators as their users run them: the hkl list of a
// monoclinic cell of 3,100 A3 (P 21/c, Cu K-alpha1, 5 to 120 degrees 2theta:
// about 4,600 reflections) taken from the dialog's fields and written to
// gen_hkl.out and gen_hkl_out.txt, counter reflections per second; and
// the space-group information of the 230 standard groups typed one after
// the other, each built from its number and its full listing written to
// sg.out, counter groups per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/reflections_gen.h"
#include "curvane/model/tools/sg_info.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

fs::path scratch() {
  const fs::path dir = fs::temp_directory_path() / "curvane_tools_bench";
  fs::create_directories(dir);
  return dir;
}

void BM_HklListOfAMonoclinicCell(benchmark::State& state) {
  const std::string dir = scratch().string();
  hkl_gen_module::hkl_initialised = false;
  init_hkl_generation_parameters();
  Hkl_Dialog_Fields f = hkl_dialog_fields();
  f.title = "monoclinic";
  f.cell = {"10.512", "15.207", "20.118", "90", "105.31", "90"};
  f.wavelength = "1.540598";
  f.two_theta_min = "5";
  f.two_theta_max = "120";
  f.selected = 14;
  int count = 0;
  for (auto _ : state) {
    if (!take_hkl_generation_fields(f)) {
      state.SkipWithError("the fields were refused");
      break;
    }
    const auto files = generate_hkl_files(dir);
    if (!files) {
      state.SkipWithError("the lists were not written");
      break;
    }
    count = hkl_gen_module::hkl_count;
    benchmark::DoNotOptimize(files);
  }
  state.counters["reflections"] = count;
  state.counters["reflections_per_s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HklListOfAMonoclinicCell)->Unit(benchmark::kMillisecond);

void BM_SpaceGroupListingsOfAllGroups(benchmark::State& state) {
  const std::string sg_out = (scratch() / sg_out_name).string();
  for (auto _ : state) {
    for (int n = 1; n <= 230; ++n) {
      klvr_crystallographic_symmetry::Spg_Type spg;
      klvr_crystallographic_symmetry::set_spacegroup(std::to_string(n), spg);
      if (!write_sg_out(spg, sg_out)) {
        state.SkipWithError("sg.out cannot be written");
        return;
      }
    }
  }
  state.counters["groups_per_s"] =
      benchmark::Counter(230.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpaceGroupListingsOfAllGroups)->Unit(benchmark::kMillisecond);

}  // namespace
