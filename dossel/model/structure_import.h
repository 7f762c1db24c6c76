// New models from structure files: a SHELX instruction file (.ins, else
// .res), a CIF file or a keyword (qzf) file becomes a model of one pattern
// and one phase, with the title, the phase name, the cell, the wavelength
// (SHELX), the space group and the atoms of phase 1; everything else keeps
// the refinement program's defaults. Nothing is written to disk, nothing
// is shown: the outcome says what the screens show.
#pragma once

#include <string>

namespace dossel {

// What an import did: built (the model is new and marked modified), or the
// text of its error box (naming the file, and the line where there is
// one); refused when the model was reset and the file then refused, so
// that no model is left (a file not found or unreadable leaves the model
// as it was).
struct Import_Outcome {
  bool built = false;
  std::string message;
  bool refused = false;
};

// From the file chosen (its extension included), or without one from
// model_code() + ".ins" (else ".res"); a blank code does nothing.
Import_Outcome model_from_shelx_file(const std::string& chosen = {});
// From model_code() + ".cif"; a blank code does nothing.
Import_Outcome model_from_cif_file();
// From the named keyword file (its extension included).
Import_Outcome model_from_keyword_file(const std::string& file);

}  // namespace dossel
