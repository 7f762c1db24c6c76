// The form-factor lines of atoms with refinable form factors: the
// parameter line pairs, the SASH objects and, in the lists of nuclear and
// magnetic atoms (|Jbt| = 10), the multipolar and orbital objects with
// their Slater exponents and local frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {
// Both helpers return references, so they serve for reading and for storing. Atoms and slots are
// passed 1-based; the form-factor parameters start at slot 19.
float& val(int a, int s) { return atom_parameters.value(a, s); }
float& cod(int a, int s) { return atom_parameters.code(a, s); }

// The object kinds of the |Jbt| = 10 lists.
bool object_kind(std::string_view typ) {
  return typ == "MULT" || typ == "DIPO" || typ == "QUAD" || typ == "HXAP" || typ == "DISP";
}

// One line pair fills seven consecutive slots: values first, then their codewords. Each line is
// stored only after it has been read whole, so a bad codeword line leaves the new values in place
// with the previous codewords.
bool read_group(int a, int s) {
  float v[7] = {};
  rt::InList items;
  for (float& x : v) items.add(&x);
  if (!read_fields("fffffff", items)) return false;
  for (int k = 0; k < 7; ++k) val(a, s + k) = v[k];
  float c[7] = {};
  rt::InList codes;
  for (float& x : c) codes.add(&x);
  if (!read_fields("fffffff", codes)) return false;
  for (int k = 0; k < 7; ++k) cod(a, s + k) = c[k];
  return true;
}

// A SASH object takes two lines: kind, number of terms and a 3 x 3 matrix, then all the terms.
// False ends the reading of this atom's form-factor lines.
bool read_sash(int a) {
  auto& st = atom_state;
  std::string kind = rt::ftext(4);
  std::int32_t n = 0;
  float m[9] = {};
  rt::InList items(&kind, &n);
  for (float& x : m) items.add(&x);
  if (!read_fields("4ifffffffff", items)) return false;
  // Kept at once so that the messages below name the line that holds the count.
  const int line = su::findfmt_line_count;
  // The limits are tested before the counter moves, because the new count is used as an index and
  // n later bounds the loop over the terms.
  if (st.sash_count >= limits::n_sash) {
    reader_error_at_line(100, " Too many SASH objects: at most " + rt::fmt("(i0)", limits::n_sash), line);
    return false;
  }
  if (n < 0 || n > limits::n_sash_terms) {
    reader_error_at_line(100, " Number of SASH terms outside 0 .. " + rt::fmt("(i0)", limits::n_sash_terms), line);
    return false;
  }
  // The atom's Spc entry is overwritten with the 1-based object number, which is the link from the
  // atom to its object: the third SASH atom gets 3 and uses sash_object[2].
  st.sash_count += 1;
  st.spc[a - 1] = st.sash_count;
  Sash_Object& o = st.sash_object[st.sash_count - 1];
  float sum = 0.0f;
  for (int k = 0; k < 9; ++k) {
    o.matrix[static_cast<std::size_t>(k)] = m[k];
    sum += std::fabs(m[k]);
  }
  // The sum is truncated to an integer, so a matrix whose absolute entries add up to less than 1
  // counts as not given and gets a unit diagonal. A true rotation matrix adds up to at least 3 and
  // is kept.
  if (static_cast<int>(sum) == 0) o.matrix[0] = o.matrix[4] = o.matrix[8] = 1.0f;
  o.terms = {};
  o.n = n;
  o.kind = su::l_case(kind);
  // The kind is compared in lower case and at its full width of four, hence the blank after klj.
  // Any other kind gives 0 and is refused.
  const int per_term = o.kind.view() == "ylmp" ? 3 : o.kind.view() == "klj " ? 2 : 0;
  if (per_term == 0) {
    set_reader_message(100, {" Error in the type of SASH! allowed types: ylmp or klj ! "});
    return false;
  }
  // The integers arrive as one flat run and are split by per_term below: the third ylmp term (j =
  // 2) takes t[6] to t[8], the third klj term t[4] and t[5].
  std::int32_t t[36] = {};
  rt::InList terms;
  for (std::int32_t& x : t) terms.add(&x);
  if (!read_fields(std::string(36, 'i'), terms)) return false;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < per_term; ++k)
      o.terms[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = t[j * per_term + k];
  return true;
}

// Scans the given line against the mask without counting it as a new line
// of the file: a message then names the line itself.
void scan_given_line(std::string& line, std::string_view mask) {
  // The format text built here is thrown away; the caller looks only at findfmt_status.
  std::string fmt(512, ' ');
  su::findfmt_line_count -= 1;
  su::findfmt(0, line, mask, fmt);
}

// The first line gives six integers. The second has two possible forms, a rotation angle with its
// axis or a description of the local frame, and is told apart by trying the first form.
bool read_form_factor_object(int a) {
  auto& st = atom_state;
  std::int32_t ns[6] = {};
  if (!read_fields("iiiiii", rt::InList(&ns[0], &ns[1], &ns[2], &ns[3], &ns[4], &ns[5]))) return false;
  if (st.ff_object_count >= limits::n_ff_objects) {
    reader_error_at_line(100, " Too many form-factor objects: at most " + rt::fmt("(i0)", limits::n_ff_objects),
                         su::findfmt_line_count);
    return false;
  }
  st.ff_object_count += 1;
  st.spc[a - 1] = st.ff_object_count;
  Ff_Object& o = st.ff_object[st.ff_object_count - 1];
  // Clears whatever an earlier reading left in this entry, as only one of the two forms is filled
  // in below.
  o = Ff_Object{};
  for (int k = 0; k < 6; ++k) o.ns[static_cast<std::size_t>(k)] = ns[k];
  float v[4] = {};
  if (read_fields("ffff", rt::InList(&v[0], &v[1], &v[2], &v[3]))) {
    o.angle = v[0];
    for (int k = 0; k < 3; ++k) o.axis[static_cast<std::size_t>(k)] = v[k + 1];
  } else {
    // Status -1 is handed on as a failure. Any other failure may just mean that the line has the
    // second form, so status and message are cleared before the same line is scanned again as two
    // integers and four labels of up to six characters.
    if (su::findfmt_status == -1) return false;
    su::findfmt_status = 0;
    su::findfmt_message = {};
    scan_given_line(pcr_line, "ii6666");
    if (su::findfmt_status != 0) return false;
    o.local_frame_given = true;
    // The frame line is kept as text, so the writer can give it back as it was read.
    o.frame_line = rt::trim(pcr_line);
  }
  // An axis of zero length has no direction; z is taken instead.
  if (std::fabs(o.axis[0]) + std::fabs(o.axis[1]) + std::fabs(o.axis[2]) <= 1.0e-7f) o.axis = {0.0f, 0.0f, 1.0f};
  return true;
}

// Values and codewords share a column width of 10, so each codeword stands below its value. The
// suffix goes on the value line only, and n may be below seven for a group that is partly used.
void write_pair(int unit, int a, int s, int n, int decimals, std::string_view suffix) {
  Pcr_Line v, c;
  for (int k = 0; k < n; ++k) {
    v.f(10, decimals, val(a, s + k));
    c.f(10, 2, cod(a, s + k));
  }
  v.text(suffix);
  write_pcr_record(unit, v.str());
  write_pcr_record(unit, c.str());
}

// Objects are found by counting, not through the atom's Spc: write_atom_lists zeroes the counter
// before the first list, and the k-th SASH atom written takes object k. Atoms must therefore be
// written in the order in which they were read.
void write_sash(int unit) {
  auto& st = atom_state;
  st.sash_count += 1;
  if (st.sash_count > limits::n_sash) return;
  const Sash_Object& o = st.sash_object[st.sash_count - 1];
  Pcr_Line l;
  l.text(o.kind.view()).i(3, o.n);
  for (float m : o.matrix) l.f(8, 4, m);
  write_pcr_record(unit, l.str());
  // All terms on one line: the reader takes them from one line.
  const bool ylmp = o.kind.view() == "ylmp";
  Pcr_Line t;
  const int n = std::max(1, o.n);  // an empty list still needs a data line
  for (int j = 0; j < n; ++j) {
    t.blanks(ylmp ? 1 : 2);
    for (int k = 0; k < (ylmp ? 3 : 2); ++k) t.i(3, o.terms[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
  }
  write_pcr_record(unit, t.str());
}

// The number of line pairs for each kind must equal the number of groups read by
// read_atom_form_factor_lines: five for MULT, three for HXAP, two for the others. The lines
// starting with an exclamation mark are headings.
void write_object_kind(int unit, int a, std::string_view typ) {
  auto& st = atom_state;
  st.ff_object_count += 1;
  // Counted like the SASH objects. Beyond the limit the last entry is used again, which keeps the
  // index inside the array.
  const int k = std::min(st.ff_object_count, limits::n_ff_objects);
  const Ff_Object& o = st.ff_object[k - 1];
  // Writes the first n of the six stored integers, since the kinds use six, three or two of them.
  auto ns_line = [&](int n) {
    Pcr_Line l;
    for (int j = 0; j < n; ++j) l.i(3, o.ns[static_cast<std::size_t>(j)]);
    write_pcr_record(unit, l.str());
  };
  if (typ == "MULT") {
    write_pcr_record(unit, "!   A(00+)   Zed(s1)    B(00+)   Zed(s2)    A(11-)    A(10+)    A(11+)   ");
    write_pair(unit, a, 19, 7, 5, " <-Multipole");
    write_pcr_record(unit, "!   Zed(1)    A(22-)    A(21-)    A(20+)    A(21+)    A(22+)    Zed(2)  ");
    write_pair(unit, a, 26, 7, 5, "");
    write_pcr_record(unit, "!   A(33-)    A(32-)    A(31-)    A(30+)    A(31+)    A(32+)    A(33+) ");
    write_pair(unit, a, 33, 7, 5, "");
    write_pcr_record(unit, "!   Zed(3)    A(44-)    A(43-)    A(42-)    A(41-)    A(40+)    A(41+) ");
    write_pair(unit, a, 40, 7, 5, "");
    write_pcr_record(unit, "!   A(42+)    A(43+)    A(44+)    Zed(4)");
    write_pair(unit, a, 47, 4, 5, "");
    write_pcr_record(unit, "! Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):");
    ns_line(6);
  } else if (typ == "DIPO") {
    write_pcr_record(unit, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)      Zeff");
    write_pair(unit, a, 19, 7, 5, " <- p-orbital");
    write_pair(unit, a, 26, 7, 5, "");
    write_pcr_record(unit, "! Exponent(n) & Radial Model :");
    ns_line(2);
  } else if (typ == "QUAD") {
    write_pcr_record(unit, "!      Occ    A(22+)    A(22-)  Phi(22-)    A(21+)  Phi(21+)    A(21-)");
    write_pair(unit, a, 19, 7, 5, " <- d-orbital");
    write_pcr_record(unit, "! Phi(21-)    A(20+)  Phi(20+)      Zeff");
    write_pair(unit, a, 26, 4, 5, "");
    write_pcr_record(unit, "! Exponent(n) & Radial Model :");
    ns_line(2);
  } else if (typ == "HXAP") {
    write_pcr_record(unit, "!      Occ    A(33+)    A(33-)  Phi(33-)    A(32+)  Phi(32+)    A(32-)");
    write_pair(unit, a, 19, 7, 5, " <- f-orbital");
    write_pcr_record(unit, "! Phi(32-)    A(31+)  Phi(31+)    A(31-)  Phi(31-)    A(30+)  Phi(30+)");
    write_pair(unit, a, 26, 7, 5, "");
    write_pcr_record(unit, "!     Zeff");
    write_pair(unit, a, 33, 1, 5, "");
    write_pcr_record(unit, "! Exponent(n) & Radial Model :");
    ns_line(2);
  } else {  // DISP
    write_pcr_record(unit, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)    A(00+) ");
    write_pair(unit, a, 19, 7, 5, " <- sp-hybrid orbital");
    write_pcr_record(unit, "! Phi(00+)   Zeff(p)   Zeff(s)");
    write_pair(unit, a, 26, 3, 5, "");
    write_pcr_record(unit, "! Exponents(np, ns) & Radial Model :");
    ns_line(3);
  }
  // Gives back the form of the second object line that the reader met.
  if (o.local_frame_given) {
    write_pcr_record(unit, "! Ia  Ip   Atom1   Atom2   Atom3   Atom4  <-- Info to calculate local Cartesian frame");
    write_pcr_record(unit, rt::trim(o.frame_line.view()));
  } else {
    write_pcr_record(unit, "! Angle and axis of rotation matrix to local orthogonal frame");
    Pcr_Line l;
    l.f(8, 4, o.angle).blanks(2).f(8, 4, o.axis[0]).f(8, 4, o.axis[1]).f(8, 4, o.axis[2]);
    write_pcr_record(unit, l.str());
  }
}

}  // namespace

// There is no return value: a caller must test findfmt_status afterwards, as read_nuclear_atoms
// does. The status is therefore cleared first.
void read_atom_form_factor_lines(int p, int k) {
  su::findfmt_status = 0;
  const int jbt = std::abs(phase_control.jbt(p));
  const std::string_view typ = atom_texts.typ[k - 1].view();
  int groups = 2;
  if (jbt == 10 && typ == "MULT") groups = 5;
  if (jbt == 10 && typ == "HXAP") groups = 3;
  // Groups start at slots 19, 26, 33, 40 and 47, so two groups fill 19 to 32 and the five of MULT
  // fill 19 to 53.
  for (int g = 0; g < groups; ++g)
    if (!read_group(k, 19 + 7 * g)) return;
  if (jbt == 15) return;
  if (typ == "SASH") {
    if (!read_sash(k)) return;
  }
  if (jbt == 10 && object_kind(typ)) read_form_factor_object(k);
}

// Must choose the same lines in the same order as read_atom_form_factor_lines, or the file written
// cannot be read back.
void write_atom_form_factor_lines(int unit, int p, int k) {
  const int jbt = std::abs(phase_control.jbt(p));
  const std::string_view typ = atom_texts.typ[k - 1].view();
  if (jbt == 10) {
    if (object_kind(typ)) {
      write_object_kind(unit, k, typ);
    } else {
      write_pair(unit, k, 19, 7, 5, " <-FormFactor");
      write_pair(unit, k, 26, 7, 5, "");
    }
  } else if (jbt == 15) {
    // The modulated list reads the two parameter line pairs only.
    write_pair(unit, k, 19, 7, 5, " <-FormFactor");
    write_pair(unit, k, 26, 7, 5, "");
    return;
  } else {
    // These lists get four decimals, where the |Jbt| = 10 and 15 lists get five.
    write_pcr_record(unit, "! Form-factor refinable parameters");
    write_pair(unit, k, 19, 7, 4, "");
    write_pair(unit, k, 26, 7, 4, "");
  }
  // Reached for every list but the modulated one. SASH is not an object kind, so in a |Jbt| = 10
  // list such an atom has its two pairs written above and its object here.
  if (typ == "SASH") write_sash(unit);
}

}  // namespace tessaro
