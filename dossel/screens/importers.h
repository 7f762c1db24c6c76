// New models from structure files: a SHELX instruction file (.ins, else
// .res), a CIF file or a keyword (qzf) file becomes a model of one pattern
// and one phase, with the title, the phase name, the cell, the wavelength
// (SHELX), the space group and the atoms of phase 1; everything else keeps
// the refinement program's defaults. Nothing is written to disk.
#pragma once

#include <string>

namespace dossel {

// What an import did: built, or the text of its error box (naming the
// file, and the line where there is one).
struct Import_Outcome {
  bool built = false;
  std::string message;
};

// From code + ".ins" (else code + ".res"); a blank code does nothing.
Import_Outcome import_shelx_file();
// From code + ".cif"; a blank code does nothing.
Import_Outcome import_cif_file();
// From the named keyword file (its extension included).
Import_Outcome import_keyword_file(const std::string& file);

// The file choices of the menus and of the template: the file dialog, the
// code and LastDirectory from the chosen path, the import (its error in
// the error box) and the status bar. False when the user cancelled.
bool select_shelx_file();
bool select_cif_file();
bool select_keyword_file();

}  // namespace dossel
