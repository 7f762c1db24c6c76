// The atom-list report: one line per atom, then the anisotropic atoms with
// their tensors in the three conventions and the principal axes of their
// displacement ellipsoids.
#include <cmath>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/math/constants.h"
#include "library/math/math_3d.h"
#include "platform/runtime/format.h"

namespace klvr_atom_lists {

namespace cm = klvr_crystal_metrics;
namespace m3 = klvr_math_3d;

namespace {

// Prints one line per atom in one of two column layouts, then a second table for the atoms marked
// "aniso". The first pass also notes whether such an atom exists, so the second heading appears
// only when it has rows. There the stored tensor comes first, then its conversions; with a cell
// given, the betas become a Cartesian U matrix whose eigenvalues and eigenvectors describe the
// displacement ellipsoid. Without a cell, the conversions that need one and the principal axes are
// left out.
void line(int32_t unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

void tensor_line_first(int32_t unit, const Atom_Site_Type& a, const Tensor6& t) {
  rt::write_formatted(unit, "(t5,a,t16,a,6f12.6)",
                      rt::OutList(a.label.view(), a.aniso_kind.view(), t[0], t[1], t[2], t[3], t[4], t[5]));
}

// Starts at column 16, where tensor_line_first puts the convention name, so a converted tensor is
// labelled beneath the stored one and the atom label is not repeated.
void tensor_line(int32_t unit, std::string_view name, const Tensor6& t) {
  rt::write_formatted(unit, "(t16,a,6f12.6)", rt::OutList(name, t[0], t[1], t[2], t[3], t[4], t[5]));
}

// The principal axes of the ellipsoid of beta in the Cartesian frame of the
// cell.
void principal_axes(int32_t unit, const Tensor6& beta, const Cell_Type& cell) {
  const double pi = klvr_constants::pi;
  Tensor6 us;
  // Dividing by 2 pi^2 leaves a tensor on the fractional axes, not yet in A**2: a beta of 0.01
  // becomes about 0.000507.
  for (int k = 0; k < 6; ++k) us[static_cast<std::size_t>(k)] = static_cast<float>(beta[k] * 0.5 / pi / pi);
  // The six values are stored as 11, 22, 33, 12, 13, 23, so the off-diagonal places take indices
  // 3, 4 and 5, each used twice to keep the matrix symmetric.
  const Mat3f u = Mat3f::rows(us[0], us[3], us[4], us[3], us[1], us[5], us[4], us[5], us[2]);
  const Mat3f& m = cell.Cr_Orth_cel;
  // M U M^T carries the tensor to Cartesian axes in A**2 and keeps it symmetric for the
  // diagonalisation. In a cubic cell of 10 A, 0.000507 becomes 0.0507.
  const Mat3f uc = m3::mat3_mul(m3::mat3_mul(m, u), m3::mat3_transpose(m));
  Vec3f values;
  Mat3f vectors;
  m3::matrix_diageigen(uc, values, vectors);
  line(unit, "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)");
  for (int i = 1; i <= 3; ++i) {
    const float l = values(i);
    // A negative mean-square displacement has no real root, so that axis gets a warning in place
    // of the R.M.S. value; zero still counts as valid and gives 0. The eigenvector of value i is
    // column i of vectors.
    if (l >= 0.0f) {
      rt::write_formatted(
          unit, "(t16,f10.5,a,3(1x,f10.5),a,f14.5)",
          rt::OutList(l, "          ---(", vectors(1, i), vectors(2, i), vectors(3, i), ")", std::sqrt(l)));
    } else {
      rt::write_formatted(unit, "(t16,f10.5,a,3(1x,f10.5),a)",
                          rt::OutList(l, "          --- ", vectors(1, i), vectors(2, i), vectors(3, i),
                                      "   -> Matrix U non-positive definite!"));
    }
  }
  // A third of the eigenvalue sum, negative values included. B is 8 pi^2 times U, so a Uequiv of
  // 0.01 gives a Bequiv of about 0.79.
  const float ueq = (values(1) + values(2) + values(3)) / 3.0f;
  const float beq = static_cast<float>(static_cast<double>(ueq * 8.0f) * pi * pi);
  rt::write_formatted(unit, "(a,f8.4)", rt::OutList("               Isotropic temperature factor Uequiv(A**2): ", ueq));
  rt::write_formatted(unit, "(a,f8.4)", rt::OutList("               Isotropic temperature factor Bequiv(A**2): ", beq));
  line(unit, "");
}

// Both passes over the atoms use this one test, which keeps the decision to print the tensor table
// in step with the rows it gets.
bool is_aniso(const Atom_Site_Type& a) { return rt::eq_padded(a.thermal_kind.view(), "aniso"); }

}  // namespace

void write_atom_site_list(const Atom_Site_List_Type& list, std::optional<int32_t> layout, std::optional<int32_t> unit,
                          const Cell_Type* cell) {
  const int32_t u = unit.value_or(6);
  const int32_t lay = layout.value_or(0);
  if (list.n_atoms == 0) {
    line(u, "");
    line(u, "  => No atoms provided!");
    line(u, "");
    return;
  }
  line(u, "");
  line(u, "        Atoms information:");
  line(u, "        ------------------");
  line(u, "");
  // A layout other than 0 or 1 prints neither column headings nor atom lines, yet the loop below
  // still looks for anisotropic atoms and their table can follow.
  if (lay == 0) {
    rt::write_formatted(u, "(t5,a)",
                        rt::OutList("Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult"));
    rt::write_formatted(u, "(t5,a)", rt::OutList(std::string(75, '=')));
  } else if (lay == 1) {
    rt::write_formatted(u, "(t5,a)",
                        rt::OutList("Atom      Chem        x/a       y/b       z/c       Biso      Occ     Moment    "
                                    "Charge   Active   Mult"));
    rt::write_formatted(u, "(t5,a)", rt::OutList(std::string(102, '=')));
  }

  const int32_t n = std::min(list.n_atoms, list.atoms.size());
  bool any_aniso = false;
  for (int32_t i = 1; i <= n; ++i) {
    const Atom_Site_Type& a = list.atoms(i);
    if (is_aniso(a)) any_aniso = true;
    const std::string_view info = rt::trim(a.info.view());
    if (lay == 0) {
      rt::write_formatted(u, "(t5,a,t16,a,t21,5f10.4,i9,2x,a)",
                          rt::OutList(a.label.view(), a.element_symbol.view(), a.coords(1), a.coords(2), a.coords(3),
                                      a.b_iso, a.occupancy, a.site_multiplicity, info));
    } else if (lay == 1) {
      // The seven numbers of width 10 fill columns 21 to 90; column 96 then holds "-" for an
      // inactive atom and a blank for an active one, just before the multiplicity.
      rt::write_formatted(
          u, "(t5,a,t16,a,t21,7f10.4,t96,a,t97,i9,2x,a)",
          rt::OutList(a.label.view(), a.element_symbol.view(), a.coords(1), a.coords(2), a.coords(3), a.b_iso,
                      a.occupancy, a.moment, a.charge, a.active ? " " : "-", a.site_multiplicity, info));
    }
  }
  if (!any_aniso) return;

  line(u, "");
  line(u, "");
  rt::write_formatted(
      u, "(t5,a)",
      rt::OutList("Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23"));
  rt::write_formatted(u, "(t5,a)", rt::OutList(std::string(85, '=')));
  for (int32_t i = 1; i <= n; ++i) {
    const Atom_Site_Type& a = list.atoms(i);
    if (!is_aniso(a)) continue;
    const std::string_view kind = a.aniso_kind.view();
    tensor_line_first(u, a, a.aniso);
    Tensor6 beta{};
    // Set only in branches that have found cell non-null; the dereference of cell at the end of
    // the loop depends on that.
    bool have_beta = false;
    if (rt::eq_padded(kind, "beta")) {
      if (cell != nullptr) {
        tensor_line(u, "U_ij", cm::convert_betas_u(a.aniso, *cell));
        tensor_line(u, "B_ij", cm::convert_betas_b(a.aniso, *cell));
        beta = a.aniso;
        have_beta = true;
      }
    } else if (rt::eq_padded(kind, "u_ij")) {
      // U and B differ only by the factor 8 pi^2, so this line needs no cell, unlike the betas.
      tensor_line(u, "B_ij", cm::convert_u_b(a.aniso));
      if (cell != nullptr) {
        beta = cm::convert_u_betas(a.aniso, *cell);
        tensor_line(u, "Beta", beta);
        have_beta = true;
      }
    } else if (rt::eq_padded(kind, "b_ij")) {
      tensor_line(u, "U_ij", cm::convert_b_u(a.aniso));
      if (cell != nullptr) {
        beta = cm::convert_b_betas(a.aniso, *cell);
        tensor_line(u, "Beta", beta);
        have_beta = true;
      }
    }
    // An atom whose values are of no known convention shows them as they
    // are, without conversions or principal axes.
    if (have_beta) principal_axes(u, beta, *cell);
  }
}

}  // namespace klvr_atom_lists
