// Integer Seitz matrices: conversion of translations to 24ths, products and
// closure by cosets with its capacity, the phase of k against a translation
// difference, the split of a generator list and the added inversion.
#include <gtest/gtest.h>

#include <string>

#include "programs/normode/seitz.h"
#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace {

using normode::Mat3i;
using normode::Seitz;
using normode::Vec3f;

Seitz op(const Mat3i& r, float t1, float t2, float t3) { return normode::seitz_from_operator(r, Vec3f(t1, t2, t3)); }
const Mat3i kIdentity = Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 0, 1);
const Mat3i kTwoZ = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1);
const Mat3i kThreeZ = Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1);  // hexagonal axes
const Mat3i kShear = Mat3i::rows(1, 1, 0, 0, 1, 0, 0, 0, 1);     // of infinite order

TEST(NormodeSeitz, TranslationsInTwentyFourths) {
  struct Case {
    float t;
    int n;
  };
  for (const Case& c : {Case{1.0f / 3, 8}, Case{1.0f / 6, 4}, Case{1.0f / 8, 3}, Case{-0.25f, -6}, Case{0.5f, 12},
                        Case{1.0f, 24}, Case{2.0f / 3, 16}, Case{0.0f, 0}}) {
    const Seitz s = op(kIdentity, c.t, 0.0f, 0.0f);
    EXPECT_EQ(s(1, 4), c.n) << c.t;
    EXPECT_EQ(s(4, 4), 1);
  }
}

TEST(NormodeSeitz, ProductsKeepTranslationsUnreduced) {
  const Seitz a = op(kTwoZ, 0.5f, 0.0f, 0.75f);
  const Seitz p = normode::seitz_mul(a, a);
  EXPECT_TRUE(normode::same_rotation(3, p, normode::seitz_identity()));
  EXPECT_EQ(p(3, 4), 36);  // 3/4 + 3/4, not reduced
  EXPECT_EQ(p(1, 4), 0);
  const Seitz inv = normode::seitz_inverse(op(kThreeZ, 0.0f, 0.0f, 1.0f / 3));
  const Seitz one = normode::seitz_mul(inv, op(kThreeZ, 0.0f, 0.0f, 1.0f / 3));
  EXPECT_EQ(one.m, normode::seitz_identity().m);
}

TEST(NormodeSeitz, ExtendGroupByIndexTwoAndThree) {
  normode::init_err_normode();
  normode::Seitz_List list{};
  normode::at(list, 1) = normode::seitz_identity();
  int next = 2;
  normode::extend_group(op(kTwoZ, 0.0f, 0.0f, 0.5f), list, next, next);
  EXPECT_EQ(next, 3);  // order 2
  normode::extend_group(op(kThreeZ, 0.0f, 0.0f, 1.0f / 3), list, next, next);
  EXPECT_EQ(next, 7);  // order 6: a three-fold generator triples it
  // Element 2 + 2 = g h with g the new generator: the exact product.
  EXPECT_EQ(normode::at(list, 4).m, normode::seitz_mul(normode::at(list, 3), normode::at(list, 2)).m);
  // A generator already in the group (by its rotation) changes nothing.
  normode::extend_group(op(kTwoZ, 0.5f, 0.5f, 0.0f), list, next, next);
  EXPECT_EQ(next, 7);
  EXPECT_FALSE(normode::err_normode);
}

TEST(NormodeSeitz, ClosureBeyondFortyEightElementsIsAnError) {
  normode::init_err_normode();
  normode::Seitz_List list{};
  normode::at(list, 1) = normode::seitz_identity();
  int next = 2;
  normode::extend_group(op(kShear, 0.0f, 0.0f, 0.0f), list, next, next);
  EXPECT_TRUE(normode::err_normode);
  EXPECT_NE(normode::err_normode_mess.find("Too many elements"), std::string::npos);
  EXPECT_EQ(next, 2);
}

TEST(NormodeSeitz, OrderFortyEightClosesWithoutAFortyNinthSlot) {
  // P m -3 m: the last generator's closing power is formed beyond the list.
  ASSERT_TRUE(normode_test::build_gk("P m -3 m", 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(normode::n_cosets, 48);
  EXPECT_EQ(normode::gk_data.n_gk, 48);
}

TEST(NormodeSeitz, PhaseOfKInTwentyFourths) {
  struct Case {
    Vec3f k;
    float t1, t2;
    float want;
  };
  const Seitz zero = normode::seitz_identity();
  for (const Case& c : {Case{Vec3f(0.5f, 0.0f, 0.0f), 0.5f, 0.0f, 6.0f},
                        Case{Vec3f(0.5f, 0.0f, 0.0f), -0.5f, 0.0f, 18.0f},                // negative: 24 added
                        Case{Vec3f(1.0f / 3, 0.0f, 0.0f), 3.0f, 0.0f, 0.0f},              // whole turn: 0, not 23.99..
                        Case{Vec3f(1.0f / 3, 1.0f / 3, 0.0f), 1.0f / 3, 2.0f / 3, 8.0f},  // 1/3 of a turn
                        Case{Vec3f(0.1f, 0.0f, 0.0f), 0.25f, 0.0f, 0.6f}}) {
    const Seitz a = op(kIdentity, c.t1, c.t2, 0.0f);
    EXPECT_NEAR(normode::kt_phase24(c.k, a, zero), c.want, 1e-4f) << c.t1 << " " << c.t2;
  }
}

TEST(NormodeSeitz, GeneratorListSplitAtSemicolons) {
  auto two = normode::split_generators(rt::ftext(120, "x,y,-z;-x,-y,z+1/2"));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], rt::ftext(30, "x,y,-z"));
  EXPECT_EQ(two[1], rt::ftext(30, "-x,-y,z+1/2"));
  auto one = normode::split_generators(rt::ftext(120, "-x,-y,-z"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 30u);
}

TEST(NormodeSeitz, GeneratorListBuildsTheGroup) {
  ASSERT_TRUE(normode_test::build_gk("-x,y+1/2,-z+1/2;-x,-y,-z", 0.0f, 0.0f, 0.0f, "GM", true));
  EXPECT_EQ(normode::n_cosets, 4);
  EXPECT_EQ(normode::gk_data.n_gk, 4);
}

TEST(NormodeSeitz, InversionAddedAtOrAwayFromTheOrigin) {
  // P -1: no generator of its own; the inversion at the origin is the one.
  ASSERT_TRUE(normode_test::build_gk("P -1", 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(normode::n_spg_gens, 1);
  EXPECT_EQ(normode::n_cosets, 2);
  EXPECT_EQ(normode::spg_gens[0].m, op(Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), 0.0f, 0.0f, 0.0f).m);
  EXPECT_NE(klvr_test::read_file("gk.lis").find(" => Number of generators of space group:   1"), std::string::npos);
  // A centre away from the origin: the inversion carries the translation of
  // the inversion partner of the identity.
  ASSERT_TRUE(normode_test::build_gk("P n n n:1", 0.0f, 0.0f, 0.0f));
  ASSERT_EQ(normode::normode_spg.centre_code, 0);
  const auto& partner = normode::normode_spg.operators[normode::normode_spg.reduced_count];
  const Seitz& inv = normode::spg_gens[normode::n_spg_gens - 1];
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(inv(i, i), -1);
    EXPECT_EQ(inv(i, 4), int(std::lround(24.0f * partner.translation(i))));
  }
  EXPECT_EQ(normode::n_cosets, 8);
}

TEST(NormodeSeitz, BadGeneratorTextGivesTheSymmetryMessage) {
  EXPECT_FALSE(normode_test::build_gk("x,y,z;-x,q,z", 0.0f, 0.0f, 0.0f, "GM", true));
  const std::string message(rt::trim(normode::err_normode_mess));
  EXPECT_NE(message.find("x,y,z;-x,q,z"), std::string::npos) << message;
  EXPECT_GT(message.find(" -> "), 0u) << message;
}

}  // namespace
