// A program that reaches the refinement program.
#pragma once

#include "library/math/math_general.h"
#include "refinement/front_console/console_names.h"
