// Initial atom parameters of the phase kinds the general listing does not
// cover (magnetic, crystal + magnetic, modulated, rigid bodies), the
// form-factor rows and descriptions of special atoms, the symmetry-mode
// tables and the site symmetry of every atom in the symmetry file.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

namespace cs = klvr_crystallographic_symmetry;
using setup_output::out;
using setup_output::put;

// Unit of the symmetry file. Only list_site_symmetry writes to it, after checking that it is
// connected.
constexpr int sym_unit = 3;

void text(std::string_view t) { put(out, "(a)", rt::OutList(t)); }

// Atoms and slots both count from 1, and an atom number runs on through the phases rather than
// restarting in each. Both accessors return references, so a caller can change a parameter in
// place, as the turning of rigid-body angles into radians does.
float& av(int a, int s) { return atom_parameters.value(a, s); }
float& ac(int a, int s) { return atom_parameters.code(a, s); }

// The per-atom tables start at 0 while atom numbers start at 1, hence the a - 1 here and in the
// atom_state and phase_setup_state lookups below.
std::string_view label_of(int a) { return atom_texts.label[a - 1].view(); }
std::string_view typ_of(int a) { return atom_texts.typ[a - 1].view(); }

// Reads the slots afresh at each call, so a multiplicity worked out from it depends on whether the
// rigid-body atoms have been placed yet.
cs::Vec3f position(int a) { return {av(a, 1), av(a, 2), av(a, 3)}; }

// Label and the values (or codewords) of the slots, in the given format.
void slot_row(std::string_view format, std::string_view label, int a, std::initializer_list<int> slots, bool codes) {
  // The values come out in the order of the slot list, which need not be ascending: magnetic_atom
  // puts slot 12 after slot 15 to match its heading.
  rt::OutList l(label);
  for (int s : slots) l.add(codes ? ac(a, s) : av(a, s));
  put(out, format, l);
}
// Both ends are included, so 13 to 18 gives six values; the repeat count in the format has to
// match that number.
void slot_range(std::string_view format, std::string_view label, int a, int first, int last, bool codes) {
  rt::OutList l(label);
  for (int s = first; s <= last; ++s) l.add(codes ? ac(a, s) : av(a, s));
  put(out, format, l);
}

// Multiplicity and occupation ratio Occ / (m / M) of atom a of phase p.
void set_multiplicity(int p, int a) {
  const auto& spg = phase_space_groups(p);
  // The multiplicity depends on the coordinates held at this moment. Rigid-body atoms must
  // therefore be placed before this call, otherwise the placeholders of their lines would be
  // counted.
  const int m = cs::get_multip_pos(position(a), spg);
  phase_setup_state.atom_multiplicity[a - 1] = m;
  const float big_m = static_cast<float>(spg.multiplicity);
  // With m = 4 and M = 8 the ratio is 0.5, so an Occ of 0.5 in slot 5 gives a site occupation of
  // 1.0. If either multiplicity is not positive the ratio falls back to 1, which avoids a division
  // by zero and leaves Occ as it is.
  const float ratio = (m > 0 && big_m > 0.0f) ? static_cast<float>(m) / big_m : 1.0f;
  phase_setup_state.site_occupation[a - 1] = av(a, 5) / ratio;
}

std::string_view keyword(int a) { return rt::trim(rt::sub(typ_of(a), 1, 4)); }
// SASH is absent on purpose of indexing: for these five kinds spc points into ff_object, for SASH
// it points into sash_object, so the two descriptions must not be mixed.
bool multipolar_kind(std::string_view k) {
  return k == "MULT" || k == "DIPO" || k == "QUAD" || k == "HXAP" || k == "DISP";
}

// Each pair is a row of seven values and a row of their codes. Pair 0 covers slots 19 to 25 and
// pair 1 slots 26 to 32; five pairs, as a MULT atom of a crystal + magnetic phase has, end at slot
// 53.
void formf_pairs(int a, int pairs) {
  for (int k = 0; k < pairs; ++k) {
    const int first = 19 + 7 * k;
    slot_range("(17x,a,7f10.5)", "Formf: ", a, first, first + 6, false);
    slot_range("(17x,a,7f10.5)", "Codes: ", a, first, first + 6, true);
  }
}

// The description record of a SASH atom (Spc indexes the SASH objects).
void sash_block(int a) {
  const int k = atom_state.spc[a - 1];
  // spc counts from 1, so 0 or a number beyond the table means there is no object to describe and
  // the block is left out.
  if (k < 1 || k > limits::n_sash) return;
  const Sash_Object& o = atom_state.sash_object[k - 1];
  put(out, "(a,a,a,i3)",
      rt::OutList("Symmetry Adapted Spherical Harmonics: ", o.kind.view(), "   Number of coefficients: ", o.n));
  text("Transformation matrix to local cartesian axes: ");
  // Stored by columns: row i is elements i, i + 3, i + 6.
  for (int i = 0; i < 3; ++i) put(out, "(15x,3f10.4)", rt::OutList(o.matrix[i], o.matrix[i + 3], o.matrix[i + 6]));
  const std::string_view kind = rt::trim(o.kind.view());
  // The first line reports the count as stored, while the rows below read at most n_sash_terms
  // entries, the size of the terms table.
  const int n = std::clamp(o.n, 0, limits::n_sash_terms);
  // A ylmp term has three indices and a klj term two, so each kind has its own row format. With
  // another kind the block ends after the matrix.
  if (kind == "ylmp") {
    rt::OutList l("Indices of ylmp (l,m,p): ");
    for (int t = 0; t < n; ++t) l.add(o.terms[t][0]).add(o.terms[t][1]).add(o.terms[t][2]);
    put(out, "(a,12(3i3,2x))", l);
  } else if (kind == "klj") {
    rt::OutList l("Indices of Klj (l,j): ");
    for (int t = 0; t < n; ++t) l.add(o.terms[t][0]).add(o.terms[t][1]);
    put(out, "(a,12(2i3,2x))", l);
  }
}

// Model description and local frame of a multipolar or orbital atom.
void multipolar_description(int a, std::string_view kind) {
  const int k = atom_state.spc[a - 1];
  // The same 1-based check as in sash_block, here against the table of form-factor objects.
  if (k < 1 || k > limits::n_ff_objects) return;
  const Ff_Object& o = atom_state.ff_object[k - 1];
  auto lines = [](std::initializer_list<std::string_view> ls) {
    for (auto l : ls) text(l);
  };
  // The texts name the coefficients in the order in which formf_pairs has just printed them, so a
  // change to the slot order has to be made in both places.
  if (kind == "MULT") {
    lines({" Scattering density approximated by multipolar development ",
           " List of 32 coefficients read:", "     A(00+), Zed(s1), B(00+), Zed(s2), A(11+), A(11-), A(10+)",
           "     Zed(1),  A(22+), A(22-),  A(21+), A(21-), A(20+), Zed(2)",
           "     A(33+),  A(33-), A(32+),  A(32-), A(31+), A(31-), A(30-)",
           "     Zed(3),  A(44+), A(44-),  A(43+), A(43-), A(42+), A(42-)", "     A(41+),  A(41-), A(40+),  Zed(4)"});
    // Only MULT prints the whole ns list; the single-orbital kinds below use its first element as
    // the radial model, and the hybrid one its first two.
    rt::OutList l(" Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):");
    for (int e : o.ns) l.add(e);
    put(out, "(a,6i3)", l);
  } else if (kind == "DIPO") {
    lines({" Scattering density from a p-orbital (l=1) ",
           " List of 6+1 coefficients read:", "     Occ, A(11+), A(11-), Phi(11-), A(10+), Phi(10+), Zeff"});
    put(out, "(a,i3)", rt::OutList(" Radial Model (n):", o.ns[0]));
  } else if (kind == "QUAD") {
    lines({" Scattering density from a d-orbital (l=2) ",
           " List of 10+1 coefficients read:", "          Occ, A(22+),   A(22-), Phi(22-), A(21+), Phi(21+), A(21-)",
           "     Phi(21-), A(20+), Phi(20+), Zeff"});
    put(out, "(a,i3)", rt::OutList(" Radial Model (n):", o.ns[0]));
  } else if (kind == "HXAP") {
    lines({" Scattering density from a f-orbital (l=3) ", " List of 14+1 coefficients read:",
           "     Occ,      A(33+),   A(33-), Phi(33-),   A(32+), Phi(32+),   A(32-)",
           "     Phi(32-), A(31+), Phi(31+),   A(31-), Phi(31-),   A(30+), Phi(30+)", "     Zeff"});
    put(out, "(a,i3)", rt::OutList(" Radial Model (n):", o.ns[0]));
  } else {
    // This branch serves DISP: the caller lets only the kinds of multipolar_kind through, and the
    // other four are handled above. A kind added to that list needs a branch of its own here.
    lines({" Scattering density from a hybrid sp-orbital ", " List of 8+1 coefficients read:",
           "          Occ,  A(11+),   A(11-), Phi(11-),   A(10+), Phi(10+),   A(00+)",
           "     Phi(00+), Zeff(p),  Zeff(s)"});
    put(out, "(a,2i3)", rt::OutList(" Radial Model (np, ns):", o.ns[0], o.ns[1]));
  }
  // The frame is shown the way it was given: either the line with the vectors and atoms, or a
  // rotation by an angle about an axis. Only one of the two is printed.
  if (o.local_frame_given) {
    text(" Local cartesian axes obtained from the following info: ");
    text(" -> V1 V2  Atoms 1->4 : " + std::string(rt::trim(o.frame_line.view())));
  } else {
    text(" Rotation to local cartesian axes: ");
    put(out, "(15x,a,f10.4,a,3f10.4)",
        rt::OutList(" -> Angle: ", o.angle, "    -> Axis: ", o.axis[0], o.axis[1], o.axis[2]));
  }
}

// The per-atom block of a crystal + magnetic phase (|Jbt| = 10).
void crystal_magnetic_atom(int p, int a) {
  // Comes first because the row built below prints the multiplicity it stores.
  set_multiplicity(p, a);
  const int nt = atom_texts.n_t[a - 1];
  const std::string vek = vek_field(atom_state.vek[a - 1]);
  rt::OutList l(label_of(a), typ_of(a));
  l.add(atom_state.mag[a - 1]).add(vek);
  for (int s = 1; s <= 5; ++s) l.add(av(a, s));
  l.add(nt).add(atom_state.spc[a - 1]).add(phase_setup_state.atom_multiplicity[a - 1]);
  put(out, "(1x,a,1x,a,3x,i4,1x,a,1x,5f10.5,i8,2i5)", l);
  slot_range("(17x,a,5f10.2)", "Codes: ", a, 1, 5, true);
  // The value of nt decides which rows follow: 1 magnetic parameters, 2 betas, 3 both, 4 form
  // factor, 5 betas and form factor. With 0 the coordinates and their codes are all there is.
  if (nt == 0) return;
  if (nt == 1 || nt == 3) {
    slot_range("(16x,a,7f10.5)", "Mag Par ", a, 6, 12, false);
    slot_range("(17x,a,7f10.2)", "Codes: ", a, 6, 12, true);
  }
  if (nt == 2 || nt == 3 || nt == 5) {
    slot_range("(17x,a,6f10.5)", "Betas: ", a, 13, 18, false);
    slot_range("(17x,a,6f10.2)", "Codes: ", a, 13, 18, true);
  }
  // From here on only the form-factor cases remain; nt 1, 2 and 3 have printed their rows already.
  if (nt != 4 && nt != 5) return;
  const std::string_view kind = keyword(a);
  // MULT needs five pairs of rows (slots 19 to 53) for its long coefficient list; the other kinds
  // are listed with two pairs (slots 19 to 32).
  formf_pairs(a, kind == "MULT" ? 5 : 2);
  if (kind == "SASH") sash_block(a);
  if (multipolar_kind(kind)) multipolar_description(a, kind);
}

// The per-atom block of a modulated phase (|Jbt| = 15).
void modulated_atom(int p, int a) {
  // As in crystal_magnetic_atom, the multiplicity has to be stored before the first row reads it.
  set_multiplicity(p, a);
  const int nt = atom_texts.n_t[a - 1];
  const int nki = atom_state.nki[a - 1];
  const std::string vek = vek_field(atom_state.vek[a - 1]);
  rt::OutList l(label_of(a), typ_of(a));
  l.add(atom_state.mag[a - 1]).add(vek);
  for (int s = 1; s <= 5; ++s) l.add(av(a, s));
  l.add(nt).add(nki).add(phase_setup_state.atom_multiplicity[a - 1]);
  put(out, "(1x,a,1x,a,3x,i4,1x,a,1x,5f10.5,2i4,i5)", l);
  slot_range("(17x,a,5f10.2)", "Codes: ", a, 1, 5, true);
  // Unlike in a crystal + magnetic phase, the choices exclude each other: 4 lists the form factor,
  // 2 the betas, and any other value but 0 the magnetic parameters alone.
  if (nt == 4) {
    formf_pairs(a, 2);
  } else if (nt == 2) {
    slot_range("(17x,a,6f10.5)", "Betas: ", a, 13, 18, false);
    slot_range("(17x,a,6f10.2)", "Codes: ", a, 13, 18, true);
  } else if (nt != 0) {
    slot_range("(16x,a,7f10.5)", "Mag Par ", a, 6, 12, false);
    slot_range("(17x,a,7f10.2)", "Codes: ", a, 6, 12, true);
  }
  // The bound on n_waves keeps k - 1 inside the dep and dvek tables when nki is larger; with nki =
  // 0 no wave is listed.
  for (int k = 1; k <= std::min(nki, limits::n_waves); ++k) {
    // Wave 1 starts at slot 19, wave 2 at slot 26, each seven slots long. These are the slots
    // formf_pairs prints as well, so their meaning depends on the atom's nt and nki.
    const int first = 7 * k + 12;
    rt::OutList d("depla: ");
    for (int s = first; s <= first + 6; ++s) d.add(av(a, s));
    d.add(atom_state.dep[a - 1][k - 1]).add(atom_state.dvek[a - 1][k - 1]);
    put(out, "(17x,a,7f10.5,2i4)", d);
    slot_range("(17x,a,7f10.2)", "Codes: ", a, first, first + 6, true);
  }
}

// The lines of an atom of a purely magnetic phase.
void magnetic_atom(int p, int a) {
  const int jbt = phase_control.jbt(p);
  const std::string vek = vek_field(atom_state.vek[a - 1]);
  rt::OutList l(label_of(a), typ_of(a));
  l.add(atom_state.mag[a - 1]).add(vek);
  for (int s = 1; s <= 8; ++s) l.add(av(a, s));
  put(out, "(1x,a,1x,a,3x,i4,1x,a,1x,8f10.5,i5)", l);
  slot_range("(17x,a,8f10.2)", "Codes: ", a, 1, 8, true);
  // The label of the second row follows the heading chosen in list_magnetic_atoms: P9-15 for |Jbt|
  // = 5, blank for basis-vector coefficients and multi-helical models, Imm otherwise. The test for
  // 5 comes first and so wins over isy and hel.
  std::string_view second = " Imm-> ";
  if (std::abs(jbt) == 5) second = "P9-15->";
  else if (phase_control.isy(p) == -2 || phase_control.hel(p) == 2)
    second = "       ";
  // Slot 12, the magnetic phase, is printed last, after 13 to 15, because the headings have it in
  // the final column. The codes below use the same order so that each stands under its value.
  slot_row("(17x,a,7f10.5)", second, a, {9, 10, 11, 13, 14, 15, 12}, false);
  slot_row("(17x,a,7f10.5)", "Codes: ", a, {9, 10, 11, 13, 14, 15, 12}, true);
  const int ikv = atom_state.vek[a - 1];
  // More than a listing step: a propagation vector used by a magnetic atom is marked as magnetic
  // in phase_state. An atom with a zero mag, or with a vector number outside 1 to n_eq, marks
  // nothing, and a mark is not cleared here.
  if (atom_state.mag[a - 1] != 0 && ikv >= 1 && ikv <= limits::n_eq)
    phase_state.kvec_magnetic(p)[static_cast<std::size_t>(ikv)] = 1;
}

}  // namespace

void list_atom_form_factor_rows(int a) {
  // The sign of n_t is dropped for this test, so -4 lists the same rows as 4. The SASH record
  // below depends on the keyword alone and appears whatever n_t is.
  const int nt = std::abs(atom_texts.n_t[a - 1]);
  if (nt == 4 || nt == 5) formf_pairs(a, 2);
  if (keyword(a) == "SASH") sash_block(a);
}

void list_magnetic_atoms(int p) {
  const int jbt = phase_control.jbt(p);
  const int abs_jbt = std::abs(jbt);
  const int nat = phase_control.nat(p);
  // These kinds of phase have their atoms listed elsewhere or not in this layout, so nothing is
  // printed and no vector is marked for them.
  if (abs_jbt == 0 || abs_jbt == 2 || abs_jbt == 4 || abs_jbt == 6) return;
  // Set before the atom loop because the multiplicities worked out there compare positions, and
  // nothing in this function sets it back.
  klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance);
  if (abs_jbt == 1 || abs_jbt == 5)
    put(out, "(a,i4,/,a,i4,/,a,i4)",
        rt::OutList(" => Number of atoms: ", nat, " => Number   of   distance    constraints: ", phase_control.dis(p),
                    " => Number of magnetic moment constraints: ", phase_control.mom(p)));
  static constexpr std::string_view title = " => Initial parameters ==>";
  const auto heading = [](std::string_view t, std::string_view h1, std::string_view h2) {
    put(out, "(/,a,/,a,/,a)", rt::OutList(t, h1, h2));
  };
  // For 10, 15 and 5 the heading depends on |Jbt|, but for 1 the sign counts: +1 has
  // Cartesian-style components (Mxr, Myr, Mzr) and -1 spherical ones (Momr, Phir, Thetr). The
  // special cases isy = -2 and hel = 2 are tested before the plain heading of the same Jbt, which
  // would otherwise take them.
  if (abs_jbt == 10) {
    put(out, "(/,a,/,a)",
        rt::OutList(title,
                    " Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod  Spc  Mult"));
  } else if (abs_jbt == 15) {
    put(out, "(/,a,/,a)",
        rt::OutList(title,
                    " Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod   Mult "));
  } else if (abs_jbt == 5) {
    heading(title,
            " Atom   Ntyp   R-Mag          x         y         z         B      occ.       Mom     Theta     Phase  ",
            "                            THETA       PHI       P11       P13       P14       P15       P12");
  } else if (jbt == 1 && phase_control.isy(p) == -2) {
    heading(" => Initial parameters (Ci-> Coefficients of basis vectors) ==>",
            " Atom    Ntyp   R-Mag          x         y         z         B      occ.       C1        C2        C3 ",
            "                              C4        C5        C6        C7        C8       C9     MagPhase");
  } else if (jbt == 1) {
    heading(title,
            " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Mxr       Myr       Mzr",
            "                             Mxi       Myi       Mzi       b11       b22      b33    Magnetic Phase");
  } else if (jbt == -1 && phase_control.hel(p) == 2) {
    heading(title,
            " Atom    Ntyp   R-Mag          x         y         z         B      occ.       Mr        Mi        Chi",
            "                            Phi       Theta    unused       b11       b22      b33    Mag-Phase");
  } else if (jbt == -1) {
    heading(title,
            " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Momr     Phir     Thetr",
            "                             Moi       Phi       Thi       b11       b22      b33    Magnetic Phase");
  }
  // Number of atoms in the phases before p. With 10 atoms before and 3 in the phase, the loop runs
  // over atoms 11 to 13.
  const int o = atoms_before(p);
  for (int a = o + 1; a <= o + nat; ++a) {
    if (abs_jbt == 10) crystal_magnetic_atom(p, a);
    else if (abs_jbt == 15)
      modulated_atom(p, a);
    else
      magnetic_atom(p, a);
  }
}

// ---------------------------------------------------------------------------
// Rigid bodies
// ---------------------------------------------------------------------------

namespace {

// Pi / 180: multiplying by it turns 90 degrees into 1.5708 radians.
constexpr float degree = 0.017453292519943295f;

// The limits of every limited parameter whose number is that of an angle
// the listing turned into radians (angles), whatever the limit line calls
// it: the line gives them in the unit of the angle's line, and the cycles
// clamp the angle, as the searches draw and step it, in radians. In a
// refinement as in both searches. Each entry is turned once (its flag in
// limit_in_radians, cleared by the reading of the file), the limits of a
// number given on two entries once.
void convert_angle_limits(const std::vector<int>& angles) {
  auto& t = tail_state;
  // nre can exceed the number of entries held, so the smaller count is used, and a negative one is
  // taken as no entries.
  const int entries = std::max(0, std::min(run_control.nre, static_cast<int>(t.limit_param_number.size())));
  // The flag list only grows, with new flags false. Flags already set survive, which is what stops
  // a later call from scaling the same limits again.
  if (t.limit_in_radians.size() < static_cast<std::size_t>(entries))
    t.limit_in_radians.resize(static_cast<std::size_t>(entries), false);
  // cry 2 and 3 are the searches. It only selects the wording of the message and whether the step
  // is printed; the conversion is the same in every mode.
  const int cry = std::abs(run_control.cry);
  const bool search = cry == 2 || cry == 3;
  for (int m = 1; m <= entries; ++m) {
    const auto e = static_cast<std::size_t>(m - 1);
    if (t.limit_in_radians[e]) continue;
    const int k = t.limit_param_number[e];
    // An entry whose number has no parameter name is passed over unflagged, before vlim1 and vlim2
    // are touched.
    if (!nampar.allocated() || k < nampar.lbound() || k > nampar.ubound()) continue;
    const std::string_view name = nampar(k).view();
    if (std::find(angles.begin(), angles.end(), k) == angles.end()) continue;
    bool number_done = false;
    // The limits are stored by parameter number but the steps by entry. If entries 1 and 3 both
    // limit parameter 7, entry 1 scales vlim1(7) and vlim2(7); entry 3 finds that done and scales
    // only its own step. Without this check the limits would be multiplied twice.
    for (std::size_t j = 0; j < e; ++j)
      number_done = number_done || (t.limit_in_radians[j] && t.limit_param_number[j] == k);
    t.limit_in_radians[e] = true;
    if (!number_done) {
      vlim1(k) *= degree;
      vlim2(k) *= degree;
    }
    t.limit_step[e] *= degree;
    put(out, "(15x,a)", rt::OutList("WARNING! (Angular parameters changed internally to radians: "));
    if (search)
      put(out, "(15x,a,a,3f10.4)",
          rt::OutList("Limits and step for Simulated Annealing: ", rt::trim(name), vlim1(k), vlim2(k),
                      t.limit_step[e]));
    else
      put(out, "(15x,a,a,2f10.4)", rt::OutList("Limits for the refinement: ", rt::trim(name), vlim1(k), vlim2(k)));
  }
}

}  // namespace

void list_rigid_body_phase(int p) {
  text("");
  text(" => Initial parameters ==>");
  text("");
  text(" => The meaning of the following list of 15 (Pi,i=1,15) atomic parameters");
  text("    is:=> x,y,z,Biso,occ, P6:indicator for RGB, Theta_RGB, Phi_RGB");
  text("    (r/xc/rho),(theta/yc/phi),(phi/zc/zeta), Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, P16:indicator   OR");
  text("     dist,       Bond-Angle,  Torsion-angle, Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, CONNECTIVITY");
  text("");
  text(
      " Atom    Ntyp                  P1        P2        P3        P4        P5        P6        P7        P8     "
      "Spc   Mult ");
  text("                               P9       P10       P11       P12       P13       P14       P15       P16");
  text("");
  const int o = atoms_before(p);
  const int nat = phase_control.nat(p);
  // The lines as given (angles in degrees), then the angles in radians and
  // the group atoms placed, so that the multiplicities are those of the
  // atoms' positions, not of the placeholders of their lines.
  std::vector<std::array<float, 16>> given(static_cast<std::size_t>(std::max(nat, 0)));
  // Stays false when no atom of the phase has deg of 1 or more, in which case the phase's radian
  // flag at the end is left untouched.
  bool converted_any = false;
  // The parameter numbers of the angles turned into radians.
  std::vector<int> angles;
  // Turns one slot into radians and notes its parameter number. The number goes to the local list
  // for convert_angle_limits, where repeats do no harm as it is only searched, and once to the
  // list in tail_state, which outlives this call.
  const auto angle = [&](int a, int slot) {
    av(a, slot) *= degree;
    const int k = atom_parameters.number(a, slot);
    // A number below 1 means the slot is tied to no refined parameter, so there are no limits to
    // convert; the value itself has already been turned.
    if (k < 1) return;
    angles.push_back(k);
    auto& held = tail_state.radian_parameters;
    if (std::find(held.begin(), held.end(), k) == held.end()) held.push_back(k);
  };
  for (int a = o + 1; a <= o + nat; ++a) {
    auto& g = given[static_cast<std::size_t>(a - o - 1)];
    // Taken before any conversion, since the loop below overwrites the slots. The listing can then
    // show the angles in degrees although the stored values are in radians.
    for (int s = 1; s <= 16; ++s) g[static_cast<std::size_t>(s - 1)] = av(a, s);
    if (atom_state.deg[a - 1] < 1) continue;
    converted_any = true;
    // Theta_RGB, Phi_RGB and Chi_RGB are turned only on the atom whose label index is one; on
    // other atoms of a group slots 7, 8 and 15 are left as read.
    if (label_index_is_one(label_of(a))) {
      angle(a, 7);
      angle(a, 8);
      angle(a, 15);
    }
    const int kind = atom_state.kind[a - 1];
    // Which internal coordinates are angles depends on the kind. For 0 and 3 slots 10 and 11 are
    // turned (theta and phi, or bond and torsion angle), for 2 only slot 10 (the phi of rho, phi,
    // zeta), and for another kind neither, so that lengths are never scaled.
    if (kind == 0 || kind == 3) {
      angle(a, 10);
      angle(a, 11);
    } else if (kind == 2) {
      angle(a, 10);
    }
  }
  // Must come after the angles are in radians and before set_multiplicity reads the positions.
  // When no hook is installed the atoms keep the coordinates of their lines.
  if (setup_hooks.place_rigid_body_atoms != nullptr) setup_hooks.place_rigid_body_atoms(p, nat, o);
  for (int a = o + 1; a <= o + nat; ++a) {
    const auto& g = given[static_cast<std::size_t>(a - o - 1)];
    set_multiplicity(p, a);
    const bool grouped = atom_state.deg[a - 1] != 0;
    rt::OutList l(label_of(a), typ_of(a));
    for (int s = 1; s <= 8; ++s) l.add(g[static_cast<std::size_t>(s - 1)]);
    l.add(atom_state.spc[a - 1]).add(phase_setup_state.atom_multiplicity[a - 1]);
    // For a grouped atom P7 and P8 are angles in degrees and get three decimals in place of five;
    // P10, P11, P15 and P16 are treated likewise in the second row.
    put(out, grouped ? "(1x,a,1x,a,12x,6f10.5,2f10.3,2i5)" : "(1x,a,1x,a,12x,8f10.5,2i5)", l);
    slot_range("(17x,a,8f10.2)", "Codes: ", a, 1, 8, true);
    put(out, grouped ? "(17x,a,f10.5,2f10.3,3f10.5,2f10.3)" : "(17x,a,8f10.5)", [&] {
      rt::OutList q(" P9--> ");
      for (int s = 9; s <= 16; ++s) q.add(g[static_cast<std::size_t>(s - 1)]);
      return q;
    }());
    slot_range("(17x,a,7f10.2)", "Codes: ", a, 9, 15, true);
    // The list of angles is complete before this loop starts, so the first atom with deg of 1 or
    // more converts the limits that concern them. Calls for later atoms find the flags set and
    // change nothing.
    if (atom_state.deg[a - 1] >= 1) convert_angle_limits(angles);
  }
  // The writer turns the angles back into degrees only when they were
  // converted here.
  if (converted_any) atom_state.rigid_angles_in_radians(p) = true;
}

// ---------------------------------------------------------------------------
// Symmetry modes
// ---------------------------------------------------------------------------

void list_symmetry_modes(int p) {
  // With no rows allocated nothing is read; otherwise the count is held to the rows that exist.
  // The number printed below is the stored one, which may be larger than the rows listed.
  const int nv = atom_state.pol_rows > 0 ? std::min(atom_state.n_vector_modes(p), atom_state.pol_rows) : 0;
  put(out, "(/,a)", rt::OutList(" ==>  Polarisation Vectors of Symmetry Modes for each atom "));
  put(out, "(a,i4)", rt::OutList("      Number of vector modes: ", atom_state.n_vector_modes(p)));
  put(out, "(/,a)",
      rt::OutList(" NumMode    Atom_Label    Mode_label              Vx        Vy        Vz       Coeff"));
  for (int i = 1; i <= nv; ++i) {
    const Pol_Vector& v = atom_state.pol_vector(i, p);
    put(out, "(i8,8x,a,8x,a,2x,3f10.6,f12.6)",
        rt::OutList(v.nm, v.atm.view(), v.irrep.view(), v.v[0], v.v[1], v.v[2], v.coeff));
  }
  const int o = atoms_before(p);
  // A second pass, so that the warnings follow the complete table. It only reports: a vector whose
  // atom label is not among the atoms of this phase stays in the table.
  for (int i = 1; i <= nv; ++i) {
    const Pol_Vector& v = atom_state.pol_vector(i, p);
    bool found = false;
    // The comparison ignores padding, since the labels are fixed-width texts; the loop ends at the
    // first match.
    for (int a = o + 1; a <= o + phase_control.nat(p) && !found; ++a) found = rt::eq_padded(label_of(a), v.atm.view());
    if (found) continue;
    const std::string label(v.atm.view());
    put(out, "(/,a)", rt::OutList("  W A R N I N G! The following polarisation vector contribution not applied "));
    put(out, "(i8,8x,a,8x,a,2x,3f10.6)", rt::OutList(v.nm, v.atm.view(), v.irrep.view(), v.v[0], v.v[1], v.v[2]));
    text("  The atom label " + label + " is not in the asymmetric unit! ");
    window_message_writer("  W A R N I N G! The atom label " + label + " is not in the asymmetric unit! ");
  }
  const int nm = std::min(atom_state.n_amplitudes(p), limits::n_amplitudes_max);
  put(out, "(/,a)", rt::OutList(" ==>   Amplitudes of Symmetry Modes  "));
  put(out, "(a,i4)", rt::OutList("       Number of independent modes: ", atom_state.n_amplitudes(p)));
  put(out, "(/,a)", rt::OutList("   Amplitude_Name         Amplitude_value      Refinement_code     "));
  // Amplitude k is held in phase parameter 97 + k, so the first is number 98. The cap on nm keeps
  // the loop inside the range set aside for amplitudes.
  for (int k = 1; k <= nm; ++k)
    put(out, "(6x,a,3x,f14.6,10x,f10.4)",
        rt::OutList(atom_state.amplitude_name_at(p, k).view(), phase_pattern_parameters.value(p, 97 + k, 1),
                    phase_pattern_parameters.code(p, 97 + k, 1)));
}

// ---------------------------------------------------------------------------
// Site symmetry
// ---------------------------------------------------------------------------

void list_site_symmetry(int p) {
  // Without a request for the symmetry file, or with its unit not connected, nothing is worked out
  // or written.
  if (control_file_head.sym != 1 || !rt::unit_connected(sym_unit)) return;
  const auto& spg = phase_space_groups(p);
  const int o = atoms_before(p);
  // An orbit has at most as many positions as the group has operators; the lower bound of 1 keeps
  // the arrays from being empty.
  const int capacity = std::max(spg.multiplicity, 1);
  rt::Array1<cs::Vec3f> orbit(capacity);
  rt::Array1<int32_t> orbit_ops(capacity);
  // 48 is the order of the largest crystallographic point group, m-3m, so no site symmetry can
  // need more entries.
  rt::Array1<int32_t> stab_ops(48);
  rt::Array1<cs::Vec3f> stab_t(48);
  for (int a = o + 1; a <= o + phase_control.nat(p); ++a) {
    const cs::Vec3f x = position(a);
    int32_t m = 0, order = 0;
    cs::get_orbit(x, spg, m, orbit, rt::View1<int32_t>(orbit_ops), true);
    cs::get_stabilizer(x, spg, order, stab_ops, stab_t);
    // Zero means that no multiplicity was stored: magnetic_atom, for one, does not call
    // set_multiplicity. It is then worked out for this line only and not kept.
    int mult = phase_setup_state.atom_multiplicity[a - 1];
    if (mult == 0) mult = cs::get_multip_pos(x, spg);
    put(sym_unit, "(/,a,a,a,3f10.5,a,i3)",
        rt::OutList("  -> Information on Atom: ", label_of(a), " at position: ", x(1), x(2), x(3),
                    "  Multiplicity: ", mult));
    // An order of 1 leaves the identity alone, which is a general position.
    if (order < 2) {
      put(sym_unit, "(a)",
          rt::OutList("     The above atom is in a general position (no constraints in atom positions)"));
    } else {
      put(sym_unit, "(a)",
          rt::OutList("     List of symmetry operators and symmetry elements of the site point group:"));
      // Starts at 2 because the first entry is the identity, which says nothing about the site.
      for (int i = 2; i <= std::min(order, 48); ++i) {
        const int k = stab_ops(i);
        if (k < 1 || k > spg.multiplicity) continue;
        const cs::Symop_Type& op = spg.operators[k - 1];
        // The operator may take the atom to an equivalent point in another cell; the added
        // translation brings it back onto the atom itself. For an atom at (1/2, 0, 0) the
        // inversion gives (-1/2, 0, 0), and adding (1, 0, 0) makes it 1-x, -y, -z, whose symbol
        // then shows the element passing through the atom.
        const cs::Vec3f t(op.translation(1) + stab_t(i)(1), op.translation(2) + stab_t(i)(2),
                          op.translation(3) + stab_t(i)(3));
        // Both texts are given their 40 characters beforehand, as the routines below fill them in
        // place.
        std::string xyz(40, ' '), symbol(40, ' ');
        cs::get_symsymbi(op.rotation, t, xyz);
        cs::symmetry_symbol_xyz(xyz, symbol);
        put(sym_unit, "(a,i2,a,t20,a,t50,a)", rt::OutList("     Operator ", i, ": ", xyz, rt::trim(symbol)));
      }
      // The codes are shown only for special positions, where symmetry ties the coordinates and
      // betas together.
      if (run_control.aut) {
        put(sym_unit, "(a,3f10.4)",
            rt::OutList("     Codes for atom coordinates  (Automatic Constraints):", ac(a, 1), ac(a, 2), ac(a, 3)));
        rt::OutList b("     Codes for anisotropic betas (Automatic Constraints):");
        for (int s = 13; s <= 18; ++s) b.add(ac(a, s));
        put(sym_unit, "(a,6f10.4)", b);
      }
    }
    put(sym_unit, "(/,a,a,/)", rt::OutList("     --> Complete orbit of the atom: ", label_of(a)));
    for (int j = 1; j <= std::min(m, capacity); ++j) {
      const int k = orbit_ops(j);
      // An operator number outside the group gives a question mark, so the position is still
      // listed without reading past the symbol table.
      const std::string_view symbol =
          k >= 1 && k <= spg.multiplicity ? rt::trim(spg.operator_symbols[k - 1].view()) : std::string_view("?");
      put(sym_unit, "(9x,a,a,i3,a,t20,3f9.5,4x,a)",
          rt::OutList(rt::trim(label_of(a)), "(", j, ")", orbit(j)(1), orbit(j)(2), orbit(j)(3), symbol));
    }
  }
}

}  // namespace tessaro
