// Moments of the viewer files: the moment and vector routines, the moment
// form of an operator, the MATOM and SKP records of a magnetic block and
// the viewer files of the magnetic domains of a phase.
#include "refinement/end_of_run/magnetic_viewer.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinable_families.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace mg = klvr_math_general;
namespace su = klvr_string_utilities;

// ---------------------------------------------------------------------------
// Moment and vector routines
// ---------------------------------------------------------------------------

void moment_spherical_to_crystal_cell(float m, float phi, float theta, float gamma, rt::Vec3<float>& out) {
  const float st = mg::sind_sp(theta), ct = mg::cosd_sp(theta);
  const float sp = mg::sind_sp(phi), cp = mg::cosd_sp(phi);
  const float sg = mg::sind_sp(gamma), cg = mg::cosd_sp(gamma);
  // This test must come before the formula below, which divides by sin(gamma); the tolerance
  // catches a sine that rounding leaves slightly off zero.
  if (std::abs(sg) < 1.0e-6f) {
    // The first two axes coincide: no component in their plane can be told.
    out = rt::Vec3<float>(0.0f, 0.0f, m * ct);
    return;
  }
  // Solves c = x a + y b in the plane, with a along the Cartesian x axis and b at gamma from it.
  // For m = 2, theta = 90, phi = 120 and gamma = 120, y is 2 and x is 2 (-0.5 + 0.5) = 0, a moment
  // along the second axis.
  out = rt::Vec3<float>(m * st * (cp - sp * cg / sg), m * st * sp / sg, m * ct);
}

void moment_spherical_to_crystal(float m, float phi, float theta, const rt::Mat3<float>& b, const rt::Vec3<float>& s,
                                 rt::Vec3<float>& out) {
  const float st = mg::sind_sp(theta);
  const rt::Vec3<float> c(m * st * mg::cosd_sp(phi), m * st * mg::sind_sp(phi), m * mg::cosd_sp(theta));
  rt::Vec3<float> r;
  // Multiplying by s(i) turns a fractional component into a length along the axis: for a cubic
  // cell of edge 10, B holds 0.1 on its diagonal and the Cartesian values come back. The result is
  // gathered in r so that out may be the same object as s.
  for (int i = 1; i <= 3; ++i) r(i) = s(i) * (b(i, 1) * c(1) + b(i, 2) * c(2) + b(i, 3) * c(3));
  out = r;
}

void apply_operator(const rt::Mat3<float>& r, const rt::Vec3<float>& v, rt::Vec3<float>& out, const rt::Vec3<float>& t,
                    int n) {
  // Copies are needed because out may be v or t; otherwise the new out(1) would enter the sums for
  // the second and third rows.
  const rt::Vec3<float> a = v, tt = t;
  // The factor n weights the translation: 1 adds it, 0 leaves a pure rotation and -1 subtracts it.
  const auto nf = static_cast<float>(n);
  for (int i = 1; i <= 3; ++i) out(i) = ((r(i, 1) * a(1) + nf * tt(i)) + r(i, 2) * a(2)) + r(i, 3) * a(3);
}

void to_local_frame(const rt::Mat3<float>& r, const rt::Vec3<float>& o, rt::Vec3<float>& x) {
  // The difference is complete before x is overwritten. The sums below run over the first index of
  // r, which applies the transpose; that undoes r when r is orthogonal, its columns being the
  // local axes.
  const rt::Vec3<float> d(x(1) - o(1), x(2) - o(2), x(3) - o(3));
  for (int i = 1; i <= 3; ++i) x(i) = r(1, i) * d(1) + r(2, i) * d(2) + r(3, i) * d(3);
}

// A moment is an axial vector, so it turns with det(R) R times the time-reversal sign. For the
// inversion without time reversal, det is -1 and s is -1, the matrix becomes the identity and the
// symbol reads u,v,w. The translation is passed as zero because it does not act on a moment.
void moment_operator_symbol(const rt::Mat3<int>& rotation, int time_reversal, std::string& text) {
  const int d = klvr_math_3d::determ_a_i(rotation);
  const int s = d >= 0 ? time_reversal : -time_reversal;
  rt::Mat3<int> m;
  for (int k = 0; k < 9; ++k) m.m[k] = s * rotation.m[k];
  klvr_crystallographic_symmetry::get_symsymbi(m, rt::Vec3<float>(0.0f, 0.0f, 0.0f), text);
  const auto n = static_cast<std::size_t>(rt::len_trim(text));
  for (std::size_t k = 0; k < n; ++k) {
    char& c = text[k];
    if (c == 'x') c = 'u';
    else if (c == 'y')
      c = 'v';
    else if (c == 'z')
      c = 'w';
  }
}

// ---------------------------------------------------------------------------
// Moments of the atoms
// ---------------------------------------------------------------------------

namespace {

namespace vt = viewer_texts;
using V3 = rt::Vec3<float>;
// Here k counts atoms over the phases, from 1. Slots 1 to 3 hold the position and slot 12 a phase
// term of the SKP record; what slots 6 to 11 mean depends on the description of the moment chosen
// for the phase.
float slot(int k, int s) { return atom_parameters.value(k, s); }
V3 position(int k) { return V3(slot(k, 1), slot(k, 2), slot(k, 3)); }
int kind_code(int k) { return atom_texts.n_t[k - 1]; }
// The sign of the stored index is dropped, and 0 stands for the first vector, so the result is at
// least 1.
int vector_index(int k) {
  const int v = std::abs(atom_state.vek[k - 1]);
  return v == 0 ? 1 : v;
}

// Components along the unit vectors of the crystal axes of a Cartesian
// vector c, in the cell of phase p.
V3 crystal_components(int p, const V3& c) {
  const auto& cell = phase_cells(p);
  V3 r;
  for (int i = 1; i <= 3; ++i)
    r(i) = cell.lengths(i) *
           (cell.Orth_Cr_cel(i, 1) * c(1) + cell.Orth_Cr_cel(i, 2) * c(2) + cell.Orth_Cr_cel(i, 3) * c(3));
  return r;
}

V3 scaled(float s, const V3& v) { return V3(s * v(1), s * v(2), s * v(3)); }

// Real and imaginary parts of a Fourier coefficient of the moment. basis_moment adds into a
// default-built Moment and returns one untouched for "no moment", so default construction has to
// give zeros.
struct Moment {
  V3 real, imag;
};

// How slots 6 to 11 are read: crystal takes 6-8 as real and 9-11 as imaginary components;
// spherical takes the same triples as length, azimuth and polar angle; helix takes two lengths (6,
// 7), an angle in the plane of the helix (8) and the two angles of its axis (9, 10).
enum class Per_Atom_Form { crystal, spherical, helix };

// The description of the per-atom moments of phase p in a block written
// for mode.
Per_Atom_Form per_atom_form(int p, int mode) {
  // The helix test comes first and wins over Jbt. Spherical needs Jbt to match the mode: -10 in
  // mode -10, and -1 in the other modes; the rest falls to crystal components.
  const int jbt = phase_control.jbt(p);
  if (phase_control.hel(p) == 2) return Per_Atom_Form::helix;
  if ((mode == -10 && jbt == -10) || (mode != -10 && jbt == -1)) return Per_Atom_Form::spherical;
  return Per_Atom_Form::crystal;
}

// Brings the three descriptions to one form, components along the unit vectors of the crystal
// axes, so that callers can write or rotate the result without knowing how it was refined.
Moment per_atom_moment(int p, int k, Per_Atom_Form form) {
  Moment m;
  switch (form) {
    case Per_Atom_Form::crystal:
      m.real = V3(slot(k, 6), slot(k, 7), slot(k, 8));
      m.imag = V3(slot(k, 9), slot(k, 10), slot(k, 11));
      break;
    case Per_Atom_Form::spherical: {
      const auto& cell = phase_cells(p);
      moment_spherical_to_crystal(slot(k, 6), slot(k, 7), slot(k, 8), cell.Orth_Cr_cel, cell.lengths, m.real);
      moment_spherical_to_crystal(slot(k, 9), slot(k, 10), slot(k, 11), cell.Orth_Cr_cel, cell.lengths, m.imag);
      break;
    }
    case Per_Atom_Form::helix: {
      // e1 and e2 are the first two columns of the rotation Rz(slot 9) Ry(slot 10) Rz(slot 8), so
      // they are perpendicular unit vectors spanning the plane of the helix. With the three angles
      // at zero they are the Cartesian x and y axes. Slots 6 and 7 scale them, and unequal values
      // give an elliptical helix.
      const float cf = mg::cosd_sp(slot(k, 9)), sf = mg::sind_sp(slot(k, 9));
      const float ct = mg::cosd_sp(slot(k, 10)), st = mg::sind_sp(slot(k, 10));
      const float cc = mg::cosd_sp(slot(k, 8)), sc = mg::sind_sp(slot(k, 8));
      const V3 e1(cf * ct * cc - sf * sc, sf * ct * cc + cf * sc, -st * cc);
      const V3 e2(-cf * ct * sc - sf * cc, cf * cc - sf * ct * sc, st * sc);
      m.real = crystal_components(p, scaled(slot(k, 6), e1));
      m.imag = crystal_components(p, scaled(slot(k, 7), e2));
      break;
    }
  }
  return m;
}

// Coefficient slots of the basis functions C1 .. C9.
constexpr std::array<int, 9> coefficient_slots{6, 7, 8, 9, 10, 11, 13, 14, 15};

// The moment of atom k of phase p moved by operator i, from the basis
// functions of its representation. A representation outside the table
// gives no moment.
Moment basis_moment(int p, int k, int i) {
  Moment m;
  // The atom holds a representation number local to its phase, while the basis tables run over the
  // phases. The counts of the earlier phases are added: if phase 1 has 2 representations, number 1
  // in phase 2 is row 3.
  int r = atom_state.mag[k - 1];
  for (int q = 1; q < p; ++q) r += std::abs(phase_control.ireps(q));
  if (r < 1 || r > limits::nireps || i < 1 || i > phase_limits::operators) return m;
  // Only nine functions carry a coefficient slot.
  const int nbas = std::min(std::max(phase_control.n_bas(p), 0), static_cast<int>(coefficient_slots.size()));
  for (int j = 1; j <= nbas; ++j) {
    // The slot list skips slot 12, which callers use as the phase of the record, so coefficient 6
    // is in slot 11 and coefficient 7 in slot 13.
    const float c = slot(k, coefficient_slots[j - 1]);
    // An indicator of 1 makes the coefficient purely imaginary, which swaps the parts of the basis
    // vector with a sign. With c = 2, br = 1 and bi = 0.5 the real part gains -1 and the imaginary
    // part 2.
    const bool imaginary = phase_state.ci_indicator(p)[j - 1] == 1;
    const float re = imaginary ? 0.0f : 1.0f, im = imaginary ? 1.0f : 0.0f;
    for (int n = 1; n <= 3; ++n) {
      const float br = phase_state.basis_r(n, j, r, i), bi = phase_state.basis_i(n, j, r, i);
      m.real(n) += c * (re * br - im * bi);
      m.imag(n) += c * (im * br + re * bi);
    }
  }
  return m;
}

std::string three(const V3& v) { return vt::number(9, 5, v(1)) + vt::number(9, 5, v(2)) + vt::number(9, 5, v(3)); }

std::string matom(const std::string& label, const std::string& element, const V3& x, const std::string& envelope) {
  return "MATOM " + label + "  " + element + "  " + three(x) + "  SCALE 1.0 GROUP " + std::string(rt::trim(envelope));
}

// The SKP record; tail is appended after the phase ("" for the short one).
std::string skp(int first, int second, const Moment& m, float phase, const std::string& tail) {
  return "SKP         " + vt::integer(3, first) + vt::integer(3, second) + three(m.real) + "  " + three(m.imag) + "  " +
         vt::number(9, 5, phase) + tail;
}
std::string display_tail(const std::string& d) { return "  " + std::string(rt::trim(d)); }

// Envelope and display texts of atom k in the moment records: an atom
// whose viewer text holds ENVELOP sets the envelope text and has no display
// text; the others keep the envelope text they find.
void atom_texts_of(int k, bool poly_cuts, std::string& envelope, std::string& display) {
  const std::string w(atom_state.atom_comment[k - 1].view());
  // The search runs on an upper-case copy, but the text is cut from w itself, so the user's own
  // case survives. A column of 0 means the word is absent.
  const std::size_t e = vt::column(su::u_case(w), "ENVELOP");
  if (e > 0) {
    envelope = rt::ftext(132, vt::part(w, e, 80));
    display = rt::ftext(132);
  } else {
    display = vt::with_colour(poly_cuts ? vt::display_text(w, {"BOND", "CONN", "POLY"})
                                        : vt::display_text(w, {"BOND", "CONN"}));
  }
}

// Splits the moment of a conical structure into a part rotating in the plane of u and v and a
// constant part along the cone axis w, written as separate SKP records. The early return for an
// empty phase also protects the reads of atom k0 + 1 below.
void conical_records(int p, int k0, int unit, int mode) {
  const int nat = phase_control.nat(p);
  if (nat <= 0) return;
  const bool own_file = mode == -1;
  const bool cuts = !own_file;  // POLY ends the display text of an appended block
  // The cone axis of the first atom holds for the whole phase.
  const float cf = mg::cosd_sp(slot(k0 + 1, 9)), sf = mg::sind_sp(slot(k0 + 1, 9));
  const float ct = mg::cosd_sp(slot(k0 + 1, 10)), st = mg::sind_sp(slot(k0 + 1, 10));
  const V3 u(cf * ct, sf * ct, -st), v(-sf, cf, 0.0f), w(cf * st, sf * st, ct);
  const auto& cell = phase_cells(p);
  const V3& len = cell.lengths;
  // When the first vector's flag is 0, the constant part is written as vector 1 and the rotating
  // part as vector 2; otherwise only the rotating part is written, as vector 1.
  const bool with_ferro = phase_control.irf(p)(1) == 0;
  const V3 k1(propagation_vectors.value(1, 1, p), propagation_vectors.value(2, 1, p),
              propagation_vectors.value(3, 1, p));
  // O times the vector whose components are first scaled by the cell lengths.
  auto fractional = [&](const V3& c) {
    V3 r;
    for (int i = 1; i <= 3; ++i)
      r(i) = cell.Orth_Cr_cel(i, 1) * c(1) + cell.Orth_Cr_cel(i, 2) * c(2) + cell.Orth_Cr_cel(i, 3) * c(3);
    return r;
  };
  // The envelope lives outside the loop on purpose: a text set by one atom stays in force for the
  // following atoms until another atom sets its own.
  std::string envelope = rt::ftext(132), display;
  for (int j = 1; j <= nat; ++j) {
    const int k = k0 + j;
    atom_texts_of(k, cuts, envelope, display);
    // alpha is the half angle of the cone: a moment of 2 at 30 degrees has a rotating part of 1
    // and an axial part of 1.732.
    const float mom = slot(k, 6), alpha = slot(k, 7);
    const float ms = mom * mg::sind_sp(alpha), mc = mom * mg::cosd_sp(alpha);
    Moment helical, ferro;
    if (own_file) {
      helical.real = fractional(scaled(ms, V3(len(1) * u(1), len(2) * u(2), len(3) * u(3))));
      helical.imag = fractional(scaled(ms, V3(len(1) * v(1), len(2) * v(2), 0.0f)));
      ferro.real = fractional(scaled(mc, V3(len(1) * w(1), len(2) * w(2), len(3) * w(3))));
    } else {
      helical.real = crystal_components(p, scaled(ms, u));
      helical.imag = crystal_components(p, scaled(ms, v));
      ferro.real = crystal_components(p, scaled(mc, w));
    }
    const V3 x = position(k);
    // The product k.x is added explicitly, then the phase of the atom (slot 8) and the general
    // phase term (slot 12).
    const float phase = ((x(2) * k1(2) + x(1) * k1(1)) + x(3) * k1(3)) + slot(k, 8) + slot(k, 12);
    const std::string element = vt::magnetic_element(atom_texts.typ[k - 1].view());
    rt::write_record(unit, matom(std::string(atom_texts.label[k - 1].view()), element, x, envelope));
    if (with_ferro) {
      rt::write_record(unit, skp(1, 1, ferro, 0.0f, display_tail(display)));
      rt::write_record(unit, skp(2, 1, helical, phase, own_file ? std::string() : display_tail(display)));
    } else {
      rt::write_record(unit, skp(1, 1, helical, phase, display_tail(display)));
    }
  }
}

// Writes the orbit of an atom explicitly: one MATOM and one SKP per operator, because basis
// functions are tabulated per operator and the moments need not follow from one another by
// symmetry. The operator number enters the label, so atom Fe1 under operator 2 becomes Fe1_2.
void basis_records(int p, int k0, int unit, int mode) {
  const int nat = phase_control.nat(p);
  const bool cuts = mode != -1;
  sf::Phase_Operators<float> ops;
  sf::load_phase_operators<float>(p, phase_control.nsym(p), ops);
  std::string envelope = rt::ftext(132), display;
  for (int j = 1; j <= nat; ++j) {
    const int k = k0 + j;
    // Kinds 0 and 2 are left out of the magnetic block.
    if (kind_code(k) == 0 || kind_code(k) == 2) continue;
    atom_texts_of(k, cuts, envelope, display);
    const std::string element = vt::magnetic_element(atom_texts.typ[k - 1].view());
    const std::string label(rt::trim(atom_texts.label[k - 1].view()));
    for (int i = 1; i <= ops.count; ++i) {
      V3 x;
      apply_operator(ops.rotation[i - 1], position(k), x, ops.translation[i - 1], 1);
      const std::string name = rt::ftext(10, su::pack_string(label + "_" + rt::fmt("(i3)", i)));
      rt::write_record(unit, matom(name, element, x, envelope));
      rt::write_record(unit, skp(vector_index(k), 1, basis_moment(p, k, i), slot(k, 12), display_tail(display)));
    }
  }
}

// Writes the listed atoms as they stand and leaves their symmetry copies to the operators of the
// block; the moment description is settled once, since it belongs to the phase and not to the
// atom.
void per_atom_records(int p, int k0, int unit, int mode) {
  const int nat = phase_control.nat(p);
  const bool cuts = mode != -10 && mode != -1;
  const Per_Atom_Form form = per_atom_form(p, mode);
  std::string envelope = rt::ftext(132), display;
  for (int j = 1; j <= nat; ++j) {
    const int k = k0 + j;
    if (mode == -10 && kind_code(k) != 1 && kind_code(k) != 3) continue;
    atom_texts_of(k, cuts, envelope, display);
    const V3 x = position(k);
    // An atom on the site of an earlier atom of the phase gets no second MATOM, just its SKP
    // record. Positions are compared as stored, without lattice translations: 0.2500 and 0.2502 in
    // one coordinate count as equal, 0 and 1 do not.
    bool repeated = false;
    for (int i = 1; i < j && !repeated; ++i) {
      const V3 y = position(k0 + i);
      repeated = std::abs(x(1) - y(1)) + std::abs(x(2) - y(2)) + std::abs(x(3) - y(3)) < 0.001f;
    }
    if (!repeated) {
      const std::string element = vt::magnetic_element(atom_texts.typ[k - 1].view());
      rt::write_record(unit, matom(std::string(atom_texts.label[k - 1].view()), element, x, envelope));
    }
    rt::write_record(unit, skp(vector_index(k), atom_state.mag[k - 1], per_atom_moment(p, k, form), slot(k, 12),
                               display_tail(display)));
  }
}

// ---------------------------------------------------------------------------
// Magnetic-domain viewer files
// ---------------------------------------------------------------------------

V3 times(const rt::Mat3<float>& r, const V3& v) {
  V3 o;
  for (int i = 1; i <= 3; ++i) o(i) = r(i, 1) * v(1) + r(i, 2) * v(2) + r(i, 3) * v(3);
  return o;
}

// Builds a whole viewer file for domain e: header, cell, vectors, symmetry, then atoms. The domain
// matrix turns the moments in every case, while the positions move only when the set carries
// translations. The unit must be open; the caller closes it.
void domain_file(int p, int e, const Magdom_Extra& set, int unit) {
  const auto put = [unit](const std::string& r) { rt::write_record(unit, r); };
  rt::Mat3<float> rot;
  // The nine values are copied in storage order, so dmat has to be laid out in the same order as
  // Mat3.
  for (int q = 0; q < 9; ++q) rot.m[q] = static_cast<float>(set.dmat[e - 1][static_cast<std::size_t>(q)]);
  const auto& dt = set.dt[e - 1];
  const V3 t(dt[0], dt[1], dt[2]);
  const std::string symbol(phase_state.sg_symbol(p).view());
  put("!   FILE for Vistel: Magnetic Domain #" + rt::fmt("(i2)", e));
  put("!Title: " + std::string(phase_texts.name(p).view()));
  put("SPACEG " + symbol);
  vt::cell_and_box(unit, phase_pattern_state.cell_parameters(p)(1).data(), phase_pattern_state.cell_info(p).view());
  put(" ");
  put("{");
  put("LATTICE " + symbol.substr(0, 1));
  // With the flag 'Y' the list also counts the negatives of the vectors, so only its first half is
  // written: 2 stored vectors give one K record. With none left, a zero vector is written so that
  // the block still has a K record.
  int nk = phase_control.nvk(p);
  if (nvk_negative(p) == 'Y') nk /= 2;
  if (nk <= 0) put("K     0.00000   0.00000   0.00000");
  for (int j = 1; j <= nk; ++j) {
    std::string r = "K  ";
    for (int c = 1; c <= 3; ++c) r += output_fields::f(10, 5, propagation_vectors.value(c, j, p));
    put(r);
  }
  const int nlines = std::min<int>(phase_state.n_symlines(p), static_cast<int>(phase_state.sym_lines[p - 1].size()));
  // Phases with Isy = -2 get the identity alone, since their atoms are written out operator by
  // operator below; listing the symmetry as well would generate them twice.
  if (nlines > 0 && phase_control.isy(p) != -2) {
    for (int i = 1; i <= nlines; ++i) put(std::string(rt::trim(phase_state.sym_lines[p - 1][i - 1].view())));
  } else {
    put("SYMM  x,y,z");
    put("MSYM  u,v,w,0.0");
  }
  const int nat = phase_control.nat(p);
  const int k0 = atoms_before(p);
  // Unlike atom_texts_of, this clears the envelope for an atom that does not name one, so a text
  // does not carry over to the next atom.
  auto texts = [](int k, std::string& envelope, std::string& display) {
    const std::string w(atom_state.atom_comment[k - 1].view());
    const std::size_t at = vt::column(su::u_case(w), "ENVELOP");
    if (at > 0) {
      envelope = rt::ftext(132, vt::part(w, at, 80));
      display = rt::ftext(132);
    } else {
      envelope = rt::ftext(132);
      display = vt::with_colour(vt::display_text(w, {"BOND", "CONN"}));
    }
  };
  auto turned = [&](const Moment& m) { return Moment{times(rot, m.real), times(rot, m.imag)}; };
  auto domain_position = [&](int k) {
    V3 x = position(k);
    // Passing x as both input and output works because apply_operator copies its arguments first.
    if (set.trans) apply_operator(rot, x, x, t, 1);
    return x;
  };
  std::string envelope, display;
  if (phase_control.isy(p) == -2) {
    sf::Phase_Operators<float> ops;
    sf::load_phase_operators<float>(p, phase_control.nsym(p), ops);
    for (int j = 1; j <= nat; ++j) {
      const int k = k0 + j;
      if (kind_code(k) == 0 || kind_code(k) == 2) continue;
      texts(k, envelope, display);
      const std::string element = vt::magnetic_element(atom_texts.typ[k - 1].view());
      const std::string label(rt::trim(atom_texts.label[k - 1].view()));
      // The domain operation is applied to the listed atom first and the phase operators act on
      // the moved position.
      const V3 xd = domain_position(k);
      for (int i = 1; i <= ops.count; ++i) {
        V3 x;
        apply_operator(ops.rotation[i - 1], xd, x, ops.translation[i - 1], 1);
        const std::string name = rt::ftext(10, su::pack_string(label + "_" + rt::fmt("(i3)", i)));
        put(matom(name, element, x, envelope));
        put(skp(vector_index(k), 1, turned(basis_moment(p, k, i)), slot(k, 12), display_tail(display)));
      }
    }
  } else {
    // The mode is picked from Jbt so that both spherical cases, -10 and -1, are recognised by
    // per_atom_form.
    const Per_Atom_Form form = per_atom_form(p, phase_control.jbt(p) == -10 ? -10 : -1);
    for (int j = 1; j <= nat; ++j) {
      const int k = k0 + j;
      texts(k, envelope, display);
      const std::string element = vt::magnetic_element(atom_texts.typ[k - 1].view());
      put(matom(std::string(atom_texts.label[k - 1].view()), element, domain_position(k), envelope));
      put(skp(vector_index(k), atom_state.mag[k - 1], turned(per_atom_moment(p, k, form)), slot(k, 12),
              display_tail(display)));
    }
  }
  put("}");
}

}  // namespace

// The order of the tests matters: a conical phase is taken first even if its Isy is -2, except in
// mode -10, where it falls through to the other two forms.
void write_moment_records(int p, int k0, int unit, int mode) {
  if (std::abs(phase_control.jbt(p)) == 5 && mode != -10) {
    conical_records(p, k0, unit, mode);
  } else if (phase_control.isy(p) == -2) {
    basis_records(p, k0, unit, mode);
  } else {
    per_atom_records(p, k0, unit, mode);
  }
}

void write_domain_viewer_files(int p) {
  const int set = phase_control.magdom_index(p);
  // Set numbers start at 1, so 0 or a number beyond the table means there is nothing to write.
  if (set < 1 || set > phase_limits::magdom_records) return;
  const Magdom_Extra& extra = phase_state.magdom_extra[set - 1];
  // The count is held to the size of the domain arrays, which domain_file indexes with e - 1.
  const int count = std::min(magdom(set).count, phase_limits::magdom_domains);
  if (extra.twin || count <= 0) return;
  const std::string code(rt::trim(run_identity.file_code));
  for (int e = 1; e <= count; ++e) {
    const std::string name = code + "_ph" + std::to_string(p) + "_dom" + std::to_string(e) + ".qvx";
    int unit = -1;
    su::get_logunit(unit);
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    // The unit starts at -1, so a failed search for a free unit is reported like a failed open.
    // Either one ends the function: the later domains are not tried, and files already written
    // stay.
    if (unit < 1 || rt::open_unit(unit, name, o) != 0) {
      window_message_writer(" => Error opening file: " + name);
      return;
    }
    domain_file(p, e, extra, unit);
    rt::close_unit(unit);
  }
}

}  // namespace tessaro
