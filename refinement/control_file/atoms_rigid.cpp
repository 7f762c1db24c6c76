// Rigid-body atom entries: group heads with position and orientation,
// members in the group's local coordinates (spherical, Cartesian,
// cylindrical or a Z-matrix), single-atom groups; conversions between the
// coordinate systems and from radians on request.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

constexpr double to_degrees = 57.29577951308232;
float& val(int a, int s) { return atom_parameters.value(a, s); }
float& cod(int a, int s) { return atom_parameters.code(a, s); }

enum class Entry { head, single, member };

// The order of the tests matters: a label whose index is one is a head before the digit test is
// tried. Whatever passes both tests belongs to the group above it.
Entry entry_kind(std::string_view label) {
  if (label_index_is_one(label)) return Entry::head;
  if (lacks_nonzero_digit(label)) return Entry::single;
  return Entry::member;
}

bool read_n(int n, float* v) {
  rt::InList items;
  for (int k = 0; k < n; ++k) items.add(&v[k]);
  return read_fields(std::string(static_cast<std::size_t>(n), 'f'), items);
}

// Target of a conversion request (KIND after reading), or the KIND itself.
int conversion_target(int kind) {
  // A request is minus the source digit followed by the target digit, with 0 spherical, 1
  // Cartesian and 2 cylindrical. A leading 0 drops out, so -1 is spherical to Cartesian and -21
  // cylindrical to Cartesian. Values outside the list, 3 for a Z-matrix among them, pass through
  // unchanged.
  switch (kind) {
    case -1:
    case -21: return 1;
    case -2:
    case -12: return 2;
    case -10:
    case -20: return 0;
    default: return kind;
  }
}

void convert_triple(int a, int kind, int deg) {
  namespace m3 = klvr_math_3d;
  // Only a positive DEG selects degrees. With a negative DEG the conversion runs in radians, and
  // the reader scales the resulting angles afterwards.
  const std::string_view mode = deg > 0 ? "D" : "";
  float& t1 = val(a, 9);
  float& t2 = val(a, 10);
  float& t3 = val(a, 11);
  rt::Vec3<float> xyz;
  switch (kind) {
    case -1:
      m3::get_cart_from_spher_sp(t1, t2, t3, xyz, mode);
      t1 = xyz(1), t2 = xyz(2), t3 = xyz(3);
      break;
    case -2:
      m3::get_cart_from_spher_sp(t1, t2, t3, xyz, mode);
      m3::get_cylindr_coord_sp(xyz, t1, t2, t3, mode);
      break;
    case -10:
      // The point is copied first because the results overwrite the same three slots it came from.
      xyz = rt::Vec3<float>(t1, t2, t3);
      m3::get_spheric_coord_sp(xyz, t1, t2, t3, mode);
      break;
    case -12:
      xyz = rt::Vec3<float>(t1, t2, t3);
      m3::get_cylindr_coord_sp(xyz, t1, t2, t3, mode);
      break;
    case -20:
      m3::get_cart_from_cylin_sp(t1, t2, t3, xyz, mode);
      m3::get_spheric_coord_sp(xyz, t1, t2, t3, mode);
      break;
    case -21:
      m3::get_cart_from_cylin_sp(t1, t2, t3, xyz, mode);
      t1 = xyz(1), t2 = xyz(2), t3 = xyz(3);
      break;
    default: break;
  }
}

// Works in place, so a second call scales the slot again. The product is formed in double and
// rounded once to float: 1.5708 becomes about 90.0002.
void scale_slot(int a, int s) { val(a, s) = static_cast<float>(static_cast<double>(val(a, s)) * to_degrees); }

// The triple of a member or a head by KIND: distance-like slots F9.5,
// angles F9.3 when the angles are in degrees; all F9.5 otherwise.
void add_triple(Pcr_Line& l, int a, int kind, int deg) {
  const bool degrees = deg > 0;
  // Slot 10 is an angle in spherical, cylindrical and Z-matrix coordinates, slot 11 only in
  // spherical and Z-matrix ones. For KIND 2 in degrees the triple is therefore F9.5, F9.3, F9.5,
  // since slot 11 holds z.
  const int d2 = degrees && (kind == 0 || kind == 2 || kind == 3) ? 3 : 5;
  const int d3 = degrees && (kind == 0 || kind == 3) ? 3 : 5;
  l.f(9, 5, val(a, 9)).f(9, d2, val(a, 10)).f(9, d3, val(a, 11));
}

// A 6-character label and a 4-character type make 6 + 1 + 4 + 2 = 13 columns, the indent the
// writer gives codes_line so that codes stand under their values.
void line_start(Pcr_Line& l, int a) {
  l.text(atom_texts.label[a - 1].view()).blanks(1).text(atom_texts.typ[a - 1].view()).blanks(2);
}

void codes_line(int unit, int a, int indent, int from, int to) {
  Pcr_Line c;
  c.blanks(indent);
  for (int s = from; s <= to; ++s) c.f(9, 2, cod(a, s));
  write_pcr_record(unit, c.str());
}

}  // namespace

// Each entry takes four lines: label, type, eight values and Spc; codes; position values; position
// codes. A failed read or a refused entry returns at once, before the closing loop, so
// findfmt_status has to be checked before the phase is used.
void read_rigid_body_atoms(int p) {
  auto& st = atom_state;
  const int base = atoms_before(p);
  const int n = std::max(0, phase_control.nat(p));
  int head = 0;
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    std::string label = rt::ftext(6), typ = rt::ftext(4);
    float v[8] = {};
    std::int32_t spc = 0;
    rt::InList items(&label, &typ);
    for (float& x : v) items.add(&x);
    items.add(&spc);
    if (!read_fields("64ffffffffi", items)) return;
    const int line = su::findfmt_line_count;
    if (a > limits::nats) {
      reader_error_at_line(100, " Too many atoms: all phases together hold at most " + rt::fmt("(i0)", limits::nats),
                           line);
      return;
    }
    const Entry kind = entry_kind(label);
    if (kind == Entry::member && head == 0) {
      reader_error_at_line(100, " Rigid-body atom " + std::string(rt::trim(label)) + " comes before any group head",
                           line);
      return;
    }
    atom_texts.label[a - 1] = label;
    atom_texts.typ[a - 1] = typ;
    atom_texts.n_t[a - 1] = 0;
    for (int s = 1; s <= 8; ++s) val(a, s) = v[s - 1];
    st.spc[a - 1] = spc;
    // Taken now because pcr_line is shared by the readers and the next read_fields call replaces
    // it.
    store_atom_comment(a, pcr_line);
    float c[8] = {};
    if (!read_n(8, c)) return;
    if (kind == Entry::member) {
      for (int s = 1; s <= 5; ++s) cod(a, s) = c[s - 1];
      // DEG and KIND are given once, on the head. They are copied here still signed, because each
      // member needs the sign to convert its own triple below.
      st.deg[a - 1] = st.deg[head - 1];
      st.kind[a - 1] = st.kind[head - 1];
      float t[8] = {};
      if (!read_n(8, t)) return;
      for (int s = 9; s <= 11; ++s) val(a, s) = t[s - 9];
      float tc[7] = {};
      if (!read_n(7, tc)) return;
      for (int s = 9; s <= 11; ++s) cod(a, s) = tc[s - 9];
    } else {
      for (int s = 1; s <= 8; ++s) cod(a, s) = c[s - 1];
      float t[8] = {};
      std::int32_t deg = 0, knd = 0;
      rt::InList ti;
      for (float& x : t) ti.add(&x);
      ti.add(&deg).add(&knd);
      if (!read_fields("ffffffffii", ti)) return;
      for (int s = 9; s <= 16; ++s) val(a, s) = t[s - 9];
      if (kind == Entry::single) {
        // Zeros here switch off both the coordinate conversion and the radian scaling for a single
        // atom, whatever its line gives.
        deg = knd = 0;
        atom_texts.n_t[a - 1] = 2;
      }
      st.deg[a - 1] = deg;
      st.kind[a - 1] = knd;
      float tc[7] = {};
      if (!read_n(7, tc)) return;
      for (int s = 9; s <= 15; ++s) cod(a, s) = tc[s - 9];
      head = a;
    }
    warn_atom_values(p, a);
    const int knd = st.kind[a - 1];
    const int deg = st.deg[a - 1];
    // Conversion comes before scaling: with DEG negative it takes and returns radians, and the
    // block below then turns the resulting angles into degrees.
    if (knd < 0) convert_triple(a, knd, deg);
    if (deg < 0) {
      if (kind == Entry::head) {
        scale_slot(a, 7);
        scale_slot(a, 8);
        scale_slot(a, 15);
      }
      // knd still holds the request, so the tests list what ends up spherical or Z-matrix, with
      // two angles, and cylindrical, with one. Cartesian results (1, -1, -21) hold no angle and
      // stay unscaled.
      if (knd == 0 || knd == 3 || knd == -10 || knd == -20) {
        scale_slot(a, 10);
        scale_slot(a, 11);
      } else if (knd == 2 || knd == -2 || knd == -12) {
        scale_slot(a, 10);
      }
    }
  }
  // Signs are cleared only after every entry is read, since members copy them from their head in
  // the loop above. DEG -1 with KIND -12 ends as DEG 1 with KIND 2, which describes the values now
  // stored and keeps a rewritten file from being converted again.
  for (int a = base + 1; a <= base + n; ++a) {
    st.deg[a - 1] = std::abs(st.deg[a - 1]);
    st.kind[a - 1] = conversion_target(st.kind[a - 1]);
  }
  st.rigid_angles_in_radians(p) = false;
}

void write_rigid_body_atoms(int unit, int p) {
  auto& st = atom_state;
  const int base = atoms_before(p);
  const int n = std::min(phase_control.nat(p), limits::nats - base);
  write_pcr_record(unit, "!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
  bool zmatrix = false;
  for (int a = base + 1; a <= base + n; ++a)
    if (std::lround(std::fabs(val(a, 6))) == 4) zmatrix = true;
  write_pcr_record(
      unit, zmatrix ? "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
                    : "!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
  // Angles are turned back to degrees only when the run's set-up stored
  // them in radians; a file read and written directly holds degrees.
  const bool radians = st.rigid_angles_in_radians(p);
  for (int a = base + 1; a <= base + n; ++a) {
    const std::string_view label = atom_texts.label[a - 1].view();
    const Entry kind = entry_kind(label);
    const int deg = st.deg[a - 1];
    const int knd = st.kind[a - 1];
    if (deg > 0 && radians) {
      if (kind == Entry::head) {
        scale_slot(a, 7);
        scale_slot(a, 8);
        scale_slot(a, 15);
      }
      if (knd == 0 || knd == 3) {
        scale_slot(a, 10);
        scale_slot(a, 11);
      } else if (knd == 2) {
        scale_slot(a, 10);
      }
    }
    const std::string comment(rt::trim(st.atom_comment[a - 1].view()));
    if (kind == Entry::head) {
      const bool degrees = deg > 0 && knd >= 0 && knd <= 3;
      Pcr_Line l1, l3;
      line_start(l1, a);
      for (int s = 1; s <= 6; ++s) l1.f(9, 5, val(a, s));
      l1.f(9, degrees ? 3 : 5, val(a, 7)).f(9, degrees ? 3 : 5, val(a, 8));
      l1.i(3, st.spc[a - 1]).blanks(2).text(comment);
      write_pcr_record(unit, l1.str());
      codes_line(unit, a, 13, 1, 8);
      l3.blanks(4);
      if (degrees) add_triple(l3, a, knd, deg);
      else
        l3.f(9, 5, val(a, 9)).f(9, 5, val(a, 10)).f(9, 5, val(a, 11));
      // The origin is multiplied by the layer factor of axis 1, 2 or 3 (slots 12 to 14) on output
      // only; the stored values stay as they are.
      for (int s = 12; s <= 14; ++s) l3.f(9, 5, val(a, s) * layer_factor(p, s - 11));
      l3.f(9, degrees ? 3 : 5, val(a, 15)).f(9, degrees ? 3 : 5, val(a, 16));
      l3.i(6, deg).i(6, knd);
      write_pcr_record(unit, l3.str());
      codes_line(unit, a, 4, 9, 15);
    } else if (kind == Entry::single) {
      Pcr_Line l1, l3;
      line_start(l1, a);
      // The set-up leaves the position of a single-atom group as read.
      for (int s = 1; s <= 5; ++s) l1.f(9, 5, val(a, s));
      // The three zeros fill the places of values 6 to 8, so that Spc is again the ninth number
      // when the line is read.
      l1.blanks(20).text(" 0 0 0 ").i(3, st.spc[a - 1]).blanks(2).text(comment);
      write_pcr_record(unit, l1.str());
      codes_line(unit, a, 13, 1, 5);
      l3.blanks(4);
      for (int s = 9; s <= 14; ++s) l3.f(9, 5, val(a, s));
      write_pcr_record(unit, l3.str());
      codes_line(unit, a, 4, 9, 14);
    } else {
      Pcr_Line l1, l3;
      line_start(l1, a);
      for (int s = 1; s <= 5; ++s) l1.f(9, 5, val(a, s));
      l1.blanks(8);
      // lround takes the nearest integer, where a plain cast would cut 3.9999 down to 3.
      for (int s = 6; s <= 8; ++s) l1.i(4, static_cast<int>(std::lround(val(a, s))));
      l1.blanks(7).i(3, st.spc[a - 1]).blanks(2).text(comment);
      write_pcr_record(unit, l1.str());
      codes_line(unit, a, 13, 1, 5);
      l3.blanks(4);
      if (deg > 0 && knd >= 0 && knd <= 3) add_triple(l3, a, knd, deg);
      else
        l3.f(9, 5, val(a, 9)).f(9, 5, val(a, 10)).f(9, 5, val(a, 11));
      write_pcr_record(unit, l3.str());
      codes_line(unit, a, 4, 9, 11);
    }
  }
  // The scaling above changed the stored slots themselves; without clearing the flag a second
  // write would multiply the angles again.
  if (radians) st.rigid_angles_in_radians(p) = false;
}

}  // namespace tessaro
