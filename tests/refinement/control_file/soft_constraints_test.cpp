// Soft constraints of a phase: read and written back, the lower bounds of
// the standard errors, label resolution and the lines that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/phase_test_support.h"

namespace {

using namespace tessaro;
using namespace control_file_test;
using namespace phase_test;

const std::string constraints = R"(! Soft distance constraints:
O1   Fe     1    0.00000    0.00000    0.00000    1.95000    0.00001
! Soft angle constraints:
O1   Fe   O10    1   2  0.0000 0.0000 0.0000  0.0000 1.0000 0.0000 109.47 10.00
! Soft moment constraints:
Fe   4.500 0.10000
)";

class ControlFileSoftConstraints : public ::testing::Test {
 protected:
  void SetUp() override { fresh_state(); }
  // Phase 2 of a run whose phase 1 has two atoms; labels of phase 2.
  void phase_two(const std::vector<std::string>& labels, int dis, int ang, int mom) {
    run_control.nph = 2;
    phase_control.nat(1) = 2;
    phase_control.nat(2) = static_cast<int>(labels.size());
    phase_control.jbt(2) = 1;
    phase_control.dis(2) = dis;
    phase_control.ang(2) = ang;
    phase_control.mom(2) = mom;
    atom_texts.label[0] = "O1";
    atom_texts.label[1] = "Fe";
    for (std::size_t i = 0; i < labels.size(); ++i) atom_texts.label[2 + i] = labels[i];
  }
  int read(const std::string& text) {
    return read_fragment(text, [] {
      int p = 2;
      read_soft_constraints(p);
    });
  }
  Warnings shown_;
  std::vector<std::string>& messages_ = shown_.lines;
};

TEST_F(ControlFileSoftConstraints, ReadAndWrittenBack) {
  phase_two({"O1", "Fe", "O10"}, 1, 1, 1);
  // A standard error of 0 becomes 1.0E-5, written 0.00001.
  ASSERT_EQ(read(replaced(constraints, "1.95000    0.00001", "1.95000    0.0")), 0) << last_message();
  const auto& d = phase_state.dis[1][0];
  EXPECT_FLOAT_EQ(d.sigma, 1.0e-5f);
  EXPECT_EQ(d.atoms[0], 3);
  EXPECT_EQ(d.atoms[1], 4);
  const auto& a = phase_state.ang[1][0];
  EXPECT_EQ(a.atoms[2], 5);  // O10, not O1
  EXPECT_FLOAT_EQ(a.trans[4], 1.0f);
  // A sigma of 10 degrees fills its F5.2 field and is written after a blank.
  EXPECT_FLOAT_EQ(a.sigma, 10.0f);
  EXPECT_EQ(phase_state.mom[1][0].name.view(), "Fe");
  EXPECT_TRUE(messages_.empty());
  const std::string out = written(write_soft_constraints, 2);
  EXPECT_EQ(out, constraints);
  // An angle sigma of 0 is 1.0E-4, written 0.00 and read as 1.0E-4 again.
  ASSERT_EQ(read(replaced(constraints, "109.47 10.00", "109.47 0.0")), 0) << last_message();
  const std::string again = written(write_soft_constraints, 2);
  EXPECT_NE(again.find(" 109.47 0.00\n"), std::string::npos) << again;
  ASSERT_EQ(read(again), 0) << last_message();
  EXPECT_FLOAT_EQ(phase_state.ang[1][0].sigma, 1.0e-4f);
}

TEST_F(ControlFileSoftConstraints, LabelResolution) {
  struct Case {
    std::vector<std::string> atoms;
    int first, second;  // atom numbers of the two ends (0: unresolved)
  };
  // Phase 2 starts at atom 3.
  const std::vector<Case> cases = {
      {{"L", "L", "M"}, 4, 5},  // L examined while M is open: the second L
      {{"M", "L", "L"}, 4, 3},  // M first: the first L closes the constraint
      {{"L1", "M"}, 0, 4},      // L1 is not L
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atoms.size());
    fresh_state();
    messages_.clear();
    phase_two(c.atoms, 1, 0, 0);
    ASSERT_EQ(read("L    M      1  0.0 0.0 0.0  2.0  0.01\n"), 0) << last_message();
    EXPECT_EQ(phase_state.dis[1][0].atoms[0], c.first);
    EXPECT_EQ(phase_state.dis[1][0].atoms[1], c.second);
    // An end that names no atom is reported with its line.
    EXPECT_EQ(messages_.size(), c.first == 0 ? 1u : 0u);
    if (c.first == 0) {
      EXPECT_NE(messages_[0].find("line 1"), std::string::npos) << messages_[0];
    }
  }
  // No atoms at all: both lines are read, nothing is resolved.
  fresh_state();
  phase_two({}, 2, 0, 0);
  ASSERT_EQ(read("A B 1 0 0 0 1 1\nC D 1 0 0 0 1 1\n"), 0) << last_message();
  EXPECT_EQ(phase_state.dis[1][1].atoms[0], 0);
}

TEST_F(ControlFileSoftConstraints, BrokenLinesNameTheirLine) {
  phase_two({"O1", "Fe", "O10"}, 1, 1, 1);
  struct Case {
    std::string from, to;
    int line;
  };
  for (const Case& c : {Case{"O1   Fe   O10", "O1xxx Fe   O10", 4}, Case{"Fe   4.500", "Fe   4.x00", 6}}) {
    SCOPED_TRACE(c.to);
    EXPECT_NE(read(replaced(constraints, c.from, c.to)), 0);
    EXPECT_EQ(last_message(), rt::trim(at_line(c.line)));
  }
}

}  // namespace
