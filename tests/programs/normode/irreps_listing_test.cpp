// The listing of G_k and its irreps: the reduction of translations with its
// compensating phase, the Seitz symbols, the cells of the numerical
// matrices, the phase constants and their exponent texts, the field widths
// of the symbolic table, and the characters read back from it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace {

using normode::Mat3i;
using normode::Vec3f;

const Mat3i kIdentity = Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 0, 1);

// A record of one-dimensional irreps given by hand: element e has the
// translation trans[e-1] and, in irrep 1, the value mods[e-1] exp(2 pi i
// phases[e-1]).
void set_record(const Vec3f& k, const std::vector<Vec3f>& trans, const std::vector<float>& mods,
                const std::vector<float>& phases) {
  auto& g = normode::gk_data;
  g.kvec = k;
  g.n_gk = int(trans.size());
  g.n_irreps = 1;
  g.irrep_dim[0] = 1;
  for (int e = 1; e <= g.n_gk; ++e) {
    g.gk_rot[e - 1] = kIdentity;
    g.gk_trans[e - 1] = trans[e - 1];
    g.irrep_mat_mod(1, 1, 1, e) = mods[e - 1];
    g.irrep_mat_phase(1, 1, 1, e) = phases[e - 1];
  }
  normode::name_little_group_elements(g);
}

std::string list_record(const std::string& file) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  rt::open_unit(2, file, opt);
  klvr_math_general::set_epsg(0.001f);
  normode::list_little_group_irreps(2);
  rt::close_unit(2);
  return klvr_test::read_file(file);
}

// The numerical cells of irrep 1 (dimension 1), element by element.
std::vector<std::string> numerical_cells(const std::string& listing) {
  std::vector<std::string> cells;
  const auto lines = klvr_test::split_lines(listing);
  for (size_t l = 0; l + 1 < lines.size(); ++l)
    if (lines[l] == "    Matrix of IRrep( 1):") cells.push_back(lines[l + 1].substr(20));
  return cells;
}

TEST(NormodeIrrepsListing, TranslationsOfOneAndMinusAQuarter) {
  // Translation (1, -1/4, 0) becomes (0, 3/4, 0) with s = (-1, 1, 0); the
  // matrices take exp(2 pi i k.s).
  set_record(Vec3f(0.5f, 0.25f, 0.0f), {Vec3f(0, 0, 0), Vec3f(1.0f, -0.25f, 0.0f)}, {1, 1}, {0, 0});
  const std::string listing = list_record("reduce.lis");
  const auto& g = normode::gk_data;
  EXPECT_FLOAT_EQ(g.gk_trans[1](1), 0.0f);
  EXPECT_FLOAT_EQ(g.gk_trans[1](2), 0.75f);
  EXPECT_FLOAT_EQ(g.gk_phase[1], -0.25f);
  EXPECT_NEAR(normode::gk_data.irrep_mat_phase(1, 1, 1, 2), 0.75f, 1e-6f);
  EXPECT_NEAR(normode::gk_data.irrep_char_im(1, 2), -1.0, 1e-6);
  EXPECT_EQ(normode::gk_data.gk_xyz[1], rt::ftext(30, "x,y+3/4,z"));
  EXPECT_NE(listing.find("    Phase factor for correcting input data: -0.2500\n"), std::string::npos);
  EXPECT_EQ(numerical_cells(listing)[1], " -i ");
}

TEST(NormodeIrrepsListing, CellsOfTheNumericalMatrices) {
  struct Case {
    float mod, phase;
    const char* cell;
  };
  const std::vector<Case> cases = {
      {1, 0, "  1 "},
      {1, 0.5f, " -1 "},
      {0, 0, "  0 "},
      {0.5f, 0.5f, " -0.5000 "},
      {1, 0.25f, "  i "},
      {1, 0.75f, " -i "},
      {2, 0.25f, "  2i "},
      {1, 1.0f / 6, "  0.5000+0.8660i "},
      {1, 2.0f / 3, " -0.5000-0.8660i "},
      {1, 0.125f, "  0.7071+0.7071i "},
      {1.4142135f, 0.125f, "  1+i "},
  };
  std::vector<Vec3f> trans(cases.size(), Vec3f(0, 0, 0));
  std::vector<float> mods, phases;
  for (const Case& c : cases) {
    mods.push_back(c.mod);
    phases.push_back(c.phase);
  }
  set_record(Vec3f(0, 0, 0), trans, mods, phases);
  const auto cells = numerical_cells(list_record("cells.lis"));
  ASSERT_EQ(cells.size(), cases.size());
  for (size_t c = 0; c < cases.size(); ++c) EXPECT_EQ(cells[c], cases[c].cell) << cases[c].mod << " " << cases[c].phase;
}

// The constants listed after the table: symbol and phase.
std::map<std::string, float> constants(const std::string& listing) {
  std::map<std::string, float> out;
  for (const std::string& line : klvr_test::split_lines(listing))
    if (line.rfind("  Phase factor: ", 0) == 0) out[line.substr(16, 2)] = std::stof(line.substr(32, 8));
  return out;
}

TEST(NormodeIrrepsListing, SymbolsOfThePhaseConstants) {
  // 1/3 and 5/6 differ by 1/2: " a" and "-a"; 1/4 and 3/4 are " i" and
  // "-i"; each registered phase uses up a letter.
  set_record(Vec3f(0, 0, 0), std::vector<Vec3f>(5, Vec3f(0, 0, 0)), {1, 1, 1, 1, 1},
             {0.0f, 1.0f / 3, 5.0f / 6, 0.25f, 0.75f});
  const std::string listing = list_record("constants.lis");
  const auto c = constants(listing);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_NEAR(c.at(" a"), 1.0f / 3, 1e-5f);
  EXPECT_NEAR(c.at("-a"), 5.0f / 6, 1e-5f);
  EXPECT_NEAR(c.at(" i"), 0.25f, 1e-5f);
  EXPECT_NEAR(c.at("-i"), 0.75f, 1e-5f);
  EXPECT_NE(
      listing.find("  Phase factor:  a = exp{2.pi.i. 0.33333} = (-0.50000, 0.86603)     Exponent(fraction 2pi) = 1/3"),
      std::string::npos);
}

TEST(NormodeIrrepsListing, ExponentTexts) {
  struct Case {
    float phase;
    Vec3f k;
    const char* text;
  };
  const Case cases[] = {
      {0.25f, Vec3f(0, 0, 0), "1/4"},
      {-0.5f, Vec3f(0, 0, 0), "-1/2"},
      {0.5f * 0.3711f, Vec3f(0.3711f, 0, 0), "1/2.kx"},
      {0.3711f, Vec3f(0, 0, 0.3711f), "1.kz"},
      {0.49f, Vec3f(0, 0.48f, 0), "-7/19.ky+2/3"},  // 0.49 lies in a gap of the fractions
      {0.49f, Vec3f(0, 0, 0), ""},
  };
  klvr_math_general::set_epsg(0.001f);  // the reader's tolerance, which the fractions use
  for (const Case& c : cases) EXPECT_EQ(normode::phase_exponent_text(c.phase, c.k), c.text) << c.phase;
  // A constant without a text ends its line after the cosine and sine.
  set_record(Vec3f(0, 0, 0), {Vec3f(0, 0, 0), Vec3f(0, 0, 0)}, {1, 1}, {0.0f, 0.49f});
  EXPECT_NE(list_record("exponent.lis").find(" = exp{2.pi.i. 0.49000} = (-0.99803, 0.06279)  \n"), std::string::npos);
}

TEST(NormodeIrrepsListing, SeitzSymbols) {
  struct Case {
    const char* xyz;
    const char* plain;
  };
  const Case cases[] = {
      {"-x+1/2,-y,z", "{2|p00}"},     {"-x,-y,-z", "{-1|000}"},   {"-x+1/12,-y,z", "{2|000}"},
      {"-x,y+1/2,-z+1/2", "{2|0pp}"}, {"-y,x,z+1/4", "{4+|00s}"}, {"-y,x-y,z+1/3", "{3+|00q}"},
      {"x,y,-z+3/4", "{m|00t}"},
  };
  for (const Case& c : cases) {
    std::string plain;
    normode::seitz_symbol(rt::ftext(30, c.xyz), plain);
    EXPECT_EQ(plain, c.plain) << c.xyz;
  }
  // The oriented symbol carries the axis of the rotation.
  std::string plain, oriented(15, ' '), rot(30, ' ');
  klvr_crystallographic_symmetry::get_symkov(Mat3i::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), rot);
  normode::seitz_symbol(rt::ftext(30, "-x,y+1/2,-z"), plain, &rot, &oriented);
  EXPECT_EQ(oriented, rt::ftext(15, "{2_0y0|0p0}"));
}

// Reads the symbolic table back: per irrep and element, the trace of the
// matrix from the table's cells and the listed constants; NaN where a
// diagonal cell did not fit its field (asterisks).
std::vector<std::vector<std::complex<double>>> table_characters(const std::string& listing) {
  const auto lines = klvr_test::split_lines(listing);
  const auto& g = normode::gk_data;
  std::map<std::string, double> phase;
  for (const auto& [symbol, p] : constants(listing)) phase[std::string(rt::trim(rt::adjustl(symbol)))] = p;
  std::vector<std::vector<std::complex<double>>> chars(g.n_irreps, std::vector<std::complex<double>>(g.n_gk));
  for (size_t l = 0; l < lines.size(); ++l) {
    if (lines[l].rfind(" IRrep(", 0) != 0) continue;
    const int i = std::stoi(lines[l].substr(7, 2));
    const int d = g.irrep_dim[i - 1], w = 11 / d + 1;
    for (int a = 1; a <= d; ++a) {
      const std::string row = lines[l + a - 1] + std::string(1000, ' ');
      for (int e = 1; e <= g.n_gk; ++e) {
        const std::string f(rt::trim(rt::adjustl(row.substr(11 + (e - 1) * (d * w + 2) + (a - 1) * w, w))));
        std::complex<double> v;
        if (f.find('*') != std::string::npos) {
          chars[i - 1][e - 1] = std::nan("");
          continue;
        }
        const size_t colon = f.find(':');
        if (colon != std::string::npos)
          v = std::polar(std::stod(f.substr(0, colon)), 2 * M_PI * phase.at(f.substr(colon + 1)));
        else if (phase.count(f))
          v = std::polar(1.0, 2 * M_PI * phase.at(f));
        else
          v = std::stod(f.empty() ? "nan" : f);
        chars[i - 1][e - 1] += v;
      }
    }
  }
  return chars;
}

TEST(NormodeIrrepsListing, CharactersReadBackFromTheSymbolicTable) {
  struct Case {
    const char* symbol;
    float k1, k2, k3;
  };
  const Case cases[] = {{"P 21/c", 0.5f, 0, 0.5f},     {"P n m a", 0.5f, 0, 0},
                        {"P n m a", 0.5f, 0.5f, 0.5f}, {"F m -3 m", 1.0f, 0.5f, 0},
                        {"F m -3 m", 0, 0, 0},         {"P 63/m m c", 1.0f / 3, 1.0f / 3, 0},
                        {"P 63/m m c", 0, 0, 0.5f},    {"P 4/m m m", 0.5f, 0.5f, 0},
                        {"R -3 m", 0, 0, 1.5f},        {"P a -3", 0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    ASSERT_TRUE(normode_test::build_gk(c.symbol, c.k1, c.k2, c.k3, "K", false, "table.lis", true));
    const auto chars = table_characters(klvr_test::read_file("table.lis"));
    const auto& g = normode::gk_data;
    int read = 0;
    for (int i = 1; i <= g.n_irreps; ++i)
      for (int e = 1; e <= g.n_gk; ++e) {
        const std::complex<double> want(normode::gk_data.irrep_char_re(i, e), normode::gk_data.irrep_char_im(i, e));
        if (std::isnan(chars[i - 1][e - 1].real())) continue;
        ++read;
        EXPECT_LT(std::abs(chars[i - 1][e - 1] - want), 2e-3) << c.symbol << " irrep " << i << " element " << e;
      }
    EXPECT_GE(read, g.n_gk) << c.symbol;
  }
}

TEST(NormodeIrrepsListing, FieldWidthsOfTheSymbolicTable) {
  // Dimension 1: 12 columns and 2 blanks per element; dimension 3: 4
  // columns per matrix column, an integer in 2 places.
  ASSERT_TRUE(normode_test::build_gk("P m -3 m", 0, 0, 0, "GM", false, "cubic.lis", true));
  const auto lines = klvr_test::split_lines(klvr_test::read_file("cubic.lis"));
  bool one = false, three = false;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (lines[l].rfind(" IRrep( 1):", 0) == 0) {
      EXPECT_EQ(lines[l].substr(11, 28), "     1" + std::string(8, ' ') + "     1" + std::string(8, ' '));
      one = true;
    }
    if (lines[l].rfind(" IRrep( 7):", 0) == 0) {
      EXPECT_EQ(lines[l].substr(11, 14), " 1   0   0    ");
      EXPECT_EQ(lines[l + 1].substr(11, 14), " 0   1   0    ");
      three = true;
    }
  }
  EXPECT_TRUE(one && three);
}

}  // namespace
