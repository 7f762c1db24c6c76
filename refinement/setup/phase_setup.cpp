// Phase heading, atom listing, multiplicities and occupation ratios,
// chemical content, ATZ and density of each phase.
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/powder_profiles_finger.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinable_families.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

// Prints the setup data of a phase to unit 7, with the pattern headings, the profile choice and
// the density also on unit 8, and derives the printed numbers on the way. The atom listing stores
// multiplicities and occupation ratios in phase_setup_state; the content step picks them up,
// scales them to a full first site and turns them into masses, ATZ and density. If both run for a
// phase, the listing comes first, because it would overwrite the scaled ratios. Atoms are numbered
// from 1 across the phases, so those of phase p start at atoms_before(p) + 1, and the plain arrays
// are indexed with a - 1.
constexpr int out = 7, sum = 8;

using setup_output::put;
// The text is passed as data under a fixed "(a)" format, so parentheses inside a message are
// printed and not read as format codes.
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

std::string ruler() { return " " + std::string(80, '-'); }

// Differs from has_content: kinds 4 and 10 have content but no listing here, and kind 2 has a
// listing but no content.
bool has_atom_listing(int jbt) { return jbt == 0 || std::abs(jbt) == 2 || std::abs(jbt) == 6; }
bool has_content(int jbt) {
  const int a = std::abs(jbt);
  return jbt == 0 || a == 4 || a == 6 || a == 10;
}

klvr_crystallographic_symmetry::Vec3f position(int a) {
  return {atom_parameters.value(a, slots::atom_x), atom_parameters.value(a, slots::atom_y),
          atom_parameters.value(a, slots::atom_z)};
}

// Multiplicity and occupation ratio Occ / (m / M) of atom a of phase p.
void set_multiplicity(int p, int a) {
  // The ratio compares the multiplicity m of the site with M of the general position. With M = 8,
  // m = 4 and Occ = 0.25 the ratio is 0.5 and the stored site occupation 0.25 / 0.5 = 0.5.
  const auto& spg = phase_space_groups(p);
  const int m = klvr_crystallographic_symmetry::get_multip_pos(position(a), spg);
  phase_setup_state.atom_multiplicity[a - 1] = m;
  const float big_m = static_cast<float>(spg.multiplicity);
  // A zero m or M would make the division below meaningless; with 1 instead, the given Occ is
  // stored unchanged.
  const float ratio = (m > 0 && big_m > 0.0f) ? static_cast<float>(m) / big_m : 1.0f;
  phase_setup_state.site_occupation[a - 1] = atom_parameters.value(a, slots::atom_occ) / ratio;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Two upper-case characters of the element of atom a, for the mass sum,
// and the weight of the atom.
std::string element_of(int a, float& w) {
  // The type number decides where the element stands: in the label for 4, from the second
  // character of typ for 1, at the start of typ otherwise. The characters are read by index, so
  // the texts must be at least that long.
  const int nt = atom_texts.n_t[a - 1];
  const std::string_view label = atom_texts.label[a - 1].view();
  const std::string_view typ = atom_texts.typ[a - 1].view();
  std::string s(2, ' ');
  w = 1.0f;
  if (nt == 4) {
    s[0] = upper(label[0]);
    s[1] = upper(label[1]);
    // Only type 4 can have a weight other than 1: it is parameter 20 of the atom, unless typ reads
    // MULT.
    if (rt::trim(typ) != "MULT") w = atom_parameters.value(a, 20);
  } else if (nt == 1) {
    s[0] = upper(typ[1]);
    s[1] = upper(typ[2]);
  } else {
    s[0] = upper(typ[0]);
    s[1] = upper(typ[1]);
  }
  // Digits and signs after a one-letter element become a blank, so "O2-" gives "O " and "Fe+3"
  // gives "FE". The test knows upper case only, hence the conversion before it.
  if (!is_letter(s[1])) s[1] = ' ';
  return s;
}

}  // namespace

void list_phase_heading(int p) {
  line(out, ruler());
  put(out, "(a,i2)", rt::OutList(" => Phase  No.", p));
  const std::string name(rt::trim(rt::sub(phase_texts.name(p).view(), 1, 70)));
  line(out, "      " + name);
  line(out, ruler());
}

void list_phase_pattern_heading(int p, int n) {
  for (int u : {out, sum}) put(u, "(a,i3)", rt::OutList(" =>-------> Pattern#", n));
  // The text on the kind of data appears only when the phase departs from the job of its pattern;
  // a kind outside the four cases gets just the "Different job" line.
  const int kind = phase_control.job_phase(p)(n);
  if (kind == pattern_control.job(n)) return;
  for (int u : {out, sum}) put(u, "(a,i2)", rt::OutList(" => Different job for phase: ", p));
  std::string_view text;
  switch (kind) {
    case 0: text = "    X-ray diffraction data"; break;
    case 1: text = "    Neutron diffraction data"; break;
    case -1: text = "    Neutron T.O.F. diffraction data"; break;
    case 4: text = "    Electron diffraction data"; break;
    default: return;
  }
  for (int u : {out, sum}) line(u, text);
}

void list_phase_profile_choice(int p, int n) {
  const int npr = phase_npr(p, n);
  if (npr != pattern_control.npr(n) && std::abs(phase_control.irf(p)(n)) != 4 && run_control.cry != 4) {
    for (int u : {out, sum})
      put(u, "(a,i4,a,i2)", rt::OutList(" => The ", npr, "th profile function was selected for phase no. ", p));
    // The tables are built on first need, for profiles 7 and 12, and the ready flag keeps later
    // phases or patterns from building them again.
    if ((npr == 7 || npr == 12) && !klvr_powderprofiles_finger::prof_val_tables_ready)
      klvr_powderprofiles_finger::init_prof_val();
  }
  const auto& pr = phase_state.pr(p)(n);
  put(out, "(a,3f8.4)", rt::OutList(" => Preferred orientation vector: ", pr[0], pr[1], pr[2]));
}

void list_phase_counts(int p) {
  line(out, "");
  put(out, "(a,i2)", rt::OutList(" =>-------> Data for PHASE:", p));
  const int jbt = std::abs(phase_control.jbt(p));
  if (jbt == 1 || jbt == 5) return;  // the magnetic counts are listed with the magnetic atoms
  put(out, "(a,i4)", rt::OutList(" => Number of atoms: ", phase_control.nat(p)));
  put(out, "(a,i4)", rt::OutList(" => Number of distance  constraints: ", phase_control.dis(p)));
  put(out, "(a,i4)", rt::OutList(" => Number of angle     constraints: ", phase_control.ang(p)));
}

void set_phase_covalent_radii(int p) {
  const int jbt = phase_control.jbt(p);
  const int a_jbt = std::abs(jbt);
  const int hel = phase_control.hel(p);
  // Kind 6 takes part only with hel 3 or 4; for the phases turned away here the stored radii stay
  // untouched.
  if (!(jbt == 0 || a_jbt == 4 || a_jbt == 10 || (a_jbt == 6 && (hel == 3 || hel == 4)))) return;
  const int o = atoms_before(p);
  for (int a = o + 1; a <= o + phase_control.nat(p); ++a) {
    const int nt = atom_texts.n_t[a - 1];
    // Types 1, 4 and 5 are looked up by label, the others by typ. The choice depends on n_t as it
    // is now, and list_phase_atoms changes 1 to 0, after which typ would be used.
    const std::string_view key =
        (nt == 1 || nt == 4 || nt == 5) ? atom_texts.label[a - 1].view() : atom_texts.typ[a - 1].view();
    // Reset for each atom, so that a lookup that sets nothing leaves 0 and not the radius of the
    // atom before.
    float r = 0.0f;
    klvr_scattering_tables::elem_covalent_radius(key, r);
    phase_setup_state.covalent_radius[a - 1] = r;
  }
}

void list_phase_atoms(int p) {
  // Set ahead of the early return, so the special-position tolerance is in force even for phases
  // without a listing. It is not restored here; list_phase_content does that on both of its exits.
  klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance);
  if (!has_atom_listing(phase_control.jbt(p))) return;
  line(out, "");
  line(out, " => Initial parameters ==>");
  line(out, " Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult");
  line(out, "                             B11       B22       B33       B12       B13       B23");
  const int o = atoms_before(p);
  for (int a = o + 1; a <= o + phase_control.nat(p); ++a) {
    // Must precede the output of the line, whose last column is the multiplicity stored by this
    // call.
    set_multiplicity(p, a);
    // A reference, so the change from 1 to 0 is written back to the atom and not just printed.
    // From then on element_of reads the element from the first character of typ.
    int& nt = atom_texts.n_t[a - 1];
    if (nt == 1) nt = 0;
    rt::OutList values(atom_texts.label[a - 1].view(), atom_texts.typ[a - 1].view());
    for (int s = 1; s <= 5; ++s) values.add(atom_parameters.value(a, s));
    values.add(atom_state.in[a - 1])
        .add(atom_state.fin[a - 1])
        .add(atom_state.spc[a - 1])
        .add(phase_setup_state.atom_multiplicity[a - 1]);
    put(out, "(1x,a,1x,a,12x,5f10.5,7x,4i5)", values);
    rt::OutList codes("Codes: ");
    for (int s = 1; s <= 5; ++s) codes.add(atom_parameters.code(a, s));
    put(out, "(17x,a,5f10.5)", codes);
    // Types 2 and 5, of either sign, have six further parameters in consecutive slots from
    // atom_beta11; their values and codes go under the second heading line.
    if (std::abs(nt) == 2 || std::abs(nt) == 5) {
      rt::OutList betas("Betas: "), bcodes("Codes: ");
      for (int s = slots::atom_beta11; s < slots::atom_beta11 + 6; ++s) {
        betas.add(atom_parameters.value(a, s));
        bcodes.add(atom_parameters.code(a, s));
      }
      put(out, "(17x,a,6f10.5)", betas);
      put(out, "(17x,a,6f10.5)", bcodes);
    }
  }
}

void list_phase_content(int p) {
  const int ph = p - 1;
  const int jbt = phase_control.jbt(p);
  if (!has_content(jbt)) {
    // The tolerance set by list_phase_atoms is undone here too, otherwise it would stay on for
    // whatever follows.
    klvr_math_general::set_epsg_default();
    return;
  }
  klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance);
  auto& st = phase_setup_state;
  const int nat = phase_control.nat(p);
  const int o = atoms_before(p);
  // Atoms whose listing (rigid bodies, crystal + magnetic) left no
  // multiplicity get theirs here.
  for (int a = o + 1; a <= o + nat; ++a)
    if (st.atom_multiplicity[a - 1] == 0) set_multiplicity(p, a);

  // Occupation scale: the first site full, or the first two atoms sharing it.
  float s = 1.0f;
  if (nat >= 1) {
    // Index o is the first atom of the phase, o + 1 counted from 1. Its unscaled ratio becomes the
    // divisor for all the atoms of the phase.
    s = st.site_occupation[o];
    if (nat >= 2) {
      const auto d1 = position(o + 1), d2 = position(o + 2);
      // The coordinates are compared as given, without lattice translations, so x = 0 and x = 1
      // count as different sites. Two atoms at one position with ratios 0.7 and 0.3 give s = 1; a
      // third atom there is not added.
      const float dist = std::fabs(d1(1) - d2(1)) + std::fabs(d1(2) - d2(2)) + std::fabs(d1(3) - d2(3));
      if (dist < 0.001f) s += st.site_occupation[o + 2 - 1];
    }
  }
  // A first site given as empty leaves nothing to scale by: the ratios
  // are kept as they are rather than divided by zero.
  if (!(s > 0.0f)) s = 1.0f;
  st.occupation_scale(ph + 1) = s;

  line(out, "");
  line(out, " => IT IS ASSUMED THAT THE FIRST GIVEN SITE IS FULLY OCCUPIED ");
  line(out, "    OR THE FIRST AND SECOND ATOMS ARE IN THE SAME SITE WITH TOTAL FULL OCCUPATION");
  line(out,
       "  (If this is not the case, change the order of atoms to obtain correct values for the content of the "
       "unit cell)");
  if (nat >= 1) {
    // The mean is taken over the ratios before they are divided by s, so the message describes the
    // factors as given. The test on nat avoids a division by zero for an empty phase.
    float mean = 0.0f;
    for (int a = o + 1; a <= o + nat; ++a) mean += st.site_occupation[a - 1];
    mean /= static_cast<float>(nat);
    if (mean < 0.9999999f) line(out, "    The phase contains sites partially occupied");
    else if (mean >= 1.0f)
      put(out, "(a,f8.4)", rt::OutList("    The given occupation factors have been obtained mutiplying m/M by ", s));
  }

  // Layered phases: the coordinate along the layer axis becomes fractional.
  const int axis = phase_state.layer_axis(p);
  // The division changes the stored coordinates, so the flag keeps a later call from repeating it.
  // It comes after the multiplicities and the comparison of the first two atoms, which use the
  // undivided values.
  if (axis >= 1 && axis <= 3 && !atom_state.layer_coordinates_divided(p)) {
    const float length = phase_cells(p).lengths(axis);
    if (length > 0.0f) {
      for (int a = o + 1; a <= o + nat; ++a) {
        if (std::abs(jbt) == 4) {
          // For kind 4 the divided value is parameter 11 + axis, 14 for axis 3, and only in atoms
          // that pass the label test; other kinds divide the coordinate itself.
          if (label_index_is_one(atom_texts.label[a - 1].view())) atom_parameters.value(a, 11 + axis) /= length;
        } else {
          atom_parameters.value(a, axis) /= length;
        }
      }
      if (std::abs(jbt) != 4) atom_state.layer_coordinates_divided(p) = true;
    }
  }

  // Mass sum.
  float total = 0.0f;
  for (int a = o + 1; a <= o + nat; ++a) {
    // The reference scales the stored ratio in place, and the content and percentage lines below
    // rely on that. With s = 0.5, a ratio of 0.5 becomes 1 and is listed as 100 %.
    float& r = st.site_occupation[a - 1];
    r = r / s;
    float w = 1.0f;
    const std::string symbol = element_of(a, w);
    float mass = 0.0f;
    klvr_scattering_tables::elem_atomic_weight(symbol, mass);
    // Each atom adds its mass times the number of such atoms in the cell: multiplicity 4 at
    // occupation 0.5 counts twice.
    total += w * mass * static_cast<float>(st.atom_multiplicity[a - 1]) * r;
    put(out, "(a,a,a,a,a,f10.4)",
        rt::OutList("      -> Atom: ", atom_texts.typ[a - 1].view(), ",  Chemical element: ", symbol,
                    "  Atomic Mass: ", w * mass));
  }

  // ATZ.
  float& atz = phase_state.atz(p);
  // The total uses scaled occupations, so the square of s brings back the scale of the given ones:
  // s = 0.5 gives a quarter of the total.
  const float calculated = s * s * total;
  // Given values from 2 upwards are kept and the calculated one is only printed. Anything smaller
  // counts as not given and is replaced in phase_state.
  if (atz >= 2.0f) {
    put(out, "(a,f14.2,a,f14.2)",
        rt::OutList(" => The given value of ATZ is", atz, " the program has calculated: ", calculated));
    line(out, "    The value of ATZ given in the input PCR file will be used for quantitative analysis");
  } else {
    atz = calculated;
    put(out, "(a,f10.2)", rt::OutList(" => The suggested value of ATZ is", atz));
    line(out, "    This value will be used for quantitative analysis and ouput to the PCR/NEW file");
  }

  // Content and site occupations, ten entries a line.
  line(out, " => The chemical content of the unit cell is: ");
  std::string text = "     ";
  for (int a = o + 1, k = 1; a <= o + nat; ++a, ++k) {
    const float mr = static_cast<float>(st.atom_multiplicity[a - 1]) * st.site_occupation[a - 1];
    text += rt::fmt("(f8.4)", mr) + " " + atom_texts.typ[a - 1].str() + (a < o + nat ? " + " : "   ");
    // A line is written after every tenth atom and after the last, so 12 atoms give lines of ten
    // and two, and 20 atoms leave no empty third line.
    if (k % 10 == 0 || a == o + nat) {
      line(out, text);
      text = "     ";
    }
  }
  line(out, " => The normalized site occupation numbers in % are: ");
  text.clear();
  for (int a = o + 1, k = 1; a <= o + nat; ++a, ++k) {
    text += "     " + rt::fmt("(f8.4)", 100.0f * st.site_occupation[a - 1]) + " " + atom_texts.label[a - 1].str() +
            (a < o + nat ? " : " : "   ");
    if (k % 10 == 0 || a == o + nat) {
      line(out, text);
      text.clear();
    }
  }

  // Density.
  const float volume = phase_cells(p).volume;
  // The factor converts atomic mass units per cubic angstrom to g/cm3: a total of 233.8 in a
  // volume of 179.4 gives about 2.16. It uses the calculated total, not a given ATZ, and a cell
  // without volume yields 0.
  const float density = volume > 0.0f ? total * 1.66058f / volume : 0.0f;
  put(out, "(a,f8.3,a)", rt::OutList(" => The density (volumic mass) of the compound is: ", density, " g/cm3"));
  put(sum, "(a,i2,a,f8.3,a)", rt::OutList(" => The density (volumic mass) of phase", p, " is: ", density, " g/cm3"));
  klvr_math_general::set_epsg_default();
}

}  // namespace tessaro
