// One refinement run from the control file to the end-of-run output: the
// run driver that both front ends call.
#pragma once

#include <cstdint>
#include <optional>

#include "refinement/state/run_hooks.h"

namespace tessaro {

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
