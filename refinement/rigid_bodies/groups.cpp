// The groups of a rigid-body phase: labels, masses, the set-up of every
// group from its atom lines (positions, orientations, centres of mass,
// position sensitivities) and the group listing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/rigid_bodies/rigid_body_output.h"
#include "refinement/rigid_bodies/zchain_molecules.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"

namespace tessaro {

namespace {

using rigid_output::both;
using rigid_output::listing_unit;
using rigid_output::put;
using rigid_output::screen;
using rigid_output::stop_with;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
namespace m3 = klvr_math_3d;

// A symbol is stored as two upper-case characters, padded with a blank, because lookup_mass
// compares it exactly.
struct Mass_Entry {
  std::string_view symbol;
  float mass;
};

// The array size has to follow the number of entries: a size too large would add entries with an
// empty symbol and zero mass.
constexpr std::array<Mass_Entry, 98> element_mass_table{{
    {"H ", 1.0f},    {"D ", 2.0f},    {"LI", 6.94f},   {"BE", 9.01f},   {"B ", 10.81f},  {"C ", 12.01f},
    {"N ", 14.01f},  {"O ", 16.0f},   {"F ", 19.0f},   {"NA", 22.99f},  {"MG", 24.31f},  {"AL", 26.98f},
    {"SI", 28.09f},  {"P ", 30.97f},  {"S ", 32.06f},  {"CL", 35.45f},  {"K ", 39.1f},   {"CA", 40.08f},
    {"SC", 44.96f},  {"TI", 47.9f},   {"V ", 50.94f},  {"CR", 52.0f},   {"MN", 54.94f},  {"FE", 55.85f},
    {"CO", 58.93f},  {"NI", 58.71f},  {"CU", 63.55f},  {"ZN", 65.38f},  {"GA", 69.74f},  {"GE", 72.59f},
    {"AS", 74.92f},  {"SE", 78.96f},  {"BR", 79.9f},   {"RB", 85.47f},  {"SR", 87.62f},  {"Y ", 88.91f},
    {"ZR", 91.22f},  {"NB", 92.91f},  {"MO", 95.94f},  {"TC", 98.91f},  {"RU", 101.07f}, {"RH", 102.91f},
    {"PD", 106.4f},  {"AG", 107.87f}, {"CD", 112.41f}, {"IN", 114.82f}, {"SN", 118.69f}, {"SB", 121.75f},
    {"TE", 127.6f},  {"I ", 126.9f},  {"CS", 132.91f}, {"BA", 137.33f}, {"LA", 138.91f}, {"HF", 178.49f},
    {"TA", 180.95f}, {"W ", 183.85f}, {"RE", 186.21f}, {"OS", 190.2f},  {"IR", 192.22f}, {"PT", 195.09f},
    {"AU", 196.97f}, {"HG", 200.59f}, {"TL", 204.37f}, {"PB", 207.2f},  {"BI", 208.98f}, {"PO", 209.0f},
    {"AT", 210.0f},  {"FR", 223.0f},  {"RA", 226.03f}, {"AC", 227.0f},  {"CE", 140.12f}, {"PR", 140.91f},
    {"ND", 144.24f}, {"PM", 145.0f},  {"SM", 150.4f},  {"EU", 151.96f}, {"GD", 157.25f}, {"TB", 158.93f},
    {"DY", 162.5f},  {"HO", 164.93f}, {"ER", 167.26f}, {"TM", 168.93f}, {"YB", 173.04f}, {"LU", 174.97f},
    {"TH", 232.04f}, {"PA", 231.04f}, {"U ", 238.03f}, {"NP", 237.05f}, {"PU", 244.0f},  {"AM", 243.0f},
    {"CM", 247.0f},  {"BK", 247.0f},  {"CF", 251.0f},  {"ES", 254.0f},  {"FM", 257.0f},  {"MD", 258.0f},
    {"NO", 259.0f},  {"LR", 260.0f},
}};

constexpr float two_pi_squared = 19.739208f;
// Returns a reference, so an assignment changes the stored parameter. For the first atom of a
// group, slot 6 holds option and IPG, 7, 8 and 15 theta, phi and chi, 12 to 14 the origin and 16 a
// satellite's reference atoms. Group atoms keep internal coordinates in 9 to 11. In a plain atom 9
// to 14 are the anisotropic factors and 15 their type. Slots 1 to 3 are the fractional position.
float& val(int a, int s) { return atom_parameters.value(a, s); }
Vec3f slots3(int a, int s) { return Vec3f(val(a, s), val(a, s + 1), val(a, s + 2)); }
void set_slots3(int a, int s, const Vec3f& v) {
  val(a, s) = v(1);
  val(a, s + 1) = v(2);
  val(a, s + 2) = v(3);
}
// Atoms are numbered from 1, while the text arrays start at 0.
std::string_view label_of(int a) { return atom_texts.label[a - 1].view(); }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(float c) { return static_cast<int>(std::lround(c)); }
int two_decimals(float c) { return std::abs(nint(100.0f * (c - static_cast<float>(nint(c))))); }

// Angles are in radians, with th measured from z and ph from x in the xy plane. For r = 2, th =
// pi/2 and ph = 0 the result is (2, 0, 0).
Vec3f spherical_vector(float r, float th, float ph) {
  return Vec3f(r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th));
}

// Brings an atom type into the form of the mass table: "c" becomes "C " and "Fe3" becomes "FE". A
// digit in second place stays, so "O2" matches no entry.
std::string upper2(std::string_view t) {
  std::string s(t.substr(0, std::min<std::size_t>(2, t.size())));
  s.resize(2, ' ');
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// On failure the mass argument keeps its old value, so the caller must test the result.
bool lookup_mass(const std::string& symbol, float& mass) {
  for (const Mass_Entry& e : element_mass_table)
    if (e.symbol == symbol) {
      mass = e.mass;
      return true;
    }
  return false;
}

void write_banner() {
  auto& st = rigid_body_state;
  // Each full set-up calls this, and the flag lets the banner out once.
  if (st.banner_done) return;
  st.banner_done = true;
  const std::string text = "        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)";
  const std::string rule = "    " + std::string(72, '=');
  window_message_writer(" ");
  window_message_writer(text);
  window_message_writer(" ");
  window_message_writer(rule);
  put(listing_unit, "(a)", rt::OutList(""));
  put(listing_unit, "(a)", rt::OutList(text));
  put(listing_unit, "(a)", rt::OutList(""));
  put(listing_unit, "(a)", rt::OutList(rule));
  put(listing_unit, "(a)", rt::OutList(""));
}

// Opens the phase's orientation file unless one is already open or written. A failure does not
// stop the run: the message is shown and ort_open stays unset.
void open_orientation_file(int phase) {
  auto& st = rigid_body_state;
  if (st.ort_written || st.ort_open) return;
  open_run_file(139, 0, phase);
  if (io_error) {
    window_message_writer(std::string(rt::trim(io_error_message)));
    // The shared error flag is cleared so that a later check does not take this failure for its
    // own.
    io_error = false;
    return;
  }
  st.ort_open = true;
  st.ort_unit = rigid_limits::ort_unit_base + phase;
}

[[noreturn]] void label_stop(int phase, int iat, std::string_view name) {
  stop_with({" =>PB : Atoms in a group must have the same label i.e \"" + std::string(name) + "\""}, phase,
            label_of(iat), "  Atoms in a group must have the same label");
}

// Jacobian of the internal vector by the internal coordinates of KIND.
Mat3f internal_jacobian(int kind, const Vec3f& sph, float rho, float cphi) {
  // Column c of the result is the derivative by internal coordinate c. Kinds other than 1 and 2
  // are treated as spherical.
  Mat3f j;
  if (kind == 1) return Mat3f::identity();
  // Cylindrical columns are for rho, phi and z. They need the raw slots 9 and 10, because sph
  // already holds the atom converted to spherical form.
  if (kind == 2) {
    const float c = std::cos(cphi), s = std::sin(cphi);
    j(1, 1) = c, j(2, 1) = s, j(3, 1) = 0.0f;
    j(1, 2) = -rho * s, j(2, 2) = rho * c, j(3, 2) = 0.0f;
    j(1, 3) = 0.0f, j(2, 3) = 0.0f, j(3, 3) = 1.0f;
    return j;
  }
  const float r = sph(1), th = sph(2), ph = sph(3);
  const float st = std::sin(th), ct = std::cos(th), sp = std::sin(ph), cp = std::cos(ph);
  j(1, 1) = st * cp, j(2, 1) = st * sp, j(3, 1) = ct;
  j(1, 2) = r * ct * cp, j(2, 2) = r * ct * sp, j(3, 2) = -r * st;
  j(1, 3) = -r * st * sp, j(2, 3) = r * st * cp, j(3, 3) = 0.0f;
  return j;
}

}  // namespace

// Splits a label at its first digit and keeps at most two characters before it: "C12" gives prefix
// "C" and number 12. Characters after the digits make ok false, as in "C1A". A label without
// digits returns with the number and ok at their initial values.
Group_Label split_group_label(std::string_view label) {
  Group_Label g;
  std::size_t n = label.size();
  while (n > 0 && label[n - 1] == ' ') --n;
  std::size_t k = 0;
  while (k < n && !(label[k] >= '0' && label[k] <= '9')) ++k;
  if (k == n) {
    g.prefix = label.substr(0, std::min<std::size_t>(2, label.size()));
    return g;
  }
  g.prefix = label.substr(0, std::min<std::size_t>(2, k));
  std::size_t e = k;
  long v = 0;
  while (e < n && label[e] >= '0' && label[e] <= '9' && v < 100000000) v = v * 10 + (label[e++] - '0');
  g.number = static_cast<std::int32_t>(v);
  g.ok = e == n;
  return g;
}

// Changes the caller's symbol in place to two upper-case characters. When it is not in the table,
// not_found is 1 and mass is left as it was.
void atomic_mass_of_symbol(std::string& symbol, float& mass, int& not_found) {
  not_found = 0;
  symbol.resize(2, ' ');
  for (char& c : symbol)
    if (static_cast<unsigned char>(c) > 96) c = static_cast<char>(c - 32);
  if (!lookup_mass(symbol, mass)) not_found = 1;
}

void reset_rigid_body_state(bool keep_ort) {
  // The flag is read before the state is replaced. Keeping it stops open_orientation_file from
  // opening the orientation file again after a reset.
  const bool ort = rigid_body_state.ort_written;
  rigid_body_state = Rigid_Body_State{};
  if (keep_ort) rigid_body_state.ort_written = ort;
  reset_zchain_molecules();
}

// Fills the Cartesian derivatives of an atom's offset from its group origin, six per component:
// theta, phi, chi, then the three internal coordinates. For y, the chi term is at index 8 and the
// first internal one at 9. It needs a group built by the full set-up, since the value pass does
// not fill orient and the angle matrices.
int group_atom_offset_derivatives(int gnum, int j, std::array<float, 18>& deriv) {
  const auto& st = rigid_body_state;
  const Rigid_Body_Group& g = st.group(gnum);
  const Vec3f& sph = st.atom_sph(j);
  const Vec3f v = spherical_vector(sph(1), sph(2), sph(3));
  const int kind = atom_state.kind[j - 1];
  const Vec3f d[3] = {m3::mat3_vec(g.d_theta, v), m3::mat3_vec(g.d_phi, v), m3::mat3_vec(g.d_chi, v)};
  // Chain rule: the change of the internal vector by its own coordinates, turned into the
  // crystal's Cartesian frame by the group orientation.
  const Mat3f mj = m3::mat3_mul(g.orient, internal_jacobian(kind, sph, val(j, 9), val(j, 10)));
  for (int c = 1; c <= 3; ++c) {
    for (int q = 0; q < 3; ++q) deriv[static_cast<std::size_t>((c - 1) * 6 + q)] = d[q](c);
    for (int q = 1; q <= 3; ++q) deriv[static_cast<std::size_t>((c - 1) * 6 + 2 + q)] = mj(c, q);
  }
  return kind;
}

// Here rot is Rz(phi) Ry(theta), rot_chi is Rz(chi) and orient is their product.
void build_orientation(Rigid_Body_Group& g, bool with_derivatives) {
  const float st = std::sin(g.theta), ct = std::cos(g.theta);
  const float sp = std::sin(g.phi), cp = std::cos(g.phi);
  const float sc = std::sin(g.chi), cc = std::cos(g.chi);
  g.rot = Mat3f::rows(ct * cp, -sp, st * cp, ct * sp, cp, st * sp, -st, 0.0f, ct);
  g.rot_chi = Mat3f::rows(cc, -sc, 0.0f, sc, cc, 0.0f, 0.0f, 0.0f, 1.0f);
  // The value pass needs just rot, as build_groups adds chi to the atom's azimuth instead. The
  // product and its derivatives then stay at their initial values.
  if (!with_derivatives) return;
  g.orient = Mat3f::rows(ct * cp * cc - sp * sc, -ct * cp * sc - sp * cc, st * cp,  //
                         ct * sp * cc + cp * sc, -ct * sp * sc + cp * cc, st * sp,  //
                         -st * cc, st * sc, ct);
  // The three matrices are element-by-element derivatives of orient and must be changed along with
  // it. The last row of d_phi and the last column of d_chi are zero, because a turn about z leaves
  // z alone.
  g.d_theta = Mat3f::rows(-st * cp * cc, st * cp * sc, ct * cp,  //
                          -st * sp * cc, st * sp * sc, ct * sp,  //
                          -ct * cc, ct * sc, -st);
  g.d_phi = Mat3f::rows(-ct * sp * cc - cp * sc, ct * sp * sc - cp * cc, -st * sp,  //
                        ct * cp * cc - sp * sc, -ct * cp * sc - sp * cc, st * cp,   //
                        0.0f, 0.0f, 0.0f);
  g.d_chi = Mat3f::rows(-ct * cp * sc - sp * cc, -ct * cp * cc + sp * sc, 0.0f,  //
                        -ct * sp * sc + cp * cc, -ct * sp * cc - cp * sc, 0.0f,  //
                        st * sc, st * cc, 0.0f);
}

namespace {

// The sensitivities of the position of group atom iat in group g (options
// 1, 2, 3, 5): origin, angles, own internal coordinates and, for a
// satellite, everything that moves its reference atoms.
void fill_sensitivities(int phase, int iat, int gnum, int kind) {
  // Each entry names an atom, one of its parameter slots and the change of the fractional position
  // per unit of that slot. An entry may belong to another atom, such as the group's first atom,
  // which carries the origin and angles.
  auto& st = rigid_body_state;
  const Rigid_Body_Group& g = st.group(gnum);
  const Mat3f& oc = phase_setup_state.orth_cr(phase);
  const Mat3f& cr = phase_setup_state.cr_orth(phase);
  auto& list = st.sensitivities(iat);
  // The list is rebuilt by each full set-up; without clearing, old terms would be counted again.
  list.clear();
  const Vec3f& sph = st.atom_sph(iat);
  const Vec3f v0 = spherical_vector(sph(1), sph(2), sph(3));
  auto frac = [&](const Mat3f& m, const Vec3f& v) { return m3::mat3_vec(oc, m3::mat3_vec(m, v)); };
  const int a0 = g.first_atom;
  const Mat3f mj = m3::mat3_mul(g.orient, internal_jacobian(kind, sph, val(iat, 9), val(iat, 10)));
  for (int c = 1; c <= 3; ++c) list.push_back({iat, 8 + c, m3::mat3_vec(oc, Vec3f(mj(1, c), mj(2, c), mj(3, c)))});
  // A group with its own origin ends here. The origin is already fractional, so its derivatives
  // are unit vectors, while the angle terms pass through Orth_Cr.
  if (std::abs(g.option) != 2) {
    list.push_back({a0, 12, Vec3f(1.0f, 0.0f, 0.0f)});
    list.push_back({a0, 13, Vec3f(0.0f, 1.0f, 0.0f)});
    list.push_back({a0, 14, Vec3f(0.0f, 0.0f, 1.0f)});
    list.push_back({a0, 7, frac(g.d_theta, v0)});
    list.push_back({a0, 8, frac(g.d_phi, v0)});
    list.push_back({a0, 15, frac(g.d_chi, v0)});
    return;
  }
  // Satellite: x = x(ref1) + Orth_Cr Rz(phi) Ry(theta) Rz(chi) v.
  auto ref_list = [&](int a) {
    std::vector<Position_Sensitivity> r = st.sensitivities(a);
    // A plain atom has no sensitivity list of its own; its position is its parameters, so slots 1
    // to 3 stand for it.
    if (st.atom_group(a) == 0) {
      r.clear();
      r.push_back({a, 1, Vec3f(1.0f, 0.0f, 0.0f)});
      r.push_back({a, 2, Vec3f(0.0f, 1.0f, 0.0f)});
      r.push_back({a, 3, Vec3f(0.0f, 0.0f, 1.0f)});
    }
    return r;
  };
  const std::vector<Position_Sensitivity> ref1 = ref_list(g.ref_atom1);
  // The first reference atom is the satellite's origin, so whatever moves that atom moves this one
  // by the same amount.
  for (const Position_Sensitivity& s : ref1) list.push_back(s);
  // Chi belongs to the satellite itself, whereas theta and phi are derived from the references.
  list.push_back({a0, 15, frac(g.d_chi, v0)});
  const Vec3f dth = frac(g.d_theta, v0), dph = frac(g.d_phi, v0);
  // With a single reference atom start_group copies theta and phi from the reference group, so
  // their effect is credited to that group's first atom.
  if (g.ref_atom2 == 0) {
    const int r0 = st.group(g.ref_group).first_atom;
    list.push_back({r0, 7, dth});
    list.push_back({r0, 8, dph});
    return;
  }
  // Axis from the second reference atom to the first: theta and phi are
  // the polar angles of d = Cr_Orth (x1 - x2).
  const Vec3f d = m3::mat3_vec(cr, m3::vec3_sub(g.ref1_xyz, g.ref2_xyz));
  const float rho2 = d(1) * d(1) + d(2) * d(2), rho = std::sqrt(rho2), r2 = rho2 + d(3) * d(3);
  // With the axis along z, or with coinciding reference atoms, phi has no defined gradient. The
  // axis terms are left out and the entries already added remain.
  if (rho < 1.0e-6f || r2 < 1.0e-12f) return;
  // Gradients of theta and phi by the axis vector d. For d = (1, 0, 1), rho is 1 and r2 is 2,
  // which gives gth = (0.5, 0, -0.5) and gph = (0, 1, 0).
  const Vec3f gth(d(1) * d(3) / (r2 * rho), d(2) * d(3) / (r2 * rho), -rho / r2);
  const Vec3f gph(-d(2) / rho2, d(1) / rho2, 0.0f);
  auto through_axis = [&](const std::vector<Position_Sensitivity>& src, float sign) {
    for (const Position_Sensitivity& s : src) {
      const Vec3f dd = m3::vec3_scale(m3::mat3_vec(cr, s.dx), sign);
      const float t = m3::vec3_dot(gth, dd), p = m3::vec3_dot(gph, dd);
      // The same atom and slot can already be in the list through the origin term, so a reader has
      // to add the entries up.
      list.push_back({s.atom, s.slot, m3::vec3_add(m3::vec3_scale(dth, t), m3::vec3_scale(dph, p))});
    }
  };
  through_axis(ref1, 1.0f);
  // The second reference atom enters d with a minus sign, hence the sign of its shifts.
  through_axis(ref_list(g.ref_atom2), -1.0f);
}

// Internal spherical coordinates of a group atom by KIND; false for a KIND
// the set-up does not know.
bool internal_spherical(int iat, int kind, Vec3f& sph) {
  // The internal coordinates sit in slots 9 to 11 for each kind. Cylindrical ones go through
  // Cartesian form first. On false, sph is not changed.
  const Vec3f t = slots3(iat, 9);
  switch (kind) {
    case 0: sph = t; return true;
    case 1: m3::get_spheric_coord_sp(t, sph(1), sph(2), sph(3)); return true;
    case 2: {
      Vec3f c;
      m3::get_cart_from_cylin_sp(t(1), t(2), t(3), c);
      m3::get_spheric_coord_sp(c, sph(1), sph(2), sph(3));
      return true;
    }
    default: return false;
  }
}

[[noreturn]] void kind_stop(int phase, int iat, int kind) {
  stop_with({" => KIND " + std::to_string(kind) + " of a rigid-body atom is not 0, 1 or 2"}, phase, label_of(iat),
            " KIND must be 0 (spherical), 1 (Cartesian) or 2 (cylindrical)");
}

// Finds the reference of satellite group g (number gnum) among the atoms of
// the phase; stops the run when it is missing or comes after the group.
int satellite_reference(int phase, int natoms, int atom_offset, int gnum, int iat) {
  // Group numbers run on through the phases, so counting starts from the groups of the earlier
  // ones. The reference atom is accepted when its atom number, also counted across phases, is met
  // while the count stands at ref_group.
  auto& st = rigid_body_state;
  const Rigid_Body_Group& g = st.group(gnum);
  int count = st.groups_before(phase), accepted = 0, count_at = 0;
  for (int i = 1; i <= natoms && accepted == 0; ++i) {
    const int a = atom_offset + i;
    // The count goes up before the test, so that the first atom of a group can itself be the
    // reference.
    if (split_group_label(label_of(a)).number == 1) ++count;
    if (count == g.ref_group && a == g.ref_atom1) {
      accepted = a;
      count_at = count;
    }
  }
  if (accepted == 0)
    stop_with({rt::fmt("(a,i2,a)", " => The satellite group No", gnum, " has not a reference group"),
               "   or the reference group is not correct"},
              phase, label_of(iat), " Satellite group without ref. group");
  // The satellite takes its origin from the reference position, so that group has to be placed
  // before it. Satellite 3 may refer to group 1 or 2, but not to 3 or later.
  if (gnum <= count_at) stop_with({}, phase, label_of(iat), "Put Main Group before its satellites");
  return accepted;
}

// Carries what one pass learns across the groups: listed is set by a negative option and chains
// counts the option 4 groups.
struct Pass_Flags {
  bool listed = false;
  int chains = 0;
  bool placing = false;  // the atoms of TLS groups are placed too (place_rigid_body_atoms)
};

// A group starts at atom iat: the group record from the atom's slots.
void start_group(int pattern, int phase, int natoms, int atom_offset, int iat, const Group_Label& lab, int& k0,
                 int& chain, Pass_Flags& flags, bool full) {
  auto& st = rigid_body_state;
  const int gnum = ++st.count;
  // Checked before the record is touched, because the number is an index into the group table.
  if (gnum > rigid_limits::groups) {
    const std::string line = rt::fmt("(a,i3)", "  Number of groups greater than maximum: ", rigid_limits::groups);
    stop_with({line}, phase, label_of(iat), line);
  }
  Rigid_Body_Group& g = st.group(gnum);
  // The record is cleared below, but the value pass still needs the TLS data that the full set-up
  // left under the same number. The groups must therefore keep their order between passes.
  const Rigid_Body_Group previous = g;
  g = Rigid_Body_Group{};
  g.name = lab.prefix;
  g.first_atom = iat;
  // Removing the sign here switches off the listing for the group, since a negative option is what
  // requests it.
  if (full && std::abs(run_control.cry) >= 2) val(iat, 6) = std::fabs(val(iat, 6));
  int option = nint(val(iat, 6));
  // Slot 6 packs two numbers: -2.03 is option -2 with IPG 3. For a satellite that second number is
  // the reference group.
  g.ipg = two_decimals(val(iat, 6));
  if (option < 0) flags.listed = true;
  if (option == 0) {
    option = 1;
    val(iat, 6) = 1.0f;
  }
  g.option = option;
  float theta = val(iat, 7), phi = val(iat, 8), chi = val(iat, 15);
  const int ao = std::abs(option);
  // Groups that the value pass does not place get chi = 0. TLS groups keep theirs while atoms are
  // being placed.
  if (!full && (ao == 3 || (ao == 5 && !flags.placing) || ao > 5)) chi = 0.0f;
  switch (ao) {
    case 1: break;
    case 5:
      // The full set-up reads the tensors from the parameters, with k0 carried from one TLS group
      // to the next; the value pass takes them over from the earlier record.
      if (full) copy_tls_tensors(g, phase, pattern, k0);
      else {
        g.tls = previous.tls, g.tls_slot = previous.tls_slot, g.t = previous.t, g.l = previous.l, g.s = previous.s;
      }
      break;
    case 4:
      ++chain;
      ++flags.chains;
      st.zchain_first_atom(chain) = iat;
      // The count starts at zero and build_groups raises it for each atom of the chain.
      st.zchain_atoms(chain) = 0;
      if (!full) chi = 0.0f;
      break;
    case 3: {
      if (!full) break;
      // Clears an earlier geometry error, so that the test after the call refers to these three
      // points. They are taken from slots 1, 9 and 12 of the first atom.
      klvr_distances_angles::init_err_geometry();
      Mat3f f;
      klvr_distances_angles::euler_angles_from_three_atoms(slots3(iat, 1), slots3(iat, 9), slots3(iat, 12),
                                                           phase_setup_state.cr_orth(phase), phi, theta, chi, &f);
      if (klvr_distances_angles::geometry_error)
        stop_with({std::string(rt::trim(klvr_distances_angles::geometry_message))}, phase, label_of(iat),
                  " The three points of a group with option 3 are collinear");
      g.frame = f;
      val(iat, 7) = theta;
      val(iat, 8) = phi;
      val(iat, 15) = chi;
      // With the angles now stored, later passes read the group as a standard one with option 1 or
      // -1. The record's own option stays 3 for the rest of this pass, and the tests below and in
      // the listing rely on it.
      val(iat, 6) = option < 0 ? -1.0f : 1.0f;
      break;
    }
    case 2: {
      g.ref_group = g.ipg;
      // Slot 16 packs both reference atoms: 14.12 means atoms 14 and 12, and 14.00 means atom 14
      // alone.
      g.ref_atom1 = nint(val(iat, 16));
      g.ref_atom2 = two_decimals(val(iat, 16));
      const int ref = satellite_reference(phase, natoms, atom_offset, gnum, iat);
      set_slots3(iat, 12, slots3(ref, 1));
      g.ref1_xyz = slots3(ref, 1);
      // A lone reference atom gives no axis, so the satellite takes the direction of its reference
      // group. With two atoms the axis runs from the second to the first.
      if (g.ref_atom2 == 0) {
        val(iat, 7) = st.group(g.ref_group).theta;
        val(iat, 8) = st.group(g.ref_group).phi;
      } else {
        g.ref2_xyz = slots3(g.ref_atom2, 1);
        // The difference is made Cartesian before the polar angles are taken, because fractional
        // axes need not be orthogonal or of equal length.
        const Vec3f d = m3::mat3_vec(phase_setup_state.cr_orth(phase), m3::vec3_sub(g.ref1_xyz, g.ref2_xyz));
        float r = 0.0f;
        m3::get_spheric_coord_sp(d, r, theta, phi);
        val(iat, 7) = theta;
        val(iat, 8) = phi;
      }
      theta = val(iat, 7);
      phi = val(iat, 8);
      break;
    }
    default:
      if (full)
        stop_with({rt::fmt("(a,i2,a)", " => Group No", gnum, " unknown option")}, phase, label_of(iat),
                  " abs(P6) must be equal to: 1, 2, 3, 4 OR 5");
      chi = 0.0f;
      break;
  }
  if (ao == 3 && !full) theta = val(iat, 7), phi = val(iat, 8);
  g.theta = theta;
  g.phi = phi;
  g.chi = chi;
  build_orientation(g, full);
  g.origin = ao == 2 ? g.ref1_xyz : slots3(iat, 12);
}

}  // namespace

namespace {

// The first pass of both set-ups over the atoms of the phase.
void build_groups(int pattern, int phase, int natoms, int atom_offset, bool full, Pass_Flags& flags) {
  // Walks the atoms in order, opens a group at each label number 1 and places the following
  // numbered atoms in it. The full pass also checks kinds, sums masses and fills sensitivities;
  // the value pass just moves atoms.
  auto& st = rigid_body_state;
  const Mat3f& cr = phase_setup_state.cr_orth(phase);
  const Mat3f& oc = phase_setup_state.orth_cr(phase);
  // Restarting from the earlier phases' total gives the groups the same numbers at each call, so
  // rebuilding replaces records. The earlier phases must have been built before.
  st.count = st.groups_before(phase);
  int chain = 0;
  for (int q = 1; q < phase; ++q) chain += st.zchain_count(q);
  int k0 = rigid_limits::tls_first_slot;
  for (int i = 1; i <= natoms; ++i) {
    const int iat = atom_offset + i;
    const Group_Label lab = split_group_label(label_of(iat));
    if (!lab.ok)
      stop_with({" =>PB : The label " + std::string(rt::trim(label_of(iat))) +
                 " is neither a group atom (letters and a number) nor a plain atom"},
                phase, label_of(iat), "  Atoms in a group must have the same label");
    st.label_prefix(iat) = lab.prefix;
    st.label_number(iat) = lab.number;
    // A plain atom belongs to group 0 and does not close the current group, so it may stand
    // between that group's atoms.
    if (lab.number == 0) {
      st.atom_group(iat) = 0;
      if (full) st.atom_cart(iat) = m3::mat3_vec(cr, slots3(iat, 1));
      continue;
    }
    if (lab.number == 1) start_group(pattern, phase, natoms, atom_offset, iat, lab, k0, chain, flags, full);
    // A numbered atom that comes before the phase's first number 1 has no group to join.
    if (st.count == st.groups_before(phase)) label_stop(phase, iat, lab.prefix.view());
    const int gnum = st.count;
    Rigid_Body_Group& g = st.group(gnum);
    if (!(lab.prefix == g.name)) label_stop(phase, iat, g.name.view());
    st.atom_group(iat) = gnum;
    const int ao = std::abs(g.option);
    int kind = atom_state.kind[iat - 1];
    Vec3f& sph = st.atom_sph(iat);
    // Chain atoms are just counted here; their positions are left to the z-chain code.
    if (ao == 4) {
      ++st.zchain_atoms(chain);
      continue;
    }
    if (!full && ao != 1 && ao != 2 && !(flags.placing && ao == 5)) continue;
    if (ao == 3) {
      // Option 3 works backwards from the given position: the offset from the origin is turned
      // into the group frame, whose transpose is its inverse, and becomes internal coordinates.
      // Slots 9 to 11 of the first atom can be overwritten, as start_group has already used that
      // point.
      const Vec3f w = m3::mat3_vec(cr, m3::vec3_sub(slots3(iat, 1), slots3(g.first_atom, 12)));
      const Vec3f v = m3::mat3_vec(m3::mat3_transpose(g.frame), w);
      m3::get_spheric_coord_sp(v, sph(1), sph(2), sph(3));
      set_slots3(iat, 9, sph);
      // From now on the atom is read as a spherical atom of a standard group.
      atom_state.kind[iat - 1] = 0;
      kind = 0;
    } else if (full) {
      if (!internal_spherical(iat, kind, sph)) kind_stop(phase, iat, kind);
    } else if (!internal_spherical(iat, kind == 1 || kind == 2 ? kind : 0, sph)) {
      continue;
    }
    // Adding chi to the azimuth is the same as applying Rz(chi) first, so rot completes the full
    // rotation. Option 3 uses its frame directly, which needs no separate chi.
    const Vec3f v = spherical_vector(sph(1), sph(2), sph(3) + g.chi);
    const Vec3f c = ao == 3 ? m3::mat3_vec(g.frame, spherical_vector(sph(1), sph(2), sph(3))) : m3::mat3_vec(g.rot, v);
    // The offset is converted to fractional form before the origin, itself fractional, is added.
    // This overwrites the atom's position slots.
    set_slots3(iat, 1, m3::vec3_add(m3::mat3_vec(oc, c), g.origin));
    if (!full) continue;
    st.atom_cart(iat) = c;
    // Centre of mass of the group, or of the reference group of a satellite.
    const int acc = ao == 2 ? g.ref_group : gnum;
    Rigid_Body_Group& ga = st.group(acc);
    // The IPG is read from the accumulating group, because in a satellite's own record that field
    // is the reference group's number.
    if (ga.ipg == 1 && std::abs(ga.option) != 4) {
      float mass = 0.0f;
      if (!lookup_mass(upper2(atom_texts.typ[iat - 1].view()), mass))
        stop_with(
            {" => Undefined atom : " + std::string(atom_texts.typ[iat - 1].view()) + " in centre of mass calculations"},
            phase, label_of(iat), " Problem with IPG=1 option");
      const float m0 = ga.mass;
      // Running weighted mean: mass 12.01 at x = 0 followed by 16.0 at x = 1 gives 16 / 28.01 =
      // 0.571. The new mass is stored after the loop, since the three components need the old one.
      for (int k = 1; k <= 3; ++k) ga.cm(k) = (ga.cm(k) * m0 + c(k) * mass) / (m0 + mass);
      ga.mass = m0 + mass;
    }
    // Done in atom order, so that the lists of a satellite's reference group are there when the
    // satellite copies them.
    fill_sensitivities(phase, iat, gnum, kind);
  }
  // Tells the next phase where its group numbers begin.
  st.groups_before(phase + 1) = st.count;
  st.zchain_count(phase) = flags.chains;
}

// Uij of a plain atom into betas, as the U_ij of a CIF: beta_ij =
// 2 pi^2 a*_i a*_j U_ij.
void plain_atom_betas(int phase, int iat) {
  float sum = 0.0f;
  // A sum near zero means that no anisotropic factors were given, and the conversion is skipped.
  for (int s = 9; s <= 14; ++s) sum += std::fabs(val(iat, s));
  const bool listed = val(iat, 6) < 0.0f;
  if (listed) {
    screen("(1x,a,3f6.3,a,f6.3)",
           rt::OutList(label_of(iat), val(iat, 1), val(iat, 2), val(iat, 3), "  Biso:", val(iat, 4)));
    put(listing_unit, "(1x,a,3f6.3,a,f6.3)",
        rt::OutList(label_of(iat), val(iat, 1), val(iat, 2), val(iat, 3), "  Biso:", val(iat, 4)));
  }
  if (sum >= 1.0e-7f) {
    const int k = nint(val(iat, 15));
    if (k != 0 && k != 1)
      stop_with({"Error in converting atomic temperature factors"}, phase, label_of(iat),
                "Parameter xl(iat,15) is 1 (Uij)");
    if (k == 1) {
      const Vec3f& rl = phase_cells(phase).rlengths;
      // The slots 9 to 14 are in the order 11, 22, 33, 12, 13, 23.
      const int ii[6] = {1, 2, 3, 1, 1, 2}, jj[6] = {1, 2, 3, 2, 3, 3};
      // With a reciprocal length of 0.1 and U11 = 0.02, beta11 becomes 19.739 * 0.01 * 0.02 =
      // 0.00395.
      for (int q = 0; q < 6; ++q) val(iat, 9 + q) = two_pi_squared * rl(ii[q]) * rl(jj[q]) * val(iat, 9 + q);
      run_control.dum = 1;
      if (listed) both("(3a)", rt::OutList("==> Converting ", "Uij", " factors into Betaij factors"));
    }
    if (listed)
      both("(a,6f10.5)",
           rt::OutList(" Betaij: ", val(iat, 9), val(iat, 10), val(iat, 11), val(iat, 12), val(iat, 13), val(iat, 14)));
  }
  // Clearing the type marks the values as betas, so a second call does not convert them again.
  val(iat, 15) = 0.0f;
}

void satellite_member_line(int phase, int iat, const Rigid_Body_Group& g) {
  auto& st = rigid_body_state;
  const int num = st.label_number(iat);
  const int n1 = st.label_number(g.ref_atom1);
  const Vec3f x = slots3(iat, 1);
  const float phi = st.atom_sph(iat)(3);
  // Distances are taken in Cartesian space; fractional differences have no common length unit.
  auto dist = [&](const Vec3f& a, const Vec3f& b) {
    return m3::vec3_norm(m3::mat3_vec(phase_setup_state.cr_orth(phase), m3::vec3_sub(a, b)));
  };
  const float d1 = dist(g.ref1_xyz, x);
  if (d1 < 1.0e-6f)
    both("(a)", rt::OutList(" **** The distance (" + std::string(label_of(iat)) + ")-(" +
                            std::string(label_of(g.ref_atom1)) + ") is zero ****"));
  float angle = 0.0f;
  if (g.ref_atom2 != 0) {
    const float d2 = dist(g.ref2_xyz, g.ref1_xyz);
    if (d2 < 1.0e-6f) {
      window_message_writer(" *** PB of distance in the main chain ***");
      both("(a)", rt::OutList(" **** The distance (" + std::string(label_of(g.ref_atom2)) + ")-(" +
                              std::string(label_of(g.ref_atom1)) + ") is zero ****"));
    }
    const float d3 = dist(g.ref2_xyz, x);
    if (d3 < 1.0e-6f)
      both("(a)", rt::OutList(" **** The distance (" + std::string(label_of(iat)) + ")-(" +
                              std::string(label_of(g.ref_atom2)) + ") is zero ****"));
    if (d1 >= 1.0e-6f && d2 >= 1.0e-6f) {
      // Law of cosines for the angle at the first reference atom, between the second one and this
      // atom. For d1 = d2 = 1 and d3 = 1.414 it is 90 degrees. The clamp keeps rounding from
      // taking the argument outside the range of acos.
      const float c = std::clamp((d1 * d1 + d2 * d2 - d3 * d3) / (2.0f * d2 * d1), -1.0f, 1.0f);
      angle = std::acos(c) * 57.29578f;
    }
    // Without a second reference, or when a distance was zero, the angle is still 0 and the
    // shorter line below is written.
    if (std::fabs(angle) > 1.0e-7f) {
      const int n2 = st.label_number(g.ref_atom2);
      both("(' ',i2,3f6.3,f8.3,' D(',i2,'-',i2,') :',f6.3,' (',i2,'-',i2,'-',i2,') :',f8.3,' RZ:',f6.3)",
           rt::OutList(num, x(1), x(2), x(3), val(iat, 4), num, n1, d1, num, n1, n2, angle, phi));
      return;
    }
  }
  both("(1x,i2,3f6.3,f8.3,2(a,i2),2(a,f6.3))", rt::OutList(num, x(1), x(2), x(3), val(iat, 4), " D(", num, "-", n1,
                                                           ") :", d1, "                      RZ:", phi));
}

// The second pass: plain atoms and the listing of the groups.
void list_groups(int phase, int natoms, int atom_offset) {
  // Relies on the label numbers and group records left by build_groups, and repeats its counting
  // so that gnum points to the same groups.
  auto& st = rigid_body_state;
  int gnum = st.groups_before(phase);
  for (int i = 1; i <= natoms; ++i) {
    const int iat = atom_offset + i;
    const int num = st.label_number(iat);
    if (num == 0) {
      plain_atom_betas(phase, iat);
      continue;
    }
    if (num == 1) {
      ++gnum;
      const Rigid_Body_Group& g = st.group(gnum);
      const int op = g.option;
      if (op == -1 || op == -3 || op == -5) {
        window_message_writer(" ");
        put(listing_unit, "(a)", rt::OutList(""));
        both("(a,a2,a,i2)", rt::OutList(" ==> Standard option : rigid-body group ", g.name.view(), " Nr ", gnum));
        if (op == -3) both("(a)", rt::OutList(" ==> Generating spherical coordinates"));
      }
      if (op == -2) {
        // With a single reference atom the line names that atom twice.
        const int r2 = g.ref_atom2 != 0 ? g.ref_atom2 : g.ref_atom1;
        both("(a,a2,a,i2,a,a,a,a,a,i2)",
             rt::OutList(" ==> Satellite group ", g.name.view(), " Nr ", gnum, "  -> reference atoms : (",
                         label_of(g.ref_atom1), ",", label_of(r2), ") of group Nr ", g.ref_group));
      }
      if (op < 0 && op != -4)
        both("(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)",
             rt::OutList(g.name.view(), " :", g.origin(1), g.origin(2), g.origin(3), "    Theta :", g.theta,
                         "  Phi :", g.phi, "  Chi :", g.chi));
      if (op == -5) list_tls_group(g, gnum, phase);
      if (op == -1 || op == -3 || op == -5)
        both("(a)", rt::OutList(" Nr   X     Y     Z     Biso      D     Alpha     Rz"));
    }
    const Rigid_Body_Group& g = st.group(gnum);
    const int op = g.option;
    if (op == -1 || op == -3 || op == -5) {
      const Vec3f& s = st.atom_sph(iat);
      both("(1x,i2,3f6.3,4f8.3)",
           rt::OutList(num, val(iat, 1), val(iat, 2), val(iat, 3), val(iat, 4), s(1), s(2), s(3)));
    } else if (op == -2) {
      satellite_member_line(phase, iat, g);
    }
  }
}

}  // namespace

// Full set-up: builds the groups with derivatives, then writes the listings. The listing comes
// second because it needs finished positions and also converts the plain atoms' factors to betas.
void set_up_rigid_body_groups(int pattern, int phase, int natoms, int atom_offset) {
  auto& st = rigid_body_state;
  write_banner();
  st.ready(phase) = 1;
  st.built_full(phase) = true;
  if (natoms > rigid_limits::atoms) {
    const std::string line = rt::fmt("(a,i3)", " Number of atoms greater than the maximum:", rigid_limits::atoms);
    stop_with({line}, phase, "", line);
  }
  open_orientation_file(phase);
  Pass_Flags flags;
  build_groups(pattern, phase, natoms, atom_offset, true, flags);
  if (flags.listed) {
    screen("(a,i2)", rt::OutList("==========> Phase ", phase));
    put(listing_unit, "(a)", rt::OutList(""));
    put(listing_unit, "(a,i2)", rt::OutList(" ==========> Phase ", phase));
  }
  const Mat3f& oc = phase_setup_state.orth_cr(phase);
  for (int gnum = st.groups_before(phase) + 1; gnum <= st.count; ++gnum) {
    const Rigid_Body_Group& g = st.group(gnum);
    // After this pass an option 3 group is stored as option 1, so its centre of mass is printed by
    // the set-up that converts it.
    if (std::abs(g.option) != 3 || g.ipg != 1) continue;
    // The centre was summed as a Cartesian offset from the origin, so it is converted and shifted
    // like an atom.
    const Vec3f xc = m3::vec3_add(m3::mat3_vec(oc, g.cm), g.origin);
    put(listing_unit, "(a)", rt::OutList(""));
    put(listing_unit, "(a,i2,a,f8.1,a)", rt::OutList(" => Mass of RBG no.: ", gnum, " is ", g.mass, " atomic units"));
    put(listing_unit, "(a,3f9.4)",
        rt::OutList(" => Fractional coordinates of the Center of Mass:", xc(1), xc(2), xc(3)));
    put(listing_unit, "(a)", rt::OutList(""));
  }
  list_groups(phase, natoms, atom_offset);
}

void set_up_rigid_body_groups_value(int phase, int natoms, int atom_offset) {
  auto& st = rigid_body_state;
  // Three-point and TLS groups are built only by the full set-up: a phase
  // holding one that the full set-up has not yet seen gets it now.
  if (!st.built_full(phase)) {
    for (int i = 1; i <= natoms; ++i) {
      const int iat = atom_offset + i;
      if (split_group_label(label_of(iat)).number != 1) continue;
      // The option is read from the parameters because no group record exists yet for this phase.
      const int ao = std::abs(nint(val(iat, 6)));
      if (ao == 3 || ao == 5) {
        set_up_rigid_body_groups(1, phase, natoms, atom_offset);
        return;
      }
    }
  }
  st.ready(phase) = 1;
  if (natoms > rigid_limits::atoms) {
    const std::string line = rt::fmt("(a,i3)", " Number of atoms greater than the maximum:", rigid_limits::atoms);
    stop_with({line}, phase, "", line);
  }
  Pass_Flags flags;
  build_groups(1, phase, natoms, atom_offset, false, flags);
}

// Places group atoms before the regular set-up has run, with matrices taken straight from the
// cell. Groups of option 3 are left at their given positions.
void place_rigid_body_atoms(int phase, int natoms, int atom_offset) {
  if (natoms <= 0 || natoms > rigid_limits::atoms) return;
  const auto& cell = phase_cells(phase);
  // Written as a negated comparison so that a volume that is not a number also returns.
  if (!(cell.volume > 0.0f)) return;
  // The cell's matrices, as the phase's set-up stores them later.
  phase_setup_state.cr_orth(phase) = cell.Cr_Orth_cel;
  phase_setup_state.orth_cr(phase) = cell.Orth_Cr_cel;
  Pass_Flags flags;
  flags.placing = true;
  build_groups(1, phase, natoms, atom_offset, false, flags);
  auto& st = rigid_body_state;
  if (st.zchain_count(phase) > 0) {
    // The chains' listing belongs to the first cycle.
    const int cycle = st.last_cycle;
    // The cycle number is replaced just for the duration of the call and then put back, so the
    // later cycle logic sees its own value.
    st.last_cycle = -1;
    build_zchain_molecules(phase);
    st.last_cycle = cycle;
  }
  // The groups are built afresh by the first structure-factor call.
  st.ready(phase) = 0;
}

}  // namespace tessaro
