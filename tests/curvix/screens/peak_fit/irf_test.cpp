// The resolution-file reader of the fit dialogs: every keyword group with
// its flag, the title's ireso, job and geometry words, the number lines,
// and the files it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "curvix/screens/main/model_hooks.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/peak_fit/peak_fit_irf.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

using klvr_gui_test::Modal;

// Each test writes a small .irf file into the working directory, runs the reader on it and checks
// the global record crv::irffit_info. read() hands out a reference to that record, so a later read
// changes what an earlier reference shows.
class IrfReader : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    crv::install_model_hooks();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before read() opens it.
  static void write(const std::string& name, const std::string& text) { std::ofstream(name + ".irf") << text; }
  // The status starts at -1, so a reader that never sets it fails whether 0 or 1 is expected. The
  // check is not fatal: the record is returned even after a mismatch.
  static const crv::IrfFit_Info& read(const std::string& name, int expected_status = 0) {
    int status = -1;
    crv::Read_Fit_IRF(name, status);
    EXPECT_EQ(status, expected_status);
    return crv::irffit_info;
  }
  // Only registers the handler, so it has to be called before the read that raises the box. A
  // fragment of the message is enough.
  static void expect_error_box(const std::string& text) {
    klvr_gui_test::on_next_modal([text](Modal& m) {
      EXPECT_NE(m.text().find(text), std::string::npos) << m.text();
      m.press("OK");
    });
  }
};

TEST_F(IrfReader, EveryKeywordGroupWithItsFlag) {
  write("full",
        "Instrument D1B  ireso 4 (constant wavelength)\n"
        "! a comment\n"
        "# another\n"
        "\n"
        "JOBT NEUTRON\n"
        "PROF 7 0.1 0.2 0.3\n"
        "GEOM SYNC  12.5\n"
        "THRG 5.0 0.05 150.0\n"
        "TOFRG 1000.0 5.0 20000.0\n"
        "WAVE 1.540560 1.544390 0.5\n"
        "CTHM 0.91\n"
        "RKK 0.25\n"
        "ASYM 0.021 0.018\n"
        "SIGMA 1.5 12.0 3.0\n"
        "GAMMA 0.1 0.2 0.3\n"
        "D2TOT 1.0 2.0 3.0 4.0\n"
        "ALFBE 0.1 0.2 0.3 0.4\n"
        "ALFBT 1.1 1.2 1.3 1.4\n"
        "TWOTH 145.0\n"
        "D2TOF 7476.9 -1.5\n"
        "WAVE abc\n"
        "0.0045 -0.0031 0.0052 0.0011 0.35 0.0021\n"
        "0.1 0.2 0.3 0.4 0.5 0.6\n"
        "  12\n"
        "10.0 0.08 0.01\n"
        "20.0 0.09 0.02\n");
  const crv::IrfFit_Info& r = read("full");
  EXPECT_EQ(r.title.substr(0, 15), "Instrument D1B ");
  // The number counts although more title text follows it; a second number there would give 0, as
  // TitleAndWordCases shows.
  EXPECT_EQ(r.ireso, 4);
  EXPECT_EQ(r.job, 3);  // "NEUTRON" is read as "NEUT"
  EXPECT_EQ(r.profile, 7);
  EXPECT_FLOAT_EQ(r.prof[2], 0.3f);
  EXPECT_EQ(r.geometry, 3);
  EXPECT_FLOAT_EQ(r.geom_value, 12.5f);
  // THRG and TOFRG share the range: the later line wins.
  EXPECT_FLOAT_EQ(r.range[0], 1000.0f);
  EXPECT_FLOAT_EQ(r.range[2], 20000.0f);
  // A WAVE line that cannot be read leaves the earlier values and flag.
  EXPECT_FLOAT_EQ(r.wave[0], 1.54056f);
  EXPECT_FLOAT_EQ(r.wave[2], 0.5f);
  EXPECT_FLOAT_EQ(r.cthm, 0.91f);
  EXPECT_FLOAT_EQ(r.rkk, 0.25f);
  EXPECT_FLOAT_EQ(r.asym[1], 0.018f);
  EXPECT_FLOAT_EQ(r.sigma[1], 12.0f);
  EXPECT_FLOAT_EQ(r.gamma[2], 0.3f);
  EXPECT_FLOAT_EQ(r.d2tot[3], 4.0f);
  EXPECT_FLOAT_EQ(r.alfbe[0], 0.1f);
  EXPECT_FLOAT_EQ(r.alfbt[3], 1.4f);
  EXPECT_FLOAT_EQ(r.twoth, 145.0f);
  EXPECT_FLOAT_EQ(r.d2tof[0], 7476.9f);
  EXPECT_FLOAT_EQ(r.d2tof[1], 0.0f);  // one value unless ireso is 6
  EXPECT_EQ(r.nsix, 2);
  // Indexed value first, then line: six[4][1] is the fifth number of the second line, 0.5.
  EXPECT_FLOAT_EQ(r.six[0][0], 0.0045f);
  EXPECT_FLOAT_EQ(r.six[5][0], 0.0021f);
  EXPECT_FLOAT_EQ(r.six[4][1], 0.5f);
  EXPECT_EQ(r.single, 12);
  ASSERT_EQ(r.nthree, 2);
  // Here the line comes first, the reverse of six.
  EXPECT_FLOAT_EQ(r.three[1][1], 0.09f);
  // A new flag needs a line of its own in the text above, or this loop fails.
  for (int f = 0; f < crv::irf_found_count; ++f) EXPECT_EQ(r.found[f], 1) << "flag " << f;
}

TEST_F(IrfReader, TitleAndWordCases) {
  struct Case {
    const char* what;
    std::string text;
    int ireso, job, geometry;
    float dtt2;
  };
  const Case cases[] = {
      {"IRESO in capitals is not recognised", "TITLE IRESO 6\nJOBT TOF\nD2TOF 100 2\n", 0, 5, 0, 0.0f},
      {"ireso 6 reads two dtt values", "title ireso 6\nJOBT TOFC\nD2TOF 100 2\n", 6, 6, 0, 2.0f},
      {"two numbers after ireso give none", "title ireso 6 7\nJOBT xrc\nGEOM bragg\n", 0, 2, 1, 0.0f},
      {"an unknown job word", "t\nJOBT laser\nGEOM PSD 33.0\n", 0, 0, 4, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("words", c.text);
    // Every case reads the same file name into the same record, so values must not survive from
    // the case before: the second leaves ireso 6 and a second dtt of 2, the third expects 0 for
    // both.
    const crv::IrfFit_Info& r = read("words");
    EXPECT_EQ(r.ireso, c.ireso);
    EXPECT_EQ(r.job, c.job);
    EXPECT_EQ(r.found[crv::irf_jobt], c.job != 0 ? 1 : 0);
    EXPECT_EQ(r.geometry, c.geometry);
    EXPECT_FLOAT_EQ(r.d2tof[1], c.dtt2);
  }
}

TEST_F(IrfReader, FilesThatCannotBeReadAreRefused) {
  expect_error_box("Error when openning the IRF File: nowhere.irf");
  EXPECT_EQ(read("nowhere", 1).found[crv::irf_wave], 0);
  write("empty", "");
  expect_error_box("Error reading IRF File: empty.irf");
  read("empty", 1);
}

TEST_F(IrfReader, NumberLinesBeyondTheRecordAreIgnoredAndNamed) {
  std::string text = "title\n";
  for (int k = 0; k < 3; ++k) text += "1 2 3 4 5 " + std::to_string(6 + k) + "\n";  // lines 2-4
  for (int k = 0; k < 61; ++k) text += std::to_string(k) + " 0.5 0.25\n";           // lines 5-65
  write("many", text);
  expect_error_box("line 4 and 1 more ignored");
  const crv::IrfFit_Info& r = read("many");
  EXPECT_EQ(r.nsix, 2);
  // The second line ends in 7; an 8 would mean that the dropped third line had overwritten it.
  EXPECT_FLOAT_EQ(r.six[5][1], 7.0f);
  EXPECT_EQ(r.nthree, 60);
  EXPECT_FLOAT_EQ(r.three[59][0], 59.0f);
}

}  // namespace
