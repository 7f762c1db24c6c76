// Stop signals of the console program.
#include "refinement/front_console/console_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/runtime/units_commit.h"

namespace tessaro {

namespace {

extern "C" void on_stop_signal(int signal_number) {
  rt::settle_temporaries_on_signal();
  ::_exit(128 + signal_number);
}

}  // namespace

void install_stop_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  ::sigemptyset(&action.sa_mask);
  // One of the two arriving during the other's handler waits for it.
  ::sigaddset(&action.sa_mask, SIGTERM);
  ::sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = 0;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace tessaro
