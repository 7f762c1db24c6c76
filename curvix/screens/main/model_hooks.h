// The hooks through which Curvix's model reports to the window
// (model/state/hooks.h): its boxes and questions, the status bar, the File
// menu's recent files, the fit drawn and the store emptied.
#pragma once

namespace crv {

// Sets every hook to the window's routine; start-up calls it first.
void install_model_hooks();

}  // namespace crv
