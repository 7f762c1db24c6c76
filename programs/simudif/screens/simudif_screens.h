// Simudif's screens: the main window (menu 30001, toolbar 30101 and the
// parameter form, dialog 102), the handler of one message, the commands,
// and the form read into the program state and filled from it.
#pragma once

#include <string>

#include "platform/gui/gui.h"

namespace simudif {

// Start-up: the window layer, the main window, the defaults, the form
// disabled. False when no display can be opened.
bool simudif_start();
// One message; false when the program is to end.
bool simudif_handle(const gui::Message& m);
bool simudif_handle_next();
void simudif_end();
// The whole program: start, the loop, the end. The exit status.
int simudif_main();

// The current directory ("" when the system does not tell).
std::string current_directory();

void execute_menu_command(int id);
void set_form_state(bool enabled);
void handle_field_change(int field);

// The form (simudif_form.cpp): read into the state (false after its error
// box), filled from it, emptied by New.
bool read_parameter_form();
void fill_parameter_form();
void new_calculation();

}  // namespace simudif
