// The commands that open a result: "Open &Rieveld/profile file" (103).
// The dialogs are reached through results_hooks and command_hooks.
#pragma once

namespace curvane {

// Reset, the result format and the file asked, the result read and, when
// read, drawn; the point displays off and the menus updated in any case.
void open_rietveld_file();

}  // namespace curvane
