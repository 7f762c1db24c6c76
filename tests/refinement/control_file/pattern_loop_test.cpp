// The frame of the second half of the file: pattern blocks only for Cry = 0
// and patterns without Int, then the phase readers in their order, the
// atoms skipped by phase type, a failure ending the loop, and the resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using control_file_test::corpus;
using control_file_test::replaced;

// A corpus file up to its first phase, where these tests put their own
// phase lines.
std::string corpus_head(const std::string& name) {
  const std::string text = corpus(name);
  const std::size_t k = text.find("!-------------------------------------------------------------------------------\n");
  return k == std::string::npos ? text : text.substr(0, k);
}

std::vector<std::string> calls;
std::vector<int> first_values;
int failing_phase = 0;
// Phase types and atom counts the fake header gives phases 1 to 3.
constexpr int jbt_of[3] = {3, 2, -2};
constexpr int nat_of[3] = {4, 0, 5};

void header(int& p) {
  calls.push_back("H" + std::to_string(p));
  int v = 0;
  if (!read_fields("i", rt::InList(&v))) return;
  first_values.push_back(v);
  phase_control.jbt(p) = jbt_of[p - 1];
  phase_control.nat(p) = nat_of[p - 1];
  if (p == failing_phase) set_reader_message(100, {" broken phase"});
}
void atoms(int& p) { calls.push_back("A" + std::to_string(p)); }
void phase_pattern(int& p) { calls.push_back("P" + std::to_string(p)); }
void soft(int& p) { calls.push_back("S" + std::to_string(p)); }
void tail() { calls.push_back("T"); }

class ControlFilePatternLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    first_values.clear();
    failing_phase = 0;
    for (const char* n : {"data1.dat", "data3.int"}) klvr_test::write_file(n, "1 1\n");
    phase_section_readers = {header, atoms, phase_pattern, soft, tail};
  }
  void TearDown() override { phase_section_readers = Phase_Section_Readers{}; }
};

int rewrite(const std::string& text) { return control_file_test::rewrite(text, nullptr, true); }

TEST_F(ControlFilePatternLoop, PhasesFollowThePatternBlocks) {
  // Cry 2: the phases follow the number of refined parameters directly.
  std::string cry =
      replaced(corpus_head("pattern_loop_cry2"), "   1   0   0   0   2   0   0", "   3   0   0   0   2   0   0");
  cry += "  41\n  42\n  43\n";
  soft_constraints_present = true;
  phase_pattern_counts(3)(4) = 7;
  ASSERT_EQ(rewrite(cry), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1", "P1", "S1", "H2", "P2", "S2", "H3", "A3", "P3", "S3", "T"}));
  EXPECT_EQ(first_values, (std::vector<int>{41, 42, 43}));
  EXPECT_FALSE(soft_constraints_present);
  EXPECT_EQ(phase_pattern_counts(3)(4), 0);

  // Cry 0: pattern 1 has Int set and no block; pattern 2's block comes first.
  calls.clear();
  first_values.clear();
  ASSERT_EQ(rewrite(corpus_head("pattern_loop_int") + "  51\n"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1", "P1", "S1", "T"}));
  EXPECT_EQ(first_values, (std::vector<int>{51}));
  EXPECT_FLOAT_EQ(pattern_parameters.value(25, 2), 12.0f);
}

TEST_F(ControlFilePatternLoop, AFailingPhaseEndsTheReading) {
  std::string cry =
      replaced(corpus_head("pattern_loop_cry2"), "   1   0   0   0   2   0   0", "   3   0   0   0   2   0   0");
  cry += "  41\n  42\n  43\n";
  failing_phase = 2;
  EXPECT_EQ(rewrite(cry), 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1", "P1", "S1", "H2"}));
}

TEST_F(ControlFilePatternLoop, WithoutPhaseReadersTheReadingEndsBeforeThePhases) {
  phase_section_readers = {nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(rewrite(corpus_head("pattern_loop_cry3")), 0);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
