// greduxa: the windowed front end of reduxa.
#include "platform/runtime/system.h"
#include "programs/greduxa/screens/greduxa_screens.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return greduxa::greduxa_main();
}
