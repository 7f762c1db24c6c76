// Placeholder until this part of the run set-up is built.
#include "refinement/names/parameter_names.h"
