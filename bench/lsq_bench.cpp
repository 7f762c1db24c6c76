// The Marquardt fit (first form) on the Gaussian case of single-peak
// fitting: a Gaussian peak on a linear background, 2,000 points with a
// fixed pattern of counting noise, weights 1/y, five free parameters, from
// the same start each time. Reports fits per second and model calls (one
// per point per pass) per fit; the same data, written to a scratch file,
// are fitted by scipy's curve_fit in the same run (lsq_curve_fit.py), whose
// rate and calls per fit (each call evaluates all points, so they compare
// with passes_per_fit) appear as the counters scipy_fits_per_s and
// scipy_calls_per_fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/units.h"

namespace lsq = klvr_optimization_lsq;

namespace {

struct Points {
  std::vector<float> x, y, w;
};

float gauss_bg(float x, const float* p, float* d) {
  const float u = (x - p[3]) / p[4];
  const float e = std::exp(-0.5f * u * u);
  if (d) {
    d[0] = 1.0f;
    d[1] = x - 40.0f;
    d[2] = e;
    d[3] = p[2] * e * u / p[4];
    d[4] = p[2] * e * u * u / p[4];
  }
  return p[0] + p[1] * (x - 40.0f) + p[2] * e;
}

Points make_points(int n) {
  Points pts;
  const float truth[5] = {50.0f, 0.5f, 2000.0f, 40.3f, 0.8f};
  for (int i = 0; i < n; ++i) {
    const float x = 20.0f + 40.0f * static_cast<float>(i) / static_cast<float>(n);
    const float yt = gauss_bg(x, truth, nullptr);
    pts.x.push_back(x);
    pts.y.push_back(yt + static_cast<float>((i * 7919) % 13 - 6) / 6.0f * std::sqrt(yt));
    pts.w.push_back(1.0f / pts.y.back());
  }
  return pts;
}

// scipy's rate and calls per fit on the same points.
bool scipy_rate(const Points& pts, double& fits_per_s, double& calls_per_fit) {
  const auto file = std::filesystem::temp_directory_path() / "klvr_lsq_bench_points.txt";
  {
    std::ofstream out(file);
    out.precision(9);
    for (std::size_t i = 0; i < pts.x.size(); ++i) out << pts.x[i] << ' ' << pts.y[i] << ' ' << pts.w[i] << '\n';
  }
  const std::string cmd =
      std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/lsq_curve_fit.py " + file.string();
  FILE* p = popen(cmd.c_str(), "r");
  bool ok = p != nullptr && std::fscanf(p, "%lf %lf", &fits_per_s, &calls_per_fit) == 2;
  if (p) ok = pclose(p) == 0 && ok;
  std::filesystem::remove(file);
  return ok;
}

void BM_MarquardtFitV1Gaussian(benchmark::State& state) {
  const Points pts = make_points(2000);
  const int n = static_cast<int>(pts.x.size());
  auto params = std::make_unique<lsq::Lsq_Params_Type>();
  long calls = 0;
  const lsq::Point_Model model = [&](int32_t, float x, float& yc, rt::View1<const float> a,
                                     std::optional<rt::View1<float>> d) {
    ++calls;
    const float p[5] = {a(1), a(2), a(3), a(4), a(5)};
    float dd[5];
    yc = gauss_bg(x, p, d ? dd : nullptr);
    if (d)
      for (int j = 1; j <= 5; ++j) (*d)(j) = dd[j - 1];
  };
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::scratch;
  rt::open_unit(41, "", opt);
  std::vector<std::string> lines(60, std::string(132, ' '));
  std::vector<float> w, yc(pts.x.size());
  bool converged = true;
  long fits = 0;
  for (auto _ : state) {
    params->n_par = 5;
    const float start[5] = {45.0f, 0.0f, 1500.0f, 40.0f, 1.0f};
    for (int k = 0; k < 5; ++k) {
      params->value[static_cast<std::size_t>(k)] = start[k];
      params->refine_code[static_cast<std::size_t>(k)] = 1;
    }
    w = pts.w;
    lsq::Lsq_Setup_Type setup;
    setup.max_cycles = 100;
    float chi2 = 0.0f;
    lsq::marquardt_fit_v1(model, rt::View1<const float>(pts.x.data(), n), rt::View1<const float>(pts.y.data(), n),
                          rt::View1<float>(w.data(), n), rt::View1<float>(yc.data(), n), n, setup, *params, 41, chi2,
                          rt::View1<std::string>(lines.data(), 60));
    converged = converged && setup.is_converged;
    ++fits;
    rt::rewind_unit(41);
  }
  rt::close_unit(41);
  state.counters["fits_per_s"] = benchmark::Counter(static_cast<double>(fits), benchmark::Counter::kIsRate);
  state.counters["calls_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits);
  state.counters["passes_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits) / n;
  state.counters["converged"] = converged ? 1.0 : 0.0;
  double sf = 0.0, sc = 0.0;
  if (scipy_rate(pts, sf, sc)) {
    state.counters["scipy_fits_per_s"] = sf;
    state.counters["scipy_calls_per_fit"] = sc;
  } else {
    state.SkipWithError("scipy's curve_fit could not be run");
  }
}
BENCHMARK(BM_MarquardtFitV1Gaussian)->Unit(benchmark::kMillisecond);

}  // namespace
