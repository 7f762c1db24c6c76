// gdensel: the windowed front end of fourier; it edits the Fourier input
// file, runs fourier on it and shows the map.
#include "platform/runtime/system.h"
#include "programs/gdensel/screens/gdensel_window.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return gdensel_window::gdensel_main();
}
