// Preferred orientation and asymmetry of a phase in a pattern: the main
// line after the cell line, the multi-axial March-Dollase block; and the
// optional lines between and after them (time-of-flight alpha/beta, the
// phase's zero shift, the second wavelength's half-width, two more shape
// or absorption parameters).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_pattern_support.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;
using namespace phase_pattern_support;

namespace {

// Moves the orientation, asymmetry and related line-shape parameters of one phase in one pattern
// between the control file and the slots reached through val and cod, where a value and its
// refinement code share one slot number. Readers and writers come in pairs that test the same
// pattern and phase settings, so a condition, field order or slot list changed on one side must
// change on the other. Readers stop at the first failure and leave the outcome in findfmt_status.
// read_multiaxial_orientation relies on slot 12, which read_orientation_asymmetry_line fills.
constexpr int max_axes = 5;

// Values go first and codes second, the order in which the readers take the two lines.
void write_pair(int unit, const Pcr_Line& a, const Pcr_Line& b) {
  write_pcr_record(unit, a.str());
  write_pcr_record(unit, b.str());
}

// Both lines use the same field width w, so a code stands under its value; dv and dc are the
// decimals of the values and of the codes.
template <std::size_t N>
void write_slots(int unit, int p, int n, const int (&slots)[N], int w, int dv, int dc) {
  Pcr_Line a, b;
  for (int s : slots) a.f(w, dv, val(p, s, n));
  for (int s : slots) b.f(w, dc, cod(p, s, n));
  write_pair(unit, a, b);
}

// Order of the fields on the line, not of the slot numbers. With uni 1 the slots 14, 35, 36 and 37
// hold the alpha and beta shifts instead of asymmetries.
constexpr int main_slots[6] = {12, 13, 14, 35, 36, 37};
// Slots 41 and 42 are also filled by read_lambda2_and_shape_lines, but for npr 4 or above 7; npr 7
// alone uses them here, so the two readers do not overwrite each other.
constexpr int main_slots_8[8] = {12, 13, 14, 35, 36, 37, 41, 42};

}  // namespace

void read_orientation_asymmetry_line(int p, int n) {
  static constexpr const char* names[6] = {"Pref1", "Pref2", "Asy1", "Asy2", "Asy3", "Asy4"};
  static constexpr const char* names_8[8] = {"Pref1", "Pref2", "Asy1", "Asy2", "Asy3", "Asy4", "S_L", "D_L"};
  if (phase_npr(p, n) == 7) {
    if (!read_values(p, n, "ffffffff", main_slots_8)) return;
    // Kept before read_codes moves the line counter on, so that a refused value is reported at its
    // own line.
    const int line = su::findfmt_line_count;
    if (!read_codes(p, n, "ffffffff", main_slots_8)) return;
    // For uni 1 these six terms are cleared, values and codes, whatever the file gave; Pref1 and
    // Pref2 stay. The listing check below therefore sees zeros in them.
    if (pattern_control.uni(n) == 1)
      for (int s : {14, 35, 36, 37, 41, 42}) val(p, s, n) = cod(p, s, n) = 0.0f;
    values_listable(p, n, main_slots_8, names_8, line);  // a refusal ends the reading here
    return;
  }
  if (!read_values(p, n, "ffffff", main_slots)) return;
  // Checked before the codes are read, while the line counter still names the values line.
  if (!values_listable(p, n, main_slots, names, su::findfmt_line_count)) return;
  read_codes(p, n, "ffffff", main_slots);
}

// The pattern's uni is tested before npr: uni 1 writes six fields even for npr 7. The reader then
// uses its eight-field mask, and the two missing fields read as 0.
void write_orientation_asymmetry_line(int unit, int p, int n) {
  const int npr = phase_npr(p, n);
  if (pattern_control.uni(n) == 1) {
    if (npr == 13) write_pcr_record(unit, "!      Pref1      Pref2        alph0       beta0       alph1       Kappa");
    else
      write_pcr_record(unit, "!      Pref1      Pref2        alph0       beta0       alph1       beta1");
    // The slots hold shifts relative to the instrument's values, so this comment line shows the
    // sums: an instrument value of 1.5 with a shift of 0.25 prints 1.750000. With an interpolated
    // list there is no single set of four to add to.
    if (pattern_control.res(n) != 0) {
      const auto& pp = phase_pattern_state;
      if (pp.irf_alpha_beta_list(n)) {
        write_pcr_record(
            unit, "!  Instrumental alpha & beta interpolated from list in IRF file (Only shifts can be refined)");
      } else {
        const auto& a = pp.irf_alfbe(n);
        write_pcr_record(
            unit, rt::format_text("(A,4F12.6,A)", rt::OutList("!  Instr. par. + shifts:", a[0] + val(p, 14, n),
                                                              a[1] + val(p, 35, n), a[2] + val(p, 36, n),
                                                              a[3] + val(p, 37, n), " <- Only shifts are refined")));
      }
    }
    write_slots(unit, p, n, main_slots, 12, 6, 2);
    return;
  }
  if (npr == 7) {
    write_pcr_record(unit, "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L");
    write_slots(unit, p, n, main_slots_8, 9, 5, 2);
  } else {
    write_pcr_record(unit, "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ");
    write_slots(unit, p, n, main_slots, 9, 5, 2);
  }
}

// The two groups are independent, and either may be absent. A failure in the first returns at
// once, so that its lines are not followed by a reading of the zero-shift lines from the wrong
// place.
void read_tof_alpha_beta_and_phase_zero_lines(int p, int n) {
  if (pattern_control.uni(n) == 1 && phase_npr(p, n) == 10) {
    static constexpr int slots[4] = {60, 61, 62, 63};
    if (!read_values(p, n, "ffffff", slots)) return;
    if (!read_codes(p, n, "ffffff", slots)) return;
  }
  if (phase_state.ph_shift(p)(n) != 0) {
    static constexpr int slots[3] = {95, 96, 97};
    if (!read_values(p, n, "fff", slots)) return;
    read_codes(p, n, "fff", slots);
  }
}

void write_tof_alpha_beta_and_phase_zero_lines(int unit, int p, int n) {
  if (pattern_control.uni(n) == 1 && phase_npr(p, n) == 10) {
    write_pcr_record(unit, "!     alph0t      beta0t      alph1t      beta1t");
    if (pattern_control.res(n) != 0) {
      const auto& a = phase_pattern_state.irf_alfbt(n);
      write_pcr_record(
          unit, rt::format_text("(A,4F12.6,A)", rt::OutList("!  Instr. par. + shifts:", a[0] + val(p, 60, n),
                                                            a[1] + val(p, 61, n), a[2] + val(p, 62, n),
                                                            a[3] + val(p, 63, n), " <- Only shifts are refined")));
    }
    static constexpr int slots[4] = {60, 61, 62, 63};
    write_slots(unit, p, n, slots, 12, 6, 2);
  }
  if (phase_state.ph_shift(p)(n) != 0) {
    write_pcr_record(unit, "!      Zero_ph      SyCos_ph      SySin_ph ");
    static constexpr int slots[3] = {95, 96, 97};
    // Codes get 6 decimals here, where the other write_slots calls give them 2.
    write_slots(unit, p, n, slots, 14, 6, 6);
  }
}

// Axis i keeps its ratio in slot 83 + 2i and its fraction in 84 + 2i: axis 1 in 85 and 86, axis 5
// in 93 and 94. A nor of 1 reads no line and only adjusts Pref1.
void read_multiaxial_orientation(int p, int n) {
  auto& pps = phase_pattern_state;
  const int nor = pattern_control.nor(n);
  if (nor == 1) {
    // A ratio that is zero, negative or nearly zero becomes 1, which in the March-Dollase form
    // means no preferred orientation. The axis ratios below follow the same rule.
    if (val(p, 12, n) < 1.0e-5f) val(p, 12, n) = 1.0f;
    return;
  }
  if (nor >= 4) {
    // The writer would write axis lines that no reader takes back.
    set_reader_message(100, {" Preferred-orientation model Nor =" + rt::fmt("(i4)", nor) + " of pattern" +
                                 rt::fmt("(i3)", n) + " is not known (0 to 3)",
                             line_text(job_line_of_pattern(n))});
    return;
  }
  if (nor != 2 && nor != 3) return;
  int naxes = 0, steps = 0;
  if (!read_fields("ii", rt::InList(&naxes, &steps))) return;
  // For nor 2 the writer puts only the axis count on this line; for nor 3 a step count of 0 or
  // left out becomes 20.
  if (steps == 0 && nor == 3) steps = 20;
  pps.naxes(p)(n) = naxes;
  pps.n_int_steps(p)(n) = steps;
  // A sixth axis would land in slots 95 and 96, which belong to the phase's zero shift.
  if (naxes > max_axes) {
    set_reader_message(-2, {"  Maximum 5 preferred orientation directions", line_text(su::findfmt_line_count)});
    return;
  }
  for (int i = 1; i <= naxes; ++i) {
    float h = 0, k = 0, l = 0, md = 0, mdc = 0, fr = 0, frc = 0;
    if (!read_fields("fffffff", rt::InList(&h, &k, &l, &md, &mdc, &fr, &frc))) return;
    pref_axis(p, n, i, 1) = h;
    pref_axis(p, n, i, 2) = k;
    pref_axis(p, n, i, 3) = l;
    val(p, 83 + 2 * i, n) = md < 1.0e-5f ? 1.0f : md;
    cod(p, 83 + 2 * i, n) = mdc;
    val(p, 84 + 2 * i, n) = fr;
    cod(p, 84 + 2 * i, n) = frc;
  }
  // The last axis's fraction is kept out of the refinement whatever code was read: with two axes
  // slot 88 loses its code and slot 86 keeps it. Without axes the index would be 84, which is no
  // axis slot, hence the test.
  if (naxes >= 1) cod(p, 84 + 2 * naxes, n) = 0.0f;
}

void write_multiaxial_orientation(int unit, int p, int n) {
  const auto& pps = phase_pattern_state;
  const int nor = pattern_control.nor(n);
  if (nor < 2) return;
  const int naxes = pps.naxes(p)(n);
  if (nor == 2) {
    write_pcr_record(unit, "!  March-Dollase multi-axial model for preferred orientation (naxes)");
    write_pcr_record(unit, Pcr_Line().i(6, naxes).str());
  } else if (nor == 3) {
    write_pcr_record(unit, "!  March-Dollase-Wright multi-axial model for preferred orientation (naxes, N_Int_steps)");
    write_pcr_record(unit, Pcr_Line().i(6, naxes).i(6, pps.n_int_steps(p)(n)).str());
  }
  write_pcr_record(unit, "!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
  // The loop is capped as the reader's limit is, so slots 95 and up are not written as axes.
  for (int i = 1; i <= std::min(naxes, max_axes); ++i) {
    Pcr_Line l;
    for (int c = 1; c <= 3; ++c) l.f(6, 2, pref_axis(p, n, i, c));
    l.f(12, 4, val(p, 83 + 2 * i, n)).f(9, 3, cod(p, 83 + 2 * i, n));
    l.f(12, 4, val(p, 84 + 2 * i, n)).f(9, 3, cod(p, 84 + 2 * i, n));
    write_pcr_record(unit, l.str());
  }
}

void read_lambda2_and_shape_lines(int p, int n) {
  if (control_file_head.ratio_negative(n) == 1) {
    static constexpr int slots[3] = {43, 44, 45};
    if (!read_values(p, n, "fff", slots)) return;
    if (!read_codes(p, n, "fff", slots)) return;
  }
  const int npr = phase_npr(p, n);
  if (npr == 4 || npr > 7) {
    // Value and code alternate on this one line, so read_values and read_codes, which take a line
    // of one kind, do not fit it.
    float v41 = 0, c41 = 0, v42 = 0, c42 = 0;
    if (!read_fields("ffff", rt::InList(&v41, &c41, &v42, &c42))) return;
    val(p, 41, n) = v41;
    cod(p, 41, n) = c41;
    val(p, 42, n) = v42;
    cod(p, 42, n) = c42;
    // Named as the line's header names them when the file is written.
    static constexpr int slots[2] = {41, 42};
    static constexpr const char* absorption[2] = {"ABSCOR1", "ABSCOR2"};
    static constexpr const char* asymmetry[2] = {"S_L", "D_L"};
    static constexpr const char* shape[2] = {"Shp1", "Shp2"};
    // A job of -1 takes precedence over npr 12, in the same order as the writer's header choice.
    const auto* names = pattern_control.job(n) == -1 ? &absorption : npr == 12 ? &asymmetry : &shape;
    values_listable(p, n, slots, *names, su::findfmt_line_count);  // a refusal ends the reading here
  }
}

void write_lambda2_and_shape_lines(int unit, int p, int n) {
  if (control_file_head.ratio_negative(n) == 1) {
    write_pcr_record(unit, "!Additional U,V,W parameters for Lambda2");
    Pcr_Line a, b;
    for (int s = 43; s <= 45; ++s) a.f(11, 6, val(p, s, n));
    a.text("   <--  U2,V2,W2 for lambda(2) ");
    for (int s = 43; s <= 45; ++s) b.f(11, 6, cod(p, s, n));
    write_pair(unit, a, b);
  }
  const int npr = phase_npr(p, n);
  if (npr == 4 || npr > 7) {
    std::string_view tail = "            Shape: Shp1 CShp1 & Shp2 CShp2";
    if (pattern_control.job(n) == -1) {
      write_pcr_record(unit, "!Absorption correction parameters");
      tail = "            ABS: ABSCOR1  ABSCOR2";
    } else if (npr == 12) {
      write_pcr_record(unit, "!Additional asymmetry parameters (S_L, D_L)");
    } else {
      write_pcr_record(unit, "!Additional shape parameters");
    }
    Pcr_Line l;
    l.f(10, 5, val(p, 41, n)).f(8, 2, cod(p, 41, n)).f(10, 5, val(p, 42, n)).f(8, 2, cod(p, 42, n)).text(tail);
    write_pcr_record(unit, l.str());
  }
}

}  // namespace tessaro
