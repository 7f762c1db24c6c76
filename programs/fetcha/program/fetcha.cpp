// fetcha [options | -fil instructions]: retrieval and conversion of the
// facility's raw data files.
#include "programs/fetcha/fetcha.h"
#include "platform/runtime/program_body.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rt::run_program_body(
      "fetcha",
      [&] { return fetcha::run_fetcha(args); },
      rt::Program_Outputs::as_one_set);
}
