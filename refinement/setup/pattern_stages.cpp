// Pattern stages of the run set-up: the geometry and radiation lines, the
// time-of-flight and energy constants, microabsorption, the data ranges
// after reading, and the sample temperature from an external file.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/data_file_numbers.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

using namespace setup_output;

namespace {


// The same item list is formatted for both units, so a figure in out and its copy in sum cannot
// differ.
void both_put(std::string_view f, const rt::OutList& items) {
  put(out, f, items);
  put(sum, f, items);
}

// Slot comes first and pattern second, both handed on unchanged. The listings below print a value
// and a code of the same slot side by side, so the slot numbers in the two calls must agree.
float value(int slot, int p) { return pattern_parameters.value(slot, p); }
float code(int slot, int p) { return pattern_parameters.code(slot, p); }

}  // namespace

// ---- geometry and radiation ----

void list_geometry_lines(int p) {
  // A code without a case prints nothing, so the listing then simply lacks its geometry line.
  switch (pattern_control.ilo(p)) {
    case 0: both("    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)"); break;
    case -1: both("    Lorentz-Polarisation not applied: profile LP-corrected"); break;
    case 1: both("    Flat plate with PSD"); break;
    case 2: both("    Transmission Geometry (Flat Sample)"); break;
    case -2: both("    Debye-Scherrer Geometry (X-rays)"); break;
    case 3: both("    Synchrotron Debye-Scherrer Geometry"); break;
    default: break;
  }
}

void list_radiation_lines(int p) {
  const auto& pc = pattern_control;
  // i is zero-based while the accessors count patterns from 1, so each of them gets i + 1, which
  // is p again: pattern 1 gives i = 0 and reads entry 1.
  const auto i = static_cast<std::size_t>(p - 1);
  both_put("(a,2f8.5)", rt::OutList(" => Wavelengths: ", pc.lambda1(i + 1), pc.lambda2(i + 1)));
  put(out, "(a,f8.4)", rt::OutList(" => Alpha2/Alpha1 ratio: ", pc.ratio_pair(i + 1)[1]));
  // The ratio has just been printed. When it is positive but the second wavelength takes no part,
  // this line keeps the reader from thinking it was applied. Patterns with a uni other than 0 skip
  // the message.
  if (pc.ratio_pair(i + 1)[1] > 0.0f && pc.uni(i + 1) == 0 && !second_wavelength_used(p))
    both(" => Lambda2 is zero or equal to Lambda1: one wavelength, the Alpha2/Alpha1 ratio is not used");
  if (control_file_head.ratio_negative(i + 1) == 1)
    line(out, " => Different U,V,W parameters for Lambda(2) will be read");
  both_put("(a,f8.4)", rt::OutList(" => Cos(Monochromator angle)= ", pc.cthm(i + 1)));
  if (control_file_head.ins(i + 1) == 4) both_put("(a,f8.4)", rt::OutList(" => Polarization= ", pc.rpolarz(i + 1)));
  put(out, "(a,f8.3,a)", rt::OutList(" => Asymmetry correction for angles lower than ", pc.asylim(i + 1), " degrees"));
  both_put("(a,2f8.4)",
           rt::OutList(" => Absorption correction (AC), muR-eff = ", pc.mur(i + 1), control_file_head.mur2(i + 1)));
  // The threshold treats a muR of zero, or one of rounding size, as no correction, so no formula
  // is named for it. Only the first of the two printed values is tested; a second value above zero
  // does not bring up the line by itself.
  if (pc.mur(i + 1) > 1.0e-6f) {
    switch (pc.iabscor(i + 1)) {
      case 1: both(" => AC : Transmission geometry (STOE)"); break;
      case 2: both(" => AC : Cylinder Debye-Scherrer (Hewat formula)"); break;
      case 4: both(" => AC : Cylinder Debye-Scherrer (Sabine formula)"); break;
      default: break;
    }
  }
}

// ---- constants, microabsorption, ranges ----

void list_microabsorption(int p) {
  // Geometry codes 1, 2 and -2 leave here before anything is written, so neither unit mentions
  // microabsorption for them.
  const int ilo = pattern_control.ilo(p);
  if (ilo != 0 && ilo != 3 && ilo != -1) return;
  line(sum, " => Microabsorption is refined");
  // The repeated group takes a value and then its code, three times over, so the items must
  // alternate in that order: slot 10 for P0, slot 11 for Cp and slot 12 for Tau.
  put(out, "(a,3(f10.4,f8.2))",
      rt::OutList(" => Microabsorption parameters P0,Cp,Tau: ", value(10, p), code(10, p), value(11, p), code(11, p),
                  value(12, p), code(12, p)));
}

// Lists the conversion constants for uni 1 (time of flight) and uni 2 (energy); a pattern with any
// other uni gets no lines. The main coefficients come from the totals in pattern_blocks, while
// their codes come from the parameter slots, so a printed coefficient need not equal the bare
// value in its slot.
void list_tof_constants(int p) {
  const auto& pb = pattern_blocks;
  const auto i = static_cast<std::size_t>(p - 1);
  const char* pair = "(a,2f12.3)";
  if (pattern_control.uni(i + 1) == 1) {
    put(out, pair,
        rt::OutList(" => D-spacing to T.O.F. coefficient dtt1 and code: ", pb.dtt1_total(i + 1), code(2, p)));
    put(out, pair,
        rt::OutList(" => D-spacing to T.O.F. coefficient dtt2 and code: ", pb.dtt2_total(i + 1), code(3, p)));
    put(out, "(a,f12.3)", rt::OutList(" => T.O.F. 2theta average detector angle      : ", pb.bank_two_theta(i + 1)));
    // Profile 10 adds five constants in slots 4 to 8. Slots 5 and 6 show the totals of
    // pattern_blocks, whereas 4, 7 and 8 show the slot value itself.
    if (pattern_control.npr(i + 1) == 10) {
      put(out, pair, rt::OutList(" => T.O.F. Zero for Thermal spectrum and code : ", value(4, p), code(4, p)));
      put(out, pair,
          rt::OutList(" => D-spacing to T.O.F. coefficient 1 and code: ", pb.dtt1t_total(i + 1), code(5, p)));
      put(out, pair,
          rt::OutList(" => D-spacing to T.O.F. coefficient 2 and code: ", pb.dtt2t_total(i + 1), code(6, p)));
      put(out, pair, rt::OutList(" => Cross-over position in s=1/d      and code: ", value(7, p), code(7, p)));
      put(out, pair, rt::OutList(" => Width of the cross-over region    and code: ", value(8, p), code(8, p)));
    }
  } else if (pattern_control.uni(i + 1) == 2) {
    // Energy patterns share the two totals and the codes of slots 2 and 3 with time of flight; uni
    // decides which meaning they have, so a change to these slots affects both kinds.
    put(out, pair,
        rt::OutList(" =>    s=1/d to Energy(Kev) coefficient dtt1 and code: ", pb.dtt1_total(i + 1), code(2, p)));
    put(out, pair,
        rt::OutList(" =>    s=1/d to Energy(Kev) coefficient dtt2 and code: ", pb.dtt2_total(i + 1), code(3, p)));
    put(out, "(a,f12.3)",
        rt::OutList(" => X-rays Energy Dispersive 2theta detector angle: ", pb.bank_two_theta(i + 1)));
  }
}

void list_point_reduction_and_ranges(int p) {
  const auto i = static_cast<std::size_t>(p - 1);
  auto& pc = pattern_control;
  // This changes the pattern and does not just list it: profile 1 without a constant step becomes
  // -3, and later readers of prf see the new number. Other profile numbers stay as they are, so a
  // second call alters nothing more.
  if (pattern_input.const_step(i + 1) == 0 && pc.prf(i + 1) == 1) pc.prf(i + 1) = -3;
  if (pc.ste(i + 1) >= 2)
    put(out, "(a,i2)", rt::OutList(" => The number of data points has been reduced by a factor of ", pc.ste(i + 1)));
  const float lo = pc.thmin(i + 1), hi = pc.thmax(i + 1), step = pc.step(i + 1);
  const int npts = pattern_input.npts(i + 1);
  // The unit is the outer loop, so each one receives its whole block of lines together, from the
  // same local copies of limits, step and point count.
  for (const int u : {sum, out}) {
    switch (pc.uni(i + 1)) {
      case 1:
        line(u, " ==> T.O.F. range, and number of points:");
        put(u, "(a,f14.6,a,f14.6)", rt::OutList("    TOFmin: ", lo, "  TOFmax: ", hi));
        put(u, "(a,i6)", rt::OutList("    No. of points: ", npts));
        break;
      case 2:
        line(u, " ==> Energy range, and number of points:");
        put(u, "(a,f14.6,a,f14.6)", rt::OutList("   Emin: ", lo, "  Emax: ", hi));
        put(u, "(a,i6)", rt::OutList("    No. of points: ", npts));
        break;
      default:
        // Angular patterns are the ones listed with a step; the time-of-flight and energy cases
        // give just the two limits and the number of points.
        line(u, " ==> Angular range, step and number of points:");
        put(u, "(a,f14.6,a,f14.6,a,f14.6,a,i6)",
            rt::OutList("     2Thmin: ", lo, "  2Thmax: ", hi, "  Step: ", step, "  No. of points: ", npts));
        break;
    }
  }
}

// ---- sample temperature ----

void read_sample_temperature(int p) {
  // Without an external file the stage ends here and tsamp keeps whatever it already holds.
  if (!use_temperature_file) return;
  const std::string file(rt::trim(temperature_file));
  line(out, " => Trying to read temperature in the external file: " + file);
  // Name and extension are trimmed separately before they are joined, otherwise blank padding
  // after the name would stand between the two and the lookup would search for a different file
  // name.
  const std::string data_name =
      std::string(rt::trim(run_identity.data_file_name(p))) + std::string(rt::trim(run_identity.data_file_ext(p)));
  // The test asks whether a temperature was found, not whether it differs from zero, so a reading
  // of 0.0 is accepted and stored.
  if (const std::optional<float> t = temperature_of_data_file(file, data_name)) {
    pattern_input.tsamp(p) = *t;
    put(out, "(a,i3,a,f8.2)", rt::OutList(" => The temperature of pattern ", p, " is ", *t));
    return;
  }
  // Written ahead of the stop message so that the listing itself records which pattern and which
  // file failed.
  put(out, "(a,i3,a)", rt::OutList(" => Unable to read the temperature of pattern ", p, ":  " + file));
  // The series records a temperature for every run: a run whose
  // temperature cannot be read is refused, naming its data file, rather
  // than recorded with a temperature it does not have.
  stop_warning_box(temperature_not_read_line(data_name, file) + " (pattern " + std::to_string(p) + ")", 1);
}

}  // namespace tessaro
