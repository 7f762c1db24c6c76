// Area-detector pixels: the three detector types in both directions, the
// curved and time-of-flight forms, and the reciprocal vector of a pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "library/math/math_3d.h"
#include "library/sxtal/sxtal_angles.h"
#include "tests/library/sxtal/sxtal_test_support.h"

namespace sx = klvr_sxtal_angles;
using sxtal_test::Random;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

const sx::Instrument_Values kNoInstrument;

// The flat test detector: D = 100, unit pixels, 101 x 101, no offsets.
void small_detector(int32_t type) { sx::set_detector_geometry(kNoInstrument, 100.0f, 1.0f, 1.0f, 101, 101, type); }

}  // namespace

TEST(SxtalDetector, PixelAnglesOfTheThreeTypes) {
  struct Case {
    int32_t type;
    float px, pz, gamma, nu;
  };
  const Case cases[] = {{2, 50, 50, 30, 0},        {2, 40, 50, 35.7106f, 0},  {2, 50, 60, 30, 5.7106f},
                        {3, 50, 60, 30, -5.7106f}, {1, 50, 60, 30, -5.7296f}, {3, 40, 50, 35.7296f, 0},
                        {1, 40, 50, 35.7106f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " pixel " << c.px << ", " << c.pz);
    small_detector(c.type);
    float g = 0, nu = 0, x = 0, z = 0, px = c.px, pz = c.pz;
    int32_t err = 9;
    sx::pixel_angles(1, 30.0f, g, nu, x, z, px, pz, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(g, c.gamma, 1e-4);
    EXPECT_NEAR(nu, c.nu, 1e-4);
    // And back to the pixel.
    float bx = -1, bz = -1;
    sx::pixel_angles(-1, 30.0f, g, nu, x, z, bx, bz, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(bx, c.px, 1e-3);
    EXPECT_NEAR(bz, c.pz, 1e-3);
  }
  // A direction 60 degrees off the arm and the edge rows lie outside.
  small_detector(2);
  float g = 90.0f, nu = 0.0f, x, z, px, pz;
  int32_t err = 0;
  sx::pixel_angles(-1, 30.0f, g, nu, x, z, px, pz, err);
  EXPECT_EQ(err, -1);
  g = 30.0f + static_cast<float>(std::atan2(50.0, 100.0) * 180 / M_PI);
  sx::pixel_angles(-1, 30.0f, g, nu, x, z, px, pz, err);
  EXPECT_NEAR(px, 0.0f, 1e-3);
  EXPECT_EQ(err, -1);
}

TEST(SxtalDetector, BothDirectionsInvertEachOtherWithOffsets) {
  sx::Instrument_Values inst;
  inst.dist_det = 480.0f;
  inst.gaps_det = {0.8f, 1.2f};
  inst.dim_xy = {0, 0, 320, 256};
  inst.det_off = {4.0f, -3.0f, 6.0f};
  Random r(9);
  for (int32_t type : {1, 2, 3}) {
    inst.det_type = type;
    // Five of the six values: everything comes from the instrument.
    sx::set_detector_geometry(inst, 100.0f, 1.0f, 1.0f, 101, 101);
    const sx::Detector_Geometry& g = sx::detector_geometry;
    EXPECT_TRUE(g.set);
    EXPECT_EQ(g.distance, 480.0f);
    EXPECT_EQ(g.h_size, 1.2f);
    EXPECT_EQ(g.v_size, 0.8f);
    EXPECT_EQ(g.nh, 320);
    EXPECT_EQ(g.nv, 256);
    EXPECT_EQ(g.y_offset, -3.0f);
    for (int t = 0; t < 100; ++t) {
      float px = static_cast<float>(r.uniform(2, 317)), pz = static_cast<float>(r.uniform(2, 253));
      const float px0 = px, pz0 = pz;
      float gamma, nu, x, z;
      int32_t err;
      sx::pixel_angles(0, 20.0f, gamma, nu, x, z, px, pz, err);
      sx::pixel_angles(-1, 20.0f, gamma, nu, x, z, px, pz, err);
      EXPECT_EQ(err, 0);
      EXPECT_NEAR(px, px0, 2e-3) << type;
      EXPECT_NEAR(pz, pz0, 2e-3) << type;
    }
  }
}

TEST(SxtalDetector, CurvedAndTimeOfFlightForms) {
  sx::Instrument_Values inst;
  inst.dist_det = 400.0f;
  inst.gaps_det = {1.0f, 1.0f};
  inst.dim_xy = {0, 0, 201, 151};
  inst.det_off = {0.0f, 2.0f, 3.0f};
  inst.det_type = 2;
  sx::set_detector_geometry(inst);
  // The vertical plane of the arm: the pixel of nu lies on the centre column
  // and gives nu back (gamma unchanged).
  float gamma = 15.0f, nu = 6.0f, px = 0, pz = 0;
  int32_t err = 0;
  sx::pixel_angles_curved(-1, gamma, nu, px, pz, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(px, 100.0f);
  float g2 = 15.0f, nu2 = 0.0f;
  sx::pixel_angles_curved(1, g2, nu2, px, pz, err);
  EXPECT_NEAR(g2, 15.0f, 1e-5);
  EXPECT_NEAR(nu2, 6.0f, 1e-4);
  nu = 30.0f;
  err = 0;
  sx::pixel_angles_curved(-1, gamma, nu, px, pz, err);
  EXPECT_EQ(err, -1);

  sx::set_tof_detector_geometry(1200.0f, 80.0f, 60.0f, 40.0f, 1.0f, -2.0f, 0.5f, 12.0f, 0.004f, 128, 64);
  float lam = 0, x, z, t = 3000.0f;
  px = 17.0f;
  pz = -9.0f;
  float gm, nm;
  err = 0;
  sx::pixel_angles_tof(1, 10.0f, lam, nm, gm, x, z, px, t, pz, err);
  EXPECT_EQ(err, 0);
  EXPECT_GT(lam, 0.0f);
  float bpx = 0, bpz = 0, bt = 0;
  sx::pixel_angles_tof(-1, 10.0f, lam, nm, gm, x, z, bpx, bt, bpz, err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(bpx, 17.0f, 1e-3);
  EXPECT_NEAR(bpz, -9.0f, 1e-3);
  EXPECT_NEAR(bt, 3000.0f, 0.05f);
  // Outside the half sizes and at 90 degrees off the arm.
  struct Case {
    int32_t direction;
    float px, pz, gamma;
  };
  const Case cases[] = {{1, 65, 0, 0}, {1, 0, 33, 0}, {-1, 0, 0, 100}, {-1, 0, 0, 60}};
  for (const Case& c : cases) {
    err = 0;
    px = c.px;
    pz = c.pz;
    gm = c.gamma;
    nm = 0;
    sx::pixel_angles_tof(c.direction, 10.0f, lam, nm, gm, x, z, px, t, pz, err);
    EXPECT_EQ(err, -1) << c.px << " " << c.pz << " " << c.gamma;
  }
}

TEST(SxtalDetector, ReciprocalVectorOfAPixel) {
  small_detector(2);
  // All angles zero, centre pixel, arm at 2theta.
  const float lam = 1.5f, tt = 40.0f;
  sx::Numor_Angles numor;
  numor.scan_type = "omega";
  numor.gamma = tt;
  float table[8 * 3] = {};
  numor.frames = rt::View2<const float>(table, 8, 3);
  Vec3f z;
  sx::pixel_to_reciprocal_vector(lam, 50, 50, 1, numor, z);
  const float th = 20.0f * static_cast<float>(M_PI) / 180.0f, ds = 2 * std::sin(th) / lam;
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(z(i), Vec3f(ds * std::cos(th), -ds * std::sin(th), 0)(i), 1e-5);

  // A reflection placed on a chosen pixel by a lifted-detector setting comes
  // back through UB^-1 from every scan type that carries that setting.
  const Mat3f ub = Mat3f::rows(0.11f, 0.02f, -0.01f, -0.03f, 0.13f, 0.02f, 0.01f, -0.02f, 0.09f);
  const Vec3f h(2, -1, 3);
  const float col = 31.0f, row = 64.0f;
  float g0, nu, x, zz, px = col, pz = row;
  int32_t err;
  sx::pixel_angles(0, 0.0f, g0, nu, x, zz, px, pz, err);  // g0: the pixel's offset from the arm
  float chi, phi, gamma, omega;
  sx::angles_fixed_nu(lam, sxtal_test::mul(ub, h), nu, chi, phi, gamma, omega, err);
  ASSERT_EQ(err, 0);
  const Mat3f ubi = klvr_math_3d::invert_sp(ub);
  struct Case {
    const char* scan;
    int32_t frame;
  };
  for (const Case& c : {Case{"omega", 2}, Case{"phi", 3}, Case{"q-scan", 1}, Case{"other", 1}}) {
    SCOPED_TRACE(c.scan);
    numor = sx::Numor_Angles();
    numor.scan_type = c.scan;
    float t[8 * 3] = {};
    numor.frames = rt::View2<const float>(t, 8, 3);
    rt::View2<float> tv(t, 8, 3);
    numor.phi = phi;
    numor.chi = chi;
    numor.omega = omega;
    numor.gamma = gamma - g0;
    if (std::string(c.scan) == "omega") {
      numor.omega = 0;
      tv(5, 2) = omega;
    } else if (std::string(c.scan) == "phi") {
      numor.phi = 0;
      tv(5, 3) = phi;
    } else if (std::string(c.scan) == "q-scan") {
      numor = sx::Numor_Angles();
      numor.scan_type = c.scan;
      numor.frames = rt::View2<const float>(t, 8, 3);
      tv(5, 1) = gamma - g0;
      tv(6, 1) = omega;
      tv(7, 1) = chi;
      tv(8, 1) = phi;
    }
    Vec3f zv;
    sx::pixel_to_reciprocal_vector(lam, static_cast<int32_t>(row), static_cast<int32_t>(col), c.frame, numor, zv);
    const Vec3f hb = sxtal_test::mul(ubi, zv);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(hb(i), h(i), 1e-3);
  }
  // A frame beyond the table, or a table without the q-scan's entries, has
  // no angles; another detector type has no direction: the zero vector.
  numor.scan_type = "omega";
  numor.frames = rt::View2<const float>(table, 8, 3);
  for (int32_t frame : {0, 4}) {
    z = Vec3f(1, 1, 1);
    sx::pixel_to_reciprocal_vector(lam, 50, 50, frame, numor, z);
    EXPECT_EQ(z, Vec3f(0, 0, 0)) << frame;
  }
  numor.scan_type = "q-scan";
  numor.frames = rt::View2<const float>(table, 6, 4);
  z = Vec3f(1, 1, 1);
  sx::pixel_to_reciprocal_vector(lam, 50, 50, 1, numor, z);
  EXPECT_EQ(z, Vec3f(0, 0, 0));
  small_detector(5);
  sx::pixel_to_reciprocal_vector(lam, 50, 50, 1, numor, z);
  EXPECT_EQ(z, Vec3f(0, 0, 0));
}

TEST(SxtalDetector, FramesOfAScanGiveTheVectorsOfTheirOwnAngles) {
  // The frame's rotation is kept between calls: alternating frames must
  // still give exactly the vector of each frame's own setting.
  small_detector(2);
  sx::Numor_Angles numor;
  numor.scan_type = "omega";
  numor.phi = 12.0f;
  numor.chi = -35.0f;
  numor.gamma = 28.0f;
  const float table[8 * 3] = {0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 0, 0, 0, -7.25f, 0, 0, 0, 0, 0, 0, 0, 33.0f, 0, 0, 0};
  numor.frames = rt::View2<const float>(table, 8, 3);
  for (int32_t frame : {1, 2, 1, 3, 3, 2}) {
    Vec3f z;
    sx::pixel_to_reciprocal_vector(1.1f, 17, 83, frame, numor, z);
    float g, nu, x, zz, px = 83.0f, pz = 17.0f;
    int32_t err;
    sx::pixel_angles(0, numor.gamma, g, nu, x, zz, px, pz, err);
    Vec3f q, expected;
    sx::q_from_detector(1.1f, g, nu, q);
    sx::lab_to_phi_frame(q, table[4 + 8 * (frame - 1)], numor.chi, numor.phi, expected);
    EXPECT_EQ(z, expected) << frame;
  }
}
