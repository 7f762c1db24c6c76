// The single-peak fits of Curvix as the run does them: the Marquardt fit of
// the library with the fit models, from the same start to convergence, on
//  - constant wavelength: 10 Cu K-alpha doublets over 2,000 points (20 to
//    60 degrees in steps of 0.02), linear background, W, Eta0, the
//    positions and intensities free (24 parameters), symmetric and with
//    the axial-divergence asymmetry (S_L = D_L = 0.02);
//  - time of flight: 5 peaks over 2,000 points (8,000 to 12,000
//    microseconds in steps of 2), beta, Sig-1, the background, positions
//    and intensities free (14 parameters), pseudo-Voigt mixing 0.2.
// The patterns are the models at the true values with a fixed pattern of
// counting noise. Counters: model passes per fit (one pass evaluates every
// point; a cycle takes one pass and one more per trial), ms per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvix/model/peak_fit/peak_fit_library.h"
#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/units.h"

namespace {

namespace lsq = klvr_optimization_lsq;
namespace cw = crv::cw_diffraction_pv;
namespace tof = crv::tof_diffraction;

struct Fit_Case {
  std::vector<float> x, y, w, yc;
  std::vector<float> truth, start;
  std::vector<int> free;
  lsq::Point_Model model;
};

// The model at the true values plus a fixed noise pattern of about one
// standard deviation; weights 1 / y.
void make_points(Fit_Case& c) {
  crv::fitparams = {};
  crv::fitparams.n_par = static_cast<int>(c.truth.size());
  for (std::size_t j = 0; j < c.truth.size(); ++j) crv::fitparams.value[j] = c.truth[j];
  const rt::View1<const float> none;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    float y = 0.0f;
    c.model(static_cast<int>(i + 1), c.x[i], y, none, std::nullopt);
    y += static_cast<float>(static_cast<int>((i * 7919) % 13) - 6) / 6.0f * std::sqrt(y);
    c.y.push_back(y);
    c.w.push_back(1.0f / y);
  }
  c.yc.assign(c.x.size(), 0.0f);
}

Fit_Case cw_case(bool asym) {
  Fit_Case c;
  c.model = cw::sum_pv_peaks;
  for (int i = 0; i < 2000; ++i) c.x.push_back(20.0f + 0.02f * static_cast<float>(i));
  crv::fit_nbkg = 2;
  crv::fit_bx = {19.99f, 60.0f};
  cw::wave_ratio = 1.544390f / 1.540560f;
  cw::use_asym = asym;
  cw::use_hps = false;
  c.truth = {0.5f,  asym ? 0.02f : 0.0f, asym ? 0.02f : 0.0f, 0.004f, -0.003f, 0.005f, 0.0f, 0.3f, 0.001f, 200.0f,
             150.0f};
  for (int m = 0; m < 10; ++m) c.truth.insert(c.truth.end(), {22.3f + 3.7f * m, 3000.0f - 200.0f * m, 0.0f, 0.0f});
  c.start = c.truth;
  c.free = {5, 7, 9, 10};
  c.start[5] = 0.006f, c.start[7] = 0.4f, c.start[9] = 190.0f, c.start[10] = 160.0f;
  for (int m = 0; m < 10; ++m) {
    const int j = 11 + 4 * m;
    c.free.insert(c.free.end(), {j, j + 1});
    c.start[j] += 0.01f;
    c.start[j + 1] *= 0.9f;
  }
  make_points(c);
  cw::set_nampar(2, 10);
  return c;
}

Fit_Case tof_case() {
  Fit_Case c;
  c.model = tof::sum_jorgensen_vondreele_peaks;
  for (int i = 0; i < 2000; ++i) c.x.push_back(8000.0f + 2.0f * static_cast<float>(i));
  crv::fit_nbkg = 2;
  crv::fit_bx = {7999.0f, 12000.0f};
  tof::dtt1 = 5000.0f;
  c.truth = {0.2f, 0.04f, 0.0f, 30.0f, 20.0f, 0.2f, 50.0f, 60.0f};
  for (int m = 0; m < 5; ++m)
    c.truth.insert(c.truth.end(), {8500.0f + 700.0f * m, 20000.0f - 2000.0f * m, 0.0f, 0.0f, 0.0f, 0.0f});
  c.start = c.truth;
  c.free = {1, 3, 6, 7};
  c.start[1] = 0.05f, c.start[3] = 25.0f, c.start[6] = 45.0f, c.start[7] = 55.0f;
  for (int m = 0; m < 5; ++m) {
    const int j = 8 + 6 * m;
    c.free.insert(c.free.end(), {j, j + 1});
    c.start[j] += 3.0f;
    c.start[j + 1] *= 0.85f;
  }
  make_points(c);
  tof::set_nampar(2, 5);
  return c;
}

void run_fit(benchmark::State& state, Fit_Case& c) {
  const int n = static_cast<int>(c.x.size());
  const int unit = 41;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::scratch;
  rt::open_unit(unit, "", o);
  long passes = 0, fits = 0;
  std::vector<std::string> progress(400);
  int last_i = 0;
  const lsq::Point_Model counted = [&](int32_t i, float x, float& y, rt::View1<const float> a,
                                       std::optional<rt::View1<float>> d) {
    if (i == 1 || i <= last_i) ++passes;
    last_i = i;
    c.model(i, x, y, a, d);
  };
  for (auto _ : state) {
    for (std::size_t j = 0; j < c.start.size(); ++j) {
      crv::fitparams.value[j] = c.start[j];
      crv::fitparams.refine_code[j] = 0;
    }
    for (int j : c.free) crv::fitparams.refine_code[j] = 1;
    crv::fitconditions = {};
    crv::fitconditions.corr_threshold = 50;
    crv::fitconditions.max_cycles = 100;
    crv::fitconditions.n_free = static_cast<int>(c.free.size());
    float chi2 = 0.0f;
    rt::rewind_unit(unit);
    lsq::marquardt_fit_v1(counted, rt::View1<const float>(c.x.data(), n), rt::View1<const float>(c.y.data(), n),
                          rt::View1<float>(c.w.data(), n), rt::View1<float>(c.yc.data(), n), n, crv::fitconditions,
                          crv::fitparams, unit, chi2,
                          rt::View1<std::string>(progress.data(), static_cast<int>(progress.size())));
    if (!crv::fitconditions.is_converged) state.SkipWithError("the fit did not converge");
    ++fits;
    benchmark::DoNotOptimize(chi2);
  }
  rt::close_unit(unit);
  state.counters["passes_per_fit"] = static_cast<double>(passes) / static_cast<double>(fits);
  state.counters["ms_per_pass"] = benchmark::Counter(static_cast<double>(passes) / 1000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CwFit10Peaks(benchmark::State& state) {
  Fit_Case c = cw_case(state.range(0) != 0);
  run_fit(state, c);
}
BENCHMARK(BM_CwFit10Peaks)->Arg(0)->Arg(1)->ArgName("asym")->Unit(benchmark::kMillisecond);

void BM_TofFit5Peaks(benchmark::State& state) {
  Fit_Case c = tof_case();
  run_fit(state, c);
}
BENCHMARK(BM_TofFit5Peaks)->Unit(benchmark::kMillisecond);

}  // namespace
