// The atom lists of magnetic phases: the four-line magnetic entries
// (phases whose |Jbt| is none of 0, 2, 3, 4, 6, 10, 15), the
// nuclear-and-magnetic entries (|Jbt| = 10) and the entries of modulated
// structures with their displacement waves (|Jbt| = 15); reading and
// writing side by side.
//
// Atom a of phase p is base(p) + i, base(p) the atoms of the phases before
// p. Every number is written with Pcr_Line: an explicit blank before a
// field is folded into the field (one column wider), so that a value that
// fits keeps the columns and one that fills the field still leaves a blank.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {
bool failed() { return su::findfmt_status != 0; }
int jbt_of(int p) { return phase_control.jbt(p); }
float& val(int a, int s) { return atom_parameters.value(a, s); }
float& code(int a, int s) { return atom_parameters.code(a, s); }

// The atoms of all phases must fit the atom table; refused naming the
// line of the first atom past it.
bool atom_fits(int a) {
  if (a <= limits::nats) return true;
  reader_error_at_line(100, " Too many atoms: all phases together hold at most " + rt::fmt("(i0)", limits::nats),
                       su::findfmt_line_count);
  return false;
}

// A wave's propagation-vector number (Dvek) must be one of the table
// (0 .. 48).
bool kvector_number_fits(int k, std::string_view what, std::string_view label) {
  if (k >= 0 && k <= limits::n_eq) return true;
  reader_error_at_line(100,
                       std::string(" Propagation vector number ") + std::string(what) + " of atom " +
                           std::string(rt::trim(label)) + " outside 0 .. 48: " + rt::fmt("(i0)", k),
                       su::findfmt_line_count);
  return false;
}

// The vectors of phase p as the kernels number them: those of the file
// and, for a count given negative, their opposites after them (added by
// the run set-up once the file is read).
int stored_vectors(int p) { return vectors_of_listed(phase_control.nvk(p), nvk_negative(p) == 'Y'); }

// The partner of vector v, which a Vek of -v names besides v: its opposite
// in the second half of an augmented list, else the vector after it.
int partner_of(int p, int v) { return last_vector_named(-v, phase_control.nvk(p), nvk_negative(p) == 'Y'); }

// Vek of an atom: 0 (every vector), v (vector v only) or -v (vector v and
// its partner), each named vector one of the phase's. An atom that carries
// no moment does not use it.
bool vek_fits(int p, int vek, bool moment, std::string_view label) {
  const std::string head = " Propagation vector number Vek of atom " + std::string(rt::trim(label));
  if (vek < -limits::n_eq || vek > limits::n_eq) {
    reader_error_at_line(100, head + " outside -48 .. 48: " + rt::fmt("(i0)", vek), su::findfmt_line_count);
    return false;
  }
  const int n = stored_vectors(p);
  const int last = last_vector_named(vek, phase_control.nvk(p), nvk_negative(p) == 'Y');
  if (!moment || vek == 0 || last <= n) return true;
  std::string why = n == 0 ? " names a vector, but the phase has none: "
                           : " beyond the vectors 1 .. " + rt::fmt("(i0)", n) + " of the phase: ";
  why += rt::fmt("(i0)", vek);
  if (vek < 0) why += " (vector " + rt::fmt("(i0)", -vek) + " and its partner " + rt::fmt("(i0)", last) + ")";
  reader_error_at_line(100, head + why, su::findfmt_line_count);
  return false;
}

// Refuses value, the number `what` gives, outside 1 .. n of the phase's
// `items` (matrices, vectors) at the current line.
bool refuse_outside(const std::string& what, const std::string& items, int n, int value) {
  const std::string where = n == 0 ? " names one of the " + items + ", but the phase has none: "
                                   : " outside the " + items + " 1 .. " + rt::fmt("(i0)", n) + " of the phase: ";
  reader_error_at_line(100, what + where + rt::fmt("(i0)", value), su::findfmt_line_count);
  return false;
}

// A wave is carried by its displacement matrix Dep (1 .. DepMat of the
// phase: the matrices its operators list, or for a phase given by its
// symbol the operators' rotations) along its vector Dvek, one of the
// phase's; Dep 0 leaves the wave out. Any other wave would be listed and
// dropped: refused at its line, naming the atom and the value.
bool wave_carried(int p, int dep, int dvek, std::string_view label) {
  const std::string atom = " of atom " + std::string(rt::trim(label));
  const int n = phase_state.depmat(p);
  if (dep < 0 || dep > n) return refuse_outside(" Displacement matrix number Dep" + atom, "matrices", n, dep);
  const int nv = stored_vectors(p);
  if (dep == 0 || (dvek >= 1 && dvek <= nv)) return true;
  return refuse_outside(" Propagation vector number Dvek" + atom, "vectors", nv, dvek);
}

void store_label(int a, const std::string& label, const std::string& typ) {
  atom_texts.label[a - 1] = label;
  atom_texts.typ[a - 1] = typ;
}

std::string comment_of(int a) { return std::string(rt::trim(atom_state.atom_comment[a - 1].view())); }

void warn_moments(int a) {
  for (int s = 6; s <= 11; ++s)
    if (std::abs(val(a, s)) > 14.0f)
      atom_warning(" Warning!!, Some magnetic moment component of atom ", atom_texts.label[a - 1].view(),
                   " exceeds 14 muB!");
}

// The |Jbt| = 10 list tests the coordinates whether or not the phase has a
// layer axis, and spells its text otherwise.
void warn_nuclear_magnetic_values(int a) {
  const std::string_view label = atom_texts.label[a - 1].view();
  for (int s = 1; s <= 3; ++s)
    if (std::abs(val(a, s)) > 1.2f) atom_warning(" Warning!!, Fractional coordinate of atom ", label, " exceeds 1.2!");
  if (val(a, 4) < -1.0f)
    atom_warning(" Warning!!, Isotropic temperature factor of atom ", label, " is strongly negative !");
  if (val(a, 5) < 0.0f) atom_warning(" Warning!!, Occupation factor of atom ", label, " is negative !");
}

// The vectors that carry the atom's moment: every vector of the phase for
// Vek 0 (vector 1 when it has none), vector Vek, or for -v vector v and
// its partner.
void flag_magnetic_vector(int p, int a) {
  if (atom_state.mag[a - 1] == 0) return;
  const int vek = atom_state.vek[a - 1];
  auto& flags = phase_state.kvec_magnetic(p);
  const auto flag = [&](int v) {
    if (v >= 1 && v <= limits::n_eq) flags[static_cast<std::size_t>(v)] = 1;
  };
  if (vek > 0) {
    flag(vek);
  } else if (vek < 0) {
    flag(-vek);
    flag(partner_of(p, -vek));
  } else {
    for (int v = 1; v <= std::max(stored_vectors(p), 1); ++v) flag(v);
  }
}

// Values (or codewords) of the given slots from one line of the mask.
bool read_slots(std::string_view mask, int a, std::initializer_list<int> slots, bool codes) {
  std::array<float, 8> v{};
  rt::InList items;
  for (std::size_t k = 0; k < slots.size(); ++k) items.add(&v[k]);
  if (!read_fields(mask, items)) return false;
  std::size_t k = 0;
  for (int s : slots) (codes ? code(a, s) : val(a, s)) = v[k++];
  return true;
}

// Seven consecutive slots from first.
bool read_seven(int a, int first, bool codes) {
  return read_slots("fffffff", a, {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6}, codes);
}

// The label and type of the magnetic atom lines (4 characters each on the
// line, held in 6 and 4), Mag and Vek.
struct Head_Fields {
  std::string label = rt::ftext(6);
  std::string typ = rt::ftext(4);
  int mag = 0, vek = 0;
};

void write(int unit, const Pcr_Line& l) { write_pcr_record(unit, l.str()); }

// The values (or codewords) of slots first .. first + n - 1 with
// Fw.d, the first field widened by lead blanks.
Pcr_Line& slot_run(Pcr_Line& l, int a, int first, int n, int width, int decimals, bool codes, int lead = 0) {
  for (int s = first; s < first + n; ++s) {
    const int w = s == first ? width + lead : width;
    l.f(w, decimals, codes ? code(a, s) : val(a, s));
  }
  return l;
}

// Label, Typ, Mag and Vek of the atom lines of |Jbt| 10 and 15:
// (A, 1X, A, 3X, I4, 1X, I2, ...).
Pcr_Line atom_line_head(int a) {
  Pcr_Line l;
  l.text(atom_texts.label[a - 1].view()).blanks(1).text(atom_texts.typ[a - 1].view());
  l.blanks(2).i(5, atom_state.mag[a - 1]).i(3, atom_state.vek[a - 1]);
  return l;
}

}  // namespace

int vectors_of_listed(int listed, bool minus_k) { return minus_k ? 2 * listed : listed; }

int last_vector_named(int vek, int listed, bool minus_k) {
  if (vek >= 0) return vek;
  return minus_k ? -vek + listed : -vek + 1;
}

// ---------------------------------------------------------------------------
// Magnetic entries: four lines per atom
// ---------------------------------------------------------------------------

void read_magnetic_atoms(int p) {
  const int n = phase_control.nat(p);
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    Head_Fields h;
    std::array<float, 8> v{};
    if (!read_fields("44iiffffffff", rt::InList(&h.label, &h.typ, &h.mag, &h.vek, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                &v[5], &v[6], &v[7])))
      return;
    if (!atom_fits(a) || !vek_fits(p, h.vek, true, h.label)) return;
    atom_texts.n_t[a - 1] = 1;
    store_label(a, h.label, h.typ);
    atom_state.mag[a - 1] = h.mag;
    atom_state.vek[a - 1] = h.vek;
    for (int s = 1; s <= 8; ++s) val(a, s) = v[s - 1];
    store_atom_comment(a, pcr_line);
    if (!coordinates_placeable(p, a, su::findfmt_line_count) ||
        !biso_and_occupancy_listable(a, su::findfmt_line_count) ||
        !slots_listable(a, {6, 7, 8}, su::findfmt_line_count))
      return;
    if (!read_slots("ffffffff", a, {1, 2, 3, 4, 5, 6, 7, 8}, true)) return;
    if (!read_slots("fffffff", a, {9, 10, 11, 13, 14, 15, 12}, false)) return;
    if (!slots_listable(a, {9, 10, 11, 13, 14, 15, 12}, su::findfmt_line_count)) return;
    if (!read_slots("fffffff", a, {9, 10, 11, 13, 14, 15, 12}, true)) return;
    flag_magnetic_vector(p, a);
    warn_atom_values(p, a);
    if (jbt_of(p) == 1) warn_moments(a);
    warn_atom_betas(a);
  }
}

void write_magnetic_atoms(int unit, int p) {
  const int n = phase_control.nat(p);
  const int jbt = jbt_of(p);
  // The reader takes no atom list for a |Jbt| = 3 phase.
  if (n == 0 || std::abs(jbt) == 3) return;
  const int isy = phase_control.isy(p);
  const int hel = phase_control.hel(p);
  const std::string head = "!Atom   Typ  Mag Vek    X      Y      Z    ";
  if (jbt == 1 && isy != -2) {
    write_pcr_record(unit, head + "   Biso    Occ      Rx      Ry      Rz");
    write_pcr_record(unit, std::string("!     Ix     Iy     Iz    beta11  beta22  ") + "beta33    MagPh");
  } else if (jbt == 1) {
    write_pcr_record(unit, head + "   Biso    Occ      C1      C2      C3");
    write_pcr_record(unit, "!     C4     C5     C6      C7      C8      C9      MagPh");
  } else if (jbt == -1 && hel != 2) {
    write_pcr_record(unit, head + "   Biso    Occ      Rm      Rphi  Rtheta");
    write_pcr_record(unit, "!     Im   Iphi   Itheta  beta11  beta22  beta33    MagPh");
  } else if (jbt == -1) {
    write_pcr_record(unit, head + "   Biso    Occ      Mr       Mi     Chi");
    write_pcr_record(unit, "!   Phi    Theta  unused  beta11  beta22  beta33    MagPh");
  } else {
    write_pcr_record(unit, head + "   Biso    Occ      Mom     Phic   Phase");
    write_pcr_record(unit, "!   Phi & Theta  of Cone-axis + unused params");
  }
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    // (a,1x,a,i3,1x,i2,1x,4f8.5,f9.5,3f8.3,2x,a)
    Pcr_Line l1;
    l1.text(atom_texts.label[a - 1].view()).blanks(1).text(atom_texts.typ[a - 1].view());
    l1.i(3, atom_state.mag[a - 1]).i(3, atom_state.vek[a - 1]);
    for (int s = 1; s <= 4; ++s) l1.f(s == 1 ? 9 : 8, 5, val(a, s) * layer_factor(p, s));
    l1.f(9, 5, val(a, 5));
    for (int s = 6; s <= 8; ++s) l1.f(8, 3, val(a, s));
    l1.blanks(2).text(comment_of(a));
    write(unit, l1);
    // (tr18,4f8.2,f9.2,3f8.2)
    Pcr_Line l2;
    l2.blanks(17);
    for (int s = 1; s <= 8; ++s) l2.f(s == 1 ? 9 : (s == 5 ? 9 : 8), 2, code(a, s));
    write(unit, l2);
    // (tr2,6f8.3,f9.5) and (tr2,6f8.2,f9.2): slots 9, 10, 11, 13, 14, 15, then 12
    Pcr_Line l3, l4;
    l3.blanks(1);
    l4.blanks(1);
    int k = 0;
    for (int s : {9, 10, 11, 13, 14, 15}) {
      l3.f(k == 0 ? 9 : 8, 3, val(a, s));
      l4.f(k == 0 ? 9 : 8, 2, code(a, s));
      ++k;
    }
    l3.f(9, 5, val(a, 12));
    l4.f(9, 2, code(a, 12));
    write(unit, l3);
    write(unit, l4);
  }
}

// ---------------------------------------------------------------------------
// Nuclear-and-magnetic entries (|Jbt| = 10)
// ---------------------------------------------------------------------------

void read_nuclear_magnetic_atoms(int p) {
  const int n = phase_control.nat(p);
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    Head_Fields h;
    std::array<float, 5> v{};
    int n_type = 0, spc = 0;
    if (!read_fields("44iifffffii",
                     rt::InList(&h.label, &h.typ, &h.mag, &h.vek, &v[0], &v[1], &v[2], &v[3], &v[4], &n_type, &spc)))
      return;
    if (!atom_fits(a) || !vek_fits(p, h.vek, n_type != 0 && n_type != 2, h.label)) return;
    store_label(a, h.label, h.typ);
    atom_state.mag[a - 1] = h.mag;
    atom_state.vek[a - 1] = h.vek;
    for (int s = 1; s <= 5; ++s) val(a, s) = v[s - 1];
    atom_texts.n_t[a - 1] = n_type;
    atom_state.spc[a - 1] = spc;
    store_atom_comment(a, pcr_line);
    if (!biso_and_occupancy_listable(a, su::findfmt_line_count)) return;
    warn_nuclear_magnetic_values(a);
    if (!read_slots("fffff", a, {1, 2, 3, 4, 5}, true)) return;
    if (n_type == 1 || n_type == 3) {
      if (!read_seven(a, 6, false) || !slots_listable(a, {6, 7, 8, 9, 10, 11, 12}, su::findfmt_line_count)) return;
      if (!read_seven(a, 6, true)) return;
      if (jbt_of(p) == 10) warn_moments(a);
    }
    if (n_type == 2 || n_type == 3) {
      if (!read_slots("ffffff", a, {13, 14, 15, 16, 17, 18}, false) ||
          !slots_listable(a, {13, 14, 15, 16, 17, 18}, su::findfmt_line_count))
        return;
      if (!read_slots("fffffff", a, {13, 14, 15, 16, 17, 18}, true)) return;
      warn_atom_betas(a);
    } else if (n_type == 4 || n_type == 5) {
      read_atom_form_factor_lines(p, a);
      if (failed()) return;
      if (n_type == 5) {
        if (!read_slots("ffffff", a, {13, 14, 15, 16, 17, 18}, false)) return;
        warn_atom_betas(a);
        if (!read_slots("ffffff", a, {13, 14, 15, 16, 17, 18}, true)) return;
      }
    }
    flag_magnetic_vector(p, a);
  }
}

void write_nuclear_magnetic_atoms(int unit, int p) {
  const int n = phase_control.nat(p);
  if (n == 0) return;
  const int jbt = jbt_of(p);
  const int isy = phase_control.isy(p);
  const int hel = phase_control.hel(p);
  write_pcr_record(unit, std::string("!Atom   Typ    Mag Vek      X         Y    ") +
                             "     Z       Biso      Occ    N_type  Spc/Fftype /Line below:Codes");
  if (jbt == 10 && isy != -2)
    write_pcr_record(unit, std::string("!       Rx       Ry        Rz        Ix   ") +
                               "     Iy        Iz      MagPh  / Line below:Codes");
  else if (jbt == 10)
    write_pcr_record(unit, std::string("!       C1       C2        C3        C4   ") +
                               "     C5        C6      MagPh  / Line below:Codes");
  else if (hel != 2)
    write_pcr_record(unit, std::string("!       Rm      Rphi   Rtheta        Im   ") +
                               "    Rphi     Rtheta      MagPh  / Line below:Codes");
  else
    write_pcr_record(unit, std::string("!       Mr       Mi        Chi        Phi   ") +
                               "   Theta   unused      MagPh  / Line below:Codes");
  write_pcr_record(unit,
                   std::string("!      beta11   beta22   beta33   beta12") + "   beta13   beta23  / Line below:Codes");
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    const int n_type = atom_texts.n_t[a - 1];
    // (A,1X,A,3X,I4,1X,I2,1X,5F10.5,2I5,2X,A)
    Pcr_Line l = atom_line_head(a);
    for (int s = 1; s <= 5; ++s) l.f(s == 1 ? 11 : 10, 5, val(a, s) * layer_factor(p, s));
    l.i(5, n_type).i(5, atom_state.spc[a - 1]).blanks(2).text(comment_of(a));
    write(unit, l);
    Pcr_Line c;  // (22X,5F10.2)
    c.blanks(21);
    write(unit, slot_run(c, a, 1, 5, 10, 2, true, 1));
    if (n_type == 1 || n_type == 3) {
      Pcr_Line m, mc;  // (2X,7F10.5,A) and (2X,7F10.2)
      m.blanks(1);
      slot_run(m, a, 6, 7, 10, 5, false, 1).text(" <-MagPar");
      mc.blanks(1);
      write(unit, m);
      write(unit, slot_run(mc, a, 6, 7, 10, 2, true, 1));
    }
    if (n_type == 2 || n_type == 3) {
      Pcr_Line b, bc;  // (2X,6F10.5,A) and (2X,6F10.2)
      b.blanks(1);
      slot_run(b, a, 13, 6, 10, 5, false, 1).text(" <-Betas");
      bc.blanks(1);
      write(unit, b);
      write(unit, slot_run(bc, a, 13, 6, 10, 2, true, 1));
    } else if (n_type == 4 || n_type == 5) {
      write_atom_form_factor_lines(unit, p, a);
      if (n_type == 5) {
        write_pcr_record(unit, "! Anisotropic displacement parameters (bet11, bet22, bet33, bet12, bet13, bet23)");
        Pcr_Line b, bc;  // (6F10.5,A) and (6F10.2)
        slot_run(b, a, 13, 6, 10, 5, false).text(" <-Betas");
        write(unit, b);
        write(unit, slot_run(bc, a, 13, 6, 10, 2, true));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Modulated structures (|Jbt| = 15): displacement waves
// ---------------------------------------------------------------------------

void read_modulated_atoms(int p) {
  const int n = phase_control.nat(p);
  const int base = atoms_before(p);
  const int jbt = jbt_of(p);
  phase_state.modulation_kvec(p)[0] = 1;
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    Head_Fields h;
    std::array<float, 5> v{};
    int n_type = 0, nki = 0;
    if (!read_fields("44iifffffii",
                     rt::InList(&h.label, &h.typ, &h.mag, &h.vek, &v[0], &v[1], &v[2], &v[3], &v[4], &n_type, &nki)))
      return;
    if (!atom_fits(a) || !vek_fits(p, h.vek, n_type != 0 && n_type != 2, h.label)) return;
    // Wave j takes slots 7j+12 .. 7j+18 of the atom's 64.
    if (nki > limits::n_waves) {
      reader_error_at_line(100,
                           " Too many displacement waves (Nki) for atom " + std::string(rt::trim(h.label)) + ": " +
                               rt::fmt("(i0)", nki) + " (at most 6)",
                           su::findfmt_line_count);
      return;
    }
    store_label(a, h.label, h.typ);
    atom_state.mag[a - 1] = h.mag;
    atom_state.vek[a - 1] = h.vek;
    for (int s = 1; s <= 5; ++s) val(a, s) = v[s - 1];
    atom_texts.n_t[a - 1] = n_type;
    atom_state.nki[a - 1] = nki;
    store_atom_comment(a, pcr_line);
    if (!coordinates_placeable(p, a, su::findfmt_line_count) || !biso_and_occupancy_listable(a, su::findfmt_line_count))
      return;
    warn_atom_values(p, a);
    if (!read_slots("fffff", a, {1, 2, 3, 4, 5}, true)) return;
    flag_magnetic_vector(p, a);
    const auto beta_lines = [&]() {
      if (!read_slots("ffffff", a, {13, 14, 15, 16, 17, 18}, false) ||
          !slots_listable(a, {13, 14, 15, 16, 17, 18}, su::findfmt_line_count))
        return false;
      warn_atom_betas(a);
      return read_slots("ffffff", a, {13, 14, 15, 16, 17, 18}, true);
    };
    if (n_type == 4 || n_type == 5) {
      read_atom_form_factor_lines(p, a);
      if (failed()) return;
      if (n_type == 5 && !beta_lines()) return;
    } else if (n_type == 2) {
      if (!beta_lines()) return;
    } else if (n_type != 0) {
      if (!read_seven(a, 6, false) || !slots_listable(a, {6, 7, 8, 9, 10, 11, 12}, su::findfmt_line_count)) return;
      if (jbt == 15) warn_moments(a);
      if (!read_seven(a, 6, true)) return;
      if (n_type == 3 && !beta_lines()) return;
    }
    for (int j = 1; j <= nki; ++j) {
      const int f = 7 * j + 12;
      std::array<float, 7> w{};
      int dep = 0, dvek = 0;
      if (!read_fields("fffffffii", rt::InList(&w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &dep, &dvek))) return;
      if (!kvector_number_fits(dvek, "Dvek", h.label) || !wave_carried(p, dep, dvek, h.label)) return;
      for (int s = 0; s < 7; ++s) val(a, f + s) = w[static_cast<std::size_t>(s)];
      atom_state.dep[a - 1][j - 1] = dep;
      atom_state.dvek[a - 1][j - 1] = dvek;
      if (!read_seven(a, f, true)) return;
      if (dep != 0) phase_state.modulation_kvec(p)[static_cast<std::size_t>(dvek)] = 1;
    }
  }
}

void write_modulated_atoms(int unit, int p) {
  const int n = phase_control.nat(p);
  if (n == 0) return;
  const int jbt = jbt_of(p);
  write_pcr_record(unit, std::string("!Atom   Typ    Mag Vek      X         Y    ") +
                             "     Z       Biso      Occ    N_type" + " Nki");
  write_pcr_record(unit, "!Line below:Codes");
  if (jbt == 15) {
    write_pcr_record(unit, std::string("!       Rx       Ry        Rz        Ix   ") + "     Iy        Iz      MagPh" +
                               "  Dep  Dvek");
    write_pcr_record(unit, "!Line below:Codes ");
  } else {
    write_pcr_record(unit, std::string("!       Rm      Rphi   Rtheta        Im   ") +
                               "    Rphi     Rtheta      MagPh" + "  Dep  Dvek");
    write_pcr_record(unit, "!Line below:Codes");
  }
  write_pcr_record(unit,
                   std::string("!      beta11   beta22   beta33   beta12") + "   beta13   beta23  /Line below:Codes");
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    const int n_type = atom_texts.n_t[a - 1];
    const int nki = atom_state.nki[a - 1];
    // (A,1X,A,3X,I4,1X,I2,1X,5F10.5,2I5,2X,A)
    Pcr_Line l = atom_line_head(a);
    for (int s = 1; s <= 5; ++s) l.f(s == 1 ? 11 : 10, 5, val(a, s) * layer_factor(p, s));
    l.i(5, n_type).i(5, nki).blanks(2).text(comment_of(a));
    write(unit, l);
    Pcr_Line c;  // (22X,5F10.2)
    c.blanks(21);
    write(unit, slot_run(c, a, 1, 5, 10, 2, true, 1));
    const auto beta_lines = [&]() {
      Pcr_Line b, bc;  // (6F10.5,A) and (6F10.2)
      slot_run(b, a, 13, 6, 10, 5, false).text(" <-Betas");
      write(unit, b);
      write(unit, slot_run(bc, a, 13, 6, 10, 2, true));
    };
    if (n_type == 4 || n_type == 5) {
      // The reader takes the two form-factor line pairs (slots 19 .. 32)
      // and, for N_type 5, the beta lines before the waves.
      write_atom_form_factor_lines(unit, p, a);
      if (n_type == 5) beta_lines();
    } else if (n_type != 0 && n_type != 2) {
      Pcr_Line m, mc;  // (7F10.5,A) and (7F10.2)
      slot_run(m, a, 6, 7, 10, 5, false).text(" <-MagPar");
      write(unit, m);
      write(unit, slot_run(mc, a, 6, 7, 10, 2, true));
    }
    if (n_type == 2 || n_type == 3) beta_lines();
    for (int j = 1; j <= std::min(nki, limits::n_waves); ++j) {
      const int f = 7 * j + 12;
      Pcr_Line w, wc;  // (7F10.5,2I5,A) and (7F10.2)
      slot_run(w, a, f, 7, 10, 5, false);
      w.i(5, atom_state.dep[a - 1][j - 1]).i(5, atom_state.dvek[a - 1][j - 1]).text(" <-DepPar");
      write(unit, w);
      write(unit, slot_run(wc, a, f, 7, 10, 2, true));
    }
  }
}

}  // namespace tessaro
