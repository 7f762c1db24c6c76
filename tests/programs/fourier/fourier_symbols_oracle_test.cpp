// ctest-labels: oracle
// The group symbol of fourier's input ("spgr"), against gemmi: every
// standard symbol with all, none and each subset of its blanks is the
// table's group (I -43d had been read as a Hall symbol of 8 operators); a
// Hall symbol whose translations do not close is refused at its line.
#include <gtest/gtest.h>

#include <string>

#include "programs/fourier/fourier.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace {

using fourier::state;

// Reads an input file of the given lines; true when no error was raised.
bool read_input(const std::string& text) {
  klvr_test::write_file("symbols.inp", text);
  fourier::init_fourier_state();
  fourier::set_fourier_names("symbols.inp", "symbols.fout");
  fourier::open_fourier_files();
  fourier::read_fourier_input();
  fourier::close_fourier_files();
  return !state.error;
}

TEST(FourierSymbolsOracle, EveryStandardSymbolWithEachSubsetOfItsBlanks) {
  std::string input;
  int blocks = 0;
  for (const auto& [text, key] : klvr_symmetry_test::standard_symbol_forms()) {
    if (!read_input("spgr " + text + "\n") || !state.has_spg) {
      ADD_FAILURE() << text << ": " << klvr_test::read_file("symbols.fout");
      continue;
    }
    input += klvr_symmetry_test::oracle_block("fourier" + std::to_string(++blocks), "name", key, state.spg);
  }
  klvr_symmetry_test::expect_spacegroup_checker_agrees(input, blocks);
}

TEST(FourierSymbolsOracle, HallSymbolsWithRepeatedTermsOrTranslationsThatDoNotClose) {
  ASSERT_TRUE(read_input("cell 5 5 5 90 90 90\nspgr P 3* 3*\n"));
  EXPECT_EQ(state.spg.multiplicity, 3);
  EXPECT_FALSE(read_input("cell 5 5 5 90 90 90\nspgr F 2 2 2a\n"));
  const std::string listing = klvr_test::read_file("symbols.fout");
  EXPECT_NE(listing.find("do not close on the lattice"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" => File: symbols.inp, line 2"), std::string::npos) << listing;
}

}  // namespace
