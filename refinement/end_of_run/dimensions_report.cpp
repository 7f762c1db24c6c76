// The closing report of the listing: the dynamic limits of the run, the
// memory its arrays take and the fixed limits of the program.
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"

namespace tessaro {
namespace {

// Writes a fixed sequence of text records to a unit that the caller has already connected, and
// changes no program state. The first block gives figures of the current run, read from the shared
// run dimensions, and the second walks a table of compile-time limits. Both blocks pass their rows
// through one helper that joins a label, a number of width 8 and a description. The labels are all
// padded to 14 characters, so the numbers line up down the page, and a new row should keep that
// width.
void line(int unit, const char* label, std::int64_t value, const char* text) {
  rt::write_record(unit, std::string(label) + output_fields::i_wide(8, value, true) + text);
}

}  // namespace

// Reads the dimensions as they stand at the moment of the call, so it has to run after the arrays
// are allocated and counted if the total is to include them.
void report_dimensions(int unit) {
  // Each rule is a blank followed by dashes, 67 and 59 characters in all; each is written above
  // and below the heading it frames.
  const std::string dynamic_rule = " " + std::string(66, '-');
  const std::string fixed_rule = " " + std::string(58, '-');
  rt::write_record(unit, "");
  rt::write_record(unit, dynamic_rule);
  rt::write_formatted(unit, "(a,i2)", rt::OutList(" => Number of bytes for floating point variables:", 4));
  rt::write_record(unit, " => Dimensions of dynamic allocated arrays in this run of Tessaro:");
  rt::write_record(unit, dynamic_rule);
  rt::write_record(unit, "");
  // The static arrays and every array the run allocated; a count of ten
  // digits or more is written whole.
  const std::int64_t bytes = static_array_bytes + run_dimensions.allocated_bytes;
  rt::write_record(unit, " => Total approximate array memory (dynamic + static): " +
                             output_fields::i_wide(9, bytes, false) + " bytes");
  rt::write_record(unit, "");
  const auto& d = run_dimensions;
  line(unit, "    MaxPOINT= ", d.maxpoint, " Max.num. of points(+int. Inten.)/diffraction pattern       ");
  line(unit, "    MaxREFLT= ", d.maxreflx, " Max.num. of reflections/diffraction pattern               ");
  line(unit, "    MaxPARAM= ", d.maxparam, " Max.num. of refinable parameters                          ");
  line(unit, "    MaxOVERL= ", d.maxoverl, " Max.num. of overlapping reflections                       ");
  rt::write_record(unit, "");
  rt::write_record(unit, fixed_rule);
  rt::write_formatted(unit, "(a,i2)", rt::OutList(" => Number of bytes for floating point arrays:", 4));
  rt::write_record(unit, " => Dimensions of fixed arrays in this release of Tessaro:");
  rt::write_record(unit, fixed_rule);
  rt::write_record(unit, "");
  // The table rows are brace-initialised by position, so the member order here must match the
  // order label, value, text in each row.
  struct Fixed {
    const char* label;
    int value;
    const char* text;
  };
  // Rows are printed in table order. The values come straight from the limits constants, so
  // changing a limit changes the report without an edit here; a limit added elsewhere appears only
  // once it is given a row.
  static const Fixed fixed[] = {
      {"    NPATT   = ", limits::npatt, " Max.num. of powder diffraction patterns                    "},
      {"    NATS    = ", limits::nats, " Max.num. of atoms (all kind) in asymmetric unit            "},
      {"    MPAR    = ", limits::mpar, " Max.num. of non atomic parameters/phase                    "},
      {"    IEXCL   = ", limits::iexcl, " Max.num. of excluded regions                               "},
      {"    IBACP   = ", limits::ibacp, " Max.num. of background points for interpolation            "},
      {"    NPHT    = ", limits::npht, " Max.num. of phases                                         "},
      {"    NMAGM   = ", limits::nmagm, " Max.num. of rotation-matrices sets for magnetic structure  "},
      {"    NBASIS  = ", limits::nbasis, " Max.num. of basis functions associated to a single atom    "},
      {"    NIREPS  = ", limits::nireps, " Max.num. of irreducible representations to be combined     "},
      {"    N_EQ    = ", limits::n_eq, " Max.num. of user-supplied symmetry operators/propagation vectors"},
      {"    NGL     = ", limits::ngl, " Max.num. of global parameters/diffraction pattern          "},
      {"    N_LINC  = ", limits::n_linc, " Max.num. of global linear restraints                        "},
      {"    NAT_P   = ", limits::nat_p, " Max.num. of atomic parameters per atom                     "},
      {"    NCONST  = ", limits::nconst, " Max.num. of slack constraints per phase                    "},
      {"    N_SPE   = ", limits::n_spe, " Max.num. of different chemical species                     "},
      {"    N_FORM  = ", limits::n_form, " Max.num. of scattering factor values in a table            "},
      {"    NPR     = ", limits::npr, " Max.num. of points defining a numerical profile            "},
      {"    INPR    = ", limits::inpr, " Max.num. of different numerical peak shapes                "},
      {"    NPRC    = ", limits::nprc, " Max.num. of terms in the table for correcting intensities  "},
      {"    NSOL    = ", limits::nsol, " Max.num. of solutions to be stored in Montecarlo searchs   "},
  };
  for (const Fixed& f : fixed) line(unit, f.label, f.value, f.text);
}

}  // namespace tessaro
