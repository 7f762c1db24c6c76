// Stop signals of the console program.
#include "refinement/front_console/console_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/runtime/stop.h"
#include "platform/runtime/units_commit.h"
#include "refinement/run/run_refinement.h"

namespace tessaro {

namespace {

extern "C" void on_stop_signal(int signal_number) {
  // The first signal is heard at the next safe point; a second one, or
  // one that comes while the first is acted on, ends the program here.
  if (rt::note_stop_signal(signal_number)) return;
  rt::settle_temporaries_on_signal();
  ::_exit(128 + signal_number);
}

}  // namespace

void install_stop_signal_handlers() {
  rt::set_stop_signal_action(end_run_on_signal);
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  ::sigemptyset(&action.sa_mask);
  // One of them arriving during another's handler waits for it.
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&action.sa_mask, s);
  // Without SA_RESTART: a wait of the program (its input, the chains of a
  // search) is interrupted, so that the stop is heard there.
  action.sa_flags = 0;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
}

}  // namespace tessaro
