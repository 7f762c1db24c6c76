// wavect: the console program of the propagation-vector search.
#include "programs/wavect/wavect.h"
#include "platform/runtime/program_body.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  rt::stop_program(rt::run_program_body(
      "wavect", [] { return wavect::wavect_main(); }, rt::Program_Outputs::as_one_set));
}
