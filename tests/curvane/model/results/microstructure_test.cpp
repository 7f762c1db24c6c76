// Microstructure curves: the four kinds of file read (the refinement
// program's .mic listing in its fixed columns, .WHP and .ASS point files,
// the .IPC file of the program's fits), the two plot kinds and their
// conversions, the writer read back, and the files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "curvane/model/results/microstructure.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

using namespace curvane;
using curvane_results_test::fmt;
using curvane_results_test::fmti;

// A load passes through shared program state rather than arguments: the tests set a plot kind,
// call load_mic, then look at the curves, legends and message boxes it leaves. Until fresh is
// called, a further load in the same test adds its curve to those already there.
class CurvaneMicrostructure : public CurvaneResultsTest {
 protected:
  // The base set-up comes first, then the flags are cleared, so a test that wants a plot kind must
  // choose it itself.
  void SetUp() override {
    CurvaneResultsTest::SetUp();
    WHP_plot = ASS_plot = hkl_indices = false;
  }
  // lecture_mic_file takes no arguments: the name and format must be in place, and the file
  // written, before the call, and its outcome is read from Lecture_ok. The tests use 201 for .mic,
  // 202 for .WHP, 203 for .ASS and 204 for .IPC.
  static bool load_mic(const std::string& name, int format, const std::string& text) {
    write(name, text);
    current_file_name = name;
    Num_file_format = format;
    lecture_mic_file();
    return Lecture_ok;
  }
};

// A line of the refinement program's listing: s, beta and h, k, l in
// their columns, the other fields filled.
std::string mic_line(float s, float beta, int h, int k, int l) {
  // The widths fix the columns: s in 1-10, six fillers in 11-70, beta in 71-80, three more fillers
  // in 81-110, then h, k and l in six columns each up to 128. Changing one width shifts every
  // field after it.
  std::string line = fmt("%10.4f", s);
  for (int i = 0; i < 6; ++i) line += fmt("%10.4f", 1.0 + i);
  line += fmt("%10.4f", beta) + fmt("%10.4f", 9.0) + fmt("%10.2f", 500.0) + fmt("%10.4f", 12.0);
  line += fmti("%6lld", h) + fmti("%6lld", k) + fmti("%6lld", l) + "  " + fmt("%8.4f", 30.0) + fmt("%8.4f", 0.1) +
          fmt("%8.4f", 0.5) + fmt("%10.2f", 1000.0) + fmt("%10.2f", 990.0) + fmt("%10.4f", 3.0);
  return line + "\n";
}

std::string mic_file() {
  // The summary line after the blank one is there to show that reading has stopped: taken as a
  // reflection, it would spoil the count of three.
  return "!  MICRO-STRUCTURAL ANALYSIS\n!\n" + mic_line(0.3546f, 2.5f, 1, 1, 1) + mic_line(0.4094f, 3.0f, 2, 0, 0) +
         mic_line(0.5790f, 4.25f, 2, 2, 0) + "\n  Average apparent size   and standard deviation (anisotropy):    500.00 (0.00)\n";
}

TEST_F(CurvaneMicrostructure, RefinementListingInBothPlotKinds) {
  WHP_plot = true;
  ASSERT_TRUE(load_mic("nacl1.mic", 201, mic_file())) << all_boxes();
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(data_file(1).title, "nacl1.mic");
  EXPECT_EQ(X_space, 0);
  ASSERT_EQ(nombre_de_points(1), 3) << "the blank line ends the curve";
  EXPECT_FLOAT_EQ(X(2, 1), 0.4094f);
  EXPECT_FLOAT_EQ(Y(2, 1), 3.0f);
  EXPECT_TRUE(hkl_indices);
  EXPECT_EQ(H_ref(3).hkl, "(  2  2  0)");
  EXPECT_EQ(legend_X.text, "d* (A-1)");
  EXPECT_EQ(legend_Y.text, "Beta* x1000 (A-1)");
  // The average size-strain kind: X = beta*/d*2, Y = (beta*/d*)2.
  WHP_plot = false;
  // The second load follows without fresh, so the first curve stays and the new one is pattern 2.
  // For its third point, X = 4.25 / 0.5790² ≈ 12.68 and Y = (4.25 / 0.5790)² ≈ 53.88.
  ASS_plot = true;
  ASSERT_TRUE(load_mic("nacl1.mic", 201, mic_file()));
  EXPECT_EQ(Npat, 2) << "one more curve";
  const double s = 0.5790, b = 4.25;
  EXPECT_NEAR(X(3, 2), b / (s * s), 1e-4);
  EXPECT_NEAR(Y(3, 2), (b / s) * (b / s), 1e-3);
  EXPECT_EQ(legend_Y.text, "(beta* / d*)2 ");
  // A line of s below 1e-6 ends the curve too.
  fresh(15, 100);
  // The good reflection after the zero one must not be read either, hence one point and not two.
  ASSERT_TRUE(load_mic("s0.mic", 201, mic_line(0.35f, 2.5f, 1, 1, 1) + mic_line(0.0f, 1.0f, 0, 0, 0) +
                                         mic_line(0.5f, 2.0f, 2, 0, 0)));
  EXPECT_EQ(nombre_de_points(1), 1);
}

TEST_F(CurvaneMicrostructure, PointFilesOfTwoOrFiveValues) {
  ASSERT_TRUE(load_mic("a.WHP", 202, "! header\n0.35 2.5\n0.41 3.0\n")) << all_boxes();
  EXPECT_FALSE(hkl_indices);
  EXPECT_EQ(nombre_de_points(1), 2);
  EXPECT_EQ(legend_X.text, WHP_X_legende);
  fresh(15, 100);
  // The first line holds a whole point of five values; the second has only two, so its indices
  // come from the third line. Three lines thus give two points.
  ASSERT_TRUE(load_mic("b.ASS", 203, "20.0 1.5 1 1 1\n17.9 0.5\n 2 0 0\n")) << all_boxes();
  EXPECT_TRUE(hkl_indices);
  EXPECT_EQ(nombre_de_points(1), 2) << "a point goes on over the next line";
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
  EXPECT_FLOAT_EQ(X(1, 1), 20.0f) << "stored as read";
  EXPECT_EQ(legend_X.text, ASS_X_legende);
}

TEST_F(CurvaneMicrostructure, IpcReflectionBlock) {
  std::string line = "30.0 0.3546";
  // The fillers 3 to 14 equal their own positions, so a value taken from a wrong column shows
  // which one it was. X is the 2nd value, beta the 15th, and the indices are the 20th to 22nd.
  for (int k = 3; k <= 14; ++k) line += " " + std::to_string(k);
  line += " 2.5 19.9 49.7 500.0 12.0";
  const std::string text = "! fit of quartz\n" + line + " 1 1 1\n" + line + " 2 0 0\n\n Averages: 1 2 3\n";
  ASSERT_TRUE(load_mic("q.IPC", 204, text)) << all_boxes();
  EXPECT_TRUE(hkl_indices);
  ASSERT_EQ(nombre_de_points(1), 2) << "the summary after the blank line is not read";
  EXPECT_FLOAT_EQ(X(1, 1), 0.3546f);
  EXPECT_FLOAT_EQ(Y(1, 1), 2.5f);
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
}

TEST_F(CurvaneMicrostructure, ConversionsBothWaysAndTheWriterReadBack) {
  // The fourth point has X 0, by which the conversion would have to divide.
  ASSERT_TRUE(load_mic("a.WHP", 202, "0.35 2.5 1 1 1\n0.41 3.0 2 0 0\n0.58 4.25 2 2 0\n0.0 1.0 0 0 0\n"));
  WHP_plot = true;
  change_from_whp_to_ass();
  EXPECT_NEAR(X(1, 1), 2.5 / (0.35 * 0.35), 1e-4);
  EXPECT_NEAR(Y(1, 1), (2.5 / 0.35) * (2.5 / 0.35), 1e-3);
  EXPECT_FLOAT_EQ(X(4, 1), 0.0f) << "a point of X 0 is left as it is";
  EXPECT_EQ(legend_X.text, ASS_X_legende);
  // The way back rests on Y / X = beta and sqrt(Y) / X = d. For the first point, X ≈ 20.41 and Y ≈
  // 51.02 give 2.5 and 0.35 again.
  change_from_ass_to_whp();
  const float d[] = {0.35f, 0.41f, 0.58f}, beta[] = {2.5f, 3.0f, 4.25f};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(X(i, 1), d[i - 1]);
    EXPECT_FLOAT_EQ(Y(i, 1), beta[i - 1]);
  }
  // Saved from the last point to the first, read back reversed.
  std::string asked;
  // The hook answers the request for a file name and keeps the filter and pattern it was given. It
  // holds asked by reference, so asked must outlive the save.
  results_hooks.save_file_name = [&asked](std::string_view filter, std::string_view pattern) {
    asked = std::string(filter) + "|" + std::string(pattern);
    return std::optional<std::string>("saved.WHP");
  };
  num_file_on_screen = 1;
  save_as_mic_file();
  EXPECT_EQ(asked, "Save data as a file for a Williamson Hall plot|*.WHP");
  const std::vector<std::string> lines = klvr_test::read_lines("saved.WHP");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "! data file: a.WHP");
  EXPECT_EQ(lines[1], "! beta_star (A-1) = f[d_star(A-1)]");
  // Three lines precede the points, so with four points written backwards, point i stands on
  // lines[7 - i]: the fourth on lines[3], the first on lines[6].
  EXPECT_EQ(lines[3], "       0.00000       1.00000       0  0  0");
  EXPECT_EQ(lines[6], "       0.35000       2.50000       1  1  1");
  const int n = nombre_de_points(1);
  // The values are copied out because fresh empties the curves before the file is read back.
  std::vector<float> x, y;
  for (int i = 1; i <= n; ++i) {
    x.push_back(X(i, 1));
    y.push_back(Y(i, 1));
  }
  fresh(15, 100);
  current_file_name = "saved.WHP";
  Num_file_format = 202;
  lecture_mic_file();
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  // The point of X 0 now comes first and still counts: unlike in a .mic listing, it does not end
  // the curve.
  ASSERT_EQ(nombre_de_points(1), n);
  for (int i = 1; i <= n; ++i) {
    // Point i read back was point n + 1 - i, at index n - i of the copies. The tolerance is half a
    // unit of the fifth decimal, the last one written.
    EXPECT_NEAR(X(i, 1), x[static_cast<std::size_t>(n - i)], 5e-6f);
    EXPECT_NEAR(Y(i, 1), y[static_cast<std::size_t>(n - i)], 5e-6f);
  }
  EXPECT_EQ(H_ref(n).hkl, "(  1  1  1)");
}

TEST_F(CurvaneMicrostructure, RefusedFilesKeepTheCurvesLoaded) {
  // Nineteen values without indices. The IPC case drops the first 11 characters, the first two
  // values, and puts its own two and a word before the rest.
  std::string line = "30.0 0.3546";
  for (int k = 3; k <= 19; ++k) line += " " + std::to_string(k);
  struct Case {
    const char* name;
    std::string file;
    int format;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"a WHP line of three values", "c.WHP", 202, "! h\n0.35 2.5 1\n", "[Curvane message: c.WHP] !! Erroneous format !!"},
      {"an IPC line with a note among its values", "c.IPC", 204, "30.0 0.35 note" + line.substr(11) + "\n",
       "!! Erroneous IPC format !! (line 1)"},
      {"only comments", "c.WHP", 202, "! one\n# two\n\n", "c.WHP file contains no data !!"},
      {"a mic line cut before beta", "c.mic", 201, mic_line(0.35f, 2.5f, 1, 1, 1).substr(0, 60) + "\n",
       "!! Erroneous TSXMIC format !! (line 1)"},
      {"a point cut at the end", "c.WHP", 202, "0.35 2.5\n0.41\n", "in the middle of a point begun (line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    // A curve is loaded first so that the comparison is made on a state that is not empty. The
    // boxes are cleared after it, so the expected text can only come from the refused file.
    ASSERT_TRUE(load_mic("first.WHP", 202, "0.35 2.5\n0.41 3.0\n"));
    const std::string before = loaded_state();
    boxes.clear();
    EXPECT_FALSE(load_mic(c.file, c.format, c.text));
    EXPECT_EQ(loaded_state(), before);
    EXPECT_NE(all_boxes().find(c.expected), std::string::npos) << all_boxes();
  }
  // Every slot taken: the Max_Patterns message, nothing read.
  fresh(2, 100);
  ASSERT_TRUE(load_mic("a.WHP", 202, "0.35 2.5\n0.41 3.0\n"));
  ASSERT_TRUE(load_mic("b.WHP", 202, "0.35 2.5\n0.41 3.0\n"));
  boxes.clear();
  EXPECT_FALSE(load_mic("c.WHP", 202, "0.35 2.5\n0.41 3.0\n"));
  EXPECT_EQ(Npat, 2);
  EXPECT_NE(all_boxes().find("More patterns than Max_Patterns"), std::string::npos) << all_boxes();
}

}  // namespace
