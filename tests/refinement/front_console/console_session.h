// Test support of the console front end: a session in a directory of its
// own with the keyboard read from a text and the screen written to a file,
// and a run routine that records each call and leaves the result files a
// run would leave.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/front_console/console_state.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace console_test {

namespace fs = std::filesystem;

// Puts the front end's state back to the start of a program.
inline void reset_console_state() {
  using namespace tessaro;
  rt::close_all_units();
  reset_sink_bodies();
  run_identity = Run_Identity{};
  screen_state = Screen_State{};
  run_dimensions.npatt = 1;
  run_control.nph = 1;
  command_line = rt::ftext(256);
  end_prompt = false;
  continue_answer = 's';
  sequence_counter = 0;
  write_calc_file = false;
  temperature_file = rt::ftext(512);
  use_temperature_file = false;
  for (int p = 1; p <= limits::npatt; ++p) pattern_agreement(p).all.chi2 = 0.0f;
}

// A directory of its own (emptied first), the keyboard and the screen.
class Session {
 public:
  Session(const std::string& dir, const std::string& keyboard, std::vector<std::string> args = {})
      : home_(fs::current_path()) {
    rt::throw_on_stop();
    reset_console_state();
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    klvr_test::write_file("keyboard.txt", keyboard);
    rt::open_old_readonly(5, "keyboard.txt");
    rt::OpenOptions screen;
    screen.status = rt::OpenStatus::replace;
    screen.action = rt::OpenAction::write;
    rt::open_unit(6, "screen.txt", screen);
    args.insert(args.begin(), "tessarun");
    rt::set_command_line(std::move(args));
  }
  ~Session() {
    reset_console_state();
    fs::current_path(home_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Closes every unit (the screen goes back to standard output) and gives
  // the screen's text.
  std::string screen() {
    rt::close_all_units();
    return klvr_test::read_file("screen.txt");
  }

 private:
  fs::path home_;
};

// What a run saw of the job.
struct Run_Call {
  std::string job, data, ext;
  int mode = -1, run_mode = -1, message_unit = -1, counter = -1;
};

// A run routine: records the call, writes a message line through the
// engine's writer, leaves job.out, job.sum, job.prf and the per-phase
// files, and sets the chi-square of pattern 1 (from chi2 in turn, the last
// value repeated) and the number of phases.
struct Fake_Run {
  std::vector<Run_Call> calls;
  std::vector<float> chi2 = {1.5f};
  int phases = 1;
  int patterns = 1;
  bool write_results = true;

  tessaro::Run_Routine routine() {
    return [this](std::int32_t mode) { run(mode); };
  }

  void run(std::int32_t mode) {
    using namespace tessaro;
    Run_Call c;
    c.job = std::string(rt::trim(run_identity.file_code));
    c.data = std::string(rt::trim(run_identity.data_file_name(1)));
    c.ext = std::string(rt::trim(run_identity.data_file_ext(1)));
    c.mode = mode;
    c.run_mode = screen_state.run_mode;
    c.message_unit = screen_state.message_unit;
    c.counter = sequence_counter;
    window_message_writer(" Run of " + c.job);
    const std::size_t n = calls.size();
    pattern_agreement(1).all.chi2 = chi2[std::min(n, chi2.size() - 1)];
    run_control.nph = phases;
    run_dimensions.npatt = patterns;
    calls.push_back(c);
    if (!write_results) return;
    const std::string data = c.data + c.ext;
    for (const char* ext : {".out", ".sum", ".prf"}) klvr_test::write_file(c.job + ext, data + ext);
    for (int i = 1; i <= phases; ++i) {
      const std::string p = std::to_string(i);
      for (const std::string& name : {c.job + p + ".hkl", c.job + p + ".mic", c.job + "_strain_" + p + ".str",
                                      c.job + "_size_" + p + ".siz", c.job + "_" + p + ".dis"})
        klvr_test::write_file(name, data + " " + name);
    }
  }
};

// Runs a program body that ends by a stop; gives the stop code, or -1 when
// it returned.
template <class F>
int stop_code_of(F&& body) {
  try {
    body();
  } catch (const rt::ProgramStopped& s) {
    return s.code;
  }
  return -1;
}

}  // namespace console_test
