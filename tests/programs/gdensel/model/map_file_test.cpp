// The binary map read back: the NaCl map fourier writes for
// examples/gdensel (Cl and Na its two highest peaks, the arrays kept for a
// second map of the grid), a map cut inside each of its blocks, and the
// region map of the 1e-4 rules on a small cell and, over half the NaCl
// cell, against scipy.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "programs/gdensel/model/gdensel_files.h"
#include "programs/gdensel/model/gdensel_input_file.h"
#include "programs/gdensel/model/map_file.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace gdensel_test;
using gdensel::Fourier_Map_Type;

class GdenselMap : public Scratch {
 protected:
  std::string nacl_map() { return nacl_map_file(); }
};

// The density at a fractional point of the cell's grid (a grid point).
float rho_near(Fourier_Map_Type& m, float x, float y, float z) {
  auto index = [&](float t, int n) { return static_cast<int>(std::lround(t * static_cast<float>(n))) % n + 1; };
  return gdensel::rho_at(m, index(x, m.rho_extent[0]), index(y, m.rho_extent[1]), index(z, m.rho_extent[2]));
}

TEST_F(GdenselMap, ReadsTheNaClMapFourierWrites) {
  const std::string bin = nacl_map();
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  m.bin_file = bin;
  const gdensel::Map_Read r = gdensel::read_binary_map(s, m);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_FALSE(s.error_flag);
  EXPECT_EQ(m.version, "04.06");
  EXPECT_EQ(m.title, "nacl, simulated cu k-alpha data");  // as fourier keeps it
  EXPECT_FLOAT_EQ(m.cell.lengths(1), 5.6402f);
  EXPECT_EQ(m.oblique, (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(m.fou_file, "nacl.fou");
  ASSERT_GT(m.ngrid[0], 0);
  EXPECT_EQ(m.rho_extent, m.ngrid);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(m.region_extent[i], m.ngrid[i] + 1);
  EXPECT_EQ(m.rho.size(), static_cast<std::size_t>(m.ngrid[0]) * m.ngrid[1] * m.ngrid[2]);

  // Whole cell: the region is the cell with its first planes repeated.
  const int nx = m.ngrid[0], ny = m.ngrid[1], nz = m.ngrid[2];
  EXPECT_FLOAT_EQ(gdensel::region_at(m, nx + 1, ny + 1, nz + 1), gdensel::rho_at(m, 1, 1, 1));
  EXPECT_FLOAT_EQ(gdensel::region_at(m, 2, ny + 1, 3), gdensel::rho_at(m, 2, 1, 3));
  EXPECT_FLOAT_EQ(m.rho_max, *std::max_element(m.rho.begin(), m.rho.end()));
  EXPECT_FLOAT_EQ(m.rho_min, *std::min_element(m.rho.begin(), m.rho.end()));

  // Cl at (1/2, 0, 0) is the highest density, Na at the origin the next
  // site, both well above the mean; the face centring repeats them.
  const float cl = rho_near(m, 0.5f, 0, 0), na = rho_near(m, 0, 0, 0);
  EXPECT_FLOAT_EQ(cl, m.rho_max);
  EXPECT_GT(na, m.rho_mean + 3 * m.rho_sigma);
  EXPECT_LT(na, cl);
  EXPECT_NEAR(rho_near(m, 0.5f, 0.5f, 0.5f), cl, 1e-3f * cl);
  EXPECT_NEAR(rho_near(m, 0.5f, 0.5f, 0), na, 1e-3f * cl);

  // The peaks replace the map's atoms; the two highest are on Cl and Na sites.
  ASSERT_GE(m.n_peaks, 1);
  ASSERT_GE(m.map_atoms.n_atoms, 2);
  auto on_site = [](const klvr_atom_lists::Atom_Site_Type& a, float half) {
    auto frac = [](float t) { return t - std::floor(t + 1e-3f); };
    const float x = frac(a.coords(1)), y = frac(a.coords(2)), z = frac(a.coords(3));
    const int halves = (std::fabs(x - 0.5f) < 0.01f) + (std::fabs(y - 0.5f) < 0.01f) + (std::fabs(z - 0.5f) < 0.01f);
    const int zeros = (std::fabs(x) < 0.01f) + (std::fabs(y) < 0.01f) + (std::fabs(z) < 0.01f);
    // Cl sites hold an odd number of halves, Na sites an even number.
    return halves + zeros == 3 && (halves % 2 == 1) == (half > 0);
  };
  int cl_sites = 0, na_sites = 0;
  for (int i = 1; i <= m.map_atoms.n_atoms; ++i) {
    cl_sites += on_site(m.map_atoms.atoms(i), 1);
    na_sites += on_site(m.map_atoms.atoms(i), 0);
  }
  EXPECT_GE(cl_sites, 1);
  EXPECT_GE(na_sites, 1);

  // A second map of the same grid reuses both arrays.
  const float* rho = m.rho.data();
  const float* region = m.rho_region.data();
  ASSERT_TRUE(gdensel::read_binary_map(s, m).ok);
  EXPECT_EQ(m.rho.data(), rho);
  EXPECT_EQ(m.rho_region.data(), region);
}

// Save after a run wrote the map's peaks (a hole of the map among them) as
// the structure's atoms, with the map's occupancies, and the next run listed
// distances to them: the input is the one the user gave, the map's atoms
// and peaks stay the map's.
TEST_F(GdenselMap, TheInputAfterARunIsTheOneGiven) {
  const std::string bin = nacl_map();
  gdensel::Front_End_State s;
  Fourier_Map_Type given, m;
  ASSERT_FALSE(gdensel::read_input_file("nacl.inp", given).failed);
  ASSERT_FALSE(gdensel::read_input_file("nacl.inp", m).failed);
  m.bin_file = bin;
  ASSERT_TRUE(gdensel::read_binary_map(s, m).ok);
  ASSERT_GE(m.n_peaks, 1);
  EXPECT_GT(m.map_atoms.n_atoms, 2);
  auto atom_lines = [](const Fourier_Map_Type& f) {
    std::vector<std::string> a;
    for (const std::string& l : gdensel::input_file_lines(f))
      if (l.rfind(" Atom ", 0) == 0) a.push_back(l);
    return a;
  };
  EXPECT_EQ(atom_lines(m), atom_lines(given));
  EXPECT_EQ(atom_lines(m), (std::vector<std::string>{" Atom  Na1   0.0000  0.0000  0.0000   1.000",
                                                      " Atom  Cl1   0.5000  0.5000  0.5000   1.000"}));
}

// A map cut short anywhere fails with the message of the block it ends in,
// the blocks in file order (the mean and sigma too).
TEST_F(GdenselMap, AMapCutShortNamesTheBlockAndTheFile) {
  const std::string whole = read_file(nacl_map());
  const std::vector<std::string> blocks = {
      "Error reading the binary file...(Title)",
      "Version of Fourier-Gdensel NOT FOUND in the binary file",
      "Error reading the binary file...(Cell...)",
      "Error reading the binary file...(Symmetry...)",
      "Error reading the binary file...(Number of Atoms ...)",
      "Error reading the binary file...(Files...)",
      "Error reading the binary file...(Variables...)",
      "Error reading the binary file...(Grid size of FFT...)",
      "Error reading the binary file",
      "Error reading the binary file...(Density Map...)",
      "Error reading the binary file...( Peaks data...)",
  };
  // The block a cut ends in, by its message (-1: another outcome).
  auto block_of = [&](std::size_t cut) {
    write_file("cut.bin", whole.substr(0, cut));
    gdensel::Front_End_State s;
    Fourier_Map_Type m;
    m.bin_file = "cut.bin";
    const gdensel::Map_Read r = gdensel::read_binary_map(s, m);
    if (r.ok || !s.error_flag) return -1;
    std::string block = r.message;
    if (!block.empty()) {
      if (!block.ends_with(": cut.bin")) return -1;
      block.resize(block.size() - std::string(": cut.bin").size());
    }
    const auto at = std::find(blocks.begin(), blocks.end(), block);
    return at == blocks.end() ? -1 : static_cast<int>(at - blocks.begin());
  };
  // Where each block starts: the first cut past it gives its message, and
  // the cut just before gives the message of the block before.
  ASSERT_EQ(block_of(0), 0);
  ASSERT_EQ(block_of(whole.size() - 1), static_cast<int>(blocks.size()) - 1);
  for (int b = 1; b < static_cast<int>(blocks.size()); ++b) {
    std::size_t lo = 0, hi = whole.size() - 1;  // block_of(lo) < b <= block_of(hi)
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const int at = block_of(mid);
      ASSERT_GE(at, 0) << "cut at " << mid;
      (at < b ? lo : hi) = mid;
    }
    EXPECT_EQ(block_of(hi), b) << blocks[static_cast<std::size_t>(b)] << " is not reached, cut at " << hi;
    EXPECT_EQ(block_of(lo), b - 1) << blocks[static_cast<std::size_t>(b)] << ", cut at " << lo;
  }

  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  m.bin_file = "absent.bin";
  EXPECT_EQ(gdensel::read_binary_map(s, m).message, "Error opening the binary file: absent.bin");
  EXPECT_TRUE(s.error_flag);
  EXPECT_EQ(gdensel::open_ascii_map("absent.asc").message, "Opening the Ascii File: absent.asc");
}

// Limits 0.25 to 0.75 over the NaCl map: every region point equals
// scipy's interpolation of the density fourier wrote.
TEST_F(GdenselMap, TheRegionOfAHalfCellEqualsScipysInterpolation) {
  const std::string bin = nacl_map();
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  ASSERT_TRUE(gdensel::read_binary_map(s, m, bin).ok);
  for (std::size_t a = 0; a < 3; ++a) {
    m.limits[a] = {0.25f, 0.75f};
    m.step[a] = 0.5f / static_cast<float>(m.ngrid[a]);
  }
  gdensel::build_region_map(m);
  std::ostringstream out;
  out.precision(9);
  out << "0.25 0.25 0.25\n" << m.step[0] << ' ' << m.step[1] << ' ' << m.step[2] << '\n'
      << m.region_extent[0] << ' ' << m.region_extent[1] << ' ' << m.region_extent[2] << '\n';
  for (float v : m.rho_region) out << v << '\n';
  write_file("region.txt", out.str());
  const auto checked = klvr_test::run_python("tests/programs/gdensel/model/oracles/region_map.py",
                                             {(fs::current_path() / bin).string(), (fs::current_path() / "region.txt").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// A 4 x 4 x 4 cell whose density is 1, 2, 3, 4 along x (and grows along y
// and z apart), the region set by its limits and steps.
Fourier_Map_Type small_cell(std::array<float, 2> x_limits, float x_step) {
  Fourier_Map_Type m;
  m.ngrid = {4, 4, 4};
  m.bin_file = "none";
  EXPECT_TRUE(gdensel::allocate_map_arrays(m).ok);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 4; ++k) gdensel::rho_at(m, i, j, k) = static_cast<float>(i) + 10.0f * j + 100.0f * k;
  m.limits = {x_limits, std::array<float, 2>{0, 1}, std::array<float, 2>{0, 1}};
  m.step = {x_step, 0.25f, 0.25f};
  m.cell.angles = {90, 90, 90};
  return m;
}

TEST(GdenselRegion, PointsAlongXTakeTheCellsDensity) {
  struct Case {
    const char* what;
    std::array<float, 2> limits;
    float step;
    std::vector<float> x_values;  // rho along x at j = k = 1, less 110
  };
  const Case cases[] = {
      {"whole cell, last plane the first", {0, 1}, 0.25f, {1, 2, 3, 4, 1}},
      {"a half cell at eighths", {0.25f, 0.75f}, 0.125f, {2, 2.5f, 3, 3.5f, 4}},
      {"below the cell: -0.25 is 0.75", {-0.25f, 0.25f}, 0.125f, {4, 2.5f, 1, 1.5f, 2}},
      {"1.00005 is 1, which is 0", {0.50005f, 1.00005f}, 0.125f, {3, 3.5f, 4, 2.5f, 1}},
  };
  for (const Case& c : cases) {
    Fourier_Map_Type m = small_cell(c.limits, c.step);
    gdensel::build_region_map(m);
    for (int i = 1; i <= 5; ++i)
      EXPECT_NEAR(gdensel::region_at(m, i, 1, 1) - 110.0f, c.x_values[static_cast<std::size_t>(i - 1)], 1e-3f)
          << c.what << ", point " << i;
    EXPECT_FLOAT_EQ(gdensel::region_at(m, 1, 5, 5), gdensel::region_at(m, 1, 1, 1)) << c.what;
  }
}

TEST(GdenselRegion, ObliqueFlagsFollowGammaAlphaBeta) {
  Fourier_Map_Type m = small_cell({0, 1}, 0.25f);
  m.cell.angles = {90, 90.00005f, 120};
  gdensel::build_region_map(m);
  EXPECT_EQ(m.oblique, (std::array<bool, 3>{true, false, false}));
  m.cell.angles = {95, 90, 90};
  gdensel::build_region_map(m);
  EXPECT_EQ(m.oblique, (std::array<bool, 3>{false, true, false}));
}

TEST(GdenselRegion, ArraysAreSizedAnewOnlyForAnotherGrid) {
  Fourier_Map_Type m = small_cell({0, 1}, 0.25f);
  const float* rho = m.rho.data();
  ASSERT_TRUE(gdensel::allocate_map_arrays(m).ok);
  EXPECT_EQ(m.rho.data(), rho);
  m.ngrid = {2, 3, -1};
  ASSERT_TRUE(gdensel::allocate_map_arrays(m).ok);
  EXPECT_TRUE(m.rho.empty());
  EXPECT_EQ(m.region_extent, (std::array<int32_t, 3>{3, 4, 1}));
  EXPECT_EQ(m.rho_region.size(), 12u);
}

}  // namespace

namespace {

// A MAP text map of a 2 x 3 x 2 cell, x fastest, commas and line ends
// between the numbers.
const char* small_map_text =
    "MAP head\n a small map\n 4.0 5.0 6.0 90.0 90.0 120.0\n2 3 2 0 1 0 2 0 1\n"
    "1, 2, 3, 4, 5, 6,\n7 8 9 10 11 12\n";

TEST_F(GdenselMap, AMapTextFileBecomesABinaryMapOfTheCell) {
  write_file("small.map", small_map_text);
  Fourier_Map_Type m;
  m.n_peaks = 3;
  m.fou_file = "old.fou";
  ASSERT_TRUE(gdensel::convert_map_file(m, "small.map", "small.bin").ok);
  gdensel::Front_End_State s;
  Fourier_Map_Type r;
  const gdensel::Map_Read read = gdensel::read_binary_map(s, r, "small.bin");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(r.title, " a small map");  // the line as it stands
  EXPECT_EQ(r.version, "04.06");
  EXPECT_FLOAT_EQ(r.cell.lengths(2), 5.0f);
  EXPECT_EQ(r.spg.number, 1);
  EXPECT_EQ(r.synthesis, 1);
  EXPECT_EQ(r.f000, 0.0f);
  EXPECT_EQ(r.scale, 1.0f);
  EXPECT_EQ(r.n_peaks, 0);
  EXPECT_EQ(r.input_file, "");
  EXPECT_EQ(r.fou_file, "");
  EXPECT_EQ(r.ngrid, (std::array<int32_t, 3>{2, 3, 2}));
  EXPECT_EQ(r.limits[2], (std::array<float, 2>{0, 1}));
  EXPECT_FLOAT_EQ(r.step[1], 1.0f / 3);
  // x fastest in the text: value 1 + (i-1) + 2 (j-1) + 6 (k-1).
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(gdensel::rho_at(r, i, j, k), static_cast<float>(i + 2 * (j - 1) + 6 * (k - 1)));
  EXPECT_EQ(r.rho_max, 12.0f);
  EXPECT_EQ(r.oblique, (std::array<bool, 3>{true, false, false}));
}

// A binary map whose grid counts more points than its bytes hold is
// refused before its arrays are taken, also when the count of points
// overflows (it wrapped to 0, and the region array of (n + 1)^3 points
// was asked for).
TEST_F(GdenselMap, AGridBeyondTheFileIsRefusedBeforeItsArrays) {
  write_file("small.bin", std::string(4096, '\0'));
  const std::array<std::array<int32_t, 3>, 3> grids = {
      {{4194304, 2097152, 2097152}, {2147483647, 2147483647, 2147483647}, {64, 64, 64}}};
  for (const auto& g : grids) {
    Fourier_Map_Type m;
    m.bin_file = "small.bin";
    m.ngrid = g;
    const gdensel::Map_Read r = gdensel::allocate_map_arrays(m);
    EXPECT_FALSE(r.ok) << g[0];
    EXPECT_EQ(r.message, "Error reading the binary file...(Density Map...): small.bin");
    EXPECT_TRUE(m.rho.empty());
    EXPECT_TRUE(m.rho_region.empty());
  }
}

// A density value of the binary map that is no number (a damaged byte)
// filled the region and the contour levels with NaN; a grid count of -1
// sized a section of a negative size (an abort).
TEST_F(GdenselMap, DamagedValuesOfABinaryMap) {
  write_file("small.map", small_map_text);
  Fourier_Map_Type m;
  ASSERT_TRUE(gdensel::convert_map_file(m, "small.map", "small.bin").ok);
  const std::string whole = read_file("small.bin");
  const std::string grid("\x02\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00", 12);
  const std::size_t at = whole.find(grid);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(whole.find(grid, at + 1), std::string::npos);
  struct Case {
    std::size_t offset;
    std::string bytes;
    const char* block;
  };
  const Case cases[] = {
      {whole.size() - 4, std::string("\x00\x00\xc0\x7f", 4), "Density Map..."},  // the last value, NaN
      {at + 4, std::string("\xff\xff\xff\xff", 4), "Grid size of FFT..."},        // ny = -1
  };
  for (const Case& c : cases) {
    std::string bytes = whole;
    bytes.replace(c.offset, 4, c.bytes);
    write_file("small.bin", bytes);
    gdensel::Front_End_State s;
    Fourier_Map_Type r;
    EXPECT_EQ(gdensel::read_binary_map(s, r, "small.bin").message,
              "Error reading the binary file...(" + std::string(c.block) + "): small.bin");
    EXPECT_TRUE(s.error_flag);
  }
}

TEST_F(GdenselMap, ABadMapTextFileWritesNoMap) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"head\ntitle\n4 5 6 90 90\n2 2 2 0 0 0 0 0 0\n1 2 3 4 5 6 7 8\n", "Not found the Cell Parameters in the MAP File!"},
      {"head\ntitle\n4 5 6 90 90 90\n0 2 2 0 0 0 0 0 0\n1 2 3 4\n",
       "Opening the Ascii File in MAP format (Grid Dimensions)"},
      {"head\ntitle\n4 5 6 90 90 90\n2 2\n", "Opening the Ascii File in MAP format (Grid Dimensions)"},
      {"head\ntitle\n4 5 6 90 90 90\n2 2 2 0 0 0 0 0 0\n1 2 3 4 5 6 7\n",
       "Error reading the Ascii File in MAP format (data)"},
      {"head\ntitle\n4 5 6 90 90 90\n2 2 2 0 0 0 0 0 0\n1 2 3 x 5 6 7 8\n",
       "Error reading the Ascii File in MAP format (data)"},
      {"head\ntitle\n4 5 6 90 90 90\n2000 2000 2000 0 0 0 0 0 0\n1 2\n",
       "Error reading the Ascii File in MAP format (data)"},
      // 2^22 x 2^21 x 2^21 points: the count wrapped to 0 and passed the
      // size test, and the writer read an empty array.
      {"head\ntitle\n4 5 6 90 90 90\n4194304 2097152 2097152 0 0 0 0 0 0\n1 2\n",
       "Error reading the Ascii File in MAP format (data)"},
  };
  for (const Case& c : cases) {
    write_file("bad.map", c.text);
    write_file("bad.bin", "an earlier map");
    Fourier_Map_Type m;
    EXPECT_EQ(gdensel::convert_map_file(m, "bad.map", "bad.bin").message, std::string(c.message) + ": bad.map");
    EXPECT_EQ(read_file("bad.bin"), "an earlier map") << c.text;
    EXPECT_FALSE(fs::exists("bad.bin.new")) << c.text;
  }
  // A cell that is no cell (a length of 0) drew every section with NaN.
  write_file("bad.map", "head\ntitle\n0 5 6 90 90 90\n2 2 2 0 0 0 0 0 0\n1 2 3 4 5 6 7 8\n");
  Fourier_Map_Type z;
  const std::string refusal = gdensel::convert_map_file(z, "bad.map", "bad.bin").message;
  EXPECT_EQ(refusal.rfind("The cell    0.0000    5.0000    6.0000   90.000   90.000   90.000 (line 3) is no cell", 0), 0u)
      << refusal;
  EXPECT_TRUE(refusal.ends_with(": bad.map")) << refusal;
  EXPECT_EQ(read_file("bad.bin"), "an earlier map");
  Fourier_Map_Type m;
  EXPECT_EQ(gdensel::convert_map_file(m, "absent.map", "absent.bin").message, "Opening the Ascii File: absent.map");
  EXPECT_FALSE(fs::exists("absent.bin"));
}

}  // namespace
