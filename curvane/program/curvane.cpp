// curvane: the windowed plotting program of the suite.
#include "curvane/screens/shell/main_window.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  curvane::MAIN();  // its start sets every hook of the model
}
