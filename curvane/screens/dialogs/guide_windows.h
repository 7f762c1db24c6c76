// The settings window, the guide and news files in the user's editor or
// in windows, a section of the Curvane guide, the About box, the reading
// notice and the system-applications dialog.
#pragma once

#include <string>

namespace curvane {

inline int Curvane_ins_window = 0, Tessaro_ins_window = 0, dicvol_ins_window = 0, treor_ins_window = 0,
           cellmult_ins_window = 0, settings_window = 0;

void curvane_set();
void edit_user_guide(const std::string& name);
void curvane_ins_text(const std::string& first_key, const std::string& last_key);
void tessaro_ins_affichage();
void windic_ins_affichage();
void treor_ins_affichage();
void cellmult_ins_affichage();
void text_about_curvane_box();

// The modeless notice while a file is read ("read") or prepared
// ("process"); closing a notice never opened does nothing.
void create_reading_data_box(const std::string& kind);
void close_reading_data_box();

// The dialog of the seven outside programs; the command's entry (its log
// line, the dialog, the settings file written after OK).
void define_system_applications();
void define_applications_command();

// The hooks of the model these screens fill (the reading notice of the
// readers, the guide sections of the dialogs).
void install_dialog_hooks();

}  // namespace curvane
