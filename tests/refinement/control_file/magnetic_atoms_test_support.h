// Helpers of the magnetic and modulated atom-list tests: a fixture whose
// phase 1 is set afresh for each case, with its warning lines caught and
// the checks of a list that warns or is refused, and the atom parameters
// by atom and slot.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace magnetic_atoms_test {

inline float v(int a, int s) { return tessaro::atom_parameters.value(a, s); }
inline float c(int a, int s) { return tessaro::atom_parameters.code(a, s); }

// A list text that reads with the given warnings, in a phase of kind jbt
// with the given layer axis.
struct Warning_Case {
  const char* what;
  int jbt, layer_axis;
  std::string text;
  std::vector<std::string> expected;
};

// A list text refused with status; the message block begins with first
// (not checked when empty) and ends naming line.
struct Refusal_Case {
  const char* what;
  std::string text;
  int status, line;
  const char* first;
};

class Atoms_Test : public ::testing::Test {
 protected:
  // Fresh state with phase 1 of kind jbt holding nat atoms and three
  // propagation vectors (the fixtures' atoms name up to vector 3); the
  // warning lines shown from here on are caught in warnings (no prefix,
  // trailing blanks cut).
  void start_phase(int jbt, int nat, int isy = 0, int hel = 0) {
    tessaro::init_global_state();
    auto& pc = tessaro::phase_control;
    pc.jbt(1) = jbt;
    pc.nat(1) = nat;
    pc.isy(1) = isy;
    pc.hel(1) = hel;
    pc.nvk(1) = 3;
    // A modulated phase given by its symbol carries its waves by one
    // displacement matrix per operator.
    if (jbt == 15 || jbt == -15) tessaro::phase_state.depmat(1) = 1;
    tessaro::nvk_negative(1) = 'N';
    caught_.reset();
    caught_ = std::make_unique<control_file_test::Warnings>();
  }
  void TearDown() override { caught_.reset(); }
  const std::vector<std::string>& warnings() const { return caught_->lines; }

  // Read by reader into a fresh phase of kind jbt holding nat atoms (with
  // the given layer axis), text passes and shows exactly the expected
  // warning lines.
  void expect_warnings(void (*reader)(int), int jbt, int nat, int layer_axis, const std::string& text,
                       const std::vector<std::string>& expected, int isy = 0) {
    start_phase(jbt, nat, isy);
    tessaro::phase_state.layer_axis(1) = layer_axis;
    ASSERT_EQ(control_file_test::read_fragment(text, reader), 0) << control_file_test::last_message();
    EXPECT_EQ(warnings(), expected);
  }

  // Read the same way, text is refused with status; the message block
  // begins with first (when given) and ends naming line.
  void expect_refusal(void (*reader)(int), int jbt, int nat, const std::string& text, int status, int line,
                      const std::string& first = "") {
    start_phase(jbt, nat);
    EXPECT_EQ(control_file_test::read_fragment(text, reader), status);
    if (!first.empty()) {
      EXPECT_EQ(control_file_test::message(0), first);
    }
    EXPECT_EQ(control_file_test::last_message(), control_file_test::at_line(line));
  }

  // Each case read by reader into phases of nat atoms.
  void expect_warnings(void (*reader)(int), int nat, const std::vector<Warning_Case>& cases) {
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      expect_warnings(reader, k.jbt, nat, k.layer_axis, k.text, k.expected);
    }
  }
  // Each case read by reader into a phase of kind jbt holding nat atoms.
  void expect_refusals(void (*reader)(int), int jbt, int nat, const std::vector<Refusal_Case>& cases) {
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      expect_refusal(reader, jbt, nat, k.text, k.status, k.line, k.first);
    }
  }

 private:
  std::unique_ptr<control_file_test::Warnings> caught_;
};

}  // namespace magnetic_atoms_test
