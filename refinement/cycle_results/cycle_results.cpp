// Placeholder until this part is built.
#include "refinement/cycle_results/cycle_results.h"
