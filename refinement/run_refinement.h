// One refinement run from the control file to the end-of-run output: the
// run driver that both front ends call.
#pragma once

#include <cstdint>
#include <optional>

namespace tessaro {

// The routines of the run that live in modules built on top of the driver's
// own (the searches and the end-of-run writer). A run that needs one while
// it is unset stops with " Routine not available: <name> ".
struct Run_Hooks {
  void (*simulated_annealing)(int pattern, int nre) = nullptr;
  void (*monte_carlo_search)(int pattern) = nullptr;
  void (*write_final_output)(int unit) = nullptr;
};
inline Run_Hooks run_hooks{};

// Runs one refinement: source 1 reads <code>.new, any other value
// <code>.pcr; reader_option is handed to read_control_file as given.
// Returns after a completed run (also one the cycles ended abnormally); a
// fatal error ends the program through the stop box.
void run_refinement(std::int32_t source, std::optional<std::int32_t> reader_option = std::nullopt);

// Puts the routines of every module into the hooks of the modules below it
// (run_refinement does so first; benchmarks and tests that run the stages
// themselves call it).
void install_run_modules();

// The banner of the listing and the summary (two blank lines, six lines,
// two blank lines), as written to unit 7 and unit 8.
void write_run_banner(int unit);

}  // namespace tessaro
