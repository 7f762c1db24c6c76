// Block A of the Wavect listing: the echo of the input.
#include <string>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"

namespace wavect {

// Echoes the conditions of the run into the listing, then the observed positions, the definition
// of R with its expected maximum, the lattice and the range of k. It takes its values from the
// namespace state and changes none of them. The reader calls it as its last step, once the
// positions are converted and expected_r is computed; the listing must be open by then, which
// wavect_main sees to. The expected R and the closing progress message go to the console as well.
void write_input_echo() {
  const int u = listing_unit;
  // A real its fixed field cannot hold (a tolerance of 1e5) is written by
  // its exponent in the same columns; an integer keeps the asterisks of
  // its field (100 solutions kept in I2).
  auto put = [](int unit, std::string_view fmt, const rt::OutList& items) { rt::write_fitted(unit, fmt, items); };
  write_banner(u, 48);
  rt::write_record(u, " => Title: " + title);
  put(u, "(' => NO. of observations:',i5)", rt::OutList(n_obs));
  if (cw_mode) put(u, "(' => Angular tolerance (degrees 2theta):',f8.4)", rt::OutList(tolerance));
  if (tof_mode) put(u, "(' => TOF tolerance (micro-seconds):',f12.4)", rt::OutList(tolerance));
  rt::write_record(u, " => Cell parameters");
  put(u, "('              a=',f10.4,'    b=',f10.4,'      c=',f10.4)", rt::OutList(cell[0], cell[1], cell[2]));
  put(u, "('          alpha=',f10.4,' beta=',f10.4,'  gamma=',f10.4)", rt::OutList(cell[3], cell[4], cell[5]));
  if (cw_mode) put(u, "('     Wavelength=',f8.5)", rt::OutList(wavelength));
  if (tof_mode) put(u, "('     TOF = dtt1 * d,  dtt1=',f12.3)", rt::OutList(dtt1));
  rt::write_record(u, "");
  put(u, "(' => Number of solutions to be retained: ',i2)", rt::OutList(solutions_kept));
  rt::write_record(u, " => Input superstructure reflections:");
  // The reader sets one mode and clears the other, so one table is printed. The row number at the
  // end of a line counts in the order of the stored arrays, which is the reverse of the input file
  // when the reader turned the list round.
  if (cw_mode) {
    rt::write_record(u, "");
    rt::write_record(u, "     2*Theta      Dstar      Error(Dstar)");
    for (int i = 1; i <= n_obs; ++i)
      put(u, "(5x,f7.3,4x,f7.4,4x,f7.4,i5)", rt::OutList(position_shown(i), s_obs(i), tolerance_s(i), i));
  } else if (tof_mode) {
    rt::write_record(u, "");
    rt::write_record(u, "             TOF       Dstar      Error(Dstar)");
    for (int i = 1; i <= n_obs; ++i)
      put(u, "(5x,f12.3,4x,f7.4,4x,f7.4,i5)", rt::OutList(position_shown(i), s_obs(i), tolerance_s(i), i));
  }
  rt::write_record(u, "");
  rt::write_record(u, " => The R_factor used below is defined as:");
  rt::write_record(u, "    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]    S=2sin(Theta)/Lambda=1/d");
  put(u, "('    (where the sum is extended to',i3,' terms)')", rt::OutList(n_obs));
  // The figure is 100 times the sum of tolerance / S over the observations, so it is in per cent
  // like R itself. Tolerances of 0.001 at S = 0.2 and S = 0.4 give 0.005 + 0.0025, shown as
  // 0.7500.
  const std::string expected =
      rt::format_text("(' => The expected maximum R-factor for a solution is: ',f10.4)", rt::OutList(expected_r));
  rt::write_record(u, expected);
  rt::write_record(console_unit, expected);
  rt::write_record(u, "");
  put(u, "(' => Lattice = ',i2,' => Harmonic index = ',i2)", rt::OutList(lattice_code, harmonic_order));
  static constexpr const char* lattice_lines[] = {
      " => Primitive lattice",  " => Rhombohedral lattice on hexagonal indices",
      " => F-Centered lattice", " => I-Centered lattice",
      " => C-Centered lattice", " => A-Centered lattice",
      " => B-Centered lattice"};
  rt::write_record(u, lattice_lines[lattice_code - 1]);
  // With K_COMMENSURATE the grid is not run, so its range is left out.
  if (!commensurate_only) {
    rt::write_record(u, "");
    rt::write_record(u, " => Propagation vector to be searched between:");
    put(u, "('     (Kxmin, Kxmax) =  (',2f8.4,')')", rt::OutList(k_range[0], k_range[1]));
    put(u, "('     (Kymin, Kymax) =  (',2f8.4,')')", rt::OutList(k_range[2], k_range[3]));
    put(u, "('     (Kzmin, Kzmax) =  (',2f8.4,')')", rt::OutList(k_range[4], k_range[5]));
    rt::write_record(u, "");
  }
  for (int unit : {u, console_unit}) {
    rt::write_record(unit, "");
    rt::write_record(unit, " => Writing partial results ...");
    rt::write_record(unit, "");
  }
}

}  // namespace wavect
