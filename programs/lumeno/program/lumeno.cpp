// lumeno: the reciprocal-lattice visualiser. Its listings go to standard
// output beside its window.
#include "platform/runtime/system.h"
#include "programs/lumeno/screens/lumn_gen.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  return lumn_gen::lumeno_main();
}
