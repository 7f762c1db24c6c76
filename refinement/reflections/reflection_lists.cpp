// Placeholder until the reflection lists are built.
#include "refinement/reflections/reflection_lists.h"
