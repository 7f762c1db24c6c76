// The runs of the single-peak fits: patterns drawn from known parameters
// by the independent models (oracles/peak_models.py), fitted by the runs
// and, from the same start, by scipy's least_squares; the listing and the
// resolution list, and the cases of the fitted range and the output names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/peak_fit/peak_fit_run.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/peak_fit/fit_test_support.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using curvix_fit_test::list;
using curvix_plot_test::add_profile;
using curvix_plot_test::Profile_Spec;
using klvr_gui_test::Modal;
namespace cw = crv::cw_diffraction_pv;
namespace tof = crv::tof_diffraction;

klvr_test::ProcessResult oracle(const std::string& json) {
  klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/peak_fit/oracles/peak_models.py", {}, json);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

// A fit: its named parameters (the oracle's names) at their indices of the
// parameter list (0-based), true values and start.
struct Named {
  std::string name;
  int j;
  float truth, start;
  bool free;
};

// Constant wavelength: three Cu doublets on a sloping background, 29.5 to
// 32.8 degrees in steps of 0.01. Over three degrees the Caglioti line is
// not determined: W is refined, U and V are kept (as a user would).
const float cu_ratio = 1.544390f / 1.540560f;
std::vector<Named> cw_layout() {
  std::vector<Named> v = {
      {"R", 0, 0.5f, 0.5f, false},     {"SL", 1, 0.0f, 0.0f, false},      {"DL", 2, 0.0f, 0.0f, false},
      {"U", 3, 0.004f, 0.004f, false}, {"V", 4, -0.003f, -0.003f, false}, {"W", 5, 0.005f, 0.006f, true},
      {"Z", 6, 0.0f, 0.0f, false},     {"eta0", 7, 0.3f, 0.4f, true},     {"X", 8, 0.002f, 0.002f, false},
      {"b1", 9, 200.0f, 190.0f, true}, {"b2", 10, 180.0f, 190.0f, true},
  };
  const float pos[3] = {30.0f, 31.0f, 32.2f}, inten[3] = {2000.0f, 1200.0f, 800.0f};
  for (int m = 0; m < 3; ++m) {
    const int j = 11 + 4 * m;
    const std::string k = std::to_string(m);
    v.push_back({"pos" + k, j, pos[m], pos[m] + 0.01f, true});
    v.push_back({"int" + k, j + 1, inten[m], 0.9f * inten[m], true});
    v.push_back({"sh" + k, j + 2, 0.0f, 0.0f, false});
    v.push_back({"se" + k, j + 3, 0.0f, 0.0f, false});
  }
  return v;
}

// Time of flight: two peaks from 9800 to 10400 microseconds in steps of 2.
std::vector<Named> tof_layout() {
  std::vector<Named> v = {
      {"alpha", 0, 0.2f, 0.2f, false}, {"beta", 1, 0.04f, 0.05f, true},  {"sig2", 2, 0.0f, 0.0f, false},
      {"sig1", 3, 30.0f, 25.0f, true}, {"sig0", 4, 20.0f, 20.0f, false}, {"eta", 5, 0.0f, 0.0f, false},
      {"b1", 6, 50.0f, 45.0f, true},   {"b2", 7, 60.0f, 55.0f, true},
  };
  const float pos[2] = {10000.0f, 10150.0f}, inten[2] = {20000.0f, 12000.0f};
  for (int m = 0; m < 2; ++m) {
    const int j = 8 + 6 * m;
    const std::string k = std::to_string(m);
    v.push_back({"pos" + k, j, pos[m], pos[m] + 3.0f, true});
    v.push_back({"int" + k, j + 1, inten[m], 0.85f * inten[m], true});
    const char* const shifts[] = {"ss", "sa", "sb", "se"};
    for (int q = 0; q < 4; ++q) v.push_back({shifts[q] + k, j + 2 + q, 0.0f, 0.0f, false});
  }
  return v;
}

std::string state_json(const std::vector<Named>& v, bool truth) {
  std::ostringstream s;
  s.precision(9);
  s << '{';
  for (std::size_t i = 0; i < v.size(); ++i)
    s << (i ? "," : "") << '"' << v[i].name << "\":" << (truth ? v[i].truth : v[i].start);
  s << '}';
  return s.str();
}

class PeakFitRun : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    crv::peakfitprofile = crv::Peak_Fit_Profile{};
    crv::fitpeak_flags = {};
    crv::fitconditions = {};
    crv::fitconditions.max_cycles = 30;
    // The outputs of an earlier run of the tests (the resolution lists
    // are appended to).
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().find("_pf.") != std::string::npos) std::filesystem::remove(e.path());
  }

  // The pattern of the layout's true values (Poisson counts with a seed),
  // loaded as profile 1; the fit's start in the parameter list, the peaks
  // and the background line as the dialog leaves them.
  Profile_Spec pattern(bool tof_data, const std::vector<Named>& v, int seed, const std::string& filename) {
    Profile_Spec s;
    s.scat_var = tof_data ? "TOF" : "2theta";
    s.filename = filename;
    s.title = tof_data ? "synthetic TOF peaks" : "synthetic Cu doublets";
    const int n = tof_data ? 301 : 331;
    for (int i = 0; i < n; ++i) s.x.push_back(tof_data ? 9800.0f + 2.0f * i : 29.5f + 0.01f * static_cast<float>(i));
    std::map<std::string, float> t;
    for (const Named& p : v) t[p.name] = p.truth;
    std::ostringstream j;
    j.precision(9);
    if (tof_data) {
      j << R"({"model":"tof","dtt1":5000,"x":)" << list(s.x) << R"(,"bx":[9799,10401],"by":[)" << t["b1"] << ','
        << t["b2"] << R"(],"g":{"alpha":)" << t["alpha"] << R"(,"beta":)" << t["beta"] << R"(,"sig2":)" << t["sig2"]
        << R"(,"sig1":)" << t["sig1"] << R"(,"sig0":)" << t["sig0"] << R"(,"eta":)" << t["eta"] << R"(},"peaks":[)";
      for (int m = 0; m < 2; ++m) {
        const std::string k = std::to_string(m);
        j << (m ? "," : "") << list({t["pos" + k], t["int" + k], 0, 0, 0, 0});
      }
    } else {
      j << R"({"model":"cw","x":)" << list(s.x) << R"(,"bx":)" << list({29.5f - 0.005f, 29.5f + 0.01f * 330 + 0.005f})
        << R"(,"by":[)" << t["b1"] << ',' << t["b2"] << R"(],"g":{"r":)" << cu_ratio << R"(,"R":)" << t["R"]
        << R"(,"U":)" << t["U"] << R"(,"V":)" << t["V"] << R"(,"W":)" << t["W"] << R"(,"Z":)" << t["Z"] << R"(,"eta0":)"
        << t["eta0"] << R"(,"X":)" << t["X"] << R"(},"peaks":[)";
      for (int m = 0; m < 3; ++m) {
        const std::string k = std::to_string(m);
        j << (m ? "," : "") << list({t["pos" + k], t["int" + k], 0, 0});
      }
    }
    j << "]";
    if (seed > 0) j << R"(,"seed":)" << seed;
    j << "}";
    for (double y : curvix_fit_test::numbers(oracle(j.str()).out)) s.y.push_back(static_cast<float>(y));
    EXPECT_EQ(s.y.size(), s.x.size());
    for (float y : s.y) s.variance.push_back(std::max(y, 1.0f));
    add_profile(s);
    // The fit as the dialog leaves it.
    crv::fitparams = {};
    crv::fitparams.n_par = static_cast<int>(v.size());
    for (const Named& p : v) {
      crv::fitparams.value[p.j] = p.start;
      crv::fitparams.refine_code[p.j] = p.free ? 1 : 0;
    }
    // The background line just outside the points (the pattern's truth
    // is given at the same two abscissas).
    crv::fitrange.a = {tof_data ? 9799.0f : 29.5f - 0.005f, 0.0f, true};
    crv::fitrange.b = {tof_data ? 10401.0f : 29.5f + 0.01f * 330 + 0.005f, 0.0f, true};
    const int npk = tof_data ? 2 : 3;
    crv::numfitpeaks = npk;
    for (int m = 0; m < npk; ++m) {
      crv::fitpeaks[m] = crv::Fit_Peak{};
      crv::fitpeaks[m].x = crv::fitparams.value[(tof_data ? 8 + 6 * m : 11 + 4 * m)];
      crv::fit_peak_flags(m + 1);
    }
    crv::fit_nbkg = 2;
    if (tof_data) {
      tof::dtt1 = 5000.0f;
      tof::set_nampar(2, npk);
    } else {
      cw::wave_ratio = cu_ratio;
      crv::peakfitsettings = {1.540560f, 1.544390f, 0.5f};
      cw::set_nampar(2, npk);
    }
    return s;
  }

  static int run(bool tof_data, const std::string& filename) {
    int status = -1;
    if (tof_data) {
      crv::TOFFit_Run(filename, crv::profiles(1), status);
    } else {
      crv::CWLFit_Run(filename, crv::profiles(1), status);
    }
    return status;
  }

  // The same fit by scipy from the same start: value and esd by name, and
  // the reduced chi-square under "chi2".
  static std::map<std::string, std::pair<float, float>> scipy_fit(bool tof_data, const std::vector<Named>& v,
                                                                  const Profile_Spec& s) {
    std::ostringstream j;
    j.precision(9);
    j << R"({"model":")" << (tof_data ? "tof" : "cw") << R"(","fit":true,"npeaks":)" << (tof_data ? 2 : 3)
      << R"(,"dtt1":5000,"x":)" << list(s.x) << R"(,"y":)" << list(s.y) << R"(,"variance":)" << list(s.variance)
      << R"(,"bx":)" << list({crv::fitrange.a.x, crv::fitrange.b.x}) << R"(,"start":)";
    std::string start = state_json(v, false);
    if (!tof_data) {
      std::ostringstream r;
      r.precision(9);
      r << R"({"r":)" << cu_ratio << ',';
      start = r.str() + start.substr(1);
    }
    j << start << R"(,"free":[)";
    bool first = true;
    for (const Named& p : v)
      if (p.free) j << (first ? "" : ",") << '"' << p.name << '"', first = false;
    j << "]}";
    const klvr_test::ProcessResult r = oracle(j.str());
    std::map<std::string, std::pair<float, float>> out;
    std::istringstream in(r.out);
    for (std::string name; in >> name;) {
      if (name == "chi2") {
        float c;
        in >> c;
        out[name] = {c, 0};
      } else {
        float a, e;
        in >> a >> e;
        out[name] = {a, e};
      }
    }
    return out;
  }
};

TEST_F(PeakFitRun, NoiseFreePatternsGiveTheTrueValuesBack) {
  for (const bool t : {false, true}) {
    SCOPED_TRACE(t ? "tof" : "cw");
    crv::reset_profiles();
    const std::vector<Named> v = t ? tof_layout() : cw_layout();
    Profile_Spec s = pattern(t, v, 0, t ? "exact_tof.dat" : "exact_cw.dat");
    const int status = run(t, s.filename);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(crv::fitconditions.is_converged);
    // Every value within a tenth of its counting-statistics esd, the
    // positions to single precision.
    for (const Named& p : v) {
      if (!p.free) continue;
      const float got = crv::fitparams.value[p.j];
      EXPECT_NEAR(got, p.truth, 0.1 * crv::fitparams.sigma[p.j]) << p.name;
      if (p.name.starts_with("pos")) {
        EXPECT_NEAR(got, p.truth, 2e-6 * p.truth) << p.name;
      }
    }
  }
}

// Counts without a sigma column (a .prf) are weighted as counts, sigma^2 =
// max(y, 1), as scipy is given them; the listing says so.
TEST_F(PeakFitRun, PoissonPatternsAgreeWithScipy) {
  struct Case {
    const char* name;
    bool tof, own_sigmas;
    const char* weights;
  };
  const Case cases[] = {
      {"cw", false, true, "1/sigma^2 of the profile"},
      {"cw without sigmas", false, false, "1/max(y,1), sigma = sqrt(max(y,1)): the profile gives no sigma"},
      {"tof", true, true, "1/sigma^2 of the profile"},
  };
  for (const Case& k : cases) {
    const bool t = k.tof;
    SCOPED_TRACE(k.name);
    crv::reset_profiles();
    const std::vector<Named> v = t ? tof_layout() : cw_layout();
    Profile_Spec s = pattern(t, v, 17, t ? "noisy_tof.dat" : "noisy_cw.dat");
    if (!k.own_sigmas)
      for (int i = 1; i <= crv::profiles(1).npts; ++i) crv::profiles(1).variance(i) = 0.0f;
    const auto ref = scipy_fit(t, v, s);
    const int status = run(t, s.filename);
    ASSERT_EQ(status, 0);
    const std::string listing = klvr_test::read_file(t ? "noisy_tof_pf.out" : "noisy_cw_pf.out");
    EXPECT_NE(listing.find(std::string(" => Weights                : ") + k.weights), std::string::npos) << listing;
    for (const Named& p : v) {
      if (!p.free) continue;
      SCOPED_TRACE(p.name);
      ASSERT_EQ(ref.count(p.name), 1u);
      const auto [val, esd] = ref.at(p.name);
      EXPECT_NEAR(crv::fitparams.value[p.j], val, esd / std::sqrt(ref.at("chi2").first));
      // The engine's deviations are those of the weights, not scaled by
      // chi2: scipy's covariance is, so its esd is taken back.
      const float unscaled = esd / std::sqrt(ref.at("chi2").first);
      EXPECT_NEAR(crv::fitparams.sigma[p.j], unscaled, 0.02 * unscaled);
    }
    EXPECT_NEAR(crv::fitchi2, ref.at("chi2").first, 0.01 * ref.at("chi2").first);
  }
}

}  // namespace

namespace {

// The file against its golden under goldens/ (written instead with
// KLVR_UPDATE_GOLDENS=1).
void expect_golden(const std::string& file, const std::string& golden) {
  const std::string got = klvr_test::read_file(file);
  ASSERT_FALSE(got.empty()) << file;
  const std::filesystem::path g = klvr_test::source_path("tests/curvix/screens/peak_fit/goldens/" + golden);
  if (const char* u = std::getenv("KLVR_UPDATE_GOLDENS"); u && std::string(u) == "1") {
    std::ofstream(g, std::ios::binary) << got;
    return;
  }
  EXPECT_EQ(got, klvr_test::read_file(g)) << file;
}

int count_lines(const std::string& text, const std::string& part) {
  int n = 0;
  for (const std::string& l : klvr_test::split_lines(text))
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

TEST(FitBaseName, TheTextFromTheLastDotIsCut) {
  const std::pair<const char*, const char*> cases[] = {
      {"dir/name.dat", "dir/name"}, {"name", "name"},         {".hidden", ".hidden"}, {"a.b.dat  ", "a.b"},
      {"dir.x/name", "dir.x/name"}, {"dir/.dat", "dir/.dat"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(crv::fit_base_name(in), out) << in;
}

TEST_F(PeakFitRun, ListingsAndTheResolutionListOfNoiseFreeFits) {
  crv::peakfitprofile.irf_file = true;
  Profile_Spec s = pattern(false, cw_layout(), 0, "golden_cw.dat");
  ASSERT_EQ(run(false, s.filename), 0);
  expect_golden("golden_cw_pf.out", "golden_cw_pf.out");
  expect_golden("golden_cw_pf.IRF", "golden_cw_pf.IRF");
  // A second fit appends its peaks without a new head.
  ASSERT_EQ(run(false, s.filename), 0);
  const std::string irf = klvr_test::read_file("golden_cw_pf.IRF");
  EXPECT_EQ(count_lines(irf, "Resolution function"), 1);
  EXPECT_EQ(klvr_test::split_lines(irf).size(), 2u + 3u + 3u);
  // The fitted curve inside the range, the positions as reflections.
  EXPECT_EQ(crv::profiles_info(1).nrefl, 3);
  EXPECT_FLOAT_EQ(crv::profiles_info(1).refl_pos(2), crv::fitparams.value[15]);
  EXPECT_EQ(crv::profileprfactive, 1);
  // Written back: with a width shift of 0 the height slot holds the
  // intensity (height x 1.6064467 x 0 would lose it).
  EXPECT_EQ(crv::fitpeaks[1].x, crv::fitparams.value[15]);
  EXPECT_EQ(crv::fitpeaks[1].height, crv::fitparams.value[16]);
  EXPECT_EQ(crv::fitrange.b.y, crv::fitparams.value[10]);

  crv::reset_profiles();
  Profile_Spec t = pattern(true, tof_layout(), 0, "golden_tof");
  ASSERT_EQ(run(true, t.filename), 0);
  expect_golden("golden_tof_pf.out", "golden_tof_pf.out");
}

TEST_F(PeakFitRun, RangeEndsChoicesAndWidths) {
  Profile_Spec s = pattern(false, cw_layout(), 0, "cases.dat");
  // Points exactly at the ends are not fitted and keep their observation.
  crv::fitrange.a.x = s.x[5];
  crv::fitrange.b.x = s.x[300];
  // D_L at or below 1e-5 is written and kept as 0.
  crv::fitparams.value[1] = 0.02f;
  crv::fitparams.value[2] = 1.0e-6f;
  // "Create .IPC File" writes nothing.
  crv::peakfitprofile.ipc_file = true;
  ASSERT_EQ(run(false, s.filename), 0);
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  EXPECT_EQ(p.ycalc(6), p.y(6));
  EXPECT_EQ(p.ycalc(301), p.y(301));
  EXPECT_NE(p.ycalc(7), p.y(7));
  EXPECT_EQ(crv::fitparams.value[2], 0.0f);
  EXPECT_EQ(count_lines(klvr_test::read_file("cases_pf.out"), " => Asymmetry parameter D_L:      0.000000  0"), 1);
  EXPECT_FALSE(std::filesystem::exists("cases_pf.IRF"));
  EXPECT_FALSE(std::filesystem::exists("cases_pf.IPC"));

  // A mixing above 1 has no Gaussian and Lorentzian widths: asterisks.
  crv::peakfitprofile = crv::Peak_Fit_Profile{};
  crv::peakfitprofile.irf_file = true;
  crv::fitparams.value[7] = 1.5f;
  crv::fitparams.refine_code[7] = 0;
  crv::fitparams.value[8] = 0.0f;
  ASSERT_EQ(run(false, s.filename), 0);
  EXPECT_EQ(count_lines(klvr_test::read_file("cases_pf.IRF"), "    ******    ******"), 3);
}

TEST_F(PeakFitRun, ARangeWithoutObservationsIsRefused) {
  Profile_Spec s = pattern(false, cw_layout(), 0, "empty_range.dat");
  crv::fitrange.a.x = 30.001f;
  crv::fitrange.b.x = 30.009f;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_NE(m.text().find("No observation between 30.0010 and 30.0090"), std::string::npos) << m.text();
    m.press("OK");
  });
  EXPECT_EQ(run(false, s.filename), 1);
  EXPECT_FALSE(std::filesystem::exists("empty_range_pf.out"));
}

TEST_F(PeakFitRun, NoToTheConvergenceQuestionKeepsTheLastValues) {
  Profile_Spec s = pattern(true, tof_layout(), 0, "one_cycle.dat");
  crv::fitconditions.max_cycles = 1;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), "Convergence not reached!. Do you want continue?");
    m.press("No");
  });
  ASSERT_EQ(run(true, s.filename), 0);
  EXPECT_FALSE(crv::fitconditions.is_converged);
  // One cycle moved the values; they are kept and written back.
  EXPECT_NE(crv::fitparams.value[8], 10003.0f);
  EXPECT_EQ(crv::fitpeaks[0].x, crv::fitparams.value[8]);
  EXPECT_EQ(crv::fitpeaks[1].height, crv::fitparams.value[15]);
  EXPECT_EQ(crv::peakfitprofile.profile[3], crv::fitparams.value[3]);
}

}  // namespace
