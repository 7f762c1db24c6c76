// orbitra: the windowed calculator of space-group symmetry.
#include "platform/runtime/system.h"
#include "programs/orbitra/screens/orbitra_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return orbitra::orbitra_main();
}
