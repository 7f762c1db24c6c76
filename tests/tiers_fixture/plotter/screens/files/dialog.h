// A dialog of a lower area that reaches the window above it.
#pragma once

#include "plotter/model/state/records.h"
#include "plotter/screens/plot/window.h"
