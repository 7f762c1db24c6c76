// The top screen: the model of any area and the screens below it.
#pragma once

#include "plotter/model/files/reader.h"
#include "plotter/screens/files/dialog.h"
