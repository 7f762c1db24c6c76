// A screen header of the editor that reaches a refinement stage.
#pragma once

#include "refinement/state/global_state.h"
#include "refinement/cycles/cycles.h"
