// The structure importers on the screens: the model's imports
// (dossel/model/structure_import.h) with what their outcome shows, and the
// file choices of the menus and of the template.
#pragma once

#include <string>

#include "dossel/model/structure_import.h"

namespace dossel {

// The model's imports, then the model flag of the session, the File menu
// and the panel buttons as the outcome says (its error is not shown here).
// The SHELX file chosen (.ins or .res), or without one the code's .ins.
Import_Outcome import_shelx_file(const std::string& chosen = {});
Import_Outcome import_cif_file();
Import_Outcome import_keyword_file(const std::string& file);

// The file choices of the menus and of the template: the file dialog, the
// code and LastDirectory from the chosen path, the import (its error in
// the error box) and the status bar. False when the user cancelled.
bool select_shelx_file();
bool select_cif_file();
bool select_keyword_file();

}  // namespace dossel
