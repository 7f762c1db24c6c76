// A reader that stands on the store's records and on an area the order
// does not name.
#pragma once

#include "plotter/model/state/records.h"
#include "plotter/model/extra/cache.h"
