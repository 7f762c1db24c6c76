// gofar: the pair distribution function G(r) of a crystal structure, from a
// keyword file to the listing, the pair list and the profile file.
#include "platform/runtime/program_body.h"
#include "platform/runtime/system.h"
#include "programs/gofar/gofar_run.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return rt::run_program_body(
      "gofar", [] { return gofar::run_gofar(); }, rt::Program_Outputs::as_one_set);
}
