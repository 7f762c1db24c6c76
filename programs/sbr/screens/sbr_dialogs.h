// The launcher's dialogs: settings (108), dimensions (101), script (103),
// and the window's pieces they call back.
#pragma once

#include <string>

#include "platform/gui/dialogs.h"

namespace sbr_window {

void edit_settings();
void edit_dimensions_file();
void run_script();

// Of the window (sbr_window.cpp).
void refresh_file_kinds();
void show_user_tools();
void open_in_editor(const std::string& file);
// Writes sbr.set; with a message, a box says where.
void save_settings(bool with_message);
// Starts a command line without waiting; a box names a program that
// cannot start.
void start_command(const std::string& command);

extern const gui::DialogDecl settings_dialog;    // 108
extern const gui::DialogDecl dimensions_dialog;  // 101
extern const gui::DialogDecl script_dialog;      // 103

}  // namespace sbr_window
