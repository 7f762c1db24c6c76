#include "curvix/curvix_main.h"

namespace crv {

bool curvix_start() { return gui::init(); }
bool curvix_handle(const gui::Message&) { return false; }
void curvix_end() { gui::finish(); }
int curvix_main() {
  if (!curvix_start()) return 1;
  while (curvix_handle(gui::wait_message())) {
  }
  curvix_end();
  return 0;
}

}  // namespace crv
