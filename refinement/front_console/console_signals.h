// The console program's answer to SIGTERM and SIGINT: the temporaries of
// the outputs being written are removed (or, while a set of outputs is being
// renamed, its renames completed), so that the files of the last run stay
// whole, and the program ends with status 128 + the signal's number. The
// handler does only what a handler may (see rt::settle_temporaries_on_signal).
#pragma once

namespace tessaro {

void install_stop_signal_handlers();

}  // namespace tessaro
