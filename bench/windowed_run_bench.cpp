// What the windowed refinement program costs over the console program on
// the same job: the real-size X-ray job (PbSO4, Cu Ka1 + Ka2, 6,001 points,
// 790 reflections, 32 refined parameters; the thread-count test's fixture
// with its data from the axial-divergence generator) refined as users run
// it, to convergence (Eps 0.01, at most 40 cycles: it converges at the
// tenth), in every iteration once by the console program as users start it
// (`tessarun CODE CODE LOG`, the messages in the log file) and once through
// the windowed program offscreen: its start-up, the job of the command
// line with the message pane and the live plot, and its end (what
// `wtessarun CODE` does before its loop waits for Exit). The two runs
// alternate, so a change of the machine's load falls on both; the time is
// the windowed run's, the counters give both and the overhead in per cent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/refinement_bench_support.h"
#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "refinement/front_window/live_plot.h"
#include "refinement/front_window/window_sinks.h"
#include "refinement/front_window/windowed_main.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"

namespace {

using namespace refinement_bench;
using Clock = std::chrono::steady_clock;

constexpr int cycles = 40;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The control file of the job with at most 40 cycles and Eps 0.01.
std::string control_file(const std::string& pcr) {
  const std::string from = "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10";
  const std::size_t at = pcr.find(from);
  if (at == std::string::npos) fail("the cycle line of the control file is not as expected");
  std::string out = pcr;
  out.replace(at, from.size(), "!NCY  Eps  R_at  R_an  R_pr  R_gl\n " + std::to_string(cycles) + "  0.01");
  return out;
}

double console_run(const std::string& code) {
  const auto t0 = Clock::now();
  const int status = rt::execute_program(TESSARUN_PROGRAM, {code, code, "console_run"}, true);
  const double t = since(t0);
  if (status != 0) fail("the console run failed");
  return t;
}

// The windowed program's state as at a fresh start.
void fresh_window_state() {
  using namespace tessaro;
  run_identity = Run_Identity{};
  screen_state = Screen_State{};
  live_plot = Live_Plot_State{};
  window_front = Window_Front{};
  sequence_counter = 0;
  write_calc_file = false;
  use_temperature_file = false;
}

double windowed_run(const std::string& code) {
  fresh_window_state();
  rt::set_command_line({"wtessarun", code});
  const auto t0 = Clock::now();
  if (!tessaro::windowed_start()) fail("no display for the windowed run");
  tessaro::windowed_end();
  const double t = since(t0);
  tessaro::reset_sink_bodies();
  rt::close_all_units();
  return t;
}

void BM_WindowedRunOverheadXray40Cycles(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Scratch scratch("tessaro_windowed_run_bench");
  setenv("HOME", fs::current_path().c_str(), 1);  // the last-directory file lands here
  unsetenv("TESSARO");
  write_fixture_job("pbso4_x7", 6001, 32);
  const std::string pcr = control_file(read_text("pbso4_x7.pcr"));
  tessaro::install_run_modules();
  double console_s = 0.0, windowed_s = 0.0;
  for (auto _ : state) {
    write_text("pbso4_x7.pcr", pcr);  // each run rewrites it with its results
    console_s += console_run("pbso4_x7");
    write_text("pbso4_x7.pcr", pcr);
    const double t = windowed_run("pbso4_x7");
    windowed_s += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["console_s"] = console_s / n;
  state.counters["windowed_s"] = windowed_s / n;
  state.counters["overhead_pct"] = 100.0 * (windowed_s - console_s) / console_s;
}
BENCHMARK(BM_WindowedRunOverheadXray40Cycles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
