// tessarun: the console refinement program.
#include "platform/runtime/system.h"
#include "refinement/front_console/console_main.h"
#include "refinement/run_refinement.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  tessaro::console_main([](std::int32_t mode) { tessaro::run_refinement(mode); });
}
