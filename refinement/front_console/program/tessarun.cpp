// tessarun: the console refinement program.
#include "platform/runtime/program_body.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/front_console/console_main.h"
#include "refinement/front_console/console_signals.h"
#include "refinement/run/run_refinement.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  // Every output is written beside its file and renamed over it when it is
  // complete; a run stopped on an error leaves the files of the last run
  // whole (its listing and summary excepted, which hold the error lines).
  rt::set_outputs_written_beside(true);
  rt::set_stop_keeps_old_files(true);
  // The end-of-run outputs are renamed together, the control file last; a
  // SIGTERM or SIGINT leaves the last run's files as they were.
  tessaro::install_stop_signal_handlers();
  // Every hook of the program's modules, before the first run.
  tessaro::install_run_modules();
  return rt::run_program_body("tessarun", [] {
    tessaro::console_main([](std::int32_t mode) { tessaro::run_refinement(mode); });
    return 0;
  });
}
