// The command line at start-up on the screens: the hooks of the command
// files set to the main window, its loop and its reset, then the command
// line handled (ligne_commande). A command file ends the program here;
// a plotted data file runs the loop until the user closes the window.
#pragma once

namespace curvane {

void install_script_hooks();
// On a command file, the boxes of the start-up (the settings, the
// environment) go where a run without a user sends them, until
// command_line; nothing otherwise. Called by MAIN before the settings.
void quiet_start_on_command_file();
// Called by MAIN once the settings and colours are in place.
void command_line();

}  // namespace curvane
