// The symmetry-mode block: polarisation vectors, the A_MODES flags in all
// their written forms, the optional maximum amplitude, the amplitudes, and
// the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/refinement/control_file/atoms_test_support.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace {

using namespace tessaro;
using namespace atoms_test;
using namespace control_file_test;

// A mode block of an empty type 6 phase with nv vectors of the first
// amplitude and the given A_MODES rest, then n amplitude lines.
std::string block(int nv, const std::string& a_modes, int n, const std::string& extra = "") {
  std::string t = "V_MODES " + std::to_string(nv) + "\n";
  for (int i = 1; i <= nv; ++i) t += "1 Ti1 GM4- 0 0 1 1\n";
  t += "A_MODES " + a_modes + "\n" + extra;
  for (int k = 1; k <= n; ++k) t += "A" + std::to_string(k) + " 0.1 0\n";
  return t;
}

// Copies the flags of phase p, numbered from 1, into a vector numbered from 0, so that a whole row
// compares in one step.
std::vector<int> flags_of(int p, int n) {
  std::vector<int> f;
  for (int k = 1; k <= n; ++k) f.push_back(atom_state.amplitude_flag(p, k));
  return f;
}

TEST(ControlFileSymmetryModes, BlockReadsAndWritesBack) {
  const std::string text = fixture("atoms_modes.pcr");
  set_phases({{6, 1, 0, 0}});
  ASSERT_EQ(read_lists(text), 0) << last_message();
  EXPECT_TRUE(atom_state.modes_present);
  EXPECT_EQ(atom_state.n_vector_modes(1), 3);
  // The name comes back padded with blanks to its fixed width, so the expected text carries them
  // too.
  EXPECT_EQ(atom_state.pol_vector(2, 1).irrep.view(), "X3+         ");
  EXPECT_FLOAT_EQ(atom_state.pol_vector(3, 1).coeff, 0.707107f);
  EXPECT_EQ(flags_of(1, 3), (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(phase_control.furth(1), 3);
  // The amplitudes sit at the upper end of the further parameters: with three of them and the last
  // slot at 100 they take slots 98 to 100, the two ends checked below.
  EXPECT_EQ(phase_state.further_last_slot(1), 100);
  EXPECT_FLOAT_EQ(phase_parameters.max_amplitude(1), 0.8f);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 100, 1), 1.5f);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.code(1, 98, 1), 11.0f);
  EXPECT_EQ(written(write_atom_lists), text);
}

TEST(ControlFileSymmetryModes, MaximumAmplitudeLine) {
  struct Case {
    std::string line;
    bool given;
    float value;
  };
  // The keyword is found in any of these mixes of case and after leading blanks. A value that
  // cannot be read still counts as given and becomes 2.0, while a block without the line leaves
  // the maximum not given.
  const std::vector<Case> cases = {
      {"MAX_AMPLITUDE 0.8\n", true, 0.8f},
      {"  Max_amplitude   1.25\n", true, 1.25f},
      {"max_amplitude xyz\n", true, 2.0f},
      {"", false, 0.0f},
  };
  for (const Case& c : cases) {
    set_phases({{6, 0, 0, 0}});
    ASSERT_EQ(read_lists(block(1, "1 1", 1, c.line)), 0) << c.line << last_message();
    EXPECT_EQ(atom_state.max_amplitude_given(1), c.given) << c.line;
    if (c.given) {
      EXPECT_FLOAT_EQ(phase_parameters.max_amplitude(1), c.value) << c.line;
    }
    // The line counter still names the lines after it.
    EXPECT_EQ(su::findfmt_line_count, c.given ? 5 : 4) << c.line;
    const std::string out = written(write_atom_lists);
    EXPECT_EQ(out.find("Max_Amplitude ") != std::string::npos, c.given) << out;
    if (c.given) {
      // Whatever spelling was read, the line goes out in one form with the value in f9.4, so 1.25
      // becomes 1.2500 after three blanks.
      EXPECT_NE(out.find("\nMax_Amplitude " + rt::fmt("(f9.4)", c.value) + "\n"), std::string::npos) << out;
    }
  }
}

TEST(ControlFileSymmetryModes, FlagsAsRead) {
  struct Case {
    int n;
    std::vector<int> values;
    std::vector<int> flags;
  };
  // The values are what follows the count N. A lone N sets the flags to 1 and a lone -N to 0, but
  // a lone 2 is itself a flag, with zeros after it, even when N is 2. An entry list starts with
  // its length: in 3, 2, -4, 1 the entries 2 and 1 set those flags to 1, -4 sets flag 4 to 0, and
  // flag 3, not named, stays -1.
  const std::vector<Case> cases = {
      {4, {}, {-1, -1, -1, -1}},          // count only: -3
      {3, {}, {0, 0, 0}},                 // -3 is also -N
      {4, {3, 2, -4, 1}, {1, 1, -1, 0}},  // an entry list of three
      {5, {1, 0, 1, 1, 0}, {1, 0, 1, 1, 0}},
      {5, {5}, {1, 1, 1, 1, 1}},
      {5, {-5}, {0, 0, 0, 0, 0}},
      {2, {2}, {2, 0}},
      {1, {0}, {0}},  // a zero written out
      {2, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> f;
    ASSERT_TRUE(decode_amplitude_flags(c.n, c.values, f));
    // Only the first n elements are compared, so f may be longer than the count but must not be
    // shorter.
    EXPECT_EQ(std::vector<int>(f.begin(), f.begin() + c.n), c.flags) << c.n;
  }
  // Entry lists longer than the line, or naming a flag past the count.
  std::vector<int> f;
  // The first list promises three entries and holds two; the second is complete but names flag 9
  // of 5.
  EXPECT_FALSE(decode_amplitude_flags(5, {3, 1, 2}, f));
  EXPECT_FALSE(decode_amplitude_flags(5, {3, 1, 2, 9}, f));
}

TEST(ControlFileSymmetryModes, WrittenFormsReadBack) {
  struct Case {
    std::vector<int> flags;
    std::string line;
  };
  // The writer must pick a form that the reader cannot take for another. Five flags of -1 shrink
  // to -3, but three of them are written out, because -3 would then read as three zeros. Two flags
  // of 1 are written out as well, since a lone 2 reads as the flags 2 and 0.
  const std::vector<Case> cases = {
      {{1, 1, 0, 0}, "A_MODES    4     1 1 0 0"},
      {{1, -1, 0, 1, 0}, "A_MODES    5        4    1   -3    4   -5"},
      {{1, 1, 1, 1, 1}, "A_MODES    5        5"},
      {{0, 0, 0, 0, 0}, "A_MODES    5       -5"},
      {{-1, -1, -1, -1, -1}, "A_MODES    5    -3"},
      {{-1, -1, -1}, "A_MODES    3    -1 -1 -1"},  // -3 would be -N
      {{-1, 0}, "A_MODES    2    -1 0"},
      {{1, 1}, "A_MODES    2     1 1"},
      {{2, 0, 0}, "A_MODES    3     2"},
      {{2, 1, -1}, "A_MODES    3     2 1 -1"},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.flags.size());
    set_phases({{6, 0, 0, 0}});
    ASSERT_EQ(read_lists(block(1, "1 1", 1)), 0) << last_message();
    // The flags are put straight into the state, past the reader, so the writer alone chooses the
    // form. The names are needed too, as the reader refuses an amplitude line without one. The
    // block's single vector names mode 1, which stays valid for each n here.
    atom_state.n_amplitudes(1) = n;
    for (int k = 1; k <= n; ++k) {
      atom_state.amplitude_flag(1, k) = c.flags[static_cast<std::size_t>(k - 1)];
      atom_state.amplitude_name_at(1, k) = "A" + std::to_string(k);
    }
    const std::string out = written(write_atom_lists);
    // The line breaks on both sides pin the whole line, so a trailing blank or an extra number
    // would fail.
    EXPECT_NE(out.find("\n" + c.line + "\n"), std::string::npos) << out;
    const std::string text = out;
    set_phases({{6, 0, 0, 0}});
    ASSERT_EQ(read_lists(text), 0) << text << last_message();
    EXPECT_EQ(flags_of(1, n), c.flags) << c.line;
  }
}

TEST(ControlFileSymmetryModes, EveryShortFlagVectorComesBack) {
  // All vectors of length 1 to 5 over -1, 0, 1.
  for (int n = 1; n <= 5; ++n) {
    int total = 1;
    for (int k = 0; k < n; ++k) total *= 3;
    // The code is read as a number in base 3 with n digits, lowest first, and each digit less 1 is
    // a flag. For n = 2, code 5 has the digits 2 and 1 and gives the flags 1 and 0.
    for (int code = 0; code < total; ++code) {
      std::vector<int> flags;
      for (int k = 0, c = code; k < n; ++k, c /= 3) flags.push_back(c % 3 - 1);
      std::vector<int> back;
      ASSERT_TRUE(decode_amplitude_flags(n, encode_amplitude_flags(flags), back));
      EXPECT_EQ(std::vector<int>(back.begin(), back.begin() + n), flags);
    }
  }
}

TEST(ControlFileSymmetryModes, FlagsPastTheHundredth) {
  const int n = 150;
  set_phases({{6, 0, 0, 0}});
  ASSERT_EQ(read_lists(block(1, "1 1", 1)), 0) << last_message();
  atom_state.n_amplitudes(1) = n;
  std::vector<int> flags;
  // Multiples of 7 get 0, even those of 3 such as 21, the other multiples of 3 get 1 and the rest
  // -1. The mixture rules out the single-number forms, and flags 147 (0) and 150 (1) check entries
  // with three-digit numbers.
  for (int k = 1; k <= n; ++k) flags.push_back(k % 7 == 0 ? 0 : (k % 3 == 0 ? 1 : -1));
  for (int k = 1; k <= n; ++k) {
    atom_state.amplitude_flag(1, k) = flags[static_cast<std::size_t>(k - 1)];
    atom_state.amplitude_name_at(1, k) = "A" + std::to_string(k);
  }
  const std::string text = written(write_atom_lists);
  set_phases({{6, 0, 0, 0}});
  ASSERT_EQ(read_lists(text), 0) << last_message();
  EXPECT_EQ(flags_of(1, n), flags);
}

TEST(ControlFileSymmetryModes, VectorCountsOfThePhases) {
  // The first phase holds the most vectors.
  set_phases({{6, 0, 0, 0}, {6, 0, 0, 0}});
  ASSERT_EQ(read_lists(block(12, "1 1", 1) + block(8, "1 1", 1), 2), 0) << last_message();
  EXPECT_EQ(atom_state.n_vector_modes(2), 8);
  set_phases({{6, 0, 0, 0}, {6, 0, 0, 0}});
  EXPECT_EQ(read_lists(block(8, "1 1", 1) + block(12, "1 1", 1), 2), 100);
  EXPECT_EQ(message(0), " Allocation problem: The first phase must have the highest number of modes!");
  // The first block takes 11 lines (V_MODES, 8 vectors, A_MODES, one amplitude), so the refusal
  // names the V_MODES line of the second phase.
  EXPECT_EQ(last_message(), at_line(12));
}

TEST(ControlFileSymmetryModes, Refusals) {
  struct Case {
    std::string text;
    std::string first;
    std::string last;
    bool first_begins = false;  // the first line only begins so (machine's memory)
  };
  const std::vector<Case> cases = {
      {"V_MODES 0\n", " Number of vector modes equal to ZERO ! ", at_line(1)},
      // A count that sized the table of every phase alone (1.3 TB).
      {"V_MODES 2000000000\n1 Ti1 GM4- 0 0 1 1\n", " The table of the vector modes needs ", at_line(1), true},
      {"V_MODES 3\n1 Ti1 GM4- 0 0 1 1\n2 Ti1 GM4- 0 0 1 1\nA_MODES 1 1\n",
       " FindFMT: invalid character in a numeric field !",
       " Is the number of given polarisation vectors correct? Reading pol.vec. #      3"},
      {block(1, "5 3 1 2 9", 5), " The list of the A_MODES line does not fit its count of amplitudes", at_line(3)},
      {block(1, "704", 0), " Too many amplitudes ! Maximum number:    703", at_line(3)},
      {block(1, "-2", 0), " Number of amplitudes below zero on the A_MODES line", at_line(3)},
      {block(1, "3 1 1 1", 2), " => Non FATAL End of file !,  logical unit:    1",
       " Is the number of given amplitudes correct? Reading amplitude #      3"},
      // A mode number that is none of the amplitudes (once dropped without a
      // word), named at its vector's line.
      {"V_MODES 2\n1 Ti1 GM4- 0 0 1 1\n0 Ti1 GM4- 0 0 1 1\nA_MODES 1 1\nA1 0.1 0\n",
       " Mode number 0 of a polarisation vector is not one of the 1 amplitudes of the A_MODES line", at_line(3)},
      {"V_MODES 1\n-1 Ti1 GM4- 0 0 1 1\nA_MODES 1 1\nA1 0.1 0\n",
       " Mode number -1 of a polarisation vector is not one of the 1 amplitudes of the A_MODES line", at_line(2)},
      {"V_MODES 2\n1 Ti1 GM4- 0 0 1 1\n4 Ti1 GM4- 0 0 1 1\nA_MODES 3 3\nA1 0.1 0\nA2 0.1 0\nA3 0.1 0\n",
       " Mode number 4 of a polarisation vector is not one of the 3 amplitudes of the A_MODES line", at_line(3)},
      // A vector line cut short (once read as the former values).
      {"V_MODES 1\n3 O2 GM1+ 0.5 -0.4\nA_MODES 3 3\n",
       " A polarisation vector needs Nm, Atm, Irrep, Vx, Vy, Vz and Coeff", at_line(2)},
      // An amplitude without its value (once 0).
      {block(1, "2 2", 1, "") + "A2\n", " An amplitude needs its name and its value", at_line(5)},
      // A count above the amplitude lines: the next block's numbers are no
      // amplitude (once refused as zero widths at the profile line).
      {block(1, "2 2", 1, "") + "!-------> Profile Parameters for Pattern #  1\n  1.0000   0.00000   0.00000\n",
       " Is the number of given amplitudes (A_MODES) correct? No amplitude name reading amplitude # 2", at_line(6)},
  };
  for (const Case& c : cases) {
    set_phases({{6, 0, 0, 0}});
    EXPECT_NE(read_lists(c.text), 0) << c.text;
    if (c.first_begins) {
      // Searching backwards from position 0 can match only at the start, so this tests how the
      // message begins.
      EXPECT_EQ(message(0).rfind(c.first, 0), 0u) << c.text << message(0);
    } else {
      // The messages come without trailing blanks, so the expected text is trimmed before it is
      // compared.
      EXPECT_EQ(message(0), rt::trim(c.first)) << c.text;
    }
    EXPECT_EQ(last_message(), rt::trim(c.last)) << c.text;
  }
}

}  // namespace
