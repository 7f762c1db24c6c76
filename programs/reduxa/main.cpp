// reduxa [code]: single-crystal data reduction of <code>.red, or of the
// answers on the console when no code is given.
#include "programs/reduxa/reduxa.h"

int main(int argc, char** argv) {
  reduxa::run_reduxa(argc, argv);
  return 0;
}
