// gnormode: the windowed front end of normode.
#include "platform/runtime/system.h"
#include "programs/gnormode/screens/gnormode_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return gnormode::gnormode_main();
}
