// The run of gofar from the command line to the wait for <enter>.
#pragma once

namespace gofar {

// Reads the code (argument 1 or the console), runs the calculation and
// writes the files; returns the exit status.
int run_gofar();

}  // namespace gofar
