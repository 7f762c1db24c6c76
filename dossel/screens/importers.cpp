// The screens of the structure importers: the file dialogs of the menus
// and of the template, and what an import's outcome shows (the model flag,
// the File menu and the panel buttons, the error box, the status bar).
#include "dossel/screens/importers.h"

#include <string>
#include <string_view>

#include "dossel/screens/editor.h"
#include "platform/gui/gui.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The outcome on the screens: a built model enables the File menu, a
// refused one (the model reset and left empty) disables it and the panel.
Import_Outcome shown(const Import_Outcome& outcome) {
  if (outcome.built) {
    session.has_model = true;
    set_file_menu_state(true);
  } else if (outcome.refused) {
    session.has_model = false;
    set_file_menu_state(false);
    set_panel_button_state(false);
  }
  return outcome;
}

}  // namespace

Import_Outcome import_shelx_file(const std::string& chosen) { return shown(model_from_shelx_file(chosen)); }
Import_Outcome import_cif_file() { return shown(model_from_cif_file()); }
Import_Outcome import_keyword_file(const std::string& file) { return shown(model_from_keyword_file(file)); }

namespace {

// The chosen path into LastDirectory and the code.
void take_path(const std::string& path) {
  const auto sep = path.find_last_of('/');
  session.last_directory = sep == std::string::npos ? std::string() : path.substr(0, sep);
  set_model_code(rt::file_code(path, rt::Dot::last));
}

// An import replaces the model: a modified one is saved or kept first, as
// Open does.
bool select_and_import(std::string_view filter, Import_Outcome (*import)(const std::string& chosen)) {
  if (!keep_or_save_edits()) return false;
  const auto path = gui::select_open_file("Tessaro Editor Files", model_folder(), filter);
  if (!path) return false;
  take_path(*path);
  const Import_Outcome outcome = import(*path);
  if (!outcome.built && !outcome.message.empty()) error_box(outcome.message);
  show_status_bar();
  return true;
}

}  // namespace

bool select_shelx_file() { return select_and_import("SHELX Input File|*.ins;*.res|", import_shelx_file); }
bool select_cif_file() {
  return select_and_import("Crystallographic Input File|*.cif|", [](const std::string&) { return import_cif_file(); });
}
bool select_keyword_file() { return select_and_import("Ascii Input File|*.*|", import_keyword_file); }

}  // namespace dossel
