// sbr: the suite's launcher, a toolbar from which every program of the
// suite is started on the current file's code.
#include "platform/runtime/system.h"
#include "programs/sbr/screens/sbr_window.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return sbr_window::sbr_main();
}
