// A program that stands on another program's folder, and on a shared
// folder of programs/ that declares no program (which it may).
#pragma once

#include "programs/shared_rules/rules.h"
#include "programs/tool/tool.h"
