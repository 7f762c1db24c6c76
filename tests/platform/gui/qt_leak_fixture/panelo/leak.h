// A Panelo header that reaches into the layer's Qt sources: the check must
// refuse it.
#include "platform/gui/qt/state.h"
