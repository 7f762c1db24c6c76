// curvane: the windowed plotting program of the suite.
#include "curvane/screens/script/command_line_start.h"
#include "curvane/screens/shell/main_window.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  curvane::offscreen_without_display();  // a command file needs no display
  curvane::MAIN();  // its start sets every hook of the model
}
