// The structure factors of the module against gemmi for structures of our
// own making (NaCl, rutile, an acentric orthorhombic structure with
// anisotropic atoms and hydrogen, NiAs, chalcopyrite, diamond with its
// inversion centre off the origin): X-rays, neutrons and
// electrons, through the list tables and reflection by reflection; ions as
// species; f' and f'' at the five tube lines against Cromer-Liberman.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>

#include "library/tables/scattering_tables.h"
#include "tests/library/structure_factors/sf_test_support.h"

namespace {

using namespace sf_test;

// A, B, |F| and the phase of every reflection agree with the oracle's to
// rel of |F|, with a floor (2e-6 of the list's largest |F| by default) for
// the weakest reflections (single-precision sums); reflections outside
// min_stl < sin(theta)/lambda < max_stl are not compared.
void expect_agree(const std::string& what, const Built& b, const std::vector<std::complex<float>>& mine,
                  const std::vector<std::complex<double>>& want, double rel, double min_stl = -1.0,
                  double max_stl = 10.0, double floor = 2e-6) {
  ASSERT_EQ(mine.size(), want.size()) << what;
  double fmax = 0;
  for (const auto& w : want) fmax = std::max(fmax, std::abs(w));
  int bad = 0;
  for (std::size_t j = 0; j < want.size(); ++j) {
    const auto& item = b.reflections.items(static_cast<int32_t>(j + 1));
    if (item.stl <= min_stl || item.stl >= max_stl) continue;
    const std::complex<double> m(mine[j].real(), mine[j].imag());
    const double tol = rel * std::abs(want[j]) + floor * fmax;
    if (std::abs(m.real() - want[j].real()) > tol || std::abs(m.imag() - want[j].imag()) > tol ||
        std::abs(std::abs(m) - std::abs(want[j])) > tol) {
      if (++bad <= 5)
        ADD_FAILURE() << what << " " << item.indices(1) << " " << item.indices(2) << " " << item.indices(3) << ": "
                      << m << " want " << want[j];
    }
  }
  EXPECT_EQ(bad, 0) << what;
}

// F of every reflection through the list tables, and the stored modulus
// and phase checked against it.
std::vector<std::complex<float>> list_sf(Built& b, const char* radiation) {
  sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, radiation);
  EXPECT_FALSE(sfc::err_sf_calc) << sfc::err_sf_calc_message;
  sfc::reflist_structure_factors(b.atoms, b.group, b.reflections, radiation);
  std::vector<std::complex<float>> out;
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
    const auto& it = b.reflections.items(j);
    out.emplace_back(it.f_real, it.f_imag);
    EXPECT_NEAR(it.f_calc, std::abs(out.back()), 1e-5f * (1.0f + it.f_calc));
    EXPECT_GE(it.phase, 0.0f);
    EXPECT_LE(it.phase, 360.0f);
  }
  return out;
}

std::vector<std::complex<float>> single_sf(Built& b, const char* radiation, const char* letter) {
  sfc::setup_scattering_tables(b.atoms, radiation);
  EXPECT_FALSE(sfc::err_sf_calc) << sfc::err_sf_calc_message;
  std::vector<std::complex<float>> out;
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
    const auto& it = b.reflections.items(j);
    float sf2 = 0;
    std::complex<float> f;
    sfc::compute_sf_list("S", letter, it.indices, it.stl * it.stl, b.atoms, b.group, sf2, std::nullopt, &f);
    EXPECT_NEAR(sf2, std::norm(f), 1e-5f * (1.0f + sf2));
    out.push_back(f);
  }
  return out;
}

std::vector<std::complex<double>> scaled(std::vector<std::complex<double>> v, double factor) {
  for (auto& x : v) x *= factor;
  return v;
}

TEST(LumnSfOracle, XraysAgreeWithGemmi) {
  for (const Structure& s : structures()) {
    Built b = build(s);
    const auto want = gemmi_sf(b, "X");
    expect_agree(std::string(s.name) + " list", b, list_sf(b, "XRA"), want, 1e-4);
    expect_agree(std::string(s.name) + " single", b, single_sf(b, "XRA", "X"), want, 1e-4);
  }
}

// gemmi's lengths are in fm, the module's in 10^-12 cm.
TEST(LumnSfOracle, NeutronsAgreeWithGemmi) {
  for (const Structure& s : structures()) {
    Built b = build(s);
    const auto want = scaled(gemmi_sf(b, "N"), 0.1);
    expect_agree(std::string(s.name) + " list", b, list_sf(b, "NUC"), want, 1e-4);
    expect_agree(std::string(s.name) + " single", b, single_sf(b, "NUC", "N"), want, 1e-4);
  }
}

// The Mott-Bethe route of gemmi over the same IT92 factors (its constant
// differs from ours by 1.3e-5 relative); the origin is left out (0/0).
TEST(LumnSfOracle, ElectronsAgreeWithMottBethe) {
  for (const Structure& s : structures()) {
    Built b = build(s);
    const auto want = gemmi_sf(b, "E");
    expect_agree(std::string(s.name) + " list", b, list_sf(b, "ELE"), want, 1e-4, 1e-3);
    expect_agree(std::string(s.name) + " single", b, single_sf(b, "ELE", "E"), want, 1e-4, 1e-3);
  }
}

// A loose check against gemmi's own electron tables (another fit): 2% of
// |F|, and 0.2% of the strongest for the weak reflections. The structure
// with hydrogen is left out: the four-Gaussian fit of H turned into an
// electron factor parts from the electron fits by several per cent below
// sin(theta)/lambda = 0.2.
TEST(LumnSfOracle, ElectronsNearGemmiElectronTables) {
  for (const Structure& s : structures()) {
    if (std::string(s.name) == "P212121") continue;
    Built b = build(s);
    const auto want = gemmi_sf(b, "EG");
    expect_agree(std::string(s.name), b, list_sf(b, "ELE"), want, 0.02, 0.1, 1.0, 2e-3);
  }
}

// Ions select their own rows; the oracle takes the ions' 1992 coefficients
// from cctbx.
TEST(LumnSfOracle, IonsAsSpecies) {
  Structure s = structures()[0];
  s.sites[0].scattering = "NA+1";
  s.sites[1].scattering = "cl-1";
  Built b = build(s);
  const auto want = gemmi_sf(b, "X", {"Na1+", "Cl1-"});
  expect_agree("NaCl ions list", b, list_sf(b, "XRA"), want, 1e-4);
  expect_agree("NaCl ions single", b, single_sf(b, "XRA", "X"), want, 1e-4);
}

// f' and f'' of every element Li to U at the K-alpha1 line of each tube,
// against gemmi's Cromer-Liberman values within the margins of the table's
// own tests: the column chosen by the wavelength and the row by the
// chemical symbol.
TEST(LumnSfOracle, AnomalousTermsAgreeWithCromerLiberman) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/scatt_tables_oracle.py", {"anomalous_cl"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> symbols;
  std::vector<std::array<double, 10>> values;
  std::istringstream in(r.out);
  std::string sym;
  while (in >> sym) {
    std::array<double, 10> v{};
    for (double& x : v) in >> x;
    symbols.push_back(sym);
    values.push_back(v);
  }
  ASSERT_EQ(symbols.size(), 90u);
  Atom_Site_List_Type atoms;
  klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(symbols.size()), atoms);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    auto& at = atoms.atoms(static_cast<int32_t>(i + 1));
    at.element_symbol = symbols[i];
    at.scattering_symbol = symbols[i];
  }
  const float waves[5] = {2.28988f, 1.93631f, 1.54059f, 0.70932f, 0.55942f};
  for (int k = 0; k < 5; ++k) {
    sfc::setup_scattering_tables(atoms, "XRA", waves[k] + 0.01f);
    ASSERT_FALSE(sfc::err_sf_calc) << sfc::err_sf_calc_message;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const double z = static_cast<double>(i + 3);
      const int32_t n = static_cast<int32_t>(i + 1);
      EXPECT_NEAR(sfc::afp(n), values[i][static_cast<std::size_t>(k)], 0.1 + 0.025 * z) << symbols[i] << " " << k;
      const double fpp = values[i][static_cast<std::size_t>(k + 5)];
      EXPECT_NEAR(sfc::afpp(n), fpp, 0.01 + 0.1 * std::fabs(fpp)) << symbols[i] << " " << k;
    }
  }
}

}  // namespace
