// vistel's window: start-up, the loop and the end. The scene is drawn
// off-screen into a framebuffer of the root pane's size and copied into
// the pane after every message that may change the view or the scene (a
// pointer moving with no button held redraws nothing); a drag on the pane
// turns, zooms or shifts the view by the mouse mode, and the arrows, + and
// - turn and zoom it from the keyboard.
#pragma once

#include <array>
#include <string>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"

namespace vistel {

// The structure file named on the command line: ".qvx" appended unless the
// name holds ".QVX" or ".QZF" in any case; empty without an argument.
std::string command_line_structure_file(std::string_view argument);

// The window's own state.
struct Window_State {
  std::string structure_file;
  int pane = 0;
  int mouse_mode = 1;  // 1 rotate, 2 zoom, 3 shift
  bool button_down = false;
  int last_x = 0, last_y = 0;
  std::array<float, 3> trackball_last{0.0f, 0.0f, 1.0f};
  int frame_width = 0, frame_height = 0;  // of the off-screen framebuffer
  gui::Image frame;                       // the last picture copied into the pane
  bool editor_open = false;               // the structure file in the editor child
  int editor_window = -1;
  int listing_window = -1;                // "temp.dat" in an editor child of its own
  bool continuous_read = false;           // poll, and read the file again when idle
  long redraws = 0;                       // scenes drawn since the start
  bool root_active = true;                // the root window active, not one of its dialogs
};
Window_State& window_state();

// The menu and the two toolbars on the root window.
void install_commands();
// The faults the last reading found, in one box.
void report_reading();
// Ends the editor child, or the listing's, when it is open.
void close_editor();
void close_listing();
// One menu or toolbar command; false for Exit.
bool vistel_command(int id);

// The main panel's fields after a change of its own, or after a file was
// chosen: the mouse mode, READ CONTINUOUS and the text of field 1006.
void main_panel_changed();

// Graphics (117) and Lamp (118): loaded at start, filled from the model,
// shown modeless; their messages.
void load_display_dialogs();
void refresh_display_dialogs();
void show_dialog(int number);
void display_dialog_message(const gui::Message& m);

// Box limits (103) and Atoms (107): loaded at start, filled from the
// model, their messages; the fields of the atom chosen in the list.
void load_structure_dialogs();
void refresh_structure_dialogs();
void structure_dialog_message(const gui::Message& m);
void show_atom_fields();
void show_bond_fields();
// The fields of Symmetry (102) or Lattice parameters (105) from the model,
// as they are shown again.
void show_structure_dialog_values(int number);
// The propagation vectors in the list of Magnetic phase, "-New k vector-"
// last and chosen.
void fill_kvector_list();

// The splash picture, shown at start for two seconds (fewer in tests).
void set_splash_hundredths(int hundredths);
void show_splash();
// Waits so many hundredths of a second while the window keeps being
// served; the messages that arrive meanwhile are queued again after it.
void wait_hundredths(int hundredths);

bool vistel_start();
// One message; in READ CONTINUOUS mode the loop polls, and a msg_none is
// the idle pass that reads the file again (orientation and box kept).
bool vistel_handle(const gui::Message& m);
void vistel_end();
int vistel_main();

}  // namespace vistel
