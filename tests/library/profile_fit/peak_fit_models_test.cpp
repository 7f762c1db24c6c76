// The two single-peak models against independent models (numpy/scipy,
// oracles/peak_models.py, written from the published peak shapes), their
// analytic derivatives against central differences, and the parameter
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/profile_fit/peak_fit_models.h"
#include "library/tables/powder_profiles_finger.h"
#include "tests/curvix/screens/peak_fit/fit_test_support.h"
#include "tests/support/oracle.h"

namespace {

using curvix_fit_test::list;
namespace cw = klvr_profile_fit::cw_diffraction_pv;
namespace tof = klvr_profile_fit::tof_diffraction;
using Model = void (*)(int32_t, float, float&, rt::View1<const float>, std::optional<rt::View1<float>>);

// The fit record with the given values, all fixed.
void set_values(const std::vector<float>& v) {
  klvr_profile_fit::fitparams = {};
  klvr_profile_fit::fitparams.n_par = static_cast<int>(v.size());
  for (std::size_t j = 0; j < v.size(); ++j) klvr_profile_fit::fitparams.value[j] = v[j];
}

std::vector<float> free_values() {
  std::vector<float> a;
  for (int j = 0; j < klvr_profile_fit::fitparams.n_par; ++j)
    if (klvr_profile_fit::fitparams.refine_code[j] != 0) a.push_back(klvr_profile_fit::fitparams.value[j]);
  return a;
}

// The model over x for the record's values; derivatives into der (free
// order, one row per point) when given.
std::vector<float> evaluate(Model m, const std::vector<float>& x, std::vector<std::vector<float>>* der = nullptr) {
  std::vector<float> a = free_values();
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    rt::View1<const float> av(a.data(), static_cast<int>(a.size()));
    if (der) {
      std::vector<float> d(a.size() + 1, 0.0f);
      m(static_cast<int32_t>(i + 1), x[i], y[i], av, rt::View1<float>(d.data(), static_cast<int>(a.size())));
      d.resize(a.size());
      der->push_back(d);
    } else {
      m(static_cast<int32_t>(i + 1), x[i], y[i], av, std::nullopt);
    }
  }
  return y;
}

std::vector<double> oracle(const std::string& json) {
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/peak_fit/oracles/peak_models.py", {}, json);
  EXPECT_EQ(r.status, 0) << r.err;
  return curvix_fit_test::numbers(r.out);
}

std::vector<float> grid(float a, float b, int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = a + (b - a) * static_cast<float>(i) / static_cast<float>(n - 1);
  return x;
}

// ratio, S_L, D_L, U, V, W, Z, Eta0, X, two background ordinates, then per
// peak position, intensity, FWHM shift, eta shift.
std::vector<float> cw_values(float ratio, float sl, float dl) {
  return {ratio,  sl,     dl,     0.004f, -0.003f, 0.005f, 0.002f, 0.3f,  0.002f, 100.0f,
          140.0f, 40.20f, 900.0f, 0.02f,  0.05f,   41.10f, 400.0f, 0.01f, -0.05f};
}

void setup_cw(const std::vector<float>& v, bool asym) {
  set_values(v);
  klvr_profile_fit::fit_nbkg = 2;
  klvr_profile_fit::fit_bx = {39.5f, 42.0f};
  cw::wave_ratio = 1.54439f / 1.540599f;
  cw::use_asym = asym;
  cw::use_hps = false;
}

// A laboratory pattern's widths, and a synchrotron's: no Caglioti term
// (U = V = W = 0), the widths the Z term and the peaks' shifts of a few
// thousandths of a degree, which a floor under the square root would widen
// (Gaussian lines: the model cuts a line 40 widths from its position, where
// a sharp Lorentzian's tail still counts). Within 1e-5 of the top for the
// first, 1e-3 for the second: the K-alpha2 position held in single
// precision moves a flank 0.005 degree wide by that much, while a width
// 1e-4 degree too large moves it by 2e-2.
TEST(PeakFitModels, ConstantWavelengthDoubletEqualsAnIndependentPseudoVoigt) {
  std::vector<float> sharp = cw_values(0.5f, 0.0f, 0.0f);
  sharp[3] = sharp[4] = sharp[5] = 0.0f;
  sharp[6] = 0.0005f;
  sharp[13] = 0.004f;
  sharp[17] = 0.0025f;
  sharp[7] = sharp[8] = sharp[14] = sharp[18] = 0.0f;
  for (const auto& [v, tolerance] : {std::pair{cw_values(0.5f, 0.0f, 0.0f), 1e-5}, std::pair{sharp, 1e-3}}) {
    SCOPED_TRACE(::testing::Message() << "W " << v[5] << " Z " << v[6]);
    setup_cw(v, false);
    const std::vector<float> x = grid(39.6f, 41.9f, 4601);
    const std::vector<float> y = evaluate(cw::sum_pv_peaks, x);
    // The values as the model holds them (floats), to nine digits.
    std::ostringstream j;
    j.precision(9);
    j << R"({"model":"cw","x":)" << list(x) << R"(,"bx":)" << list({klvr_profile_fit::fit_bx[0], klvr_profile_fit::fit_bx[1]}) << R"(,"by":)"
      << list({v[9], v[10]}) << R"(,"g":{"r":)" << cw::wave_ratio << R"(,"R":)" << v[0] << R"(,"U":)" << v[3]
      << R"(,"V":)" << v[4] << R"(,"W":)" << v[5] << R"(,"Z":)" << v[6] << R"(,"eta0":)" << v[7] << R"(,"X":)" << v[8]
      << R"(},"peaks":[)" << list({v[11], v[12], v[13], v[14]}) << "," << list({v[15], v[16], v[17], v[18]}) << "]}";
    const std::vector<double> ref = oracle(j.str());
    ASSERT_EQ(ref.size(), x.size());
    const double top = *std::max_element(ref.begin(), ref.end());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], ref[i], tolerance * top) << "at " << x[i];
  }
}

TEST(PeakFitModels, RatioZeroGivesTheAlpha1PeaksAlone) {
  std::vector<float> v = cw_values(0.0f, 0.0f, 0.0f);
  setup_cw(v, false);
  const std::vector<float> x = grid(39.6f, 41.9f, 231);
  const std::vector<float> y0 = evaluate(cw::sum_pv_peaks, x);
  cw::wave_ratio = 1.0f / 1.1f;  // moves K-alpha2 far away: nothing changes
  const std::vector<float> y1 = evaluate(cw::sum_pv_peaks, x);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(y0[i], y1[i]);
}

TEST(PeakFitModels, AsymmetricDoubletIsTheSumOfTheLibraryProfiles) {
  namespace pf = klvr_powderprofiles_finger;
  const std::vector<float> v = cw_values(0.5f, 0.03f, 0.02f);
  setup_cw(v, true);
  const std::vector<float> x = grid(39.6f, 41.9f, 231);
  const std::vector<float> y = evaluate(cw::sum_pv_peaks, x);
  for (std::size_t i = 0; i < x.size(); ++i) {
    double sum = 100.0 + (x[i] - 39.5) / 2.5 * 40.0;
    for (int k = 0; k < 2; ++k) {
      const float pos = v[11 + 4 * k], inten = v[12 + 4 * k];
      const float i1 = inten / 1.5f;
      const float p2 = static_cast<float>(360.0 / M_PI * std::asin(cw::wave_ratio * std::sin(pos * M_PI / 360.0)));
      const float comp[2][2] = {{pos, i1}, {p2, i1 * 0.5f}};
      for (const auto& c : comp) {
        const float th = c[0] * 0.5f / 57.29578f, t = std::tan(th);
        const float h = std::sqrt((v[3] * t + v[4]) * t + v[5]) + v[6] / std::cos(th) + v[13 + 4 * k];
        const float eta = v[7] + v[8] * c[0] + v[14 + 4 * k];
        float d1, d2, d3, d4, d5, pr;
        pf::prof_val(std::max(eta, 1e-6f), h, v[1], v[2], x[i], c[0], d1, d2, d3, d4, d5, pr, true, false);
        sum += c[1] * pr;
      }
    }
    EXPECT_NEAR(y[i], sum, 2e-6 * 1000.0) << "at " << x[i];
  }
}

// Every analytic derivative against a central difference, to 1e-3 of the
// largest derivative of that parameter over the points. Steps of step
// times the value (at least 0.1 step), pos_step for the positions, 5e-2 of it for
// the parameters the model is linear in (intensities, background, mixings:
// large steps keep the differences above the floats' resolution).
void check_derivatives(Model m, const std::vector<float>& x, const std::vector<int>& positions,
                       const std::vector<int>& linears, float step, float pos_step, const std::vector<int>& skip = {},
                       const std::vector<std::pair<int, float>>& steps = {}) {
  for (int j = 0; j < klvr_profile_fit::fitparams.n_par; ++j) klvr_profile_fit::fitparams.refine_code[j] = 1;
  for (int j : skip) klvr_profile_fit::fitparams.refine_code[j] = 0;
  std::vector<std::vector<float>> der;
  evaluate(m, x, &der);
  int n = 0;
  for (int j = 0; j < klvr_profile_fit::fitparams.n_par; ++j) {
    if (klvr_profile_fit::fitparams.refine_code[j] == 0) continue;
    SCOPED_TRACE("parameter " + std::to_string(j + 1));
    const float v = klvr_profile_fit::fitparams.value[j];
    const bool pos = std::find(positions.begin(), positions.end(), j) != positions.end();
    const bool linear = std::find(linears.begin(), linears.end(), j) != linears.end();
    const auto given = std::find_if(steps.begin(), steps.end(), [j](const auto& e) { return e.first == j; });
    float h = pos ? pos_step : (linear ? 0.05f : step) * std::max(std::fabs(v), 0.1f);
    if (given != steps.end()) h = given->second;
    // The steps as the floats hold them.
    const float vp = v + h, vm = v - h;
    klvr_profile_fit::fitparams.value[j] = vp;
    const std::vector<float> yp = evaluate(m, x);
    klvr_profile_fit::fitparams.value[j] = vm;
    const std::vector<float> ym = evaluate(m, x);
    klvr_profile_fit::fitparams.value[j] = v;
    double top = 0;
    for (std::size_t i = 0; i < x.size(); ++i) top = std::max(top, std::fabs(static_cast<double>(der[i][n])));
    ASSERT_GT(top, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double fd = (static_cast<double>(yp[i]) - ym[i]) / (static_cast<double>(vp) - vm);
      ASSERT_TRUE(std::isfinite(der[i][n]));
      EXPECT_NEAR(der[i][n], fd, 1e-3 * top) << "at " << x[i];
    }
    ++n;
  }
}

TEST(PeakFitModels, ConstantWavelengthDerivativesEqualCentralDifferences) {
  struct Case {
    const char* what;
    float ratio, sl, dl;
    bool asym;
  };
  // A ratio of 0 is the case whose derivative used to divide by the ratio.
  for (const Case c : {Case{"symmetric", 0.5f, 0.0f, 0.0f, false}, Case{"ratio 0", 0.0f, 0.0f, 0.0f, false},
                       Case{"asymmetric", 0.5f, 0.03f, 0.02f, true}}) {
    SCOPED_TRACE(c.what);
    setup_cw(cw_values(c.ratio, c.sl, c.dl), c.asym);
    // The position derivative of the asymmetric profile holds the weight
    // function fixed (the library's choice): not a full derivative.
    std::vector<int> skip;
    if (c.asym) skip = {11, 15};
    if (!c.asym) skip.insert(skip.end(), {1, 2});  // S_L, D_L take no part
    check_derivatives(cw::sum_pv_peaks, grid(39.6f, 41.9f, 231), {11, 15}, {0, 7, 9, 10, 12, 14, 16, 18}, 1e-3f, 1e-3f,
                      skip);
  }
}

TEST(PeakFitModels, SmallCagliotiAndZeroZGiveZeroDerivatives) {
  std::vector<float> v = cw_values(0.5f, 0.0f, 0.0f);
  v[3] = 0.0f, v[4] = 0.0f, v[5] = 0.0f;  // s = 0
  v[6] = 0.0f;                            // Z = 0 stays 0
  setup_cw(v, false);
  for (int j : {3, 4, 5, 6}) klvr_profile_fit::fitparams.refine_code[j] = 1;
  std::vector<std::vector<float>> der;
  evaluate(cw::sum_pv_peaks, grid(39.6f, 41.9f, 50), &der);
  for (const auto& d : der)
    for (float e : d) EXPECT_EQ(e, 0.0f);
}

TEST(PeakFitModels, NegativeCagliotiArgumentIsFoundAndGivesFiniteValues) {
  std::vector<float> v = cw_values(0.5f, 0.0f, 0.0f);
  v[3] = 0.004f, v[4] = -0.1f, v[5] = 0.01f;  // negative at 40 degrees
  setup_cw(v, false);
  EXPECT_EQ(cw::negative_caglioti_peak(2), 1);
  for (float y : evaluate(cw::sum_pv_peaks, grid(39.6f, 41.9f, 50))) EXPECT_TRUE(std::isfinite(y));
  setup_cw(cw_values(0.5f, 0.0f, 0.0f), false);
  EXPECT_EQ(cw::negative_caglioti_peak(2), 0);
}

TEST(PeakFitModels, OutsideTheBackgroundIntervalTheFirstIntervalExtrapolates) {
  std::vector<float> v = cw_values(0.5f, 0.0f, 0.0f);
  v[12] = 0.0f, v[16] = 0.0f;  // no peaks: the line alone
  setup_cw(v, false);
  const std::vector<float> y = evaluate(cw::sum_pv_peaks, {37.0f, 44.5f});
  EXPECT_NEAR(y[0], 100.0f - 2.5f / 2.5f * 40.0f, 1e-4);
  EXPECT_NEAR(y[1], 100.0f + 5.0f / 2.5f * 40.0f, 1e-4);
}

// Two background points at one abscissa: the interval is found, and the
// model stays finite there (the line's first ordinate).
TEST(PeakFitModels, ABackgroundIntervalOfNoWidthIsFoundAndGivesFiniteValues) {
  std::vector<float> v = cw_values(0.5f, 0.0f, 0.0f);
  v[12] = 0.0f, v[16] = 0.0f;
  setup_cw(v, false);
  EXPECT_EQ(klvr_profile_fit::zero_width_background_interval(), 0);
  klvr_profile_fit::fit_bx = {40.0f, 40.0f};
  EXPECT_EQ(klvr_profile_fit::zero_width_background_interval(), 1);
  for (float y : evaluate(cw::sum_pv_peaks, {39.0f, 40.0f, 41.0f})) EXPECT_EQ(y, 100.0f);
}

TEST(PeakFitModels, ParameterNames) {
  cw::set_nampar(2, 2);
  const auto name = [](int j) { return std::string(klvr_profile_fit::fitparams.par_name[j - 1].trimmed()); };
  EXPECT_EQ(name(1), "Ka2/Ka1-ratio");
  EXPECT_EQ(name(9), "X-PV");
  EXPECT_EQ(name(11), "background_2");
  EXPECT_EQ(name(12), "Bragg_Pos_1");
  EXPECT_EQ(name(19), "Shf_EtaPV_2");
  EXPECT_EQ(name(20), "");
  tof::set_nampar(2, 12);
  EXPECT_EQ(name(6), "Global-eta");
  EXPECT_EQ(name(7), "background_1");
  EXPECT_EQ(name(9), "TOF___Pos_1");
  EXPECT_EQ(name(9 + 6 * 11 + 4), "Shf__Beta_12");
  EXPECT_EQ(name(9 + 6 * 11 + 5), "Shf___Eta_12");
  EXPECT_EQ(name(9 + 6 * 12), "");
  EXPECT_EQ(name(12), "Shf_Alpha_1");
}

// alpha, beta, Sig-2, Sig-1, Sig-0, eta, two background ordinates, per peak
// position, intensity and the shifts of sigma^2, alpha, beta, eta.
std::vector<float> tof_values(float eta) {
  return {0.2f,  0.04f, 2.0f,   30.0f, 20.0f,    eta,     50.0f, 60.0f, 10000.0f, 5000.0f,
          10.0f, 0.01f, 0.002f, 0.02f, 10150.0f, 2500.0f, -5.0f, 0.0f,  -0.005f,  0.0f};
}

void setup_tof(const std::vector<float>& v) {
  set_values(v);
  klvr_profile_fit::fit_nbkg = 2;
  klvr_profile_fit::fit_bx = {9800.0f, 10400.0f};
  tof::dtt1 = 5000.0f;
}

std::string tof_json(const std::vector<float>& x, float eta) {
  std::ostringstream j;
  j.precision(9);
  j << R"({"model":"tof","dtt1":5000,"x":)" << list(x) << R"(,"bx":[9800,10400],"by":[50,60],)"
    << R"("g":{"alpha":0.2,"beta":0.04,"sig2":2,"sig1":30,"sig0":20,"eta":)" << eta << "},"
    << R"("peaks":[[10000,5000,10,0.01,0.002,0.02],[10150,2500,-5,0,-0.005,0]]})";
  return j.str();
}

TEST(PeakFitModels, TimeOfFlightPeaksEqualIndependentBackToBackExponentials) {
  for (float eta : {0.3f, 0.0f}) {
    SCOPED_TRACE("eta " + std::to_string(eta));
    std::vector<float> v = tof_values(eta);
    if (eta == 0.0f) v[19 - 6] = 0.0f;  // every eta zero and fixed: no Lorentzian part
    setup_tof(v);
    const std::vector<float> x = grid(9850.0f, 10350.0f, 501);
    const std::vector<float> y = evaluate(tof::sum_jorgensen_vondreele_peaks, x);
    std::string json = tof_json(x, eta);
    if (eta == 0.0f) json.replace(json.find("0.002,0.02]"), 11, "0.002,0]");
    const std::vector<double> ref = oracle(json);
    ASSERT_EQ(ref.size(), x.size());
    const double top = *std::max_element(ref.begin(), ref.end());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], ref[i], 1e-4 * top) << "at " << x[i];
  }
}

TEST(PeakFitModels, TimeOfFlightDerivativesEqualCentralDifferences) {
  for (float eta : {0.3f, 0.0f}) {
    SCOPED_TRACE("eta " + std::to_string(eta));
    setup_tof(tof_values(eta));
    check_derivatives(tof::sum_jorgensen_vondreele_peaks, grid(9850.0f, 10350.0f, 251), {8, 14},
                      {5, 6, 7, 9, 13, 15, 19}, 1e-2f, 0.1f, {},
                      {{10, 2.0f}, {16, 2.0f}});  // the variance shifts: steps of 1 % of the variance
  }
}

}  // namespace
