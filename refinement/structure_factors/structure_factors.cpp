// Placeholder until the kernels are built.
#include "refinement/structure_factors/structure_factors.h"
