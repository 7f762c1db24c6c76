// Radial integrals of Slater-type and hydrogen-like functions against
// numerical quadrature, their derivatives by the charge, the stops of the
// hydrogen-like model and the tabulated integrals.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"
#include "tests/support/oracle.h"

namespace {

namespace t = tessaro;

// One radial function with the scattering vector q it is tested at. The field l means different
// things for the two kinds, but both run up to order 2 l, so a case has l + 1 integrals.
struct Radial_Case {
  bool hydrogen;
  int n, l;  // l: the orbital's momentum (hydrogen) or lmax / 2 (Slater)
  double z, q;
};

// Slater: r^n exp(-z r), z in inverse angstrom; hydrogen: R_nl of charge z.
const std::vector<Radial_Case> cases = {
    {false, 0, 0, 2.5, 3.0}, {false, 1, 1, 3.0, 4.0}, {false, 2, 2, 3.0, 4.0}, {false, 3, 3, 4.5, 7.0},
    {false, 2, 2, 1.7, 0.5}, {true, 1, 0, 1.0, 2.0},  {true, 2, 0, 3.0, 4.0},  {true, 2, 1, 3.0, 5.0},
    {true, 3, 1, 4.0, 6.0},  {true, 3, 2, 5.0, 3.0},  {true, 4, 3, 12.0, 9.0}, {true, 5, 2, 8.0, 10.0},
};

// Runs either model for one case. The charge is a separate argument and c.z is not read here, so
// the derivative test can shift the charge without copying the case. Element i of jl and djl
// belongs to order L = 2 i.
template <class T>
void radial(const Radial_Case& c, std::array<T, 4>& jl, std::array<T, 4>& djl, T z) {
  rt::View1<T> jv(jl.data(), 4), dv(djl.data(), 4);
  if (c.hydrogen) t::sf::hydrogen_radial_integrals<T>(c.n, c.l, 2 * c.l, z, static_cast<T>(c.q), jv, dv);
  else
    t::sf::slater_radial_integrals<T>(c.n, 2 * c.l, z, static_cast<T>(c.q), jv, dv);
}

TEST(FormFactorRadial, IntegralsAgreeWithQuadrature) {
  std::ostringstream in;
  // Writes one request for each even order of each case. A case with l = 2 gives three lines, for
  // L = 0, 2 and 4.
  for (const auto& c : cases)
    for (int big = 0; big <= 2 * c.l; big += 2) {
      if (c.hydrogen) in << "hydrogen " << c.n << " " << c.l << " " << big << " " << c.z << " " << c.q << "\n";
      else
        in << "slater " << c.n << " " << big << " " << c.z << " " << c.q << "\n";
    }
  const auto r = klvr_test::run_python("tests/refinement/structure_factors/oracles/radial_integrals.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<double> expect;
  {
    std::istringstream lines(r.out);
    std::string tag;
    double v = 0;
    while (lines >> tag >> v) expect.push_back(v);
  }
  // Runs through the expected values in the order in which the requests were written. Both loops
  // must therefore visit cases and orders alike.
  std::size_t k = 0;
  for (const auto& c : cases) {
    std::array<double, 4> jl{}, djl{};
    std::array<float, 4> jf{}, djf{};
    radial<double>(c, jl, djl, c.z);
    radial<float>(c, jf, djf, static_cast<float>(c.z));
    for (int i = 0; i <= c.l; ++i, ++k) {
      // Ends the test before expect is read past its end when the script returned too few values.
      ASSERT_LT(k, expect.size());
      const auto ki = static_cast<std::size_t>(i);
      EXPECT_NEAR(jl[ki], expect[k], 1e-9) << (c.hydrogen ? "H " : "S ") << c.n << " " << c.l << " L=" << 2 * i;
      EXPECT_NEAR(jf[ki], expect[k], 2e-5) << (c.hydrogen ? "H " : "S ") << c.n << " " << c.l << " L=" << 2 * i;
    }
    // Nothing beyond the written elements.
    for (int i = c.l + 1; i < 4; ++i) {
      // The arrays have room for four orders, and the routine must leave those above the requested
      // one untouched at zero.
      EXPECT_EQ(jl[static_cast<std::size_t>(i)], 0.0);
      EXPECT_EQ(djl[static_cast<std::size_t>(i)], 0.0);
    }
  }
  // Every value returned has been compared, with none left over.
  EXPECT_EQ(k, expect.size());
}

TEST(FormFactorRadial, ChargeDerivativesAgreeWithCentralDifferences) {
  for (const auto& c : cases) {
    std::array<double, 4> jl{}, djl{}, up{}, dn{}, scratch{};
    radial<double>(c, jl, djl, c.z);
    // The step scales with the charge: 3e-5 for z = 3. The charge goes in directly as a double, so
    // a much smaller step works than for the parameters stored in single precision.
    const double h = 1e-5 * c.z;
    radial<double>(c, up, scratch, c.z + h);
    // scratch takes the derivatives of the shifted calls, so that djl keeps those at the unshifted
    // charge.
    radial<double>(c, dn, scratch, c.z - h);
    for (int i = 0; i <= c.l; ++i) {
      const auto ki = static_cast<std::size_t>(i);
      const double fd = (up[ki] - dn[ki]) / (2 * h);
      EXPECT_NEAR(djl[ki], fd, 1e-6 * std::max(1.0, std::abs(fd)))
          << (c.hydrogen ? "H " : "S ") << c.n << " " << c.l << " L=" << 2 * i;
    }
  }
}

TEST(FormFactorRadial, NormalisedAtZeroScatteringVector) {
  for (const auto& c : cases) {
    // Only q is changed in the copy; order and charge stay those of the case.
    Radial_Case z0 = c;
    z0.q = 0.0;
    std::array<double, 4> jl{}, djl{};
    radial<double>(z0, jl, djl, c.z);
    EXPECT_NEAR(jl[0], 1.0, 1e-12) << c.n << " " << c.l;
    // The norm is 1 for every charge, so its derivative by the charge has to vanish.
    EXPECT_NEAR(djl[0], 0.0, 1e-10) << c.n << " " << c.l;
    // Spherical Bessel functions of order above 0 are zero at the origin, and so are their
    // integrals. The comparison is exact, which leaves no room for a rounding remainder at q = 0.
    for (int i = 1; i <= c.l; ++i) EXPECT_EQ(jl[static_cast<std::size_t>(i)], 0.0) << c.n << " " << c.l;
  }
}

TEST(FormFactorRadial, HydrogenLikeStopsOnBadInput) {
  // Turns a stop into the ProgramStopped exception that the checks below wait for.
  rt::throw_on_stop();
  std::array<double, 3> jl{}, djl{};
  rt::View1<double> jv(jl.data(), 3), dv(djl.data(), 3);
  // The quantum numbers must satisfy l < n, which n = 2, l = 2 breaks. The next two calls have
  // valid numbers but a charge of zero and a negative one.
  EXPECT_THROW(t::sf::hydrogen_radial_integrals<double>(2, 2, 4, 3.0, 1.0, jv, dv), rt::ProgramStopped);
  EXPECT_THROW(t::sf::hydrogen_radial_integrals<double>(3, 1, 2, 0.0, 1.0, jv, dv), rt::ProgramStopped);
  EXPECT_THROW(t::sf::hydrogen_radial_integrals<double>(3, 1, 2, -1.0, 1.0, jv, dv), rt::ProgramStopped);
}

TEST(FormFactorRadial, TabulatedIntegralsFillTheirLength) {
  // The table is global, so entries left by another test must go before this one fills its record.
  t::reset_scattering_tables();
  // The record is addressed by species and then pattern, here 3 and 2, while
  // tabulated_radial_integrals takes the pattern first.
  auto& c = t::scattering_tables.record(3, 2).species_coefficients;
  // <j0>, <j2>, <j4>, <j6>: A a B b C c D each.
  const std::array<float, 28> coef = {0.4f, 2.0f, 0.5f, 5.0f, 0.1f, 9.0f, 0.0f,   //
                                      1.2f, 3.0f, 0.7f, 1.5f, 0.0f, 0.0f, 0.05f,  //
                                      2.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f,   //
                                      3.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.2f};
  for (std::size_t k = 0; k < coef.size(); ++k) c[k] = coef[k];
  const double s2 = 0.09;
  const double j0 = 0.4 * std::exp(-2.0 * s2) + 0.5 * std::exp(-5.0 * s2) + 0.1 * std::exp(-9.0 * s2);
  // All integrals above <j0> carry the factor s2. The constant 0.05 is the seventh coefficient of
  // the second row and has no exponential.
  const double j2 = s2 * (1.2 * std::exp(-3.0 * s2) + 0.7 * std::exp(-1.5 * s2) + 0.05);
  const double j6 = s2 * (3.0 * std::exp(-6.0 * s2) - 0.2);

  // Two elements ask for <j0> and <j2> only; the length of the view decides how many are computed.
  // The fill of 9 shows that the derivatives are written as zero, since a tabulated integral does
  // not depend on a charge.
  std::array<double, 2> two{9, 9}, d2{9, 9};
  t::sf::tabulated_radial_integrals<double>(2, 3, s2, rt::View1<double>(two.data(), 2),
                                            rt::View1<double>(d2.data(), 2));
  EXPECT_NEAR(two[0], j0, 1e-7);
  EXPECT_NEAR(two[1], j2, 1e-7);
  EXPECT_EQ(d2[0], 0.0);
  EXPECT_EQ(d2[1], 0.0);

  std::array<double, 5> five{}, d5{};
  five.fill(9);
  d5.fill(9);
  t::sf::tabulated_radial_integrals<double>(2, 3, s2, rt::View1<double>(five.data(), 5),
                                            rt::View1<double>(d5.data(), 5));
  EXPECT_NEAR(five[3], j6, 1e-7);
  // The table ends at <j6>, so a fifth element has no coefficients and is set to zero.
  EXPECT_EQ(five[4], 0.0);
  for (double d : d5) EXPECT_EQ(d, 0.0);

  // No species: zeros, never a read outside the table.
  t::sf::tabulated_radial_integrals<double>(2, 0, s2, rt::View1<double>(five.data(), 5),
                                            rt::View1<double>(d5.data(), 5));
  // five still held the integrals of the previous call, so the zeros are written by this one.
  for (double v : five) EXPECT_EQ(v, 0.0);
}

}  // namespace
