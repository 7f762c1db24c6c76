// The control-file editor.
#include "dossel/screens/editor.h"
#include "platform/runtime/system.h"

// Gives the runtime its arguments first; dossel_main's result becomes the exit status.
int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return dossel::dossel_main();
}
