// The nuclear kernel: squared structure factors against gemmi (NaCl, X-ray
// and neutron) and cctbx (PbSO4 with betas and f', f'', centric and
// acentric), derivatives against central differences (also with an object
// form factor among anomalous scatterers), the sign rule, the derivative
// gate, and the edge cases of operators, species, partial structure factors
// and phase angles.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/refinement/structure_factors/kernel_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace kernel_test;
namespace sf = tessaro::sf;

constexpr double pi = 3.14159265358979;

template <class T>
T nuclear(int nat, const rt::Vec3<double>& h, double s2, int p = 1, int i = 1, int phase = 1, int offset = 0) {
  T r = T(-1);
  sf::nuclear_structure_factor<T>(p, i, phase, t::phase_control.nsym(phase), nat, offset, t::phase_control.cen(phase),
                                  rt::Vec3<T>(T(h(1)), T(h(2)), T(h(3))), T(s2), r, nullptr);
  return r;
}

// An object form factor g = (s19 + 0.1 s20 h1) + i (s21 + 0.1 s22 h2) of the
// atom's slots 19-22 at the rotated vector h.
template <class T>
void object_ff(int, int, int, int atom, T, const rt::Vec3<T>& h, T& gr, T& gi, T* dgr, T* dgi) {
  gr = sf::atom_value<T>(atom, 19) + T(0.1) * sf::atom_value<T>(atom, 20) * h(1);
  gi = sf::atom_value<T>(atom, 21) + T(0.1) * sf::atom_value<T>(atom, 22) * h(2);
  dgr[18] = T(1);
  dgr[19] = T(0.1) * h(1);
  dgi[20] = T(1);
  dgi[21] = T(0.1) * h(2);
}

struct Oracle_Coefficients {
  std::vector<std::vector<double>> coef;  // by element, in the order printed
  std::vector<std::vector<double>> anom;  // f', f'' by element
  std::vector<std::array<double, 5>> f2;  // h k l value [value2]
};

Oracle_Coefficients run_oracle(const std::string& script, const std::vector<std::string>& args) {
  const auto r = klvr_test::run_python("tests/refinement/structure_factors/oracles/" + script, args);
  EXPECT_EQ(r.status, 0) << r.err;
  Oracle_Coefficients o;
  for (const auto& w : oracle_rows(r.out, "coef")) {
    std::vector<double> c;
    for (std::size_t j = 2; j < w.size(); ++j) c.push_back(std::stod(w[j]));
    o.coef.push_back(c);
  }
  for (const auto& w : oracle_rows(r.out, "anom")) o.anom.push_back({std::stod(w[2]), std::stod(w[3])});
  for (const auto& w : oracle_rows(r.out, "f2")) {
    std::array<double, 5> v{};
    for (std::size_t j = 1; j < w.size() && j <= 5; ++j) v[j - 1] = std::stod(w[j]);
    o.f2.push_back(v);
  }
  EXPECT_FALSE(o.f2.empty()) << r.out << r.err;
  return o;
}

class StructureFactorNuclear : public KernelRun {
 protected:
  // PbSO4 on the oracle's atoms: occupancies as the program keeps them
  // (half the full site on the mirror of P n m a). With `object`, a sixth
  // atom with an object form factor on a general site.
  void pbso4(const std::string& group, const Oracle_Coefficients* o, bool object) {
    set_group(1, group);
    const bool pnma = group == "P n m a";
    const std::vector<double> z = {82, 16, 8};
    const std::vector<std::vector<double>> fallback = {
        {31.0617, 0.6902, 13.0637, 2.3576, 18.442, 8.618, 5.9696, 47.2579, 13.4118},
        {6.9053, 1.4679, 5.2034, 22.2151, 1.4379, 0.2536, 1.5863, 56.172, 0.8669},
        {3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508}};
    // Cu K-alpha1 f', f'' (the oracle's, when it is given).
    const double fp[3] = {-3.948, 0.333, 0.0494}, fpp[3] = {8.501, 0.5567, 0.0322};
    for (int s = 1; s <= 3; ++s) {
      const auto j = static_cast<std::size_t>(s - 1);
      set_species(s, o ? o->coef[j] : fallback[j], z[j], o ? o->anom[j][0] : fp[j], o ? o->anom[j][1] : fpp[j]);
    }
    const double half = pnma ? 0.5 : 1.0;
    set_atom(1, {1, 0.1879, 0.25, 0.1670, 0, half, 2, {0.0040, 0.0090, 0.0060, 0.0, 0.0008, 0.0}});
    set_atom(2, {2, 0.0654, 0.25, 0.6844, 0, half, 2, {0.0030, 0.0070, 0.0050, 0.0, -0.0005, 0.0}});
    set_atom(3, {3, 0.9080, 0.25, 0.5950, 0, half, 2, {0.0050, 0.0110, 0.0080, 0.0, 0.0010, 0.0}});
    set_atom(4, {3, 0.1940, 0.25, 0.5430, 0, half, 2, {0.0060, 0.0100, 0.0070, 0.0, -0.0012, 0.0}});
    set_atom(5, {3, 0.0810, 0.0260, 0.8090, 0, 1.0, 2, {0.0055, 0.0120, 0.0075, 0.0015, -0.0009, 0.0020}});
    t::phase_control.nat(1) = 5;
    if (object) {
      set_atom(6, {-3, 0.33, 0.12, 0.71, 0.9, 0.6, 4, {0.004, 0.006, 0.005, 0.001, 0.0005, -0.0007}, "GFFX"});
      t::atom_parameters.value(6, 19) = 0.7f;
      t::atom_parameters.value(6, 20) = 0.05f;
      t::atom_parameters.value(6, 21) = 0.4f;
      t::atom_parameters.value(6, 22) = -0.03f;
      t::phase_control.nat(1) = 6;
      sf::form_factor_hooks<float>().generalized_form_factor = &object_ff<float>;
      sf::form_factor_hooks<double>().generalized_form_factor = &object_ff<double>;
    }
  }
  static double s2_of(const rt::Vec3<double>& h) {
    return (h(1) * h(1) / (8.482 * 8.482) + h(2) * h(2) / (5.398 * 5.398) + h(3) * h(3) / (6.959 * 6.959)) / 4;
  }
};

// ---------------------------------------------------------------------------
// Values against the independent libraries
// ---------------------------------------------------------------------------

TEST_F(StructureFactorNuclear, NaClAgreesWithGemmiXrayAndNeutron) {
  for (const std::string mode : {"xray", "neutron"}) {
    SCOPED_TRACE(mode);
    const Oracle_Coefficients o = run_oracle("nuclear_gemmi.py", {mode});
    ASSERT_EQ(o.coef.size(), 2u);
    set_group(1, "F m -3 m");
    ASSERT_EQ(t::phase_control.nsym(1), 24);
    ASSERT_EQ(t::phase_state.sym_factor_sq(1), 64);
    // gemmi's neutron F^2 is in fm^2, the program's lengths in 1e-12 cm.
    const double unit = mode == "xray" ? 1.0 : 100.0;
    for (int s = 1; s <= 2; ++s) {
      const auto& c = o.coef[static_cast<std::size_t>(s - 1)];
      if (mode == "xray") set_species(s, c);
      else
        set_length(s, c[0] / 10.0);
    }
    set_atom(1, {1, 0.0, 0.0, 0.0, 0.80, 1.0 / 48.0});
    set_atom(2, {2, 0.5, 0.5, 0.5, 1.10, 1.0 / 48.0});
    for (const auto& row : o.f2) {
      const rt::Vec3<double> h(row[0], row[1], row[2]);
      const double s2 = (row[0] * row[0] + row[1] * row[1] + row[2] * row[2]) / (4 * 5.64 * 5.64);
      const double want = row[3] / unit;
      EXPECT_NEAR(nuclear<float>(2, h, s2), want, 1e-5 * want) << row[0] << row[1] << row[2];
      EXPECT_NEAR(nuclear<double>(2, h, s2), want, 1e-6 * want) << row[0] << row[1] << row[2];
    }
  }
}

TEST_F(StructureFactorNuclear, PbSO4AgreesWithCctbxCentricAndAcentric) {
  for (const std::string group : {"P n m a", "P 21 21 21"}) {
    SCOPED_TRACE(group);
    const Oracle_Coefficients o = run_oracle("nuclear_cctbx.py", {group});
    ASSERT_EQ(o.coef.size(), 3u);
    ASSERT_EQ(o.anom.size(), 3u);
    pbso4(group, &o, false);
    EXPECT_EQ(t::phase_control.cen(1), group == "P n m a" ? 2 : 1);
    // Float accuracy: relative to each value and to the strongest one.
    double strongest = 0;
    for (const auto& row : o.f2) strongest = std::max(strongest, row[3]);
    for (const auto& row : o.f2) {
      const rt::Vec3<double> h(row[0], row[1], row[2]);
      // Friedel average for a powder list, |F(h)|^2 for an intensity list.
      t::phase_control.irf(1)(1) = 0;
      EXPECT_NEAR(nuclear<float>(5, h, s2_of(h)), row[3], 1e-5 * row[3] + 1e-6 * strongest)
          << row[0] << row[1] << row[2];
      t::phase_control.irf(1)(1) = 4;
      EXPECT_NEAR(nuclear<float>(5, h, s2_of(h)), row[4], 1e-5 * row[4] + 1e-6 * strongest)
          << row[0] << row[1] << row[2];
      EXPECT_NEAR(nuclear<double>(5, h, s2_of(h)), row[4], 1e-5 * row[4] + 1e-6 * strongest)
          << row[0] << row[1] << row[2];
    }
  }
}

// ---------------------------------------------------------------------------
// Derivatives
// ---------------------------------------------------------------------------

struct Derivative_Case {
  const char* group;
  int irf, ipow;
  bool partial;  // a partial structure factor supplied with the reflection
};

TEST_F(StructureFactorNuclear, DerivativesMatchCentralDifferences) {
  const Derivative_Case cases[] = {
      {"P n m a", 0, 0, false},     // centric, Friedel average
      {"P 21 21 21", 0, 0, false},  // acentric, Friedel average
      {"P 21 21 21", 4, 1, false},  // intensity list: |F(H)|^2
      {"P 21 21 21", 4, 2, false},  // |ipow| >= 2: back to the average
      {"P 21 21 21", 3, 0, true},   // partial amplitude added
      {"P 21 21 21", -4, 0, true},  // partial amplitude, |F(H)|^2
  };
  const std::vector<rt::Vec3<double>> hkl = {{1, 1, 1}, {3, 1, 2}, {2, 3, 1}, {-4, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " Irf " + std::to_string(c.irf) + " ipow " + std::to_string(c.ipow));
    SetUp();
    pbso4(c.group, nullptr, true);
    t::phase_control.irf(1)(1) = c.irf;
    t::reflection_phases.ipow(1)(1) = c.ipow;
    std::vector<std::pair<int, int>> params;  // (atom, slot) of parameter k at [k - 1]
    for (int a = 1; a <= 6; ++a)
      for (int q : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) params.emplace_back(a, q);
    for (int q = 19; q <= 22; ++q) params.emplace_back(6, q);
    for (std::size_t k = 0; k < params.size(); ++k) refine(params[k].first, params[k].second, static_cast<int>(k + 1));
    for (std::size_t r = 0; r < hkl.size(); ++r) {
      const rt::Vec3<double>& h = hkl[r];
      const int row = static_cast<int>(r + 1);
      if (c.partial) {
        t::asfa(row, 1) = 12.5f;
        t::bsfa(row, 1) = -7.25f;
      }
      clear_rows();
      const double f2 = nuclear<double>(6, h, s2_of(h), 1, row);
      const float f2f = nuclear<float>(6, h, s2_of(h), 1, row);
      EXPECT_NEAR(f2f, f2, 1e-4 * f2);
      const std::vector<double> row_d(&t::deriv_double(1), &t::deriv_double(1) + params.size());
      const std::vector<float> row_f(&t::deriv(1), &t::deriv(1) + params.size());
      double biggest = 0;
      for (double v : row_d) biggest = std::max(biggest, std::abs(v));
      for (std::size_t k = 1; k <= params.size(); ++k) {
        const auto [a, q] = params[k - 1];
        const double step = q <= 3 ? 2.5e-4 : (q >= 13 && q <= 18 ? 2e-5 : 1e-2);
        const double fd = central_difference(t::atom_parameters.value(a, q), step,
                                             [&] { return nuclear<double>(6, h, s2_of(h), 1, row); });
        const double an = row_d[k - 1];
        EXPECT_NEAR(an, fd, 1e-6 * std::abs(fd) + 1e-9 * biggest)
            << "atom " << a << " slot " << q << " hkl " << h(1) << h(2) << h(3);
        EXPECT_NEAR(row_f[k - 1], an, 1e-4 * std::abs(an) + 1e-6 * biggest) << "float, atom " << a << " slot " << q;
      }
    }
  }
}

// An atom whose betas are all zero (+0 or -0) takes the factor 1 without
// the exponential: the bits of an exponent so small that the exponential
// rounds to 1, value and derivative row alike; a single beta that is not
// zero, any of the six, is not left out.
TEST_F(StructureFactorNuclear, BetasAllZeroGiveTheBitsOfTheExponentialOfZero) {
  const std::vector<rt::Vec3<double>> hkl = {{1, 1, 1}, {3, 1, 2}, {-4, 2, 3}, {0, 6, 0}};
  struct Beta_Case {
    const char* what;
    std::array<float, 6> beta;
  };
  const Beta_Case zero = {"all +0", {0, 0, 0, 0, 0, 0}};
  const Beta_Case same_bits[] = {{"all -0", {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f}},
                                 {"beta11 1e-30: the exponential rounds to 1", {1e-30f, 0, 0, 0, 0, 0}}};
  const auto f2_and_row = [&](const std::array<float, 6>& beta, const rt::Vec3<double>& h) {
    pbso4("P 21 21 21", nullptr, false);
    for (int q = 0; q < 6; ++q) t::atom_parameters.value(5, 13 + q) = beta[static_cast<std::size_t>(q)];
    for (int q = 1; q <= 6; ++q) refine(5, 12 + q, q);
    refine(5, 1, 7);
    clear_rows();
    std::vector<float> out{nuclear<float>(5, h, s2_of(h))};
    for (int k = 1; k <= 7; ++k) out.push_back(t::deriv(k));
    return out;
  };
  for (const auto& h : hkl) {
    SCOPED_TRACE(std::to_string(h(1)) + " " + std::to_string(h(2)) + " " + std::to_string(h(3)));
    const std::vector<float> base = f2_and_row(zero.beta, h);
    for (const Beta_Case& c : same_bits) {
      SCOPED_TRACE(c.what);
      const std::vector<float> other = f2_and_row(c.beta, h);
      for (std::size_t k = 0; k < base.size(); ++k) EXPECT_EQ(std::memcmp(&other[k], &base[k], sizeof(float)), 0) << k;
    }
    for (int q = 0; q < 6; ++q) {
      std::array<float, 6> beta{};
      beta[static_cast<std::size_t>(q)] = 0.02f;
      const float f2 = f2_and_row(beta, h)[0];
      // exp(-beta_q quad_q) over the images of atom 5 moves the value; of
      // (0 k 0) only beta22 sees anything.
      if (h(1) == 0 && h(3) == 0 && q != 1) continue;
      EXPECT_NE(f2, base[0]) << "beta " << q + 1;
    }
  }
}

// Atoms without betas or an object form factor that are summed over all
// the operators go four at a time; In = 1, Fin = Nsym lists the same
// operators one by one. Either way the bits are the same, value and
// derivative row, float and double, for 1 to 9 atoms (the last group 1 to 4
// atoms), centric and acentric, with every atom or every other one alone
// and an anisotropic atom among them.
TEST_F(StructureFactorNuclear, AtomsSummedFourAtATimeKeepTheBitsOfOneByOne) {
  const std::vector<rt::Vec3<double>> hkl = {{1, 1, 1}, {3, 1, 2}, {-4, 2, 3}, {0, 6, 0}};
  const auto f2_and_row = [&]<class T>(T, const char* group, int nat, int alone, int aniso, const rt::Vec3<double>& h) {
    SetUp();
    set_group(1, group);
    set_species(1, {6.0, 2.0, 3.0, 15.0, 0, 0, 0, 0, 0.5}, 0, 0.2, 0.9);
    set_length(2, -0.374);
    for (int a = 1; a <= nat; ++a) {
      Atom at{1 + a % 2, 0.05 + 0.093 * a, 0.71 - 0.061 * a, 0.13 + 0.117 * a, 0.3 + 0.1 * a, 1.0 - 0.05 * a};
      if (a == aniso) at = {1, at.x, at.y, at.z, 0, at.occ, 2, {0.004, 0.006, 0.005, 0.001, -0.002, 0.0008}};
      set_atom(a, at);
      // Every atom alone (alone = 1) or every other one (2), or none (0).
      if (alone != 0 && a % alone == 0) {
        t::atom_state.in[static_cast<std::size_t>(a - 1)] = 1;
        t::atom_state.fin[static_cast<std::size_t>(a - 1)] = t::phase_control.nsym(1);
      }
      for (int q = 1; q <= 5; ++q) refine(a, q, 5 * (a - 1) + q);
    }
    t::phase_control.nat(1) = nat;
    clear_rows();
    std::vector<T> out{nuclear<T>(nat, h, 0.17)};
    for (int k = 1; k <= 5 * nat; ++k) out.push_back(sf::derivative_row<T>()(k));
    return out;
  };
  const auto same_bits = [&]<class T>(T zero) {
    for (const char* group : {"P 21 21 21", "P n m a"})
      for (int nat = 1; nat <= 9; ++nat)
        for (const int aniso : {0, 3})
          for (const auto& h : hkl) {
            SCOPED_TRACE(std::string(group) + ", " + std::to_string(nat) + " atoms, anisotropic atom " +
                         std::to_string(aniso) + ", hkl " + std::to_string(h(1)) + " " + std::to_string(h(2)) + " " +
                         std::to_string(h(3)) + (sizeof(T) == 4 ? ", float" : ", double"));
            const std::vector<T> lanes = f2_and_row(zero, group, nat, 0, aniso, h);
            ASSERT_GT(lanes[0], T(0));
            for (const int alone : {1, 2}) {
              const std::vector<T> other = f2_and_row(zero, group, nat, alone, aniso, h);
              for (std::size_t k = 0; k < lanes.size(); ++k)
                EXPECT_EQ(std::memcmp(&other[k], &lanes[k], sizeof(T)), 0) << "alone " << alone << ", entry " << k;
            }
          }
  };
  same_bits(0.0f);
  same_bits(0.0);
}

// The derivative by a parameter is the multiplier times the derivative by
// the quantity (the chain rule), whatever its sign or size.
TEST_F(StructureFactorNuclear, DerivativeTakesTheWholeMultiplier) {
  pbso4("P 21 21 21", nullptr, false);
  const rt::Vec3<double> h(3, 1, 2);
  refine(1, 1, 1, 1.0f);
  refine(2, 4, 2, 1.0f);
  clear_rows();
  nuclear<double>(5, h, s2_of(h));
  const double dx = t::deriv_double(1), db = t::deriv_double(2);
  ASSERT_NE(dx, 0.0);
  ASSERT_NE(db, 0.0);
  struct {
    float m;
    double factor;
  } table[] = {{-0.5f, -0.5}, {2.0f, 2.0}, {0.0f, 0.0}, {-3.0f, -3.0}};
  for (const auto& e : table) {
    refine(1, 1, 1, e.m);
    refine(2, 4, 2, e.m);
    clear_rows();
    nuclear<double>(5, h, s2_of(h));
    EXPECT_DOUBLE_EQ(t::deriv_double(1), e.factor * dx) << e.m;
    EXPECT_DOUBLE_EQ(t::deriv_double(2), e.factor * db) << e.m;
  }
  // Two parameters under one number add; the kernel never clears the row.
  refine(1, 1, 1, 1.0f);
  refine(2, 4, 1, 1.0f);
  t::deriv_double.fill(0.0);
  t::deriv_double(1) = 100.0;
  nuclear<double>(5, h, s2_of(h));
  EXPECT_NEAR(t::deriv_double(1), 100.0 + dx + db, 1e-9 * (std::abs(dx) + std::abs(db) + 100));
}

TEST_F(StructureFactorNuclear, SlotsAndGateLeaveTheRowAlone) {
  pbso4("P 21 21 21", nullptr, false);
  const rt::Vec3<double> h(2, 3, 1);
  // N_t < 2: betas numbered but not differentiated.
  t::atom_texts.n_t[0] = 0;
  refine(1, 13, 1);
  refine(1, 16, 2);
  refine(1, 1, 3);
  refine(2, 13, 4);  // N_t 2: differentiated
  clear_rows();
  nuclear<double>(5, h, s2_of(h));
  EXPECT_EQ(t::deriv_double(1), 0.0);
  EXPECT_EQ(t::deriv_double(2), 0.0);
  EXPECT_NE(t::deriv_double(3), 0.0);
  EXPECT_NE(t::deriv_double(4), 0.0);

  struct {
    const char* what;
    int nref, cry;
    bool fixed;
  } closed[] = {{"no refined parameter", 0, 0, false},
                {"Cry 2", 4, 2, false},
                {"Cry -3", 4, -3, false},
                {"atoms of the phase fixed", 4, 0, true}};
  for (const auto& g : closed) {
    t::run_control.nref_par = g.nref;
    t::run_control.cry = g.cry;
    t::phase_atoms_fixed(1) = g.fixed;
    t::deriv_double.fill(5.0);
    t::deriv.fill(5.0f);
    const double v = nuclear<double>(5, h, s2_of(h));
    nuclear<float>(5, h, s2_of(h));
    EXPECT_GT(v, 0.0) << g.what;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(t::deriv_double(k), 5.0) << g.what;
      EXPECT_EQ(t::deriv(k), 5.0f) << g.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Edge cases
// ---------------------------------------------------------------------------

TEST_F(StructureFactorNuclear, CentricReducedSetEqualsTheFullAcentricList) {
  // P -1 with anomalous scatterers: Cen = 2 on {x,y,z} equals Cen = 1 on
  // {x,y,z; -x,-y,-z}, values and derivatives.
  set_species(1, {10.0, 2.0, 5.0, 20.0, 0, 0, 0, 0, 1.0}, 26, -1.2, 3.4);
  set_species(2, {3.0, 13.0, 2.0, 5.0, 0, 0, 0, 0, 0.25}, 8, 0.05, 0.03);
  set_atom(1, {1, 0.12, 0.31, 0.77, 0.5, 1.0, 2, {0.004, 0.006, 0.005, 0.001, -0.002, 0.0008}});
  set_atom(2, {2, 0.41, 0.07, 0.23, 0.9, 0.8, 0});
  int k = 0;
  for (int a = 1; a <= 2; ++a)
    for (int q : {1, 2, 3, 4, 5, 13, 16}) refine(a, q, ++k);
  const rt::Vec3<double> h(2, -1, 3);
  const double s2 = 0.21;
  set_operators(1, {"x,y,z"}, 2);
  clear_rows();
  const double centric = nuclear<double>(2, h, s2);
  const std::vector<double> dc(&t::deriv_double(1), &t::deriv_double(1) + k);
  set_operators(1, {"x,y,z", "-x,-y,-z"}, 1);
  clear_rows();
  EXPECT_NEAR(nuclear<double>(2, h, s2), centric, 1e-12 * centric);
  for (int j = 1; j <= k; ++j) EXPECT_NEAR(t::deriv_double(j), dc[static_cast<std::size_t>(j - 1)], 1e-9) << j;
  // Centric: F(-H) = F(H).
  t::phase_control.irf(1)(1) = 4;
  set_operators(1, {"x,y,z"}, 2);
  EXPECT_NEAR(nuclear<double>(2, h, s2), nuclear<double>(2, rt::Vec3<double>(-2, 1, -3), s2), 1e-9);
}

TEST_F(StructureFactorNuclear, OperatorRangesOfAnAtom) {
  const std::vector<std::string> ops = {"x,y,z", "-x,y+1/2,-z", "x+1/2,-y,z", "-x+1/2,-y+1/2,z", "y,x,-z"};
  set_species(1, {5.0, 3.0, 0, 0, 0, 0, 0, 0, 1.0}, 0, 0.3, 1.1);
  const Atom at{1, 0.11, 0.23, 0.37, 0.4, 1.0};
  const rt::Vec3<double> h(1, 2, 3);
  // In = 3, Fin = 5: operators 1, 4, 5.
  set_operators(1, {ops[0], ops[3], ops[4]}, 1);
  set_atom(1, at);
  const double want = nuclear<double>(1, h, 0.1);
  set_operators(1, ops, 1);
  t::atom_state.in[0] = 3;
  t::atom_state.fin[0] = 5;
  EXPECT_NEAR(nuclear<double>(1, h, 0.1), want, 1e-12);
  // In = 1, Fin = 2: operators 1 and 2; In = 0: all five.
  t::atom_state.in[0] = 1;
  t::atom_state.fin[0] = 2;
  const double two = nuclear<double>(1, h, 0.1);
  t::atom_state.in[0] = 0;
  const double all = nuclear<double>(1, h, 0.1);
  set_operators(1, {ops[0], ops[1]}, 1);
  EXPECT_NEAR(two, nuclear<double>(1, h, 0.1), 1e-12);
  set_operators(1, ops, 1);
  t::atom_state.fin[0] = 0;
  t::atom_state.in[0] = 4;
  EXPECT_NEAR(nuclear<double>(1, h, 0.1), all, 1e-12);
  // Fin < In: no operator, nothing scattered.
  t::atom_state.in[0] = 4;
  t::atom_state.fin[0] = 2;
  EXPECT_EQ(nuclear<double>(1, h, 0.1), 0.0);
}

TEST_F(StructureFactorNuclear, ScatteringFactorKinds) {
  set_operators(1, {"x,y,z"}, 1);
  const double s2 = 0.09;
  // The values as the state blocks hold them (single precision).
  const double biso = 0.6f, occ = 0.7f, fp = 0.4f, fpp = 1.3f;
  const double tiso = std::exp(-s2 * biso);
  const double fx = 2.0 + 6.0 * std::exp(-1.5 * s2) + 3.0 * std::exp(-10.0 * s2) + fp;
  struct {
    const char* what;
    int species;
    int jtyp;
    double f, fpp;  // expected f (with f') and f''
  } table[] = {
      {"species 0", 0, 0, 1.0, 0.0},
      {"gaussians, f', f''", 1, 0, fx, fpp},
      {"Mott-Bethe", 1, 4, (26.0 - fx) * 0.023934 / s2, fpp},
      {"Mott-Bethe, Jtyp -4", 1, -4, (26.0 - fx) * 0.023934 / s2, fpp},
  };
  set_species(1, {6.0, 1.5, 3.0, 10.0, 0, 0, 0, 0, 2.0}, 26, 0.4, 1.3);
  for (const auto& e : table) {
    set_atom(1, {e.species, 0, 0, 0, 0.6, 0.7});
    t::phase_control.job_phase(1)(1) = e.jtyp;
    const double want = (e.f * e.f + e.fpp * e.fpp) * occ * occ * tiso * tiso;
    EXPECT_NEAR(nuclear<double>(1, {1, 0, 0}, s2), want, 1e-9 * want) << e.what;
  }
  // A negative species: f = 1, the whole amplitude from the object form factor.
  t::phase_control.job_phase(1)(1) = 0;
  set_atom(1, {-1, 0, 0, 0, 0.6, 0.7, 4, {}, "GFFX"});
  t::atom_parameters.value(1, 19) = 0.7f;
  t::atom_parameters.value(1, 21) = 0.4f;
  EXPECT_THROW(nuclear<double>(1, {1, 0, 0}, s2), rt::ProgramStopped);  // no form-factor routine
  sf::form_factor_hooks<double>().generalized_form_factor = &object_ff<double>;
  const double g2 = double(0.7f) * double(0.7f) + double(0.4f) * double(0.4f);
  EXPECT_NEAR(nuclear<double>(1, {1, 0, 0}, s2), g2 * occ * occ * tiso * tiso, 1e-12);
  // A tabulated species (Nsc < 0): linear interpolation at 2000 sin(theta)/lambda, plus f'.
  t::pattern_control.nsc(1) = -1;
  auto& rec = t::scattering_tables.record(1, 1);
  rec.table_points = 3;
  rec.table_abscissa[0] = 0.0f;
  rec.table_abscissa[1] = 500.0f;
  rec.table_abscissa[2] = 1000.0f;
  rec.species_coefficients[0] = 10.0f;
  rec.species_coefficients[1] = 8.0f;
  rec.species_coefficients[2] = 5.0f;
  set_atom(1, {1, 0, 0, 0, 0.6, 0.7});
  const double x = 2000 * std::sqrt(s2);  // 600
  const double f = 8.0 + (5.0 - 8.0) * (x - 500) / 500 + fp;
  const double want = (f * f + fpp * fpp) * occ * occ * tiso * tiso;
  EXPECT_NEAR(nuclear<double>(1, {1, 0, 0}, s2), want, 1e-6 * want);
}

TEST_F(StructureFactorNuclear, AmplitudesAndPartialStructureFactors) {
  // No atoms: result 0 and a zero amplitude stored.
  set_operators(1, {"x,y,z"}, 1, 2);  // two centring translations: c_amp 2, c_sq 4
  refine(1, 1, 1);
  t::asfa(1, 1) = 7.0f;
  t::bsfa(1, 1) = 7.0f;
  clear_rows();
  EXPECT_EQ(nuclear<float>(0, {1, 1, 0}, 0.1), 0.0f);
  EXPECT_EQ(t::asfa(1, 1), 0.0f);
  EXPECT_EQ(t::bsfa(1, 1), 0.0f);
  EXPECT_EQ(t::deriv(1), 0.0f);
  // Irf 3 with no atoms: c_sq (A0^2 + B0^2), A0 = ASFA / c_amp, kept.
  t::phase_control.irf(1)(1) = 3;
  t::asfa(1, 1) = 3.0f;
  t::bsfa(1, 1) = 4.0f;
  EXPECT_FLOAT_EQ(nuclear<float>(0, {1, 1, 0}, 0.1), 25.0f);
  EXPECT_EQ(t::asfa(1, 1), 3.0f);
  EXPECT_EQ(t::bsfa(1, 1), 4.0f);
  // One atom: ASFA = c_amp A, result c_sq F2.
  t::phase_control.irf(1)(1) = 0;
  set_species(1, {0, 0, 0, 0, 0, 0, 0, 0, 2.0}, 0, 0, 0.5);
  set_atom(1, {1, 0.125, 0, 0, 0, 1.0});
  const double r = nuclear<double>(1, {1, 0, 0}, 0.1);
  // F = (2 + 0.5 i) e^{i pi/4}.
  const double c = std::cos(pi / 4), s = std::sin(pi / 4);
  EXPECT_NEAR(t::asfa(1, 1), 2 * (2 * c - 0.5 * s), 1e-6);
  EXPECT_NEAR(t::bsfa(1, 1), 2 * (2 * s + 0.5 * c), 1e-6);
  EXPECT_NEAR(r, 4 * (4 + 0.25), 1e-9);
  // |Irf| = 4, |ipow| < 2 with an anomalous scatterer: |F(H)|^2 differs from |F(-H)|^2.
  set_species(2, {0, 0, 0, 0, 0, 0, 0, 0, 1.0}, 0, 0, 3.0);
  set_atom(2, {2, 0.3, 0.1, 0.2, 0, 1.0});
  t::phase_control.irf(1)(1) = -4;
  t::asfa(1, 1) = 0.0f;
  t::bsfa(1, 1) = 0.0f;
  const double plus = nuclear<double>(2, {1, 2, 0}, 0.1), minus = nuclear<double>(2, {-1, -2, 0}, 0.1);
  EXPECT_GT(std::abs(plus - minus), 1e-3);
  t::phase_control.irf(1)(1) = 0;
  EXPECT_NEAR(nuclear<double>(2, {1, 2, 0}, 0.1), nuclear<double>(2, {-1, -2, 0}, 0.1), 1e-12);
  EXPECT_NEAR(nuclear<double>(2, {1, 2, 0}, 0.1), 0.5 * (plus + minus), 1e-9);
  // Zero occupancy with Occ refined: the derivative is the contribution without it.
  set_atom(2, {2, 0.3, 0.1, 0.2, 0, 0.0});
  refine(2, 5, 2);
  clear_rows();
  nuclear<double>(2, {1, 2, 0}, 0.1);
  const double an = t::deriv_double(2);
  const double fd = central_difference(t::atom_parameters.value(2, 5), 1e-3, [&] {
    return nuclear<double>(2, {1, 2, 0}, 0.1);
  });
  EXPECT_NE(an, 0.0);
  EXPECT_NEAR(an, fd, 1e-6 * std::abs(fd));
}

TEST_F(StructureFactorNuclear, PhaseAngles) {
  set_operators(1, {"x,y,z"}, 1);
  t::phase_control.irf(1)(1) = 3;  // F from the supplied partial amplitude
  struct {
    float a, b;
    double angle;
  } table[] = {{1, 0, 0},         {-1, 0, pi},       {0, -1, 1.5 * pi},
               {0, 1, 0.5 * pi},  {1, 1, 0.25 * pi}, {0.5f, -0.5f, 1.75 * pi},
               {1e-3f, 1e-3f, 0}, {-1e-3f, 0, pi},   {-1e-3f, 1e-3f, pi}};
  for (const auto& e : table) {
    t::asfa(1, 1) = e.a;
    t::bsfa(1, 1) = e.b;
    t::pattern_control.fou(1) = 0;
    t::run_control.nli = 0;
    t::fhasen(1, 1) = -9.0f;
    nuclear<float>(0, {1, 0, 0}, 0.1);
    EXPECT_EQ(t::fhasen(1, 1), -9.0f) << "not asked for";
    t::pattern_control.fou(1) = 1;
    nuclear<float>(0, {1, 0, 0}, 0.1);
    EXPECT_NEAR(t::fhasen(1, 1), e.angle, 1e-6) << e.a << " " << e.b;
    t::pattern_control.fou(1) = 0;
    t::run_control.nli = -1;
    t::fhasen(1, 1) = -9.0f;
    nuclear<float>(0, {1, 0, 0}, 0.1);
    EXPECT_NEAR(t::fhasen(1, 1), e.angle, 1e-6) << "NLI -1";
  }
}

}  // namespace
