// lumeno's reciprocal lattice and cell search:
//  - list_reflec_3d on a cubic cell of 20 A to d_min = 0.3 A (about 1.24
//    million nodes, the frame and the index ranges included); the counter
//    "nodes" counts the nodes generated per second;
//  - search_shortest_vectors on the spots of 10 electron-diffraction planes
//    of a monoclinic cell (a tilt series about a*, d_min 0.8 A); the
//    counter "triples" counts the triples of directions tried per second
//    (from the number of directions the listing reports).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/math/math_3d.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace {

namespace lp = lumn_param;

void BM_lattice_nodes(benchmark::State& state) {
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(20.0f, 20.0f, 20.0f), rt::Vec3<float>(90.0f, 90.0f, 90.0f),
                                         lp::cells[0]);
  lp::n_cells = 1;
  lp::d_min = 0.3f;
  klvr_reflections_utilities::init_reflist(lp::reflections, 0);
  for (auto _ : state) {
    lumn_proc::list_reflec_3d();
    benchmark::DoNotOptimize(lp::lattice_reflections.n_items);
  }
  state.counters["nodes"] =
      benchmark::Counter(static_cast<double>(lp::lattice_reflections.n_items), benchmark::Counter::kIsIterationInvariantRate);
}

// Ten planes of the monoclinic cell 5 x 6 x 7 A, beta 100: u1 = a*, u2 the
// reciprocal vectors (0 k l) below, each plane at its angle about a*.
void set_planes() {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(5, 6, 7), rt::Vec3<float>(90, 100, 90), cell);
  // Cartesian reciprocal basis: columns of the frame of a*, b*.
  const lp::Mat3f m = lumn_proc::get_recip_to_cart(lp::Vec3f(1, 0, 0), lp::Vec3f(0, 1, 0), cell);
  const int g[10][3] = {{0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, -1}, {0, 2, 1},
                        {0, 1, 2}, {0, 2, -1}, {0, 1, -2}, {0, 3, 1}, {0, 1, 3}};
  const lp::Vec3f r = klvr_math_3d::mat3_vec(m, lp::Vec3f(1, 0, 0));
  const float lr = std::sqrt(r(1) * r(1) + r(2) * r(2) + r(3) * r(3));
  lp::ed_planes = {};
  for (int k = 0; k < 10; ++k) {
    const lp::Vec3f v = klvr_math_3d::mat3_vec(m, lp::Vec3f(float(g[k][0]), float(g[k][1]), float(g[k][2])));
    const float lg = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
    auto& p = lp::ed_planes[static_cast<std::size_t>(k)];
    p.u1_modulus = lr;
    p.u2_modulus = lg;
    p.angle = std::acos(v(1) / lg) * 57.29578f;  // r lies along x
    p.reference_angle = std::atan2(v(3), v(2)) * 57.29578f;
    p.centring = 'P';
    p.selected = true;
  }
  lp::n_ed_planes = 10;
  lp::ed_planes_read = true;
  for (int a = 1; a <= 3; ++a) {
    lp::xyz_limits(a, 1) = -10.0f;
    lp::xyz_limits(a, 2) = 10.0f;
  }
}

void BM_cell_search(benchmark::State& state) {
  const std::string listing = (std::filesystem::temp_directory_path() / "lumeno_cell_search_bench.txt").string();
  rt::OpenOptions out;
  out.status = rt::OpenStatus::replace;
  rt::open_unit(6, listing, out);
  set_planes();
  lumn_proc::gen_cartesian_ed(lp::ed_planes, lp::n_ed_planes, 0.8f);
  bool found = false;
  for (auto _ : state) {
    lumn_proc::search_shortest_vectors(found);
    benchmark::DoNotOptimize(found);
  }
  rt::close_unit(6);
  // Directions from the listing; the triples of step 7 from them.
  int64_t directions = 0;
  int64_t candidates = 0;
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" => There are", 0) == 0) directions = std::stoll(line.substr(14, 6));
    if (line.rfind(" => A total of", 0) == 0) candidates = std::stoll(line.substr(15, 4));
  }
  in.close();
  std::filesystem::remove(listing);
  int64_t triples = 0;
  for (int64_t d = 1; d <= std::min<int64_t>(4, directions); ++d)
    for (int64_t e = d + 1; e <= std::min<int64_t>(d + 5, directions); ++e) triples += directions - e;
  if (!found) state.SkipWithError("no cell found");
  state.counters["triples"] = benchmark::Counter(static_cast<double>(triples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["points"] = static_cast<double>(lp::n_points);
  state.counters["directions"] = static_cast<double>(directions);
  state.counters["candidates"] = static_cast<double>(candidates);  // 50 would end the triples early
}

BENCHMARK(BM_lattice_nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cell_search)->Unit(benchmark::kMillisecond);

}  // namespace
