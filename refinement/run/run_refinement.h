// One refinement run from the control file to the end-of-run output: the
// run driver that both front ends call.
#pragma once

#include <cstdint>
#include <optional>

#include "refinement/run/run_wiring.h"
#include "refinement/state/run_hooks.h"

namespace tessaro {

// Runs one refinement: source 1 reads <code>.new, any other value
// <code>.pcr; reader_option is handed to read_control_file as given.
// Returns after a completed run (also one the cycles ended abnormally); a
// fatal error ends the program through the stop box. The program has wired
// its modules first (install_run_modules, refinement/run/run_wiring.h); a
// run whose control file needs a routine still missing stops before its
// first cycle with the list of them.
void run_refinement(std::int32_t source, std::optional<std::int32_t> reader_option = std::nullopt);

// The end of a run stopped by a signal (SIGINT, SIGTERM, SIGHUP), at a safe
// point: " => Run stopped by signal SIGTERM" ends the listing and the
// summary (when open) and goes to the screen; the outputs being written
// are dropped, the last run's files stay, and the program ends with status
// 128 + the signal's number.
[[noreturn]] void end_run_on_signal(int signal_number);

// The banner of the listing and the summary (two blank lines, six lines,
// two blank lines), as written to unit 7 and unit 8.
void write_run_banner(int unit);

}  // namespace tessaro
