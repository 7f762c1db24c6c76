// The frame of a console program's body: its outputs written as one set
// (beside their files, renamed over them when the run ends well, the old
// files left whole when it fails or is stopped by SIGINT, SIGTERM or
// SIGHUP), and an allocation that fails inside it
// (std::bad_alloc) reported as a refusal of memory, exit status 1.
#pragma once

#include <functional>
#include <string_view>

namespace rt {

enum class Program_Outputs {
  in_place,    // the units' default
  as_one_set,  // beside their files, renamed when the body returns 0
};

// Runs the body and returns its status. With as_one_set, every output the
// body opens is written beside its file and held when closed; a body that
// returns 0 renames them all (a rename that fails stops the program with
// status 1, the file named), any other end (a status not 0, a stop)
// removes them, so that the previous run's files stay whole; so does a
// stop signal, unless the program handles it itself (the status is then
// 128 + the signal; see end_at_once_on_stop_signals). A unit that
// the body commits at once (commit_unit: a listing that holds the lines of
// a failure) writes in place. An allocation that fails (std::bad_alloc,
// std::length_error) ends the program through stop_program with status 1
// and a line naming the program on standard error.
int run_program_body(std::string_view program, const std::function<int()>& body,
                     Program_Outputs outputs = Program_Outputs::in_place);

}  // namespace rt
