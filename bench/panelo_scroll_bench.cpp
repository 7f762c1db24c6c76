// Panelo's scroll-text areas, offscreen, as the plotting program uses its
// log: 100,000 lines appended one by one into a box of the main window,
// each brought into view at once (the file written, the rows moved up and
// the new row painted from the file); and the repaint of a 100,000-line
// listing scrolled to its end (the view's lines found in the file and
// drawn).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"

namespace {

constexpr int line_count = 100000;

std::string log_line(int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " => Cycle: %5d  R-factors:  12.3  45.6  Chi2:  1.23   ", i);
  return buf;
}

bool start(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return false;
  }
  panelo::SelfDiagnose = 0;
  return true;
}

panelo::boxdata* log_box(int& main) {
  main = panelo::create_main_window("Log", {.pixel_width = 640, .pixel_height = 480});
  return panelo::define_box({.paint_mode = 0x6800, .left = 0.0f, .top = 0.0f, .right = 1.0f, .bottom = 1.0f});
}

void BM_ScrollTextAppend100k(benchmark::State& state) {
  if (!start(state)) return;
  for (auto _ : state) {
    int main = 0;
    panelo::boxdata* box = log_box(main);
    gui::pump_display(true);
    for (int i = 0; i < line_count; ++i) panelo::write_scroll_line({.box = box}, log_line(i));
    benchmark::DoNotOptimize(box->scroll.lines);
    panelo::reset_windows();
    gui::finish();
  }
  state.SetItemsProcessed(state.iterations() * line_count);
}
BENCHMARK(BM_ScrollTextAppend100k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ScrollTextRepaintAtTheEnd(benchmark::State& state) {
  if (!start(state)) return;
  int main = 0;
  panelo::boxdata* box = log_box(main);
  for (int i = 0; i < line_count; ++i) panelo::write_scroll_line({.box = box}, log_line(i), false);
  panelo::ShownRange shown;
  panelo::get_scroll_position({.box = box}, shown);
  const int page = shown.last_line - shown.first_line + 1;
  panelo::set_scroll_position({.box = box}, {.line = line_count - page + 1});
  panelo::WindowData* w = panelo::FindWindowData(main);
  for (auto _ : state) {
    // A paint after another program's change: the file is counted again.
    box->scroll.file_time = 0;
    panelo::paint_scroll_area(*w, box);
    benchmark::DoNotOptimize(box->scroll.lines);
  }
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_ScrollTextRepaintAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_ScrollTextRepaintUnchanged(benchmark::State& state) {
  if (!start(state)) return;
  int main = 0;
  panelo::boxdata* box = log_box(main);
  for (int i = 0; i < line_count; ++i) panelo::write_scroll_line({.box = box}, log_line(i), false);
  panelo::set_scroll_position({.box = box}, {.line = line_count - 10});
  panelo::WindowData* w = panelo::FindWindowData(main);
  panelo::paint_scroll_area(*w, box);
  for (auto _ : state) {
    // An expose: the file unchanged, the view's lines read and drawn.
    panelo::paint_scroll_area(*w, box);
    benchmark::DoNotOptimize(box->scroll.lines);
  }
  panelo::reset_windows();
  gui::finish();
}
BENCHMARK(BM_ScrollTextRepaintUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
