// The temporaries of the outputs written beside their files, and what is
// left of them after a program was stopped from outside.
//
// Every temporary that the units create ("<file>.XXXXXX.tmp", see units.h)
// stands in a table of fixed size, allocated before the program starts, of
// plain character arrays: a signal handler reads it without taking a lock
// or allocating (settle_temporaries_on_signal). A temporary is registered
// before it is created, so that no temporary exists that the table does not
// name; one that finds the table full is left to the next run's clean-up.
//
// A set of outputs renamed together (units.h, commit_held_outputs) first
// writes a journal beside the file renamed last, "<file>.commit": the
// temporaries and their files, in the order of the renames. A program
// killed while it renames leaves the journal, and finish_interrupted_commit
// completes the renames it names; killed before, it leaves only the
// temporaries, which remove_left_temporaries removes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// For signal handlers (async-signal-safe: rename and unlink only). During
// the renames of a set the renames are completed, so that the set is the
// new one whole; otherwise every temporary of a held set and every
// temporary still being written is removed, so that the old files stay
// (and a file that did not exist is not left empty).
// The handler then ends the process with _exit.
void settle_temporaries_on_signal() noexcept;

// Completes the renames of the journal "<last_file>.commit" when one is
// there (a renamed set that a kill interrupted), then removes it. Only the
// temporaries named "<file>.XXXXXX.tmp" beside their file are renamed.
// Returns the number of files renamed.
int finish_interrupted_commit(std::string_view last_file);

// What runs killed before their end left beside the files of a job, settled
// only when no other live process has marked the stem's directory: then the
// journal of last_file is completed (finish_interrupted_commit) and the
// temporaries of the stem removed (remove_left_temporaries), under an
// exclusive lock on the directory. Either way this process's mark is set
// there (a shared lock held until it ends), so that a second run of the same
// job never settles the live temporaries of the first; what a killed run
// left waits for the next run that starts alone. A program that writes its
// outputs beside their files calls it before it creates any. True when it
// settled.
bool settle_left_outputs(std::string_view stem, std::string_view last_file);

// Removes the temporaries that an earlier run left beside the files whose
// names begin with the stem's file part followed by ".", "_" or a digit
// ("run" covers run.prf, run_2.prf and run1.qvx), in the stem's directory;
// the temporaries this process is writing stay. Returns the number removed.
int remove_left_temporaries(std::string_view stem);

namespace temporaries {

// Used by the units (units.cpp).

// Creates a new temporary beside target (its absolute path), registered
// under the target: gives its descriptor (read and write) and its name in
// temp, with its slot in the table (-1 when the table is full), or -1 when
// the directory takes no new file.
int create(const std::string& target, std::string& temp, int& slot);
// Six letters or digits into x[0..5], different on every call of every
// process: the "XXXXXX" of a temporary's name.
void fill_letters(char* x);
// The temporary of the slot is complete and waits for the renames of its
// set (held), is the file of the set renamed last, or is gone (released).
void mark_held(int slot);
void mark_last(int slot);
void release(int slot);
// The target of the slot is the empty file its opening created (device and
// inode): a signal that removes the temporary removes it too, while it is
// still that empty file.
void mark_placeholder(int slot, dev_t dev, ino_t ino);
// The journal of the set being renamed: set before the journal is written,
// cleared after it is removed; renaming brackets the renames themselves.
void set_journal(const std::string& path);
void clear_journal();
void set_renaming(bool on);
// True when the name is a temporary of this process.
bool registered(const std::string& temp);
// The journal of a set whose file renamed last is last_file, and its
// writing: each temporary followed by its file, NUL-ended, in the order of
// the renames. The journal is set (set_journal) before it appears under
// its name; false when it could not be written.
std::string journal_name(std::string_view last_file);
bool write_journal(const std::string& journal, const std::vector<std::pair<std::string, std::string>>& renames);

}  // namespace temporaries

}  // namespace rt
