// The 3x3 kernels of klvr_math_3d that the symmetry, geometry and
// refinement code call in inner loops: matrix-vector products, cross
// products, determinants, inverses and lengths in a basis, over a batch of
// varied inputs so that the compiler cannot fold them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/math/math_3d.h"

using namespace klvr_math_3d;
using rt::Mat3;
using rt::Vec3;

namespace {

// Times one kernel of the library per benchmark, sweeping kBatch prepared inputs in each
// iteration, so the rate reported is kernel calls per second. Real inputs come from data<T>() and
// integer matrices from int_rotations(). Both build their batch in a function-local static on
// first use, which falls before the timed loop, and the benchmarks only read it afterwards.
// Results go through DoNotOptimize, since a result nobody reads could let the compiler drop the
// call.
constexpr int kBatch = 1024;

template <class T>
struct Data {
  std::vector<Mat3<T>> m;
  std::vector<Vec3<T>> a, b;
  // One generator with a fixed seed feeds everything in sequence: the matrix of entry i, then a
  // and b in turn. Changing the order or number of draws changes every later input, and timings
  // are then no longer taken on the same data. Drawing in double and narrowing afterwards gives
  // the float batch the same numbers as the double one, only rounded.
  Data() {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> d(-2.0, 2.0);
    m.resize(kBatch);
    a.resize(kBatch);
    b.resize(kBatch);
    for (int i = 0; i < kBatch; ++i) {
      for (T& x : m[i].m) x = static_cast<T>(d(gen));
      // Vector components are counted from 1, while the batch index i counts from 0.
      for (int k = 1; k <= 3; ++k) {
        a[i](k) = static_cast<T>(d(gen));
        b[i](k) = static_cast<T>(d(gen));
      }
    }
  }
};

template <class T>
const Data<T>& data() {
  static const Data<T> d;
  return d;
}

// The entries are drawn independently from -1, 0 and 1, so these need not be rotations. A matrix
// may be singular, or have a determinant as large as 4, as with rows (1,1,1), (-1,1,1), (-1,-1,1).
const std::vector<Mat3<int32_t>>& int_rotations() {
  static const std::vector<Mat3<int32_t>> r = [] {
    std::vector<Mat3<int32_t>> v;
    std::mt19937 gen(2);
    std::uniform_int_distribution<int> e(-1, 1);
    for (int i = 0; i < kBatch; ++i) {
      Mat3<int32_t> m;
      for (int32_t& x : m.m) x = e(gen);
      v.push_back(m);
    }
    return v;
  }();
  return r;
}

template <class T>
void BM_MatVec(benchmark::State& state) {
  const Data<T>& d = data<T>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(mat3_vec(d.m[i], d.a[i]));
  }
  // One iteration counts as kBatch items: 1,000 iterations report 1,024,000 products.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MatVec<float>);
BENCHMARK(BM_MatVec<double>);

template <class T>
void BM_CrossProduct(benchmark::State& state) {
  const Data<T>& d = data<T>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(cross_product(d.a[i], d.b[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CrossProduct<float>);
BENCHMARK(BM_CrossProduct<double>);

void BM_DetermAR(benchmark::State& state) {
  const Data<float>& d = data<float>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(determ_a_r(d.m[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DetermAR);

void BM_DetermAI(benchmark::State& state) {
  const auto& r = int_rotations();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(determ_a_i(r[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DetermAI);

void BM_DetermVR(benchmark::State& state) {
  const Data<float>& d = data<float>();
  for (auto _ : state) {
    // The third vector is taken from the other end of the batch: i = 0 uses a[1023]. With an even
    // kBatch, i never equals kBatch - 1 - i, so the first and third vectors are never the same
    // entry, which would make the determinant zero.
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(determ_v_r(d.a[i], d.b[i], d.a[kBatch - 1 - i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DetermVR);

void BM_InvertSp(benchmark::State& state) {
  const Data<float>& d = data<float>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(invert_sp(d.m[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvertSp);

void BM_InvertDp(benchmark::State& state) {
  const Data<double>& d = data<double>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(invert_dp(d.m[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvertDp);

void BM_MatrixInverse(benchmark::State& state) {
  const Data<float>& d = data<float>();
  Mat3<float> b;
  int ifail;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      matrix_inverse(d.m[i], b, ifail);
      benchmark::DoNotOptimize(b);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MatrixInverse);

void BM_VecLength(benchmark::State& state) {
  const Data<float>& d = data<float>();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(veclength(d.m[i], d.a[i]));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_VecLength);

void BM_DiagEigen(benchmark::State& state) {
  const Data<float>& d = data<float>();
  Vec3<float> w;
  Mat3<float> v;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      matrix_diageigen(d.m[i], w, v);
      benchmark::DoNotOptimize(w);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DiagEigen);

void BM_ResolvSist3x3(benchmark::State& state) {
  const auto& r = int_rotations();
  // The translation stays fixed and only the matrix varies, so the batch mixes singular and
  // regular systems.
  const Vec3<float> t(0.25f, -0.5f, 0.0f);
  Vec3<float> ts, fx;
  Vec3<int32_t> ix;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      resolv_sist_3x3(r[i], t, ts, fx, ix);
      benchmark::DoNotOptimize(ts);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ResolvSist3x3);

}  // namespace
