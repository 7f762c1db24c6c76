// lumeno's three-dimensional view drawn offscreen as the window draws it
// during a drag: 20,000 points (the nodes of a cubic 9.5 A cell to 0.6 A as
// the point table, coloured by their d-spacing) and the lattices of three
// cells over -3..3, each frame turned by 1 degree about y through the
// mouse's rotation, the record composed by draw_plot_3d and rendered into
// the view's bitmap, then copied onto the pane (frames per second).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_mouse.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace {

namespace lp = lumn_param;
namespace pl = lumn_plot;

void BM_View3dRotation20000Points(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::started() && !gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  gui::root_open("Bench", 800, 600);
  const int pane = gui::root_pane();
  lumn_init::init_global_parameters();
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(9.5f, 9.5f, 9.5f), lp::Vec3f(90, 90, 90), lp::cells[0]);
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(6, 7, 8), lp::Vec3f(90, 100, 90), lp::cells[1]);
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(5, 5, 12), lp::Vec3f(90, 90, 120), lp::cells[2]);
  lp::n_cells = 3;
  klvr_crystallographic_symmetry::set_spacegroup("P 1", lp::spg);
  lp::d_min = 0.6f;
  lp::space_mode = true;
  lumn_proc::list_reflec_3d();
  lumn_proc::recip_cell_3d();
  const int n = std::min(20000, lp::lattice_xyz.rows());
  lp::points.resize(n, 5, 0.0f);
  lp::point_inside.resize(n, 1);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= 3; ++j) lp::points(i, j) = lp::lattice_xyz(i, j);
    lp::points(i, 4) = lp::lattice_reflections.items(i).stl;
    lp::points(i, 5) = lp::lattice_reflections.items(i).stl;
  }
  lp::n_points = n;
  lp::show_reflections = true;
  lp::cell_plotted = {true, true, true};
  const int w = gui::window_width(pane), h = gui::window_height(pane);
  pl::set_scale_limits(w, h);
  const int bitmap = gui::bitmap_create(w, h);
  for (auto _ : state) {
    lumn_mouse::rotate_view(2, 1.0f, lumn_mouse::left_held);
    pl::begin_page(w, h);
    pl::draw_plot_3d();
    lumn_gen::render(pl::drawing, bitmap);
    gui::bitmap_put(bitmap, pane, 0, 0);
    benchmark::DoNotOptimize(pl::drawing.items.size());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["points"] = n;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  gui::bitmap_destroy(bitmap);
  gui::finish();
}
BENCHMARK(BM_View3dRotation20000Points)->Unit(benchmark::kMillisecond);

}  // namespace
