// The screens' part of the plot files and the graphics exports: the save
// dialog and the viewer offer the writers ask through plotfile_hooks,
// last.pgf written at the close, and the File menu's two exports, each
// after the orientation dialog.
#pragma once

#include <string_view>

namespace curvane {

// The hooks of the writers and the close's saver of last.pgf.
void install_plotfile_hooks();
// "Launch the PostScript viewer ?" ("PS", "EPS"), "Launch the HGL viewer
// ?" ("HGL"): on Yes the viewer of the settings started on the file just
// written (current_file_name).
void launch_appli(std::string_view kind);
// "export as PostScript file" and "export as HPGL file".
void postscript_command();
void hpgl_command();

}  // namespace curvane
