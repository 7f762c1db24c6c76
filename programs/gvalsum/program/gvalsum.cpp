// gvalsum: the windowed front end of valsum.
#include "platform/runtime/system.h"
#include "programs/gvalsum/screens/gvalsum_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return gvalsum::gvalsum_main();
}
