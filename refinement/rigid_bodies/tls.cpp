// TLS groups: the tensors taken from the phase parameters, their listing and
// the diagonalisation of T and L.
#include <array>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "platform/runtime/format.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/rigid_bodies/rigid_body_output.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"

namespace tessaro {

namespace {

using rigid_output::put;
using rigid_output::screen;
using rigid_output::stop_with;

// Moves TLS tensors between the phase parameters, the group record and the listings. The copy step
// comes first: it fills the group's T, L and S and records where its parameters start, which the
// derivative code needs later. The displacement tensor at an atom is then evaluated from the group
// alone. The tensors stay in radians throughout, and conversion to degrees happens only on the way
// to a listing, where T and L are also diagonalised.
constexpr float rad2_to_deg2 = 3282.8064f;
// The tensor S is an angle times a length and takes this factor once, while L is an angle squared
// and takes its square.
constexpr float rad_to_deg = 57.29578f;

// Expands the packed order 11, 22, 33, 12, 13, 23 into a full matrix, as the diagonalisation needs
// both triangles.
rt::Mat3<float> symmetric(const std::array<float, 6>& v, float scale) {
  return rt::Mat3<float>::rows(v[0] * scale, v[3] * scale, v[4] * scale, v[3] * scale, v[1] * scale, v[5] * scale,
                               v[4] * scale, v[5] * scale, v[2] * scale);
}

void eigen_lines(const rt::Mat3<float>& m, int listing_unit, int summary_unit, bool last) {
  rt::Vec3<float> values;
  rt::Mat3<float> vectors;
  klvr_math_3d::matrix_diageigen(m, values, vectors);
  // Eigenvector i is column i of the matrix, so the row index varies along the printed line.
  for (int i = 1; i <= 3; ++i) {
    const rt::OutList items(values(i), vectors(1, i), vectors(2, i), vectors(3, i));
    put(listing_unit, "(3X,F10.4,'   ----',3(1X,F10.5))", items);
    if (last) put(summary_unit, "(3X,F10.4,'   ----',3(1X,F10.5))", items);
  }
}

}  // namespace

// On entry k0 is the number of parameter slots already used in the phase; on return it has moved
// past this group's block, ready for the next group.
void copy_tls_tensors(Rigid_Body_Group& g, int phase, int pattern, int& k0) {
  g.t.fill(0.0f);
  g.l.fill(0.0f);
  g.s.fill(0.0f);
  g.tls = 1;
  // Slots k0 + 1 to k0 + 21 must fit. With a limit of 100, k0 = 79 just fits and k0 = 80 stops the
  // program, before any slot is read.
  if (k0 >= limits::mpar - 20) {
    stop_with({"==> Dimension of MPAR = " + std::to_string(limits::mpar) +
               " too low ! Dimension required : " + std::to_string(k0 + rigid_limits::tls_block)},
              phase, std::string(atom_texts.label[static_cast<std::size_t>(g.first_atom - 1)].view()),
              "Dimension out of range with TLS option");
  }
  // Returns a reference into the parameter table, so assigning through it changes the parameter
  // itself.
  auto slot = [&](int q) -> float& { return phase_pattern_parameters.value(phase, k0 + q, pattern); };
  for (int q = 1; q <= 6; ++q) g.t[static_cast<std::size_t>(q - 1)] = slot(q);
  for (int q = 7; q <= 12; ++q) g.l[static_cast<std::size_t>(q - 7)] = slot(q);
  for (int q = 13; q <= 21; ++q) g.s[static_cast<std::size_t>(q - 13)] = slot(q);
  // S22 is not free: whatever slot 14 held is replaced so that the trace is zero. S11 = 0.02 and
  // S33 = -0.05 give 0.03. Writing it back keeps the table and the group equal.
  g.s[1] = -(g.s[0] + g.s[2]);
  slot(14) = g.s[1];
  // Must be stored before k0 advances, because the derivative kernel adds 1 to 21 to it.
  g.tls_slot = k0;
  k0 += rigid_limits::tls_block;
}

// The position is Cartesian and relative to the group's centre; at the centre itself U equals T.
// The result is packed as 11, 22, 33, 12, 13, 23.
std::array<double, 6> tls_u(const Rigid_Body_Group& g, double x, double y, double z) {
  const auto d = [](float v) { return static_cast<double>(v); };
  const double t11 = d(g.t[0]), t22 = d(g.t[1]), t33 = d(g.t[2]), t12 = d(g.t[3]), t13 = d(g.t[4]), t23 = d(g.t[5]);
  const double l11 = d(g.l[0]), l22 = d(g.l[1]), l33 = d(g.l[2]), l12 = d(g.l[3]), l13 = d(g.l[4]), l23 = d(g.l[5]);
  const double s11 = d(g.s[0]), s22 = d(g.s[1]), s33 = d(g.s[2]), s12 = d(g.s[3]), s13 = d(g.s[4]), s23 = d(g.s[5]);
  const double s21 = d(g.s[6]), s31 = d(g.s[7]), s32 = d(g.s[8]);
  // A rotation displaces an atom in proportion to its distance, so L enters with products of two
  // coordinates and S with one. With only L22 = 0.01 and z = 2, U11 is 0.04. The diagonal of S
  // appears only as differences, so U cannot fix its trace, and setting that to zero loses
  // nothing.
  return {t11 + l22 * z * z + l33 * y * y - 2 * l23 * y * z + 2 * (s21 * z - s31 * y),
          t22 + l11 * z * z + l33 * x * x - 2 * l13 * x * z + 2 * (s32 * x - s12 * z),
          t33 + l11 * y * y + l22 * x * x - 2 * l12 * x * y + 2 * (s13 * y - s23 * x),
          t12 - l33 * x * y + l23 * x * z + l13 * y * z - l12 * z * z + (s22 - s11) * z + s31 * x - s32 * y,
          t13 - l22 * x * z + l23 * x * y - l13 * y * y + l12 * y * z + (s11 - s33) * y - s21 * x + s23 * z,
          t23 - l11 * y * z - l23 * x * x + l13 * x * y + l12 * x * z + (s33 - s22) * x + s12 * y - s13 * z};
}

void list_tls_group(const Rigid_Body_Group& g, int gnum, int phase) {
  // The centre is held in Cartesian axes from the group's origin, so it is turned into crystal
  // coordinates and the origin is added before printing.
  const rt::Vec3<float> xc =
      klvr_math_3d::vec3_add(klvr_math_3d::mat3_vec(phase_setup_state.orth_cr(phase), g.cm), g.origin);
  const auto& t = g.t;
  const auto& s = g.s;
  const float k = rad2_to_deg2, d = rad_to_deg;
  // Rows of T, L (degrees^2) and S (degrees x Angstrom).
  const rt::OutList row1(t[0], t[3], t[4], g.l[0] * k, g.l[3] * k, g.l[4] * k, s[0] * d, s[3] * d, s[4] * d);
  const rt::OutList row2(t[1], t[5], g.l[1] * k, g.l[5] * k, s[6] * d, s[1] * d, s[5] * d);
  const rt::OutList row3(t[2], g.l[2] * k, s[7] * d, s[8] * d, s[2] * d);
  put(rigid_output::listing_unit, "(2A,3F6.3)",
      rt::OutList(" ==> TLS option: coord. ", "of centre of mass:", xc(1), xc(2), xc(3)));
  // The listing takes all three rows through one format, while the screen gets them one by one,
  // hence the second list. Its values must keep the order of row1, row2 and row3. For T and L just
  // the upper triangle is printed; S is printed in full.
  rt::OutList all(t[0], t[3], t[4], g.l[0] * k, g.l[3] * k, g.l[4] * k, s[0] * d, s[3] * d, s[4] * d);
  all.add(t[1]).add(t[5]).add(g.l[1] * k).add(g.l[5] * k).add(s[6] * d).add(s[1] * d).add(s[5] * d);
  all.add(t[2]).add(g.l[2] * k).add(s[7] * d).add(s[8] * d).add(s[2] * d);
  put(rigid_output::listing_unit,
      "('    |',3(f6.4,' '),'|    |', 3(f6.2,' '),'|    |',3(f6.4,' '),'|',/, ' T= |       ',2(f6.4,' '),'| L= "
      "|       ',2(f6.2,' '),'| S= |', 3(f6.4,' '),'|'/ '    |              ',(f6.4,' '),'|    |              ',(f6."
      "2,' '),'|    |', 3(f6.4,' '),'|')",
      all);
  screen("(2A,3F7.3)", rt::OutList(" ==> TLS option: coord.", " of centre of mass:", xc(1), xc(2), xc(3)));
  screen("(1X,2X,'|',3(f6.4,1X),'|',1X,2X,'|', 3(f6.2,1X),'|',1X,2X,'|',3(f6.4,1X),'|')", row1);
  screen("(1X,'T=|',7X,2(f6.4,1X),'|',1X,'L=|',7X,2(f6.2,1X),'|',1X,'S=|',3(f6.4,1X),'|')", row2);
  screen("(1X,2X,'|',14X,(f6.4,1X),'|',1X,2X,'|',14X,(f6.2,1X),'|',1X,2X,'|', 3(f6.4,1X),'|')", row3);
  write_tl_diagonalisation(g.name.view(), g.t, g.l, gnum, rigid_output::listing_unit, rigid_output::summary_unit,
                           cycle_state.current_cycle, run_control.ncy);
}

void write_tl_diagonalisation(std::string_view name, const std::array<float, 6>& t, const std::array<float, 6>& l,
                              int group, int listing_unit, int summary_unit, int cycle, int last_cycle) {
  const std::string head = "    Eigen Value ---->    Eigen vector(Orth. syst.)";
  // The listing gets the result on every call, the summary only in the last cycle.
  const bool last = cycle == last_cycle;
  const rt::OutList title_t(" => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.", group, "(", name, ")");
  put(listing_unit, "(A,I2,3A)", title_t);
  put(listing_unit, "(A)", rt::OutList(head));
  if (last) {
    put(summary_unit, "(A)", rt::OutList(""));
    put(summary_unit, "(A)", rt::OutList(" => TL-tensors of RBG defined for the refined phase(s) below:"));
    put(summary_unit, "(A)", rt::OutList(""));
    put(summary_unit, "(A,I2,3A)", title_t);
    put(summary_unit, "(A)", rt::OutList(head));
  }
  // Scaled by 100 to agree with the unit in the title: an eigenvalue of 0.025 is printed as 2.5.
  eigen_lines(symmetric(t, 100.0f), listing_unit, summary_unit, last);
  const rt::OutList title_l(" => Diagonalization of L-tensor(degrees**2) of RBG no.", group, "(", name, ")");
  put(listing_unit, "(A,I2,3A)", title_l);
  put(listing_unit, "(A)", rt::OutList(head));
  if (last) {
    put(summary_unit, "(A,I2,3A)", title_l);
    put(summary_unit, "(A)", rt::OutList(head));
  }
  // Converted to square degrees, so 0.001 in square radians is printed as about 3.283. Scaling
  // does not change the eigenvectors.
  eigen_lines(symmetric(l, rad2_to_deg2), listing_unit, summary_unit, last);
  if (last) put(summary_unit, "(A)", rt::OutList(" "));
}

}  // namespace tessaro
