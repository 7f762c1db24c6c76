// The automatic peak and background search: on generated Cu K-alpha
// doublets against numpy's truth and scipy's maxima, the grid and the
// intervals of a range, d spacings, the fit's background points, the
// K-alpha2 removal, the peaks left of the background, more than 100 peaks,
// the files against Python's formatting of the same values and the
// refusals.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;
namespace cw = curvane::cw_diffraction_pv;

// Feeds generated patterns to the automatic search and compares what it leaves behind with the
// truth used to generate them. The fixture loads pattern 1, sets the range to its full extent and
// starts the search through global flags; results come back in the peak and background arrays, an
// added curve, text windows, message boxes and the files peak.aps and background.xy. One test goes
// on to the profile fitting, which starts from the values the search stored. Others call a single
// stage directly, such as the grid, the choice of background points or the doublet removal.
std::vector<std::string> file_lines(const std::string& name) {
  // A file that cannot be opened gives an empty vector and no error, so only a check of the size
  // reveals it.
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class PeakSearch : public CalcTest {
 protected:
  // Title and lines of each text window, in the order they were opened.
  std::vector<std::pair<std::string, std::vector<std::string>>> windows;
  int greyed = 0;

  void SetUp() override {
    CalcTest::SetUp();
    peak_search_hooks = {};
    peak_search_hooks.text_window = [this](std::string_view t, const std::vector<std::string>& l, bool) {
      windows.emplace_back(std::string(t), l);
    };
    peak_search_hooks.disable_profile_fitting = [this] { ++greyed; };
    // These are globals and decide how many peaks are found, so each test starts from the same
    // values.
    peak_critere = 0.02f, shoulder_critere = 2.0f, background_critere = 0.05f, nb_iter = 3;
    peak_search_jobtyp = 1;
    peak_fit_start = {};
    X_space = 1;
  }
  void TearDown() override {
    // The hooks capture this fixture and must not outlive it.
    peak_search_hooks = {};
    CalcTest::TearDown();
  }
  // Pattern 1 from the abscissae and ordinates, the whole of it shown.
  static void load(const std::vector<double>& x, const std::vector<double>& y) {
    Npat = nb_pattern_to_plot = num_file_on_screen = 1;
    nombre_de_points(1) = static_cast<int>(x.size());
    data_file(1).title = "doublets";
    data_file(1).name = "doublets.dat";
    data_file(1).format = 1;
    trace_pattern(1) = true;
    // The vectors count from 0, the program's arrays from 1.
    for (std::size_t i = 0; i < x.size(); ++i) {
      X(static_cast<int>(i + 1), 1) = static_cast<float>(x[i]);
      Y(static_cast<int>(i + 1), 1) = static_cast<float>(y[i]);
    }
    // Taking the smaller and larger end lets descending abscissae through, which the d spacing
    // test loads. The vectors must not be empty.
    borne_inf_x = static_cast<float>(std::min(x.front(), x.back()));
    borne_sup_x = static_cast<float>(std::max(x.front(), x.back()));
  }
  // 1 keeps each maximum as a peak of its own, 2 removes the K-alpha2 partners. The two flags
  // select the peak search; a background search alone sets them the other way round.
  void peak_mode(int doublets) {
    peak_search_jobtyp = doublets;
    peak_search = true;
    background_search = false;
    automatic_search();
  }
  // Copies just the first selected_points_number entries, the ones the search counted as peaks.
  std::vector<float> positions() const {
    return {position_pic.data(), position_pic.data() + selected_points_number};
  }
  bool boxed(std::string_view text) const {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Recorded_Box& b) { return b.text == text; });
  }
  // Noise-free Gaussian peaks of the heights at the positions on a flat
  // background of 100, FWHM w, on the grid.
  static std::vector<double> gaussians(const std::vector<double>& x, const std::vector<double>& at,
                                       const std::vector<double>& heights, double w) {
    std::vector<double> y(x.size(), 100.0);
    // 2.3548 is 2 sqrt(2 ln 2), the ratio of a Gaussian's full width at half maximum to its sigma:
    // a width of 0.3 gives a sigma of 0.127.
    const double s = w / 2.3548;
    for (std::size_t i = 0; i < x.size(); ++i)
      for (std::size_t k = 0; k < at.size(); ++k) y[i] += heights[k] * std::exp(-0.5 * std::pow((x[i] - at[k]) / s, 2));
    return y;
  }
  static std::vector<double> steps(double first, double step, int n) {
    std::vector<double> x;
    // Multiplying instead of adding up the step keeps rounding errors from growing along the grid.
    for (int i = 0; i < n; ++i) x.push_back(first + step * i);
    return x;
  }
};

// The members stand in the order of the script's output rows, which doublets() relies on when it
// fills them by position.
struct Doublets {
  std::vector<double> x, y, k1, k2, bg, maxima;
};
Doublets doublets() {
  const auto r = klvr_test::run_python("tests/curvane/model/calc/oracles/doublets.py", {"pattern"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto rows = rows_of(r.out);
  EXPECT_EQ(rows.size(), 6u);
  // A function that returns a value cannot use ASSERT, so at() stops the test by throwing when
  // rows are missing.
  return {rows.at(0), rows.at(1), rows.at(2), rows.at(3), rows.at(4), rows.at(5)};
}

TEST_F(PeakSearch, FindsTheTwentyKalpha1PeaksOfCopperDoublets) {
  const Doublets d = doublets();
  load(d.x, d.y);
  peak_mode(2);
  ASSERT_EQ(selected_points_number, 20) << (boxes.empty() ? "" : boxes.back().text);
  const std::vector<float> found = positions();
  for (std::size_t k = 0; k < 20; ++k) EXPECT_NEAR(found[k], d.k1[k], 0.01) << "peak " << k + 1;
  EXPECT_TRUE(peak_search);
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(data_file(2).title, "peaks.aps");
  // The pen width is compared with itself, which leaves it free while the other fields are fixed.
  EXPECT_EQ(pattern(2), (feature_t{256 * 128, 1, 0.0f, 4, pattern(2).pen_width}));
  EXPECT_TRUE(boxed(" 20 peaks have been found"));
  // The background points lie on the true background within 3 sigma.
  const std::vector<std::string> bg = file_lines("background.xy");
  ASSERT_GE(bg.size(), 5u);
  // The first three lines are the file's heading.
  for (std::size_t j = 3; j < bg.size(); ++j) {
    const std::vector<double> point = numbers_of(bg[j]);
    // The true background is known only on the grid, so the grid point nearest to the written
    // abscissa is used.
    const auto at = std::min_element(d.x.begin(), d.x.end(), [&](double a, double b) {
      return std::fabs(a - point[0]) < std::fabs(b - point[0]);
    });
    const double truth = d.bg[static_cast<std::size_t>(at - d.x.begin())];
    // Sigma is the square root of the count: a background of 100 allows 30 either way.
    EXPECT_NEAR(point[1], truth, 3.0 * std::sqrt(truth)) << "background point at " << point[0];
  }
  // The fit's start values: doublets of copper.
  ASSERT_TRUE(peak_fit_start.set);
  EXPECT_EQ(peak_fit_start.job, 1);
  EXPECT_FLOAT_EQ(peak_fit_start.ratio, 1.544390f / 1.540598f);
  EXPECT_FLOAT_EQ(peak_fit_start.parameters[0].value, 0.5f);
  EXPECT_EQ(npeak, 20);
  // The layout is 9 general parameters, one for each background point, then 4 for each peak. The
  // intensity is the second of a peak's four, hence the + 1 in the index below.
  EXPECT_EQ(peak_fit_start.parameters.size(), 9 + peak_fit_start.bkg_x.size() + 4 * 20);
  const Fit_Parameter& intensity = peak_fit_start.parameters[9 + peak_fit_start.bkg_x.size() + 1];
  EXPECT_EQ(intensity.name, "Intensity_1");
  EXPECT_EQ(intensity.code, 1);
  // The start value is the height above the background, not the measured height.
  EXPECT_FLOAT_EQ(intensity.value, intensite_pic(1) - background_pic(1));
}

// Six peaks found over 20-80 degrees (3001 points), then the profile
// fitting: it runs on the range's data from the search's start values,
// writes its result files, and fits the intensities.
TEST_F(PeakSearch, ProfileFittingAfterTheSearchRunsOnTheRangesData) {
  const std::vector<double> x = steps(20.0, 0.02, 3001), at{25, 33, 41, 52, 63, 74},
                            heights{800, 1200, 600, 1500, 900, 700};
  load(x, gaussians(x, at, heights, 0.3));
  peak_mode(1);
  ASSERT_EQ(selected_points_number, 6) << (boxes.empty() ? "" : boxes.back().text);
  // Drops the search's own messages, so the loop below sees only those of the fitting.
  boxes.clear();
  cwl_pekra_procedure("");
  for (const Recorded_Box& b : boxes) EXPECT_EQ(b.text.find("Not enough data points"), std::string::npos) << b.text;
  ASSERT_TRUE(std::filesystem::exists("doublets_PF.OUT"));
  ASSERT_TRUE(std::filesystem::exists("doublets_PF.REF"));
  EXPECT_GT(std::filesystem::file_size("doublets_PF.REF"), 0u);
  // The margin of 0.01 is half a grid step beyond the loaded range of 20 to 80.
  EXPECT_GE(cw::ain, 19.99f);
  EXPECT_LE(cw::afin, 80.01f);
  EXPECT_EQ(npeak, 6);
  // The integrated intensities of unit-height peaks are proportional to
  // the heights: their ratios as the heights'.
  const float first = cw::pv(cw::peak_index(1) + 1);
  // Guards the divisions below.
  ASSERT_GT(first, 0.0f);
  // All peaks share one width, so areas go as heights: peak 2 should give 1200 / 800 = 1.5, within
  // 0.1.
  for (int j = 2; j <= 6; ++j)
    EXPECT_NEAR(cw::pv(cw::peak_index(j) + 1) / first, heights[static_cast<std::size_t>(j - 1)] / heights[0], 0.1)
        << "peak " << j;
}

TEST_F(PeakSearch, SinglePeaksKeepBothComponentsAsScipyFindsThem) {
  const Doublets d = doublets();
  ASSERT_EQ(d.maxima.size(), 40u);
  load(d.x, d.y);
  peak_mode(1);
  ASSERT_EQ(selected_points_number, 40);
  const std::vector<float> found = positions();
  // Positions come out ascending, so both components are merged and sorted before the comparison
  // by index.
  std::vector<double> truth(d.k1);
  truth.insert(truth.end(), d.k2.begin(), d.k2.end());
  std::sort(truth.begin(), truth.end());
  for (std::size_t k = 0; k < 40; ++k) {
    EXPECT_NEAR(found[k], truth[k], 0.01) << "maximum " << k + 1;
    EXPECT_NEAR(found[k], d.maxima[k], 0.035) << "scipy's maximum " << k + 1;
  }
  // Without doublets the fit gets job 2 and a wavelength ratio of 1, against job 1 and the copper
  // ratio in the doublet test.
  EXPECT_EQ(peak_fit_start.job, 2);
  EXPECT_FLOAT_EQ(peak_fit_start.ratio, 1.0f);
}

TEST_F(PeakSearch, GridIntervalsAndStepOfARange) {
  const std::vector<double> x = steps(10.0, 0.1, 100);
  load(x, gaussians(x, {13.0, 17.0}, {500.0, 300.0}, 0.5));
  // The search grid halves the data's step: 100 points give 2 * 100 - 1 = 199 grid points and 198
  // intervals, and 9.9 / 198 is 0.05. The last grid point must fall exactly on the last abscissa.
  const Search_Grid g = search_grid(rt::View1<const float>(&X(1, 1), 100), rt::View1<const float>(&Y(1, 1), 100), 100);
  EXPECT_EQ(g.M, 199);
  EXPECT_EQ(g.n, 198);
  EXPECT_NEAR(g.h, 0.05f, 1e-6f);
  EXPECT_EQ(g.x(199), X(100, 1));
  peak_mode(1);
  EXPECT_EQ(background_X.size(), 10);  // nearest integer to sqrt(100)
  EXPECT_NEAR(step, 0.05f, 1e-6f);
}

TEST_F(PeakSearch, DSpacingsAreSearchedAscending) {
  std::vector<double> x = steps(1.0, 0.002, 1000);
  const std::vector<double> y = gaussians(x, {1.4, 1.9, 2.6}, {800.0, 500.0, 300.0}, 0.01);
  // The ordinates were computed on the ascending grid, so they are reversed too when loaded, and
  // each stays with its abscissa.
  std::reverse(x.begin(), x.end());
  load(x, std::vector<double>(y.rbegin(), y.rend()));
  X_space = 3;
  peak_mode(1);
  ASSERT_EQ(selected_points_number, 3);
  const std::vector<float> found = positions();
  EXPECT_NEAR(found[0], 1.4, 0.002);
  EXPECT_NEAR(found[1], 1.9, 0.002);
  EXPECT_NEAR(found[2], 2.6, 0.002);
  const auto bg = file_lines("background.xy");
  // Starts at the second data row after three heading lines; stof reads only the first column, the
  // position.
  for (std::size_t k = 4; k < bg.size(); ++k) EXPECT_LT(std::stof(bg[k - 1]), std::stof(bg[k]));
}

TEST_F(PeakSearch, FitBackgroundPointsByGroupsOfFive) {
  background_Y = rt::Array1<float>(16);
  // The values repeat as 2, 4, 1, 3, 0, so points 5, 10 and 15 are the lowest of their groups of
  // five.
  for (int k = 1; k <= 16; ++k) background_Y(k) = static_cast<float>((k * 7) % 5);
  struct Case {
    int nbg;
    std::vector<int> points;
  };
  // With 2 or 10 points the first and the last are expected. With 11 and 16 each full group gives
  // one point, and the single point left over gives none.
  for (const Case& c : {Case{10, {1, 10}}, Case{11, {5, 10}}, Case{2, {1, 2}}, Case{16, {5, 10, 15}}})
    EXPECT_EQ(fit_background_points(c.nbg), c.points) << c.nbg << " background points";
}

TEST_F(PeakSearch, DoubletRemovalComparesEachPeakWithTheOneBefore) {
  // p2 is p1's K-alpha2, p3 is p2's: both go; p4 stands apart.
  auto ka2 = [](double p) {
    // Bragg's law at a fixed spacing: the sine of half the angle grows with the wavelength, which
    // takes 80 to about 80.24.
    return 2.0 * std::asin(1.544390 / 1.540598 * std::sin(p * M_PI / 360.0)) * 180.0 / M_PI;
  };
  const double p1 = 80.0, p2 = ka2(p1), p3 = ka2(p2), p4 = 95.0;
  // Above the background of 100 the first three are 1000, 500 and 250, so each is half of the one
  // before.
  const std::vector<double> p{p1, p2, p3, p4}, in{1100, 600, 350, 900};
  position_pic = rt::Array1<float>(4), intensite_pic = rt::Array1<float>(4), background_pic = rt::Array1<float>(4);
  for (int i = 1; i <= 4; ++i) {
    position_pic(i) = static_cast<float>(p[i - 1]);
    intensite_pic(i) = static_cast<float>(in[i - 1]);
    background_pic(i) = 100.0f;
  }
  peak_search_jobtyp = 2;
  int n = 4;
  // n goes in as the number of peaks and comes back as the number kept, with the survivors moved
  // to the front: p4 goes from place 4 to 2. Comparing p3 with the last kept peak, p1, would
  // wrongly spare it.
  search_doublets(n);
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(position_pic(1), static_cast<float>(p1));
  EXPECT_FLOAT_EQ(position_pic(2), static_cast<float>(p4));
}

TEST_F(PeakSearch, APeakLeftOfTheFirstBackgroundPointIsDropped) {
  const std::vector<double> x = steps(10.0, 0.05, 400);
  load(x, gaussians(x, {10.4, 15.0}, {5000.0, 300.0}, 0.3));
  peak_mode(1);
  // The strong peak stands before any background point.
  ASSERT_EQ(selected_points_number, 1);
  EXPECT_NEAR(position_pic(1), 15.0f, 0.05f);
  // Looks for the dropped peak's row in the peaks window. The position is parsed only once the
  // title and the message have matched, because stof throws on text without a number.
  bool reported = false;
  for (const auto& [title, lines] : windows)
    for (const std::string& l : lines)
      reported = reported || (title == peaks_window_title && l.find(">> negative background value !") != std::string::npos &&
                              std::fabs(std::stof(l.substr(5, 15)) - 10.4f) < 0.05f);
  EXPECT_TRUE(reported);
}

TEST_F(PeakSearch, MoreThanAHundredPeaksWarnAndLeaveTheFitAlone) {
  std::vector<double> at, h;
  // One more than the limit of 100, set 0.4 apart, which is five times their width, so that none
  // merge.
  for (int k = 0; k < 101; ++k) {
    at.push_back(11.0 + 0.4 * k);
    h.push_back(200.0 + 10.0 * (k % 7));
  }
  const std::vector<double> x = steps(10.0, 0.02, 2150);
  load(x, gaussians(x, at, h, 0.08));
  // Two stale values: the fit's count must survive as 7, while the search must replace the 3 with
  // its own 101.
  npeak = 7;
  selected_points_number = 3;
  peak_mode(1);
  EXPECT_TRUE(boxed("! Number of peaks is greater than 100: automatic fit will not be allowed !"));
  EXPECT_EQ(greyed, 1);
  EXPECT_EQ(selected_points_number, 101);
  EXPECT_EQ(nombre_de_points(Npat), 101);
  // Two heading lines and one line for each peak.
  EXPECT_EQ(file_lines("peak.aps").size(), 103u);
  EXPECT_FALSE(peak_fit_start.set);
  EXPECT_EQ(npeak, 7);
}

TEST_F(PeakSearch, FilesAsPythonFormatsTheirValues) {
  const std::vector<double> x = steps(20.0, 0.02, 1000);
  load(x, gaussians(x, {25.0, 31.5, 36.25}, {900.0, 400.0, 650.0}, 0.15));
  data_file(1).format = 10;
  peak_mode(1);
  ASSERT_EQ(selected_points_number, 3);
  const auto peaks = file_lines("peak.aps"), bg = file_lines("background.xy");
  std::ostringstream in;
  // Nine significant digits carry a float through text unchanged, so Python formats the very
  // values the program holds.
  in.precision(9);
  for (int i = 1; i <= 3; ++i) in << position_pic(i) << ' ' << intensite_pic(i) << ' ' << background_pic(i) << '\n';
  in << "--\n";
  // Takes as many background points as the file has lines after its three of heading.
  for (int i = 1; i + 3 <= static_cast<int>(bg.size()); ++i) in << background_X(i) << ' ' << background_Y(i) << '\n';
  const auto r = klvr_test::run_python_code(
      "import sys\n"
      "part = 0\n"
      "for l in sys.stdin.read().splitlines():\n"
      "    if l == '--': part = 1; continue\n"
      "    print(''.join('%15.5f' % float(v) for v in l.split()))\n",
      {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected{"! doublets", "! peak_position   peak_intensity   background"};
  std::vector<std::string> rows;
  {
    std::istringstream s(r.out);
    for (std::string l; std::getline(s, l);) rows.push_back(l);
  }
  // Python's first three rows belong to the peaks and the rest to the background, in the order
  // they were sent.
  expected.insert(expected.end(), rows.begin(), rows.begin() + 3);
  EXPECT_EQ(peaks, expected);
  std::vector<std::string> expected_bg{"! Data file: doublets.dat", "! Format:      10", "! position      background_value"};
  expected_bg.insert(expected_bg.end(), rows.begin() + 3, rows.end());
  EXPECT_EQ(bg, expected_bg);
}

TEST_F(PeakSearch, RefusalsAndFileProblems) {
  // Five points in the range.
  const std::vector<double> x = steps(10.0, 0.5, 40);
  load(x, gaussians(x, {20.0}, {500.0}, 1.5));
  // On a step of 0.5 this range holds 10, 10.5, 11, 11.5 and 12.
  borne_inf_x = 10.0f, borne_sup_x = 12.0f;
  peak_mode(1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, " ! The range 10 - 12 holds 5 points: at least 8 are needed for the search !");
  EXPECT_FALSE(peak_search);
  EXPECT_EQ(Npat, 1);
  EXPECT_FALSE(std::filesystem::exists("background.xy"));

  // A working folder that is not there.
  boxes.clear();
  // Back to the whole range, so that the folder is the only thing left to refuse.
  borne_inf_x = 10.0f, borne_sup_x = 29.5f;
  data_directory = "missing/";
  peak_mode(1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, " Problem opening the 'background.xy' file: please check file properties.");
  EXPECT_EQ(boxes.back().caption, search_procedure_title);
  EXPECT_FALSE(peak_search || background_search);
  EXPECT_EQ(Npat, 1);

  // Bumps below the peak threshold: no peak.
  boxes.clear();
  // Without this the search would stop at the missing folder again and never reach the peaks.
  data_directory.clear();
  const std::vector<double> flat = steps(10.0, 0.05, 400);
  load(flat, gaussians(flat, {14.0, 19.0, 25.0}, {1.0, 1.5, 1.2}, 0.3));
  // A stale count, which the search must bring to 0 when it finds nothing.
  selected_points_number = 9;
  peak_mode(1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, " ! No peak detected !");
  EXPECT_EQ(boxes.back().caption, search_results_title);
  EXPECT_FALSE(peak_search);
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(selected_points_number, 0);
}

TEST_F(PeakSearch, AnIntervalWithoutPointsGivesNoBackgroundPoint) {
  // A gap of a quarter of the range: its intervals hold no point.
  std::vector<double> x = steps(10.0, 0.05, 200), more = steps(25.0, 0.05, 200);
  // The abscissae run from 10 to 19.95 and go on at 25.
  x.insert(x.end(), more.begin(), more.end());
  load(x, gaussians(x, {13.0, 28.0}, {400.0, 400.0}, 0.3));
  // Set by hand, since peak_mode() would ask for peaks instead.
  background_search = true;
  peak_search = false;
  automatic_search();
  ASSERT_GE(BG_num, 2);
  // Strict order also shows that no unfilled entry was left between the points where an interval
  // was empty.
  for (int j = 2; j <= BG_num; ++j) EXPECT_LT(background_X(j - 1), background_X(j));
  EXPECT_EQ(data_file(Npat).title, "background");
  EXPECT_EQ(nombre_de_points(Npat), BG_num);
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back().first, background_window_title);
}

}  // namespace
