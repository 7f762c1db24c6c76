// simudif: the windowed powder-pattern calculator.
#include "platform/runtime/system.h"
#include "programs/simudif/screens/simudif_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return simudif::simudif_main();
}
