// Placeholder until the cycles are built.
#include "refinement/cycles/cycles.h"
