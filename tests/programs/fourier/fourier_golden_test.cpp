// The peaks file and the FFT section of the listing to the character
// against goldens made with gfortran (golden/make_goldens.py).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"
#include "tests/support/files.h"

namespace {

using fourier::state;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/programs/fourier/golden/" + name));
}

TEST(FourierGolden, PeaksFile) {
  fourier::init_fourier_state();
  state.peaks = {{0.1f, 0.2f, 0.3f, 1.0f, 85.4321f},
                 {0.0f, 0.3f, 0.25f, 0.5f, -4.89912f},
                 {0.3036f, 0.1169f, 0.4011f, 1.0f, -123456.0f},
                 {0.25f, 0.5f, 0.125f, 0.5f, 12.3456f}};
  state.peaks_found = 4;
  ASSERT_EQ(rt::open_unit(30, "peaks.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  fourier::write_peak_list(30);
  rt::close_unit(30);
  EXPECT_EQ(klvr_test::read_lines("peaks.txt"), golden("peaks.txt"));
}

TEST(FourierGolden, FftSection) {
  fourier::init_fourier_state();
  klvr_crystal_metrics::set_crystal_cell(fourier::Vec3f(12, 14, 30), fourier::Vec3f(90, 100, 90), state.cell);
  klvr_crystallographic_symmetry::set_spacegroup("P 1 21/c 1", state.spg);
  state.n = {64, 64, 128};
  state.step = {1.0f / 64, 1.0f / 64, 1.0f / 128};
  state.reflections_used = 5000;
  state.index_max = {15, 15, 30};
  state.index_min = {0, 0, -30};
  state.f000 = 1234.5f;
  state.scale = 0.25f;
  state.rho_max = 987.654f;
  state.rho_min = -321.5f;
  state.rho_mean = 0.125f;
  state.rho_sigma = 45.0625f;
  ASSERT_EQ(rt::open_unit(30, "listing.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  fourier::write_fourier_listing(30);
  rt::close_unit(30);
  const auto lines = klvr_test::read_lines("listing.txt");
  const auto want = golden("fft.txt");
  auto at = std::find(lines.begin(), lines.end(), want.front());
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, static_cast<long>(want.size()));
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(want.size())), want);
}

}  // namespace
