// Panelo's recorded painting, offscreen, as the plotting program draws a
// plot: a pattern of 10,000 points as one polyline in data units, its
// frame, 20 ticks a side and 200 texts (tick numbers, labels, peak marks),
// recorded once into the 800 x 600 main window; every repaint replays the
// list at the window's size. Measured: replays per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "panelo/autopaint.h"
#include "panelo/errors.h"
#include "panelo/paint.h"
#include "panelo/paint_draw.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"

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

// A diffraction pattern: background and Gaussian peaks over 2-theta.
std::vector<float> pattern(int n) {
  std::vector<float> xy;
  for (int i = 0; i < n; ++i) {
    const float x = 10.0f + 110.0f * i / (n - 1);
    float y = 100.0f + 20.0f * std::sin(x / 17.0f);
    for (int k = 0; k < 60; ++k) {
      const float c = 12.0f + 1.7f * k, d = (x - c) / 0.08f;
      y += (3000.0f / (1 + k % 7)) * std::exp(-0.5f * d * d);
    }
    xy.push_back(x);
    xy.push_back(y);
  }
  return xy;
}

void record_plot(int window) {
  using namespace panelo;
  userpaint ups;
  start_autopaint({.window = window}, ups);
  new_font(ups, {.face = std::string("DejaVu Sans"), .size = 9.0f});
  new_pen(ups, {.color = 0x000000});
  draw_rectangle(ups, {.x1 = 0.1f, .y1 = 0.1f, .x2 = 0.9f, .y2 = 0.9f});
  for (int k = 0; k <= 20; ++k) {
    const float f = 0.1f + 0.04f * k;
    draw_line(ups, {.x = f, .y = 0.92f, .from_x = f, .from_y = 0.9f});
    draw_line(ups, {.x = 0.08f, .y = f, .from_x = 0.1f, .from_y = f});
  }
  char buf[32];
  for (int k = 0; k < 200; ++k) {
    std::snprintf(buf, sizeof buf, "%d", 10 + k);
    write_text(ups, {.text = buf, .x = 0.1f + 0.004f * k, .y = 0.05f + 0.0045f * (k % 20)});
  }
  new_pen(ups, {.color = 0x0000FF, .pixel_width = 1});
  draw_polyline(ups, {.points = pattern(10000), .x_min = 10.0f, .y_min = 3200.0f, .x_max = 120.0f, .y_max = 0.0f});
  end_autopaint(ups);
}

void BM_ReplayPlot10kPoints200Texts(benchmark::State& state) {
  if (!start(state)) return;
  const int main = panelo::create_main_window("Plot", {.pixel_width = 800, .pixel_height = 600});
  panelo::install_painting();
  record_plot(main);
  gui::pump_display(true);
  for (auto _ : state) benchmark::DoNotOptimize(panelo::PaintWindow(main));
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes recorded"] = panelo::FindWindowData(main)->autopaint.count;
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_ReplayPlot10kPoints200Texts)->Unit(benchmark::kMillisecond);

}  // namespace
