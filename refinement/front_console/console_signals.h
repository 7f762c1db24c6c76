// The console program's answer to SIGTERM, SIGINT and SIGHUP: the run ends
// at its next safe point (a cycle, the wait for the chains of a search, the
// end of a run), its listing and summary ending with the line that names
// the signal, every other output the last run's or the whole new one; a
// search's chains are ended with it. The status is 128 + the signal's
// number. A second signal ends the program at once: the temporaries of the
// outputs being written are removed (or, while a set of outputs is being
// renamed, its renames completed), so that the files of the last run stay
// whole (see rt::settle_temporaries_on_signal).
#pragma once

namespace tessaro {

void install_stop_signal_handlers();

}  // namespace tessaro
