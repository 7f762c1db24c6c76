// Maps of fourier against gemmi and numpy (oracles/fourier_maps.py): the
// synthesis types on an acentric (P 21 21 21) and a centric (P 21/c)
// structure, both column layouts and signed factors, a Patterson function
// of each, the peaks and their site occupancy factors on an inversion centre
// and a twofold axis, and a grid raised to the FFT's smallest size. Each
// map is read back from the binary map file by the oracle's own reader.
// ctest-labels: oracle
#include <gtest/gtest.h>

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

}  // namespace
