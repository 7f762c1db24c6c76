// fourier: Fourier maps from a keyword input file and a reflections file.
#include "programs/fourier/fourier.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return fourier::run_fourier();
}
