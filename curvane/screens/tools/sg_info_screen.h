// The space-group information commands and the symbol dialog.
#pragma once

#include <string>

namespace curvane {

void pcr_space_group_info();
// The two space-group windows closed (the full reset).
void close_sg_info_windows();
void space_groups_info();
// The symbol typed in the dialog into symbol (unchanged on Cancel).
void select_sg(std::string& symbol);

}  // namespace curvane
