// The zero, time-of-flight, energy, cross-over and microabsorption lines of
// a pattern block: derived values, VARY / FIX keywords, the resolution-file
// values, and broken lines reported at their line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

// The fixture's resolution_file_reader reads this when it is called, so a test must set it before
// rewrite, not after. SetUp puts it back to 0, so an angle does not carry over between tests.
float bank_from_file = 0.0f;

// Sets up the small data and resolution files and a reader hook for each test. The hook supplies
// the bank angle directly, so the angle checked does not depend on what the .irf files contain.
class ControlFileInstrument : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"data1.dat", "res1.irf", "res2.irf"}) klvr_test::write_file(n, "1 1\n");
    // The hook gets the pattern number and stores the angle, in degrees, for that pattern.
    resolution_file_reader = [](int d) { pattern_blocks.twothetabank_i(d) = bank_from_file; };
    bank_from_file = 0.0f;
  }
  // The hook lives outside the fixture and would outlast it, so it is cleared here to keep it from
  // acting on tests of other fixtures in the same run.
  void TearDown() override { resolution_file_reader = nullptr; }
};

// Feeds the bank angle in three ways: as degrees, as 2 sin(theta), and through the resolution-file
// hook. The control file written back must hold the angle in degrees in each case.
TEST_F(ControlFileInstrument, TimeOfFlightBankAngle) {
  const std::string base = corpus("instrument_tof_res6");
  // The resolution number 6 becomes 0 and the two lines naming res2.irf go with it. The bank angle
  // can then come only from the zero line.
  const std::string res0 = replaced(replaced(base, "   0   0   6   0   1", "   0   0   0   0   1"),
                                    "!  Resolution file for Pattern#   1\nres2.irf\n", "");
  struct Case {
    const char* what;
    std::string text;
    float irf_bank;
    float bank;
    const char* written;
  };
  // The second case inverts 2 sin(theta): 1.5 / 2 = 0.75, asin gives 48.5904 degrees, and doubling
  // that gives 97.1808, written as 97.181. The third case keeps 0 on the zero line, so its 145
  // comes from the hook.
  const Case cases[] = {
      {"angle in degrees", replaced(res0, "     0.000    0.00   0", "   150.000    0.00   0"), 0.0f, 150.0f,
       "   150.000"},
      {"2 sin(theta) given", replaced(res0, "     0.000    0.00   0", "     1.500    0.00   0"), 0.0f, 97.18075f,
       "    97.181"},
      {"angle from the resolution file", base, 145.0f, 145.0f, "   145.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bank_from_file = c.irf_bank;
    std::string out;
    ASSERT_EQ(rewrite(c.text, &out), 0) << last_message();
    EXPECT_NEAR(pattern_blocks.bank_two_theta(1), c.bank, 1e-3f);
    EXPECT_EQ(pattern_parameters.code(9, 1), 0.0f);
    EXPECT_NE(out.find(c.written), std::string::npos);
    // Read again: the written angle gives the same 2 sin(theta).
    ASSERT_EQ(rewrite(out), 0);
    bank_from_file = c.irf_bank;
    // The file carries three decimals, so 97.18075 returns as 97.181. The difference of 0.00025
    // stays inside the tolerance of 0.001.
    EXPECT_NEAR(pattern_blocks.bank_two_theta(1), c.bank, 1e-3f);
  }
}

// Calls read_control_file directly instead of rewrite, so that slot 9 can be seen as the reader
// leaves it.
TEST_F(ControlFileInstrument, TwoSinThetaOfTheBank) {
  // The value read into slot 9 before the writer puts the angle back.
  std::string t = replaced(corpus("instrument_tof_res6"), "   0   0   6   0   1", "   0   0   0   0   1");
  t = replaced(t, "!  Resolution file for Pattern#   1\nres2.irf\n", "");
  klvr_test::write_file("instr.pcr", replaced(t, "     0.000    0.00   0", "   150.000    0.00   0"));
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  ASSERT_EQ(rt::open_unit(control_unit, "instr.pcr", o), 0);
  // The editor flag is global. It is reset and the unit closed before the next ASSERT, which
  // returns from the test on failure and would otherwise leave both set for later tests.
  control_file_editor_mode = true;
  read_control_file();
  control_file_editor_mode = false;
  rt::close_unit(control_unit);
  ASSERT_EQ(su::findfmt_status, 0) << last_message();
  // 2 sin(150 / 2 degrees) = 2 x 0.9659258 = 1.9318516.
  EXPECT_NEAR(pattern_parameters.value(9, 1), 1.9318516f, 1e-6f);
  EXPECT_FLOAT_EQ(pattern_blocks.dtt1_total(1), pattern_parameters.value(2, 1));
}

// The constant in slot 2 follows from the bank angle: half of 10 degrees gives 2 sin 5 = 0.174311,
// and 12.398419 divided by that is 71.12795.
TEST_F(ControlFileInstrument, EnergyStE1FromTheBankAngle) {
  std::string out;
  ASSERT_EQ(rewrite(corpus("instrument_energy"), &out), 0) << last_message();
  // 12.398419 / (2 sin 5 deg)
  EXPECT_NEAR(pattern_parameters.value(2, 1), 71.128f, 1e-3f);
  EXPECT_NE(out.find("  71.12795"), std::string::npos);
}

// VARY turns a zero code into 1 and FIX sets a code to 0. Where both name the same parameter, FIX
// wins.
TEST_F(ControlFileInstrument, VaryAndFixKeywords) {
  // Corpus file with VARY "zero dtt1t back_6 P0" and FIX "Cp".
  const std::string base = corpus("instrument_tof_res5");
  ASSERT_EQ(rewrite(base), 0) << last_message();
  EXPECT_EQ(pattern_parameters.code(1, 1), 1.0f);   // zero
  EXPECT_EQ(pattern_parameters.code(2, 1), 1.0f);   // dtt1t holds dtt1
  EXPECT_EQ(pattern_parameters.code(5, 1), 1.0f);   // dtt1t
  EXPECT_EQ(pattern_parameters.code(7, 1), 51.0f);  // left as read
  EXPECT_EQ(pattern_parameters.code(10, 1), 1.0f);  // P0
  EXPECT_EQ(pattern_parameters.code(11, 1), 0.0f);  // FIX Cp
  struct Case {
    const char* vary;
    const char* fix;
    float c1, c10, c11, c12;
  };
  // The file's own codes for zero and P0 are already 1, so c1 and c10 stay 1 when neither keyword
  // line names them. FIX Microabs clears P0, Cp and Tau together (slots 10 to 12), while FIX Tau
  // clears slot 12 alone.
  const Case cases[] = {
      {"VARY zero", "FIX zero", 0.0f, 1.0f, 0.0f, 0.0f},
      {"VARY P0 Cp Tau", "FIX Microabs", 1.0f, 0.0f, 0.0f, 0.0f},
      {"VARY P0 Cp Tau", "FIX Tau", 1.0f, 1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vary);
    std::string t = replaced(base, "VARY zero dtt1t back_6 P0", c.vary);
    t = replaced(t, "FIX Cp", c.fix);
    ASSERT_EQ(rewrite(t), 0) << last_message();
    EXPECT_EQ(pattern_parameters.code(1, 1), c.c1);
    EXPECT_EQ(pattern_parameters.code(10, 1), c.c10);
    EXPECT_EQ(pattern_parameters.code(11, 1), c.c11);
    EXPECT_EQ(pattern_parameters.code(12, 1), c.c12);
  }
  // A code already set stays.
  ASSERT_EQ(rewrite(replaced(base, "    -3.000    1.00", "    -3.000   31.00")), 0);
  // VARY still names zero in this text, yet the 31 read from the file is not replaced by 1.
  EXPECT_EQ(pattern_parameters.code(1, 1), 31.0f);
}

TEST_F(ControlFileInstrument, MoreAfterTheTimeOfFlightZeroLine) {
  // MORE = 3 on a time-of-flight zero line is read back from the written line.
  std::string out;
  ASSERT_EQ(rewrite(corpus("instrument_tof_res5"), &out), 0);
  EXPECT_EQ(pattern_blocks.more(1), 3);
  ASSERT_EQ(rewrite(out), 0);
  EXPECT_EQ(pattern_blocks.more(1), 3);
  // Checked after the second read, so P0 and the background profile count are shown to survive
  // being written as well as being read.
  EXPECT_FLOAT_EQ(pattern_parameters.value(10, 1), 0.1f);
  EXPECT_EQ(pattern_blocks.n_background_profiles(1), 2);
}

// Puts one unreadable field into each kind of line and checks that the message gives that line's
// number in the file.
TEST_F(ControlFileInstrument, BrokenLinesNameTheirLine) {
  struct Case {
    const char* what;
    const char* file;
    std::string from, to;
    // Searched for in the changed text, so it has to include the edit wherever the edit falls
    // within the part quoted, as with the x in the cross-over codes.
    std::string line_start;  // the line the message names (after the change)
  };
  const Case cases[] = {
      {"bad field of the zero line", "instrument_cw", "  0.00000    0.0 1.540560", "  0.00000    0.0 1.5x0560",
       " -0.01234"},
      {"bad field of the microabsorption line", "instrument_cw", "  0.1000    0.00  0.2000", "  0.1000    0.00  0.2a00",
       "  0.1000"},
      {"bad cross-over codes line", "instrument_tof_res6", "          0.00          0.00          0.00          0.00",
       "          0.00          0.00          0.00          x.00",
       "          0.00          0.00          0.00          x"},
      {"bad energy zero line", "instrument_energy", "   0.00000    0.00  71.12795", "   0.00000    0.00  71.12.95",
       "   0.00000    0.00  71.12.95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string t = replaced(corpus(c.file), c.from, c.to);
    // Only failure is required here, not a particular status. The line number is what the test
    // pins down.
    EXPECT_NE(rewrite(t), 0);
    EXPECT_EQ(last_message(), at_line(line_of(t, c.line_start)));
  }
}

TEST_F(ControlFileInstrument, EndOfFileInsideTheBlock) {
  // The file ends after the microabsorption header: the line after the
  // last one is named.
  std::string t = corpus("instrument_cw");
  t = t.substr(0, t.find("  0.1000    0.00"));
  EXPECT_EQ(rewrite(t), -1);
  // The cut falls at the start of a line, so with N whole lines left the read fails on line N + 1.
  // The status -1 marks the end of the file, unlike a field that cannot be read.
  EXPECT_EQ(last_message(), at_line(static_cast<int>(klvr_test::split_lines(t).size()) + 1));
}

}  // namespace
