// The keyword input of the suite's Fourier program for phase 1: title,
// cell, atoms with their occupancies relative to the first site, group,
// kind of synthesis and the reflection file of the pattern.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

// The unit that put writes to and that is closed after the last record; open_or_stop must have the
// input file open on this same unit.
constexpr int inp_unit = 21;

void put(const std::string& r) { rt::write_record(inp_unit, r); }

}  // namespace

// Atoms, group and kind of synthesis come from phase 1 whatever the pattern; the pattern number
// selects the cell, the name of the reflection file and its format. If the file cannot be opened,
// nothing is written.
void write_fourier_input_file(int pattern) {
  using namespace phase_files;
  if (!open_or_stop(17, 1, 1)) return;
  const int nat = phase_control.nat(1);
  const int multip = phase_space_groups(1).multiplicity;
  put("  ! Template file to be used with the program FOURIER");
  put("  ! Title of the job");
  put("Titl  " + run_title());
  put("");
  put("  ! Cell parameters");
  put("Cell  " + cell_6f10(1, pattern));
  put("");
  if (nat > 0) {
    put("  ! Atoms in the asymmetric unit ");
    std::vector<float> occ(static_cast<std::size_t>(nat));
    // Scaling by general over site multiplicity gives the filling of the site: a stored 0.5 with
    // multiplicities 8 and 4 becomes 1.0.
    for (int i = 1; i <= nat; ++i)
      occ[static_cast<std::size_t>(i - 1)] = atom_parameters.value(i, slots::atom_occ) * static_cast<float>(multip) /
                                             static_cast<float>(phase_setup_state.atom_multiplicity[i - 1]);
    // When the first two atoms share a site, the reference is their sum: fillings 0.6 and 0.2 are
    // then written as 0.75 and 0.25.
    float ref = occ[0];
    if (nat > 1) {
      float d = 0.0f;
      for (int c = 1; c <= 3; ++c) d += std::fabs(atom_parameters.value(1, c) - atom_parameters.value(2, c));
      if (d < 0.001f) ref = occ[0] + occ[1];
    }
    for (int i = 1; i <= nat; ++i)
      put("Atom  " + std::string(atom_texts.label[i - 1].view()) +
          rt::fmt("(4f10.5)", atom_parameters.value(i, 1), atom_parameters.value(i, 2), atom_parameters.value(i, 3),
                  occ[static_cast<std::size_t>(i - 1)] / ref));
  }
  put("");
  put("  ! Space group symbol");
  put("Spgr " + std::string(phase_state.sg_symbol(1).view()));
  put("");
  put("  ! Type of Fourier synthesis ");
  // The sign of Jbt plays no part here; 2 and 3 ask for a Patterson synthesis from squared
  // amplitudes.
  const int jbt = std::abs(phase_control.jbt(1));
  put(jbt == 2 || jbt == 3 ? "Fourier Patt FOSQ" : "Fourier Fobs ");
  put("");
  put("  ! Name of the Fourier-reflection file");
  std::string fou = code();
  // With several patterns the name carries the pattern number, so pattern 3 reads the file ending
  // in _3.fou.
  if (run_dimensions.npatt > 1) fou += "_" + std::string(rt::trim(rt::adjustl(rt::fmt("(i2)", pattern))));
  put("File  fou " + fou + ".fou");
  put("");
  put("  ! Format of the Fourier-reflection file");
  // Values other than 3 and 4, of either sign, leave out the Form record.
  const int f = std::abs(pattern_control.fou(pattern));
  if (f == 3) {
    put("Form    h k l   A  B  fo ");
    put("");
  } else if (f == 4) {
    put("Form    h k l fo fc phase");
    put("");
  }
  put("  ! List distances");
  put("List   dist  0.6  2.6");
  put("");
  put("  ! Standard output binary file");
  put("File   bin");
  put("");
  put("  ! Peak search ");
  // At least five peaks are asked for: 2 atoms give 5, 12 atoms give 12.
  put("Scan " + rt::fmt("(i3)", std::max(nat, 5)));
  put("");
  put("  ! End of file");
  put("End ");
  rt::close_unit(inp_unit);
}

}  // namespace tessaro
