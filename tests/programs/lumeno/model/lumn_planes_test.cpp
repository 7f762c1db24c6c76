// The electron-diffraction planes file: reference angles of three-, four-
// and five-item lines, centring types, labels, the camera constant, the
// order of the planes, keyword errors, the end of the reading, blocks not
// closed, and files that are no planes file at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;

// Runs the planes-file reader on small texts and checks the planes, labels and settings it leaves
// in the lumn_param globals. Each test passes its text to read(), which writes it to planes.eld,
// has read_input_ed parse it from an open unit and hands back the console lines. Planes are then
// looked up in their sorted order, not in file order. Because the globals outlive a read, SetUp
// puts known values back before each test, and tests that loop over several texts call it again
// themselves.
struct LumnPlanes : ::testing::Test {
  void SetUp() override {
    lp::camera_constant = 1.0f;
    lp::angular_tolerance = 0.5f;
    lp::reciprocal_length_tolerance = 0.002f;
    lp::max_unindexed = 0;
    lp::n_ed_planes = 0;
    lp::ed_planes = {};
  }
  // Reads the text as a planes file; returns the console lines.
  std::vector<std::string> read(const std::string& text) {
    klvr_test::write_file("planes.eld", text);
    return lumn_test::console_lines([] {
      EXPECT_EQ(rt::open_old_readonly(20, "planes.eld"), 0);
      lumn_proc::read_input_ed(20);
      // Closed on every pass, because several tests call read() more than once and each call opens
      // unit 20 again.
      rt::close_unit(20);
    });
  }
  // k counts from 1, as the plane numbers in the labels do, while the array counts from 0.
  const lp::ED_Plane_Type& plane(int k) { return lp::ed_planes[static_cast<std::size_t>(k - 1)]; }
  std::string label(int k) { return std::string(rt::trim(lp::ed_plane_labels[static_cast<std::size_t>(k - 1)])); }
};

TEST_F(LumnPlanes, ReferenceAnglesCentringAndLabels) {
  read("! planes of a tilt series\n"
       "Camera_Constant 1.0\n"
       "reciprocal_bases\n"
       "1.0 1.1 90\n"
       "1.2 1.3 80 35.0\n"
       "1.4 1.5 70\n"
       "1.5 2.0 0 5.0 C\n"
       "2.0 3.0 75.0 10.0 P ! a plane   \n"
       "0.8 1.0 60 20 l\n"
       "end_reciprocal_bases\n");
  ASSERT_EQ(lp::n_ed_planes, 6);
  // Sorted by u1: 1.0, 1.2, 1.4, 1.6 (L: 2a), 2.0, 3.0 (C: 2a).
  const float want_u1[] = {1.0f, 1.2f, 1.4f, 1.6f, 2.0f, 3.0f};
  // In file order the angles run 0, 35, 45, 5, 10, 20: a first line without an angle gets 0, and
  // the one after 35 gets 45, ten more than its predecessor.
  const float want_ref[] = {0.0f, 35.0f, 45.0f, 20.0f, 10.0f, 5.0f};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FLOAT_EQ(plane(k).u1_modulus, want_u1[k - 1]) << k;
    EXPECT_FLOAT_EQ(plane(k).reference_angle, want_ref[k - 1]) << k;
    EXPECT_TRUE(plane(k).selected);
    // Centred input is reduced to a primitive cell, so C and L planes also end up as P.
    EXPECT_EQ(plane(k).centring, 'P');
  }
  EXPECT_FLOAT_EQ(plane(6).u2_modulus, 2.5f);
  EXPECT_NEAR(plane(6).angle, 53.13f, 0.005f);
  // For L only u1 is doubled (0.8 to 1.6); u2 and the angle stay as read, and the lower-case l is
  // accepted.
  EXPECT_FLOAT_EQ(plane(4).u2_modulus, 1.0f);
  EXPECT_FLOAT_EQ(plane(4).angle, 60.0f);
  EXPECT_EQ(label(5), " a plane");
  EXPECT_EQ(label(1), " Input plane number:   1");
  // The number is the position in the file, so the label has to move with its plane when the list
  // is sorted: the C line was fourth and ends up sixth.
  EXPECT_EQ(label(6), " Input plane number:   4");
}

TEST_F(LumnPlanes, CameraConstantAndOrder) {
  // The constant comes after the block and still scales both moduli of every plane.
  read("reciprocal_bases\n"
       "2.0 1.0 90\n"
       "1.0 5.0 90\n"
       "1.000005 4.0 90\n"
       "3.0 2.0 90\n"
       "end_reciprocal_bases\n"
       "camera_constant 0.5\n");
  ASSERT_EQ(lp::n_ed_planes, 4);
  EXPECT_FLOAT_EQ(lp::camera_constant, 0.5f);
  // 1.000005 and 1.0 count as equal u1, so u2 decides: 4.0 goes before 5.0, although its u1 is
  // slightly larger.
  const float u1[] = {0.5000025f, 0.5f, 1.0f, 1.5f}, u2[] = {2.0f, 2.5f, 0.5f, 1.0f};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(plane(k).u1_modulus, u1[k - 1]) << k;
    EXPECT_FLOAT_EQ(plane(k).u2_modulus, u2[k - 1]) << k;
  }
  EXPECT_EQ(label(1), " Input plane number:   3");
}

TEST_F(LumnPlanes, KeywordErrorsAndTheirValues) {
  const auto console = read("max_unindexed two\n"
                            "  ANGULAR_TOLERANCE\n"
                            "reciprocal_length_tolerance x\n"
                            "camera_constant ?\n"
                            "unknown_word 3\n");
  ASSERT_EQ(console.size(), 4u);
  // The echoed line is in lower case without its leading blanks; unknown_word gives no message,
  // hence four lines for five keywords.
  EXPECT_EQ(console[0], " => Error reading max_unindexed, line-> max_unindexed two");
  EXPECT_EQ(console[1], " => Error reading angular_tolerance, line-> angular_tolerance");
  EXPECT_EQ(console[2], " => Error reading reciprocal_length_tolerance, line-> reciprocal_length_tolerance x");
  EXPECT_EQ(console[3], " => Error reading camera_constant, line-> camera_constant ?");
  EXPECT_EQ(lp::max_unindexed, 0);
  // A failed read sets this one to 3.0, not the 0.5 from SetUp; the other three expected values
  // equal those of SetUp.
  EXPECT_EQ(lp::angular_tolerance, 3.0f);
  EXPECT_EQ(lp::reciprocal_length_tolerance, 0.002f);
  EXPECT_EQ(lp::camera_constant, 1.0f);
  read("max_unindexed 2\nangular_tolerance 0.8\nreciprocal_length_tolerance 0.004\n");
  EXPECT_EQ(lp::max_unindexed, 2);
  EXPECT_EQ(lp::angular_tolerance, 0.8f);
  EXPECT_EQ(lp::reciprocal_length_tolerance, 0.004f);
}

TEST_F(LumnPlanes, EndsOfReading) {
  struct Case {
    const char* what;
    const char* text;
    int planes;
    float camera;
  };
  const Case cases[] = {
      {"end word outside a block ends the reading",
       "end_reciprocal_bases\nreciprocal_bases\n1 1 90\ncamera_constant 2\n", 0, 1.0f},
      {"a block not closed keeps its planes", "reciprocal_bases\n1 1 90\n1.5 1 90\n", 2, 1.0f},
      {"a keyword right after the last plane ends the block unread",
       "reciprocal_bases\n1 1 90\ncamera_constant 2\n", 1, 1.0f},
      {"a keyword after the closing line is read", "reciprocal_bases\n1 1 90\nend\ncamera_constant 2\n", 1, 2.0f},
      {"a second block starts again from plane 1", "reciprocal_bases\n1 1 90\n2 2 90\nend\nreciprocal_bases\n3 3 90\n",
       1, 1.0f},
      {"a blank line ends the block", "reciprocal_bases\n1 1 90\n\n2 2 90\n", 1, 1.0f},
  };
  for (const Case& c : cases) {
    // Without this reset, a camera constant of 2 from one case would carry over into the next.
    SetUp();
    read(c.text);
    EXPECT_EQ(lp::n_ed_planes, c.planes) << c.what;
    EXPECT_EQ(lp::camera_constant, c.camera) << c.what;
  }
  // More than 40 planes: the block ends after the 40th.
  SetUp();
  std::string text = "reciprocal_bases\n";
  // u1 rises with k, so file order and sorted order agree.
  for (int k = 1; k <= 45; ++k) text += std::to_string(0.1 * k) + " 1 90\n";
  read(text + "camera_constant 2\n");
  EXPECT_EQ(lp::n_ed_planes, 40);
  EXPECT_EQ(lp::camera_constant, 2.0f);
}

// An unknown centring type gives a plane without a lattice: no nodes, no
// division by a zero modulus.
TEST_F(LumnPlanes, UnknownTypeAddsNoNodes) {
  read("reciprocal_bases\n1 1 90 0 Q\n0.5 0.5 90 0 P\n");
  ASSERT_EQ(lp::n_ed_planes, 2);
  // The zero modulus also sorts this plane ahead of the one with 0.5.
  EXPECT_EQ(plane(1).u1_modulus, 0.0f);
  EXPECT_EQ(plane(1).centring, 'Q');
  lumn_test::console_lines([] { lumn_proc::gen_cartesian_ed(lp::ed_planes, lp::n_ed_planes, 1.0f); });
  // Four nodes each of the kinds (1,0), (1,1) and (2,0) make 12, the origin left out; the farthest
  // lie at 2 * 0.5 = 1.0.
  EXPECT_EQ(lp::n_points, 12);  // the (i, j) with i^2 + j^2 <= 4 of plane 2
  lumn_test::console_lines([] { lumn_proc::gen_cartesian_ed(lp::ed_planes, lp::n_ed_planes, 0.0f); });
  EXPECT_EQ(lp::n_points, 0);
}

// Files that are no planes file: nothing crashes, nothing is read.
TEST_F(LumnPlanes, NotAPlanesFile) {
  std::string binary;
  // 37 is odd, so the bytes run through all 256 values, line ends and nulls included.
  for (int k = 0; k < 2000; ++k) binary += static_cast<char>((k * 37 + 11) % 256);
  for (const std::string& text : {std::string(), binary, std::string("reciprocal_bases"),
                                  std::string("reciprocal_bases\n1.0 nan inf\n"), std::string(200, 'x')}) {
    SetUp();
    read(text);
    // One plane is allowed for the text whose only plane line holds nan and inf.
    EXPECT_LE(lp::n_ed_planes, 1);
  }
}

}  // namespace
