// The screens' part of the plot files and the graphics exports: the save
// dialog and the viewer offer the writers ask through plotfile_hooks,
// last.pgf written at the close, and the File menu's two exports, each
// after the orientation dialog.
#pragma once

#include <string_view>

namespace curvane {

// The hooks of the writers and the close's saver of last.pgf.
void install_plotfile_hooks();
// "export as PostScript file" and "export as HPGL file".
void postscript_command();
void hpgl_command();

}  // namespace curvane
