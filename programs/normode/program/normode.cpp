// normode: the console program of the representation analysis.
#include "platform/runtime/program_body.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "programs/normode/normode_run.h"

// The argument queries take no argc or argv, so init_command_line runs first. Without an argument
// normode_main gets an empty string; later arguments are not read here.
int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  const std::string argument = rt::command_argument_count() > 0 ? rt::get_command_argument(1) : std::string();
  rt::stop_program(rt::run_program_body(
      "normode", [&] { return normode::normode_main(argument); }, rt::Program_Outputs::as_one_set));
}
