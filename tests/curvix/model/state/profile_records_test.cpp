// The profile store: deep copies, clears, exchanges, sorts, resizes and the
// packed Miller indices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/state/profile_records.h"

namespace {

using crv::Diffraction_Pattern;
using crv::Profile_Info;

// Checks the operations on profile records: copying, clearing, swapping, sorting, resizing, and
// packing Miller indices into one integer. pattern() and two_phase_info() build filled records
// with values that can be computed from the index, so a test can tell where a value came from.
// Most tests work on local records; the sort works on the global store of patterns and their
// companion records, which reset_store() empties before and after use. Arrays count from 1, and
// whether one is allocated is part of the state under test.
Diffraction_Pattern pattern(const std::string& title, int n, float x0) {
  Diffraction_Pattern p;
  p.title = title;
  p.scat_var = "2theta";
  p.npts = n;
  p.x = rt::Array1<float>(n);
  p.y = rt::Array1<float>(n);
  p.ycalc = rt::Array1<float>(n);
  for (int i = 1; i <= n; ++i) {
    p.x(i) = x0 + 0.05f * float(i);
    p.y(i) = 100.0f + float(i);
    p.ycalc(i) = 99.0f + float(i);
  }
  // The flags are kept apart from the arrays and do not follow from assigning them, so they are
  // set by hand. The copy and clear tests look at both.
  p.alloc_x = p.alloc_y = p.alloc_ycalc = true;
  p.xmin = p.x(1);
  p.xmax = p.x(n);
  p.wavelengths = {1.54f, 1.544f, 0.5f};
  return p;
}

// A refinement profile of two phases, with 1 and 3 propagation vectors.
Profile_Info two_phase_info() {
  Profile_Info info;
  info.filename = "nacl.prf";
  info.pathname = "/data/run";
  info.prof_type = "PRF";
  info.nphases = 2;
  info.nrefl = 3;
  info.nvk = rt::Array1<int32_t>{1, 3};
  // One column per phase and as many rows as the largest entry of nvk, here 3. Phase 1 uses only
  // its first row, but the loop fills the others too. Entry (3, 2) becomes (0.3, 0, 1.0).
  info.vk.resize(3, 2);
  for (int p = 1; p <= 2; ++p)
    for (int v = 1; v <= 3; ++v) info.vk(v, p) = rt::Vec3<float>{0.1f * float(v), 0.0f, 0.5f * float(p)};
  info.hkl_code = rt::Array1<int32_t>{crv::hkl_code_of(1, 1, 1), crv::hkl_code_of(2, 0, 0), crv::hkl_code_of(-1, 0, 12)};
  info.ivk = rt::Array1<int32_t>{0, 1, 2};
  // Read together with ivk: the third reflection belongs to phase 2 and its vector 2, as its label
  // says.
  info.iphase = rt::Array1<int32_t>{1, 1, 2};
  info.refl_pos = rt::Array1<float>{27.3f, 31.7f, 45.4f};
  info.refl_label = rt::Array1<rt::FixedText<60>>{"(1 1 1) ph 1", "(2 0 0) ph 1", "(-1 0 12) ph 2 k 2"};
  info.nexcl = 1;
  info.excl_min[0] = 5.0f;
  info.excl_max[0] = 10.0f;
  return info;
}

// The store is global and keeps its contents from one test to the next. Slots beyond nperfiles are
// cleared too, since a larger case may have filled them.
void reset_store() {
  for (int i = 1; i <= crv::max_profiles; ++i) {
    crv::clear_diffraction_pattern(crv::profiles(i));
    crv::clear_profile_info(crv::profiles_info(i));
  }
  crv::nperfiles = 0;
}

TEST(CurvixProfileRecords, CopyOfARecordWithoutArraysHasNone) {
  Diffraction_Pattern source;
  source.title = "empty";
  Diffraction_Pattern target = pattern("full", 10, 5.0f);
  // pattern() leaves the variance out, so it is added here to have a fourth array that the copy
  // must remove.
  target.variance = rt::Array1<float>(10, 1.0f);
  target.alloc_variance = true;
  // The target owns arrays that the source lacks. The copy has to release them and drop their
  // flags; skipping what the source does not have would leave old data under the new title.
  crv::copy_diffraction_pattern(source, target);
  EXPECT_EQ(target.title.trimmed(), "empty");
  EXPECT_FALSE(target.x.allocated());
  EXPECT_FALSE(target.y.allocated());
  EXPECT_FALSE(target.variance.allocated());
  EXPECT_FALSE(target.ycalc.allocated());
  EXPECT_FALSE(target.alloc_x || target.alloc_y || target.alloc_ycalc || target.alloc_variance);
  EXPECT_EQ(target.npts, 0);

  Profile_Info empty;
  Profile_Info info = two_phase_info();
  crv::copy_profile_info(empty, info);
  EXPECT_FALSE(info.nvk.allocated() || info.vk.allocated() || info.hkl_code.allocated() || info.ivk.allocated() ||
               info.iphase.allocated() || info.refl_pos.allocated() || info.refl_label.allocated());
}

TEST(CurvixProfileRecords, CopyOfTwoPhaseInfoKeepsBoundsAndLabelsAndIsIndependent) {
  const Profile_Info source = two_phase_info();
  Profile_Info copy;
  crv::copy_profile_info(source, copy);
  ASSERT_TRUE(copy.vk.allocated());
  EXPECT_EQ(copy.vk.rows(), 3);  // largest nvk
  EXPECT_EQ(copy.vk.cols(), 2);  // nphases
  EXPECT_FLOAT_EQ(copy.vk(3, 2)(1), 0.3f);
  EXPECT_FLOAT_EQ(copy.vk(3, 2)(3), 1.0f);
  ASSERT_EQ(copy.refl_label.size(), 3);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(copy.refl_label(r), source.refl_label(r));
  EXPECT_EQ(copy.filename.trimmed(), "nacl.prf");
  EXPECT_EQ(copy.excl_max[0], 10.0f);

  // Changes the copy and then looks at the source: if the two shared storage, the new values would
  // appear there.
  copy.vk(1, 1) = rt::Vec3<float>{9.0f, 9.0f, 9.0f};
  copy.refl_label(1) = "changed";
  copy.nvk(2) = 7;
  EXPECT_FLOAT_EQ(source.vk(1, 1)(1), 0.1f);
  EXPECT_EQ(source.refl_label(1).trimmed(), "(1 1 1) ph 1");
  EXPECT_EQ(source.nvk(2), 3);

  const Diffraction_Pattern p = pattern("p", 20, 10.0f);
  Diffraction_Pattern q;
  crv::copy_diffraction_pattern(p, q);
  q.y(5) = -1.0f;
  EXPECT_FLOAT_EQ(p.y(5), 105.0f);
  EXPECT_TRUE(q.alloc_y);
  EXPECT_EQ(q.wavelengths[1], 1.544f);
}

TEST(CurvixProfileRecords, ClearsTouchWhatTheyShould) {
  Diffraction_Pattern p = pattern("p", 10, 0.0f);
  p.point_status = rt::Array1<int32_t>(10, 1);
  p.alloc_status = true;
  crv::clear_diffraction_pattern(p);
  EXPECT_EQ(p.npts, 0);
  EXPECT_FALSE(p.x.allocated());
  EXPECT_FALSE(p.alloc_x || p.alloc_y || p.alloc_ycalc);
  EXPECT_EQ(p.title.trimmed(), "");
  EXPECT_EQ(p.xmax, 0.0f);
  EXPECT_EQ(p.wavelengths[0], 0.0f);
  // The two further per-point arrays are left as they are.
  EXPECT_EQ(p.point_status.size(), 10);

  Profile_Info info = two_phase_info();
  crv::clear_profile_info(info);
  EXPECT_EQ(info.nexcl, 0);
  EXPECT_EQ(info.excl_min[0], 0.0f);
  EXPECT_EQ(info.nphases, 0);
  EXPECT_EQ(info.prof_type.trimmed(), "");
  EXPECT_FALSE(info.nvk.allocated() || info.vk.allocated() || info.hkl_code.allocated() || info.ivk.allocated() ||
               info.iphase.allocated() || info.refl_pos.allocated() || info.refl_label.allocated());
}

TEST(CurvixProfileRecords, SwapExchangesWholeContents) {
  // The different lengths, 5 and 8, show that the array bounds move with the contents.
  Diffraction_Pattern a = pattern("a", 5, 0.0f), b = pattern("b", 8, 1.0f);
  crv::swap_diffraction_patterns(a, b);
  EXPECT_EQ(a.title.trimmed(), "b");
  EXPECT_EQ(a.x.size(), 8);
  EXPECT_EQ(b.title.trimmed(), "a");
  EXPECT_EQ(b.x.size(), 5);
  // j has no arrays, so the swap must also carry the unallocated state over to i.
  Profile_Info i = two_phase_info(), j;
  j.filename = "other.dat";
  crv::swap_profile_info(i, j);
  EXPECT_EQ(i.filename.trimmed(), "other.dat");
  EXPECT_FALSE(i.vk.allocated());
  EXPECT_EQ(j.vk.rows(), 3);
}

// Patterns, companion records and keys move together; strict comparisons
// keep equal keys in their order.
TEST(CurvixProfileRecords, SortTable) {
  struct Case {
    std::vector<float> keys;
    int mode;
    std::vector<std::string> order;  // titles of slots 1..n afterwards
    std::vector<float> keys_after;
  };
  // Mode 1 sorts upwards, mode 2 downwards, and mode 0 leaves the order alone. Keys 3, 1, 2 in
  // mode 1 bring p2 (key 1) to slot 1, p3 (key 2) to slot 2 and p1 (key 3) to slot 3. Keys 2, 1,
  // 2, 1 check that p2 stays before p4 and p1 before p3.
  const std::vector<Case> cases = {
      {{3, 1, 2}, 1, {"p2", "p3", "p1"}, {1, 2, 3}},
      {{3, 1, 2}, 2, {"p1", "p3", "p2"}, {3, 2, 1}},
      {{3, 1, 2}, 0, {"p1", "p2", "p3"}, {3, 1, 2}},
      {{2, 1, 2, 1}, 1, {"p2", "p4", "p1", "p3"}, {1, 1, 2, 2}},
      {{2, 1, 2, 1}, 2, {"p1", "p3", "p2", "p4"}, {2, 2, 1, 1}},
      {{5}, 2, {"p1"}, {5}},
  };
  for (const Case& c : cases) {
    reset_store();
    const int n = static_cast<int>(c.keys.size());
    crv::nperfiles = n;
    crv::profileprfactive = 1;
    rt::Array1<float> key(n);
    for (int i = 1; i <= n; ++i) {
      // Each pattern has its own length, 3 + i points, so an array that stayed behind while its
      // title moved is found out: p2 must still have 5 points.
      crv::profiles(i) = pattern("p" + std::to_string(i), 3 + i, float(i));
      crv::profiles_info(i).filename = "p" + std::to_string(i) + ".dat";
      key(i) = c.keys[static_cast<std::size_t>(i - 1)];
    }
    crv::sort_profiles(c.mode, key.view());
    for (int i = 1; i <= n; ++i) {
      const std::string want = c.order[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " slot " + std::to_string(i));
      EXPECT_EQ(crv::profiles(i).title.trimmed(), want);
      EXPECT_EQ(crv::profiles_info(i).filename.trimmed(), want + ".dat");
      EXPECT_EQ(crv::profiles(i).x.size(), 3 + std::stoi(want.substr(1)));
      // The keys are sorted in place through the view, so the caller's array ends up in the new
      // order too.
      EXPECT_EQ(key(i), c.keys_after[static_cast<std::size_t>(i - 1)]);
    }
    EXPECT_EQ(crv::nperfiles, n);
    // The active number is a slot and does not follow its profile: after keys 3, 1, 2 in mode 1,
    // slot 1 holds p2 and the number is still 1.
    EXPECT_EQ(crv::profileprfactive, 1);
  }
  reset_store();
  crv::profileprfactive = 0;
}

TEST(CurvixProfileRecords, ResizeKeepsTheFirstNptsValues) {
  Diffraction_Pattern p = pattern("big", 10000, 2.0f);
  p.variance = rt::Array1<float>(10000, 4.0f);
  // Only the count is lowered; the arrays keep 10000 values until the resize cuts them to npts.
  p.npts = 3000;
  crv::resize_pattern_arrays(p);
  for (const rt::Array1<float>* a : {&p.x, &p.y, &p.ycalc}) {
    ASSERT_EQ(a->size(), 3000);
    EXPECT_EQ(a->lbound(), 1);
  }
  EXPECT_FLOAT_EQ(p.x(3000), 2.0f + 0.05f * 3000.0f);
  EXPECT_FLOAT_EQ(p.y(1), 101.0f);
  // 99 + 3000: the last value kept is the one that stood at index 3000 before, so the front of the
  // array survives and not its end.
  EXPECT_FLOAT_EQ(p.ycalc(3000), 3099.0f);
  EXPECT_EQ(p.variance.size(), 10000);  // not touched
  EXPECT_FALSE(p.bgr.allocated());      // stays unallocated
}

TEST(CurvixProfileRecords, HklCodeBytes) {
  const int32_t code = crv::hkl_code_of(-1, 0, 12);
  // Each index is stored in one byte with 128 added, h in the lowest: -1 gives 127, 0 gives 128
  // and 12 gives 140.
  EXPECT_EQ(code & 0xff, 127);
  EXPECT_EQ((code >> 8) & 0xff, 128);
  EXPECT_EQ((code >> 16) & 0xff, 140);
  int32_t h = 0, k = 0, l = 0;
  crv::hkl_of_code(code | (5 << 24), h, k, l);  // higher bits are not read
  EXPECT_EQ(h, -1);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(l, 12);
  // The ends of the range one byte can hold: -128 is stored as 0 and 127 as 255, and neither may
  // spill into the neighbouring index.
  crv::hkl_of_code(crv::hkl_code_of(-128, 127, -128), h, k, l);
  EXPECT_EQ(h, -128);
  EXPECT_EQ(k, 127);
  EXPECT_EQ(l, -128);
}

}  // namespace
