// fourier: Fourier maps from a keyword input file and a reflections file.
#include "programs/fourier/fourier.h"
#include "platform/runtime/program_body.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return rt::run_program_body(
      "fourier", [] { return fourier::run_fourier(); }, rt::Program_Outputs::as_one_set);
}
