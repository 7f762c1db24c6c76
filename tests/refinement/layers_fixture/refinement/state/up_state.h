// A state record that reads a folder above it: the layer check refuses it.
#pragma once

#include "refinement/cycles/down.h"
