// The dynamic pattern arrays as the count changes see them: the column
// arrays of the reflection and point blocks (refinement_arrays.h), WGHT
// and Code_ph.
#pragma once

#include <string_view>

namespace tessaro::count_changes {

// Test seam: when set, an allocation of the named array that returns true
// fails as a refused allocation would. Left null by the program.
inline bool (*refuse_allocation)(std::string_view array_name) = nullptr;

// Copies column `source` of every dynamic pattern array into column
// `target` (both existing columns; an array without them is passed over).
void copy_pattern_columns(int source, int target);

}  // namespace tessaro::count_changes
