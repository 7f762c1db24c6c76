// A structure read through the keyword input in this process, and the pair
// kinds of PDF_INI, for the tests of the G(r) routines.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/units.h"
#include "programs/gofar/keyword_input.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_state.h"

namespace gofar_test {

// NaCl with the eight atoms of its cell listed in P 1 (every multiplicity 1).
inline const char* kNaclP1 =
    "CELL 5.6402 5.6402 5.6402 90 90 90\nSPGR P 1\n"
    "ATOM Na1 Na 0.0 0.0 0.0 0.8\nATOM Na2 Na 0.5 0.5 0.0 0.8\nATOM Na3 Na 0.5 0.0 0.5 0.8\n"
    "ATOM Na4 Na 0.0 0.5 0.5 0.8\nATOM Cl1 Cl 0.5 0.5 0.5 0.9\nATOM Cl2 Cl 0.0 0.0 0.5 0.9\n"
    "ATOM Cl3 Cl 0.0 0.5 0.0 0.9\nATOM Cl4 Cl 0.5 0.0 0.0 0.9\nCHEM_FORM NaCl\n";

// Fresh state, the keyword file text read, PDF_INI run.
inline void load_structure(const std::string& text, gofar::Cell_Type& cell, gofar::Cell_Atom_List& atoms) {
  gofar::reset_state();
  std::ofstream("routines.qzf") << text;
  rt::open_unit(1, "routines_pdf.out", {rt::OpenStatus::replace, rt::OpenAction::write});
  atoms = gofar::Cell_Atom_List();
  gofar::QZF_READ("routines", "QZF", cell, atoms);
  rt::close_unit(1);
  std::filesystem::remove("routines.qzf");
  std::filesystem::remove("routines_pdf.out");
  gofar::PDF_INI(cell);
}

}  // namespace gofar_test
