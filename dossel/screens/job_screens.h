// The job, pattern, phase, symmetry and output dialogs on the screen: the
// entry routines, and the choice and loop helpers they share. What each
// dialog shows and stores is in dossel/model/job_dialogs.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dossel/model/job_dialogs.h"
#include "platform/gui/dialog_kit.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace dossel {

// ---- the dialogs on the screen (entry routines)

// Each runs its dialog under the program's own loop until OK or Cancel;
// what OK stores marks the model modified.
void edit_general_information();               // 103, from the panel's "General"
void edit_annealing_options();                 // 146, inside 103
void edit_patterns();                          // 107, from the panel's "Patterns"
void edit_pattern_data(int pattern);           // 300
void edit_pattern_geometry(int pattern);       // 302
void edit_background_kind(int pattern);        // 118
void edit_excluded_regions(int pattern);       // 119
void edit_scattering_sets(int pattern);        // 122
void edit_phases();                            // 101, from the panel's "Phases"
void edit_phase_symmetry(int phase, int jbt);  // 148
void edit_pattern_contributions(int phase);    // 168
void edit_output_options();                    // 326, from the panel's "Output"
// The panel buttons of these dialogs; false for another button.
bool dispatch_job_dialogs(int id);

// Loads decl with its caption followed by the word and the number in full.
void load_numbered(const gui::DialogDecl& decl, std::string_view word, int number);
// Runs the loaded dialog number under the program's own loop: every
// message of it (or of its pages) goes to handle until handle returns
// false; then the dialog is unloaded. Its help button opens the dialog's
// page of help_topics.
void run_own_loop(int number, const std::function<bool(const gui::Message&)>& handle);
// The layer's choice kit (platform/gui/dialog_kit.h).
using gui::put_choice;
using gui::take_choice;
// The full text of a real, read back to the same value.
std::string exact_text(float v);

}  // namespace dossel
