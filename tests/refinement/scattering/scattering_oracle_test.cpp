// The species that the set-up takes from its tables, against independent
// libraries: the 1992 X-ray coefficients and neutron lengths of gemmi and the
// anomalous terms of the Sasaki tables in cctbx.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "tests/refinement/scattering/scattering_test_support.h"
#include "tests/support/oracle.h"

namespace {

using namespace scattering_test;

struct Reference {
  std::string symbol;
  int z = 0;
  std::vector<double> coefficients;  // a1 b1 a2 b2 a3 b3 a4 b4 c
  double fp = 0, fpp = 0, b = 0;
};

// The script gets the wavelength first, then the symbols, and must print one line per element in
// the same order: symbol, z, nine coefficients, fp, fpp, b. Checks in here don't end the test, so
// callers assert the size before they index the result.
std::vector<Reference> references(const std::string& wavelength, const std::vector<std::string>& elements) {
  std::vector<std::string> args = {wavelength};
  args.insert(args.end(), elements.begin(), elements.end());
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/refinement/scattering/oracles/element_reference.py", args);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Reference> out;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    Reference ref;
    in >> ref.symbol >> ref.z;
    ref.coefficients.resize(9);
    for (double& c : ref.coefficients) in >> c;
    in >> ref.fp >> ref.fpp >> ref.b;
    EXPECT_FALSE(in.fail()) << line;
    out.push_back(ref);
  }
  EXPECT_EQ(out.size(), elements.size());
  return out;
}

const std::vector<std::string> elements = {"Na", "Cl", "Fe", "O", "Si", "Ba"};

// Each Atom keeps bare pointers into the strings of types, so that vector has to outlive the
// atoms. The namespace-level elements does; a temporary list would leave them dangling.
std::vector<Atom> atoms_of(const std::vector<std::string>& types) {
  std::vector<Atom> atoms;
  for (const std::string& ty : types) atoms.push_back({ty.c_str(), ty.c_str()});
  return atoms;
}

using ScatteringOracle = ScatteringRun;

TEST_F(ScatteringOracle, XraySpeciesOfNeutralAtomsAtCopperKalpha) {
  const std::vector<Reference> refs = references("1.54051", elements);
  ASSERT_EQ(refs.size(), elements.size());
  set_pattern(1, 0, 1.54051f);
  t::set_anode_columns();
  const int k = t::scattering_tables.anode_index(1);
  // Pins the column that 1.54051 selects, because k is handed to the set-up below and a wrong
  // column would show up only as wrong fp and fpp.
  ASSERT_EQ(k, 3);
  set_phase(1, 0, atoms_of(elements));
  t::set_scattering_coefficients(1, 1, static_cast<int>(elements.size()), 0, k, 0);
  const std::vector<std::string> lines = take_listing();
  // The species lines follow the two headings, in the order of the atoms.
  ASSERT_EQ(lines.size(), 5u + elements.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const Reference& ref = refs[i];
    SCOPED_TRACE(ref.symbol);
    const int s = static_cast<int>(i) + 1;
    // The six elements are all different, so each atom opens its own species and the two numbers
    // agree.
    EXPECT_EQ(nuclear(s), s);
    // At zero angle every exponential is 1, so f0 is a1 + a2 + a3 + a4 + c: entries 0, 2, 4, 6 and
    // 8.
    double f0 = ref.coefficients[8];
    for (int j = 0; j < 4; ++j) f0 += ref.coefficients[static_cast<std::size_t>(2 * j)];
    for (int j = 1; j <= 9; ++j)
      EXPECT_NEAR(slot(s, j), ref.coefficients[static_cast<std::size_t>(j - 1)],
                  1e-6 * std::max(1.0, std::abs(ref.coefficients[static_cast<std::size_t>(j - 1)])))
          << "slot " << j;
    EXPECT_NEAR(slot(s, 10), f0, 1e-4);
    EXPECT_EQ(slot(s, 11), static_cast<float>(ref.z));
    EXPECT_NEAR(rec(s).dfp, ref.fp, 0.02);
    EXPECT_NEAR(rec(s).dfpp, ref.fpp, 0.02);
    // The listing line carries the same numbers to four decimals.
    const std::string& line = lines[5 + i];
    EXPECT_EQ(rt::trim(line.substr(1, 4)), klvr_string_utilities::u_case(ref.symbol));
    // Thirteen fields: nine coefficients, f0, z, fp and fpp.
    const std::vector<float> v = f9_fields(line);
    ASSERT_EQ(v.size(), 13u);
    // Four printed decimals round by up to 5e-5, hence 6e-5 here.
    for (int j = 1; j <= 9; ++j) EXPECT_NEAR(v[j - 1], ref.coefficients[static_cast<std::size_t>(j - 1)], 6e-5);
    EXPECT_NEAR(v[9], f0, 2e-4);
    EXPECT_EQ(v[10], static_cast<float>(ref.z));
    EXPECT_NEAR(v[11], ref.fp, 0.02);
    EXPECT_NEAR(v[12], ref.fpp, 0.02);
  }
}

TEST_F(ScatteringOracle, NeutronLengthsOfNeutralAtoms) {
  // This wavelength differs from the pattern's 2.4 without harm: just the symbol and b of each
  // reference are used below, not fp and fpp.
  const std::vector<Reference> refs = references("1.54051", elements);
  ASSERT_EQ(refs.size(), elements.size());
  set_pattern(1, 1, 2.4f);
  set_phase(1, 0, atoms_of(elements));
  t::set_scattering_coefficients(1, 1, static_cast<int>(elements.size()), 0, 0, 1);
  const std::vector<std::string> lines = take_listing();
  // One heading line fewer than in the X-ray listing, so species i stands at lines[4 + i].
  ASSERT_EQ(lines.size(), 4u + elements.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const Reference& ref = refs[i];
    SCOPED_TRACE(ref.symbol);
    const int s = static_cast<int>(i) + 1;
    EXPECT_EQ(nuclear(s), s);
    EXPECT_NEAR(rec(s).dfp, ref.b, 1e-4);
    EXPECT_EQ(rec(s).dfpp, 0.0f);
    // The tolerance is the 1e-4 allowed for the stored length plus 5e-5 for rounding to four
    // decimals.
    EXPECT_NEAR(std::stod(lines[4 + i].substr(6)), ref.b, 1.5e-4);
  }
}

}  // namespace
