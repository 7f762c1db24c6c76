// The 3-D model of the loaded patterns at the size users load: 2000 points
// of each of 50 patterns. The build of the model from the grid, and frames
// per second of its drawing in Gouraud shading into an 800 x 600 off-screen
// framebuffer (Mesa's software renderer under xvfb-run).
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/model3d_bench
#include <benchmark/benchmark.h>

#include "curvix/screens/model3d/model3d.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/plot/surface_grid.h"
#include "platform/gui/gl.h"
#include "tests/curvix/model/model3d/model3d_grid.h"

namespace {

// The tests' grid at the size users load.
void make_grid(int nx, int np) {
  model3d_test::make_grid(nx, np);
  crv::surface_grid.ytitle = "Temperature";
  crv::nperfiles = np;
}

void BM_Build_Model3D(benchmark::State& state) {
  make_grid(2000, 50);
  crv::reset_model3d_view();
  for (auto _ : state) {
    crv::Build_Model3D();
    benchmark::DoNotOptimize(crv::model_store.facets.data());
  }
}
BENCHMARK(BM_Build_Model3D)->Unit(benchmark::kMillisecond);

void BM_Draw_Model3D_Gouraud(benchmark::State& state) {
  make_grid(2000, 50);
  crv::reset_model3d_view();
  crv::Build_Model3D();
  if (!gui::gl_offscreen_begin(crv::model_width, crv::model_height)) {
    state.SkipWithError("no OpenGL: run under xvfb-run");
    return;
  }
  for (auto _ : state) crv::Draw_Model3D();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  gui::gl_offscreen_end();
}
BENCHMARK(BM_Draw_Model3D_Gouraud)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
