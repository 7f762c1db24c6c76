// A model header that reaches the widgets and its screens.
#pragma once

#include "platform/gui/fields.h"
#include "platform/gui/dialogs.h"
#include "dossel/screens/screen.h"
