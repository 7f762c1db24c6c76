// Reflection records and the functions on Miller indices: images, sin theta
// / lambda, directions, phases, absences, equivalence, multiplicities, the
// reciprocal asymmetric units and the reflection generators.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/reflections/reflections_utilities.h"
#include "library/tables/symmetry_tables.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace {

using klvr_symmetry_test::group;

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;
namespace tab = klvr_symmetry_tables;
using ru::Vec3f;
using ru::Vec3i;

// The angles default to 90 degrees, so three lengths alone give an orthogonal cell. Without a
// frame the optional is passed on empty and set_crystal_cell picks the Cartesian frame.
cm::Cell_Type cell_of(float a, float b, float c, float al = 90.0f, float be = 90.0f, float ga = 90.0f,
                      std::optional<std::string_view> frame = std::nullopt) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(Vec3f(a, b, c), Vec3f(al, be, ga), cell, frame);
  return cell;
}

using Triple = std::tuple<int, int, int>;
// A tuple brings lexicographic comparison, first index first. The std::set containers and the
// checks of generation order below depend on it.
Triple t3(const Vec3i& h) { return {h(1), h(2), h(3)}; }

// ---------------------------------------------------------------------------
// Records and elementary functions
// ---------------------------------------------------------------------------

TEST(ReflectionsUtilitiesRecords, InitReflistFreesAndAllocatesZeroedItems) {
  ru::Reflist_Type list;
  ru::init_reflist(list, 10);
  list.items(4).f_obs = 3.0f;
  ru::init_reflist(list);
  EXPECT_EQ(list.n_items, 0);
  EXPECT_FALSE(list.items.allocated());
  ru::init_reflist(list, 3);
  ASSERT_EQ(list.n_items, 3);
  ASSERT_EQ(list.items.size(), 3);
  for (int i = 1; i <= 3; ++i) {
    const auto& it = list.items(i);
    EXPECT_EQ(t3(it.indices), Triple(0, 0, 0));
    EXPECT_EQ(it.multiplicity, 0);
    for (float v : {it.f_obs, it.f_calc, it.f_obs_sigma, it.stl, it.spare_1, it.phase, it.f_real, it.f_imag, it.spare_2,
                    it.spare_3})
      EXPECT_EQ(v, 0.0f);
  }
  // The count is stored as given, even -2, but only a positive one allocates. The pass with 0 also
  // has to free the three items left from the call above.
  for (int n : {0, -2}) {
    ru::init_reflist(list, n);
    EXPECT_EQ(list.n_items, n);
    EXPECT_FALSE(list.items.allocated());
  }
}

TEST(ReflectionsUtilitiesRecords, ErrorStateClears) {
  ru::refl_error = true;
  rt::assign(ru::refl_error_message, "x");
  ru::init_err_refl();
  EXPECT_FALSE(ru::refl_error);
  // The message has a fixed width of 150 characters, so a cleared message is 150 blanks and not an
  // empty string.
  EXPECT_EQ(ru::refl_error_message, std::string(150, ' '));
}

TEST(ReflectionsUtilitiesBasic, ImagesUnderRotations) {
  // The indices multiply the rotation from the left, as a row vector: (1, 2, 3) gives 2*1 = 2,
  // then 1*(-1) = -1, then 3. Multiplying as a column vector would give (-2, 1, 3), so this case
  // tells the two conventions apart.
  const ru::Mat3i r = ru::Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(t3(ru::hr_i(Vec3i(1, 2, 3), r)), Triple(2, -1, 3));
  const Vec3f g = ru::hr_r(Vec3f(0.5f, 0.25f, -1.0f), r);
  EXPECT_EQ(g, Vec3f(0.25f, -0.5f, -1.0f));
}

TEST(ReflectionsUtilitiesBasic, SinThetaOverLambda) {
  const auto cubic = cell_of(4.0f, 4.0f, 4.0f);
  // For a cubic cell d = a/h, here 4, and sin theta / lambda is 1/(2d) = 0.125.
  EXPECT_FLOAT_EQ(ru::hs_i(Vec3i(1, 0, 0), cubic), 0.125f);
  EXPECT_EQ(ru::hs_i(Vec3i(0, 0, 0), cubic), 0.0f);
  // Oblique cell: 1/(2d) from the reciprocal metric, against d* by hand for
  // a hexagonal cell: d*^2 = 4/3 (h^2 + hk + k^2)/a^2 + l^2/c^2.
  const auto hex = cell_of(3.0f, 3.0f, 5.0f, 90.0f, 90.0f, 120.0f);
  // The terms are h^2 = 4, hk = 2, k^2 = 1 and l^2 = 9 for (2, 1, 3), with a^2 = 9 and c^2 = 25.
  // The sum is about 1.397, so the expected value is about 0.591. Leaving out the cross term hk
  // would show here.
  const double d2 = 4.0 / 3.0 * (4 + 2 + 1) / 9.0 + 9.0 / 25.0;
  EXPECT_NEAR(ru::hs_i(Vec3i(2, 1, 3), hex), 0.5 * std::sqrt(d2), 1e-6);
  EXPECT_NEAR(ru::hs_r(Vec3f(2.0f, 1.0f, 3.0f), hex), 0.5 * std::sqrt(d2), 1e-6);
  EXPECT_FLOAT_EQ(ru::hs_i(Vec3i(-2, -1, -3), hex), ru::hs_i(Vec3i(2, 1, 3), hex));
}

TEST(ReflectionsUtilitiesBasic, UnitVectorsInTheCartesianFrame) {
  // In frame "A" the reciprocal direction (0, 0, 1) is the Cartesian z axis even in a triclinic
  // cell. In frame "C" it leaves z as soon as alpha or beta differs from 90 degrees, which the
  // next cell shows.
  const auto tri_a = cell_of(5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 105.0f, "A");
  const Vec3f u = ru::unit_cart_hkli(Vec3i(0, 0, 1), tri_a);
  EXPECT_NEAR(u(1), 0.0f, 1e-6);
  EXPECT_NEAR(u(2), 0.0f, 1e-6);
  EXPECT_NEAR(u(3), 1.0f, 1e-6);
  const auto tri_c = cell_of(5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 105.0f, "C");
  EXPECT_GT(std::fabs(ru::unit_cart_hkli(Vec3i(0, 0, 1), tri_c)(3) - 1.0f), 1e-3);
  // With only gamma oblique, c is normal to a and b and so parallel to its reciprocal axis. The
  // direction falls on z again in frame "C".
  const auto mono_c = cell_of(5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 105.0f, "C");
  EXPECT_NEAR(ru::unit_cart_hkli(Vec3i(0, 0, 1), mono_c)(3), 1.0f, 1e-6);
  // Unit length for any direction; the null reflection has none.
  const Vec3f v = ru::unit_cart_hklr(Vec3f(1.0f, -2.0f, 0.5f), tri_c);
  EXPECT_NEAR(v(1) * v(1) + v(2) * v(2) + v(3) * v(3), 1.0f, 1e-6);
  // The comparison is exact, so a division by the zero length, which gives NaN, would fail here.
  EXPECT_EQ(ru::unit_cart_hkli(Vec3i(0, 0, 0), tri_c), Vec3f(0.0f, 0.0f, 0.0f));
}

TEST(ReflectionsUtilitiesBasic, EqualityOfIndices) {
  EXPECT_TRUE(ru::hkl_equali(Vec3i(1, -2, 3), Vec3i(1, -2, 3)));
  EXPECT_FALSE(ru::hkl_equali(Vec3i(1, -2, 3), Vec3i(1, 2, 3)));
  // These two lines bracket the tolerance on real indices: a difference of 0.0002 still counts as
  // equal and 0.0003 does not.
  EXPECT_TRUE(ru::hkl_equalr(Vec3f(0.0f, 0.0f, 0.0002f), Vec3f(0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(ru::hkl_equalr(Vec3f(0.0f, 0.0f, 0.0003f), Vec3f(0.0f, 0.0f, 0.0f)));
}

TEST(ReflectionsUtilitiesBasic, ImageWithItsPhase) {
  cs::Symop_Type op;
  op.rotation = ru::Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  op.translation = Vec3f(0.25f, 0.0f, 0.0f);
  Vec3i g;
  float phase = 0.0f;
  // The phase of the image is the old phase less 360 h.t, brought back into 0 to 360: 10 - 90 =
  // -80, which becomes 280.
  ru::hkl_rpi(Vec3i(1, 2, 3), 10.0f, op, g, phase);  // h.t = 0.25
  EXPECT_EQ(t3(g), Triple(2, -1, 3));
  EXPECT_FLOAT_EQ(phase, 280.0f);
  ru::hkl_rpi(Vec3i(0, 2, 3), 350.0f, op, g, phase);  // h.t = 0
  EXPECT_FLOAT_EQ(phase, 350.0f);
  Vec3f gr;
  // The shift is 360 * 0.125 = 45 degrees, so 0 - 45 is returned as 315.
  ru::hkl_rpr(Vec3f(0.5f, 0.0f, 0.0f), 0.0f, op, gr, phase);  // h.t = 0.125
  EXPECT_EQ(gr, Vec3f(0.0f, -0.5f, 0.0f));
  EXPECT_FLOAT_EQ(phase, 315.0f);
}

// ---------------------------------------------------------------------------
// Absence, equivalence, multiplicity
// ---------------------------------------------------------------------------

TEST(ReflectionsUtilitiesAbsence, ScrewAxesCentringAndTolerance) {
  // A reflection is absent when an operator maps it onto itself with a non-integral h.t. The screw
  // axis leaves (0, k, 0) in place with h.t = k/2: 0.5 for k = 1 is absent, 1 for k = 2 is not. It
  // sends (1, 1, 0) to (-1, 1, 0), so there the translation does not matter.
  const auto p21 = group("P 1 21 1");
  EXPECT_TRUE(ru::hkl_absenti(Vec3i(0, 1, 0), p21));
  EXPECT_FALSE(ru::hkl_absenti(Vec3i(0, 2, 0), p21));
  EXPECT_FALSE(ru::hkl_absenti(Vec3i(1, 1, 0), p21));
  EXPECT_TRUE(ru::hkl_absentr(Vec3f(0.0f, 1.0001f, 0.0f), p21));
  EXPECT_FALSE(ru::hkl_absentr(Vec3f(0.0003f, 1.0f, 0.0f), p21));  // off the axis: not its own image

  // The centring translation (1/2, 1/2, 1/2) comes with the identity rotation, so every reflection
  // is its own image and h + k + l must be even. The sums here are 1, 3 and 2.
  const auto i222 = group("I 2 2 2");
  EXPECT_TRUE(ru::hkl_absenti(Vec3i(1, 0, 0), i222));
  EXPECT_TRUE(ru::hkl_absenti(Vec3i(1, 1, 1), i222));
  EXPECT_FALSE(ru::hkl_absenti(Vec3i(1, 1, 0), i222));

  // A threefold screw whose translation is written 0.33333: h.t = 0.99999
  // for l = 3 is within the tolerance of 1.
  cs::Spg_Type g;
  // A group built by hand with the counts, the centre code and two operators. The second rotation
  // leaves (0, 0, l) unchanged, so h.t alone decides: 0.99999 for l = 3 counts as integral,
  // 0.33333 for l = 1 does not.
  g.multiplicity = 2;
  g.reduced_count = 2;
  g.centre_code = 1;
  g.operators[0].rotation = ru::Mat3i::identity();
  g.operators[1].rotation = ru::Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1);
  g.operators[1].translation = Vec3f(0.0f, 0.0f, 0.33333f);
  EXPECT_FALSE(ru::hkl_absenti(Vec3i(0, 0, 3), g));
  EXPECT_TRUE(ru::hkl_absenti(Vec3i(0, 0, 1), g));
  // No operators: nothing is absent.
  g.multiplicity = 0;
  // Both operators are still stored. The multiplicity of 0 is what keeps them from being applied.
  EXPECT_FALSE(ru::hkl_absenti(Vec3i(0, 0, 1), g));
}

TEST(ReflectionsUtilitiesMultiplicity, OrbitSizes) {
  const auto p2m = group("P 1 2/m 1");
  const auto p2 = group("P 1 2 1");
  const auto pnnn1 = group("P n n n:1");  // inversion centre off the origin
  // Asserted because the cases below need it: this setting has an inversion among its operators
  // although its centre code is 0, so a function that relied on the code alone would find half the
  // orbit.
  ASSERT_EQ(pnnn1.centre_code, 0);
  struct Case {
    const cs::Spg_Type* g;
    Vec3i h;
    int without, with;
  };
  // The last two numbers are the orbit sizes without and with Friedel's law. The law doubles an
  // orbit only if it lacks the negatives: in P2 (1, 2, 3) goes from 2 to 4, while in P2/m it stays
  // at 4.
  const Case cases[] = {
      {&p2m, Vec3i(1, 2, 3), 4, 4},
      {&p2m, Vec3i(0, 1, 0), 2, 2},
      // In P2 the image of (1, 0, 1) by the twofold is its negative: the
      // orbit is {(1, 0, 1), (-1, 0, -1)} with or without Friedel's law.
      {&p2, Vec3i(1, 0, 1), 2, 2},
      {&p2, Vec3i(1, 2, 3), 2, 4},
      {&p2, Vec3i(0, 1, 0), 1, 2},
      // The centre off the origin still doubles the orbit.
      {&pnnn1, Vec3i(1, 2, 3), 8, 8},
      {&pnnn1, Vec3i(1, 0, 0), 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ru::hkl_multi(c.h, *c.g, false), c.without) << c.g->hm_symbol.view() << " " << c.h(1) << c.h(2) << c.h(3);
    EXPECT_EQ(ru::hkl_multi(c.h, *c.g, true), c.with) << c.g->hm_symbol.view();
    // Each case also runs through the function for real indices, which has to count the same orbit
    // from the same values.
    const Vec3f hr(static_cast<float>(c.h(1)), static_cast<float>(c.h(2)), static_cast<float>(c.h(3)));
    EXPECT_EQ(ru::hkl_multr(hr, *c.g, false), c.without) << c.g->hm_symbol.view();
    EXPECT_EQ(ru::hkl_multr(hr, *c.g, true), c.with) << c.g->hm_symbol.view();
  }
  // Real indices compare within the tolerance.
  EXPECT_EQ(ru::hkl_multr(Vec3f(0.5f, 0.0001f, 0.5f), p2, false), 2);
  // A group without operators: h alone, or h and -h.
  cs::Spg_Type empty;
  empty.centre_code = 1;
  EXPECT_EQ(ru::hkl_multi(Vec3i(1, 2, 3), empty, false), 1);
  EXPECT_EQ(ru::hkl_multi(Vec3i(1, 2, 3), empty, true), 2);
}

TEST(ReflectionsUtilitiesEquivalence, FriedelAndInversion) {
  const auto p2 = group("P 1 2 1");
  const auto p2m = group("P 1 2/m 1");
  const auto pnnn1 = group("P n n n:1");
  const Vec3i h(1, 2, 3), mh(-1, -2, -3);
  // Leaving out the last argument means the same as false. The twofold takes (1, 2, 3) to (-1, 2,
  // -3), so the negative is reached only through Friedel's law.
  EXPECT_FALSE(ru::hkl_equivi(h, mh, p2));
  EXPECT_FALSE(ru::hkl_equivi(h, mh, p2, false));
  EXPECT_TRUE(ru::hkl_equivi(h, mh, p2, true));
  EXPECT_TRUE(ru::hkl_equivi(h, Vec3i(-1, 2, -3), p2));
  EXPECT_TRUE(ru::hkl_equivi(h, mh, p2m));
  // The centre off the origin still maps h to -h, so the pair is equivalent here without asking
  // for Friedel's law.
  EXPECT_TRUE(ru::hkl_equivi(h, mh, pnnn1));
  EXPECT_TRUE(ru::hkl_equivi(h, Vec3i(1, -2, -3), pnnn1));
  EXPECT_FALSE(ru::hkl_equivi(h, Vec3i(2, 1, 3), pnnn1));
  EXPECT_TRUE(ru::hkl_equivr(Vec3f(0.5f, 0.0f, 0.25f), Vec3f(-0.5f, 0.0002f, -0.25f), p2));
  // The twofold reverses both the first and the third index, so P2 does not relate these two. The
  // mirror normal to a in the point group of Pnnn does, as the next line shows.
  EXPECT_FALSE(ru::hkl_equivr(Vec3f(0.5f, 0.0f, 0.25f), Vec3f(-0.5f, 0.0f, 0.25f), p2));
  EXPECT_TRUE(ru::hkl_equivr(Vec3f(0.5f, 0.0f, 0.25f), Vec3f(-0.5f, 0.0f, 0.25f), pnnn1));
}

TEST(ReflectionsUtilitiesEquivalence, ListsOfEquivalents) {
  const auto p2m = group("P 1 2/m 1");
  std::vector<Vec3i> room(4);
  // The view writes straight into room, so the checks below read the results there.
  rt::View1<Vec3i> list(room.data(), 4);
  int32_t mult = 0;
  ru::hkl_equiv_listi(Vec3i(1, 2, 3), p2m, false, mult, list);
  EXPECT_EQ(mult, 4);
  // The order is part of the result: first the images under the rotations, then their negatives in
  // the same order.
  EXPECT_EQ((std::vector<Triple>{t3(room[0]), t3(room[1]), t3(room[2]), t3(room[3])}),
            (std::vector<Triple>{{1, 2, 3}, {-1, 2, -3}, {-1, -2, -3}, {1, -2, 3}}));

  const auto p2 = group("P 1 2 1");
  // Filling with 9 shows that the call overwrites the whole view: the entries past the
  // multiplicity have to come back as (0, 0, 0), not as old content.
  room.assign(4, Vec3i(9, 9, 9));
  ru::hkl_equiv_listi(Vec3i(1, 0, 1), p2, false, mult, list);
  EXPECT_EQ(mult, 2);
  EXPECT_EQ((std::vector<Triple>{t3(room[0]), t3(room[1]), t3(room[2]), t3(room[3])}),
            (std::vector<Triple>{{1, 0, 1}, {-1, 0, -1}, {0, 0, 0}, {0, 0, 0}}));
  // Friedel's law adds the negatives of both images, so this acentric group fills all four
  // entries.
  ru::hkl_equiv_listi(Vec3i(1, 2, 3), p2, true, mult, list);
  EXPECT_EQ(mult, 4);
  EXPECT_EQ(t3(room[1]), Triple(-1, 2, -3));
  EXPECT_EQ(t3(room[2]), Triple(-1, -2, -3));

  std::vector<Vec3f> rroom(4);
  // The real form drops duplicates as well: with k = 0 the twofold already gives the negative, so
  // two entries remain.
  ru::hkl_equiv_listr(Vec3f(0.5f, 0.0f, 0.5f), p2, false, mult, rt::View1<Vec3f>(rroom.data(), 4));
  EXPECT_EQ(mult, 2);
  EXPECT_EQ(rroom[1], Vec3f(-0.5f, 0.0f, -0.5f));
}

// ---------------------------------------------------------------------------
// Reciprocal asymmetric units
// ---------------------------------------------------------------------------

TEST(ReflectionsUtilitiesAsu, ClassTests) {
  // The letter in test picks the function under trial, and text is its axis or class argument. An
  // expected (0, 0, 0) means that neither h nor -h lies in the region.
  struct Case {
    char test;  // t triclinic, m monoclinic, 4 tetragonal, 3 trigonal, 6 hexagonal, c cubic
    std::optional<std::string_view> text;
    Vec3i h;
    Triple expected;
  };
  // A class test returns h, its negative, or zero, and applies no other symmetry. For axis "b",
  // (1, 0, -1) comes back negated, while (-1, 1, 0) fails in both signs. A missing or blank axis
  // means "b" and an unknown one gives zero. Letter case and a leading blank do not matter, as "B"
  // and " 4/MMM" show.
  const Case cases[] = {
      {'t', std::nullopt, Vec3i(0, -1, 0), {0, 1, 0}},
      {'t', std::nullopt, Vec3i(1, -2, 0), {1, -2, 0}},
      {'t', std::nullopt, Vec3i(-1, 2, 0), {1, -2, 0}},
      {'t', std::nullopt, Vec3i(0, 0, 0), {0, 0, 0}},
      {'m', "b", Vec3i(1, 0, -1), {-1, 0, 1}},
      {'m', "b", Vec3i(-1, 1, 0), {0, 0, 0}},
      {'m', "B", Vec3i(1, 0, -1), {-1, 0, 1}},
      {'m', std::nullopt, Vec3i(1, 0, -1), {-1, 0, 1}},
      {'m', " ", Vec3i(1, 0, -1), {-1, 0, 1}},
      {'m', "x", Vec3i(1, 0, -1), {0, 0, 0}},
      {'m', "a", Vec3i(0, 1, -1), {0, -1, 1}},
      {'m', "a", Vec3i(1, 1, 0), {1, 1, 0}},
      {'m', "a", Vec3i(1, -1, 0), {0, 0, 0}},
      {'m', "a", Vec3i(1, 1, -1), {0, 0, 0}},
      {'m', "a", Vec3i(1, -1, 1), {1, -1, 1}},
      {'m', "c", Vec3i(-1, 1, 0), {-1, 1, 0}},
      {'m', "c", Vec3i(1, 0, -1), {0, 0, 0}},
      {'4', "4/m", Vec3i(-1, -2, -3), {1, 2, 3}},
      {'4', " 4/MMM", Vec3i(2, 1, 3), {2, 1, 3}},
      {'4', "4/mmm", Vec3i(1, 2, 3), {0, 0, 0}},
      {'4', "", Vec3i(1, 2, 3), {0, 0, 0}},
      {'c', "m-3", Vec3i(1, 2, 1), {0, 0, 0}},
      {'c', "m-3", Vec3i(2, 1, 1), {2, 1, 1}},
      {'c', "m-3m", Vec3i(3, 2, 1), {3, 2, 1}},
      {'c', "m-3m", Vec3i(1, 2, 3), {0, 0, 0}},
      {'3', "-3m", Vec3i(2, 3, 1), {2, 3, 1}},
      {'3', "-3m", Vec3i(3, 2, -1), {3, 2, -1}},
      {'3', "-31m", Vec3i(1, 1, -1), {1, 1, -1}},
      {'3', "-31m", Vec3i(1, 0, -1), {0, 0, 0}},
      {'3', "-3m1", Vec3i(2, 3, 1), {0, 0, 0}},
      {'3', "-3", Vec3i(0, 1, 1), {0, 1, 1}},
      {'3', "-3", Vec3i(1, -1, 1), {0, 0, 0}},
      {'6', "6/m", Vec3i(1, 1, 0), {1, 1, 0}},
      {'6', "6/mmm", Vec3i(-2, -1, -1), {2, 1, 1}},
  };
  for (const auto& c : cases) {
    Vec3i r;
    // The monoclinic function takes the optional itself. The others need a text, so each row for
    // them must carry one, since dereferencing an empty optional is undefined.
    switch (c.test) {
      case 't': r = ru::asu_hkl_triclinic(c.h); break;
      case 'm': r = ru::asu_hkl_monoclinic(c.h, c.text); break;
      case '4': r = ru::asu_hkl_tetragonal(c.h, *c.text); break;
      case '3': r = ru::asu_hkl_trigonal(c.h, *c.text); break;
      case '6': r = ru::asu_hkl_hexagonal(c.h, *c.text); break;
      default: r = ru::asu_hkl_cubic(c.h, *c.text); break;
    }
    EXPECT_EQ(t3(r), c.expected) << c.test << " " << c.text.value_or("-") << " " << c.h(1) << "," << c.h(2) << ","
                                 << c.h(3);
  }
  EXPECT_EQ(t3(ru::asu_hkl_orthorhombic(Vec3i(-1, -2, -3))), Triple(1, 2, 3));
  // With mixed signs neither the indices nor their negatives are all non-negative, so the answer
  // is zero.
  EXPECT_EQ(t3(ru::asu_hkl_orthorhombic(Vec3i(-1, 2, 3))), Triple(0, 0, 0));
}

TEST(ReflectionsUtilitiesAsu, ChoiceOfTheRegion) {
  cs::Spg_Type g = group("P 1 21/c 1");
  const Vec3i h(-1, 1, 0);  // in the c region, outside the b region
  // Only the setting code changes in the loop, while number and operators stay those of P 1 21/c
  // 1. A code that names c selects the c region. An empty code or "x" falls back to b here, unlike
  // the direct call with "x" in the class tests, which gives zero.
  const std::pair<std::string_view, Triple> settings[] = {{"c1", {-1, 1, 0}}, {"-c1", {-1, 1, 0}}, {" c", {-1, 1, 0}},
                                                          {"b1", {0, 0, 0}},  {"", {0, 0, 0}},     {"x", {0, 0, 0}}};
  for (const auto& [code, expected] : settings) {
    g.setting_code = code;
    EXPECT_EQ(t3(ru::asu_hkl(h, g)), expected) << "[" << code << "]";
  }
  cs::Spg_Type none;
  // Number 0 sends the choice to the Laue class. (-2, -1, -3) lies outside the 4/mmm region but
  // its negative lies inside, and a class name that is not known gives zero.
  none.number = 0;
  none.laue_class = "4/mmm";
  EXPECT_EQ(t3(ru::asu_hkl(Vec3i(-2, -1, -3), none)), Triple(2, 1, 3));
  none.laue_class = "-3m1";
  EXPECT_EQ(t3(ru::asu_hkl(Vec3i(2, 1, 3), none)), Triple(0, 0, 0));
  none.laue_class = "-31m";  // the class get_laue_pg names
  EXPECT_EQ(t3(ru::asu_hkl(Vec3i(1, 1, -1), none)), Triple(1, 1, -1));
}

TEST(ReflectionsUtilitiesAsu, MonoclinicGroupWithoutNumberUsesItsTwofoldAxis) {
  // P 1 1 2/m from generators: the group has no number; its twofold lies
  // along c.
  const std::vector<std::string> gens = {"-x,-y,z", "-x,-y,-z"};
  cs::Spg_Type g;
  // The symbol is blank and the mode "GEN" has the group built from the two generator strings.
  // They stay in gens, which the view only refers to.
  cs::set_spacegroup(std::string(20, ' '), g, rt::View1<const std::string>(gens.data(), 2), 2, "GEN");
  ASSERT_FALSE(cs::symm_error) << rt::trim(cs::symm_error_message);
  // Set explicitly, so that the region has to come from the operators and not from a table entry.
  g.number = 0;
  ASSERT_TRUE(rt::eq_padded(g.laue_class.view(), "2/m"));
  EXPECT_EQ(t3(ru::asu_hkl(Vec3i(-1, 1, 0), g)), Triple(-1, 1, 0));  // region "c"
  EXPECT_EQ(t3(ru::asu_hkl(Vec3i(1, 0, -1), g)), Triple(0, 0, 0));   // "b" would give (-1, 0, 1)
  const auto cell = cell_of(5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 100.0f);
  std::vector<ru::Hkl_Entry_Type> out(2000);
  int32_t n = 0;
  // The lattice is primitive and 2/m has no translations, so nothing is absent. That is what
  // allows the sum of the multiplicities to be compared with a plain count of points.
  ru::hkl_gen(cell, g, false, 0.0f, 0.4f, n, rt::View1<ru::Hkl_Entry_Type>(out.data(), 2000));
  // One member per set of equivalents of 2/m: the sum of the orbit sizes
  // equals the number of lattice points in the sphere.
  int total = 0;
  for (int i = 0; i < n; ++i) total += out[static_cast<std::size_t>(i)].multiplicity;
  int points = 0;
  // An index is at most the cell edge times 2 * 0.4 = 0.8, that is 4, 4.8 and 5.6 for edges 5, 6
  // and 7. The box of 6 therefore holds the whole sphere. A larger limit or cell needs a larger
  // box.
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -6; l <= 6; ++l) {
        const float s = ru::hs_i(Vec3i(h, k, l), cell);
        if ((h || k || l) && s <= 0.4f) ++points;
      }
  EXPECT_EQ(total, points);
}

TEST(ReflectionsUtilitiesAsu, EquivalentInTheAsymmetricUnit) {
  // An image under the group's operators that lies in the asymmetric unit is returned, so the
  // answer is the same for every member of a set of equivalents.
  const auto pmmm = group("P m m m");
  EXPECT_EQ(t3(ru::get_hequiv_asu(Vec3i(-2, -1, -3), pmmm)), Triple(2, 1, 3));
  // An unknown class: the image by the last reduced operator.
  cs::Spg_Type g = pmmm;
  // With no number and an unknown class no image can lie in a unit, so the search runs to its end
  // and keeps its last image. Operators count from 0, so that one is at reduced_count - 1.
  g.number = 0;
  g.laue_class = "xyz";
  const Vec3i last = ru::hr_i(Vec3i(1, 2, 3), g.operators[static_cast<std::size_t>(g.reduced_count - 1)].rotation);
  EXPECT_EQ(t3(ru::get_hequiv_asu(Vec3i(1, 2, 3), g)), t3(last));
}

// Every set of equivalents leads to one representative, which lies in the
// asymmetric unit, for every setting of the table.
TEST(ReflectionsUtilitiesAsu, OneRepresentativePerSetForEveryTableSetting) {
  // The table has to be filled before its rows are read.
  tab::set_spgr_info();
  // Room for the images under each operator and for their negatives.
  std::vector<Vec3i> room(2 * cs::max_operators);
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hm(tab::spgr_info(i).hm.trimmed());
    cs::Spg_Type g;
    cs::set_spacegroup(hm, g);
    ASSERT_FALSE(cs::symm_error) << hm;
    int failures = 0;
    // Each loop condition tests failures, so one fault ends the box for this setting and the next
    // setting still runs. A bad setting gives one message and not hundreds.
    for (int h = -3; h <= 3 && failures == 0; ++h)
      for (int k = -3; k <= 3 && failures == 0; ++k)
        for (int l = -3; l <= 3 && failures == 0; ++l) {
          if (!h && !k && !l) continue;
          const Vec3i hkl(h, k, l);
          const Vec3i rep = ru::get_hequiv_asu(hkl, g);
          // asu_hkl may also answer with the negative, so only an answer equal to rep shows that
          // rep itself lies in the unit.
          if (!(ru::asu_hkl(rep, g) == rep)) {
            ADD_FAILURE() << hm << ": representative of " << h << k << l << " outside the unit";
            ++failures;
          }
          int32_t mult = 0;
          // Friedel's law is switched on because the unit belongs to the Laue class: h and -h must
          // share a representative in acentric groups too. The view is cut to twice the reduced
          // count, the most entries a set can have.
          ru::hkl_equiv_listi(hkl, g, true, mult, rt::View1<Vec3i>(room.data(), 2 * g.reduced_count));
          for (int j = 0; j < mult; ++j)
            if (!(ru::get_hequiv_asu(room[static_cast<std::size_t>(j)], g) == rep)) {
              ADD_FAILURE() << hm << ": equivalents of " << h << "," << k << "," << l << " lead to two representatives";
              ++failures;
              break;
            }
        }
  }
}

// ---------------------------------------------------------------------------
// Unique reflections
// ---------------------------------------------------------------------------

std::vector<std::tuple<Triple, int, float>> entries(const std::vector<ru::Hkl_Entry_Type>& v, int n) {
  // Takes only the first n records, since the buffers are larger and may still hold results of an
  // earlier call.
  std::vector<std::tuple<Triple, int, float>> out;
  for (int i = 0; i < n; ++i)
    out.emplace_back(t3(v[static_cast<std::size_t>(i)].indices), v[static_cast<std::size_t>(i)].multiplicity,
                     v[static_cast<std::size_t>(i)].stl);
  return out;
}

TEST(ReflectionsUtilitiesUnique, CubicExampleFromEveryGenerator) {
  // For a = 4, sin theta / lambda is sqrt(h^2 + k^2 + l^2) / 8, so the limit 0.26 admits sums up
  // to 4. The next reflection, (2, 1, 0), has sqrt(5) / 8 = 0.28 and stays out.
  const auto cell = cell_of(4.0f, 4.0f, 4.0f);
  const auto pm3m = group("P m -3 m");
  const std::vector<Triple> want = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}};
  const std::vector<int> mult = {6, 12, 8, 6};
  const std::vector<float> s = {0.125f, 0.1767767f, 0.2165064f, 0.25f};
  auto check = [&](const std::vector<std::tuple<Triple, int, float>>& got, const char* what) {
    ASSERT_EQ(got.size(), 4u) << what;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(std::get<0>(got[i]), want[i]) << what;
      EXPECT_EQ(std::get<1>(got[i]), mult[i]) << what;
      EXPECT_NEAR(std::get<2>(got[i]), s[i], 1e-6) << what;
    }
  };
  std::vector<ru::Hkl_Entry_Type> a(50);
  rt::View1<ru::Hkl_Entry_Type> av(a.data(), 50);
  int32_t n = 0;
  ru::hkl_gen(cell, pm3m, false, 0.0f, 0.26f, n, av);
  check(entries(a, n), "hkl_gen");
  // The limits may come in either order. The smaller one is taken as the lower bound.
  ru::hkl_gen(cell, pm3m, false, 0.26f, 0.0f, n, av);
  check(entries(a, n), "hkl_gen reversed");
  ru::hkl_uni_reflect(cell, pm3m, false, 0.0f, 0.26f, "s", n, av);
  check(entries(a, n), "hkl_uni_reflect");
  // Mode "r" reads the limits as d-spacings: 1.923 becomes 1/(2 * 1.923) = 0.26 and 100 becomes
  // 0.005, below the first reflection. The range, and so the list, is the same as before.
  ru::hkl_uni_reflect(cell, pm3m, false, 1.923f, 100.0f, "r", n, av);
  check(entries(a, n), "hkl_uni_reflect d-spacings");
  ru::hkl_uni_reflect(cell, pm3m, false, 100.0f, 1.923f, "R", n, av);
  check(entries(a, n), "hkl_uni_reflect d-spacings reversed");

  std::vector<ru::Reflist_Item_Type> items(50);
  // A mark beyond the four results, checked after the call.
  items[10].f_obs = 7.0f;
  ru::hkl_uni_reflection(cell, pm3m, false, 0.0f, 0.26f, "", n, rt::View1<ru::Reflist_Item_Type>(items.data(), 50));
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t3(items[static_cast<std::size_t>(i)].indices), want[static_cast<std::size_t>(i)]);
    EXPECT_EQ(items[static_cast<std::size_t>(i)].multiplicity, mult[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(items[10].f_obs, 7.0f);  // entries beyond the count untouched

  ru::Reflist_Type list;
  // The list starts with nine items and a value in the first. The call has to replace the storage,
  // so that it ends with exactly four items and f_calc is zero again.
  ru::init_reflist(list, 9);
  list.items(1).f_calc = 5.0f;
  n = 100;
  ru::hkl_uni_refllist(cell, pm3m, false, 0.0f, 0.26f, "", n, list);
  ASSERT_EQ(n, 4);
  ASSERT_EQ(list.n_items, 4);
  ASSERT_EQ(list.items.size(), 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(t3(list.items(i).indices), want[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(list.items(i).multiplicity, mult[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(list.items(i).f_calc, 0.0f);
  }

  const auto im3m = group("I m -3 m");
  // The body centring removes odd h + k + l, so (1, 0, 0) and (1, 1, 1) drop out of the four.
  ru::hkl_gen(cell, im3m, false, 0.0f, 0.26f, n, av);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::get<0>(entries(a, n)[0]), Triple(1, 1, 0));
  EXPECT_EQ(std::get<0>(entries(a, n)[1]), Triple(2, 0, 0));
}

TEST(ReflectionsUtilitiesUnique, CapacityOrderAndEmptyResults) {
  const auto cell = cell_of(4.0f, 4.0f, 4.0f);
  const auto pm3m = group("P m -3 m");
  std::vector<ru::Hkl_Entry_Type> a(2);
  int32_t n = 0;
  // The size of the view caps the count. Four reflections qualify, two are returned, and a view of
  // size 0 gives a count of 0.
  ru::hkl_uni_reflect(cell, pm3m, false, 0.0f, 0.26f, "", n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 2));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(t3(a[0].indices), Triple(1, 0, 0));
  EXPECT_EQ(t3(a[1].indices), Triple(1, 1, 0));
  ru::hkl_gen(cell, pm3m, false, 0.0f, 0.26f, n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 0));
  EXPECT_EQ(n, 0);

  // Generation order: h outer, then k, then l; sorted otherwise.
  const auto cell2 = cell_of(4.0f, 5.0f, 6.0f);
  const auto pmmm = group("P m m m");
  std::vector<ru::Hkl_Entry_Type> b(200);
  // The last argument set to true keeps the order of generation. The strict comparison below also
  // rules out repeated reflections.
  ru::hkl_uni_reflect(cell2, pmmm, false, 0.0f, 0.3f, "", n, rt::View1<ru::Hkl_Entry_Type>(b.data(), 200), true);
  ASSERT_GT(n, 5);
  for (int i = 1; i < n; ++i)
    EXPECT_LT(t3(b[static_cast<std::size_t>(i - 1)].indices), t3(b[static_cast<std::size_t>(i)].indices));
  ru::hkl_uni_reflect(cell2, pmmm, false, 0.0f, 0.3f, "", n, rt::View1<ru::Hkl_Entry_Type>(b.data(), 200), false);
  // Different reflections can share the same value, so the sorted order allows ties.
  for (int i = 1; i < n; ++i) EXPECT_LE(b[static_cast<std::size_t>(i - 1)].stl, b[static_cast<std::size_t>(i)].stl);

  // Nothing in range: an empty list with no items.
  ru::Reflist_Type list;
  // The lowest reflection of this cell lies at 0.125, so the limit 0.05 finds none. The three
  // items allocated here must be freed and not left with a count of 0.
  ru::init_reflist(list, 3);
  n = 10;
  ru::hkl_uni_refllist(cell, pm3m, false, 0.0f, 0.05f, "", n, list);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list.n_items, 0);
  EXPECT_FALSE(list.items.allocated());
}

// A set drops the order and the other fields, so lists from different cells or settings can be
// compared by their indices alone.
std::set<Triple> unique_set(const cm::Cell_Type& cell, const cs::Spg_Type& g, float smax) {
  std::vector<ru::Hkl_Entry_Type> a(5000);
  int32_t n = 0;
  ru::hkl_gen(cell, g, false, 0.0f, smax, n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 5000));
  std::set<Triple> out;
  for (int i = 0; i < n; ++i) out.insert(t3(a[static_cast<std::size_t>(i)].indices));
  return out;
}

TEST(ReflectionsUtilitiesUnique, MonoclinicAndTrigonalRegions) {
  const auto cell = cell_of(5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f);
  const auto p2m = group("P 1 2/m 1");
  const auto s = unique_set(cell, p2m, 0.4f);
  for (const auto& h : s) EXPECT_GE(std::get<1>(h), 0);
  // At k = 0 the twofold acts like the inversion, so (1, 0, 1) and (-1, 0, 1) belong to different
  // sets and both must be listed. (1, 0, -1) is the negative of the second and would be a
  // duplicate.
  EXPECT_TRUE(s.count({1, 0, 1}));
  EXPECT_TRUE(s.count({-1, 0, 1}));
  EXPECT_FALSE(s.count({1, 0, -1}));

  const auto hex = cell_of(5.0f, 5.0f, 7.0f, 90.0f, 90.0f, 120.0f);
  const auto p3 = unique_set(hex, group("P -3"), 0.4f);
  EXPECT_FALSE(p3.count({1, -1, 1}));
  EXPECT_TRUE(p3.count({0, 1, 1}));
  const auto p31m = unique_set(hex, group("P -3 1 m"), 0.4f);
  // The region of -31m admits negative l when h = k, so a test for l >= 0 alone would lose this
  // reflection.
  EXPECT_TRUE(p31m.count({1, 1, -1}));
}

// The reflections of a rhombohedral group in rhombohedral axes are those of
// the same group in hexagonal axes: as many, each the image of one of the
// hexagonal list's sets.
TEST(ReflectionsUtilitiesUnique, RhombohedralAxesMatchTheHexagonalSetting) {
  const float ar = 5.5f, alpha = 76.0f;
  // The lengths of the hexagonal axes follow from the rhombohedral ones: a sqrt(2 - 2 cos alpha)
  // is about 6.77 and a sqrt(3 + 6 cos alpha) about 11.60. Both cells describe the same lattice,
  // so the same limit covers the same reflections.
  const double ca = std::cos(alpha * 3.14159265358979 / 180.0);
  const auto rcell = cell_of(ar, ar, ar, alpha, alpha, alpha);
  const auto ah = static_cast<float>(ar * std::sqrt(2.0 - 2.0 * ca));
  const auto ch = static_cast<float>(ar * std::sqrt(3.0 + 6.0 * ca));
  const auto hcell = cell_of(ah, ah, ch, 90.0f, 90.0f, 120.0f);
  for (const auto& [rs, hs] : {std::pair{"R -3 m:R", "R -3 m"}, std::pair{"R 3:R", "R 3"},
                               std::pair{"R 3 2:R", "R 3 2"}, std::pair{"R -3 c:R", "R -3 c"}}) {
    const auto rg = group(rs), hg = group(hs);
    const auto rset = unique_set(rcell, rg, 0.35f);
    const auto hset = unique_set(hcell, hg, 0.35f);
    EXPECT_EQ(rset.size(), hset.size()) << rs;
    std::set<Triple> mapped;
    for (const auto& [h, k, l] : rset) {
      // Converts the indices to hexagonal axes, for example (1, 0, 0) to (1, 0, 1). Here -H + K +
      // L = 3k, so each result meets the rhombohedral centring condition of the hexagonal setting.
      const Vec3i hh(h - k, k - l, h + k + l);
      // The converted indices need not lie in the hexagonal unit, so both lists are reduced to
      // representatives by the same function before they are compared.
      mapped.insert(t3(ru::get_hequiv_asu(hh, hg)));
    }
    std::set<Triple> hreps;
    for (const auto& [h, k, l] : hset) hreps.insert(t3(ru::get_hequiv_asu(Vec3i(h, k, l), hg)));
    EXPECT_EQ(mapped, hreps) << rs;
  }
}

TEST(ReflectionsUtilitiesUnique, EstimateOfTheNumberOfReflections) {
  // Without a multiplicity the estimate is that for 2: 878 / 2 = 439. For 4 it is 219.5, cut to
  // 219. The third argument is a lower limit, which lowers 878 to 774.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f), 439);
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, std::nullopt, 4), 219);
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, std::nullopt, 1), 878);
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, 0.25f, 1), 774);
}

// ---------------------------------------------------------------------------
// Single-crystal lists
// ---------------------------------------------------------------------------

TEST(ReflectionsUtilitiesSxtal, CubicListInLoopOrders) {
  const auto cell = cell_of(4.0f, 4.0f, 4.0f);
  const auto pm3m = group("P m -3 m");
  std::vector<ru::Hkl_Entry_Type> a(100);
  rt::View1<ru::Hkl_Entry_Type> av(a.data(), 100);
  int32_t n = 0;
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.0f, 0.26f, n, av);
  // This generator lists every reflection in range and not one per set: 6 + 12 + 8 + 6 = 32. The
  // default loop order has h outermost, hence the start at (-2, 0, 0).
  ASSERT_EQ(n, 32);
  EXPECT_EQ(t3(a[0].indices), Triple(-2, 0, 0));
  EXPECT_EQ(t3(a[1].indices), Triple(-1, -1, -1));
  for (int i = 0; i < n; ++i) {
    const auto& h = a[static_cast<std::size_t>(i)].indices;
    const int nz = (h(1) != 0) + (h(2) != 0) + (h(3) != 0);
    // An index of 2 occurs only in the set of (2, 0, 0) below this limit, which has 6 members.
    // Otherwise the number of non-zero indices tells the sets of 6, 12 and 8 apart.
    const int big = (std::abs(h(1)) == 2) + (std::abs(h(2)) == 2) + (std::abs(h(3)) == 2);
    const int want = big ? 6 : (nz == 1 ? 6 : (nz == 2 ? 12 : 8));
    EXPECT_EQ(a[static_cast<std::size_t>(i)].multiplicity, want);
  }
  // The entries name the indices from the innermost loop to the outermost. With (1, 2, 3) l is
  // outermost, so the first reflection is (0, 0, -2).
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.0f, 0.26f, n, av, rt::Vec3<int32_t>(1, 2, 3));
  ASSERT_EQ(n, 32);
  EXPECT_EQ(t3(a[0].indices), Triple(0, 0, -2));

  // The view is stored by columns: the first three numbers are the lowest h, k, l and the last
  // three the highest. This box keeps the ten reflections without negative indices.
  int32_t lim[6] = {0, 0, 0, 2, 2, 2};  // column 1 lowest, column 2 highest
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.0f, 0.26f, n, av, std::nullopt, rt::View2<const int32_t>(lim, 3, 2));
  std::vector<Triple> got;
  for (int i = 0; i < n; ++i) got.push_back(t3(a[static_cast<std::size_t>(i)].indices));
  EXPECT_EQ(got, (std::vector<Triple>{{0, 0, 1},
                                      {0, 0, 2},
                                      {0, 1, 0},
                                      {0, 1, 1},
                                      {0, 2, 0},
                                      {1, 0, 0},
                                      {1, 0, 1},
                                      {1, 1, 0},
                                      {1, 1, 1},
                                      {2, 0, 0}}));

  // The centring leaves the sets of (1, 1, 0) and (2, 0, 0): 12 + 6 = 18.
  ru::hkl_gen_sxtal_reflection(cell, group("I m -3 m"), 0.0f, 0.26f, n, av);
  EXPECT_EQ(n, 18);
  // Limits in the wrong order are not exchanged here, unlike in hkl_gen. They describe an empty
  // range.
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.3f, 0.2f, n, av);  // smin above smax
  EXPECT_EQ(n, 0);
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.0f, 0.26f, n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 3));
  EXPECT_EQ(n, 3);
}

TEST(ReflectionsUtilitiesSxtal, ListFormAndMultiplicityOfCentricReflections) {
  const auto cell = cell_of(5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f);
  const auto p2 = group("P 1 2 1");
  ru::Reflist_Type list;
  int32_t n = 0;
  // The call allocates the list itself, so both n_items and the size of the array must equal the
  // returned count.
  ru::hkl_gen_sxtal_list(cell, p2, 0.0f, 0.3f, n, list);
  ASSERT_GT(n, 0);
  ASSERT_EQ(list.n_items, n);
  ASSERT_EQ(list.items.size(), n);
  bool plus = false, minus = false;
  for (int i = 1; i <= n; ++i) {
    const auto& it = list.items(i);
    EXPECT_EQ(it.f_obs, 0.0f);
    // The multiplicity is the size of the set, but both of its members appear in the list as
    // separate entries. The two flags check that.
    if (t3(it.indices) == Triple(1, 0, 1)) {
      plus = true;
      EXPECT_EQ(it.multiplicity, 2);  // (1,0,1) and (-1,0,-1)
    }
    if (t3(it.indices) == Triple(-1, 0, -1)) minus = true;
  }
  EXPECT_TRUE(plus && minus);
  // The same reflections as the array form.
  std::vector<ru::Hkl_Entry_Type> a(5000);
  int32_t m = 0;
  ru::hkl_gen_sxtal_reflection(cell, p2, 0.0f, 0.3f, m, rt::View1<ru::Hkl_Entry_Type>(a.data(), 5000));
  ASSERT_EQ(m, n);
  // Same reflections in the same order. The list counts from 1 and the array from 0.
  for (int i = 1; i <= n; ++i) EXPECT_EQ(t3(list.items(i).indices), t3(a[static_cast<std::size_t>(i - 1)].indices));
}

TEST(ReflectionsUtilitiesSxtal, LoopOrderThatIsNoPermutationIsRefused) {
  const auto cell = cell_of(4.0f, 4.0f, 4.0f);
  const auto pm3m = group("P m -3 m");
  std::vector<ru::Hkl_Entry_Type> a(100);
  // A count other than zero on entry shows that the refusal resets it.
  int32_t n = 7;
  ru::init_err_refl();
  ru::hkl_gen_sxtal_reflection(cell, pm3m, 0.0f, 0.26f, n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 100),
                               rt::Vec3<int32_t>(1, 1, 3));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ru::refl_error);
  ru::Reflist_Type list;
  ru::init_err_refl();
  // The first order repeated an index, this one holds 0, which names none. The state was cleared
  // in between, so this call has to raise the flag on its own.
  ru::hkl_gen_sxtal_list(cell, pm3m, 0.0f, 0.26f, n, list, rt::Vec3<int32_t>(0, 2, 3));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list.n_items, 0);
  EXPECT_TRUE(ru::refl_error);
  ru::init_err_refl();
}

}  // namespace

namespace {

TEST(ReflectionsUtilitiesUnique, LimitsWithoutAUsableRangeGiveNothing) {
  const auto cell = cell_of(4.0f, 4.0f, 4.0f);
  const auto pm3m = group("P m -3 m");
  std::vector<ru::Hkl_Entry_Type> a(10);
  rt::View1<ru::Hkl_Entry_Type> av(a.data(), 10);
  int32_t n = 5;
  // A d-spacing of 0 is an infinite sin(theta)/lambda.
  ru::init_err_refl();
  ru::hkl_uni_reflect(cell, pm3m, false, 0.0f, 2.0f, "r", n, av);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ru::refl_error);
  ru::init_err_refl();
  // Each ordered comparison with NaN is false, so a plain range test would not notice this limit.
  // The call has to report an error and not just an empty list.
  ru::hkl_gen(cell, pm3m, false, 0.0f, std::nanf(""), n, av);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ru::refl_error);
  ru::init_err_refl();
  ru::Reflist_Type list;
  // The limit is finite, but its square, 1e60, is beyond the range of a float.
  ru::hkl_gen_sxtal_list(cell, pm3m, 0.0f, 1.0e30f, n, list);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list.n_items, 0);
  EXPECT_TRUE(ru::refl_error);
  ru::init_err_refl();
  // Ordinary limits leave the error state alone.
  ru::hkl_gen(cell, pm3m, false, 0.0f, 0.26f, n, av);
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(ru::refl_error);
}

// A cell whose reflections up to the limit no memory holds (an edge of
// 10,000 A: about 1.7e12 unique ones up to 0.6) is refused before the walk over its
// index box, which took hours, naming the cell; a large cell whose list
// fits is generated.
TEST(ReflectionsUtilitiesUnique, ACellWhoseReflectionsExceedTheMemoryIsRefused) {
  const auto pm3m = group("F m -3 m");
  std::vector<ru::Hkl_Entry_Type> a(100);
  rt::View1<ru::Hkl_Entry_Type> av(a.data(), 100);
  int32_t n = 5;
  // Both generators must refuse, each with its own estimate. The 7.2E+12 of the single-crystal
  // form matches the sphere of radius 2 * 0.6 = 1.2 times the cell volume of 1e12: 4/3 pi * 1.728
  // = 7.24.
  for (const bool sxtal : {false, true}) {
    ru::init_err_refl();
    if (sxtal) {
      ru::hkl_gen_sxtal_reflection(cell_of(10000.0f, 10000.0f, 10000.0f), pm3m, 0.0f, 0.6f, n, av);
    } else {
      ru::hkl_gen(cell_of(10000.0f, 10000.0f, 10000.0f), pm3m, true, 0.0f, 0.6f, n, av);
    }
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(ru::refl_error);
    // The message is padded with blanks, so it is trimmed before its end is compared.
    const std::string m(rt::trim(ru::refl_error_message));
    EXPECT_EQ(m.rfind(sxtal ? " Reflections (7.2E+12)" : " Reflections (1.7E+12)", 0), 0u) << m;
    EXPECT_NE(m.find(") of the cell 10000.00 10000.00 10000.00 90.00 90.00 90.00 needs "), std::string::npos) << m;
    // The two amounts of memory are not compared, since the available one depends on the machine.
    // Only the words around them are fixed.
    EXPECT_NE(m.find(" MB of memory, more than the "), std::string::npos) << m;
    EXPECT_EQ(m.substr(m.size() - 12), "MB available") << m;
  }
  ru::init_err_refl();
  ru::hkl_gen(cell_of(200.0f, 200.0f, 200.0f), pm3m, true, 0.0f, 0.6f, n, av);
  // Far more than 100 reflections qualify, so the count stops at the size of the view. A full view
  // is not an error.
  EXPECT_EQ(n, 100);
  EXPECT_FALSE(ru::refl_error);
}

TEST(ReflectionsUtilitiesUnique, SinThetaOverLambdaOfTheGeneratorsIsThatOfHsI) {
  const auto cell = cell_of(5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 103.0f);
  const auto p1 = group("P -1");
  std::vector<ru::Hkl_Entry_Type> a(3000);
  int32_t n = 0;
  ru::hkl_gen(cell, p1, true, 0.1f, 0.5f, n, rt::View1<ru::Hkl_Entry_Type>(a.data(), 3000));
  ASSERT_GT(n, 100);
  // A count below the capacity shows that the list was not cut off, so the loop checks the whole
  // range.
  ASSERT_LT(n, 3000);
  for (int i = 0; i < n; ++i) {
    const auto& e = a[static_cast<std::size_t>(i)];
    // The comparison is exact on purpose: the generator must arrive at the same float as hs_i, or
    // a reflection at a limit could be in range for one and out of range for the other.
    EXPECT_EQ(e.stl, ru::hs_i(e.indices, cell));
    // In P -1 a reflection has only its negative as equivalent, so each set has 2 members.
    EXPECT_EQ(e.multiplicity, 2);
  }
}

}  // namespace
