// The reciprocal vector of every pixel of an area-detector frame, as the
// frame viewer and the raw-data retriever call it: a 2560 x 1980 flat
// detector (D = 488 mm, 0.075 mm pixels, offsets), an omega scan with the
// frame's omega in the numor's frame table, lambda 1.0 A, one
// pixel_to_reciprocal_vector per pixel, h, k, l = UB^-1 z accumulated so
// that nothing is optimised away. The counter "pixels" counts pixels per
// second. Curved: the same over a type-1 detector.
#include <benchmark/benchmark.h>

#include "library/math/math_3d.h"
#include "library/sxtal/sxtal_angles.h"

namespace {

namespace sx = klvr_sxtal_angles;
constexpr int nh = 2560, nv = 1980;

void frame(benchmark::State& state, int32_t type) {
  sx::Instrument_Values inst;
  inst.dist_det = 488.0f;
  inst.gaps_det = {0.075f, 0.075f};
  inst.dim_xy = {0, 0, nh, nv};
  inst.det_type = type;
  inst.det_off = {0.4f, -0.2f, 0.3f};
  sx::set_detector_geometry(inst);
  sx::Numor_Angles numor;
  numor.scan_type = "omega";
  numor.phi = 12.0f;
  numor.chi = 35.0f;
  numor.gamma = 28.0f;
  static float table[8 * 10] = {};
  for (int f = 1; f <= 10; ++f) table[4 + 8 * (f - 1)] = 0.1f * static_cast<float>(f);
  numor.frames = rt::View2<const float>(table, 8, 10);
  const rt::Mat3<float> ubi =
      klvr_math_3d::invert_sp(rt::Mat3<float>::rows(0.11f, 0.02f, -0.01f, -0.03f, 0.13f, 0.02f, 0.01f, -0.02f, 0.09f));
  for (auto _ : state) {
    float sum = 0.0f;
    for (int row = 0; row < nv; ++row)
      for (int col = 0; col < nh; ++col) {
        rt::Vec3<float> z;
        sx::pixel_to_reciprocal_vector(1.0f, row, col, 5, numor, z);
        const rt::Vec3<float> h = klvr_math_3d::mat3_vec(ubi, z);
        sum += h(1) + h(2) + h(3);
      }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["pixels"] =
      benchmark::Counter(double(nh) * nv * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void PixelToReciprocalFlat(benchmark::State& state) { frame(state, 2); }
void PixelToReciprocalCurved(benchmark::State& state) { frame(state, 1); }

}  // namespace

BENCHMARK(PixelToReciprocalFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(PixelToReciprocalCurved)->Unit(benchmark::kMillisecond);
