// The reflection-generation and unit-cell-volume commands: their dialogs,
// the list window and the boxes.
#pragma once

namespace curvane {

void hkl_generation();
void uc_volume();

}  // namespace curvane
