// Placeholder until the pattern reader is built.
#include "refinement/patterns/pattern_data.h"

namespace tessaro {

void read_pattern_data(int) {}

}  // namespace tessaro
