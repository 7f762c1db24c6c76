// Appending lines to the text pane of a window, offscreen: the path of every
// message line of a windowed run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/gui/gui.h"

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

}  // namespace
