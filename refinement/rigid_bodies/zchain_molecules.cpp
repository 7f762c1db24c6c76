// Z-matrix chains: the molecule record, its conversions, the chains of a
// phase placed in the crystal, the listing of a record, and the
// connectivity search with the conversion back to a Z-matrix.
#include "refinement/rigid_bodies/zchain_molecules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/molecules/molecules.h"
#include "platform/runtime/format.h"
#include "refinement/rigid_bodies/rigid_body_output.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"

namespace tessaro {

namespace {

using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
namespace m3 = klvr_math_3d;
// Degrees in one radian. The atom slots hold angles in radians while the molecule records hold
// them in degrees, so values are multiplied by this on their way into a record.
constexpr double to_degrees = 57.29577951308232;
float& val(int a, int s) { return atom_parameters.value(a, s); }

// Angle in degrees between two vectors, from the arccosine of their normalised dot product. Both
// must have a non-zero length, as the product of the lengths is the divisor.
float angle_between(const Vec3f& u, const Vec3f& v) {
  return klvr_math_general::acosd_sp(m3::vec3_dot(u, v) / (m3::vec3_norm(u) * m3::vec3_norm(v)));
}

std::string trimmed(const std::string& s) { return std::string(rt::trim(s)); }

// The sensitivities of the chain's positions to the distances, bond angles
// and torsions (slots 9, 10, 11 of each atom, angles in radians), by
// central differences of the placement: an atom moves with every earlier
// atom it is built on.
void add_internal_sensitivities(const Rigid_Molecule_Type& r, int a1, const Mat3f& oc) {
  // The results are appended to the lists in the shared state, so the caller must have cleared
  // those lists first. r must still be a Z-matrix, because each trial below converts a shifted
  // copy of it.
  auto& st = rigid_body_state;
  const int nat = r.natoms;
  constexpr float h = 5.0e-3f;  // Angstrom, or radians for the angles
  // Atom 1 is skipped because the conversion puts it at the origin whatever its internal values
  // are.
  for (int k = 2; k <= nat; ++k)
    for (int q = 1; q <= 3; ++q) {
      // The record holds angles in degrees, so a step of 0.005 radian is applied as about 0.286
      // degrees. The quotient below still divides by 2h, which gives a derivative per radian, or
      // per Angstrom for q = 1.
      const float step = q == 1 ? h : static_cast<float>(h * to_degrees);
      Rigid_Molecule_Type up = r, down = r;
      up.i_coor[k - 1](q) += step;
      down.i_coor[k - 1](q) -= step;
      molecule_zmatrix_to_cartesian(up);
      molecule_zmatrix_to_cartesian(down);
      for (int j = 1; j <= nat; ++j) {
        const Vec3f dc = m3::vec3_scale(m3::vec3_sub(up.i_coor[j - 1], down.i_coor[j - 1]), 1.0f / (2.0f * h));
        // Drops atoms that do not depend on this value. It also drops the values the conversion
        // ignores, such as the angle and torsion of atom 2.
        if (m3::vec3_norm(dc) < 1.0e-6f) continue;
        // dc is in the chain's own frame: euler turns it into the crystal's Cartesian axes and oc
        // then makes it fractional. Slot 8 + q gives 9 for the distance, 10 for the bond angle and
        // 11 for the torsion.
        st.sensitivities(a1 + j - 1).push_back({a1 + k - 1, 8 + q, m3::mat3_vec(oc, m3::mat3_vec(r.euler, dc))});
      }
    }
}

}  // namespace

// Blanks each record in place, so the vector keeps its size, and clears the error flag that the
// connectivity search and the Z-matrix conversion raise.
void reset_zchain_molecules() {
  for (Rigid_Molecule_Type& m : zchain_molecules) m = Rigid_Molecule_Type{};
  rigid_molecule_error = false;
  rigid_molecule_error_message = rt::ftext(132);
}

// Releases the per-atom arrays and, for n of at least 1, makes them again filled with blanks and
// zeros. The other fields, such as the name, centre and orientation, are kept.
void allocate_rigid_molecule(Rigid_Molecule_Type& mol, int n) {
  mol.at_name.clear();
  mol.at_type.clear();
  mol.i_coor.clear();
  mol.biso.clear();
  mol.occ.clear();
  mol.conn.clear();
  mol.allocated = false;
  // A size below 1 only releases: allocated stays false and natoms keeps its former value, so test
  // allocated before indexing the arrays.
  if (n < 1) return;
  const auto k = static_cast<std::size_t>(n);
  mol.at_name.assign(k, rt::FixedText<6>{});
  mol.at_type.assign(k, rt::FixedText<4>{});
  mol.i_coor.assign(k, Vec3f{});
  mol.biso.assign(k, 0.0f);
  mol.occ.assign(k, 0.0f);
  mol.conn.assign(k, {0, 0, 0});
  mol.natoms = n;
  mol.allocated = true;
}

void init_rigid_molecule(Rigid_Molecule_Type& mol, int n) {
  mol = Rigid_Molecule_Type{};
  allocate_rigid_molecule(mol, n);
}

void zmatrix_atom_to_cartesian(const Vec3f& ci, Vec3f& xi, const Vec3f& xj, const Vec3f& xk, const Vec3f& xl) {
  klvr_molecules::position_from_internal(ci, xi, xj, xk, xl);
}

void cartesian_atom_to_zmatrix(Vec3f& ci, const Vec3f& xi, const Vec3f& xj, const Vec3f& xk, const Vec3f& xl) {
  klvr_molecules::internal_from_positions(ci, xi, xj, xk, xl);
}

// Converts in place and in atom order: each atom from the fourth on is built from the entries of
// its reference atoms, which must already be Cartesian by then. Atom 1 is the origin, atom 2 lies
// on the x axis and atom 3 lies in the xy plane.
void molecule_zmatrix_to_cartesian(Rigid_Molecule_Type& mol) {
  const int n = mol.natoms;
  auto& c = mol.i_coor;
  auto& k = mol.conn;
  if (n >= 1) {
    c[0] = Vec3f(0.0f, 0.0f, 0.0f);
    k[0] = {0, 0, 0};
  }
  if (n >= 2) {
    c[1] = Vec3f(c[1](1), 0.0f, 0.0f);
    k[1] = {1, 0, 0};
  }
  if (n >= 3) {
    const float d3 = c[2](1), t3 = c[2](2);
    // Atom 3 is bonded to atom 1, so its angle is measured at the origin from the x axis. A
    // distance of 1.5 with an angle of 90 gives (0, 1.5, 0).
    if (k[2][0] == 1) {
      k[2] = {1, 2, 0};
      c[2] = Vec3f(d3 * klvr_math_general::cosd_sp(t3), d3 * klvr_math_general::sind_sp(t3), 0.0f);
    } else {
      // Any first reference other than 1 is taken as a bond to atom 2. The angle is measured there
      // from the direction back to atom 1, hence 180 - t3. With atom 2 at x = 1.4, a distance of
      // 1.0 and an angle of 120, atom 3 is at (1.9, 0.866, 0).
      k[2] = {2, 1, 0};
      c[2] = Vec3f(c[1](1) + d3 * klvr_math_general::cosd_sp(180.0f - t3), d3 * klvr_math_general::sind_sp(180.0f - t3),
                   0.0f);
    }
  }
  for (int i = 4; i <= n; ++i) {
    const auto& r = k[i - 1];
    // An atom lacking a reference is passed over, and its entry keeps the internal values.
    if (r[0] == 0 || r[1] == 0 || r[2] == 0) continue;
    Vec3f x;
    // The result goes to a separate x because the atom's entry is still the input, passed by
    // reference.
    zmatrix_atom_to_cartesian(c[i - 1], x, c[r[0] - 1], c[r[1] - 1], c[r[2] - 1]);
    c[i - 1] = x;
  }
  mol.coor_type = 'C';
}

// Applies centre + Orth_Cr_cel * euler * x to each atom, so the record must hold Cartesian
// coordinates in its own frame on entry. The centre is already fractional and is added last.
void molecule_cartesian_to_fractional(Rigid_Molecule_Type& mol, const klvr_crystal_metrics::Cell_Type& cell) {
  for (int i = 1; i <= mol.natoms; ++i)
    mol.i_coor[i - 1] =
        m3::vec3_add(mol.xcentre, m3::mat3_vec(cell.Orth_Cr_cel, m3::mat3_vec(mol.euler, mol.i_coor[i - 1])));
  mol.coor_type = 'F';
  mol.in_crystal = true;
}

void build_zchain_molecules(int phase) {
  auto& st = rigid_body_state;
  int m0 = 0;
  // Chains are numbered through all phases. With 2 chains in phase 1 and 3 in phase 2, m0 is 5 for
  // phase 3 and its first chain is number 6.
  for (int q = 1; q < phase; ++q) m0 += st.zchain_count(q);
  const Mat3f& oc = phase_setup_state.orth_cr(phase);
  for (int m = m0 + 1; m <= m0 + st.zchain_count(phase); ++m) {
    const int a1 = st.zchain_first_atom(m), nat = st.zchain_atoms(m);
    const std::string first_label(rt::trim(atom_texts.label[a1 - 1].view()));
    if (nat < 3)
      rigid_output::stop_with({" => A Z-matrix chain needs at least three atoms"}, phase, first_label,
                              " Z-matrix chain with fewer than three atoms");
    // Atom 1 is left out because its slots 7 and 8 hold orientation angles of the chain, not
    // reference atoms.
    for (int j = 2; j <= nat; ++j)
      for (int s = 6; s <= 8; ++s) {
        const long r = std::lround(val(a1 + j - 1, s));
        // Atom 2 needs only a distance reference, and atom 3 a distance and an angle reference, so
        // their remaining slots may hold 0.
        if ((j == 2 && s > 6) || (j == 3 && s > 7)) continue;
        if (r < 1 || r > nat)
          rigid_output::stop_with(
              {" => Reference atom " + std::to_string(r) + " is outside the chain (1 to " + std::to_string(nat) + ")"},
              phase, atom_texts.label[a1 + j - 2].view(), " Z-matrix reference atom outside the chain");
      }
    Rigid_Molecule_Type& r = zchain_molecules[m - 1];
    // Arrays of the right size are kept from one call to the next; their contents are refilled
    // below.
    if (!r.allocated || r.natoms != nat) allocate_rigid_molecule(r, nat);
    const Group_Label lab = split_group_label(atom_texts.label[a1 - 1].view());
    st.label_prefix(a1) = lab.prefix;
    st.label_number(a1) = lab.number;
    r.name = rt::ftext(80, "RGB_" + std::string(lab.prefix.view()));
    r.connected = true;
    r.coor_type = 'Z';
    r.therm_type = "ISO";
    r.xcentre = Vec3f(val(a1, 12), val(a1, 13), val(a1, 14));
    // The order is PHI, THETA, CHI, which is slots 8, 7, 15 and not ascending slot order. The
    // matrix below takes the same order, but in radians.
    r.orient = Vec3f(static_cast<float>(val(a1, 8) * to_degrees), static_cast<float>(val(a1, 7) * to_degrees),
                     static_cast<float>(val(a1, 15) * to_degrees));
    r.euler = klvr_distances_angles::euler_rotation_matrix(val(a1, 8), val(a1, 7), val(a1, 15));
    r.in_crystal = true;
    for (int j = 1; j <= nat; ++j) {
      const int a = a1 + j - 1;
      r.at_name[j - 1] = atom_texts.label[a - 1];
      r.at_type[j - 1] = atom_texts.typ[a - 1];
      r.i_coor[j - 1] =
          Vec3f(val(a, 9), static_cast<float>(val(a, 10) * to_degrees), static_cast<float>(val(a, 11) * to_degrees));
      r.biso[j - 1] = val(a, 4);
      r.occ[j - 1] = val(a, 5);
      for (int s = 0; s < 3; ++s)
        r.conn[j - 1][static_cast<std::size_t>(s)] = static_cast<int>(std::lround(val(a, 6 + s)));
    }
    // The loop above also rounded the orientation angles in slots 7 and 8 of atom 1 into its
    // references; this discards them.
    r.conn[0] = {0, 0, 0};
    Rigid_Molecule_Type w;
    init_rigid_molecule(w, nat);
    // The conversions overwrite coordinates, so they work on this copy. r stays a Z-matrix, which
    // the numerical derivatives need further down.
    w = r;
    // The chain is listed in the first cycle only, three times: as Z-matrix, as Cartesian and as
    // fractional coordinates.
    const bool list = st.last_cycle == 1;
    if (list) list_rigid_molecule(w, 7);
    molecule_zmatrix_to_cartesian(w);
    if (list) list_rigid_molecule(w, 7);
    const int gnum = st.atom_group(a1);
    const Rigid_Body_Group& g = st.group(gnum);
    for (int j = 1; j <= nat; ++j) {
      const int a = a1 + j - 1;
      const Vec3f c = w.i_coor[j - 1];
      // atom_cart is rotated into the crystal's axes but not shifted by the centre, while the
      // spherical coordinates are taken from the unrotated chain frame.
      st.atom_cart(a) = m3::mat3_vec(r.euler, c);
      Vec3f& sph = st.atom_sph(a);
      m3::get_spheric_coord_sp(c, sph(1), sph(2), sph(3));
      // Origin and orientation of the chain move the atom as a rigid body.
      auto& list_a = st.sensitivities(a);
      // Must come before the internal sensitivities are appended, or entries from the previous
      // call would pile up.
      list_a.clear();
      // The centre is fractional and simply added to the position, so its derivatives are unit
      // vectors.
      list_a.push_back({a1, 12, Vec3f(1.0f, 0.0f, 0.0f)});
      list_a.push_back({a1, 13, Vec3f(0.0f, 1.0f, 0.0f)});
      list_a.push_back({a1, 14, Vec3f(0.0f, 0.0f, 1.0f)});
      // The derivatives of the rotation matrix are read from the group and not computed here, so
      // they must already match the angles in the slots.
      list_a.push_back({a1, 7, m3::mat3_vec(oc, m3::mat3_vec(g.d_theta, c))});
      list_a.push_back({a1, 8, m3::mat3_vec(oc, m3::mat3_vec(g.d_phi, c))});
      list_a.push_back({a1, 15, m3::mat3_vec(oc, m3::mat3_vec(g.d_chi, c))});
    }
    // Takes r and not w, which is Cartesian by now.
    add_internal_sensitivities(r, a1, oc);
    molecule_cartesian_to_fractional(w, phase_cells(phase));
    for (int j = 1; j <= nat; ++j) {
      // Slots 1 to 3 receive the final fractional position, replacing what the atoms held there.
      const int a = a1 + j - 1;
      for (int k = 1; k <= 3; ++k) val(a, k) = w.i_coor[j - 1](k);
    }
    if (list) list_rigid_molecule(w, 7);
    allocate_rigid_molecule(w, 0);
  }
}

void list_rigid_molecule(const Rigid_Molecule_Type& mol, std::optional<int> unit_opt) {
  const int unit = unit_opt.value_or(6);
  auto put = [&](std::string_view f, const rt::OutList& items) { rt::write_formatted(unit, f, items); };
  const std::string name = trimmed(mol.name);
  put("(/,/,A,A)", rt::OutList(" =>  MOLECULE of name :  ", name));
  const char t = mol.coor_type;
  // The index selects both the description and the column heads; 4 stands for an unrecognised
  // letter.
  const int kind = (t == 'C' || t == 'c')   ? 0
                   : (t == 'F' || t == 'f') ? 1
                   : (t == 'S' || t == 's') ? 2
                   : (t == 'Z' || t == 'z') ? 3
                                            : 4;
  static constexpr std::string_view kinds[5] = {"CARTESIAN COORDINATES", "FRACTIONAL COORDINATES",
                                                "SPHERICAL COORDINATES", "Z-MATRIX", "UNKNOWN "};
  put("(A)", rt::OutList("            Type of Molecular description: " + std::string(kinds[kind])));
  put("(A,I3)", rt::OutList("                          Number of atoms: ", mol.natoms));
  put("(A,3F11.5)",
      rt::OutList("         Fractional coordinates of centre: ", mol.xcentre(1), mol.xcentre(2), mol.xcentre(3)));
  const double deg = 0.017453292519943295;
  put("(A,3F11.5,A,3F9.5,A)",
      rt::OutList("   Orientation POLAR angles (PHI,THE,CHI): ", mol.orient(1), mol.orient(2), mol.orient(3),
                  " (radians:", static_cast<float>(mol.orient(1) * deg), static_cast<float>(mol.orient(2) * deg),
                  static_cast<float>(mol.orient(3) * deg), ")"));
  // The padding guarantees three characters for the tests below. Each letter counts only in its
  // own place, so "ISO" prints no tensor.
  const std::string th = mol.therm_type + "   ";
  if (th[0] == 'T') {
    const auto& v = mol.t_tls;
    put("(A,6F11.5)", rt::OutList("       T-tensor (T11,T22,T33,T12,T13,T23): ", v[0], v[1], v[2], v[3], v[4], v[5]));
  }
  if (th[1] == 'L') {
    const auto& v = mol.l_tls;
    put("(A,6F11.5)", rt::OutList("       L-tensor (L11,L22,L33,L12,L13,L23): ", v[0], v[1], v[2], v[3], v[4], v[5]));
  }
  if (th[2] == 'S') {
    const auto& s = mol.s_tls;
    put("(A,3F11.5)", rt::OutList("       S-tensor             (S11,S12,S13): ", s(1, 1), s(1, 2), s(1, 3)));
    put("(A,3F11.5)", rt::OutList("     + Refinement codes     (S21,S22,S23): ", s(2, 1), s(2, 2), s(2, 3)));
    put("(A,3F11.5)", rt::OutList("                            (S31,S32,S33): ", s(3, 1), s(3, 2), s(3, 3)));
  }
  static constexpr std::string_view heads[5] = {
      "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ",
      "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ",
      "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ",
      "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ",
      "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ "};
  put("(T29,A)", rt::OutList(heads[kind]));
  Vec3f sum(0.0f, 0.0f, 0.0f);
  for (int i = 1; i <= mol.natoms; ++i) {
    const Vec3f& c = mol.i_coor[i - 1];
    const auto& k = mol.conn[i - 1];
    put("(T29,A,2X,A,3F12.5,3I4,2F12.5)", rt::OutList(mol.at_name[i - 1].view(), mol.at_type[i - 1].view(), c(1), c(2),
                                                      c(3), k[0], k[1], k[2], mol.biso[i - 1], mol.occ[i - 1]));
    if (!(mol.at_type[i - 1].view() == "ZE  ")) sum = m3::vec3_add(sum, c);
  }
  // A mean is written for Cartesian and fractional coordinates only, as averaging distances and
  // angles gives no position.
  if (kind <= 1) {
    // A record without atoms has no centre: zeros are written.
    const float n = mol.natoms > 0 ? static_cast<float>(mol.natoms) : 1.0f;
    put("(/,/,A,3F10.5)",
        rt::OutList("  => Geometrical centre of molecule ( " + name + " ):", sum(1) / n, sum(2) / n, sum(3) / n));
  }
  put("(/,A)", rt::OutList("  => Euler Matrix of molecule ( " + name + " ):"));
  for (int i = 1; i <= 3; ++i) put("(T29,3F10.5)", rt::OutList(mol.euler(i, 1), mol.euler(i, 2), mol.euler(i, 3)));
}

// Chooses up to three earlier atoms as references for each atom, from the distances between
// Cartesian positions. Bonded atoms are preferred, with unbonded ones as a fallback. It fills conn
// but leaves the connected flag to the caller.
void Connectivity(Rigid_Molecule_Type& mol, std::optional<float> dmin_opt, std::optional<float> dmax_opt) {
  const int n = mol.natoms;
  if (n <= 0) return;
  const float dmin = dmin_opt.value_or(0.6f), dmax = dmax_opt.value_or(3.0f);
  rt::Array2<int> B(n, n, 0);
  rt::Array2<float> D(n, n, 0.0f);
  auto hydrogen = [&](int i) { return rt::trim(mol.at_name[i - 1].view()) == "H"; };
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const float r = m3::vec3_norm(m3::vec3_sub(mol.i_coor[i - 1], mol.i_coor[j - 1]));
      if (r < dmin || r > dmax || (hydrogen(i) && hydrogen(j))) continue;
      // Both tables are symmetric and 0 means no bond. B holds the lower atom number of the pair,
      // but is only tested for being positive.
      B(i, j) = B(j, i) = i;
      D(i, j) = D(j, i) = r;
    }
  // The lowest lower neighbour of p below k, other than the excluded ones.
  auto lowest_neighbour = [&](int p, int k, int ex1, int ex2) {
    for (int q = 1; q < k; ++q)
      if (q != p && q != ex1 && q != ex2 && B(p, q) > 0 && q < p) return q;
    return 0;
  };
  auto lowest_free = [&](int k, int ex1, int ex2) {
    for (int q = 1; q < k; ++q)
      if (q != ex1 && q != ex2) return q;
    return 0;
  };
  std::vector<std::array<int, 3>> c(static_cast<std::size_t>(n), {0, 0, 0});
  for (int k = 2; k <= n; ++k) {
    int n1 = 0;
    float best = 0.0f;
    // The nearest bonded earlier atom becomes N1. The strict comparison keeps the lower number
    // when distances are equal.
    for (int q = 1; q < k; ++q)
      if (D(k, q) > 0.0f && (n1 == 0 || D(k, q) < best)) n1 = q, best = D(k, q);
    if (n1 == 0) n1 = 1;
    int n2 = 0, n3 = 0;
    if (k >= 3) {
      // N2 is sought among the neighbours of N1, then among other neighbours of k, then as any
      // unused earlier atom. An atom 4 bonded only to atom 1 thus gets {1, 2, 3}.
      n2 = lowest_neighbour(n1, k, 0, 0);
      if (n2 == 0) {
        for (int q = 1; q < k && n2 == 0; ++q)
          if (q != n1 && B(k, q) > 0) n2 = q;
      }
      if (n2 == 0) n2 = lowest_free(k, n1, 0);
    }
    if (k >= 4) {
      // Following the bonds gives a torsion along the chain: if only consecutive atoms are bonded,
      // atom 4 gets {3, 2, 1}. The exclusions keep the three references distinct.
      n3 = lowest_neighbour(n2, k, n1, 0);
      if (n3 == 0) n3 = lowest_neighbour(n1, k, n2, 0);
      if (n3 == 0)
        for (int q = 1; q < k && n3 == 0; ++q)
          if (q != n1 && q != n2 && B(k, q) > 0) n3 = q;
      if (n3 == 0) n3 = lowest_free(k, n1, n2);
    }
    c[k - 1] = {n1, n2, n3};
  }
  for (int k = 1; k <= n; ++k) {
    mol.conn[k - 1] = c[k - 1];
    const auto& r = c[k - 1];
    const bool bad = (k == 2 && r[0] == 0) || (k == 3 && (r[0] == 0 || r[1] == 0)) ||
                     (k >= 4 && (r[0] == 0 || r[1] == 0 || r[2] == 0));
    if (bad) {
      rigid_molecule_error = true;
      rigid_molecule_error_message = rt::ftext(132, "Error in Connectivity: Some Index are zeros");
    }
  }
}

void Cartesian_to_Zmatrix(Rigid_Molecule_Type& mol, const klvr_crystal_metrics::Cell_Type& cell,
                          std::optional<float> dmin, std::optional<float> dmax) {
  const int n = mol.natoms;
  if (n < 3) {
    rigid_molecule_error = true;
    rigid_molecule_error_message =
        rt::ftext(132, "Error in Cartesian_to_Zmatrix: the molecule needs at least three atoms");
    return;
  }
  // A record already marked connected keeps its references, and the distance limits are then not
  // used.
  if (!mol.connected) {
    Connectivity(mol, dmin, dmax);
    if (rigid_molecule_error) {
      rigid_molecule_error_message = rt::ftext(132, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
      return;
    }
    mol.connected = true;
  }
  // x refers to the original positions, which must stay Cartesian until the end, so the results
  // are collected in w.
  const auto& x = mol.i_coor;
  Rigid_Molecule_Type w;
  init_rigid_molecule(w, n);
  w = mol;
  w.i_coor[0] = Vec3f(0.0f, 0.0f, 0.0f);
  w.conn[0] = {0, 0, 0};
  w.i_coor[1] = Vec3f(m3::vec3_norm(m3::vec3_sub(x[1], x[0])), 0.0f, 0.0f);
  w.conn[1] = {1, 0, 0};
  // The same choice between atoms 1 and 2 as in molecule_zmatrix_to_cartesian, so that converting
  // back puts atom 3 in the same place.
  if (mol.conn[2][0] == 1) {
    w.conn[2] = {1, 2, 0};
    w.i_coor[2] = Vec3f(m3::vec3_norm(m3::vec3_sub(x[2], x[0])),
                        angle_between(m3::vec3_sub(x[2], x[0]), m3::vec3_sub(x[1], x[0])), 0.0f);
  } else {
    w.conn[2] = {2, 1, 0};
    w.i_coor[2] = Vec3f(m3::vec3_norm(m3::vec3_sub(x[2], x[1])),
                        angle_between(m3::vec3_sub(x[2], x[1]), m3::vec3_sub(x[0], x[1])), 0.0f);
  }
  // Builds the axes that the Z-matrix implies: e1 from atom 1 to atom 2, e3 normal to the plane of
  // the first three atoms, and e2 in that plane on the side of atom 3. The three atoms must not
  // lie on one line, since e3 would have no length to divide by.
  const Vec3f e1 = m3::vec3_scale(m3::vec3_sub(x[1], x[0]), 1.0f / m3::vec3_norm(m3::vec3_sub(x[1], x[0])));
  Vec3f e3 = m3::cross_product_sp(e1, m3::vec3_sub(x[2], x[0]));
  e3 = m3::vec3_scale(e3, 1.0f / m3::vec3_norm(e3));
  const Vec3f e2 = m3::cross_product_sp(e3, e1);
  Mat3f f;
  // With the axes as columns, f takes the new frame to the old one; multiplying by the old euler
  // matrix on the left then leads on to the crystal.
  for (int i = 1; i <= 3; ++i) f(i, 1) = e1(i), f(i, 2) = e2(i), f(i, 3) = e3(i);
  w.euler = m3::mat3_mul(mol.euler, f);
  klvr_distances_angles::get_phithechi(w.euler, w.orient(1), w.orient(2), w.orient(3), "D");
  // The new frame starts at atom 1, which stays where it was in the crystal.
  w.xcentre = m3::vec3_add(mol.xcentre, m3::mat3_vec(cell.Orth_Cr_cel, m3::mat3_vec(mol.euler, x[0])));
  w.in_crystal = true;
  for (int i = 4; i <= n; ++i) {
    const auto& r = mol.conn[i - 1];
    if (r[0] == 0 || r[1] == 0 || r[2] == 0) {
      rigid_molecule_error = true;
      rigid_molecule_error_message =
          rt::ftext(132, "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: " +
                             std::string(mol.at_name[i - 1].view()));
      return;
    }
    // The reference positions come from x, because the earlier entries of w already hold distances
    // and angles.
    cartesian_atom_to_zmatrix(w.i_coor[i - 1], x[i - 1], x[r[0] - 1], x[r[1] - 1], x[r[2] - 1]);
  }
  w.coor_type = 'Z';
  // The record is replaced only here, so an early return leaves its coordinates as they were.
  mol = w;
}

}  // namespace tessaro
