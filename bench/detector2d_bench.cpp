// The frame viewer at the sizes of the facility's detectors: the
// reciprocal-space grid of a numor of 50 frames on the large curved
// detector (640 x 256 pixels), counted in pixel readings binned per
// second, and the frame map of the 128 x 128 detector drawn offscreen
// (plot_frame_map: the map built, the contour image drawn and copied into
// its pane), in frames per second, for each contour kind; and the OpenGL
// surface of the whole 128 x 128 map turned by a drag, in frames per
// second (on an X server: QT_QPA_PLATFORM=xcb under xvfb-run, llvmpipe).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/main/plot_window.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/gui/gui.h"
#include "platform/runtime/units.h"

namespace {

namespace nd = klvr_numor_data;
namespace sa = klvr_sxtal_angles;

// One numor of the given detector and frames in the viewer's list: an
// omega scan of 0.1 degrees a frame, Poisson-like counts with a spot.
void load_numor(int npx, int npy, int frames) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  v = crv::Frame_Viewer{};
  v.npx = npx;
  v.npy = npy;
  crv::Detector2D_AllocateImage();
  v.sxtal_numors = rt::Array1<nd::Numor_Sxtal_Type>(1);
  nd::Numor_Sxtal_Type& n = v.sxtal_numors(1);
  n.numor = 4711;
  n.scan_type = "omega";
  n.n_frames = frames;
  n.n_pixels = npx * npy;
  n.angles = {0.0f, 0.0f, 0.0f, 40.0f, 0.0f};
  n.hkl_min = {1.0f, 2.0f, 3.0f};
  n.hkl_max = {1.0f, 2.0f, 3.0f};
  n.wavelength = 1.2f;
  n.ub = {0.2f, 0.0f, 0.01f, 0.0f, 0.1667f, 0.0f, -0.02f, 0.0f, 0.1429f};
  n.counts = rt::Array2<float>(n.n_pixels, frames);
  n.frame_values = rt::Array2<float>(5, frames);
  std::mt19937 rng(7);
  std::poisson_distribution<int> background(12);
  for (int f = 1; f <= frames; ++f) {
    n.frame_values(5, f) = 0.1f * static_cast<float>(f);
    for (int p = 1; p <= n.n_pixels; ++p) n.counts(p, f) = static_cast<float>(background(rng));
    n.counts(n.n_pixels / 2 + npx / 2, f) += 5000.0f;
  }
  v.loaded_numor_count = 1;
  v.current_numor = 1;
  v.nframes = frames;
  v.current_frame = frames / 2;
  v.instrument_chosen = true;
}

// Curvix's configuration and a root window with one pane, then the
// 128 x 128 numor of 20 frames; -1 (the benchmark skipped) without a display.
int start_window(benchmark::State& state) {
  if (!gui::init()) {
    state.SkipWithError("no display");
    return -1;
  }
  crv::init_configure();
  crv::default_preferences();
  gui::root_open("Curvix", 1000, 650);
  const int pane = gui::root_pane();
  gui::pump_display(true);
  load_numor(128, 128, 20);
  return pane;
}

void BM_HklGrid_640x256_50frames(benchmark::State& state) {
  load_numor(640, 256, 50);
  crv::frame_viewer.instrument_code = rt::ftext(12, crv::code_large);
  crv::set_up_orientation();
  const std::string report = (std::filesystem::temp_directory_path() / "detector2d_bench_report.txt").string();
  rt::open_unit(6, report, {rt::OpenStatus::replace});
  for (auto _ : state) {
    const bool built = crv::Detector2D_HklGrid();
    benchmark::DoNotOptimize(built);
  }
  rt::close_unit(6, true);
  const auto& g = crv::frame_viewer.grid_divisions;
  state.counters["cells"] = static_cast<double>(g[0]) * g[1] * g[2];
  state.SetItemsProcessed(state.iterations() * 50LL * 640 * 256);
}
BENCHMARK(BM_HklGrid_640x256_50frames)->Unit(benchmark::kMillisecond);

void BM_PlotFrameMap_128x128(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int pane = start_window(state);
  if (pane < 0) return;
  crv::frame_viewer.pane_draw = pane;
  crv::pref_contour.contourtype = static_cast<int>(state.range(0));
  for (auto _ : state) {
    crv::plot_frame_map();
    crv::frame_viewer.current_frame = crv::frame_viewer.current_frame % 20 + 1;
  }
  state.SetItemsProcessed(state.iterations());
  // Every image went to the pane: the window drawn last is the whole map.
  if (crv::main_window.drawnxmax != 128.0f) state.SkipWithError("the map was not drawn");
  state.counters["pane_width"] = gui::window_width(pane);
  state.counters["levels"] = static_cast<double>(crv::contour_levels.size());
  gui::finish();
}
BENCHMARK(BM_PlotFrameMap_128x128)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_Surface_128x128(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int pane = start_window(state);
  if (pane < 0) return;
  crv::Frame_Viewer& v = crv::frame_viewer;
  v.pane_draw = pane;
  crv::plot_frame_map();
  v.zoom_window = {1.0f, 128.0f, 1.0f, 128.0f};
  v.win_gl = gui::child_open("3D Plot", 280, 220);
  gui::pump_display(true);
  if (!crv::build_surface()) state.SkipWithError("no surface");
  v.surface.drag_last = {0, 0};
  int x = 0;
  for (auto _ : state) {
    crv::turn_surface(++x, 0);  // one pixel of a drag a frame
    crv::draw_surface();
  }
  state.SetItemsProcessed(state.iterations());
  if (v.surface.frames_drawn < 1) state.SkipWithError("no OpenGL");
  state.counters["facets"] = v.surface.n_facets;
  gui::child_close(v.win_gl);
  gui::finish();
}
BENCHMARK(BM_Surface_128x128)->Unit(benchmark::kMillisecond);

}  // namespace
