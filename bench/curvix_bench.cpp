// Curvix as its user drives it, offscreen: a pattern of 100,000 points
// opened from the command line and drawn, then 50 zooms by the rubber band
// (mouse messages posted and handled by curvix_handle; the whole pattern
// again on the right button every tenth), then 50 repaints of the window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvix/curvix_main.h"
#include "curvix/initialize.h"
#include "curvix/initialize_preferences.h"
#include "curvix/io_files.h"
#include "curvix/profile_records.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace fs = std::filesystem;

namespace {

constexpr int n_points = 100000;

// A scratch folder with its HOME (saved preferences) and suite folder, and
// a pattern of n_points from 5 to 125 degrees: Gaussian peaks on a flat
// background, as XYDATA with sigmas.
fs::path prepare() {
  const fs::path dir = fs::temp_directory_path() / "curvix_bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "suite");
  setenv("HOME", dir.c_str(), 1);
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  crv::init_configure();
  crv::default_preferences();
  bool error = false;
  std::string message = rt::ftext(512);
  crv::write_preferences_file(error, message, "global");
  std::ofstream f(dir / "big.xys");
  f << "XYDATA\nTITLE Bench pattern\nCOND: bench\nFILE: big.xys\nTEMP 300.0 300.0\nINTER 1.0 1.0 0\n";
  for (int i = 0; i < n_points; ++i) {
    const double x = 5.0 + 120.0 * i / (n_points - 1);
    double y = 100.0;
    for (int k = 1; k <= 40; ++k) {
      const double c = 5.0 + 3.0 * k, d = (x - c) / 0.08;
      y += 5000.0 / k * std::exp(-0.5 * d * d);
    }
    f << x << ' ' << y << ' ' << std::sqrt(y) << '\n';
  }
  return dir;
}

void post(int type, int button, float gx, float gy) {
  gui::Message m;
  m.type = type;
  m.window = crv::main_window.pane;
  m.value1 = button;
  m.gx = gx;
  m.gy = gy;
  gui::post_message(m);
}

void handle_pending() {
  while (gui::pending_messages() > 0) crv::curvix_handle(gui::poll_message());
}

bool open_big() {
  rt::set_command_line({"curvix", "big.xys"});
  return crv::curvix_start() && crv::nperfiles == 1 && crv::profiles(1).npts == n_points;
}

// Zooms: a band from a tenth to nine tenths of the frame's width, from its
// top to its bottom.
void zooms() {
  gui::enable_message(gui::msg_mouse_move, true);
  gui::enable_message(gui::msg_mouse_up, true);
  for (int k = 1; k <= 50; ++k) {
    if (k % 10 == 0) {
      post(gui::msg_mouse_down, 3, 600.0f, 400.0f);
    } else {
      post(gui::msg_mouse_down, 1, 264.0f, 679.0f);
      post(gui::msg_mouse_move, 1, 600.0f, 400.0f);
      post(gui::msg_mouse_move, 1, 936.0f, 121.0f);
      post(gui::msg_mouse_up, 1, 936.0f, 121.0f);
    }
    handle_pending();
  }
  gui::pump_display(true);
}

void repaints() {
  for (int k = 1; k <= 50; ++k) {
    post(gui::msg_expose, 0, 0.0f, 0.0f);
    handle_pending();
  }
  gui::pump_display(true);
}

// Start-up with the file of the command line: read, then drawn.
void BM_CurvixOpen100k(benchmark::State& state) {
  fs::current_path(prepare());
  for (auto _ : state) {
    if (!open_big()) return state.SkipWithError("the pattern did not open");
    gui::pump_display(true);
    state.PauseTiming();
    crv::curvix_end();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n_points);
}
BENCHMARK(BM_CurvixOpen100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// One phase of a session timed alone: the start-up before it and the end
// after it are not.
void timed_phase(benchmark::State& state, void (*phase)()) {
  fs::current_path(prepare());
  for (auto _ : state) {
    state.PauseTiming();
    if (!open_big()) return state.SkipWithError("the pattern did not open");
    state.ResumeTiming();
    phase();
    state.PauseTiming();
    crv::curvix_end();
    state.ResumeTiming();
  }
}

void BM_CurvixZoom50Steps100k(benchmark::State& state) { timed_phase(state, zooms); }
BENCHMARK(BM_CurvixZoom50Steps100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurvixRepaint50(benchmark::State& state) { timed_phase(state, repaints); }
BENCHMARK(BM_CurvixRepaint50)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
