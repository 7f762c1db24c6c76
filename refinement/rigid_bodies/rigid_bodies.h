// Rigid-body phases (phase type Jbt +-4): the groups of atoms that move as
// one body (standard, satellite, three-point, Z-matrix chain and TLS
// groups), their set-up once per cycle from the atom lines, and the two
// structure-factor kernels of such a phase.
//
// An atom of a rigid-body phase belongs to a group by its label: the
// characters before the first digit name the group, the number after them
// counts the atoms of the group (1 starts a new group, 0 or no digit marks
// a plain atom with its own fractional position). The slots of the atom
// lines, as the kernels read them:
//   plain atom: 1-3 x y z, 4 Biso, 5 Occ, 6 sign only (negative: listed),
//               9-14 beta11 beta22 beta33 beta12 beta13 beta23 (or Uij when
//               slot 15 is 1, turned into betas by the set-up)
//   group atom: 1-3 x y z (written by the set-up), 4 Biso, 5 Occ, 9-11 the
//               internal coordinates by KIND (0 spherical r, theta, phi;
//               1 Cartesian xc, yc, zc; 2 cylindrical rho, phi, z); on the
//               first atom of the group also 6 the option code P6, 7 THETA,
//               8 PHI, 12-14 the fractional origin X0 Y0 Z0, 15 CHI and 16
//               P16 (the reference atoms of a satellite).
// Angles in radians (the run set-up converts the lines given in degrees).
//
// Orientation of a group: M = Rz(PHI) Ry(THETA) Rz(CHI); fractional
// position = origin + Orth_Cr (M v), v the internal vector in Angstrom.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace rigid_limits {
inline constexpr int atoms = 830;          // atoms of one rigid-body phase
inline constexpr int groups = 90;          // groups of the whole run
inline constexpr int tls_first_slot = 97;  // TLS blocks start after this phase-pattern slot
inline constexpr int tls_block = 21;       // slots of one TLS group
inline constexpr int ort_unit_base = 139;  // the .ort file of phase p is on unit 139 + p
}  // namespace rigid_limits

// One contribution of a group parameter to the fractional position of an
// atom: d x / d (slot q of atom a).
struct Position_Sensitivity {
  std::int32_t atom = 0, slot = 0;
  rt::Vec3<float> dx{};
};

struct Rigid_Body_Group {
  rt::FixedText<2> name{};
  std::int32_t option = 0;  // nearest integer of P6, sign kept
  std::int32_t ipg = 0;     // 1: mass and centre of mass wanted
  std::int32_t ref_group = 0, ref_atom1 = 0, ref_atom2 = 0;
  std::int32_t first_atom = 0;  // global number of the group's first atom
  rt::Vec3<float> origin{}, ref1_xyz{}, ref2_xyz{};
  float theta = 0.0f, phi = 0.0f, chi = 0.0f;
  rt::Mat3<float> rot{}, rot_chi{}, orient{}, d_theta{}, d_phi{}, d_chi{};
  rt::Mat3<float> frame{};  // three-point groups: the frame of the three points
  float mass = 0.0f;
  rt::Vec3<float> cm{};  // Cartesian, relative to the origin
  std::int32_t tls = 0;
  std::int32_t tls_slot = 0;      // last slot before the group's 21 TLS slots
  std::array<float, 6> t{}, l{};  // T11 T22 T33 T12 T13 T23, L likewise
  std::array<float, 9> s{};       // S11 S22 S33 S12 S13 S23 S21 S31 S32
};

struct Rigid_Body_State {
  // Per atom a of all phases, at (a).
  rt::Fixed1<rt::FixedText<2>, limits::nats> label_prefix{};
  rt::Fixed1<std::int32_t, limits::nats> label_number{};
  rt::Fixed1<rt::Vec3<float>, limits::nats> atom_sph{}, atom_cart{};
  // The group of every group atom (0 for plain atoms), and the sensitivities
  // of its position to the group parameters (filled by the full set-up).
  rt::Fixed1<std::int32_t, limits::nats> atom_group{};
  rt::Array1<std::vector<Position_Sensitivity>> sensitivities =
      rt::Array1<std::vector<Position_Sensitivity>>(limits::nats);
  rt::Fixed1<Rigid_Body_Group, rigid_limits::groups> group{};
  Per_Phase<std::int32_t> ready{}, zchain_count{};
  rt::Fixed1<std::int32_t, limits::npht + 1> groups_before{};
  // True when the geometry of the phase was last built by the full set-up
  // (sensitivities and TLS tensors valid).
  Per_Phase<bool> built_full{};
  std::int32_t count = 0;
  std::int32_t last_cycle = -1;
  rt::Fixed1<std::int32_t, rigid_limits::groups> zchain_first_atom{}, zchain_atoms{};
  bool banner_done = false;
  bool ort_written = false;
  bool ort_open = false;
  std::int32_t ort_unit = 0;
};

inline Rigid_Body_State rigid_body_state;

// Back to the state of a fresh process (between runs in one process and for
// tests); the .ort file flag is kept only when keep_ort is true.
void reset_rigid_body_state(bool keep_ort = false);

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

// Prefix (the characters before the first digit, cut or blank-padded to
// two) and number (the digits from the first digit on) of an atom label.
// A label without digits gives its first two characters and 0. ok is false
// when the digits are followed by anything but blanks (O1A).
struct Group_Label {
  rt::FixedText<2> prefix{};
  std::int32_t number = 0;
  bool ok = true;
};
Group_Label split_group_label(std::string_view label);

// Mass (atomic units) of the element of a two-character symbol, upper-cased
// in place; not_found 1 (mass unchanged) when the table lacks it.
void atomic_mass_of_symbol(std::string& symbol, float& mass, int& not_found);

// The group set-up of phase `phase` with natoms atoms after atom_offset
// atoms of the earlier phases, from the current atom slots: positions,
// orientation matrices, TLS tensors (from the slots of `pattern`),
// centres of mass, the position sensitivities, listings. Stops the run on
// bad input.
void set_up_rigid_body_groups(int pattern, int phase, int natoms, int atom_offset);
// The reduced set-up of the value-only kernel: positions of standard and
// satellite groups only, no listing. Groups that need the full set-up
// (three-point, TLS) get it first.
void set_up_rigid_body_groups_value(int phase, int natoms, int atom_offset);

// The fractional positions of the group atoms of the phase written into
// their slots 1-3 from the group parameters (angles in radians), before the
// first cycle: what the run set-up works out from the positions (site
// multiplicities, occupations, content, density, ATZ) then sees the
// structure, not the placeholders of the atom lines. Standard, satellite
// and TLS groups and Z-matrix chains are placed; three-point groups are
// given by their positions. No listing; stops the run on a group that
// cannot be built.
void place_rigid_body_atoms(int phase, int natoms, int atom_offset);

// Rotation Rz(phi) Ry(theta), Rz(chi), their product and the derivatives of
// the product by theta, phi, chi.
void build_orientation(Rigid_Body_Group& g, bool with_derivatives);

// ---------------------------------------------------------------------------
// TLS
// ---------------------------------------------------------------------------

// The TL diagonalisation of group `group` on the listing unit, and on the
// summary unit when cycle is last_cycle.
void write_tl_diagonalisation(std::string_view name, const std::array<float, 6>& t, const std::array<float, 6>& l,
                              int group, int listing_unit, int summary_unit, int cycle, int last_cycle);
// Copy of the TLS tensors of group g from phase-pattern slots k0+1..k0+21
// of (phase, pattern), with S22 = -(S11 + S33) written back; k0 advances.
void copy_tls_tensors(Rigid_Body_Group& g, int phase, int pattern, int& k0);
// The TLS listing of group g on the output listing and the screen.
void list_tls_group(const Rigid_Body_Group& g, int gnum, int phase);
// Cartesian U of an atom at (x, y, z) from the TLS origin.
std::array<double, 6> tls_u(const Rigid_Body_Group& g, double x, double y, double z);

// ---------------------------------------------------------------------------
// Kernels
// ---------------------------------------------------------------------------

// deriv[(c - 1) * 6 + (q - 1)] = d v_c / d q_q of v = d Rz(phi) Ry(theta)
// (sin alpha cos(chi+rz), sin alpha sin(chi+rz), cos alpha), q = theta, phi,
// chi, d, alpha, rz.
void spherical_offset_derivatives(float theta, float phi, float chi, float d, float alpha, float rz,
                                  std::array<float, 18>& deriv);
// The 21 derivatives of E = -2 pi^2 w^T U w (w = Mr^T h) by the TLS slots,
// in slot order, for an atom at (x, y, z) from the TLS origin. The slot of
// S22, which the set-up keeps at -(S11 + S33), gets minus the sum of those
// of S11 and S33; those two include its dependence.
template <class T>
void tls_exponent_derivatives(const rt::Vec3<T>& h, const rt::Mat3<T>& mr, T x, T y, T z, std::array<T, 21>& deriv);
// Derivatives of the offset of group atom j of group g: deriv[(c-1)*6 + q-1]
// for q = theta, phi, chi (of M v) and the three internal coordinates by
// KIND (columns of M J); returns KIND(j).
int group_atom_offset_derivatives(int g, int j, std::array<float, 18>& deriv);

// The kernels (kernel_contract.h): result = m^2 |F|^2 of reflection i of
// pattern p for rigid-body phase `phase`. Instantiated for float and double.
template <class T>
void rigid_body_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                                 T s2, T& result);
template <class T>
void rigid_body_structure_factor_value(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                       const rt::Vec3<T>& h, T s2, T& result);

void structure_factor_rigid_body(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                 const rt::Vec3<float>& h, float s2, float& result);
void structure_factor_rigid_body_value(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                       const rt::Vec3<float>& h, float s2, float& result);

// Closes the .ort file once its lines are written (the kernel calls it at
// the end of its first call).
void close_orientation_file();

}  // namespace tessaro
