// The command line at start-up on the screens: the hooks of the command
// files set to the main window, its loop and its reset, then the command
// line handled (ligne_commande). A command file ends the program here;
// a plotted data file runs the loop until the user closes the window.
#pragma once

namespace curvane {

void install_script_hooks();
// Called by MAIN once the settings and colours are in place.
void command_line();

}  // namespace curvane
