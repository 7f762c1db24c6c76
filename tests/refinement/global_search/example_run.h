// The bundled search example in the scratch directory, and a run of the
// program on a control file there as a user starts it, with the program's
// own wiring.
#pragma once

#include <cstdint>
#include <string>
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
#include "refinement/state/tail_state.h"
#include "tests/support/files.h"

namespace search_test {

// Copies pbso4.pcr and pbso4.int of examples/search here.
inline void copy_search_example() {
  for (const char* f : {"pbso4.pcr", "pbso4.int"})
    klvr_test::write_file(f, klvr_test::read_file(klvr_test::source_path(std::string("examples/search/") + f)));
}

// The seed a Monte Carlo search of run_job starts from (the Cry 2 line has
// no seed field, so the program takes one from the clock; 0 leaves it so).
inline std::int32_t monte_carlo_seed = 0;
inline void (*monte_carlo_of_the_program)(int) = nullptr;

// Runs job code; false when the run stopped, with the first stop box's
// text in said. With a seed, a Monte Carlo search starts from it as from a
// Seed_Random the file gave.
inline bool run_job(const std::string& code, std::string& said, std::int32_t seed = 0) {
  namespace t = tessaro;
  std::vector<std::string> boxes;
  t::Sink_Bodies b;
  b.stop_warning = [&](std::string_view s, std::int32_t) { boxes.emplace_back(s); };
  t::install_sink_bodies(b);
  rt::throw_on_stop();
  t::cycle_hooks = t::default_cycle_hooks();
  t::run_hooks = {};
  t::install_run_modules();
  monte_carlo_seed = seed;
  if (seed != 0) {
    monte_carlo_of_the_program = t::run_hooks.monte_carlo_search;
    t::run_hooks.monte_carlo_search = [](int p) {
      t::tail_state.seed_random = monte_carlo_seed;
      t::tail_state.seed_array.fill(monte_carlo_seed);
      monte_carlo_of_the_program(p);
    };
  }
  t::run_identity.file_code = rt::ftext(512, code);
  bool stopped = false;
  try {
    t::run_refinement(0);
  } catch (const rt::ProgramStopped&) {
    stopped = true;
  }
  rt::close_all_units();
  t::reset_sink_bodies();
  said = boxes.empty() ? "" : boxes[0];
  return !stopped;
}

}  // namespace search_test
