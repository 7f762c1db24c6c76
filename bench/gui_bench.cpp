// Appending lines to the text pane of a window, offscreen: the path of every
// message line of a windowed run; and the live plot of the windowed
// refinement program redrawn after a cycle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gui/gui.h"
#include "refinement/front_window/live_plot.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace {

void BM_TextPaneAppend100k(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  const std::string line = " => Cycle:   12  R-factors:  12.3  45.6  Chi2:  1.23\r\n";
  for (auto _ : state) {
    gui::root_open("Bench", 800, 600);
    const int pane = gui::root_split().text;
    for (int i = 0; i < 100000; ++i) {
      gui::text_append(pane, line);
      gui::pump_display();
    }
    gui::pump_display(true);
    benchmark::DoNotOptimize(gui::text_length(pane));
    gui::finish();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_TextPaneAppend100k)->Unit(benchmark::kMillisecond)->Iterations(2);

// A pattern of 10,000 points from 5 to 125 degrees with 2,000 reflections of
// two phases, peaks of Gaussian shape on a flat background, in the plot
// pane of a 560 x 560 window (the program's window on an 800 x 800 screen).
void BM_LivePlotRedraw10kPoints2kReflections(benchmark::State& state) {
  using namespace tessaro;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  constexpr int n = 10000, nrefl = 2000;
  for (auto* a : {&txv, &y, &yc, &bk}) *a = rt::Array2<float>(n, limits::npatt);
  refs = rt::Array2<float>(nrefl, 6 * limits::npatt);
  irefs = rt::Array2<std::int32_t>(nrefl, limits::npatt);
  for (int j = 1; j <= nrefl; ++j) {
    refs_at(j, 2, 1) = 5.0f + 120.0f * static_cast<float>(j) / static_cast<float>(nrefl + 1);
    irefs(j, 1) = (j % 2 + 1) * 134217728 + 128 * 65536 + 128 * 256 + 129;
  }
  for (int i = 1; i <= n; ++i) {
    const float x = 5.0f + 120.0f * static_cast<float>(i - 1) / static_cast<float>(n - 1);
    txv(i, 1) = x;
    const float d = std::fmod(x, 0.6f) - 0.3f;
    yc(i, 1) = 1000.0f * std::exp(-d * d / 0.002f);
    bk(i, 1) = 50.0f;
    y(i, 1) = yc(i, 1) + bk(i, 1) + static_cast<float>(i % 13);
  }
  pattern_input.npts(1) = n;
  run_control.nph = 2;
  run_control.cry = 0;
  tail_state.plot_pattern = 1;
  tail_state.th1_tof1(1) = 5.0f;
  tail_state.th2_tof2(1) = 125.0f;
  reflection_phases.nrefl(1)(1) = nrefl / 2;
  reflection_phases.nrefl(2)(1) = nrefl / 2;
  gui::root_open("Tessaro Program", 560, 560);
  live_plot = Live_Plot_State{};
  live_plot.plot_window = gui::root_split().draw;
  gui::pump_display(true);
  live_plot_ranges();
  clear_live_plot();
  for (auto _ : state) draw_live_plot();
  gui::finish();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LivePlotRedraw10kPoints2kReflections)->Unit(benchmark::kMillisecond);

}  // namespace
