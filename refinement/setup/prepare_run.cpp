// Placeholder until this part of the run set-up is built.
#include "refinement/setup/prepare_run.h"
