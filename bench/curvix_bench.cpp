// Curvix as its user drives it, offscreen: a pattern of 100,000 points
// opened from the command line and drawn, then 50 zooms by the rubber band
// (mouse messages posted and handled by curvix_handle; the whole pattern
// again on the right button every tenth), then 50 repaints of the window.
// The whole session timed at once: the start, then 50 zoom drags, each
// followed by a right-click redraw of the whole pattern, in frames per
// second.
// The 2-D graph alone on a pane of 1200 x 800 pixels: a profile of 100,000
// points zoomed 50 times by a rubber box narrowing the window by a tenth
// each time, 50 repaints, and 20 profiles of 5,000 points drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/files/io_files.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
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

// A rubber-band drag from a tenth to nine tenths of the frame's width,
// from its top to its bottom: the button's message handled first (it
// switches on the release, which the layer drops while it is off), then
// the moves and the release posted.
void drag_band() {
  post(gui::msg_mouse_down, 1, 264.0f, 679.0f);
  handle_pending();
  post(gui::msg_mouse_move, 1, 600.0f, 400.0f);
  post(gui::msg_mouse_move, 1, 936.0f, 121.0f);
  post(gui::msg_mouse_up, 1, 936.0f, 121.0f);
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
      drag_band();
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

// The whole program as a session: started on the file of the command line
// and drawn, then 50 zoom drags over the whole pattern, each followed by
// a right click that redraws it whole (mouse messages posted and handled
// by curvix_handle, each frame painted; each drag checked to zoom). Counters: the start-up alone
// and the frames per second of the 100 redraws.
void BM_CurvixSession100k(benchmark::State& state) {
  fs::current_path(prepare());
  double start_s = 0.0, frames_s = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!open_big()) return state.SkipWithError("the pattern did not open");
    gui::pump_display(true);
    const auto t1 = std::chrono::steady_clock::now();
    const float whole = crv::main_window.plotxmax - crv::main_window.plotxmin;
    for (int k = 1; k <= 50; ++k) {
      drag_band();
      handle_pending();
      gui::pump_display(true);
      if (crv::main_window.plotxmax - crv::main_window.plotxmin > 0.9f * whole)
        return state.SkipWithError("the drag did not zoom");
      post(gui::msg_mouse_down, 3, 600.0f, 400.0f);
      handle_pending();
      gui::pump_display(true);
      if (crv::main_window.plotxmax - crv::main_window.plotxmin < whole)
        return state.SkipWithError("the right click did not redraw the whole pattern");
    }
    const auto t2 = std::chrono::steady_clock::now();
    start_s += std::chrono::duration<double>(t1 - t0).count();
    frames_s += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    crv::curvix_end();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = 1000.0 * start_s / n;
  state.counters["frames_per_s"] = 100.0 * n / frames_s;
}
BENCHMARK(BM_CurvixSession100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- the 2-D graph alone

constexpr int pane_width = 1200, pane_height = 800;

// The pattern of prepare() in profile k, n points, shifted up by lift.
void fill_profile(int k, int n, double lift) {
  crv::Diffraction_Pattern& p = crv::profiles(k);
  crv::clear_diffraction_pattern(p);
  crv::clear_profile_info(crv::profiles_info(k));
  p.npts = n;
  p.x = rt::Array1<float>(n);
  p.y = rt::Array1<float>(n);
  p.variance = rt::Array1<float>(n);
  p.alloc_x = p.alloc_y = p.alloc_variance = p.has_y = true;
  for (int i = 1; i <= n; ++i) {
    const double x = 5.0 + 120.0 * (i - 1) / (n - 1);
    double y = 100.0 + lift;
    for (int c = 1; c <= 40; ++c) {
      const double d = (x - 5.0 - 3.0 * c) / 0.08;
      y += 5000.0 / c * std::exp(-0.5 * d * d);
    }
    p.x(i) = static_cast<float>(x);
    p.y(i) = static_cast<float>(y);
    p.variance(i) = static_cast<float>(std::sqrt(y));
  }
  p.xmin = p.x(1);
  p.xmax = p.x(n);
  p.ymin = p.ymax = p.y(1);
  for (int i = 1; i <= n; ++i) {
    p.ymin = std::min(p.ymin, p.y(i));
    p.ymax = std::max(p.ymax, p.y(i));
  }
  crv::profiles_info(k).prof_type = "DATA";
  crv::profiles_info(k).filename = "profile" + std::to_string(k) + ".xys";
}

// The main window with its drawing pane of 1200 x 800 pixels (the window
// made larger by its menu bar and toolbar), the default preferences, and
// `count` profiles of n points drawn once.
bool graph_session(int count, int n) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) return false;
  crv::init_configure();
  crv::default_preferences();
  gui::root_open("Curvix", pane_width, pane_height);
  gui::menu_install(crv::main_menu);
  crv::main_window = crv::Main_Window{};
  crv::main_window.pane = gui::root_pane();
  gui::pump_display(true);
  crv::reset_profiles();
  crv::set_graphmode_none();
  // The pane at its size once the mode has put its toolbar.
  gui::pump_display(true);
  gui::content_resize(0, pane_width, pane_height);
  gui::pump_display(true);
  for (int k = 1; k <= count; ++k) fill_profile(k, n, 400.0 * (k - 1));
  crv::nperfiles = count;
  crv::plot_remake();
  return gui::window_width(crv::main_window.pane) > 0;
}

void end_graph_session() {
  crv::reset_profiles();
  crv::set_graphmode_none();
  if (crv::main_window.bitmap != 0 && gui::bitmap_exists(crv::main_window.bitmap))
    gui::bitmap_destroy(crv::main_window.bitmap);
  crv::main_window = crv::Main_Window{};
  gui::finish();
}

void pane_counters(benchmark::State& state) {
  state.counters["pane_w"] = gui::window_width(crv::main_window.pane);
  state.counters["pane_h"] = gui::window_height(crv::main_window.pane);
}

// 50 zoom steps: a rubber box 5 % inside each side of the frame (the
// window narrowed by 10 % each way), handled as the user's drag.
void BM_Graph2DZoom50Steps100k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!graph_session(1, n_points)) return state.SkipWithError("no window");
    gui::enable_message(gui::msg_mouse_move, true);
    gui::enable_message(gui::msg_mouse_up, true);
    state.ResumeTiming();
    const float w = crv::frame_right - crv::frame_left, h = crv::frame_top - crv::frame_bottom;
    for (int k = 1; k <= 50; ++k) {
      post(gui::msg_mouse_down, 1, crv::frame_left + 0.05f * w, crv::frame_top - 0.05f * h);
      post(gui::msg_mouse_move, 1, crv::frame_right - 0.05f * w, crv::frame_bottom + 0.05f * h);
      post(gui::msg_mouse_up, 1, crv::frame_right - 0.05f * w, crv::frame_bottom + 0.05f * h);
      handle_pending();
    }
    gui::pump_display(true);
    state.PauseTiming();
    pane_counters(state);
    end_graph_session();
    state.ResumeTiming();
  }
  state.counters["frames_per_s"] = benchmark::Counter(50.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Graph2DZoom50Steps100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Graph2DRepaint50(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!graph_session(1, n_points)) return state.SkipWithError("no window");
    state.ResumeTiming();
    for (int k = 1; k <= 50; ++k) {
      crv::plot_repaint();
      gui::pump_display(true);
    }
    state.PauseTiming();
    pane_counters(state);
    end_graph_session();
    state.ResumeTiming();
  }
  state.counters["frames_per_s"] = benchmark::Counter(50.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Graph2DRepaint50)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20 profiles of 5,000 points, markers, lines and legend: one drawing.
void BM_Graph2D20Profiles5k(benchmark::State& state) {
  if (!graph_session(20, 5000)) return state.SkipWithError("no window");
  crv::Main_Window& w = crv::main_window;
  for (auto _ : state) {
    crv::plot_graph2d(crv::nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
    gui::pump_display(true);
  }
  pane_counters(state);
  end_graph_session();
}
BENCHMARK(BM_Graph2D20Profiles5k)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
