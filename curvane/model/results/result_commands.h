// The commands that open a result: "Open &Rieveld/profile file" (103),
// the microstructure files (105 .MIC, 106 .WHP, 107 .ASS, 108 .IPC) and
// the multicolumn file (109). The dialogs are reached through
// results_hooks and command_hooks.
#pragma once

namespace curvane {

// Reset, the result format and the file asked, the result read and, when
// read, drawn; the point displays off and the menus updated in any case.
void open_rietveld_file();

// 105 to 108 by their format (201 to 204): the reset unless the plot of
// that kind is shown, the file asked (and for 201 and 204 the plot kind),
// read as one more curve and drawn.
void open_mic_file(int format);
// 109: reset, the file asked, the table read and drawn.
void open_xyy_file();

}  // namespace curvane
