// The space-group information commands and the symbol dialog.
#pragma once

#include <string>

namespace curvane {

void pcr_space_group_info();
void space_groups_info();
// The symbol typed in the dialog into symbol (unchanged on Cancel).
void select_sg(std::string& symbol);

}  // namespace curvane
