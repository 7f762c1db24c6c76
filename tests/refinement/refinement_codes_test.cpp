// Codewords and the numbering of refined parameters: decoding and
// composing, the float round trip, the walk over the families, automatic
// numbering and the parameter-limit error.
#include "refinement/refinement_codes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;
namespace su = klvr_string_utilities;

TEST(TessaroCodesDecode, TableAndComposeBack) {
  struct Case {
    float c;
    int n;
    float m;
  };
  const std::vector<Case> cases = {{11.0f, 1, 1.0f},
                                   {21.5f, 2, 1.5f},
                                   {-31.0f, 3, -1.0f},
                                   {10.0f, 1, 0.0f},
                                   {0.5f, 0, 0.5f},
                                   {-0.5f, 0, -0.5f},
                                   {5009.9f, 500, 5009.9f - 5000.0f},
                                   {0.0f, 0, 0.0f}};
  for (const auto& k : cases) {
    const Decoded_Code d = decode_codeword(k.c);
    EXPECT_EQ(d.n, k.n) << k.c;
    EXPECT_EQ(d.m, k.m) << k.c;
    EXPECT_EQ(compose_codeword(d.n, d.m), k.c) << k.c;
  }
}

// A codeword whose number passes the int range, or that is not a number,
// decodes as a number no parameter count reaches (never a negative one, which
// would index below the arrays).
TEST(TessaroCodesDecode, NumbersBeyondTheIntRange) {
  for (const float c :
       {2.2e10f, -2.2e10f, 1.0e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    const Decoded_Code d = decode_codeword(c);
    EXPECT_EQ(d.n, std::numeric_limits<std::int32_t>::max()) << c;
    EXPECT_EQ(std::fabs(d.m), 1.0f) << c;
  }
  EXPECT_EQ(decode_codeword(2.0e10f).n, 2000000000);  // the last tens inside the range
}

TEST(TessaroCodesDecode, RoundTripBitForBit) {
  int checked = 0;
  for (int n = 0; n <= 500; ++n)
    for (int k = 0; k < 1000; ++k)
      for (float s : {1.0f, -1.0f}) {
        const float c = s * (10.0f * static_cast<float>(n) + static_cast<float>(k) / 100.0f);
        const Decoded_Code d = decode_codeword(c);
        const float back = compose_codeword(d.n, d.m);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c)) << c;
        ++checked;
      }
  EXPECT_EQ(checked, 501 * 1000 * 2);
}

// A run of one pattern and one phase with two atoms, arrays allocated.
class TessaroNumbering : public ::testing::Test {
 protected:
  void SetUp() override {
    run_dimensions.npatt = 1;
    run_dimensions.w_pat.fill(1);
    run_dimensions.maxpoint = 10;
    run_dimensions.maxreflx = 10;
    run_dimensions.maxparam = 50;
    run_dimensions.maxoverl = 4;
    deallocate_refinement_arrays();
    allocate_refinement_arrays();
    init_global_state();
    phase_pattern_parameters.value(1, slots::scale, 1) = 0.0f;
    run_control.nph = 1;
    run_control.aut = false;
    phase_control.nat(1) = 2;
    phase_control.ph_contr(1)(1) = 1;
    su::findfmt_status = 0;
  }
  static float& acode(int atom, int slot) { return atom_parameters.code(atom, slot); }
  static int anum(int atom, int slot) { return atom_parameters.number(atom, slot); }
};

TEST_F(TessaroNumbering, SharedNumbersAndStartingValues) {
  auto& a = atom_parameters;
  acode(1, 1) = 11.0f;
  a.value(1, 1) = 3.0f;
  acode(2, 1) = 11.0f;
  a.value(2, 1) = 4.0f;
  acode(1, 2) = 21.0f;
  a.value(1, 2) = -2.0f;  // negative multiplier elsewhere never seeds
  acode(2, 2) = -21.0f;
  acode(1, 3) = 30.0f;  // multiplier 0: a user of 3 that never seeds
  a.value(1, 3) = 9.0f;
  run_control.nref_par = 3;
  number_refined_parameters();
  EXPECT_TRUE(codes_decoded);
  EXPECT_EQ(anum(1, 1), 1);
  EXPECT_EQ(anum(2, 1), 1);
  EXPECT_EQ(acode(1, 1), 1.0f);
  EXPECT_EQ(valx(1), 3.0f);
  EXPECT_EQ(anum(2, 2), 2);
  EXPECT_EQ(acode(2, 2), -1.0f);
  EXPECT_EQ(valx(2), -2.0f);
  EXPECT_EQ(anum(1, 3), 3);
  EXPECT_EQ(valx(3), 0.0f);
  EXPECT_EQ(maximum_lcode, 3);
  EXPECT_EQ(run_control.nref_par, 3);
  compose_codewords();
  EXPECT_FALSE(codes_decoded);
  EXPECT_EQ(acode(2, 2), -21.0f);
  EXPECT_EQ(acode(1, 3), 30.0f);
}

TEST_F(TessaroNumbering, AutomaticNumberingCases) {
  struct Case {
    const char* what;
    std::vector<float> codes;  // on slots 1.. of atom 1
    std::vector<int> numbers;
    std::vector<float> multipliers;
    int nref_par;
  };
  const std::vector<Case> cases = {
      {"1, 3, 5 in use, two new", {11, 31, 51, 1.0f, 2.5f}, {1, 3, 5, 2, 4}, {1, 1, 1, 1, 1.5f}, 5},
      {"1 and 3 in use, one new", {11, 31, 1.0f}, {1, 3, 2}, {1, 1, 1}, 3},
      {"1 and 4 in use, nothing new", {11, 41}, {1, 2}, {1, 1}, 2},
      {"no numbers, two new", {0.5f, -1.0f}, {1, 2}, {0.5f, -1.0f}, 2},
      {"gaps closed from the top down", {11, 51, 71, 91}, {1, 4, 3, 2}, {1, 1, 1, 1}, 4},
      {"holes left after new ones", {11, 61, 1.0f}, {1, 3, 2}, {1, 1, 1}, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    run_control.aut = true;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      acode(1, static_cast<int>(i) + 1) = c.codes[i];
      atom_parameters.value(1, static_cast<int>(i) + 1) = 0.1f * static_cast<float>(i + 1);
    }
    number_refined_parameters();
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(anum(1, static_cast<int>(i) + 1), c.numbers[i]) << c.what << " slot " << i + 1;
      EXPECT_EQ(acode(1, static_cast<int>(i) + 1), c.multipliers[i]) << c.what << " slot " << i + 1;
      if (c.multipliers[i] > 0) {
        EXPECT_EQ(valx(c.numbers[i]), 0.1f * static_cast<float>(i + 1)) << c.what << " slot " << i + 1;
      }
    }
    EXPECT_EQ(run_control.nref_par, c.nref_par) << c.what;
  }
}

TEST_F(TessaroNumbering, ExcludedPatternAndNothingRefined) {
  run_dimensions.npatt = 2;
  run_dimensions.w_pat(2) = 0;
  phase_control.ph_contr(1)(2) = 1;
  phase_pattern_parameters.code(1, 3, 2) = 11.0f;
  pattern_parameters.code(1, 2) = 21.0f;
  acode(1, 1) = 1.0f;
  run_control.nref_par = 0;
  number_refined_parameters();
  EXPECT_EQ(phase_pattern_parameters.code(1, 3, 2), 0.0f);
  EXPECT_EQ(pattern_parameters.code(1, 2), 0.0f);
  EXPECT_EQ(anum(1, 1), 1);            // numbered automatically ...
  EXPECT_EQ(run_control.nref_par, 0);  // ... but the call ends with nothing refined
  EXPECT_FALSE(run_control.aut);
}

TEST_F(TessaroNumbering, IdlePhaseAndComposeModes) {
  acode(1, 1) = 0.5f;
  run_control.nref_par = 1;
  number_refined_parameters();
  compose_codewords();
  EXPECT_EQ(acode(1, 1), 0.0f);  // Aut off: a lone multiplier is dropped
  acode(1, 1) = 0.5f;
  number_refined_parameters();
  run_control.aut = true;
  atom_parameters.number(1, 1) = 0;
  compose_codewords();
  EXPECT_EQ(acode(1, 1), 0.5f);  // Aut on: it stays
  // A phase in no active pattern is idle: its codes are cleared.
  SetUp();
  phase_control.ph_contr(1)(1) = 0;
  acode(1, 1) = 11.0f;
  run_control.nref_par = 1;
  number_refined_parameters();
  EXPECT_TRUE(phase_control.phase_idle(1));
  EXPECT_EQ(anum(1, 1), 0);
  flag_phases_without_atom_codes();
  EXPECT_TRUE(phase_control.no_atom_codes(1));
}

TEST_F(TessaroNumbering, ParameterLimit) {
  acode(1, 1) = 10.0f * 50.0f + 9.9f;  // accepted
  run_control.nref_par = 1;
  number_refined_parameters();
  EXPECT_EQ(su::findfmt_status, 0);
  EXPECT_EQ(anum(1, 1), 50);
  SetUp();
  acode(1, 1) = 11.0f;
  acode(1, 2) = 510.0f;
  acode(2, 1) = 21.0f;  // skipped: the rest of the phase's atoms
  pattern_parameters.code(1, 1) = 31.0f;
  maximum_lcode = 77;
  run_control.nref_par = 4;
  number_refined_parameters();
  EXPECT_EQ(su::findfmt_status, 100);
  ASSERT_EQ(su::findfmt_message.count, 2);
  EXPECT_EQ(su::findfmt_message.lines[0].trimmed(), "                        Error in a code:    510.000000");
  EXPECT_EQ(su::findfmt_message.lines[1].trimmed(), "    The maximum number of parameters is:           50");
  EXPECT_TRUE(codes_decoded);
  EXPECT_EQ(maximum_lcode, 77);
  EXPECT_EQ(run_control.nref_par, 4);
  EXPECT_EQ(acode(2, 1), 21.0f);
  EXPECT_EQ(pattern_parameters.number(1, 1), 3);  // the pattern walk still ran

  // A code whose number passes the int range is the same error in a code.
  for (const float c : {2.2e10f, -3.0e10f}) {
    SetUp();
    acode(1, 2) = c;
    number_refined_parameters();
    EXPECT_EQ(su::findfmt_status, 100) << c;
    EXPECT_NE(su::findfmt_message.lines[0].trimmed().find("Error in a code:"), std::string::npos) << c;
  }
}

TEST_F(TessaroNumbering, HelixAndAtomLines) {
  phase_control.jbt(1) = 1;
  phase_control.hel(1) = 1;
  for (int k = 0; k < 3; ++k) phase_pattern_parameters.value(1, slots::cell_alpha + k, 1) = 90.0f;
  atom_texts.n_t[0] = 2;
  auto& a = atom_parameters;
  a.value(1, 6) = 1.0f;   // Rx
  a.value(1, 7) = 0.0f;   // Ry
  a.value(1, 8) = 1.0f;   // Rz
  a.value(1, 9) = 1.0f;   // Ix
  a.value(1, 10) = 0.5f;  // Iy
  acode(1, 8) = 11.0f;
  acode(1, 11) = 21.0f;
  run_control.nref_par = 2;
  number_refined_parameters();
  // Iz makes the imaginary part perpendicular to the real part.
  EXPECT_FLOAT_EQ(a.value(1, 11), -1.0f);
  EXPECT_EQ(acode(1, 11), 0.0f);
  EXPECT_EQ(anum(1, 11), 0);
  EXPECT_EQ(phase_control.atom_lines(1), 2);
}

}  // namespace
