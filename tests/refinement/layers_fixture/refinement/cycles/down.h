// A stage header that reads the state below it: the layer check lets it be.
#pragma once

#include "refinement/state/up_state.h"
