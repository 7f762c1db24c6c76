// The profile-file reader on small files written here: the choice of the
// layout by line 2, the header and headings checks with their messages,
// the phases from the tick ordinates, codes and labels, the corrections,
// the classic blocks, the single-crystal listing and the G(r) file with
// its pairs file, the refusals of counts without room, and the records
// after a failure.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "tests/curvix/screens/prf/prf_fixtures.h"
#include "tests/support/number_words.h"

namespace {

using namespace curvix_prf_test;

// Builds a one-phase column file whose header and counts agree with the lists given. The sizes are
// taken before the lists are moved, and they are not renewed later: a test that then drops or adds
// a point gets a file that contradicts its own header. The counts line holds reflections,
// propagation vectors and excluded regions; with nexcl above 0 the caller puts the region lines
// into extra.
Column_File one_phase(std::vector<Point> pts, std::vector<Reflection> refl, int nexcl = 0) {
  Column_File f;
  f.header = column_header(1, static_cast<int>(pts.size()), 1.5406f, 1.5444f, 0, 0, 0);
  f.counts = {format("%d 0 %d", static_cast<int>(refl.size()), nexcl)};
  f.points = std::move(pts);
  f.refl = std::move(refl);
  return f;
}

// Each entry is x, observed, calculated and background. The largest value is the observed 1600 at
// 10.5 and the lowest the calculated -20 at 11.5; many limits and tick rows below rest on these
// two.
const std::vector<Point> four = {{10, 100, 90, 5}, {10.5f, 1600, 1500, 5}, {11, 200, 250, 5}, {11.5f, 50, -20, 5}};

TEST(CurvixPrfReader, LayoutByLineTwoAndTheCommonMessages) {
  const std::string good = one_phase(four, {{10.5f, 0, 1, 1, 1}}).text();
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"IGOR", "IGOR text\n" + good.substr(good.find('\n') + 1), "ERROR: file type IGOR"},
      {"empty", "", "ERROR: Reading line 1"},
      {"one line", "title only\n", "ERROR: Reading line 2"},
      {"3111 with a blank", "t\n 3111   1.0000   0.0000\n", "Error in number of columns"},
      {"two blanks and Sin", "t\n  Sin(theta)/lambda Gobs Gcal\n", "Error in number of columns"},
      {"header of 7", "t\n" + column_header(1, 4, 1, 1, 0, 0, 0, -1) + "\n",
       "Error in number of columns"},
      {"header of 10", "t\n" + column_header(1, 4, 1, 1, 0, 0, 0, 0) + "    7    7\n", "Error in number of columns"},
      {"tabs do not separate", "t\n  1\t4\t1.0\t1.0\t0\t0\t0\t0\n", "Error in number of columns"},
      {"no points", "t\n" + column_header(1, 0, 1, 1, 0, 0, 0) + "\n", "ERROR Format Special: npts <= 0"},
      {"counts", "t\n" + column_header(1, 4, 1, 1, 0, 0, 0) + "\n1 x 0\n", "Error reading: ic, nvk"},
  };
  for (const Case& c : cases) {
    const Read r = read_text("layout.prf", c.text);
    EXPECT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
  }
  const Read missing = read_text("x.prf", good);
  EXPECT_FALSE(missing.error);
  Read none;
  crv::read_prf_file("no such.prf", none.pat, none.info, none.error, none.message);
  EXPECT_TRUE(none.error);
  // Only the start of the message is fixed here; the rest may vary.
  EXPECT_EQ(none.message.substr(0, 8), "ERROR 00");
}

TEST(CurvixPrfReader, NameSplitAtTheLastSeparator) {
  const std::string text = one_phase(four, {}).text();
  std::filesystem::create_directories("sub dir");
  // The separator itself belongs to neither part, and a bare name leaves the path empty.
  for (const auto& [path, dir, name] : std::vector<std::array<std::string, 3>>{
           {"plain.prf", "", "plain.prf"}, {"sub dir/in.prf", "sub dir", "in.prf"}}) {
    const Read r = read_text(path, text);
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(rt::trim(r.info.pathname), dir);
    EXPECT_EQ(rt::trim(r.info.filename), name);
  }
  const std::string abs = std::filesystem::absolute("plain.prf").string();
  const Read r = read_text(abs, text);
  EXPECT_EQ(rt::trim(r.info.filename), "plain.prf");
  EXPECT_EQ(rt::trim(r.info.pathname), std::filesystem::current_path().string());
}

TEST(CurvixPrfReader, ColumnLayoutPlusThreeAndMinusThree) {
  // Prf=-3 (merged) puts reflections beside the points and Prf=+3 lists them after the points.
  // Both must give the same records, so one set of checks serves the two.
  for (bool merged : {false, true}) {
    Column_File f = one_phase(four, {{10.5f, 0, 1, -1, 0}, {11.0f, 0, 2, 0, 0}}, 1);
    f.merged = merged;
    // The region covers the point at x = 11 only.
    f.extra = {format("%14.5f%14.5f", 10.9f, 11.1f)};
    const Read r = read_text("cols.prf", f.text());
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(rt::trim(r.pat.scat_var), "2theta");
    EXPECT_EQ(rt::trim(r.info.prof_type), "PRF");
    EXPECT_EQ(rt::trim(r.pat.title), "test profile");
    ASSERT_EQ(r.pat.npts, 4);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FLOAT_EQ(r.pat.x(i), four[i - 1].x);
      EXPECT_FLOAT_EQ(r.pat.y(i), four[i - 1].y);
      EXPECT_FLOAT_EQ(r.pat.ycalc(i), four[i - 1].ycalc);
      EXPECT_FLOAT_EQ(r.pat.bgr(i), 5.0f);
    }
    EXPECT_FLOAT_EQ(r.pat.wavelengths[0], 1.5406f);
    EXPECT_FLOAT_EQ(r.pat.wavelengths[1], 1.5444f);
    ASSERT_EQ(r.info.nrefl, 2);
    EXPECT_FLOAT_EQ(r.info.refl_pos(1), 10.5f);
    EXPECT_EQ(r.info.hkl_code(1), crv::prf_reflection_code(1, 1, -1, 0));
    EXPECT_EQ(rt::trim(r.info.refl_label(1)), " (  1 -1  0) ph: 1");
    // The label is compared untrimmed over its first 18 characters, so the leading blank and the
    // column widths count too.
    EXPECT_EQ(std::string(r.info.refl_label(2).view()).substr(0, 18), " (  2  0  0) ph: 1");
    // Limits: x first and last, ymax over the kept points (1600 lies
    // outside the region 10.9 .. 11.1), ymin from the calculated dip.
    EXPECT_FLOAT_EQ(r.pat.xmin, 10.0f);
    EXPECT_FLOAT_EQ(r.pat.xmax, 11.5f);
    EXPECT_FLOAT_EQ(r.pat.ymax, 1600.0f);
    EXPECT_FLOAT_EQ(r.pat.ymin, -20.0f);
  }
  // The largest intensity inside a region is not the maximum.
  Column_File f = one_phase(four, {}, 1);
  // This region takes out the point at 10.5 with its 1600 and 1500. The largest value left is the
  // calculated 250 at x = 11, above the observed 200 there, so the maximum runs over both curves.
  f.extra = {format("%14.5f%14.5f", 10.4f, 10.6f)};
  EXPECT_FLOAT_EQ(read_text("excl.prf", f.text()).pat.ymax, 250.0f);
}

TEST(CurvixPrfReader, TimeOfFlightAndCorrections) {
  // Eight values: the cos coefficient above 10 tells time of flight;
  // nine values: the switch in columns 71-75.
  struct Case {
    int tof_switch;
    std::string ninth;
    float cosc;
    std::string scat;
  } cases[] = {{0, "", 10.5f, "TOF"}, {0, "", 10.0f, "2theta"}, {1, "", 6000.0f, "TOF"},
               {0, "    9", 6000.0f, "2theta"}, {1, "    9", 1.0f, "TOF"}};
  // The first two cases stand at the limit: 10.5 is time of flight, 10.0 is not. With a ninth
  // value the coefficient no longer matters, as 6000 with switch 0 stays 2theta and 1.0 with
  // switch 1 is TOF.
  for (const Case& c : cases) {
    Column_File f = one_phase({{5000, 10, 10, 1}, {5100, 20, 20, 1}}, {{5050, 0, 1, 0, 0}}, 1);
    f.header = column_header(1, 2, 1.5f, 1.6f, 2.0f, c.cosc, -0.5f, c.tof_switch) + c.ninth;
    f.extra = {format("%14.5f%14.5f", 5010.0f, 5020.0f)};
    const Read r = read_text("tof.prf", f.text());
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(rt::trim(r.pat.scat_var), c.scat) << c.cosc << " " << c.ninth;
    // For time of flight the two wavelength places carry the header's two coefficients instead.
    // The zero of 2 is taken off everything on the axis: 5000 becomes 4998, the reflection 5050
    // becomes 5048 and the region start 5010 becomes 5008.
    if (c.scat == "TOF") {
      EXPECT_FLOAT_EQ(r.pat.wavelengths[0], c.cosc);
      EXPECT_FLOAT_EQ(r.pat.wavelengths[1], -0.5f);
      EXPECT_FLOAT_EQ(r.pat.x(1), 4998.0f);
      EXPECT_FLOAT_EQ(r.info.refl_pos(1), 5048.0f);
      EXPECT_FLOAT_EQ(r.info.excl_min[0], 5008.0f);
    } else {
      EXPECT_FLOAT_EQ(r.pat.wavelengths[0], 1.5f);
    }
  }
  // A 2theta zero of 0.05 lowers points, reflections and regions.
  Column_File f = one_phase(four, {{10.5f, 0, 1, 1, 1}}, 1);
  f.header = column_header(1, 4, 1.5406f, 1.5444f, 0.05f, 0, 0);
  f.extra = {format("%14.5f%14.5f", 10.9f, 11.1f)};
  const Read r = read_text("zero.prf", f.text());
  ASSERT_FALSE(r.error) << r.message;
  // Subtracting 0.05 is not exact in float, hence the tolerance here.
  EXPECT_NEAR(r.pat.x(1), 9.95f, 1e-5);
  EXPECT_NEAR(r.info.refl_pos(1), 10.45f, 1e-5);
  EXPECT_NEAR(r.info.excl_min[0], 10.85f, 1e-5);
  EXPECT_NEAR(r.info.excl_max[0], 11.05f, 1e-5);
}

TEST(CurvixPrfReader, HeadingsLineTellsTheLayout) {
  Column_File f = one_phase(four, {});
  // One character too many is enough to refuse the line, and the message quotes it after a
  // carriage return.
  f.headings = headings_plus + "X";
  const Read r = read_text("head.prf", f.text());
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.message, "Error! Prf is not => Prf=+3 or Prf=-3!\rLine read: " + headings_plus + "X");
  Column_File g = one_phase(four, {});
  // The header still declares four points while three are left.
  g.points.pop_back();
  EXPECT_EQ(read_text("short.prf", g.text()).message, "Error reading profile for Prf=+3");
  // With a reflection behind the three points there are again four lines for the points, so the
  // shortage shows only when the reflections are read. In the merged layout reflections have no
  // lines of their own, and the same loss is reported as a profile error.
  g = one_phase(four, {{10.5f, 0, 1, 1, 1}});
  g.points.pop_back();
  EXPECT_EQ(read_text("short.prf", g.text()).message, "Error reading reflections for Prf=+3");
  g.merged = true;
  EXPECT_EQ(read_text("short.prf", g.text()).message, "Error reading profile for Prf=-3");
}

TEST(CurvixPrfReader, PhasesFromTheTickOrdinates) {
  // ymax 1600 over all points: s = 100, phase 2 at -100.
  Column_File f = one_phase(four, {{10.5f, 0, 1, 1, 1}, {11.0f, -100, 2, 0, 0}});
  f.header = column_header(2, 4, 1.5406f, 1.5444f, 0, 0, 0);
  // For two phases the line holds two reflection counts, two vector counts and then the number of
  // excluded regions.
  f.counts = {"1 1 0 0 0"};
  Read r = read_text("two.prf", f.text());
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(r.info.iphase(1), 1);
  EXPECT_EQ(r.info.iphase(2), 2);
  // The phase is multiplied by 134217728, and each index is stored with 128 added, so that
  // negative indices stay positive in the code: h = 2 gives 130, k = 0 and l = 0 give 128.
  EXPECT_EQ(r.info.hkl_code(2), 2 * 134217728 + 16777216 + 130 * 65536 + 128 * 256 + 128);
  EXPECT_EQ(crv::prf_unmatched_ticks, 0);

  // Ten phases: phase 10 sits at -900 and gets the code term -2.
  Column_File t = one_phase(four, {{10.5f, -900, 0, 0, 1}});
  t.header = column_header(10, 4, 1.5406f, 1.5444f, 0, 0, 0);
  // Above eight phases the counts take two lines. The first holds eight reflection counts and
  // eight vector counts; the second holds those of phases 9 and 10 and then the regions, so the
  // single 1 belongs to phase 10.
  t.counts = {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "0 1 0 0 0"};
  r = read_text("ten.prf", t.text());
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(r.info.nphases, 10);
  EXPECT_EQ(r.info.iphase(1), 10);
  EXPECT_EQ(r.info.hkl_code(1), -2 * 134217728 + 16777216 + 128 * 65536 + 128 * 256 + 129);
  EXPECT_EQ(rt::trim(r.info.refl_label(1)), " (  0  0  1) ph:10");

  // An ordinate of no row takes the nearest row, the same after any
  // earlier file (-170 is nearest to -200, phase 3 of three), and is counted.
  Column_File u = one_phase(four, {{10.5f, -170, 1, 1, 1}, {11.0f, -40, 1, 1, 1}});
  u.header = column_header(3, 4, 1.5406f, 1.5444f, 0, 0, 0);
  // Both reflections are declared under phase 1, yet the first must come out as phase 3: the
  // ordinate decides, not the counts. The rows lie at 0, -100 and -200, so -170 is 30 away from
  // phase 3 and -40 is nearest to phase 1.
  u.counts = {"2 0 0 0 0 0 0"};
  // Both files were written earlier in this test. They are read again right before the odd one to
  // show that no phase data carries over from them.
  for (const char* before : {"two.prf", "ten.prf"}) {
    crv::Diffraction_Pattern p;
    crv::Profile_Info i;
    bool e;
    std::string m;
    crv::read_prf_file(before, p, i, e, m);
    r = read_text("odd.prf", u.text());
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.info.iphase(1), 3) << before;
    EXPECT_EQ(r.info.iphase(2), 1) << before;
    EXPECT_EQ(r.info.hkl_code(1), crv::prf_reflection_code(3, 1, 1, 1));
    // The counter starts afresh with each file: it is 2 in both rounds, not 4 in the second.
    EXPECT_EQ(crv::prf_unmatched_ticks, 2);
  }
}

TEST(CurvixPrfReader, PropagationVectorsInTheLabels) {
  // The last number of a reflection is the index of its propagation vector. The phase declares one
  // vector, so index 1 finds it and index 3 does not.
  Column_File f = one_phase(four, {{10.5f, 0, 1, 0, 0, 1}, {11.0f, 0, 1, 0, 0, 3}});
  f.counts = {"2 1 0"};
  f.extra = {format("%10.5f%10.5f%10.5f", 0.5f, 0.0f, 0.25f)};
  const Read r = read_text("vk.prf", f.text());
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(rt::trim(r.info.refl_label(1)), " (  1  0  0) ph: 1, nvk[ 0.5000 0.0000 0.2500]");
  // An index past the phase's vectors: the short label.
  EXPECT_EQ(rt::trim(r.info.refl_label(2)), " (  1  0  0) ph: 1");
  // The subscripts pick a vector first and then its component, counted from 1: the third component
  // is 0.25.
  EXPECT_FLOAT_EQ(r.info.vk(1, 1)(3), 0.25f);
}

TEST(CurvixPrfReader, CountsWithoutRoomAreRefused) {
  Column_File f = one_phase(four, {});
  f.header = column_header(17, 4, 1.5406f, 1.5444f, 0, 0, 0);
  EXPECT_EQ(read_text("17.prf", f.text()).message, "The file declares 17 phases (line 2): at most 16 can be read");
  // No region lines follow; the declared count alone must bring the refusal.
  f = one_phase(four, {}, 101);
  EXPECT_EQ(read_text("101.prf", f.text()).message,
            "The file declares 101 excluded regions (line 3): at most 100 can be read");
  // Prf=-3 with more reflections than points.
  f = one_phase({four[0], four[1]}, {{10.5f, 0, 1, 1, 1}, {10.6f, 0, 2, 0, 0}, {11.0f, 0, 2, 2, 0}});
  f.merged = true;
  // The list grows to three points to go with three reflections, while the header goes on
  // declaring two.
  f.points.push_back(four[2]);
  f.header = column_header(1, 2, 1.5406f, 1.5444f, 0, 0, 0);
  EXPECT_EQ(read_text("m3.prf", f.text()).message,
            "A Prf=-3 file cannot hold more reflections (3) than points (2), line 2");
  Classic_File c;
  c.nphases = 17;
  c.yobs = c.ycalc = {1, 2, 3};
  // The per-phase lists are sized to match nphases, so the number of phases is the only thing
  // wrong with this file.
  c.nrefl_of.assign(17, 0);
  c.nvk_of.assign(17, 0);
  EXPECT_EQ(read_text("c17.prf", c.text()).message, "The file declares 17 phases (line 4): at most 16 can be read");
  Classic_File e;
  e.yobs = e.ycalc = {1, 2, 3};
  e.excluded.assign(101, {1.0f, 2.0f});
  EXPECT_EQ(read_text("c101.prf", e.text()).message,
            "The file declares 101 excluded regions (line 8): at most 100 can be read");
}

TEST(CurvixPrfReader, ClassicLayout) {
  Classic_File c;
  c.yobs = {10, 20, 30};
  c.ycalc = {11, 19, 31};
  c.nrefl_of = {1};
  // Indices are stored with 128 added: 129, 127 and 128 stand for 1, -1 and 0, as the label below
  // shows.
  c.codes = {134217728 + 16777216 + 129 * 65536 + 127 * 256 + 128};
  c.positions = {10.05f};
  c.excluded = {{10.5f, 11.0f}};
  Read r = read_text("classic.prf", c.text());
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(rt::trim(r.pat.scat_var), "2theta");
  EXPECT_FLOAT_EQ(r.pat.x(1), 10.0f);
  EXPECT_FLOAT_EQ(r.pat.x(2), 10.05f);
  // This layout has no x column; abscissae are built as start plus (i - 1) times the step, here 10
  // + 2 * 0.05 = 10.1.
  EXPECT_FLOAT_EQ(r.pat.x(3), 10.0f + 2.0f * 0.05f);
  EXPECT_FLOAT_EQ(r.pat.xmin, 10.0f);
  // The upper limit is the one declared in the file, far beyond the last of the three points.
  EXPECT_FLOAT_EQ(r.pat.xmax, 40.0f);
  EXPECT_FLOAT_EQ(r.pat.ycalc(3), 31.0f);
  // The calculated 31 exceeds the largest observed value, 30.
  EXPECT_FLOAT_EQ(r.pat.ymax, 31.0f);
  EXPECT_EQ(r.info.iphase(1), 1);
  EXPECT_EQ(rt::trim(r.info.refl_label(1)), " (  1 -1  0) ph: 1");

  // A zero of 0.1: abscissae and regions lowered, positions as read,
  // the x limits as on line 3.
  c.zero = 0.1f;
  r = read_text("classic.prf", c.text());
  EXPECT_NEAR(r.pat.x(1), 9.9f, 1e-5);
  EXPECT_NEAR(r.info.excl_min[0], 10.4f, 1e-5);
  // Unlike the column layout, where the zero also lowers the reflections, positions here stay as
  // read. A shared correction routine would break one of the two.
  EXPECT_FLOAT_EQ(r.info.refl_pos(1), 10.05f);
  EXPECT_FLOAT_EQ(r.pat.xmin, 10.0f);

  // Ten phases: the second count line, phase 10 from a negative code.
  Classic_File t;
  t.nphases = 10;
  t.yobs = t.ycalc = {1, 2, 3};
  t.nrefl_of.assign(10, 0);
  // Element 9 is phase 10, since the vector counts from 0.
  t.nrefl_of[9] = 1;
  t.nvk_of.assign(10, 0);
  // Here the whole code is negated, indices included. In the code expected from the column layout
  // only the phase term is negative, so the two forms cannot be decoded alike.
  t.codes = {-(2 * 134217728 + 128 * 65536 + 128 * 256 + 129)};
  t.positions = {12.0f};
  r = read_text("classic10.prf", t.text());
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(r.info.iphase(1), 10);
  EXPECT_EQ(rt::trim(r.info.refl_label(1)), " (  0  0  1) ph:10");

  // TOF above 180.0 for the first corrected abscissa.
  for (const auto& [first, scat] : std::vector<std::pair<float, std::string>>{{180.5f, "TOF"}, {180.0f, "2theta"}}) {
    Classic_File s;
    s.thmin = first;
    s.thmax = 200;
    s.yobs = s.ycalc = {1, 2};
    EXPECT_EQ(rt::trim(read_text("tof.prf", s.text()).pat.scat_var), scat);
  }
  // A code of a phase the file does not hold.
  c.codes = {3 * 134217728 + 16777216};
  EXPECT_EQ(read_text("bad.prf", c.text()).message,
            "Reflection 1 (line 8) has the code of phase 3, which the file does not hold");
  // With no intensities set, the fixture yields a file without points.
  Classic_File n;
  EXPECT_EQ(read_text("none.prf", n.text()).message, "ERROR: npts <= 0");
}

TEST(CurvixPrfReader, SingleCrystalListing) {
  std::string text = "sxtal\n Sin(theta)/lambda  Gobs  Gcal  Sigma  DIF/Sigma  h  k  l\n";
  for (int i = 1; i <= 500; ++i) text += format(" %.4f %.1f %.1f %.1f 0.5 %d 2 3 1\n", 0.01f * i, 10.0f * i, 9.0f * i, 2.0f, i % 5);
  text += "\n\n";
  Read r = read_text("mono.prf", text);
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(r.pat.npts, 500);
  EXPECT_EQ(r.info.nrefl, 500);
  EXPECT_EQ(rt::trim(r.info.prof_type), "MONO");
  EXPECT_EQ(rt::trim(r.pat.scat_var), "mono");
  EXPECT_FLOAT_EQ(r.info.refl_pos(17), r.pat.x(17));
  EXPECT_EQ(rt::trim(r.info.refl_label(17)), " (  2  2  3) ph: 1");
  // 159416448 is the code of phase 1 with indices 0 0 0; the rest adds h = 1 times 65536, k = 2
  // times 256 and l = 3.
  EXPECT_EQ(r.info.hkl_code(1), 159416448 + 65536 + 512 + 3);
  // The variance is sigma squared, 2 * 2 = 4.
  EXPECT_FLOAT_EQ(r.pat.variance(1), 4.0f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 5.0f);
  EXPECT_FLOAT_EQ(r.pat.ymax, 5000.0f);
  // Headings without data are no error, but the type stays PRF and the scattering variable blank;
  // MONO needs at least a reflection.
  r = read_text("empty.prf", "sxtal\n Sin(theta)/lambda\n");
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.pat.npts, 0);
  EXPECT_EQ(rt::trim(r.info.prof_type), "PRF");
  EXPECT_EQ(rt::trim(r.pat.scat_var), "");
  r = read_text("badline.prf", "sxtal\n Sin(theta)/lambda\n 0.1 1 1 1 0 1 2 3\n 0.2 x\n");
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.message, "Error reading badline.prf, line 4: sin(theta)/lambda, Gobs, Gcal, Sigma, DIF/Sigma, h, k, "
                       "l expected");
}

std::string gr_text(const std::string& pairs_line, const std::string& points_line) {
  return "G(r) of test\n# R  G(R)\n" + pairs_line + "\n" + points_line + "\n#\n#\n" +
         " 1.25 0.030 0.002 0.031\n 1.50 -0.010 0.002 -0.012\n";
}

TEST(CurvixPrfReader, PairDistributionFile) {
  // The pairs file gives the number of pairs of each phase, 3 and 4, and then one block per phase.
  // Only the first word of a block's name reaches the labels: "Si  cubic" appears as Si.
  klvr_test::write_file("pairs.dat",
                        "pairs\n Phases: 2\n#\n       3\n       4\n#\n  Si  cubic\n#\n"
                        " 1 2.3500 0 4\n 2 3.8400 0 12\n 3 4.5000 0 12\n#\n Ge\n#\n"
                        " 1 2.4500 0 4\n 2 4.0000 0 12\n 3 4.6900 0 12\n 4 5.6600 0 6\n");
  Read r = read_text("gr.prf", gr_text("Pairs file: pairs.dat", "Points: 2"));
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(rt::trim(r.pat.scat_var), "Distance");
  EXPECT_EQ(rt::trim(r.info.prof_type), "PRF");
  EXPECT_FLOAT_EQ(r.pat.x(1), 1.25f);
  // Values are scaled by 1000: 0.030 becomes 30, and the sigma 0.002 becomes 2 with variance 4.
  // The minimum of -12 comes from the calculated -0.012, which lies below the observed -0.010.
  EXPECT_FLOAT_EQ(r.pat.y(1), 30.0f);
  EXPECT_FLOAT_EQ(r.pat.variance(1), 4.0f);
  EXPECT_FLOAT_EQ(r.pat.ycalc(1), 31.0f);
  EXPECT_FLOAT_EQ(r.pat.ymin, -12.0f);
  // The pairs of both blocks form one run of 7 reflections under a single phase; the name in the
  // label alone tells them apart.
  EXPECT_EQ(r.info.nphases, 1);
  ASSERT_EQ(r.info.nrefl, 7);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.info.iphase(i), 1);
  EXPECT_EQ(rt::trim(r.info.refl_label(1)), " d=  2.3500 Si mult=   4");
  EXPECT_EQ(rt::trim(r.info.refl_label(7)), " d=  5.6600 Ge mult=   6");
  EXPECT_FLOAT_EQ(r.info.refl_pos(4), 2.45f);

  // A missing pairs file costs only the reflections; the profile itself is still read. A pairs
  // file that is there but cannot be read does give an error message, as the end of this test
  // shows.
  r = read_text("gr.prf", gr_text("Pairs file: missing.dat", "Points: 2"));
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(r.info.nrefl, 0);
  EXPECT_FLOAT_EQ(r.pat.xmax, 1.5f);

  struct Case {
    std::string name, text, message;
  } failures[] = {
      {"line 3", gr_text("Pairs file pairs.dat", "Points: 2"),
       "Error reading gr.prf, line 3: no \":\" before the name of the pairs file"},
      {"line 4", gr_text("Pairs: pairs.dat", "Points 2"), "Error reading gr.prf, line 4: no \":\" before the number of points"},
      {"count", gr_text("Pairs: pairs.dat", "Points: many"), "Error reading gr.prf, line 4: the number of points cannot be read"},
      {"data", gr_text("Pairs: pairs.dat", "Points: 3"),
       "Error reading gr.prf, line 9: R, G(R) obs, its sigma, G(R) calc expected"},
  };
  for (const Case& c : failures) {
    r = read_text("gr.prf", c.text);
    EXPECT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(r.pat.npts, 0) << c.name;
  }
  klvr_test::write_file("badpairs.dat", "pairs\n Phases: 1\n#\n       2\n#\n Si\n#\n 1 2.35 0 4\n 2 oops\n");
  r = read_text("gr.prf", gr_text("Pairs: badpairs.dat", "Points: 2"));
  EXPECT_EQ(r.message, "Error reading badpairs.dat, line 9: the pair cannot be read");
  // The first pair of the file is sound, but it is not kept once the second one fails.
  EXPECT_EQ(r.info.nrefl, 0);
}

// Every word of the suite's table of numbers as an observed intensity of a
// profile file: a word that is no number refuses the file with a message
// (the formatted read of its fixed field had taken ".", "-.", ".e5", "--1"
// and "-+1" as 0); a number is read as written.
TEST(CurvixPrfReader, EveryWordOfTheNumberTableAsAnIntensity) {
  const std::string good = one_phase(four, {{10.5f, 0, 1, 1, 1}}).text();
  const std::string field = format("%8.1f", 1600.0f);
  // The search must succeed, because replace at npos throws. The text 1600.0 is the observed
  // intensity of point 2, and its first match is the place that is changed.
  ASSERT_NE(good.find(field), std::string::npos);
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    std::string text = good;
    // Padding on the left keeps the field 8 wide, so the later columns stay in place. The words
    // must have at most 8 characters: the subtraction is unsigned and would wrap for a longer one.
    text.replace(text.find(field), field.size(), std::string(8 - word.size(), ' ') + word);
    const Read r = read_text("word.prf", text);
    // An empty value marks a word that is no number.
    if (!w.value) {
      EXPECT_TRUE(r.error);
      EXPECT_EQ(r.message, "Error reading profile for Prf=+3");
      continue;
    }
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_FLOAT_EQ(r.pat.y(2), static_cast<float>(*w.value));
  }
}

TEST(CurvixPrfReader, AFailureLeavesNothingOfAnEarlierProfile) {
  Read r = read_text("good.prf", one_phase(four, {{10.5f, 0, 1, 1, 1}}).text());
  ASSERT_FALSE(r.error);
  crv::read_prf_file("bad.prf", r.pat, r.info, r.error, r.message);
  klvr_test::write_file("bad.prf", "t\n" + column_header(1, 4, 1, 1, 0, 0, 0) + "\n1 x 0\n");
  crv::read_prf_file("bad.prf", r.pat, r.info, r.error, r.message);
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.pat.npts, 0);
  EXPECT_FALSE(r.pat.x.allocated());
  EXPECT_EQ(r.info.nrefl, 0);
  EXPECT_FALSE(r.info.refl_pos.allocated());
  // Neither the earlier title nor the "t" of the failed file is left, so the records end up empty
  // and not half filled.
  EXPECT_EQ(rt::trim(r.pat.title), "");
}

}  // namespace
