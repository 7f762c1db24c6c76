// The lines of a phase-per-pattern block after the lambda(2) lines (shift,
// size and strain models, Lorentzian strain, TLS), the special
// reflections, and the propagation vectors with their chiral fractions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

float& val(int s, int n = 1, int p = 1) { return phase_pattern_parameters.value(p, s, n); }
float& cod(int s, int n = 1, int p = 1) { return phase_pattern_parameters.code(p, s, n); }

// The codes that select the lines of phase 1.
struct Models {
  int sol = 0, mods = 0, str = 0, strain = 0, size = 0, npr = 5, jbt = 0, furth = 0;
};

void set_models(const Models& m) {
  init_global_state();
  run_dimensions.npatt = 1;
  run_control.nph = 1;
  auto& ph = phase_control;
  ph.sol(1) = m.sol;
  ph.str(1) = m.str;
  ph.jbt(1) = m.jbt;
  ph.furth(1) = m.furth;
  phase_model_state.mods(1) = m.mods;
  phase_pattern_state.strain_model(1) = m.strain;
  phase_pattern_state.size_model(1) = m.size;
  phase_state.npr(1)(1) = m.npr;
}

// Distinct values in every slot the models may use, and the per-phase
// vectors and conditions.
void fill_state() {
  for (int s = 18; s <= 110; ++s) {
    val(s) = 0.001f * static_cast<float>(s) + 0.5f;
    cod(s) = static_cast<float>(10 * s + 1);
  }
  phase_pattern_state.shift_axis(1) = {1.0f, -1.0f, 0.5f, 0.0f};
  phase_pattern_state.size_axis(1) = {0.0f, 0.0f, 1.0f, 0.0f};
  phase_pattern_state.strain_axis(1) = {1.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 10; ++i) {
    phase_model_state.shift_cond_n(1)[static_cast<std::size_t>(i)] = {1, 0, i, 2, -1};
    phase_model_state.size_cond_hkl(1)[static_cast<std::size_t>(i)] = {1, 1, i};
    phase_model_state.size_cond_n(1)[static_cast<std::size_t>(i)] = {i % 2, 0, 0, 2, 1};
  }
  for (int i = 1; i <= 3; ++i) atom_state.amplitude_name_at(1, i) = rt::FixedText<14>("Tls_" + std::to_string(i));
}

std::string write_lines() {
  return written([](int u) { write_shift_strain_size_lines(u, 1, 1); });
}
int read_lines(const std::string& text) {
  return read_fragment(text, [] { read_shift_strain_size_lines(1, 1); });
}

// Writes the lines of the models from a filled state, reads them back into
// a cleared state and writes again: both writings must agree, and the
// reader must consume exactly the written lines.
std::string round_trip(const Models& m) {
  set_models(m);
  fill_state();
  const std::string first = write_lines();
  set_models(m);
  EXPECT_EQ(read_lines(first + "  99.0 -> next section\n"), 0) << last_message();
  const std::string second = write_lines();
  EXPECT_EQ(second, first);
  EXPECT_EQ(su::findfmt_line_count, static_cast<int>(klvr_test::split_lines(first).size()) + 0) << "lines consumed";
  return first;
}

TEST(ControlFilePhaseModels, EveryModelReadsBackAsWritten) {
  struct Case {
    const char* what;
    Models m;
  };
  const Case cases[] = {
      {"ModS 0", {.sol = 1}},
      {"cosine axis", {.sol = 1, .mods = 1}},
      {"sine axis", {.sol = 1, .mods = -1}},
      {"ten conditions", {.sol = 1, .mods = -10}},
      {"form -1", {.sol = 1, .mods = 101}},
      {"form 2/m b", {.sol = 1, .mods = 102}},
      {"form 2/m c", {.sol = 1, .mods = -102}},
      {"form m3m", {.sol = 1, .mods = 114}},
      {"Sol 2 has no shift lines either way", {.sol = 2, .mods = 1}},
      {"platelet", {.size = 1}},
      {"needle", {.size = -1}},
      {"nine conditions", {.size = -9}},
      {"harmonics 15", {.size = 15}},
      {"harmonics -16", {.size = -16}},
      {"harmonics 17", {.size = 17}},
      {"harmonics 21", {.size = 21}},
      {"quadratic form", {.size = 30}},
      {"axial strain", {.str = 0, .strain = 7}},
      {"five additional strain", {.str = 0, .strain = 9, .size = 1}},
      {"twelve general", {.str = 1, .strain = 0, .npr = 7}},
      {"quartic -1", {.str = 1, .strain = 1}},
      {"quartic 2/m b", {.str = 1, .strain = 2}},
      {"quartic m3m", {.str = 1, .strain = 14, .npr = 7}},
      {"Str -1 with the quadratic form twice", {.str = -1, .strain = 3, .size = 30, .npr = 7}},
      {"Str -1 general", {.str = -1, .strain = 0}},
      {"Str 2", {.str = 2, .size = 5}},
      {"Str 3 with Lorentzian", {.str = 3, .strain = 0, .size = 30, .npr = 7}},
      {"harmonics -1", {.str = 4, .strain = 1}},
      {"harmonics -3", {.str = 4, .strain = 6}},
      {"cubic harmonics", {.str = 4, .strain = 13, .size = 17}},
      {"TLS", {.jbt = 4, .furth = 3}},
      {"TLS with Jbt 1", {.jbt = 1, .furth = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    round_trip(c.m);
  }
}

TEST(ControlFilePhaseModels, LayoutOfTheWrittenLines) {
  set_models({.sol = 1, .mods = -2, .str = 1, .strain = 2, .npr = 7});
  fill_state();
  val(38) = 0.0123f;
  const std::string out = write_lines();
  const auto lines = klvr_test::split_lines(out);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "!   Shift1    Shift2    Shift3    ModS");
  EXPECT_EQ(lines[1], "   0.01230   0.53900   0.54000      -2");
  EXPECT_EQ(lines[2], "    381.00    391.00    401.00");
  EXPECT_EQ(lines[3], "! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code ");
  EXPECT_EQ(lines[4], "                   1      0      0      2     -1     0.56400   641.000");
  // Strain-Model 2 writes its first codes with six decimals.
  EXPECT_EQ(lines[8], "    181.000000    191.000000    201.000000    211.000000    221.000000");
  EXPECT_EQ(lines.back(), "       0.53300     331.00000");
}

TEST(ControlFilePhaseModels, ShortLinesLeaveTheRestOfTheirSlotsAtZero) {
  // m3m quartic form: two values on a line read with five fields clear
  // slots 20 to 22 (Str3 of the scale line included).
  set_models({.str = 1, .strain = 14});
  fill_state();
  ASSERT_EQ(read_lines("  0.1 0.2\n 11 21\n"), 0) << last_message();
  EXPECT_FLOAT_EQ(val(19), 0.2f);
  for (int s = 20; s <= 22; ++s) EXPECT_EQ(val(s), 0.0f) << s;
  // Harmonics 16: the second line holds Y66+ alone.
  set_models({.size = 16});
  fill_state();
  ASSERT_EQ(read_lines("1 2 3 4 5 6\n0 0 0 0 0 0\n 7.5\n 0\n"), 0) << last_message();
  EXPECT_FLOAT_EQ(val(57), 7.5f);
  EXPECT_EQ(val(58), 0.0f);
  EXPECT_EQ(val(59), 0.0f);
  // Selective conditions with n1 = n2 = n3 = 0 are counted anew in each block.
  set_models({.size = -3});
  phase_model_state.size_cond_any_count(1) = 5;
  ASSERT_EQ(read_lines("0 0 1  0 0 0 2 0  0.1 0\n1 0 0  1 0 0 2 0  0.2 0\n0 1 0  0 0 0 2 1  0.3 0\n"), 0);
  EXPECT_EQ(phase_model_state.size_cond_any_count(1), 2);
  EXPECT_FLOAT_EQ(val(53), 0.3f);
}

TEST(ControlFilePhaseModels, RefusedCodesNameTheirLine) {
  // Too many shift conditions: the ModS line is named.
  set_models({.sol = 1});
  EXPECT_EQ(read_lines("! Shift1 ...\n 0.0 0.0 0.0 -11\n 0 0 0\n"), 100);
  EXPECT_EQ(message(0), " Too many shift conditions!");
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
  // Size codes without lines the writer could give back, and size lines
  // under a Str that reads none of them: the half-width line is named.
  struct Case {
    int str, size;
  };
  for (const Case c : {Case{0, 25}, Case{0, -30}, Case{1, 31}, Case{4, -23}, Case{2, 1}, Case{3, -5}, Case{5, 15}}) {
    SCOPED_TRACE(std::to_string(c.str) + " " + std::to_string(c.size));
    set_models({.str = c.str, .size = c.size});
    phase_pattern_state.size_model_line(1) = 17;
    EXPECT_EQ(read_lines("1 2 3 4 5 6\n0 0 0 0 0 0\n"), 100);
    EXPECT_EQ(last_message(), rt::trim(at_line(17)));
    // Nothing of the block was read.
    EXPECT_EQ(su::findfmt_line_count, 0);
  }
}

TEST(ControlFilePhaseModels, BrokenLinesNameTheTrueLine) {
  // A bad field in the codes of the second quartic group.
  set_models({.str = 1, .strain = 1});
  EXPECT_NE(read_lines("! S_400\n1 2 3 4 5\n! codes\n0 0 0 0 0\n!\n6 7 8 9 10\n0 0 x 0 0\n"), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(7)));
  // A TLS name of ten characters leaves no separator before its value.
  set_models({.jbt = 4, .furth = 2});
  EXPECT_NE(read_lines("! TLS parameters:\nT11        0.1 0\nT22_abcdefg 0.2 0\n"), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(3)));
  // The end of the file inside the size lines.
  set_models({.size = 15});
  EXPECT_EQ(read_lines("1 2 3 4 5 6\n0 0 0 0 0 0\n"), -1);
  EXPECT_EQ(last_message(), rt::trim(at_line(3)));
}

TEST(ControlFilePhaseModels, TlsLinesSetTheLastFurtherSlot) {
  set_models({.jbt = -4, .furth = 2});
  ASSERT_EQ(read_lines("T11  0.25 11.0\nL33 -0.5 0\n"), 0) << last_message();
  EXPECT_EQ(phase_control.isp_ref0(1), 99);
  EXPECT_EQ(atom_state.amplitude_name_at(1, 2).view(), "L33           ");
  EXPECT_FLOAT_EQ(val(98), 0.25f);
  EXPECT_FLOAT_EQ(cod(98), 11.0f);
  // More TLS lines than the phase has further slots (703).
  set_models({.jbt = 4, .furth = 704});
  std::string many;
  for (int i = 0; i < 704; ++i) many += "T 0.0 0\n";
  EXPECT_EQ(read_lines(many), 100);
  EXPECT_EQ(last_message(), rt::trim(at_line(704)));
  // Furth with another phase kind reads no TLS line and keeps the slot.
  set_models({.jbt = 1, .furth = 2});
  ASSERT_EQ(read_lines(""), 0);
  EXPECT_EQ(phase_control.isp_ref0(1), 97);
}

TEST(ControlFilePhaseModels, ConditionsAndVectorsArePerPhase) {
  // The second pattern's block wins for the axis and the conditions; the
  // shift parameters stay per pattern.
  set_models({.sol = 1, .mods = 0});
  run_dimensions.npatt = 2;
  const std::string block1 = " 0.1 0 0 -2\n 0 0 0\n 1 0 0 2 0 0.5 0\n 0 1 0 2 0 0.6 0\n";
  const std::string block2 = " 0.2 0 0 -2\n 0 0 0\n 0 0 1 2 1 0.7 0\n 1 1 0 2 0 0.8 0\n";
  ASSERT_EQ(read_fragment(block1 + block2,
                          [] {
                            read_shift_strain_size_lines(1, 1);
                            read_shift_strain_size_lines(1, 2);
                          }),
            0)
      << last_message();
  EXPECT_FLOAT_EQ(val(38, 1), 0.1f);
  EXPECT_FLOAT_EQ(val(38, 2), 0.2f);
  EXPECT_FLOAT_EQ(val(64, 1), 0.5f);
  const std::array<int, 5> second{0, 0, 1, 2, 1};
  EXPECT_EQ(phase_model_state.shift_cond_n(1)[0], second);
}

// ---------------------------------------------------------------------------
// Special reflections
// ---------------------------------------------------------------------------

class ControlFileSpecialReflections : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_state();
    run_control.nph = 2;
    run_dimensions.npatt = 2;
  }
};

TEST_F(ControlFileSpecialReflections, SlotsFollowThePhasesBefore) {
  phase_state.nsp_ref(1)(1) = 3;
  phase_state.nsp_ref(2)(1) = 1;
  phase_control.isp_ref0(2) = 120;
  const std::string text =
      "   1   0   0    1  0.1 11 0.2 21 0.3 31\n   0   1   0    1 0.4 0 0.5 0 0.6 0\n"
      "   0   0   1    2 0.7 0 0.8 0 0.9 0\n   1   1   1    1  1.5e-3 41 2.5 51 3.5 61\n";
  ASSERT_EQ(read_fragment(text,
                          [] {
                            read_special_reflection_lines(1, 1);
                            read_special_reflection_lines(2, 1);
                          }),
            0)
      << last_message();
  const auto& ms = phase_model_state;
  EXPECT_EQ(ms.special_rows, 80);
  EXPECT_FLOAT_EQ(val(98, 1, 1), 0.1f);
  EXPECT_FLOAT_EQ(cod(99, 1, 1), 21.0f);
  EXPECT_FLOAT_EQ(val(106, 1, 1), 0.9f);
  // Phase 2: after its own further slots and three reflections of phase 1.
  EXPECT_FLOAT_EQ(val(130, 1, 2), 1.5e-3f);
  EXPECT_FLOAT_EQ(val(132, 1, 2), 3.5f);
  const Special_Reflection r{1, 1, 1, 1};
  EXPECT_EQ(phase_model_state.special_reflection(1, 2, 1), r);
  // Written back: G13.5 for D-HG^2, F12.3 for a time-of-flight pattern.
  const std::string cw = written([](int u) { write_special_reflection_lines(u, 2, 1); });
  EXPECT_EQ(klvr_test::split_lines(cw).at(2),
            "   1   1   1    1  0.15000E-02      41.000     2.50000      51.000     3.50000      61.000");
  pattern_control.uni(1) = 1;
  const std::string tof = written([](int u) { write_special_reflection_lines(u, 2, 1); });
  EXPECT_EQ(klvr_test::split_lines(tof).at(2),
            "   1   1   1    1       0.002      41.000     2.50000      51.000     3.50000      61.000");
}

// A phase described by symmetry modes keeps its amplitudes in the slots
// after 97: its special reflections follow them (they had been read into
// the first amplitudes' slots).
TEST_F(ControlFileSpecialReflections, SlotsFollowTheModeAmplitudes) {
  phase_state.nsp_ref(1)(1) = 1;
  phase_control.furth(1) = 3;
  phase_state.further_last_slot(1) = 100;
  for (int k = 1; k <= 3; ++k) val(97 + k, 1, 1) = 0.1f * static_cast<float>(k);
  ASSERT_EQ(read_fragment("   1   0   0    0  0.004 0 0.0 0 0.02 0\n", [] { read_special_reflection_lines(1, 1); }), 0)
      << last_message();
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(val(97 + k, 1, 1), 0.1f * static_cast<float>(k));
  EXPECT_FLOAT_EQ(val(101, 1, 1), 0.004f);
  EXPECT_FLOAT_EQ(val(103, 1, 1), 0.02f);
}

TEST_F(ControlFileSpecialReflections, AFailedLineStaysAFailure) {
  // The status of a rejected line survives later reads of the block.
  phase_state.nsp_ref(1)(1) = 2;
  EXPECT_NE(read_fragment("1 0 0 1 0.1 0 0.2 0 0.3 0\n1 0 0 1 0.1 0 0.2 0 zz 0\n",
                          [] { read_special_reflection_lines(1, 1); }),
            0);
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
}

TEST_F(ControlFileSpecialReflections, TheTableKeepsItsFirstSize) {
  phase_state.nsp_ref(1)(1) = 1;
  phase_state.nsp_ref(1)(2) = 81;
  std::string text = "1 0 0 1 0.1 0 0.2 0 0.3 0\n";
  for (int j = 0; j < 81; ++j) text += "0 0 1 1 0 0 0 0 0 0\n";
  EXPECT_EQ(read_fragment(text,
                          [] {
                            read_special_reflection_lines(1, 1);
                            if (su::findfmt_status == 0) read_special_reflection_lines(1, 2);
                          }),
            100);
  EXPECT_EQ(last_message(), rt::trim(at_line(82)));
  // No room left in the 800 slots of the phase.
  init_global_state();
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  phase_state.nsp_ref(1)(1) = 2;
  phase_control.isp_ref0(1) = 795;
  EXPECT_EQ(read_fragment("1 0 0 1 0 0 0 0 0 0\n1 0 0 1 0 0 0 0 0 0\n", [] { read_special_reflection_lines(1, 1); }),
            100);
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
}

// ---------------------------------------------------------------------------
// Propagation vectors and chiral fractions
// ---------------------------------------------------------------------------

class ControlFilePropagationVectors : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_state();
    run_control.nph = 1;
    run_dimensions.npatt = 2;
    phase_space_groups(1).lattice_letter = rt::FixedText<1>("P");
  }
  static int read(const std::string& text) {
    return read_fragment(text, [] { read_phase_propagation_vectors(1); });
  }
};

TEST_F(ControlFilePropagationVectors, ChiralFractionsOfMagneticPhases) {
  phase_control.jbt(1) = -1;
  phase_control.nvk(1) = 1;
  phase_control.irf(1) = {0, 2};
  // k not equivalent to -k: the chiral line and one fraction per pattern.
  const std::string text =
      "! Propagation vectors: \n   0.1000000   0.0000000   0.0000000          Propagation Vector  1\n"
      "    0.000000    0.000000    0.000000\n! Chiral fraction + code\n       0.75000      31.00000\n"
      "! Chiral fraction + code\n       0.25000       0.00000\n";
  ASSERT_EQ(read(text), 0) << last_message();
  EXPECT_TRUE(phase_model_state.chiral_fraction_on(1));
  EXPECT_FLOAT_EQ(val(39, 1), 0.75f);
  EXPECT_FLOAT_EQ(val(39, 2), 0.25f);
  EXPECT_EQ(phase_control.irf(1)(1), -1);
  EXPECT_EQ(phase_control.irf(1)(2), 2);
  EXPECT_EQ(su::findfmt_line_count, 7);
  EXPECT_EQ(written([](int u) { write_phase_propagation_vectors(u, 1); }), text);
}

TEST_F(ControlFilePropagationVectors, LinesWithoutChiralBelongToTheNextSection) {
  phase_control.jbt(1) = 1;
  phase_control.nvk(1) = 1;
  const std::string text = "0.1 0 0\n0 0 0\n 2.5 next\n";
  ASSERT_EQ(read_fragment(text,
                          [] {
                            read_phase_propagation_vectors(1);
                            float x = 0;
                            std::string w = rt::ftext(4);
                            if (su::findfmt_status == 0 && read_fields("f4", rt::InList(&x, &w))) {
                              EXPECT_EQ(x, 2.5f);
                            }
                          }),
            0)
      << last_message();
  EXPECT_FALSE(phase_model_state.chiral_fraction_on(1));
  EXPECT_EQ(su::findfmt_line_count, 3);
  // End of file where the chiral line may stand: no fractions, no error.
  ASSERT_EQ(read("0.1 0 0\n0 0 0\n"), 0);
  EXPECT_FALSE(phase_model_state.chiral_fraction_on(1));
}

TEST_F(ControlFilePropagationVectors, VectorsEquivalentToTheirOppositeOrNonMagnetic) {
  struct Case {
    int jbt;
    float kx, ky;
    const char* letter;
  };
  for (const Case c :
       {Case{1, 0.5f, 0.5f, "P"}, Case{1, 0.0f, 0.0f, "P"}, Case{1, 1.0f, 0.0f, "I"}, Case{0, 0.1f, 0.0f, "P"}}) {
    SCOPED_TRACE(c.jbt);
    SetUp();
    phase_space_groups(1).lattice_letter = rt::FixedText<1>(c.letter);
    phase_control.jbt(1) = c.jbt;
    phase_control.nvk(1) = 1;
    const std::string text = std::to_string(c.kx) + " " + std::to_string(c.ky) + " 0\n0 0 0\n! Chiral fraction\n";
    ASSERT_EQ(read(text), 0) << last_message();
    EXPECT_FALSE(phase_model_state.chiral_fraction_on(1));
    EXPECT_EQ(phase_control.irf(1)(1), c.jbt == 1 ? -1 : 0);
  }
}

TEST_F(ControlFilePropagationVectors, TooManyVectorsNameTheLineBeyondTheTable) {
  struct Case {
    int nvk;
    char negative;
    int allowed;
  };
  for (const Case c : {Case{49, 'N', 48}, Case{25, 'Y', 24}}) {
    SetUp();
    phase_control.nvk(1) = c.nvk;
    phase_control.pm_k(1) = c.negative;
    std::string text;
    for (int i = 0; i < c.nvk; ++i) text += "0.5 0 0\n0 0 0\n";
    EXPECT_EQ(read(text), 100);
    EXPECT_EQ(last_message(), rt::trim(at_line(2 * c.allowed + 1)));
  }
}

// A component beyond 100 (1e38 wrote stars for the satellites' positions)
// is refused on the vector's own line; 100 and -100 are read.
TEST_F(ControlFilePropagationVectors, ComponentsBeyondTheBoundNameTheirLine) {
  struct Case {
    std::string second;
    int status;
  };
  const Case cases[] = {{"1e38 0 0", 100}, {"0 2147483648 0", 100}, {"0 0 -100.5", 100},
                        {"100 -100 0.5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    SetUp();
    phase_control.nvk(1) = 2;
    EXPECT_EQ(read("0.5 0 0\n0 0 0\n" + c.second + "\n0 0 0\n"), c.status);
    if (c.status != 0) EXPECT_EQ(last_message(), rt::trim(at_line(3)));
  }
}

TEST_F(ControlFilePropagationVectors, NegativeCountWritesTheGivenHalf) {
  phase_control.nvk(1) = 2;  // doubled after the reading
  phase_control.pm_k(1) = 'Y';
  phase_state.minus_k_completed(1) = true;
  propagation_vectors.value(1, 1, 1) = 0.25f;
  propagation_vectors.value(1, 2, 1) = -0.25f;
  const auto lines = klvr_test::split_lines(written([](int u) { write_phase_propagation_vectors(u, 1); }));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "   0.2500000   0.0000000   0.0000000          Propagation Vector  1");
}

}  // namespace
