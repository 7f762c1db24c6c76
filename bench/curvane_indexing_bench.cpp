// Curvane's indexing front ends as their users run them: the bundled
// nacl.dat (5001 points, format 2) read as `curvane nacl.dat 2` reads it,
// then the automatic peak search of its Cu doublets and the DICVOL06 input
// from the list with the dialog's values as shown (the nacl.dic file); and
// the four programs' inputs (DICVOL06, TREOR90, ITO15, McMaille) and
// Cellmult's .sat file written from an automatic list of 500 peaks, the
// size of the peak search's largest lists. Counters: points per second for
// the search and input, peak lines per second for the files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/tools/cellmult_input.h"
#include "curvane/model/tools/indexing_frontends.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

// A scratch folder for the files the commands write; the state allocated
// once for patterns up to 10,000 points.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path folder = fs::temp_directory_path() / "curvane_indexing_bench";
  fs::create_directories(folder);
  fs::copy_file(fs::path(KLVR_SOURCE_DIR) / "examples/nacl/nacl.dat", folder / "nacl.dat",
                fs::copy_options::overwrite_existing);
  fs::current_path(folder);
  MaxCourbes = 15;
  MaxPoints = 10000;
  allocate_arrays();
  allocate_tmp_arrays();
  init_param();
  log_file = false;
  // The questions after a file: "Edit ... ?" and "Run ... ?" answered No.
  shell_hooks.box = [](std::string_view, std::string_view, int style) {
    return (style & 0xF) == box_yes_no ? answer_no : answer_ok;
  };
  // The dialogs confirmed on the values they open with.
  const auto as_shown = [](const Indexing_Fields& f) { return std::optional<Indexing_Fields>(f); };
  indexing_hooks.dialog_box_dicvol06 = indexing_hooks.dialog_box_treor = indexing_hooks.dialog_box_ito =
      indexing_hooks.dialog_box_mcmaille = as_shown;
  indexing_hooks.clock = [] { return std::array<int, 6>{29, 12, 2026, 12, 0, 0}; };
}

void BM_PeakSearchAndDicvolOfNacl(benchmark::State& state) {
  prepare();
  Npat = sup = 0;
  current_file_name = "nacl.dat";
  Num_file_format = 2;
  lecture_fichier();
  if (!Lecture_ok || Npat != 1) {
    state.SkipWithError("nacl.dat not read");
    return;
  }
  const int points = nombre_de_points(1);
  nb_pattern_to_plot = num_file_on_screen = 1;
  trace_pattern(1) = true;
  borne_inf_x = X(1, 1);
  borne_sup_x = X(points, 1);
  X_space = 1;
  peak_search_jobtyp = 2;
  int found = 0;
  for (auto _ : state) {
    Npat = 1;
    sup = 0;
    peak_search = auto_peak_search = true;
    background_search = false;
    automatic_search();
    found = selected_points_number;
    if (indexing_entry_checks("DICVOL06")) dialog_box_dicvol06();
  }
  state.counters["peaks"] = found;
  state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeakSearchAndDicvolOfNacl)->Unit(benchmark::kMillisecond);

void BM_InputFilesOf500Peaks(benchmark::State& state) {
  prepare();
  constexpr int peaks = 500;
  Npat = 2;
  nb_pattern_to_plot = num_file_on_screen = 1;
  data_file(1).title = "quartz.dat";
  data_file(1).name = "quartz.dat";
  data_file(1).format = 10;
  longueur_d_onde(1) = 1.540598f;
  X_space = 1;
  nombre_de_points(2) = peaks;
  position_pic = rt::Array1<float>(peaks);
  intensite_pic = rt::Array1<float>(peaks);
  background_pic = rt::Array1<float>(peaks);
  std::vector<float> positions;
  for (int k = 1; k <= peaks; ++k) {
    position_pic(k) = X(k, 2) = 10.0f + 0.2f * static_cast<float>(k);
    intensite_pic(k) = 100.0f + static_cast<float>(k % 37) * 50.0f;
    background_pic(k) = 80.0f;
    positions.push_back(position_pic(k));
  }
  peak_search = auto_peak_search = true;
  selected_points_number = npeak = peaks;
  peak_search_jobtyp = 1;
  cellmult_module = {};
  cellmult_module.nobs = peaks;
  cellmult_module.kvt = 1;
  cellmult_module.wavelength = 1.540598f;
  for (auto _ : state) {
    dialog_box_dicvol06();
    dialog_box_treor();
    dialog_box_ito();
    dialog_box_mcmaille();
    benchmark::DoNotOptimize(cellmult_file_lines(cellmult_module, positions));
  }
  state.counters["lines/s"] = benchmark::Counter(5.0 * peaks, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InputFilesOf500Peaks)->Unit(benchmark::kMillisecond);

}  // namespace
