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
// On a command file with no display to draw on (no DISPLAY nor
// WAYLAND_DISPLAY, a cluster node or a batch job) and no platform chosen,
// the windows the run makes are drawn offscreen, and a PLOT line ends
// the run instead of handing over a plot nobody can see. Any other start
// without a display ends at once with status 1 and a line saying so.
// Called by main before the window layer starts.
void offscreen_without_display();
// Called by MAIN once the settings and colours are in place.
void command_line();

}  // namespace curvane
