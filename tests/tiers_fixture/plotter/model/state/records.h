// The records of the lowest area: nothing of the program below them.
#pragma once

#include "platform/runtime/ftext.h"
