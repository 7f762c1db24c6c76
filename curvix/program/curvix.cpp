// curvix: the plotting program.
#include "curvix/screens/main/curvix_main.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return crv::curvix_main();
}
