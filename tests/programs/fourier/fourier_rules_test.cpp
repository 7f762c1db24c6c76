// The file names that fourier derives from its command line, and the grid
// rule of the FFT.
#include <gtest/gtest.h>

#include <string>

#include "programs/fourier/fourier.h"

namespace {

using fourier::state;

TEST(FourierRules, NamesFromTheCommandLine) {
  struct Case {
    std::string input, listing;
    std::string want_input, want_code, want_listing, want_reflections;
  };
  const Case cases[] = {
      {"abc", "", "abc.inp", "abc", "abc.fout", "abc.fou"},
      {"abc.inp", "out", "abc.inp", "abc", "out.fout", "abc.fou"},
      {"abc.inp", "out.lst", "abc.inp", "abc", "out.lst", "abc.fou"},
      {"abc.x.inp", "", "abc.x.inp", "abc", "abc.fout", "abc.fou"},
      // a "." in a directory does not cut the code
      {"run.1/abc.inp", "", "run.1/abc.inp", "run.1/abc", "run.1/abc.fout", "run.1/abc.fou"},
      {"run.1/abc", "", "run.1/abc.inp", "run.1/abc", "run.1/abc.fout", "run.1/abc.fou"},
      {"abc", "run.1/out", "abc.inp", "abc", "run.1/out.fout", "abc.fou"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " " + c.listing);
    fourier::init_fourier_state();
    fourier::set_fourier_names(c.input, c.listing);
    EXPECT_EQ(state.input_file, c.want_input);
    EXPECT_EQ(state.code, c.want_code);
    EXPECT_EQ(state.listing_file, c.want_listing);
    EXPECT_EQ(state.reflections_file, c.want_reflections);
    EXPECT_EQ(state.peaks_file, c.want_code + ".pks");
    EXPECT_EQ(state.binary_file, c.want_code + ".bin");
  }
}

TEST(FourierRules, GridDimensions) {
  struct Case {
    bool given;
    std::array<int, 3> grid, index_max;
    float a, b, c;
    std::array<int, 3> want;
    bool modified;
  };
  const Case cases[] = {
      // the default from the cell, raised past twice the largest index
      {false, {0, 0, 0}, {20, 20, 20}, 10, 10, 20, {64, 64, 128}, false},
      {false, {0, 0, 0}, {1, 1, 1}, 10, 10, 20, {64, 64, 128}, false},
      // a given grid that holds the indices is raised to powers of two
      {true, {10, 12, 100}, {2, 2, 2}, 10, 10, 20, {16, 16, 128}, false},
      // one axis too small: all three from the default rule
      {true, {32, 32, 32}, {16, 2, 2}, 10, 10, 20, {64, 64, 128}, true},
      // the FFT takes 8 at the least
      {true, {4, 4, 4}, {1, 1, 1}, 5, 6, 7, {8, 8, 8}, false},
      {false, {0, 0, 0}, {0, 0, 0}, 1, 1, 1, {8, 8, 8}, false},
      // no reflection: the indices put no bound on the grid
      {true, {20, 20, 20}, {0, 0, 0}, 5, 6, 7, {32, 32, 32}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.grid[0]) + " " + std::to_string(c.index_max[0]));
    bool modified = false;
    EXPECT_EQ(fourier::fourier_grid(c.given, c.grid, c.index_max, fourier::Vec3f(c.a, c.b, c.c), &modified), c.want);
    EXPECT_EQ(modified, c.modified);
  }
}

}  // namespace
