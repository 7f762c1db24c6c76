// The fit-input file of the constant-wavelength fit, the fit's background
// and the names of its output files.
#include <gtest/gtest.h>

#include <string>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// Only the last extension is cut, so "a.b.xy" keeps "a.b", and the folder stays in the stem. A
// name with no extension yields the fixed stem "cvq" and loses its folder too.
TEST(CwlNames, StemAndResultFileOfADataFile) {
  const struct {
    const char* data;
    const char* stem;
    const char* pkr;
  } cases[] = {
      {"/d/x/scan.dat", "/d/x/scan", "/d/x/scan_PF.PKR"},
      {"scan_PF.dat", "scan", "scan_PF.PKR"},  // "_PF" never doubled
      {"scan", "cvq", "cvq_PF.PKR"},
      {"job.v2/nacl", "cvq", "cvq_PF.PKR"},  // a dot of the folder is no extension
      {"a.b.xy", "a.b", "a.b_PF.PKR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cwl_file_stem(c.data), c.stem) << c.data;
    EXPECT_EQ(cwl_result_file(c.data), c.pkr) << c.data;
  }
}

// A block of two peaks on three background points, with a comment line.
std::string block(int nba, const std::string& peak2 = "41.5  80.0  0.0  0.0  1 1 0 0", int icont = 0) {
  std::string s = "NaCl test block\n";
  s += "! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF\n";
  s += "  40.5  42.0 " + std::to_string(nba) + " 2 30 0 10 2 " + std::to_string(icont) + " 0 50 1 12.5 1\n";
  // Separated by a comma where the other rows use blanks, so the reader has to take both.
  s += "1.5406, 1.5444\n";
  // The nine global values, each with its refinement flag, in the order of pv(1) to pv(9); the
  // background points follow from pv(10).
  for (const char* g : {"0.5 1", "0 0", "0 0", "0.005 0", "-0.003 0", "0.004 1", "0 0", "0.5 1", "0 0"})
    s += std::string(g) + "\n";
  // Spreads the points evenly over 40.0 to 42.5: three points give 40, 41.25 and 42.5. nba must be
  // at least 2, since the step divides by nba - 1.
  for (int i = 1; i <= nba; ++i)
    s += std::to_string(40.0 + 2.5 * (i - 1) / (nba - 1)) + " " + std::to_string(10 + i) + " 1\n";
  s += "41.0  100.0  0.0  0.0  1 1 0 0\n";
  s += peak2 + "\n";
  return s;
}

TEST_F(CwlFitTest, ReadsABlockAndWidensItsRangeToTheBackground) {
  // Two blocks back to back that differ in background count and second peak, so the values read
  // show which block is loaded.
  write("fit.PIK", block(3) + block(2, "41.6 70 0 0 1 1 0 0"));
  Pik_Lines in;
  ASSERT_TRUE(in.load("fit.PIK"));
  ASSERT_EQ(cwl_read_pik_block(in), Pik_Read::ok);
  EXPECT_EQ(cw::title, "NaCl test block");
  EXPECT_EQ(cw::n_ba, 3);
  EXPECT_EQ(npeak, 2);
  EXPECT_FLOAT_EQ(cw::ain, 40.0f);   // line 2 says 40.5
  EXPECT_FLOAT_EQ(cw::afin, 42.5f);  // and 42.0
  EXPECT_FLOAT_EQ(cw::rla, 1.5444f / 1.5406f);
  // The block gives 0.5 with flag 1 here; the reader clears both for this job type.
  EXPECT_FLOAT_EQ(cw::pv(1), 0.0f);  // job type 2: no ratio
  EXPECT_EQ(cw::code(1), 0);
  EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(2)), 41.5f);
  EXPECT_TRUE(cw::c.use_box);
  EXPECT_TRUE(create_IRF_file);
  // The same Pik_Lines goes on where the first block ended, and the new block replaces the model
  // in the shared state. A third read finds nothing left and reports the end without a message
  // box.
  ASSERT_EQ(cwl_read_pik_block(in), Pik_Read::ok);
  EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(2)), 41.6f);
  EXPECT_EQ(cwl_read_pik_block(in), Pik_Read::end_of_file);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CwlFitTest, RefusesABadBlockNamingFileAndLine) {
  const struct {
    std::string text;
    Pik_Read result;
    const char* message;
    int line;
  } cases[] = {
      {block(3, "41.5  eighty  0 0 1 1 0 0"), Pik_Read::bad_line, "Unreadable peak line", 18},
      {block(101), Pik_Read::too_many_background, "too many background parameters", 4},
      {block(100), Pik_Read::ok, "", 0},
      {"title\n40 42 2 1 30 0 10 2 0 0 50 0 0 0\nno wavelengths\n", Pik_Read::wrong_format, "Wrong PIK file format", 3},
      {"title\n40 42 two\n", Pik_Read::wrong_format, "read ain, afin", 2},
      {block(2, "41.5 nan 0 0 1 1 0 0"), Pik_Read::bad_line, "Unreadable peak line", 17},
  };
  for (const auto& c : cases) {
    // The boxes pile up within one test, so each case starts from none for the count below to
    // hold.
    boxes.clear();
    write("bad.PIK", c.text);
    Pik_Lines in;
    ASSERT_TRUE(in.load("bad.PIK"));
    EXPECT_EQ(cwl_read_pik_block(in), c.result) << c.message;
    if (c.result == Pik_Read::ok) {
      EXPECT_TRUE(boxes.empty());
      // Holds for the block of 100 points, the one accepted case; another accepted row would need
      // its own count.
      EXPECT_EQ(cw::n_ba, 100);
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("bad.PIK, line " + std::to_string(c.line)), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Curvane message:");
  }
}

TEST_F(CwlFitTest, FileDrivenStartRefusesAnUnknownFormat) {
  std::string text = block(2);
  // Turns the instrument number from 10 into 7. The pattern also spans the job type and the
  // continuation flag, so it matches only while block() writes 2 and 0 for them.
  text.replace(text.find(" 10 2 0 "), 8, " 7 2 0 ");
  write("fit.PIK", text);
  std::vector<std::string> asked;
  cwl_fit_hooks.choose_file = [&](std::string_view title, std::string_view, std::string_view) {
    asked.emplace_back(title);
    return std::string("fit.PIK");
  };
  int ierr = 0;
  cwl_profile_fitting_start(ierr);
  // The format is refused before the data file is chosen, and the fit-input file's name follows in
  // a second box.
  EXPECT_EQ(asked.size(), 1u);  // no data file asked for
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "!  Format non compatible with Curvane !");
  EXPECT_EQ(boxes[1].text, "fit.PIK");
}

TEST_F(CwlFitTest, BackgroundIsLinearBetweenItsPoints) {
  cw::n_ba = 3;
  cw::bac_pos(1) = 10.0f;
  cw::bac_pos(2) = 20.0f;
  cw::bac_pos(3) = 40.0f;
  cw::pv(10) = 100.0f;
  cw::pv(11) = 200.0f;
  cw::pv(12) = 0.0f;
  const struct {
    float x, b;
  } cases[] = {{10, 100}, {15, 150}, {20, 200}, {30, 100}, {40, 0},
               // outside: the first interval's slope over the whole span
               {50, 100.0f + 100.0f * 40.0f / 30.0f}, {5, 100.0f - 100.0f * 5.0f / 30.0f}};
  // At 30, halfway from 20 to 40, the line from 200 to 0 gives 100. Outside the points, 50 gives
  // 100 + 100 x 40 / 30 = 233.3 and 5 gives 83.3.
  for (const auto& c : cases) EXPECT_NEAR(backa_cwl(c.x), c.b, 1e-4) << c.x;
}

}  // namespace

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// The file-driven fit as the menu runs it: a fit-input file of two blocks
// and the data file it names for them, read by the pattern reader.
TEST_F(CwlFitTest, FileDrivenFitReadsTheDataAndFitsEachBlock) {
  std::string data;
  // 400 steps of 0.00625 run from 40 to 42.494, inside the background points at 40 and 42.5. The
  // factor 2.77 is about 4 ln 2, which makes 0.06 the full width at half maximum: 0.03 from 41.0
  // the first peak has fallen from 300 to 150 above the background of 20.
  for (int i = 0; i < 400; ++i) {
    const float x = 40.0f + 0.00625f * static_cast<float>(i);
    const float d1 = (x - 41.0f) / 0.06f, d2 = (x - 41.5f) / 0.06f;
    data += std::to_string(x) + " " + std::to_string(std::round(20.0f + 300.0f * std::exp(-2.77f * d1 * d1) +
                                                                  150.0f * std::exp(-2.77f * d2 * d2))) + "\n";
  }
  write("scan.dat", data);
  // The first block has its continuation flag at 1, so the second is fitted in the same run; the 0
  // there ends it.
  write("fit.PIK", block(2, "41.5  10.0  0.0  0.0  1 1 0 0", 1) + block(2, "41.5  10.0  0.0  0.0  1 1 0 0", 0));
  Npat = 0;
  std::vector<std::string> asked;
  cwl_fit_hooks.choose_file = [&](std::string_view title, std::string_view, std::string_view) {
    asked.emplace_back(title);
    // The title is stored before the size is tested, so the first request gets the fit-input file
    // and a later one the data file.
    return std::string(asked.size() == 1 ? "fit.PIK" : "scan.dat");
  };
  int ierr = 0;
  fit_from_pik = true;
  cwl_profile_fitting_start(ierr);
  EXPECT_EQ(ierr, 0);
  // Two requests for two blocks: the data file is asked for once and serves both.
  EXPECT_EQ(asked, (std::vector<std::string>{"Select Profile fitting input file to edit", "Select a data file:"}));
  EXPECT_EQ(fit_file_name, "scan.dat");
  EXPECT_EQ(Npat, 1);
  EXPECT_NEAR(cw::pv(cw::peak_index(1)), 41.0f, 0.002f);
  EXPECT_NEAR(cw::pv(cw::peak_index(2)), 41.5f, 0.002f);
  // Two blocks: two groups in the records, one result file.
  int titles = 0;
  for (const auto& l : lines_of("scan_PF.REF")) titles += l.rfind(" => TITLE:", 0) == 0;
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(lines_of("scan_PF.PKR")[0], " => TITLE: NaCl test block");
}

}  // namespace
