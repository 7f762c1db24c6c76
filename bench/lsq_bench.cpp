// The Marquardt fit (first form) on the Gaussian case of single-peak
// fitting: a Gaussian peak on a linear background, 2,000 points with a
// fixed pattern of counting noise, weights 1/y, five free parameters, from
// the same start each time. Reports fits per second and model calls (one
// per point per pass) per fit; the same data, written to a scratch file,
// are fitted by scipy's curve_fit in the same run (lsq_curve_fit.py), whose
// rate and calls per fit (each call evaluates all points, so they compare
// with passes_per_fit) appear as the counters scipy_fits_per_s and
// scipy_calls_per_fit.
//
// The Levenberg-Marquardt drivers lmder (analytic Jacobian) and lmdif
// (forward differences) on two problems: exponential saturation
// b1 (1 - exp(-b2 x)) over 10,000 residuals, and a sum of six Gaussians on
// a sloping background, 20 parameters over 2,000 residuals; fits per
// second and model calls per fit (residual and Jacobian calls), beside
// scipy's leastsq (with and without Dfun) on the same data from the same
// start (lsq_leastsq.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/units.h"

namespace lsq = klvr_optimization_lsq;

namespace {

// x and y run in parallel, one entry per point. w is either as long as they are or empty, and
// empty means an unweighted problem: companion_rate then writes two columns instead of three.
struct Points {
  std::vector<float> x, y, w;
};

// p holds the background at x = 40, its slope, then the peak's height, centre and standard
// deviation; p[4] must not be zero. A null d asks for the value alone; otherwise d needs room for
// five partial derivatives in the same order as p.
float gauss_bg(float x, const float* p, float* d) {
  const float u = (x - p[3]) / p[4];
  const float e = std::exp(-0.5f * u * u);
  if (d) {
    d[0] = 1.0f;
    d[1] = x - 40.0f;
    d[2] = e;
    // Chain rule through u: de/du = -u e and du/dp[3] = -1/p[4], so the signs cancel. For the
    // width, du/dp[4] = -u/p[4] brings in the second factor u on the next line.
    d[3] = p[2] * e * u / p[4];
    d[4] = p[2] * e * u * u / p[4];
  }
  return p[0] + p[1] * (x - 40.0f) + p[2] * e;
}

Points make_points(int n) {
  Points pts;
  const float truth[5] = {50.0f, 0.5f, 2000.0f, 40.3f, 0.8f};
  for (int i = 0; i < n; ++i) {
    // Dividing by n leaves the end point out: with n = 2000 the step is 0.02 and x runs from 20 to
    // 59.98.
    const float x = 20.0f + 40.0f * static_cast<float>(i) / static_cast<float>(n);
    const float yt = gauss_bg(x, truth, nullptr);
    pts.x.push_back(x);
    // The remainder takes the values 0 to 12, so the noise lies between -1 and +1 times sqrt(yt)
    // and is the same in each run. For i = 1, 7919 % 13 = 2 gives -4/6 of sqrt(yt).
    pts.y.push_back(yt + static_cast<float>((i * 7919) % 13 - 6) / 6.0f * std::sqrt(yt));
    // The weight needs y above zero. The lowest background is 40, at x = 20, and the noise takes
    // at most sqrt(40), about 6.3, from it.
    pts.w.push_back(1.0f / pts.y.back());
  }
  return pts;
}

// A companion script's rate and calls per fit on the given points.
bool companion_rate(const std::string& script_and_args, const Points& pts, double& fits_per_s, double& calls_per_fit) {
  const auto file = std::filesystem::temp_directory_path() / "klvr_lsq_bench_points.txt";
  {
    // The inner block closes the stream, and so flushes the points to disk, before the script
    // opens the file.
    std::ofstream out(file);
    // Nine significant digits let a float survive the trip through text unchanged, so both sides
    // fit the same numbers.
    out.precision(9);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
      out << pts.x[i] << ' ' << pts.y[i];
      if (!pts.w.empty()) out << ' ' << pts.w[i];
      out << '\n';
    }
  }
  // script_and_args may carry arguments after the script's name; the path of the points file
  // always comes last.
  const std::string cmd =
      std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/" + script_and_args + " " + file.string();
  FILE* p = popen(cmd.c_str(), "r");
  // The script must print two numbers, the rate first and then the calls per fit.
  bool ok = p != nullptr && std::fscanf(p, "%lf %lf", &fits_per_s, &calls_per_fit) == 2;
  // pclose stands left of the && so that the process is reaped even when the read has failed. A
  // nonzero exit status also counts as failure.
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
    // Counts single-point evaluations, with or without derivatives, so one pass over the data adds
    // n.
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
    // The fit receives params by non-const reference, so count, values and codes are set again for
    // each fit; otherwise a later one could begin from the previous result.
    params->n_par = 5;
    const float start[5] = {45.0f, 0.0f, 1500.0f, 40.0f, 1.0f};
    for (int k = 0; k < 5; ++k) {
      params->value[static_cast<std::size_t>(k)] = start[k];
      params->refine_code[static_cast<std::size_t>(k)] = 1;
    }
    // The fit gets a mutable view of the weights. Working on a fresh copy keeps pts intact for the
    // next fit and for the companion script.
    w = pts.w;
    lsq::Lsq_Setup_Type setup;
    setup.max_cycles = 100;
    float chi2 = 0.0f;
    lsq::marquardt_fit_v1(model, rt::View1<const float>(pts.x.data(), n), rt::View1<const float>(pts.y.data(), n),
                          rt::View1<float>(w.data(), n), rt::View1<float>(yc.data(), n), n, setup, *params, 41, chi2,
                          rt::View1<std::string>(lines.data(), 60));
    converged = converged && setup.is_converged;
    ++fits;
    // Puts the scratch unit back at its start, so that output of successive fits does not pile up.
    rt::rewind_unit(41);
  }
  rt::close_unit(41);
  state.counters["fits_per_s"] = benchmark::Counter(static_cast<double>(fits), benchmark::Counter::kIsRate);
  state.counters["calls_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits);
  // Dividing by n turns point calls into passes: 20,000 calls per fit over 2,000 points would be
  // 10 passes.
  state.counters["passes_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits) / n;
  state.counters["converged"] = converged ? 1.0 : 0.0;
  double sf = 0.0, sc = 0.0;
  if (companion_rate("lsq_curve_fit.py", pts, sf, sc)) {
    state.counters["scipy_fits_per_s"] = sf;
    state.counters["scipy_calls_per_fit"] = sc;
  } else {
    state.SkipWithError("scipy's curve_fit could not be run");
  }
}
BENCHMARK(BM_MarquardtFitV1Gaussian)->Unit(benchmark::kMillisecond);

// Exponential saturation, 10,000 points with 1 % of fixed-pattern noise.
Points expsat_points() {
  Points pts;
  for (int i = 0; i < 10000; ++i) {
    // Dividing by 9999, the last index, puts the final point on the upper end, 790.32.
    const float x = 77.6f + (790.32f - 77.6f) * static_cast<float>(i) / 9999.0f;
    const float yt = 238.94f * (1.0f - std::exp(-5.5e-4f * x));
    pts.x.push_back(x);
    pts.y.push_back(yt * (1.0f + 0.01f * static_cast<float>((i * 7919) % 13 - 6) / 6.0f));
  }
  return pts;
}

// Shared by the true and the starting parameters. The spacing of 15 is at least five times the
// largest true width, 3.0, so the peaks hardly overlap.
constexpr float kCentres[6] = {10.0f, 25.0f, 40.0f, 55.0f, 70.0f, 85.0f};

// Six Gaussians on a sloping background; p(1..20).
float gsum(float x, const float* p, float* d) {
  float y = p[0] + p[1] * (x - 50.0f) / 50.0f;
  if (d) {
    d[0] = 1.0f;
    d[1] = (x - 50.0f) / 50.0f;
  }
  for (int k = 0; k < 6; ++k) {
    // Peak k occupies three consecutive slots after the two of the background: height, centre,
    // width. The last peak, k = 5, uses p[17] to p[19].
    const float h = p[2 + 3 * k], c = p[3 + 3 * k], w = p[4 + 3 * k];
    const float u = (x - c) / w;
    const float e = std::exp(-0.5f * u * u);
    y += h * e;
    if (d) {
      d[2 + 3 * k] = e;
      d[3 + 3 * k] = h * e * u / w;
      d[4 + 3 * k] = h * e * u * u / w;
    }
  }
  return y;
}

std::vector<float> gsum_truth() {
  std::vector<float> p{10.0f, 2.0f};
  for (int k = 0; k < 6; ++k) {
    p.push_back(100.0f + 100.0f * static_cast<float>(k));
    p.push_back(kCentres[k]);
    p.push_back(1.5f + 0.3f * static_cast<float>(k));
  }
  return p;
}

// Offsets each peak from the truth: height down 20 %, centre up 0.3, width up 20 %. For k = 2 the
// truth 300, 40, 2.1 becomes 240, 40.3, 2.52. The order must match gsum's layout.
std::vector<float> gsum_start() {
  std::vector<float> p{8.0f, 0.0f};
  for (int k = 0; k < 6; ++k) {
    p.push_back(0.8f * (100.0f + 100.0f * static_cast<float>(k)));
    p.push_back(kCentres[k] + 0.3f);
    p.push_back(1.2f * (1.5f + 0.3f * static_cast<float>(k)));
  }
  return p;
}

Points gsum_points() {
  Points pts;
  const std::vector<float> t = gsum_truth();
  for (int i = 0; i < 2000; ++i) {
    const float x = 100.0f * static_cast<float>(i) / 1999.0f;
    const float yt = gsum(x, t.data(), nullptr);
    pts.x.push_back(x);
    // The square root needs yt above zero, which holds because the background never falls below 8
    // and the peaks only add to it.
    pts.y.push_back(yt + static_cast<float>((i * 7919) % 13 - 6) / 6.0f * std::sqrt(yt));
  }
  return pts;
}

// One problem for the drivers: residuals y - model and their Jacobian.
struct Problem {
  Points pts;
  // Its length sets the number of free parameters, and with it the size of the derivative buffer
  // handed to model.
  std::vector<float> start;
  std::function<float(float, const float*, float*)> model;
  const char* name;
};

// Zero selects the saturation curve with 2 parameters; any other value selects the Gaussian sum
// with 20.
Problem problem(int which) {
  if (which == 0)
    return {expsat_points(),
            {500.0f, 1.0e-4f},
            [](float x, const float* p, float* d) {
              const float e = std::exp(-p[1] * x);
              if (d) {
                d[0] = 1.0f - e;
                d[1] = p[0] * x * e;
              }
              return p[0] * (1.0f - e);
            },
            "expsat"};
  return {gsum_points(), gsum_start(), gsum, "gsum"};
}

// The first argument picks the problem, the second the driver: 0 for lmder with the analytic
// Jacobian, nonzero for lmdif with differences.
void BM_LevenbergMarquardt(benchmark::State& state) {
  const Problem pb = problem(static_cast<int>(state.range(0)));
  const bool differences = state.range(1) != 0;
  const int m = static_cast<int>(pb.pts.x.size()), n = static_cast<int>(pb.start.size());
  long calls = 0;
  std::vector<float> d(static_cast<std::size_t>(n));
  // One callback serves both requests of lmder: iflag 1 fills the residuals f, iflag 2 the
  // Jacobian j. Each request counts as one call, whatever the number of points.
  const lsq::Residual_Jac_Fn jac = [&](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f,
                                       rt::View2<float> j, int32_t& iflag) {
    if (iflag == 0) return;
    ++calls;
    for (int i = 1; i <= m; ++i) {
      const float yc = pb.model(pb.pts.x[static_cast<std::size_t>(i - 1)], &x(1), iflag == 2 ? d.data() : nullptr);
      if (iflag == 1) f(i) = pb.pts.y[static_cast<std::size_t>(i - 1)] - yc;
      // The minus sign follows from the residual being y - model; without it the Jacobian would
      // point the steps the wrong way.
      if (iflag == 2)
        for (int k = 1; k <= n; ++k) j(i, k) = -d[static_cast<std::size_t>(k - 1)];
    }
  };
  // lmdif builds its Jacobian from extra residual calls, one per parameter, and these are counted
  // too, so calls_per_fit grows with n here.
  const lsq::Residual_Fn res = [&](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f, int32_t& iflag) {
    if (iflag == 0) return;
    ++calls;
    for (int i = 1; i <= m; ++i)
      f(i) = pb.pts.y[static_cast<std::size_t>(i - 1)] -
             pb.model(pb.pts.x[static_cast<std::size_t>(i - 1)], &x(1), nullptr);
  };
  std::vector<float> x, fvec(static_cast<std::size_t>(m)),
      fjac(static_cast<std::size_t>(m) * static_cast<std::size_t>(n));
  std::vector<int32_t> ipvt(static_cast<std::size_t>(n));
  long fits = 0;
  bool converged = true;
  for (auto _ : state) {
    // The driver overwrites x with its solution, so each fit needs a new copy of the start.
    x = pb.start;
    int32_t info = 0, nfev = 0, njev = 0;
    const float tol = std::sqrt(lsq::epsmch);
    // The call budgets differ because differences consume residual calls: for n = 20, lmdif may
    // use 4,200 and lmder 2,100. Both take the same tolerance for the sum of squares and for the
    // parameters.
    if (differences)
      lsq::lmdif(res, m, n, rt::View1<float>(x.data(), n), rt::View1<float>(fvec.data(), m), tol, tol, 0.0f,
                 200 * (n + 1), 0.0f, 1, 100.0f, 0, info, nfev, rt::View2<float>(fjac.data(), m, n),
                 rt::View1<int32_t>(ipvt.data(), n));
    else
      lsq::lmder(jac, m, n, rt::View1<float>(x.data(), n), rt::View1<float>(fvec.data(), m),
                 rt::View2<float>(fjac.data(), m, n), tol, tol, 0.0f, 100 * (n + 1), 1, 100.0f, 0, info, nfev, njev,
                 rt::View1<int32_t>(ipvt.data(), n));
    // Codes 1 to 4 are MINPACK's convergence results; 0 means improper input and 5 an exhausted
    // call budget. One failed fit turns the flag off for the whole run.
    converged = converged && info >= 1 && info <= 4;
    ++fits;
  }
  state.SetLabel(std::string(pb.name) + (differences ? " lmdif" : " lmder"));
  state.counters["fits_per_s"] = benchmark::Counter(static_cast<double>(fits), benchmark::Counter::kIsRate);
  state.counters["calls_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits);
  state.counters["converged"] = converged ? 1.0 : 0.0;
  double sf = 0.0, sc = 0.0;
  Points plain = pb.pts;
  plain.w.clear();
  // The name and the suffix tell the script which model and which derivative mode to use, as in
  // "lsq_leastsq.py gsum dif".
  if (companion_rate(std::string("lsq_leastsq.py ") + pb.name + (differences ? " dif" : " der"), plain, sf, sc)) {
    state.counters["scipy_fits_per_s"] = sf;
    state.counters["scipy_calls_per_fit"] = sc;
  } else {
    state.SkipWithError("scipy's leastsq could not be run");
  }
}
BENCHMARK(BM_LevenbergMarquardt)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
