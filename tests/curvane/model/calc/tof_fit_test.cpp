// The time-of-flight fit: its model against the oracle written from the
// published peak shape, the engine against scipy's least squares on a
// generated pattern, the fit-input file's jobs and refusals, and the
// result files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/model/results/results_reading.h"
#include "library/profile_fit/peak_fit_models.h"
#include "tests/curvane/model/calc/tof_fit_fixture.h"

namespace {

using namespace curvane;
namespace td = tof_diffraction;
namespace fs = std::filesystem;

const char* const oracle_script = "tests/curvane/model/calc/tof_fit_oracle.py";

// The four parameter vectors run parallel in the order of free_indices(), twelve values for three
// peaks. start_from() relies on the same order by offset: 0 to 3 globals, 4 and 5 background, then
// pairs from 6.
struct Oracle_Case {
  std::vector<float> x, y, s;
  std::vector<double> truth, start, fit, esd;
};

// Reads the script's output in its fixed order: the point count, that many x, y, sigma triples,
// then one line each for the truth, the start, the scipy fit and its standard deviations.
Oracle_Case run_fit_oracle() {
  const auto r = klvr_test::run_python(oracle_script, {"fit"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  Oracle_Case c;
  int n = 0;
  in >> n;
  c.x.resize(static_cast<std::size_t>(n));
  c.y.resize(static_cast<std::size_t>(n));
  c.s.resize(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < c.x.size(); ++i) in >> c.x[i] >> c.y[i] >> c.s[i];
  std::string line;
  // The extraction above stops before the newline of the last point. This call takes that
  // remainder; without it the first parameter line would be read as empty.
  std::getline(in, line);
  for (auto* v : {&c.truth, &c.start, &c.fit, &c.esd}) {
    // Each line opens with a label, which is cut off at the first space. The label is not checked,
    // so the order of the vectors in the loop has to match the order of the script's lines.
    std::getline(in, line);
    *v = numbers_of(line.substr(line.find(' ')));
  }
  return c;
}

// The model of the fit at x for the free values (none refined: all).
std::vector<float> fit_model(const std::vector<float>& x) {
  // The values come from the global fit state, so set_start() or a fit has to run before this. The
  // view of free values has length 0, which leaves the state's own values in force, and points are
  // numbered from 1.
  std::vector<float> y(x.size());
  const std::vector<float> none;
  for (std::size_t i = 0; i < x.size(); ++i)
    klvr_profile_fit::tof_diffraction::sum_jorgensen_vondreele_peaks(static_cast<int32_t>(i + 1), x[i], y[i],
                                                         rt::View1<const float>(none.data(), 0), std::nullopt);
  return y;
}

TEST_F(TofFitTest, ModelEqualsTheOracleOfThePublishedShape) {
  // Two peaks, the second with every shift, a Lorentzian fraction.
  const Start s{0.25f, 0.03f, 1.5f, 80.0f, 4.0f, 0.3f, 100.0f, 60.0f,
                {{9000.0f, 5.0e4f, 0, 0, 0, 0}, {9150.0f, 3.0e4f, 12.0f, 0.05f, -0.005f, 0.1f}}};
  // The same numbers are typed again as text for the script below, so a change to the start values
  // or the range has to be made in both places. The coefficient 7476.91 in that text is the one
  // the fixture sets.
  set_start(8700.0f, 9500.0f, s);
  std::vector<float> x;
  // The step 2.5 is exact in float, so the sum hits 9500 without drift and gives 800 / 2.5 + 1 =
  // 321 points.
  for (float t = 8700.0f; t <= 9500.0f; t += 2.5f) x.push_back(t);
  const std::vector<float> mine = fit_model(x);
  std::string in = "0.25 0.03 1.5 80 4 0.3 7476.91 100 60 8700 9500\n9000 50000 0 0 0 0\n9150 30000 12 0.05 -0.005 0.1\n";
  for (float t : x) in += std::to_string(t) + "\n";
  const auto r = klvr_test::run_python(oracle_script, {"model"}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = rows_of(r.out);
  ASSERT_EQ(rows.size(), x.size());
  double top = 0;
  for (std::size_t i = 0; i < x.size(); ++i) top = std::max(top, rows[i][0]);
  int compared = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The tolerance is relative, so points under 1 percent of the maximum, where it would shrink
    // to almost nothing, are left out.
    if (rows[i][0] < 0.01 * top) continue;
    EXPECT_NEAR(mine[i], rows[i][0], 1e-4 * rows[i][0]) << x[i];
    ++compared;
  }
  // Guards against the skip above emptying the comparison: more than 100 of the 321 points must
  // have been checked.
  EXPECT_GT(compared, 100);
  // The single profiles: background plus each peak, summing to the model.
  rt::Array2<float> sub(static_cast<int>(x.size()), 2);
  klvr_profile_fit::tof_diffraction::tof_sub_profile_jorgensen_vondreele(static_cast<int>(x.size()),
                                                            rt::View1<const float>(x.data(), static_cast<int>(x.size())),
                                                            2, rt::View2<float>(&sub(1, 1), static_cast<int>(x.size()), 2));
  for (std::size_t i = 0; i < x.size(); i += 17) {
    // Each of the two columns carries the background, so their sum holds it twice and one copy is
    // taken off before comparing with the model.
    const float b = backa_tof(x[i]);
    EXPECT_NEAR(sub(static_cast<int>(i) + 1, 1) + sub(static_cast<int>(i) + 1, 2) - b, mine[i],
                2e-5f * std::max(1.0f, mine[i]));
  }
}

// The free values in the oracle's order: alpha, beta, Sig-1, eta, the two
// background values, then position and intensity of each peak.
std::vector<int> free_indices() {
  // Parameters 3 and 5, Sig-2 and Sig-0, stay fixed. Peaks follow the two background values in
  // blocks of six, so peak_index() gives 9, 15 and 21, and the free peak values are 9, 10, 15, 16,
  // 21 and 22.
  std::vector<int> k{1, 2, 4, 6, 7, 8};
  for (int j = 1; j <= 3; ++j) {
    k.push_back(td::peak_index(j));
    k.push_back(td::peak_index(j) + 1);
  }
  return k;
}

// Pattern 1 from the oracle's points with their sigmas.
void load_case(const Oracle_Case& o) {
  TofFitTest::load_points(o.x, o.y);
  // load_points() is given x and y alone, so the oracle's sigmas are written afterwards. The
  // weights of the fit have to match those scipy used, or the two minima would differ.
  for (std::size_t i = 0; i < o.s.size(); ++i) sigY(static_cast<int>(i) + 1, 1) = o.s[i];
}

void start_from(const Oracle_Case& o) {
  // The two zeros are Sig-2 and Sig-0, which the oracle does not list because they are not
  // refined.
  TofFitTest::Start s{static_cast<float>(o.start[0]), static_cast<float>(o.start[1]), 0.0f,
                      static_cast<float>(o.start[2]), 0.0f, static_cast<float>(o.start[3]),
                      static_cast<float>(o.start[4]), static_cast<float>(o.start[5]), {}};
  // Twelve start values give pairs at 6, 8 and 10, thus three peaks. The bound j + 1 keeps the
  // loop from reading half a pair.
  for (std::size_t j = 6; j + 1 < o.start.size(); j += 2)
    s.peaks.push_back({static_cast<float>(o.start[j]), static_cast<float>(o.start[j + 1]), 0, 0, 0, 0});
  TofFitTest::set_start(o.x.front(), o.x.back(), s);
  // The codes are set after set_start() because that call clears every one of them.
  for (int k : free_indices()) td::code(k) = 1;
}

TEST_F(TofFitTest, RecoversTheTruthAndAgreesWithLeastSquares) {
  const Oracle_Case o = run_fit_oracle();
  ASSERT_EQ(o.x.size(), 2651u);
  load_case(o);
  start_from(o);
  int failed = 0;
  tof_profile_fitting(failed);
  ASSERT_EQ(failed, 0);
  EXPECT_TRUE(td::tof_conditions.is_converged);
  // With sigmas that describe the generated scatter, chi-square per degree of freedom comes out
  // near 1.
  EXPECT_NEAR(tof_chi2, 1.0, 0.15);
  const std::vector<int> k = free_indices();
  ASSERT_EQ(k.size(), o.fit.size());
  for (std::size_t m = 0; m < k.size(); ++m) {
    SCOPED_TRACE("parameter " + std::to_string(k[m]));
    // Three separate demands: within three standard deviations of the truth, which noise permits;
    // within a tenth of one of scipy's result, since both seek the same minimum; and error
    // estimates within 2 percent of scipy's. For a deviation of 0.02 the first two allow 0.06 and
    // 0.002.
    const double v = td::pv(k[m]), e = td::spv(k[m]);
    EXPECT_LT(std::fabs(v - o.truth[m]), 3.0 * o.esd[m]);
    EXPECT_LT(std::fabs(v - o.fit[m]), 0.1 * o.esd[m]);
    EXPECT_NEAR(e / o.esd[m], 1.0, 0.02);
  }
  // The points at the range's ends are fitted: the range is theirs.
  EXPECT_EQ(tof_fit_points.x.size(), o.x.size());
  // The listing, the result table, the refined input and the profile all take their stem from the
  // data file's name.
  for (const char* ext : {"_PF.OUT", "_PF.REF", "_PF.new", "_TOF.prf"})
    EXPECT_TRUE(fs::exists(std::string("scan") + ext)) << ext;
  ASSERT_FALSE(tof_chi2_lines.empty());
  EXPECT_EQ(tof_chi2_lines[0], " TITLE: scan");
  // The fit's own curves replace the plot: data, calculated, difference,
  // the three ticks.
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nombre_de_points(4), 3);
}

// A fit that reads its data file itself (nothing plotted): the file's
// reading took the listing's channel, and _PF.OUT ended after the starting
// model. It holds the head, the starting model and the whole run.
TEST_F(TofFitTest, AFitReadingItsDataKeepsItsWholeListing) {
  const Oracle_Case o = run_fit_oracle();
  std::ostringstream text;
  // Nine significant digits are enough for a float to be read back as exactly the same value.
  text.precision(9);
  for (std::size_t i = 0; i < o.x.size(); ++i) text << o.x[i] << ' ' << o.y[i] << ' ' << o.s[i] << '\n';
  klvr_test::write_file("scan.dat", text.str());
  start_from(o);
  // With the pattern counts at zero there is nothing plotted to fit, so the points have to come
  // from scan.dat.
  Npat = nb_pattern_to_plot = num_file_on_screen = 0;
  fit_file_name = "scan.dat";
  fit_file_format = 1;
  int failed = 0;
  tof_profile_fitting(failed);
  ASSERT_EQ(failed, 0) << (boxes.empty() ? "" : boxes.back().text);
  ASSERT_EQ(nombre_de_points(1), static_cast<int>(o.x.size()));
  const std::string listing = klvr_test::read_file("scan_PF.OUT");
  // The texts are taken from the head, the parameter count, the run and the final table, so a
  // listing cut off at any of these stages fails.
  for (const char* part : {"--- PROGRAM: TOF-PEKRA ---", " => Total number of refined parameters:",
                           " => Marquardt Least Squares Fitting for", "FINAL LIST OF REFINED PARAMETERS"})
    EXPECT_NE(listing.find(part), std::string::npos) << part << "\n" << listing;
}

TEST_F(TofFitTest, TheShownColumnOfAMulticolumnFileIsTheOneFitted) {
  const Oracle_Case o = run_fit_oracle();
  load_case(o);
  // Column 2 holds the pattern, column 1 something else.
  const int n = static_cast<int>(o.x.size());
  // The pattern is copied to column 2 before column 1 is halved. A fit that took the wrong column
  // would then show counts of half the size.
  for (int i = 1; i <= n; ++i) {
    X(i, 2) = X(i, 1);
    Y(i, 2) = Y(i, 1);
    Y(i, 1) = 0.5f * Y(i, 1);
  }
  nombre_de_points(2) = n;
  Npat = nb_pattern_to_plot = 2;
  num_file_on_screen = 2;
  file_type.multicolonnes = true;
  start_from(o);
  int failed = 0;
  tof_profile_fitting(failed);
  ASSERT_EQ(failed, 0);
  ASSERT_EQ(tof_fit_points.y.size(), o.y.size());
  for (std::size_t i = 0; i < o.y.size(); i += 97) {
    EXPECT_FLOAT_EQ(tof_fit_points.y[i], static_cast<float>(o.y[i])) << i;
    // The expected weight does not use the oracle's sigma, which was stored for column 1. It is 1
    // / s squared with s the root of the count, or 1 where that root is not above 1e-5: a count of
    // 400 gives s = 20 and weight 0.0025, a count of 0 gives weight 1.
    const float s = std::sqrt(std::max(static_cast<float>(o.y[i]), 0.0f));
    EXPECT_FLOAT_EQ(tof_fit_points.w[i], 1.0f / ((s > 1e-5f ? s : 1.0f) * (s > 1e-5f ? s : 1.0f))) << i;
  }
  EXPECT_TRUE(td::tof_conditions.is_converged);
}

TEST_F(TofFitTest, RefinedFileReadsBackAsTheSameStateAndProfileAsFormat101) {
  const Oracle_Case o = run_fit_oracle();
  load_case(o);
  start_from(o);
  int failed = 0;
  tof_profile_fitting(failed);
  ASSERT_EQ(failed, 0);
  // Values, codes and the calculated curve are copied out first, because the state is cleared
  // below and then filled again from the file.
  const std::vector<float> fitted(td::tof_params.value.begin(), td::tof_params.value.begin() + td::tof_params.n_par);
  const std::vector<int> codes(td::tof_params.refine_code.begin(),
                               td::tof_params.refine_code.begin() + td::tof_params.n_par);
  const std::vector<float> yc = tof_fit_points.yc;
  // Clearing makes sure that the values compared later were read from the file and are not left
  // over from the fit. n_par itself is kept, as the loop needs it.
  for (int k = 1; k <= td::tof_params.n_par; ++k) td::pv(k) = td::code(k) = 0;
  Pik_Lines in;
  ASSERT_TRUE(in.load("scan_PF.new"));
  ASSERT_EQ(tof_read_pik_job(in), Pik_Read::ok);
  EXPECT_EQ(npeak, 3);
  EXPECT_EQ(td::job_type, 1);
  for (int k = 1; k <= td::tof_params.n_par; ++k) {
    // The tolerance is relative above 1 and absolute below: a position of 12000 may be off by 1.2,
    // a value of 0.03 by 0.0001.
    EXPECT_NEAR(td::pv(k), fitted[static_cast<std::size_t>(k - 1)],
                1e-4f * std::max(1.0f, std::fabs(fitted[static_cast<std::size_t>(k - 1)])))
        << k;
    EXPECT_EQ(td::code(k), codes[static_cast<std::size_t>(k - 1)]) << k;
  }
  // The profile file as a refinement profile: observed and calculated.
  current_file_name = "scan_TOF.prf";
  Num_file_format = 101;
  // Starting from no patterns, the profile's observed curve becomes pattern 1 and the calculated
  // one pattern 2.
  Npat = 0;
  lecture_rietveld_file();
  ASSERT_TRUE(Lecture_ok) << (boxes.empty() ? "" : boxes.back().text);
  ASSERT_GE(Npat, 2);
  ASSERT_EQ(nombre_de_points(2), static_cast<int>(yc.size()));
  for (std::size_t i = 0; i < yc.size(); i += 101) {
    EXPECT_NEAR(X(static_cast<int>(i) + 1, 1), o.x[i], 1e-3f);
    // The 0.06 leaves room for counts rounded to one decimal, which moves a value by up to 0.05.
    EXPECT_NEAR(Y(static_cast<int>(i) + 1, 2), yc[i], 0.06f) << i;
  }
}

TEST_F(TofFitTest, StartingModelFileReadsBackAsTheSameState) {
  set_start(7000.0f, 9000.0f, {0.31f, 0.0305f, 1.5f, 78.25f, 2.0f, 0.125f, 120.5f, 80.25f,
                               {{7500.0f, 1.5e5f, 1.25f, 0.01f, -0.002f, 0.05f}, {8200.5f, 2.5e4f, 0, 0, 0, 0}}});
  // The codes mix globals (1, 2, 4), both background values (7, 8) and peak values, among them 13,
  // the third shift of peak 1. A code stored under a neighbouring index would therefore show.
  for (int k : {1, 2, 4, 7, 8, 9, 10, 13, 15, 16}) td::code(k) = 1;
  td::tof_conditions.max_cycles = 25;
  const std::vector<float> values(td::tof_params.value.begin(), td::tof_params.value.begin() + td::tof_params.n_par);
  const std::vector<int> codes(td::tof_params.refine_code.begin(),
                               td::tof_params.refine_code.begin() + td::tof_params.n_par);
  // The record is taken from the state while it still holds the model; the parameters are wiped
  // only after the file is written.
  tof_fit = tof_fit_record();
  save_as_pekra_tof_file();
  // This clears n_par too, so the count of 20 (6 + 2 + 2 peaks of 6) has to come from the file.
  td::tof_params = {};
  Pik_Lines in;
  ASSERT_TRUE(in.load("old_pekra_TOF.pik"));
  ASSERT_EQ(tof_read_pik_job(in), Pik_Read::ok);
  ASSERT_EQ(td::tof_params.n_par, static_cast<int>(values.size()));
  for (int k = 1; k <= td::tof_params.n_par; ++k) {
    EXPECT_FLOAT_EQ(td::pv(k), values[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(td::code(k), codes[static_cast<std::size_t>(k - 1)]) << k;
  }
  EXPECT_EQ(td::tof_init, 7000.0f);
  EXPECT_EQ(td::tof_fin, 9000.0f);
  EXPECT_EQ(td::tof_conditions.max_cycles, 25);
  EXPECT_FLOAT_EQ(td::tof_dtt1, 7476.91f);
}

TEST_F(TofFitTest, ProfileLinesCarryThePositionsAndTheDecimalsOfTheLargestCount) {
  set_start(1000.0f, 1499.0f, {0.3f, 0.03f, 0, 10.0f, 0, 0, 5.0f, 5.0f,
                               {{1100.0f, 10, 0, 0, 0, 0}, {1200.0f, 10, 0, 0, 0, 0}, {1300.0f, 10, 0, 0, 0, 0}}});
  std::vector<float> x(500), y(500, 5.0f), yc(500, 5.0f);
  for (int i = 0; i < 500; ++i) x[static_cast<std::size_t>(i)] = 1000.0f + static_cast<float>(i);
  // The two tops lie on either side of 100, where the printed counts change from four decimals to
  // three.
  for (float top : {99.5f, 100.0f}) {
    y[10] = top;
    const auto l = tof_profile_lines(500, x, y, yc);
    // Four head lines, then one line for each of the 500 points.
    ASSERT_EQ(l.size(), 504u);
    int with = 0;
    // A line with eight tabs carries a reflection tick beside the point, a plain one has four. The
    // three ticks sit on the first three point lines, so l[7] is the first without one.
    for (std::size_t i = 4; i < l.size(); ++i) with += std::count(l[i].begin(), l[i].end(), '\t') == 8;
    EXPECT_EQ(with, 3);
    EXPECT_EQ(std::count(l[7].begin(), l[7].end(), '\t'), 4);
    // The position takes 12 characters and a tab follows, so the observed count starts at column
    // 13 and is 8 wide.
    const std::string yobs = l[4].substr(13, 8);
    EXPECT_EQ(yobs, top < 100.0f ? "  5.0000" : "   5.000") << top;
  }
  // y[10] still holds 100 from the last pass of the loop, so the lines checked here are in the
  // three-decimal form.
  const auto l = tof_profile_lines(500, x, y, yc);
  EXPECT_EQ(l[1], "  1    500     1.00000     1.00000     0.00000  7476.91016     0.00000    1");
  EXPECT_EQ(l[2], "    3    0    0");
  // The tick level is ymin - 0.1 (ymax - ymin) = 5 - 9.5, rounded.
  EXPECT_EQ(l[4], "   1000.0000\t   5.000\t   5.000\t -14.000\t   5.000\t   1100.0000\t      -5\t(  0  0  0)\t  0");
}

TEST_F(TofFitTest, ContinueAnsweredNoStillWritesTheResults) {
  const Oracle_Case o = run_fit_oracle();
  load_case(o);
  start_from(o);
  // One cycle is not enough to converge from these start values, which brings up the question that
  // is answered No. Stopping this way is not a failure: failed stays 0 and the result files are
  // written.
  td::tof_conditions.max_cycles = 1;
  answer = answer_no;
  int failed = 0;
  tof_profile_fitting(failed);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(td::tof_conditions.is_converged);
  EXPECT_TRUE(box_says("Continue ?"));
  EXPECT_TRUE(fs::exists("scan_PF.new"));
  EXPECT_TRUE(fs::exists("scan_TOF.prf"));
}

TEST_F(TofFitTest, ChiSquareBelowItsFloorIsAFailedFitWithoutResults) {
  // The model itself as data with huge sigmas: chi2 far below 1e-5.
  set_start(8000.0f, 9000.0f, {0.3f, 0.03f, 0, 78.5f, 0, 0, 100, 100, {{8500.0f, 1.0e5f, 0, 0, 0, 0}}});
  std::vector<float> x;
  for (float t = 8000.0f; t <= 9000.0f; t += 2.0f) x.push_back(t);
  const std::vector<float> y = fit_model(x);
  load_points(x, y);
  // With a sigma of 1e4 even a deviation of 1 adds only 1e-8 to the weighted sum, so chi-square
  // falls under the floor.
  for (int i = 1; i <= static_cast<int>(x.size()); ++i) sigY(i, 1) = 1.0e4f;
  // One value is left free, the intensity of the peak, so there is something to refine.
  td::code(td::peak_index(1) + 1) = 1;
  int failed = 0;
  tof_profile_fitting(failed);
  // A failed fit keeps its listing, but none of the files that would pass on its values.
  EXPECT_EQ(failed, 1);
  EXPECT_LT(tof_chi2, 1.0e-5f);
  EXPECT_TRUE(fs::exists("scan_PF.OUT"));
  for (const char* f : {"scan_PF.new", "scan_TOF.prf", "scan_PF.REF"}) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(tof_result_lines.empty());
}

// A fit-input file of two jobs on one data file.
std::string two_jobs(const Oracle_Case& o, int cont) {
  // Each job takes 15 lines. The continuation flag cont goes into the first job only; the second
  // has 0 there, which ends the chain.
  std::ostringstream f;
  for (int job = 0; job < 2; ++job) {
    f << "Job " << job + 1 << "\n! TOF_init ...\n" << o.x.front() << " " << o.x.back() << " 2 3 20 10 1 "
      << (job == 0 ? cont : 0) << " 0 50 0 0\n7476.91\n";
    // The same globals are free as in free_indices(): 1, 2, 4 and 6.
    const int free_globals[] = {1, 1, 0, 1, 0, 1};
    const double g[] = {o.start[0], o.start[1], 0.0, o.start[2], 0.0, o.start[3]};
    for (int k = 0; k < 6; ++k) f << g[k] << " " << free_globals[k] << "\n";
    f << o.x.front() << " " << o.start[4] << " 1\n" << o.x.back() << " " << o.start[5] << " 1\n";
    // A peak line holds six values and then their six codes; position and intensity are refined,
    // the four shifts stay at zero.
    for (int j = 0; j < 3; ++j)
      f << o.start[6 + 2 * j] << " " << o.start[7 + 2 * j] << " 0 0 0 0 1 1 0 0 0 0\n";
  }
  return f.str();
}

TEST_F(TofFitTest, TwoJobsWithContAppendTwoTablesToTheSameRefFileAndNewIsReadAsPik) {
  const Oracle_Case o = run_fit_oracle();
  load_case(o);
  // Chosen as the refined form: read through its ".pik" copy.
  write("two.NEW", two_jobs(o, 1));
  fit_file_name = "scan.dat";
  fit_from_pik = true;
  std::vector<std::string> asked;
  // The first request is for the fit-input file, the next for the data. The titles are recorded so
  // that both the number and the order of the requests can be checked.
  cwl_fit_hooks.choose_file = [&](std::string_view title, std::string_view, std::string_view) {
    asked.emplace_back(title);
    return std::string(asked.size() == 1 ? "two.NEW" : "scan.dat");
  };
  // The data file is read as a two-column file.
  {
    std::ofstream d("scan.dat");
    for (std::size_t i = 0; i < o.x.size(); ++i) d << o.x[i] << " " << o.y[i] << "\n";
  }
  int failed = 0;
  tof_profile_fitting_start(failed);
  // The flag is global, so it is put back before the first ASSERT, which could leave the test
  // early.
  fit_from_pik = false;
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Select a data file:");
  EXPECT_TRUE(fs::exists("two.pik"));
  EXPECT_EQ(file_name.PIK, "two.pik");
  int titles = 0;
  // rfind with position 0 tests for a prefix. Two title lines show that the second job was added
  // to the file and did not replace the first job's table.
  for (const std::string& l : lines_of("scan_PF.REF")) titles += l.rfind(" => TITLE: ", 0) == 0;
  EXPECT_EQ(titles, 2);
}

TEST_F(TofFitTest, FitInputJobsThatDoNotReadAreRefusedNamingTheLine) {
  const Oracle_Case o = run_fit_oracle();
  const std::string good = two_jobs(o, 0);
  // The lines of the first job, 1-based: 1 title, 2 comment, 3 numbers, 4
  // coefficient, 5-10 globals, 11-12 background, 13-15 peaks.
  const auto with_line = [&](int number, const std::string& text) {
    // Copies the good text line by line and swaps in the one given line, so that each case has a
    // single defect.
    std::istringstream in(good);
    std::string l, out;
    for (int k = 1; std::getline(in, l); ++k) out += (k == number ? text : l) + "\n";
    return out;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  std::string many_bkg = with_line(3, "6800 17400 61 3 20 10 1 0 0 50 0 0");
  const Case cases[] = {
      {"61 background points", many_bkg, " ! WARNING: too many background parameters !\nbad.pik, line 4"},
      {"a bad background line", with_line(12, "17400 abc 1"), " ! Wrong PIK file format !\nbad.pik, line 12"},
      {"a bad peak line", with_line(14, "12108.6 320000 0 0"), " ! Wrong PIK file format !\nbad.pik, line 14"},
      {"a zero coefficient", with_line(4, "0.0"), " ! The d to T.O.F. coefficient must not be 0 !\nbad.pik, line 4"},
      {"too many parameters", with_line(3, "6800 17400 2 249 20 10 1 0 0 50 0 0"),
       " ! WARNING: too many parameters (6 Npeak + Nbac + 6 above 1500) !\nbad.pik, line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    write("bad.pik", c.text);
    Pik_Lines in;
    ASSERT_TRUE(in.load("bad.pik"));
    EXPECT_NE(tof_read_pik_job(in), Pik_Read::ok);
    // One box per refused job: reading stops at the first fault and does not report the lines
    // after it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
  }
  // Sixty background points are taken.
  std::ostringstream sixty;
  sixty << "Sixty\n7000 8000 60 0 20 10 3 0 0 50 0 0\n7476.91\n";
  for (int k = 0; k < 6; ++k) sixty << "0.1 0\n";
  // The points run from 6990 to 6990 + 20 * 59 = 8170, past both ends of the 7000 to 8000 given in
  // the numbers line.
  for (int i = 0; i < 60; ++i) sixty << 6990 + 20 * i << " 10 0\n";
  write("sixty.pik", sixty.str());
  Pik_Lines in;
  in.load("sixty.pik");
  boxes.clear();
  EXPECT_EQ(tof_read_pik_job(in), Pik_Read::ok);
  EXPECT_TRUE(boxes.empty());
  // The background points widen the range.
  EXPECT_EQ(td::tof_init, 6990.0f);
  EXPECT_EQ(td::tof_fin, 6990.0f + 20.0f * 59.0f);
}

TEST_F(TofFitTest, RefusedJobIsNotFitted) {
  const Oracle_Case o = run_fit_oracle();
  load_case(o);
  std::string text = two_jobs(o, 0);
  // find() returns the first occurrence, so the coefficient of the first job becomes 0 and the
  // second job keeps its own.
  text.replace(text.find("7476.91"), 7, "0");
  write("zero.pik", text);
  fit_from_pik = true;
  int calls = 0;
  // The request counter hands out the fit-input file first and the data file for later requests.
  cwl_fit_hooks.choose_file = [&](std::string_view, std::string_view, std::string_view) {
    return std::string(++calls == 1 ? "zero.pik" : "scan.dat");
  };
  int failed = 0;
  tof_profile_fitting_start(failed);
  fit_from_pik = false;
  // The job is turned down before the fit opens its listing, so no output file appears.
  EXPECT_FALSE(fs::exists("scan_PF.OUT"));
  EXPECT_TRUE(box_says("zero.pik, line 4"));
}

}  // namespace
