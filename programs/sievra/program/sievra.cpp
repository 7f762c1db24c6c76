// sievra: the windowed selector of space groups from systematic absences.
#include "platform/runtime/system.h"
#include "programs/sievra/screens/sievra_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return sievra::sievra_main();
}
