// Placeholder until this part is built.
#include "refinement/end_of_run/end_of_run.h"
