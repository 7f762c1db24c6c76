// Curvane's redraw, offscreen, as a user plots four patterns with their
// reflection marks: four curves of 10,000 points (lines, two with markers),
// 2,000 reflection marks drawn as bars with their (hkl) texts, the frame,
// graduations, legends and file names, into an 800 x 600 main window.
// Measured: the whole redraw (limits, graduations, the recording of every
// figure) and one repaint replaying the recording.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/errors.h"
#include "panelo/paint.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/system.h"

namespace {

bool start(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return false;
  }
  panelo::SelfDiagnose = 0;
  return true;
}

void load_plot() {
  using namespace curvane;
  MaxCourbes = 15;
  MaxPoints = 10000;
  MaxRefl = 2000;
  allocate_arrays();
  init_param();
  Npat = 5;
  nb_pattern_to_plot = 5;
  Lecture_ok = true;
  const int n = 10000;
  for (int i = 1; i <= 4; ++i) {
    nombre_de_points(i) = n;
    trace_pattern(i) = true;
    data_file(i).title = "pattern_" + std::to_string(i) + ".dat";
    pattern(i) = {.color = 255 * (i % 2) + 65536 * 200 * (i / 3), .type = i <= 2 ? 4 : 0, .size = 1.0f,
                  .style = 1, .pen_width = 1};
    set_pattern(i) = pattern(i);
    for (int j = 1; j <= n; ++j) {
      const float x = 10.0f + 110.0f * static_cast<float>(j - 1) / static_cast<float>(n - 1);
      float y = 100.0f * static_cast<float>(i) + 20.0f * std::sin(x / 17.0f);
      for (int k = 0; k < 60; ++k) {
        const float d = (x - 12.0f - 1.7f * static_cast<float>(k)) / 0.08f;
        y += (3000.0f / static_cast<float>(1 + k % 7)) * std::exp(-0.5f * d * d);
      }
      X(j, i) = x;
      Y(j, i) = y;
    }
  }
  // The reflection marks as the supplementary list of curve 5.
  nombre_de_points(5) = 2000;
  trace_pattern(5) = true;
  data_file(5).title = "reflections";
  pattern(5) = {.color = 256 * 128, .type = 8, .size = 2.0f, .style = 0, .pen_width = 1};
  set_pattern(5) = pattern(5);
  for (int k = 1; k <= 2000; ++k) {
    X(k, 5) = 10.0f + 0.055f * static_cast<float>(k);
    Y(k, 5) = -50.0f;
    H_ref(k) = {.i_phase = 1, .i_wave = 1, .hkl = "(" + std::to_string(k % 7) + " " + std::to_string(k % 5) + " 1)"};
  }
  write_indices_reflexion(1) = true;
  indices_hkl.write = true;
  legend_X.text = legend_2theta;
  legend_Y.text = "Intensity (arb. units)";
  legend_main.text = "Four patterns";
  legend_main.position_X = -1.0f;
  legend_filename.write = true;
  legend_filename.position_X = 0.7f, legend_filename.position_Y = 0.2f;
}

void BM_Redraw4x10kPoints2kMarks(benchmark::State& state) {
  if (!start(state)) return;
  curvane::fenetre_principale = panelo::create_main_window("Curvane", {.pixel_width = 800, .pixel_height = 600});
  load_plot();
  for (auto _ : state) curvane::dessin_plot();
  panelo::PaintWindow(curvane::fenetre_principale);
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_Redraw4x10kPoints2kMarks)->Unit(benchmark::kMillisecond);

void BM_Replay4x10kPoints2kMarks(benchmark::State& state) {
  if (!start(state)) return;
  curvane::fenetre_principale = panelo::create_main_window("Curvane", {.pixel_width = 800, .pixel_height = 600});
  load_plot();
  curvane::dessin_plot();
  for (auto _ : state) benchmark::DoNotOptimize(panelo::PaintWindow(curvane::fenetre_principale));
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_Replay4x10kPoints2kMarks)->Unit(benchmark::kMillisecond);

// One mouse move over the plot as the default mode handles it: the
// read-out in the status bar (0); with the locked cursor on one shown
// curve of 10,000 points the search of the nearest point and the drawing
// of the point and its texts over the plot (1); over the 2,000 reflection
// marks of a refinement profile the search of the marks under the cursor
// and their highlight drawn over the plot (2).
void BM_MouseMove(benchmark::State& state) {
  if (!start(state)) return;
  curvane::fenetre_principale = panelo::create_main_window("Curvane", {.pixel_width = 800, .pixel_height = 600});
  load_plot();
  const int kind = static_cast<int>(state.range(0));
  curvane::locked_cursor = kind == 1;
  curvane::sup_file = true;
  if (kind == 1) {
    for (int i = 2; i <= 5; ++i) curvane::trace_pattern(i) = false;
    curvane::indices_hkl.write = false;  // no reflection curve shown
    curvane::nb_pattern_to_plot = curvane::num_file_on_screen = 1;
  } else if (kind == 2) {
    // The marks as curve 4 of a refinement profile (its file is not
    // there: the reload watch finds nothing to read).
    using namespace curvane;
    prof_fit_type.Tessaro = true;
    nombre_de_points(4) = nombre_de_points(5);
    for (int k = 1; k <= nombre_de_points(5); ++k) X(k, 4) = X(k, 5), Y(k, 4) = Y(k, 5);
    trace_pattern(5) = false;
    PRF_pattern(4) = {.color = 0, .type = 8, .size = 2.0f, .style = 0, .pen_width = 1};
    data_file(1).name = "absent.prf";
  }
  curvane::dessin_plot();
  curvane::install_status_bar();
  int y = 300;
  if (kind == 2) {
    float portion = 0.0f;
    curvane::get_coord_pixel("Y", curvane::Y(1, 4), portion);
    y = static_cast<int>(portion * 600.0f);
  }
  int x = 150;
  for (auto _ : state) {
    int event = panelo::mouse_move, keys = 0;
    panelo::Point p1{x, y}, p2{};
    panelo::Entity entity{};
    panelo::Rect rect{};
    curvane::mouse_zoom(event, p1, p2, entity, rect, keys);
    x = x < 650 ? x + 1 : 150;
  }
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_MouseMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
