// Kernels of the general mathematics that later code calls in hot loops:
// LU solution and inversion of a 50 x 50 system, metric products and
// norms, bisection, spline evaluation, small SVD and eigenproblems.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/math/math_general.h"

namespace mg = klvr_math_general;

namespace {

// Times dense linear algebra, table lookup and spline kernels on inputs prepared before the timed
// loop, most square systems coming from random_matrix with a fixed seed per benchmark. Its entries
// lie in -1 to 1, with 2 added on the diagonal, which keeps the diagonal between 1 and 3 and away
// from zero. Where a kernel takes its matrix as a modifiable argument and the benchmark needs the
// same input again, the loop makes a fresh copy, and that copy is part of the time. Matrix indices
// count from 1, those of the std::vector buffers from 0.
rt::Array2<float> random_matrix(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  rt::Array2<float> a(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) a(i, j) = u(gen) + (i == j ? 2.0f : 0.0f);
  return a;
}

void BM_LuSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto a0 = random_matrix(n, 1);
  std::vector<float> b0(n, 1.0f), b(n);
  std::vector<int32_t> piv(n);
  for (auto _ : state) {
    // The decomposition leaves its factors in a, so each iteration must start from a0 again.
    auto a = a0;
    float parity;
    bool singular;
    mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), n));
    // The solution replaces the right-hand side in b, so b is refilled before each solve. The
    // sizes are equal, so the assignment reuses the storage of b and allocates nothing.
    b = b0;
    mg::lu_backsub(a, rt::View1<const int32_t>(piv.data(), n), rt::View1<float>(b.data(), n));
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_LuSolve)->Arg(10)->Arg(50);

void BM_LuBacksubOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto a = random_matrix(n, 2);
  std::vector<int32_t> piv(n);
  float parity;
  bool singular;
  // The factors in a and the row exchanges in piv belong together and are made once, outside the
  // timing. The loop then measures substitution alone, where BM_LuSolve also pays for the copy and
  // the decomposition.
  mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), n));
  std::vector<float> b(n, 1.0f);
  for (auto _ : state) {
    mg::lu_backsub(a, rt::View1<const int32_t>(piv.data(), n), rt::View1<float>(b.data(), n));
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_LuBacksubOnly)->Arg(50);

void BM_InvertMatrix(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = random_matrix(n, 3);
  rt::Array2<float> b(n, n);
  for (auto _ : state) {
    bool singular;
    mg::invert_matrix(a, b, singular);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_InvertMatrix)->Arg(3)->Arg(50);

void BM_Matinv(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto a0 = random_matrix(n, 4);
  for (auto _ : state) {
    // matinv has no separate output, so it gets a copy, unlike invert_matrix above, which writes
    // to b.
    auto a = a0;
    mg::matinv(a, n);
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_Matinv)->Arg(3)->Arg(50);

void BM_Determinant(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = random_matrix(n, 5);
  for (auto _ : state) {
    float d;
    mg::determinant_r(a, n, d);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Determinant)->Arg(3)->Arg(50);

void BM_MetricScalarAndNorm(benchmark::State& state) {
  // A metric tensor has to be symmetric, so each off-diagonal value appears twice. An iteration
  // makes two calls, and the time reported is for the pair.
  rt::Mat3<float> g = rt::Mat3<float>::rows(25.1f, 0.3f, -1.2f, 0.3f, 30.4f, 0.0f, -1.2f, 0.0f, 41.7f);
  rt::Vec3<float> x(0.1f, 0.2f, 0.3f), y(-0.3f, 0.5f, 0.25f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mg::scalar_r(x, y, g));
    benchmark::DoNotOptimize(mg::norm_r(x, g));
  }
}
BENCHMARK(BM_MetricScalarAndNorm);

void BM_EuclideanNorm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = 0.001f * i - 0.3f;
  for (auto _ : state) benchmark::DoNotOptimize(mg::euclidean_norm(n, rt::View1<const float>(x.data(), n)));
}
BENCHMARK(BM_EuclideanNorm)->Arg(3)->Arg(1000);

void BM_LocateR(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> xx(n);
  // Bisection needs an ordered table. For n = 10000 it rises from 5.0 to about 104.99 in steps of
  // 0.01.
  for (int i = 0; i < n; ++i) xx[i] = 5.0f + 0.01f * i;
  rt::View1<const float> v(xx.data(), n);
  float x = 5.0f;
  for (auto _ : state) {
    // The step is a little larger than the table spacing, so the interval sought moves on by one
    // or two entries per call, and a sweep of the table takes about 7,300 calls. The wrap comes at
    // 105, just beyond the last entry, so a sweep can also include a value past the end.
    x += 0.0137f;
    if (x > 5.0f + 0.01f * n) x = 5.0f;
    benchmark::DoNotOptimize(mg::locate_r(v, n, x));
  }
}
BENCHMARK(BM_LocateR)->Arg(10000);

void BM_Splint(benchmark::State& state) {
  const int n = 200;
  std::vector<float> x(n), y(n), y2(n);
  for (int i = 0; i < n; ++i) {
    x[i] = 0.1f * i;
    y[i] = static_cast<float>(i % 7);
  }
  // The second derivatives depend only on the table, so they are computed once. splint must be
  // given the same x and y they were made from.
  mg::second_derivative(rt::View1<const float>(x.data(), n), rt::View1<const float>(y.data(), n), n,
                        rt::View1<float>(y2.data(), n));
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.0371f;
    // The last knot is at about 0.1 * 199 = 19.9, so the wrap keeps t within the table. With steps
    // of 0.0371, two or three evaluations fall in each interval.
    if (t > 19.9f) t = 0.0f;
    float s;
    mg::splint(rt::View1<const float>(x.data(), n), rt::View1<const float>(y.data(), n),
               rt::View1<const float>(y2.data(), n), n, t, s);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Splint);

void BM_SvdDp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto f = random_matrix(n, 6);
  rt::Array2<double> a0(n, n);
  // random_matrix yields floats, so the double matrix is filled element by element and holds
  // exactly the float values.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) a0(i, j) = f(i, j);
  rt::Array1<double> w(n);
  rt::Array2<double> v(n, n);
  for (auto _ : state) {
    auto a = a0;
    mg::svdcmp_dp(a, w, v);
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_SvdDp)->Arg(3)->Arg(6)->Arg(12);

void BM_SvdSp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto a0 = random_matrix(n, 7);
  rt::Array1<float> w(n);
  rt::Array2<float> v(n, n);
  for (auto _ : state) {
    auto a = a0;
    mg::svdcmp_sp(a, w, v);
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_SvdSp)->Arg(3)->Arg(6);

void BM_DiagonalizeSymm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto a = random_matrix(n, 8);
  // Copies the lower triangle onto the upper, a(1, 2) taking a(2, 1), because a symmetric solver
  // needs both halves to agree.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) a(i, j) = a(j, i);
  std::vector<float> val(n);
  rt::Array2<float> vec(n, n);
  for (auto _ : state) {
    mg::diagonalize_symm(a, n, rt::View1<float>(val.data(), n), vec.view());
    benchmark::DoNotOptimize(val.data());
  }
}
BENCHMARK(BM_DiagonalizeSymm)->Arg(3)->Arg(6)->Arg(20);

void BM_LinearDependentR(benchmark::State& state) {
  rt::Array2<float> b(3, 6);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 3; ++i) b(i, j) = static_cast<float>((i * 7 + j * 3) % 5) - 2.0f;
  // x is independent of the rows of b: the first five elements of each row add up to 0, as in -2,
  // 1, -1, 2, 0, while those of x add up to 2.
  std::vector<float> x = {1, 0, -1, 2, 0, 1};
  for (auto _ : state) {
    bool r;
    mg::linear_dependentr(rt::View1<const float>(x.data(), 6), 6, b, 3, 6, r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LinearDependentR);

}  // namespace
