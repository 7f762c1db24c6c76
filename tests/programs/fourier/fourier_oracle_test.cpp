// Maps of fourier against gemmi and numpy (oracles/fourier_maps.py): the
// synthesis types on an acentric (P 21 21 21) and a centric (P 21/c)
// structure, both column layouts and signed factors, a Patterson function
// of each, the peaks and their site occupancy factors on an inversion centre
// and a twofold axis, and a grid raised to the FFT's smallest size. Each
// map is read back from the binary map file by the oracle's own reader.
// The bundled NaCl map, centric with the B of anomalous scattering, has
// the symmetry of its group.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/programs/program_run.h"

namespace {

const char* const oracle = "tests/programs/fourier/oracles/fourier_maps.py";

TEST(FourierOracle, MapsEqualGemmiAndNumpy) {
  for (const std::string name : {"fobs", "fcal", "diff", "pattfo", "pattfc", "aabb", "centric", "peaks", "small"}) {
    SCOPED_TRACE(name);
    const auto dir = program_test::fresh_dir("map_" + name);
    const auto made = klvr_test::run_python(oracle, {"make", name, dir.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto run = program_test::run_in(dir, FOURIER_EXE, {name});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto checked = klvr_test::run_python(oracle, {"check", name, dir.string()});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  }
}

// The bundled NaCl map of examples/gdensel: F m -3 m, with the B of
// anomalous scattering in its coefficients. The map is that of the
// centrosymmetric structure, the same whatever the order of the
// operators: rho(x,0,0) = rho(-x,0,0) = rho(0,x,0) and every operator
// of the group leaves it as it is.
TEST(FourierOracle, ACentricGroupsMapHasTheGroupsSymmetry) {
  const auto dir = program_test::fresh_dir("map_centric_example");
  for (const char* n : {"nacl.inp", "nacl.fou"})
    std::filesystem::copy_file(klvr_test::source_path(std::string("examples/gdensel/") + n), dir / n);
  const auto run = program_test::run_in(dir, FOURIER_EXE, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto checked = klvr_test::run_python(oracle, {"centric", "nacl", dir.string(), "F m -3 m"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
