// A store of the lowest area that reaches an area above it and a screen.
#pragma once

#include "plotter/model/state/records.h"
#include "plotter/model/files/reader.h"
#include "plotter/screens/plot/window.h"
