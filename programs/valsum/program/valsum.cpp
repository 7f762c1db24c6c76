// valsum: the console program of distances, bond distributions, polyhedra
// and bond-valence sums.
#include "programs/valsum/valsum.h"
#include "platform/runtime/program_body.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  rt::stop_program(rt::run_program_body(
      "valsum", [] { return valsum::valsum_main(); }, rt::Program_Outputs::as_one_set));
}
