// The construction's own pieces: the (modulus, phase) form of a complex
// number, the associated matrix of an extension step with its largest
// system and its capacity, and the capacities of the record of G_k that a
// LITTLE_GROUP block fills.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "programs/normode/irreps.h"

namespace {

TEST(NormodeIrrepsZak, ModulusAndPhaseInTwentyFourths) {
  struct Case {
    std::complex<float> z;
    float modulus, phase;
  };
  for (const Case& c : {Case{{1, 0}, 1, 0}, Case{{0, 1}, 1, 6}, Case{{-1, 0}, 1, 12}, Case{{0, -2}, 2, 18},
                        Case{{0.5f, -0.8660254f}, 1, 20}, Case{{0, 0}, 0, 0}}) {
    float m = -1, p = -1;
    normode::complex_modulus_phase(c.z, m, p);
    EXPECT_NEAR(m, c.modulus, 1e-5f) << c.z;
    EXPECT_NEAR(p, c.phase, 1e-3f) << c.z;
  }
}

// Buffer 1 holds one irrep of dimension d on the identity and n_v
// generators (elements 2 .. n_v + 1), each a permutation or sign matrix;
// conjugation by g is the identity map with no phase.
void set_irrep(int d, int n_v) {
  normode::zak.allocate();
  for (int e = 1; e <= n_v + 1; ++e)
    for (int a = 1; a <= d; ++a) {
      // Element 1: unit; even elements: a cyclic shift; odd ones: signs.
      int b = a;
      float phase = 0.0f;
      if (e > 1 && e % 2 == 0) b = a % d + 1;
      if (e > 1 && e % 2 == 1 && a == 1) phase = 12.0f;
      normode::zak.mmod(a, b, 1, e, 1) = 1.0f;
      normode::zak.mph(a, b, 1, e, 1) = phase;
    }
  normode::zak.zdim(1, 1) = d;
}

TEST(NormodeIrrepsZak, AssociatedMatrixOfATrivialConjugationIsMinusTheUnit) {
  std::array<int, 8> gen_pos = {1, 2, 3, 4, 5, 6, 7, 0};
  std::array<int, 48> conj_index{};
  std::array<float, 48> conj_phase{};
  for (int h = 0; h < 48; ++h) conj_index[h] = h + 1;
  for (int p : {2, 3}) {
    for (int d : {2, 3}) {
      set_irrep(d, 2);
      std::array<std::array<float, 3>, 3> mod{}, ph{};
      int o1 = 0, o2 = 0;
      float cor = -1;
      normode::init_err_normode();
      ASSERT_TRUE(normode::associated_matrix(2, d, 1, gen_pos, conj_index, 1, mod, ph, o1, o2, cor, p, conj_phase))
          << normode::err_normode_mess;
      for (int a = 0; a < d; ++a)
        for (int b = 0; b < d; ++b) {
          EXPECT_NEAR(mod[a][b], a == b ? 1.0f : 0.0f, 1e-5f) << d << " " << a << b;
          if (a == b) {
            EXPECT_NEAR(ph[a][b], 12.0f, 1e-3f);
          }
        }
      EXPECT_EQ(o1, 1);
      EXPECT_EQ(o2, 1);
      EXPECT_NEAR(cor, p == 2 ? 0.0f : 12.0f, 1e-3f);  // the phase of (-1)^p
    }
  }
  normode::zak.release();
}

TEST(NormodeIrrepsZak, LargestAssociatedSystemAndItsCapacity) {
  std::array<int, 8> gen_pos = {1, 2, 3, 4, 5, 6, 7, 0};
  std::array<int, 48> conj_index{};
  std::array<float, 48> conj_phase{};
  for (int h = 0; h < 48; ++h) conj_index[h] = h + 1;
  std::array<std::array<float, 3>, 3> mod{}, ph{};
  int o1 = 0, o2 = 0;
  float cor = 0;
  set_irrep(3, 6);
  normode::init_err_normode();
  // Five earlier generators of dimension 3: 45 unknowns, the largest.
  EXPECT_TRUE(normode::associated_matrix(5, 3, 1, gen_pos, conj_index, 1, mod, ph, o1, o2, cor, 2, conj_phase));
  EXPECT_NEAR(mod[0][0], 1.0f, 1e-5f);
  // Six would be 54: refused with a message, nothing written.
  EXPECT_FALSE(normode::associated_matrix(6, 3, 1, gen_pos, conj_index, 1, mod, ph, o1, o2, cor, 2, conj_phase));
  EXPECT_TRUE(normode::err_normode);
  EXPECT_NE(normode::err_normode_mess.find("45 unknowns"), std::string::npos);
  normode::zak.release();
}

TEST(NormodeIrrepsZak, CapacitiesOfTheRecordOfGk) {
  struct Case {
    int n_gk, n_irreps;
    std::array<int, 3> dims;
    bool fits;
    const char* says;
  };
  const Case cases[] = {
      {48, 3, {1, -6, 2}, true, ""},         {49, 3, {1, 1, 1}, false, "elements"},
      {0, 3, {1, 1, 1}, false, "elements"},  {4, 25, {1, 1, 1}, false, "irreducible"},
      {4, 3, {1, 7, 1}, false, "Dimension"}, {4, 3, {1, 0, 1}, false, "Dimension"},
  };
  std::array<int, 25> dims{};
  for (const Case& c : cases) {
    dims.fill(1);
    for (int i = 0; i < 3; ++i) dims[i] = c.dims[i];
    EXPECT_EQ(normode::check_little_group_sizes(c.n_gk, c.n_irreps, dims.data()), c.fits) << c.n_gk;
    EXPECT_EQ(normode::err_normode, !c.fits);
    if (!c.fits) {
      EXPECT_NE(normode::err_normode_mess.find(c.says), std::string::npos) << normode::err_normode_mess;
    }
  }
}

}  // namespace
