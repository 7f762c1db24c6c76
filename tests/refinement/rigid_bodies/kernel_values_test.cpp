// Values of the rigid-body kernels: a rigid-body phase that describes a
// plain structure gives gemmi's |F|^2 (X-ray and neutron); the value form
// equals the full kernel without TLS; the betas of TLS atoms (the .ort
// file) equal a numpy TLS U turned into betas by cctbx.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "tests/refinement/rigid_bodies/rigid_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using rigid_test::Line;
namespace t = tessaro;

// Fractional coordinates and B of one atom. set_structure turns the table into group lines and
// oracle_input prints the same table for the Python side, so an edit to a site reaches both halves
// of the comparison. The order counts: entry 0 is the group's origin and entry 4 the plain atom.
struct Site {
  const char* el;
  double x, y, z, b;
};

// A small molecule in P 21/c: a C3O group and a plain N atom.
const Site sites[] = {{"C", 0.12, 0.08, 0.21, 1.1},
                      {"C", 0.27, 0.15, 0.18, 1.3},
                      {"C", 0.19, 0.26, 0.33, 0.9},
                      {"O", 0.05, 0.21, 0.41, 1.6},
                      {"N", 0.61, 0.37, 0.12, 0.7}};
const int hkls[][3] = {{1, 0, 0}, {0, 1, 1},  {1, 1, -1}, {2, 1, 0}, {-2, 1, 3},
                       {1, 3, 2}, {3, -2, 1}, {0, 4, -3}, {4, 2, 5}};
// Radians. The same three angles build orientation() and go into the head line's slots, so the
// offsets and the angles the kernel reads describe one orientation.
constexpr double theta = 0.7, phi = -1.1, chi = 2.3;

// Rz(phi) * Ry(theta) * Rz(chi), which turns group-frame offsets into the Cartesian crystal frame.
// set_structure applies its transpose to go the other way, so the product order here has to match
// the kernel's own convention.
rt::Mat3<double> orientation() {
  const auto rz = [](double a) {
    return rt::Mat3<double>::rows(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
  };
  const rt::Mat3<double> ry =
      rt::Mat3<double>::rows(std::cos(theta), 0, std::sin(theta), 0, 1, 0, -std::sin(theta), 0, std::cos(theta));
  // The products are added onto a default-constructed r, so this relies on Mat3 starting at zero.
  auto mul = [](const rt::Mat3<double>& a, const rt::Mat3<double>& b) {
    rt::Mat3<double> r;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        for (int k = 1; k <= 3; ++k) r(i, j) += a(i, k) * b(k, j);
    return r;
  };
  return mul(mul(rz(phi), ry), rz(chi));
}

class KernelValues : public rigid_test::RigidRun {
 protected:
  // The group lines: C1 at the origin, the others by their Cartesian
  // offsets in the group frame (KIND 1); option of the group head.
  void set_structure(double option) {
    // The cell comes first because the Cartesian matrix read below is taken from it. oracle_input
    // and the TLS test type the same cell numbers again, so all three must change together.
    set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
    set_group(1, "P 21/c");
    const auto& cr = t::phase_cells(1).Cr_Orth_cel;
    const rt::Mat3<double> m = orientation();
    std::vector<Line> lines;
    const char* labels[] = {"C1", "C2", "C3", "C4", "N"};
    for (int i = 0; i < 5; ++i) {
      Line l;
      l.label = labels[i];
      l.kind = 1;
      // C is 1, O is 2 and N is 3; the test that loads the oracle's coefficients repeats this
      // numbering.
      l.species = std::string(sites[i].el) == "C" ? 1 : (std::string(sites[i].el) == "O" ? 2 : 3);
      l.slot[3] = sites[i].b;
      l.slot[4] = 1.0;
      // Offsets from C1, still fractional; for C1 itself they are zero, which puts it at the group
      // origin.
      const double d[3] = {sites[i].x - sites[0].x, sites[i].y - sites[0].y, sites[i].z - sites[0].z};
      double c[3] = {0, 0, 0}, v[3] = {0, 0, 0};
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) c[r] += cr(r + 1, k + 1) * d[k];
      // The indices of m are swapped on purpose: for a rotation the transpose is the inverse, so
      // turning v by M gives back c.
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) v[r] += m(k + 1, r + 1) * c[k];  // M^T c
      for (int k = 0; k < 3; ++k) l.slot[static_cast<std::size_t>(8 + k)] = v[k];
      // Only the first line carries the group's option, angles and origin. The array counts from
      // 0, so slot[14] is slot 15.
      if (i == 0) {
        l.slot[5] = option;
        l.slot[6] = theta, l.slot[7] = phi, l.slot[14] = chi;
        l.slot[11] = sites[0].x, l.slot[12] = sites[0].y, l.slot[13] = sites[0].z;
      }
      // N leaves the group: it takes fractional coordinates in slots 1 to 3, and the offsets the
      // loop has just written are cleared. Its B and the 1.0 in slots 4 and 5 stay.
      if (i == 4) {
        l.kind = 0;
        l.slot[0] = sites[4].x, l.slot[1] = sites[4].y, l.slot[2] = sites[4].z;
        for (int k = 8; k < 16; ++k) l.slot[static_cast<std::size_t>(k)] = 0;
      }
      lines.push_back(l);
    }
    lines[3].typ = "O   ";
    lines[4].typ = "N   ";
    set_lines(lines);
  }

  std::string oracle_input() const {
    std::ostringstream in;
    in.precision(10);
    in << "cell 7 9 11 90 105 90\ngroup P 1 21/c 1\n";
    for (const Site& s : sites) in << "site " << s.el << ' ' << s.x << ' ' << s.y << ' ' << s.z << ' ' << s.b << '\n';
    for (const auto& h : hkls) in << "hkl " << h[0] << ' ' << h[1] << ' ' << h[2] << '\n';
    return in.str();
  }
};

TEST_F(KernelValues, GroupsThatReproduceAPlainStructureGiveGemmisSquaredStructureFactors) {
  for (const std::string mode : {"xray", "neutron"}) {
    SCOPED_TRACE(mode);
    // Starts the second mode from a fresh state, so nothing of the X-ray pass remains when the
    // neutron lengths are set.
    SetUp();
    set_structure(1.0);
    const auto r =
        klvr_test::run_python("tests/refinement/rigid_bodies/oracles/plain_structure.py", {"sf", mode}, oracle_input());
    ASSERT_EQ(r.status, 0) << r.err;
    // The scattering coefficients come from the oracle itself, so a difference in |F|^2 can't stem
    // from differing tables.
    for (const auto& c : kernel_test::oracle_rows(r.out, "coef")) {
      const int s = c[1] == "C" ? 1 : (c[1] == "O" ? 2 : 3);
      std::vector<double> v;
      for (std::size_t k = 2; k < c.size(); ++k) v.push_back(std::stod(c[k]));
      if (mode == "xray") set_species(s, v);
      else
        set_length(s, v[0]);
    }
    const auto f2 = kernel_test::oracle_rows(r.out, "f2");
    ASSERT_EQ(f2.size(), std::size(hkls));
    double strongest = 0;
    for (const auto& row : f2) strongest = std::max(strongest, std::stod(row[4]));
    // The group positions are single precision: a weak reflection is held
    // to a millionth of the strongest.
    for (const auto& row : f2) {
      const rt::Vec3<double> h(std::stod(row[1]), std::stod(row[2]), std::stod(row[3]));
      const double want = std::stod(row[4]);
      EXPECT_NEAR(value(h, 2), want, 1e-4 * want + 1e-6 * strongest) << row[1] << row[2] << row[3];
    }
  }
}

TEST_F(KernelValues, ValueFormIgnoresTlsAndEqualsTheFullKernelOfAStandardGroup) {
  set_structure(1.0);
  set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6, 0.2, 0.3);
  set_species(2, {3.05, 13.28, 2.29, 5.70, 1.55, 0.32, 0.87, 32.91, 0.25}, 8);
  set_species(3, {12.21, 0.0057, 3.13, 9.89, 2.01, 28.99, 1.17, 0.58, -11.53}, 7);
  // Taken before the TLS values are set below, while the group still has option 1; these are the
  // reference for the value form.
  std::vector<double> full;
  for (const auto& hh : hkls) full.push_back(value(rt::Vec3<double>(hh[0], hh[1], hh[2]), 1));
  // The same group as a TLS group with a large T: the value form has no
  // displacement term for group atoms.
  t::atom_parameters.value(1, 6) = 5.0f;
  // Parameters 98 to 103 hold T: 0.05 for the first three, 0.01 for the rest.
  for (int q = 1; q <= 6; ++q) t::phase_pattern_parameters.value(1, 97 + q, 1) = q <= 3 ? 0.05f : 0.01f;
  t::pattern_control.fou(1) = 1;
  for (std::size_t n = 0; n < std::size(hkls); ++n) {
    // The value form is called directly here, not through value(), so the new cycle number that
    // makes the groups rebuild has to be set by hand.
    rebuild();
    const rt::Vec3<double> h(hkls[n][0], hkls[n][1], hkls[n][2]);
    double r = 0;
    t::rigid_body_structure_factor_value<double>(1, 1, 1, t::phase_control.nsym(1), 5, 0, 1, h, s2_of(h), r);
    EXPECT_NEAR(r, full[n], 1e-9 * full[n]) << n;
    // Without this check the test would also pass if the TLS values had never taken effect.
    EXPECT_GT(std::abs(value(h, 1) - full[n]), 1e-4 * full[n]) << "the full kernel does see the TLS term";
  }
  // The value form leaves the phase angle alone.
  t::fhasen(1, 1) = -7.0f;
  rebuild();
  double r = 0;
  t::rigid_body_structure_factor_value<double>(1, 1, 1, t::phase_control.nsym(1), 5, 0, 1, rt::Vec3<double>(1, 1, -1),
                                               0.02, r);
  EXPECT_EQ(t::fhasen(1, 1), -7.0f);
}

TEST_F(KernelValues, TlsBetasOfTheOrientationFileEqualCctbxFromNumpyU) {
  set_structure(5.0);
  set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6);
  const double tl[21] = {0.011,  0.014,  0.009, 0.002,  -0.001, 0.0015,  0.0009, 0.0012, 0.0007,  0.0002, -0.0003,
                         0.0001, 0.0015, 0.0,   0.0011, 0.0004, -0.0006, 0.0008, 0.0003, -0.0005, 0.0007};
  // Entry q goes to parameter 97 + q, so the 21 values fill 98 to 118.
  for (int q = 1; q <= 21; ++q) t::phase_pattern_parameters.value(1, 97 + q, 1) = static_cast<float>(tl[q - 1]);
  t::run_identity.file_code = rt::ftext(512, "rbtls");
  // rebuild() sets this flag to true, which is why the kernel is called directly below: going
  // through value() would mark the file as written beforehand.
  t::rigid_body_state.ort_written = false;
  double r = 0;
  t::rigid_body_structure_factor<double>(1, 1, 1, t::phase_control.nsym(1), 5, 0, 2, rt::Vec3<double>(1, 2, 1), 0.05,
                                         r);
  ASSERT_TRUE(t::rigid_body_state.ort_written);
  const std::vector<std::string> ort = klvr_test::read_lines("rbtls1.ort");
  ASSERT_EQ(ort.size(), 10u);  // four TLS atoms and the plain atom, two lines each
  EXPECT_EQ(ort[8].substr(0, 14), "ATOM      N  5");
  std::ostringstream in;
  in.precision(10);
  in << "cell 7 9 11 90 105 90\ntls";
  // The set-up holds S22 at -(S11 + S33).
  for (int q = 1; q <= 21; ++q) in << ' ' << (q == 14 ? -(tl[12] + tl[14]) : tl[q - 1]);
  in << '\n';
  for (int a = 1; a <= 4; ++a) {
    // The positions are those the kernel call above left in the state, so the oracle applies TLS
    // to the same Cartesian coordinates.
    const auto& c = t::rigid_body_state.atom_cart(a);
    in << "pos " << a << ' ' << c(1) << ' ' << c(2) << ' ' << c(3) << '\n';
  }
  const auto o = klvr_test::run_python("tests/refinement/rigid_bodies/oracles/plain_structure.py", {"tls"}, in.str());
  ASSERT_EQ(o.status, 0) << o.err;
  const auto betas = kernel_test::oracle_rows(o.out, "beta");
  ASSERT_EQ(betas.size(), 4u);
  for (int a = 1; a <= 4; ++a) {
    // Two lines per atom, betas second: atom 1 is at index 1, atom 4 at index 7.
    const std::string& l = ort[static_cast<std::size_t>(2 * a - 1)];
    ASSERT_EQ(l.substr(0, 10), "BETA      ");
    for (int k = 0; k < 6; ++k) {
      // Six fields of 8 characters from column 15 on, so the last one starts at 55. They are cut
      // by position because neighbouring numbers may touch.
      const double got = std::stod(l.substr(static_cast<std::size_t>(15 + 8 * k), 8));
      EXPECT_NEAR(got, std::stod(betas[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(k + 2)]), 1.5e-5)
          << "atom " << a << " beta " << k;
    }
  }
}

}  // namespace
