// vistel: the 3-D structure viewer.
#include "platform/runtime/system.h"
#include "programs/vistel/screens/vistel_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return vistel::vistel_main();
}
