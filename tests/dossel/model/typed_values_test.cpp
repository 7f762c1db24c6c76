// The values the editor reads from what the user typed or a file holds:
// a typed real (one parser for every dialog), the weight-percentage
// coefficient it feeds, and the resolution file's keyword values read
// free-format.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dossel/model/irf_file.h"
#include "dossel/model/job_dialogs.h"
#include "platform/gui/fields.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;

// A typed real reads as the dialogs' fields read it: Fortran's exponent
// letters count, C's hexadecimal form does not (it took "0x10" as 16 and
// refused "1.5d0").
TEST(DosselTypedReal, OneRuleForEveryField) {
  const std::vector<std::pair<std::string, std::optional<float>>> cases = {
      {"1.5d0", 1.5f},       {"1.5D0", 1.5f},       {"0x10", std::nullopt}, {"  2.25  ", 2.25f},
      {"-3", -3.0f},         {"3e-4", 3e-4f},       {"", std::nullopt},     {"   ", std::nullopt},
      {"abc", std::nullopt}, {"1 5", std::nullopt}, {"inf", std::nullopt},  {"1e39", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(typed_real(text), value) << '"' << text << '"';
}

// The one check of a dialog's real field at OK, naming the field: no
// number, a number beyond single precision, one outside the field's range.
TEST(DosselRealField, RefusalsNameTheField) {
  struct Case {
    std::string text;
    Real_Range range;
    std::string said;
  };
  const Case cases[] = {
      {"12.5", {}, ""},
      {"12o", {}, "Theta_max: a number is expected"},
      {"", {}, "Theta_max: a number is expected"},
      {"1e40", {}, "Theta_max: 1e40 is beyond the largest real, 3.4E+38"},
      {"-1e40", {}, "Theta_max: -1e40 is beyond the largest real, 3.4E+38"},
      {"360", {0.0, 360.0}, ""},
      {"360.5", {0.0, 360.0}, "Theta_max: 360.5 is outside the range 0 to 360"},
      {"-0.1", {0.0, 1.0e16}, "Theta_max: -0.1 is outside the range 0 to 1e+16"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(real_field_refusal("Theta_max", gui::real_of_text(c.text), c.text, c.range), c.said) << c.text;
}

class DosselTypedCoefficient : public DosselModel {};

// The phase dialog's weight-percentage coefficient typed as "1.5d0" is
// stored (it kept the old value without a message).
TEST_F(DosselTypedCoefficient, WeightPercentageInFortranForm) {
  for (const char* n : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + n), home_ / n);
  open_file(home_ / "nacl.pcr");
  Phase_Information p = show_phase(1, true);
  p.atz_text = "1.5d0";
  store_phase(p);
  EXPECT_FLOAT_EQ(tessaro::phase_state.atz(1), 1.5f);
  p = show_phase(1, true);
  p.atz_text = "0x10";  // no number: the coefficient stays
  store_phase(p);
  EXPECT_FLOAT_EQ(tessaro::phase_state.atz(1), 1.5f);
}

class DosselIrfFreeFormat : public DosselModel {};

// The keyword values are free-format items: "0.8D0" is 0.8, and a line
// read is written back (the reader counted "CTHM 0.8D0" as not found and
// the writer dropped it).
TEST_F(DosselIrfFreeFormat, KeywordValuesInAnyFreeForm) {
  klvr_test::write_file(home_ / "free.irf",
                        "free form ireso 1\n"
                        "CTHM 0.8D0\n"
                        "RKK .91,\n"
                        "WAVE 1.594d0, 1.594 0.5E0\n"
                        "THRG 5 0.05 1.6D2\n"
                        "ASYM 2*0.025\n"
                        "PROF 5 0.1 0.2d0 0.3\n");
  Irf_Fields x;
  ASSERT_EQ(read_irf_template("free", 1, x), "");
  EXPECT_TRUE(x.cthm);
  EXPECT_DOUBLE_EQ(x.cthm_value, 0.8);
  EXPECT_TRUE(x.rkk);
  EXPECT_DOUBLE_EQ(x.rkk_value, 0.91);
  EXPECT_TRUE(x.wave);
  EXPECT_DOUBLE_EQ(x.wavelengths[0], 1.594);
  EXPECT_DOUBLE_EQ(x.wavelengths[2], 0.5);
  EXPECT_TRUE(x.thrg);
  EXPECT_DOUBLE_EQ(x.range[2], 160.0);
  EXPECT_TRUE(x.asym);
  EXPECT_DOUBLE_EQ(x.asymmetry[1], 0.025);
  EXPECT_TRUE(x.prof);
  EXPECT_EQ(x.prof_entry, 7);  // the integer 5: Pseudo-Voigt
  EXPECT_DOUBLE_EQ(x.shapes[1], 0.2);
  ASSERT_EQ(write_irf_template("back", x), "");
  const std::vector<std::string> lines = klvr_test::read_lines(home_ / "back.irf");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CTHM       0.8000"), lines.end());
  // Too few values, or one that is no number, refuse the file at that line
  // (the refinement program refuses it so), the fields left as they were.
  const struct {
    const char* line;
    int ireso;  // the time-of-flight keywords in a file of their kind
    const char* message;
  } refused[] = {
      {"WAVE 1.5 1.5", 1, "The values of the WAVE line cannot be read\r\n"},
      {"CTHM x", 1, "The values of the CTHM line cannot be read\r\n"},
      {"rkk", 1, "The values of the RKK line cannot be read\r\n"},
      {"D2TOF nan 0", 5, "The values of the D2TOF line cannot be read\r\n"},
      {"gamma 0.5 abc 0.7", 5, "The values of the GAMMA line cannot be read\r\n"},
      {"GEOM SYNC nan", 1, "The values of the GEOM line cannot be read\r\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.line);
    const std::string kind = std::to_string(c.ireso);
    klvr_test::write_file(home_ / "short.irf", "short ireso " + kind + "\n! a comment\n" + std::string(c.line) + "\n");
    EXPECT_EQ(read_irf_template("short", c.ireso, x), c.message + std::string("(short.irf, line 3)"));
    EXPECT_TRUE(x.cthm);
    EXPECT_DOUBLE_EQ(x.cthm_value, 0.8);
  }
}

}  // namespace
