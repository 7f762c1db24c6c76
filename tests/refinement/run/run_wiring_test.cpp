// The wiring of the program and the check before a run: a control file
// that needs routines whose hooks are still empty stops the run before its
// first cycle, with status 1 and the list of them; a fully wired program
// runs the bundled example with nothing missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/run_hooks.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

struct Run_Result {
  bool stopped = false;
  int code = -1;
  std::vector<std::string> boxes;     // the stop boxes' texts
  std::vector<std::string> messages;  // the message and value lines (their texts)
};

// Runs the example (its Cry set to cry) with the hooks as the program fills
// them and then changed by edit.
template <class Edit>
Run_Result run_example(const std::string& cry, Edit edit) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string head = "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0";
  const std::size_t k = pcr.find(head);
  EXPECT_NE(k, std::string::npos);
  if (k != std::string::npos) pcr.replace(k + head.size() - 1, 1, cry);
  klvr_test::write_file("nacl.pcr", pcr);
  klvr_test::write_file("nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  Run_Result r;
  Sink_Bodies b;
  b.message_line = [&](std::string_view s) { r.messages.emplace_back(s); };
  b.value_line = [&](std::string_view s, std::int32_t, float, std::int32_t) { r.messages.emplace_back(s); };
  b.stop_warning = [&](std::string_view s, std::int32_t) { r.boxes.emplace_back(s); };
  install_sink_bodies(b);
  rt::throw_on_stop();
  // The hooks as the program starts with them, then as it fills them.
  cycle_hooks = default_cycle_hooks();
  run_hooks = {};
  install_run_modules();
  edit();
  run_identity.file_code = rt::ftext(512, "nacl");
  try {
    run_refinement(0);
  } catch (const rt::ProgramStopped& e) {
    r.stopped = true;
    r.code = e.code;
  }
  rt::close_all_units();
  reset_sink_bodies();
  cycle_hooks = default_cycle_hooks();
  install_run_modules();
  return r;
}

bool reached_a_cycle(const Run_Result& r) {
  return std::any_of(r.messages.begin(), r.messages.end(),
                     [](const std::string& m) { return m.find("CYCLE:") != std::string::npos; });
}

TEST(RunWiring, EmptyHooksTheControlFileNeedsStopTheRunBeforeItsFirstCycle) {
  const Run_Result r = run_example("0", [] {
    cycle_hooks.apply_global_shifts = nullptr;
    cycle_hooks.order_point_reflections = nullptr;
    run_hooks.write_final_output = nullptr;
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.boxes.size(), 1u);
  // In the order the run meets them.
  EXPECT_EQ(r.boxes[0], " Routine not available: order_point_reflections, apply_global_shifts, write_final_output ");
  EXPECT_FALSE(reached_a_cycle(r));
}

TEST(RunWiring, ARoutineTheControlFileDoesNotNeedMayStayEmpty) {
  // The example is a constant-wavelength pattern: the time-of-flight
  // routines are never reached.
  const Run_Result r = run_example("0", [] {
    cycle_hooks.profile_sum_tof = nullptr;
    cycle_hooks.reflection_quantities_tof = nullptr;
  });
  EXPECT_FALSE(r.stopped) << (r.boxes.empty() ? "" : r.boxes[0]);
  EXPECT_TRUE(reached_a_cycle(r));
}

TEST(RunWiring, TheProgramsWiringLeavesNothingMissingForTheExample) {
  const Run_Result r = run_example("0", [] {});
  EXPECT_FALSE(r.stopped) << (r.boxes.empty() ? "" : r.boxes[0]);
  EXPECT_TRUE(missing_run_routines().empty());
}

}  // namespace
