// The walk that names the parameter numbers of a run: which quantity gives
// a shared number its name, numbers out of range, entries no quantity
// reaches, codewords against number arrays, and the single-crystal form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/refinement_codes.h"
#include "tests/refinement/names/names_fixture.h"

namespace {

using namespace names_test;

std::string entry(int k) { return nampar(k).str(); }
std::string padded(const std::string& s) { return rt::ftext(20, s); }

// Two phases in two patterns: phase 1 with Fe1 and O1, a propagation
// vector and a record of three chirality domains; phase 2 with Mn1.
class TessaroNamesWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_names_state(2);
    magdom(1) = Magdom_Type{};  // the reset leaves the domain records alone
    add_phase({"Fe1", "O1"});
    add_phase({"Mn1"});
    phase_control.nvk(1) = 1;
    phase_control.magdom_index(1) = 1;
    magdom(1).count = 3;  // the numbering fixes the last domain
    magdom(1).two_components = true;
  }
  void TearDown() override { magdom(1) = Magdom_Type{}; }
};

// Codewords of parameter number n with multiplier 1.
float code_of(int n) { return 10.0f * static_cast<float>(n) + 1.0f; }

TEST_F(TessaroNamesWalk, SharedNumberTakesTheFirstNameOfTheWalk) {
  using Setter = std::function<void(float)>;
  const Setter x_fe1 = [](float c) { atom_parameters.code(1, 1) = c; };
  const Setter x_o1 = [](float c) { atom_parameters.code(2, 1) = c; };
  const Setter biso_fe1 = [](float c) { atom_parameters.code(1, 4) = c; };
  const Setter biso_mn1 = [](float c) { atom_parameters.code(3, 4) = c; };
  const Setter kx_ph1 = [](float c) { propagation_vectors.code(1, 1, 1) = c; };
  const Setter chir_ph1 = [](float c) { magdom(1).code[1][1] = c; };
  const Setter scale_ph1_pat1 = [](float c) { phase_pattern_parameters.code(1, 1, 1) = c; };
  const Setter scale_ph1_pat2 = [](float c) { phase_pattern_parameters.code(1, 1, 2) = c; };
  const Setter scale_ph2_pat1 = [](float c) { phase_pattern_parameters.code(2, 1, 1) = c; };
  const Setter zero_pat1 = [](float c) { pattern_parameters.code(1, 1) = c; };
  const Setter zero_pat2 = [](float c) { pattern_parameters.code(1, 2) = c; };
  struct Case {
    const char* what;
    std::vector<Setter> sharing;  // later entries of the walk first, where it shows
    const char* name;
  };
  const std::vector<Case> cases = {
      {"two atoms of a phase", {x_o1, x_fe1}, "X_Fe1_ph1"},
      {"atom before propagation vector", {kx_ph1, biso_fe1}, "Biso_Fe1_ph1"},
      {"propagation vector before domain", {chir_ph1, kx_ph1}, "Kx_1_ph1"},
      {"phase 1 entirely before phase 2", {biso_mn1, chir_ph1}, "Pop_Chir_MagD_2_ph1"},
      {"every phase before any pattern", {scale_ph1_pat1, biso_mn1}, "Biso_Mn1_ph2"},
      {"pattern 1 before pattern 2", {scale_ph1_pat2, scale_ph1_pat1}, "Scale_ph1_pat1"},
      {"pattern 1 globals before pattern 2", {scale_ph1_pat2, zero_pat1}, "Zero_pat1"},
      {"phase parameters before globals", {zero_pat1, scale_ph2_pat1}, "Scale_ph2_pat1"},
      {"globals of pattern 2", {zero_pat2}, "Zero_pat2"},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Setter& s : c.sharing) s(code_of(5));
    name_refined_parameters(6);
    EXPECT_EQ(entry(5), padded(c.name)) << c.what;
    for (int k : {1, 2, 3, 4, 6}) EXPECT_EQ(entry(k), padded("")) << c.what << ", entry " << k;
  }
}

// A quantity with a negative multiplier walked first: the parameter is named
// after the first sharer with a positive one, whose value the listings give
// it; with no positive sharer, after the first of the walk. Codewords and
// decoded multipliers alike.
TEST_F(TessaroNamesWalk, SharedNumberIsNamedAfterItsFirstPositiveSharer) {
  struct Case {
    const char* what;
    float fe1, mn1;  // the codewords of Biso of Fe1 (walked first) and Mn1
    const char* name;
  };
  const Case cases[] = {
      {"negative first", -code_of(5), code_of(5), "Biso_Mn1_ph2"},
      {"multiplier 0 first", 50.0f, 50.5f, "Biso_Mn1_ph2"},
      {"both negative", -code_of(5), -51.5f, "Biso_Fe1_ph1"},
      {"positive first", code_of(5), -code_of(5), "Biso_Fe1_ph1"},
  };
  for (const bool decoded : {false, true})
    for (const Case& c : cases) {
      SetUp();
      atom_parameters.code(1, 4) = c.fe1;
      atom_parameters.code(3, 4) = c.mn1;
      if (decoded) number_refined_parameters();
      name_refined_parameters(6);
      EXPECT_EQ(entry(5), padded(c.name)) << c.what << (decoded ? ", decoded" : "");
      codes_decoded = false;
    }
}

TEST_F(TessaroNamesWalk, NumbersOutOfRangeAndEntriesNoQuantityReaches) {
  nampar(3) = "Limit_name_3";
  nampar(9) = "Limit_name_9";
  atom_parameters.code(1, 1) = code_of(1);
  atom_parameters.code(2, 1) = code_of(9);   // above n: names nothing
  atom_parameters.code(2, 2) = -code_of(2);  // a negative codeword carries its number too
  name_refined_parameters(8);
  EXPECT_EQ(entry(1), padded("X_Fe1_ph1"));
  EXPECT_EQ(entry(2), padded("Y_O1_ph1"));
  EXPECT_EQ(entry(3), padded("Limit_name_3"));  // refined, reached by no quantity
  EXPECT_EQ(entry(4), padded(""));
  EXPECT_EQ(entry(9), padded("Limit_name_9"));
}

TEST_F(TessaroNamesWalk, RunWithoutRefinedParametersKeepsTheNamesRead) {
  nampar(1) = "Limit_name_1";
  atom_parameters.code(1, 1) = code_of(1);
  run_control.cry = 2;
  name_varied_parameters(0);
  EXPECT_EQ(entry(1), padded("Limit_name_1"));
}

TEST_F(TessaroNamesWalk, NumberArraysAndCodewordsGiveTheSameNames) {
  atom_parameters.code(1, 4) = code_of(1);
  atom_parameters.code(2, 5) = -code_of(2);
  propagation_vectors.code(3, 1, 1) = code_of(3);
  magdom(1).code[0][0] = code_of(4);
  magdom(1).code[1][1] = code_of(5);
  phase_pattern_parameters.code(2, 6, 2) = code_of(6);
  phase_pattern_parameters.code(1, 1, 1) = code_of(6);
  pattern_parameters.code(16, 2) = code_of(7);
  run_control.nref_par = 7;
  name_refined_parameters(7);
  std::vector<std::string> from_codes;
  for (int k = 1; k <= 7; ++k) from_codes.push_back(entry(k));
  EXPECT_EQ(from_codes[0], padded("Biso_Fe1_ph1"));
  EXPECT_EQ(from_codes[3], padded("Pop_MagD_1_ph1"));
  EXPECT_EQ(from_codes[5], padded("Scale_ph1_pat1"));
  EXPECT_EQ(from_codes[6], padded("Bck_2_pat2"));
  number_refined_parameters();
  ASSERT_TRUE(codes_decoded);
  for (int k = 1; k <= 7; ++k) nampar(k) = "";
  name_refined_parameters(7);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(entry(k), from_codes[static_cast<std::size_t>(k - 1)]) << k;
  compose_codewords();
}

TEST_F(TessaroNamesWalk, SingleCrystalNames) {
  struct Case {
    const char* name;
    const char* shortened;
  };
  const std::vector<Case> cases = {
      {"Scale_ph1_pat1", "   Scale"},
      {"Zero_pat1", "Zero_pat1"},
      {"Biso_O1_ph1", " Biso_O1"},
      {"Biso_Fe12_ph1", "Biso_Fe12"},
      {"Kx_1_ph1", "    Kx_1"},
      {"Biso_O1_ph12", "Biso_O1_ph12"},  // another phase keeps its suffix
      {"Ext1_ph12_pat1", "Ext1_ph12_pat1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string s = padded(c.name);
    shorten_single_crystal_name(s);
    EXPECT_EQ(s, padded(c.shortened)) << c.name;
  }
}

TEST_F(TessaroNamesWalk, NamesStepShortensOnlyWithCry) {
  phase_pattern_parameters.code(1, 1, 1) = code_of(1);
  atom_parameters.code(2, 4) = code_of(2);
  run_control.cry = 0;
  name_varied_parameters(2);
  EXPECT_EQ(entry(1), padded("Scale_ph1_pat1"));
  run_control.cry = 4;
  name_varied_parameters(2);
  EXPECT_EQ(entry(1), padded("   Scale"));
  EXPECT_EQ(entry(2), padded(" Biso_O1"));
}

TEST_F(TessaroNamesWalk, EditorBuildWalksTheFirst223Globals) {
  name_build = {223, false, false};
  pattern_parameters.code(223, 1) = code_of(1);
  pattern_parameters.code(224, 1) = code_of(2);
  name_refined_parameters(2);
  EXPECT_EQ(entry(1), padded("Bck_209_pat1"));
  EXPECT_EQ(entry(2), padded(""));
}

}  // namespace
