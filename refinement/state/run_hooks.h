// The hooks of the run driver, filled by the program's wiring
// (refinement/run/run_wiring.h).
#pragma once

namespace tessaro {

// The routines of the run that live in modules built on top of the driver's
// own (the searches and the end-of-run writer). A run that needs one while
// it is unset stops before its first cycle (check_run_routines).
struct Run_Hooks {
  void (*simulated_annealing)(int pattern, int nre) = nullptr;
  void (*monte_carlo_search)(int pattern) = nullptr;
  void (*write_final_output)(int unit) = nullptr;
};
inline Run_Hooks run_hooks{};

}  // namespace tessaro
