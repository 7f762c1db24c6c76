// What two programs share, below both.
#pragma once

#include "library/math/math_general.h"
