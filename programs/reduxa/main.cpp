// reduxa [code]: single-crystal data reduction of <code>.red, or of the
// answers on the console when no code is given.
#include "platform/runtime/program_body.h"
#include "programs/reduxa/reduxa.h"

int main(int argc, char** argv) {
  return rt::run_program_body(
      "reduxa",
      [&] {
        reduxa::run_reduxa(argc, argv);
        return 0;
      },
      rt::Program_Outputs::as_one_set);
}
