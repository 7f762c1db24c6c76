// Results of one phase: its heading, the shifts of its atom parameters
// (positions, B, occupation, rigid-body angles and internal coordinates,
// displacement waves, anisotropic betas, form-factor parameters) and their
// listings.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {
// Applies one cycle's shifts to the atom parameters of a phase and writes the new values, shifts
// and standard deviations to two text outputs, the listing (unit 7) and the summary (unit 8).
// Control enters at apply_phase_atom_shifts, which sets the listing scales, writes the heading and
// then runs the blocks in a fixed order: basic atom slots, waves, anisotropic terms, form factors.
// Each shift goes through Atom_Triplets, which updates the shared parameter table and keeps value,
// shift and deviation per slot for the printing code. The anisotropic block hands its triplets on
// to the form-factor block, so their order matters. The flags in shift_call decide what is
// printed; the shifts of the atom slots are applied either way.
constexpr int listing_unit = 7, summary_unit = 8;
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(listing_unit, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(summary_unit, f, items); }

constexpr float to_degrees = 57.29578f;     // 180/pi
constexpr float sigma_degrees = 57295.78f;  // 100000 * 180/pi, for the I4 fields
// Upper end of the slots shifted by form_factor_block. It indexes the Atom_Triplets arrays, so it
// must not exceed limits::nat_p.
constexpr int last_form_factor_slot = 50;

// Listed standard deviations of positions, B, occupation and wave
// amplitudes stop below 1.
float capped(float s) { return s >= 1.0f ? 0.999999f : s; }
// Truncation toward zero of a scaled standard deviation for its integer
// field; one beyond the int range, or not a number, fills the field with
// asterisks.
std::int32_t truncated(float x) {
  // The negated comparison also catches not-a-number, which compares false and so yields
  // +2000000000. The test has to come before the cast, because converting a float outside the int
  // range is undefined. Ordinary input just loses its fraction: 12.7 gives 12.
  if (!(std::fabs(x) < 2.0e9f)) return x < 0.0f ? -2000000000 : 2000000000;
  return static_cast<std::int32_t>(x);
}

// Value, shift and standard deviation of the slots of the atom being
// processed (index = slot).
struct Atom_Triplets {
  // Element 0 is unused, so that slot numbers index directly. The arrays start at zero: a slot
  // that has not been shifted through this object reads as 0, not as the value stored in the
  // parameter table.
  std::array<float, limits::nat_p + 1> v{}, d{}, s{};
  // Runs the shift rule on one slot and keeps the outcome in two places: this object, for the
  // printed lines, and shift_call, whose result arrays are indexed by slot alone and so hold only
  // the latest atom. Every call applies the shift again, so a slot must be passed once per cycle.
  void shift(int a, int slot, float relaxation) {
    // A reference into the parameter table, read back after the rule has run, so v holds what the
    // table holds afterwards.
    float& value = atom_parameters.value(a, slot);
    const Shift_Result r =
        apply_shift_rule(value, atom_parameters.code(a, slot), atom_parameters.number(a, slot), relaxation);
    v[static_cast<std::size_t>(slot)] = value;
    d[static_cast<std::size_t>(slot)] = r.shift;
    s[static_cast<std::size_t>(slot)] = r.sigma;
    shift_call.result_sigma[static_cast<std::size_t>(slot)] = r.sigma;
    shift_call.result_shift[static_cast<std::size_t>(slot)] = r.shift;
  }
  float vv(int slot) const { return v[static_cast<std::size_t>(slot)]; }
  float dd(int slot) const { return d[static_cast<std::size_t>(slot)]; }
  float ss(int slot) const { return s[static_cast<std::size_t>(slot)]; }
};

// Writes the titles and column headings that the atom lines will sit under. The headings differ
// between rigid and ordinary phases and have to match the formats in atom_lines. A non-structural
// phase gets its title and reflection counts but no atom table.
void phase_heading(int p, bool structural, bool rigid) {
  const auto& sc = shift_call;
  const std::string dashes87 = " " + std::string(87, '-');
  if (sc.list_out) {
    out("(a)", rt::OutList(dashes87));
    out("(a,i2,a,a70)", rt::OutList(" => Phase ", p, " Name: ", phase_texts.name(p).str()));
    out("(a)", rt::OutList(dashes87));
    if (structural) {
      out("(a)", rt::OutList(" => New parameters, shifts, and standard deviations"));
      out("(a)", rt::OutList(""));
      if (rigid) {
        out("(2a)", rt::OutList(" Atom        x1     dx1     sx1       y2     dy2     sy2       ",
                                "z3     dz3     sz3       b4     db4     sb4     o5     do5     so5"));
        out("(a)", rt::OutList("          Thet7     dP7     sT7     Phi8     dP8     sP8"));
      } else {
        out("(3a)", rt::OutList(" Atom        x       dx      sx       y       dy      sy       ",
                                "z       dz      sz       B       dB      sB", "      occ.    docc.   socc."));
      }
      out("(a)", rt::OutList(""));
    }
  }
  // Everything below depends on list_sum, including the call of write_phase_records.
  if (!sc.list_sum) return;
  const std::string dashes78(78, '-');
  sum("(a)", rt::OutList(""));
  sum("(a)", rt::OutList(dashes78));
  sum("(a,i2,1x,a40,a20)", rt::OutList(" => Phase No. ", p, phase_texts.name(p).str(), phase_state.sg_symbol(p).str()));
  sum("(a)", rt::OutList(dashes78));
  sum("(a)", rt::OutList(""));
  for (int k = 1; k <= run_dimensions.npatt; ++k) {
    // A pattern is reported only if it has a nonzero weight and this phase contributes to it.
    if (run_dimensions.w_pat(k) == 0 || phase_control.ph_contr(p)(k) == 0) continue;
    // The sign of irf is ignored here. With a magnitude of 4 the count comes from the number of
    // observations, otherwise from the number of generated reflections.
    const bool integrated = std::abs(phase_control.irf(p)(k)) == 4;
    const int count = integrated ? reflection_phases.nobs(p)(k) : reflection_phases.nrefl(p)(k);
    // Two wavelengths closer than 1e-6 count as one, so that rounding in the input does not add
    // the "/2" mark after the reflection count.
    const bool doublet = std::fabs(pattern_control.lambda1(k) - pattern_control.lambda2(k)) > 1.0e-6f;
    sum("(a,i3,a,i6,a/)", rt::OutList(" =>  No. of reflections for pattern#: ", k, ":", count, doublet ? "/2" : "  "));
  }
  write_phase_records(p);
  if (!structural) return;
  if (rigid) {
    sum("(/a/)", rt::OutList("   ==> ATOM PARAMETERS (Rigid Body description) :"));
    sum("(a)", rt::OutList("  Name      x1      sx1     y2    sy2      z3    sz3     b4  sb4    o5   so5   Mult"));
    sum("(a)", rt::OutList("            Thet7   sT7    Phi8   sP8"));
  } else {
    sum("(/a/)", rt::OutList(" ==> ATOM PARAMETERS:"));
    sum("(a)", rt::OutList("  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult"));
  }
}

// Positions, B, occupation (and the extra slots up to `last`) of one atom
// shifted, with the rigid-body angles Thet and Phi of slots 7 and 8, and
// its records of the parameter file.
void shift_atom(int a, int last, Atom_Triplets& t) {
  for (int slot = 1; slot <= last; ++slot) {
    t.shift(a, slot, run_control.r_at);
    // Only the copy used for printing and for the atom records is capped. The result_sigma entry
    // written by shift keeps the full deviation, so 1.7 stays 1.7 there and becomes 0.999999 here.
    t.s[static_cast<std::size_t>(slot)] = capped(t.ss(slot));
  }
  // The record receives the values as stored, without the layer scale that the printed lines
  // apply.
  write_atom_records(a, {t.vv(1), t.vv(2), t.vv(3), t.vv(4), t.vv(5)}, {t.ss(1), t.ss(2), t.ss(3), t.ss(4), t.ss(5)});
}

// The records of one atom's lines in the listing and in the summary, as
// the writes of the same formats would make them.
struct Atom_Lines {
  std::vector<std::string> out, sum;
};

// Formats the lines of one atom without writing them. It runs on several threads at once, so it
// may read shared state but must change nothing except its own `lines`.
void atom_lines(int a, bool rigid, const Atom_Triplets& t, Atom_Lines& lines) {
  const auto& sc = shift_call;
  const auto& ls = sc.layer_scale;
  const std::string label = atom_texts.label[a - 1].str();
  const bool degrees = atom_state.deg[a - 1] != 0;
  // Angles are stored in radians and converted only for printing, when the atom's deg flag is set.
  const float af = degrees ? to_degrees : 1.0f;
  // A value of a refinement gone far (B = 123 in F8.5) is written by its
  // exponent in its columns; a standard deviation beyond its parentheses'
  // I4 keeps their asterisks.
  const auto records = [](std::string_view f, const rt::OutList& l, std::vector<std::string>& to) {
    rt::format_records(rt::exponent_where_wide(f, l), l, to);
  };
  if (sc.list_out) {
    rt::OutList l(" ", label, "  ");
    for (int slot = 1; slot <= 5; ++slot) {
      // Slots 1 to 3 take the scale of their own axis. Slots 4 and 5 use element 3, which stays 1,
      // so B and occupation print unscaled.
      const float f = slot <= 3 ? ls[slot - 1] : ls[3];
      l.add(t.vv(slot) * f).add(t.dd(slot) * f).add(t.ss(slot) * f);
    }
    records("(3a,5(3f8.5,1x))", l, lines.out);
    if (rigid) {
      rt::OutList r("         ");
      for (int slot = 7; slot <= 8; ++slot) r.add(t.vv(slot) * af).add(t.dd(slot) * af).add(t.ss(slot) * af);
      records(degrees ? "(a,2(3f8.3,1x))" : "(a,2(3f8.5,1x))", r, lines.out);
    }
  }
  if (sc.list_sum) {
    rt::OutList l(" ", label, " ");
    // The deviation is printed in units of the last decimal of its F8.5 value, hence the factor
    // 100000: a deviation of 0.000127 prints as (12). The layer scale multiplies value and
    // deviation alike, so the two stay comparable.
    for (std::size_t j = 0; j < 3; ++j)
      l.add(t.vv(int(j) + 1) * ls[j]).add(truncated(t.ss(int(j) + 1) * 100000.0f * ls[j]));
    // These values have three decimals, so the factor is 1000: a deviation of 0.0127 prints as
    // (12).
    for (int slot = 4; slot <= 5; ++slot) l.add(t.vv(slot)).add(truncated(t.ss(slot) * 1000.0f));
    l.add(phase_setup_state.atom_multiplicity[a - 1]);
    records("(3a,3(f8.5,'(',i4,') '),2(f6.3,'(',i3,') '),i4)", l, lines.sum);
    if (rigid) {
      rt::OutList r("        ");
      for (int slot = 7; slot <= 8; ++slot)
        r.add(t.vv(slot) * af).add(truncated(t.ss(slot) * (degrees ? sigma_degrees : 100000.0f)));
      records(degrees ? "(a,2(f8.3,'(',i4,') '))" : "(a,2(f8.5,'(',i4,') '))", r, lines.sum);
    }
  }
}

// The atoms first..first+nat-1 shifted in turn, their lines formatted on
// the threads (each line holds the values of its own atom only) and
// written in atom order.
void atom_blocks(int first, int nat, int last, bool rigid) {
  // A negative count is raised to zero, since converting it to an unsigned size would ask for an
  // enormous vector.
  std::vector<Atom_Triplets> shifted(static_cast<std::size_t>(std::max(nat, 0)));
  // This loop stays serial: each shift overwrites the same per-slot results in shift_call, and the
  // atom records are written as it goes. Only the formatting below is spread over threads.
  for (int i = 0; i < nat; ++i) shift_atom(first + i, last, shifted[static_cast<std::size_t>(i)]);
  std::vector<Atom_Lines> lines(shifted.size());
  // Both vectors have their final size before the threads start and block i touches only element
  // i, so no locking is needed.
  rt::parallel_blocks(nat, [&](int i) {
    atom_lines(first + i, rigid, shifted[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(i)]);
  });
  // Writing after the parallel part keeps the atoms in order whichever thread finished first.
  // Listing and summary are separate units, so alternating between them per atom does not mix
  // their lines.
  for (const Atom_Lines& l : lines) {
    for (const std::string& r : l.out) rt::write_record(listing_unit, r);
    for (const std::string& r : l.sum) rt::write_record(summary_unit, r);
  }
}

// Displacement waves of the atoms of a modulated phase: wave j in slots
// 7j+12 to 7j+18 (three real components, three imaginary ones, the phase).
void wave_block(int first_atom, int nat) {
  const auto& sc = shift_call;
  if (sc.list_out) {
    out("(//a/)", rt::OutList(" => Atomic Displacement parameters, shifts, and standard deviations"));
    out("(a)", rt::OutList(" Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         "
                           "DPhas  dDPhas sDPhas"));
  }
  if (sc.list_sum) {
    sum("(/a/)", rt::OutList(" ==> Atomic Displacement parameters:"));
    sum("(a/)", rt::OutList("  Name     Dx    sDx    Dy    sDy    Dz    sDz    sD     DPhas   sDPhas"));
  }
  for (int a = first_atom; a < first_atom + nat; ++a) {
    // The stored wave count is limited to the range 0 to n_waves, which bounds the slots reached
    // below; an atom with no waves prints nothing.
    const int waves = std::clamp(atom_state.nki[a - 1], 0, limits::n_waves);
    const std::string label = atom_texts.label[a - 1].str();
    Atom_Triplets t;
    for (int j = 1; j <= waves; ++j) {
      // First slot of the wave: wave 1 starts at 19 and wave 2 at 26, so consecutive waves fill
      // adjacent groups of seven without overlap.
      const int w0 = 7 * j + 12;
      for (int slot = w0; slot <= w0 + 6; ++slot) {
        t.shift(a, slot, run_control.r_at);
        t.s[static_cast<std::size_t>(slot)] = capped(t.ss(slot));
      }
      if (sc.list_out) {
        const std::string lead = j == 1 ? " " + label + "  " : std::string(9, ' ');
        rt::OutList re(lead), im("       ");
        for (int slot = w0; slot < w0 + 3; ++slot) re.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
        // Four triplets against three on the line above: the phase in slot w0 + 6 shares the line
        // of the imaginary components.
        for (int slot = w0 + 3; slot <= w0 + 6; ++slot) im.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
        im.add("  <-- imaginary component+phase");
        out("(a,3(3f8.5,1x))", re);
        out("(a,4(3f8.5,1x),a)", im);
      }
      if (sc.list_sum) {
        const std::string lead = " " + label + "  ";
        rt::OutList re(lead), im(j == 1 ? "         " : "    ");
        for (int slot = w0; slot < w0 + 3; ++slot) re.add(t.vv(slot)).add(truncated(t.ss(slot) * 100000.0f));
        for (int slot = w0 + 3; slot <= w0 + 6; ++slot) im.add(t.vv(slot)).add(truncated(t.ss(slot) * 100000.0f));
        im.add(" <-- imaginary components");
        sum("(a,3(f8.5,'(',i4,') '))", re);
        sum("(a,4(f8.5,'(',i4,') '),a)", im);
      }
    }
  }
}

// Internal coordinates of a rigid-body atom (slots 9 to 15): r9, the10,
// phi11, the centre Xo12, Yo13, Zo14 and Chi15.
void rigid_body_coordinates(int a, const Atom_Triplets& t) {
  const auto& sc = shift_call;
  const auto& ls = sc.layer_scale;
  const std::string label = atom_texts.label[a - 1].str();
  const bool degrees = atom_state.deg[a - 1] != 0;
  const int kind = atom_state.kind[a - 1];
  // Which of the10 and phi11 are angles, by the kind of coordinates:
  // spherical both, Cartesian neither, cylindrical the10 alone.
  const bool the_angle = kind != 1;
  // Kinds 0 and 3 treat both the10 and phi11 as angles, kind 1 neither, and any other kind the10
  // alone. A coordinate that is not an angle is never converted, even when the atom is listed in
  // degrees.
  const bool phi_angle = kind == 0 || kind == 3;
  const float f10 = degrees && the_angle ? to_degrees : 1.0f;
  const float f11 = degrees && phi_angle ? to_degrees : 1.0f;
  // Chi15 is an angle for every kind. Without degrees it is multiplied by element 3 of the scale,
  // which is 1.
  const float f15 = degrees ? to_degrees : ls[3];
  auto triplet = [&t](rt::OutList& l, int slot, float f) {
    l.add(t.vv(slot) * f).add(t.dd(slot) * f).add(t.ss(slot) * f);
  };
  if (sc.list_out) {
    rt::OutList l1(" ", label), l2("       "), l3("       ");
    triplet(l1, 9, 1.0f);
    triplet(l1, 10, f10);
    triplet(l1, 11, f11);
    // Xo12, Yo13 and Zo14 are positions, so they take the layer scale of axes 1, 2 and 3.
    for (int j = 0; j < 3; ++j) triplet(l2, 12 + j, ls[static_cast<std::size_t>(j)]);
    triplet(l3, 15, f15);
    out(degrees ? "(2a,3f10.6,6f10.3)" : "(2a,9f10.6)", l1);
    out("(a,9f10.6)", l2);
    out(degrees ? "(a,3f10.3)" : "(a,3f10.6)", l3);
  }
  if (!sc.list_sum) return;
  if (!degrees) {
    rt::OutList l1(" ", label), l2("       ");
    // The index maps slot 12 to scale element 0 and slot 14 to element 2; slots 9 to 11 are left
    // unscaled.
    for (int slot = 9; slot <= 14; ++slot) l1.add(t.vv(slot) * (slot >= 12 ? ls[slot - 11 - 1] : 1.0f));
    l2.add(t.vv(15) * f15);
    for (int slot = 9; slot <= 15; ++slot)
      l2.add(t.ss(slot) * (slot >= 12 && slot <= 14 ? ls[slot - 11 - 1] : (slot == 15 ? f15 : 1.0f)));
    sum("(2a,6(1x,f9.5))", l1);
    sum("(a,8(1x,f9.5))", l2);
  } else {
    rt::OutList l1(" ", label, t.vv(9), t.ss(9), t.vv(10) * f10, t.ss(10) * f10, t.vv(11) * f11, t.ss(11) * f11);
    rt::OutList l2("       ");
    for (int slot = 12; slot <= 14; ++slot) {
      const float f = ls[slot - 11 - 1];
      l2.add(t.vv(slot) * f).add(t.ss(slot) * f);
    }
    l2.add(t.vv(15) * f15).add(t.ss(15) * f15);
    sum("(2a,2(1x,f9.5),4(1x,f9.3))", l1);
    sum("(a,6(1x,f9.5),2(1x,f9.3))", l2);
  }
}

// Anisotropic block: the betas (slots 13 to 18) or, for rigid bodies, the
// internal coordinates (slots 9 to 15). The shifts of each atom are left
// in `done` for the form-factor block, which must not apply them again.
void anisotropic_block(int p, int first_atom, bool rigid, std::vector<Atom_Triplets>& done) {
  const auto& sc = shift_call;
  if (rigid) {
    if (sc.list_out) {
      out("(a)", rt::OutList(""));
      out("(2a)", rt::OutList(" Atom        r9       dr9       sr9",
                              "     the10      dt10      st10     phi11      dP11      sP11"));
      out("(2a)", rt::OutList("           Xo12      dX12      sX12      Yo13      dY13      sY13",
                              "      Zo14      dZ14      sZ14"));
      out("(a)", rt::OutList("          Chi15      dC15      sC15"));
      out("(a)", rt::OutList(""));
    }
    if (sc.list_sum) {
      sum("(/a/)", rt::OutList(" =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):"));
      sum("(a)", rt::OutList(" Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15"));
      sum("(a/)", rt::OutList("         sr9      sr10      sp11      sX12      sY13      sZ14      sC15"));
    }
  } else {
    if (sc.list_out) {
      out("(a)", rt::OutList(""));
      out("(2a)", rt::OutList(" Atom         B11      DB11      SB11       B22      DB22",
                              "      SB22       B33      DB33      SB33"));
      out("(2a)", rt::OutList("              B12      DB12      ",
                              "SB12       B13      DB13      SB13       B23      DB23      SB23"));
    }
    if (sc.list_sum) {
      sum("(/a/)", rt::OutList(" =>   Anisotropic Betas*1E04"));
      sum("(a)", rt::OutList(" Name        B11     B22     B33     B12     B13     B23  "));
      sum("(a/)", rt::OutList("            sB11    sB22    sB33    sB12    sB13    sB23  "));
    }
  }
  const int nat = phase_control.nat(p);
  for (int a = first_atom; a < first_atom + nat; ++a) {
    // Indexed from the phase's first atom. It is a reference because the triplets must outlive
    // this loop for the form-factor block.
    Atom_Triplets& t = done[static_cast<std::size_t>(a - first_atom)];
    if (rigid) {
      // These slots use the relaxation factor r_an, whereas positions, B, occupation and waves use
      // r_at. Their deviations are not capped.
      for (int slot = 9; slot <= 15; ++slot) t.shift(a, slot, run_control.r_an);
      rigid_body_coordinates(a, t);
      continue;
    }
    for (int slot = 13; slot <= 18; ++slot) t.shift(a, slot, run_control.r_an);
    const std::string label = atom_texts.label[a - 1].str();
    if (sc.list_out) {
      rt::OutList l1(" ", label), l2("       ");
      for (int slot = 13; slot <= 15; ++slot) l1.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
      for (int slot = 16; slot <= 18; ++slot) l2.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
      out("(2a,9f10.6)", l1);
      out("(a,9f10.6)", l2);
    }
    if (sc.list_sum) {
      rt::OutList l1(" ", label, " "), l2("        ");
      // Betas are small, so the summary prints values and deviations times 10000, as its heading
      // says: 0.00125 appears as 12.5.
      for (int slot = 13; slot <= 18; ++slot) l1.add(t.vv(slot) * 10000.0f);
      for (int slot = 13; slot <= 18; ++slot) l2.add(t.ss(slot) * 10000.0f);
      sum("(3a,6f8.1)", l1);
      sum("(a,6f8.1)", l2);
    }
    if (sc.final_call) {
      if (cycle_results_hooks.adp_eigen_analysis == nullptr) routine_not_available("adp_eigen_analysis");
      // Layout handed to the hook: elements 0 to 5 are the betas in the order 11, 22, 33, 12, 13,
      // 23, and elements 6 to 11 their standard deviations, both times 10000. The array is local,
      // so the view is valid only during the call.
      std::array<float, 12> b{};
      for (std::size_t j = 0; j < 6; ++j) {
        b[j] = t.vv(13 + int(j)) * 10000.0f;
        b[j + 6] = t.ss(13 + int(j)) * 10000.0f;
      }
      cycle_results_hooks.adp_eigen_analysis(p, rt::View1<const float>(b.data(), 12));
    }
  }
}

// The shift of one form-factor parameter. A shift above 10 in magnitude is
// a runaway: the value stays, and shift and standard deviation are 0 in
// the listing and in the record.
void form_factor_shift(int a, int slot, Atom_Triplets& t) {
  const float m = atom_parameters.code(a, slot);
  const int n = atom_parameters.number(a, slot);
  // vx and rjac are read only for a parameter number inside both. A parameter outside that range,
  // such as number 0, has no solved shift to test and goes straight to the ordinary rule.
  const bool solved = n > 0 && n <= vx.ubound() && n <= rjac.rows();
  // With r_an 0.5, code 10 and a solution of 3 the shift would be 15 and is refused; exactly 10 is
  // still applied. A shift that is not a number fails the comparison and is refused too.
  if (!solved || std::fabs(run_control.r_an * m * vx(n)) <= 10.0f) {
    t.shift(a, slot, run_control.r_an);
    return;
  }
  const float value = atom_parameters.value(a, slot);
  // The refused shift bypasses Atom_Triplets::shift, so everything that method would have stored
  // is set by hand here: the triplet and both result arrays in shift_call. Otherwise shift_call
  // would keep the figures of the previous atom.
  record_parameter(n, m, value, 0.0f, 0.0f);
  note_shift_put_back(n);
  t.v[static_cast<std::size_t>(slot)] = value;
  t.d[static_cast<std::size_t>(slot)] = 0.0f;
  t.s[static_cast<std::size_t>(slot)] = 0.0f;
  shift_call.result_sigma[static_cast<std::size_t>(slot)] = 0.0f;
  shift_call.result_shift[static_cast<std::size_t>(slot)] = 0.0f;
  window_message_writer(" Warning! A form-factor parameter is undergoing a crazy variation!");
  window_message_writer(" Program is fixing such parameter to its previous value! ");
  // This warning goes to the listing whatever list_out says.
  out("(a)", rt::OutList(""));
  out("(a)", rt::OutList(" ----> Warning! Some form-factor parameter is undergoing a crazy variation!"));
  out("(a)", rt::OutList("       Program is fixing such parameter to its previous value (s.d. unreliable)"));
}

// Triplets of slots first..last, six numbers per line after the label
// (continuation lines after `indent` blanks).
void triplet_rows(const std::string& lead, int indent, int first, int last, const Atom_Triplets& t) {
  rt::OutList l(lead);
  for (int slot = first; slot <= last; ++slot) l.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
  // When the numbers outlast the format, it restarts at the inner parentheses, so only the first
  // line carries the label. Slots 13 to 18 give 18 numbers on three lines.
  out("(a,6f12.6/(" + std::to_string(indent) + "x,6f12.6))", l);
}

// Shifts and lists the form-factor slots of the atoms whose n_t is 4 or more; other atoms are
// skipped. `done` needs one element per atom of the phase, even when the anisotropic block has not
// run.
void form_factor_block(int p, int first_atom, bool betas_done, const std::vector<Atom_Triplets>& done) {
  const auto& sc = shift_call;
  const std::string title = std::string(" ") + "=>" + "Form-Factor Parameters and ADPs:";
  if (sc.list_out) {
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(title));
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(" Atom      f1,3..     df1,3..     sf1,3..      f2,4..     df2,4..     sf2,4.."));
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(" Atom      beta11    dbeta11    sbeta11   .... beta23    dbeta23      sbeta23"));
    out("(a)", rt::OutList(""));
  }
  if (sc.list_sum) {
    sum("(a)", rt::OutList(""));
    sum("(a)", rt::OutList(title));
    sum("(a)", rt::OutList(""));
    for (const char* h : {"Atom        f1        f2        f3        f4        f5        f6        f7",
                          "           sf1       sf2       sf3       sf4       sf5       sf6       sf7",
                          "            f8        f9       f10       f11       f12       f13       f14",
                          "           sf8       sf9      sf10      sf11      sf12      sf13      sf14",
                          "         bet11     bet22     bet33     bet12     bet13     bet23          ",
                          "        sbet11    sbet22    sbet33    sbet12    sbet13    sbet23          "})
      sum("(a)", rt::OutList(h));
  }
  const int nat = phase_control.nat(p);
  for (int a = first_atom; a < first_atom + nat; ++a) {
    const int nt = atom_texts.n_t[a - 1];
    if (nt < 4) continue;
    // A copy that starts from the anisotropic results, so betas skipped by the loop below still
    // print with their proper shift and deviation.
    Atom_Triplets t = done[static_cast<std::size_t>(a - first_atom)];
    for (int slot = 13; slot <= last_form_factor_slot; ++slot) {
      // The betas of an anisotropic phase were shifted by its anisotropic block.
      if (betas_done && slot <= 18) continue;
      form_factor_shift(a, slot, t);
    }
    const std::string label = atom_texts.label[a - 1].str();
    const std::string kind = atom_texts.typ[a - 1].str();
    if (sc.list_out) triplet_rows(" " + label, 7, 13, 32, t);
    if (sc.list_sum) {
      // Four lines of seven numbers: values of slots 19 to 25, their deviations, then the same for
      // slots 26 to 32. These are f1 to f14 of the heading.
      rt::OutList l(" ", label);
      for (int slot = 19; slot <= 25; ++slot) l.add(t.vv(slot));
      for (int slot = 19; slot <= 25; ++slot) l.add(t.ss(slot));
      for (int slot = 26; slot <= 32; ++slot) l.add(t.vv(slot));
      for (int slot = 26; slot <= 32; ++slot) l.add(t.ss(slot));
      sum("(2a,7(1x,f9.5)/(7x,7(1x,f9.5)))", l);
    }
    // Only the kinds named below have a moment line. For the first four the moment is the
    // parameter in slot 19 itself.
    bool moment = false;
    float mm = 0.0f, ms = 0.0f;
    if (kind == "DIPO" || kind == "DISP" || kind == "HXAP" || kind == "QUAD") {
      moment = true;
      mm = t.vv(19);
      ms = t.ss(19);
    } else if (kind == "MULT") {
      moment = true;
      // The moment is the sum of the two populations: its standard
      // deviation from their covariance (the sum of the two deviations
      // overstated it whenever they were not fully correlated).
      mm = t.vv(19) + t.vv(21);
      // For uncorrelated deviations of 0.03 and 0.04 the result is the root of 0.0009 + 0.0016,
      // that is 0.05 and not 0.07. Number and code of both parameters are passed because the
      // covariance belongs to the solved parameters, which the codes scale.
      ms = static_cast<float>(std::sqrt(linear_combination_variance(
          {{atom_parameters.number(a, 19), atom_parameters.code(a, 19)},
           {atom_parameters.number(a, 21), atom_parameters.code(a, 21)}})));
      if (sc.list_out) {
        rt::OutList l;
        for (int slot = 33; slot <= 50; ++slot) l.add(t.vv(slot)).add(t.dd(slot)).add(t.ss(slot));
        out("((5x,6f12.6))", l);
      }
      if (sc.list_sum) {
        rt::OutList l;
        // Slots 33 to 46 go out in two groups of seven, each with its deviations on the next line.
        // The remaining four, 47 to 50, need the narrower format below.
        for (int first : {33, 40}) {
          for (int slot = first; slot < first + 7; ++slot) l.add(t.vv(slot));
          for (int slot = first; slot < first + 7; ++slot) l.add(t.ss(slot));
        }
        sum("((5x,7(1x,f9.5)))", l);
        rt::OutList r;
        for (int slot = 47; slot <= 50; ++slot) r.add(t.vv(slot));
        for (int slot = 47; slot <= 50; ++slot) r.add(t.ss(slot));
        sum("((5x,4(1x,f9.5)))", r);
      }
    }
    if (nt == 5) {
      if (sc.list_out) triplet_rows(" " + label, 7, 13, 18, t);
      if (sc.list_sum) {
        rt::OutList l(" ", label), s("     ");
        for (int slot = 13; slot <= 18; ++slot) {
          l.add(t.vv(slot));
          s.add(t.ss(slot));
        }
        sum("(2a,6(1x,f9.5))", l);
        sum("(a,6(1x,f9.5))", s);
      }
    }
    if (moment) {
      const rt::OutList l("        Magnetic Moment: ", mm, " (+/- ", ms, ") Bohr magnetons");
      if (sc.list_out) out("(a,f10.4,a,f10.4,a/)", l);
      if (sc.list_sum) sum("(a,f10.4,a,f10.4,a/)", l);
    }
  }
}

}  // namespace

// Entry point for one phase. The heading must precede the atom lines, and the anisotropic block
// must precede the form-factor block, which relies on its results.
void apply_phase_atom_shifts(int p) {
  auto& sc = shift_call;
  const int jbt = std::abs(phase_control.jbt(p));
  // Types 1 and 5 count as magnetic in any case, types 10 and 15 only when magmat is nonzero. The
  // sign of jbt has been dropped above.
  const bool magnetic = jbt == 1 || jbt == 5 || ((jbt == 10 || jbt == 15) && phase_control.magmat(p) != 0);
  const bool waves = jbt == 15 && phase_state.depmat(p) != 0;
  const bool structural = jbt != 2 && jbt != 3;
  const bool rigid = jbt == 4;
  const int level = phase_control.atom_lines(p);

  // Reset for each phase, because shift_call is shared and would otherwise carry the previous
  // phase's scale over. Element 3 must stay 1, since the printing code uses it for quantities
  // without an axis.
  sc.layer_scale = {1.0f, 1.0f, 1.0f, 1.0f};
  const int axis = phase_state.layer_axis(p);
  // A layer axis in 1 to 3 makes the listed coordinate along it a length: with axis 3 and a cell
  // length of 10, z = 0.25 is listed as 2.5. Other values leave the coordinates fractional. The
  // parameter table is not changed.
  if (axis >= 1 && axis <= 3) sc.layer_scale[static_cast<std::size_t>(axis - 1)] = phase_cells(p).lengths(axis);

  phase_heading(p, structural, rigid);
  // Types 2 and 3 stop here with only their heading; none of their atom slots are shifted by this
  // code.
  if (!structural) return;

  const int first = first_atom(p);
  const int nat = phase_control.nat(p);
  // Magnetic phases shift only slots 1 to 5 here. A rigid phase has type 4 and so is never
  // magnetic, which means its angles in slots 7 and 8 are always included.
  const int s_last = magnetic ? 5 : 8;
  atom_blocks(first, nat, s_last, rigid);
  // A single atom with n_t of 3 in a magnetic phase switches the anisotropic block on for the
  // whole phase.
  bool anisotropic_magnetic = false;
  for (int a = first; a < first + nat; ++a)
    if (magnetic && atom_texts.n_t[a - 1] == 3) anisotropic_magnetic = true;
  if (waves) wave_block(first, nat);
  // Created whether or not the anisotropic block runs, because the form-factor block reads it in
  // both cases; without that block its elements are zero.
  std::vector<Atom_Triplets> done(static_cast<std::size_t>(std::max(nat, 0)));
  // Level 1 asks for the anisotropic block, level 3 for the form-factor block and level 4 for
  // both.
  const bool anisotropic = level == 1 || level == 4 || anisotropic_magnetic;
  if (anisotropic) anisotropic_block(p, first, rigid, done);
  if (level == 3 || level == 4) form_factor_block(p, first, anisotropic && !rigid, done);
}

}  // namespace tessaro
