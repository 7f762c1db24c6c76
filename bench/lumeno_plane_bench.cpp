// lumeno's plane view drawn offscreen as the window draws it (the drawing
// record composed by draw_plot, then rendered on the root window's pane):
//  - the layer l = 0 of a 20 A cell to d_min 0.3 A with its intensity
//    circles on, every node carrying a reflection (reflections drawn per
//    second);
//  - full redraws of a layer of about 5,000 nodes (a 20 A cell to 0.5 A).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/gui/gui.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace {

namespace lp = lumn_param;
namespace pl = lumn_plot;

bool window(int& pane) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::started() && !gui::init()) return false;
  gui::root_open("Bench", 800, 600);
  pane = gui::root_pane();
  return true;
}

// The layer l = 0 of a cubic 20 A cell in P 1 to dmin, scaled for the pane.
void layer(float dmin, int pane) {
  lumn_init::init_global_parameters();
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(20, 20, 20), lp::Vec3f(90, 90, 90), lp::cells[0]);
  klvr_crystallographic_symmetry::set_spacegroup("P 1", lp::spg);
  lp::d_min = dmin;
  lp::view_direction = 3;
  lp::plane_mode = true;
  lumn_proc::list_reflec_plane(lp::Vec3f(1, 0, 0), lp::Vec3f(0, 1, 0), dmin);
  pl::set_scale_limits(gui::window_width(pane), gui::window_height(pane));
}

void BM_DrawPlotIntensityCircles(benchmark::State& state) {
  int pane = 0;
  if (!window(pane)) {
    state.SkipWithError("no display");
    return;
  }
  layer(0.3f, pane);
  // A reflection on every node, of varied moduli.
  const int32_t n = lp::lattice_reflections.n_items;
  klvr_reflections_utilities::init_reflist(lp::reflections, n);
  for (int32_t k = 1; k <= n; ++k) {
    lp::reflections.items(k).indices = lp::lattice_reflections.items(k).indices;
    lp::reflections.items(k).f_obs = static_cast<float>((k * 37) % 1000);
  }
  lp::show_reflections = true;
  for (auto _ : state) {
    pl::begin_page(gui::window_width(pane), gui::window_height(pane));
    pl::draw_plot();
    lumn_gen::render(pl::drawing, pane);
    benchmark::DoNotOptimize(pl::drawing.items.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["reflections"] = n;
  gui::finish();
}
BENCHMARK(BM_DrawPlotIntensityCircles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedrawLayer5000(benchmark::State& state) {
  int pane = 0;
  if (!window(pane)) {
    state.SkipWithError("no display");
    return;
  }
  layer(0.5f, pane);
  for (auto _ : state) {
    pl::begin_page(gui::window_width(pane), gui::window_height(pane));
    pl::draw_plot();
    lumn_gen::render(pl::drawing, pane);
    benchmark::DoNotOptimize(pl::drawing.items.size());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["nodes"] = lp::lattice_reflections.n_items;
  gui::finish();
}
BENCHMARK(BM_RedrawLayer5000)->Unit(benchmark::kMillisecond);

}  // namespace
