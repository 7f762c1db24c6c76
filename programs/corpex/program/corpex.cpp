// corpex: the console program that turns molecules into rigid-body blocks.
#include "programs/corpex/corpex.h"
#include "platform/runtime/program_body.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  rt::stop_program(rt::run_program_body(
      "corpex", [] { return corpex::corpex_main(); }, rt::Program_Outputs::as_one_set));
}
