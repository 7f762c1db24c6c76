// A library header that reaches a program above it.
#pragma once

#include "platform/runtime/ftext.h"
#include "dossel/model/leak.h"
