// The CPI and Rigaku readers' rules: the CPI range and its refusals, the
// Rigaku text separators, its header-less files and its point limit, the
// ASC header keywords, its count against the limit and the values of
// several a line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

// Passes short texts through the fixture's load, as format 12 for CPI and format 15 for Rigaku,
// and checks what the reader leaves in the global arrays and scalars. Accepted files are judged by
// their point count, single points, sigmas and header values, refused ones by the text in the
// message boxes; where Npat is checked after a refusal, it must not have grown. Tests of refusals
// clear boxes before the load, because fresh resets the arrays but not the boxes. In the tables
// fresh runs before each case, so that no pattern is carried into the next one.
class CurvaneFilesCpiRigaku : public CurvaneFilesTest {};

std::string cpi(const std::string& start, const std::string& end, const std::string& step, int counts) {
  std::string s = "SIETRONICS XRD SCAN\n" + start + "\n" + end + "\n" + step + "\nCu\n1.5406\n1-JAN-26\nSCANDATA\n";
  for (int i = 1; i <= counts; ++i) s += std::to_string(100 + i) + "\n";
  return s;
}

TEST_F(CurvaneFilesCpiRigaku, CpiRangeGivesThePoints) {
  // The range gives (20 - 10) / 0.02 + 1 = 501 points, more than the 100 places made by SetUp. The
  // last count is 100 + 501 = 601.
  fresh(15, 600);
  ASSERT_TRUE(load("s.cpi", 12, cpi("10", "20", "0.02", 501))) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 501);
  EXPECT_FLOAT_EQ(X(501, 1), 10.0f + 500 * 0.02f);
  EXPECT_EQ(Y(501, 1), 601.0f);
  EXPECT_FLOAT_EQ(sigY(501, 1), std::sqrt(601.0f));
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5406f);
  EXPECT_TRUE(sigma(1));
}

TEST_F(CurvaneFilesCpiRigaku, CpiRefusals) {
  struct Case {
    std::string what, text, box, caption;
  } cases[] = {
      {"start above end", cpi("20", "10", "0.02", 3), "! THmin <= THmax !", "Curvane message: bad.cpi"},
      {"one point", cpi("10", "10.005", "0.02", 3), "! Problem with THmin, step & THmax !", "Curvane message:bad.cpi"},
      {"more points than the arrays", cpi("10", "20", "0.02", 3), "! The file bad.cpi holds 501 points; MaxPoints is 100: please increase MaxPoints in \"curvane.set\" !", ""},
      {"a step that does not read", cpi("10", "20", "x", 3), ": line 4 (2theta_step) (line 4)", ""},
      {"no SCANDATA line", "c\n10\n20\n0.5\nCu\n1.54\n1\n2\n", "before its SCANDATA line", ""},
      {"intensities cut short", cpi("10", "11", "0.5", 2), "line 10", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    boxes.clear();
    EXPECT_FALSE(load("bad.cpi", 12, c.text));
    ASSERT_EQ(boxes.size(), 1u) << all_boxes();
    EXPECT_NE(boxes[0].text.find(c.box), std::string::npos) << all_boxes();
    // Captions are compared whole, down to the blank after the colon, which only one of the two
    // given has. An empty caption in the table means that it is not checked.
    if (!c.caption.empty()) {
      EXPECT_EQ(boxes[0].caption, c.caption);
    }
    EXPECT_EQ(Npat, 0);
  }
}

TEST_F(CurvaneFilesCpiRigaku, RigakuTextSeparatorsAndHeader) {
  struct Case {
    std::string what, text;
    float start, step;
  } cases[] = {
      {"comma, then blanks", "Sample\tquartz\nStart\t10\nStop\t10.02\nStep\t0.02\n10.00,125\n10.02 130\n", 10.0f, 0.02f},
      {"TABs, text before the points, comments between",
       "Sample\tquartz\nStep\t0.02\nCounts here\n10.00\t125\n# c\n\n10.02\t130\n", 10.0f, 0.02f},
      {"no keyword lines: all data", "Rigaku export\n10.00 125\n! note\n10.02,130\n", 10.0f, 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    boxes.clear();
    ASSERT_TRUE(load("r.txt", 15, c.text)) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), 2);
    EXPECT_EQ(X(1, 1), 10.0f);
    EXPECT_EQ(Y(1, 1), 125.0f);
    EXPECT_EQ(X(2, 1), 10.02f);
    EXPECT_EQ(Y(2, 1), 130.0f);
    EXPECT_FLOAT_EQ(sigY(2, 1), std::sqrt(130.0f));
    // The last two cases have no Start line and the third no Step line either, so both values must
    // come from the points themselves.
    EXPECT_EQ(THmin, c.start);
    EXPECT_NEAR(step, c.step, 1e-5f);  // (10.02 - 10) / 1 in single precision
  }
  // The title is all that follows the TAB, its inner blank included.
  load("r.txt", 15, "Sample\tquartz sand\nStep\t0.02\n10 1\n11 2\n");
  EXPECT_EQ(legend_main.text, "quartz sand");
  // After the first point a line that is not X and Y is refused at its
  // line (a text line there was passed over, the point lost without a
  // word); a header of Start, Stop and Step announces the points, and a
  // file that ends before the last is cut short.
  const std::string head = "Sample\tquartz\nStart\t10\nStop\t10.06\nStep\t0.02\n";
  const std::pair<std::string, std::string> refused[] = {
      {head + "10.00\t125\nx10.02\t130\n10.04\t1\n10.06\t2\n", "(line 6)"},
      {head + "10.00\t125\n10.02\t130\n10.04\t1\nend of data\n", "(line 8)"},
      {head + "10.00\t125\n10.02\t130\n10.04\t1\n", "! The file ends at line 8, before its last point !"},
      {head + "x10.00\t125\n10.02\t130\n10.04\t1\n10.06\t2\n", "! The file ends at line 9, before its last point !"},
  };
  for (const auto& [text, said] : refused) {
    SCOPED_TRACE(text);
    fresh(15, 100);
    boxes.clear();
    EXPECT_FALSE(load("bad.txt", 15, text));
    EXPECT_NE(all_boxes().find(said), std::string::npos) << all_boxes();
    EXPECT_NE(all_boxes().find("bad.txt"), std::string::npos) << all_boxes();
  }
}

TEST_F(CurvaneFilesCpiRigaku, RigakuTextLimits) {
  std::string full, over;
  for (int i = 0; i < 100; ++i) full += std::to_string(10 + i) + "\t5\n";
  // The points 10 to 109 fill the 100 places exactly and are accepted; this adds the 101st.
  over = full + "200\t5\n";
  ASSERT_TRUE(load("full.txt", 15, full)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 100);
  boxes.clear();
  EXPECT_FALSE(load("over.txt", 15, over));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("! The file over.txt holds more than 100 points; MaxPoints is 100"), std::string::npos) << boxes[0].text;
  // No fresh came in between, so the one pattern is full.txt: a refused file must leave it loaded.
  EXPECT_EQ(Npat, 1);
  boxes.clear();
  // A single point is refused for want of a step even though the header has a Step line.
  EXPECT_FALSE(load("one.txt", 15, "Step\t0.02\n10 5\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("no step"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(Npat, 1);
}

std::string asc(int count, const std::string& data) {
  return "*TYPE\t= Raw\n*SAMPLE\t= corundum\n*WAVE_LENGTH1\t= 1.5405\n*WAVE_LENGTH2\t= 1.5443\n"
         "*START\t=  20.0\n*STOP\t=  20.1\n*STEP\t=  0.02\n*COUNT\t= " +
         std::to_string(count) + "\n" + data;
}

TEST_F(CurvaneFilesCpiRigaku, RigakuAscHeaderAndCounts) {
  // The six values are spread over two lines with commas, and the closing *END must not be read as
  // a seventh.
  ASSERT_TRUE(load("c.asc", 15, asc(6, "1, 4, 9\n16, 25, 36\n*END\n"))) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 6);
  EXPECT_FLOAT_EQ(X(6, 1), 20.0f + 5 * 0.02f);
  EXPECT_EQ(Y(6, 1), 36.0f);
  EXPECT_EQ(sigY(5, 1), 5.0f);
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5405f);
  EXPECT_FLOAT_EQ(alpha1, 1.5405f);
  EXPECT_FLOAT_EQ(alpha2, 1.5443f);
  EXPECT_EQ(legend_main.text, "corundum");
}

// A *COUNT of 100 is already refused when MaxPoints is 100, while the text layout accepts 100
// points.
TEST_F(CurvaneFilesCpiRigaku, RigakuAscRefusals) {
  struct Case {
    std::string what, text, box;
  } cases[] = {
      {"*COUNT equal to MaxPoints", asc(100, "1\n"), "holds 100 points; MaxPoints is 100: please increase MaxPoints"},
      {"fewer values than *COUNT", asc(6, "1 2 3\n"), "before its last point"},
      {"more values than *COUNT", asc(3, "1 2 3\n4\n"), "More intensities than \"*COUNT\" (3) at line 10"},
      {"a value that does not read", asc(3, "1 x 3\n"), "Error reading Y data (line 9)"},
      {"a header value that does not read", "*START\t= a\n*COUNT\t= 2\n1 2\n", "Error readind the \"*START\" field (line 1)"},
      {"no *COUNT line", "*START\t= 1\n*STEP\t= 1\n", "without its \"*COUNT\" line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    // In most cases the wavelengths and the sample name are read before the fault is met; a reader
    // that stored them at once would leave them behind after the refusal.
    const float wave = alpha1;
    boxes.clear();
    EXPECT_FALSE(load("bad.asc", 15, c.text));
    ASSERT_EQ(boxes.size(), 1u) << all_boxes();
    EXPECT_NE(boxes[0].text.find(c.box), std::string::npos) << all_boxes();
    EXPECT_EQ(Npat, 0);
    EXPECT_EQ(alpha1, wave);
    EXPECT_EQ(legend_main.text, "");
  }
}

}  // namespace
