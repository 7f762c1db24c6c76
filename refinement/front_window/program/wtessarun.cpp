// wtessarun: the windowed refinement program.
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/windowed_main.h"
#include "refinement/run/run_wiring.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  // Every output is written beside its file and renamed over it when it is
  // complete; a run stopped on an error leaves the files of the last run
  // whole.
  rt::set_outputs_written_beside(true);
  rt::set_stop_keeps_old_files(true);
  tessaro::install_run_modules();
  return tessaro::windowed_main();
}
