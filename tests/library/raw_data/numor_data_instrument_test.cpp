// The instrument file: the reader on the script's fixtures and on damaged
// lines, the orientation against numpy, the writer read back, the listing
// and file forms against their goldens, the update of the UB in place and
// the two built-in diffractometers.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/units.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;
using Mat = rt::Mat3<float>;
using klvr_test::source_path;

// The tests name their fixtures by full path in the source tree, while the files they write have
// bare names and land in the working directory. The path also appears in the expected messages,
// since the reader quotes the file name just as it was given.
std::string data(const char* name) { return source_path(std::string("tests/library/raw_data/data/") + name).string(); }
std::string golden(const char* name) {
  return source_path(std::string("tests/library/raw_data/golden/") + name).string();
}

// EveryKeyword expects this matrix from the UBMAT block of full.instr, so the two must change
// together. Its determinant is about 0.0043, well above the limit near 1e-5 at which
// set_orientation_ub calls a matrix singular.
const Mat default_ub = Mat::rows(-0.0989455f, 0.0045075f, -0.1588914f, 0.0671905f, -0.1487497f, -0.0460609f,
                                 -0.1005396f, -0.0642365f, 0.0607861f);
// e1 = (0,1,0), e2 = (-1,0,0), e3 = (0,0,1) as columns.
const Mat turn = Mat::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);

// numpy's S UB, its inverse and determinant.
struct Oracle {
  // Both matrices are held row by row, the order in which the script prints them and in which
  // expect_matrix indexes them.
  double m[9], inv[9], det;
};
// Sends 18 numbers to the script, the UB first and the setting second, and reads back 19: the
// product, its inverse and the determinant. The order of the two matrices matters because S UB and
// UB S differ.
Oracle oracle(const Mat& ub, const Mat& s) {
  std::ostringstream in;
  // Nine significant digits are enough to carry a float through text unchanged, so numpy starts
  // from the same values as the module.
  in.precision(9);
  for (const Mat* a : {&ub, &s})
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) in << (*a)(i, j) << " ";
  const auto r = klvr_test::run_python("tests/library/raw_data/oracles/orientation.py", {}, in.str());
  // An ASSERT cannot be used in a function that returns a value, so a failed script is only
  // recorded here and the code goes on to parse its output.
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  // Zeroed so that the fields have defined values even if the script prints too little.
  Oracle o{};
  for (double& x : o.m) out >> x;
  for (double& x : o.inv) out >> x;
  out >> o.det;
  return o;
}

// Matrix indices start at 1 and the array at 0: element (2,3) is compared with rows[3 * 1 + 2],
// that is rows[5].
void expect_matrix(const Mat& got, const double* rows, double tol, const char* what) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(got(i, j), rows[3 * (i - 1) + (j - 1)], tol) << what << i << j;
}

// Writes the current instrument to a new file and returns the text. The listing form is asked for
// by leaving out the second argument, so the default of write_instrument_setup is tested along
// with it.
std::string write_to_file(const std::string& name, bool keyword_form) {
  int unit = 77;
  EXPECT_EQ(rt::open_unit(unit, name, {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}), 0);
  if (keyword_form) nd::write_instrument_setup(unit, true);
  else
    nd::write_instrument_setup(unit);
  // The unit has to be closed before the file is read, or text still held in a buffer could be
  // missing from the result.
  rt::close_unit(unit);
  return klvr_test::read_file(name);
}

// The module keeps its instrument, orientation, flag and error in namespace variables that outlive
// a test. Without this reset a case could pass or fail on what an earlier one left behind.
void fresh_instrument() {
  nd::current_instrument = nd::Instrument_Setup_Type{};
  nd::current_orientation = nd::Crystal_Orientation_Type{};
  nd::current_instrument_set = false;
  nd::init_err_numor_data();
}

TEST(NumorDataInstrument, EveryKeyword) {
  fresh_instrument();
  nd::Read_Current_Instrm(data("full.instr"));
  ASSERT_FALSE(nd::err_numor_data) << nt::message() << nd::err_numor_data_where;
  const nd::Instrument_Setup_Type& ins = nd::current_instrument;
  EXPECT_TRUE(nd::current_instrument_set);
  EXPECT_EQ(ins.info.trimmed(), "A test diffractometer with every keyword");
  EXPECT_EQ(ins.name.trimmed(), "TestDiff");
  EXPECT_EQ(ins.geom_code, 2);
  EXPECT_EQ(ins.geom.trimmed(), "Eulerian 4C");
  EXPECT_EQ(ins.bl_frame.trimmed(), "z-up");
  EXPECT_EQ(ins.det_type.trimmed(), "Flat_rect ipsd 1");
  EXPECT_EQ(ins.ipsd, 1);
  EXPECT_FLOAT_EQ(ins.dist_sdetr, 488.5f);
  EXPECT_FLOAT_EQ(ins.lambda_min, 1.2f);
  // The single wavelength of the file fills both limits, so a monochromatic instrument has a band
  // of zero width.
  EXPECT_FLOAT_EQ(ins.lambda_max, 1.2f);
  EXPECT_EQ(ins.horiz_pxel, 4);
  EXPECT_EQ(ins.vert_pxel, 3);
  EXPECT_FLOAT_EQ(ins.cathode_gap, 2.5f);
  EXPECT_EQ(ins.setting(2, 1), 1.0f);  // e1 = (0, 1, 0) in column 1
  EXPECT_EQ(ins.setting(1, 2), -1.0f);
  EXPECT_EQ(ins.num_ang, 2);
  EXPECT_EQ(ins.ang_names[1].trimmed(), "Omega");  // a quoted name, commas between values
  EXPECT_FLOAT_EQ(ins.ang_limits(2, 2), 49.0f);
  EXPECT_FLOAT_EQ(ins.ang_offsets[1], -0.25f);
  EXPECT_EQ(ins.disp_names[0].trimmed(), "X");
  EXPECT_FLOAT_EQ(ins.disp_offsets[0], 0.5f);
  EXPECT_FLOAT_EQ(ins.det_offsets[2], 0.3f);
  // Rows continued over lines, a blank line passed over, the rest of a
  // line after the last value ignored.
  ASSERT_EQ(ins.det_alphas.rows(), 3);
  // Rows follow vert_pxel (3) and columns horiz_pxel (4). The size is asserted, not just expected,
  // so that the element reads below cannot fall outside the table.
  ASSERT_EQ(ins.det_alphas.cols(), 4);
  EXPECT_FLOAT_EQ(ins.det_alphas(2, 3), 2.2f);
  EXPECT_FLOAT_EQ(ins.det_alphas(3, 4), 3.3f);
  // The orientation is the setting times the file's UB.
  const Oracle o = oracle(default_ub, turn);
  EXPECT_TRUE(nd::current_orientation.is_set);
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 1.2f);
  expect_matrix(nd::current_orientation.ub, o.m, 1e-7, "ub");
  // The inverse has entries up to about 5 and comes from dividing by a determinant near 0.0043,
  // which magnifies rounding. Its tolerance is therefore much wider than the one for the product.
  expect_matrix(nd::current_orientation.ub_inverse, o.inv, 2e-4, "inverse");
}

// The band of 0.7 to 5.5 gives the orientation a wavelength of (5.5 - 0.7) / 2 = 2.4.
TEST(NumorDataInstrument, LowerCaseKeywordsAndTheBand) {
  fresh_instrument();
  nd::Read_Current_Instrm(data("lower.instr"));
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_FLOAT_EQ(nd::current_instrument.lambda_min, 0.7f);
  EXPECT_FLOAT_EQ(nd::current_instrument.lambda_max, 5.5f);
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 2.4f);  // half the band's width
  EXPECT_FLOAT_EQ(nd::current_orientation.ub_inverse(3, 3), 0.25f);
  EXPECT_EQ(nd::current_instrument.det_alphas.rows(), 2);
  EXPECT_EQ(nd::current_instrument.ang_names[0].trimmed(), "Phi");
}

// The order of blocks in the file matters. An efficiency table met before its dimensions is read
// as 32 by 32, and a later pixel count of 2 does not resize it. The angular limits have no such
// fallback and are refused when their count is not known yet.
TEST(NumorDataInstrument, BlocksBeforeTheirCounts) {
  fresh_instrument();
  nd::Read_Current_Instrm(data("alphas_before_dim.instr"));
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  ASSERT_EQ(nd::current_instrument.det_alphas.rows(), 32);
  EXPECT_EQ(nd::current_instrument.det_alphas.cols(), 32);
  EXPECT_FLOAT_EQ(nd::current_instrument.det_alphas(32, 32), 1.5f);
  EXPECT_EQ(nd::current_instrument.horiz_pxel, 2);
  nd::Read_Current_Instrm(data("angles_before_count.instr"));
  EXPECT_EQ(nt::message(),
            "Error in file: " + data("angles_before_count.instr") + ", Number of angular motors missing!");
  EXPECT_EQ(nd::err_numor_data_where, " File: " + data("angles_before_count.instr") + "  line: 1");
}

// A file without a single keyword is still a successful read. It marks the instrument as set but
// leaves the orientation unset, because that needs a UB.
TEST(NumorDataInstrument, CommentsOnly) {
  fresh_instrument();
  // These two values are planted to tell apart what the reader keeps and what it resets: the name
  // survives, while the upper limit goes from 9.0 back to 0.5.
  nd::current_instrument.name = "kept";
  nd::current_instrument.lambda_max = 9.0f;
  klvr_test::write_file("comments.instr", "! nothing\n\n   # but comments\n");
  nd::Read_Current_Instrm("comments.instr");
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_TRUE(nd::current_instrument_set);
  EXPECT_FALSE(nd::current_orientation.is_set);
  EXPECT_EQ(nd::current_instrument.name.trimmed(), "kept");
  EXPECT_FLOAT_EQ(nd::current_instrument.lambda_max, 0.5f);
  EXPECT_EQ(nd::current_instrument.det_alphas.rows(), 32);
  EXPECT_FLOAT_EQ(nd::current_instrument.det_alphas(7, 9), 1.0f);
}

TEST(NumorDataInstrument, UnreadableValues) {
  struct Case {
    const char* text;
    const char* ending;
    int line;
  };
  // The dimension cases cover a word, a negative count and a product too large for 32 bits (100000
  // x 100000 = 1e10). Values such as nan, or 1e99 which no float can hold, count as unreadable as
  // well.
  const Case cases[] = {
      {"DIST_DET abc\n", ", reading the distance sample-detector", 1},
      {"! c\nWAVE\n", ", reading the wavelength", 2},
      {"WAVE_LIMITS 0.7\n", ", reading the wavelength limits", 1},
      {"DIM_XY 1 2 3 x\n", ", reading the dimensions of the detector", 1},
      {"DIM_XY 1 2 -3 4\n", ", reading the dimensions of the detector", 1},
      {"DIM_XY 1 2 100000 100000\n", ", reading the dimensions of the detector", 1},
      {"GAPS_DET 1\n", ", reading the gaps between anodes and between cathodes", 1},
      {"UBMAT\n1 0 0\n0 1 0\n", ", reading the UB-matrix", 3},
      {"UBMAT\n1 0 0\n! no comments in a block\n0 0 1\n", ", reading the UB-matrix", 3},
      {"SETTING 1 0 0 0 1 0 0 0\n", ", reading the setting vectors", 1},
      {"DET_TYPE Flat ipsd\n", ", reading the type of detector (ipsd)", 1},
      {"NUM_ANG 0\nANG_LIMITS\n", ", Number of angular motors missing!", 2},
      {"NUM_ANG 2\nANG_LIMITS\n Phi 0 1 0\n Chi 0 x 0\n", ", reading the angular limits", 4},
      {"NUM_DISP 1\nDISP_LIMITS\n", ", reading the displacement limits", 2},
      {"DISP_LIMITS\n X 0 1 0\n", ", Number of displacement motors missing!", 1},
      {"DET_OFF 1 2 nan\n", ", reading the detector offsets", 1},
      {"DIM_XY 1 1 2 2\nDET_ALPHAS\n1 1\n1 1e99\n", ", reading the efficiency of 2D-detector", 4},
      // A table larger than the file can hold is refused before it is made.
      {"DIM_XY 1 1 8000 8000\nDET_ALPHAS\n1 1\n", ", reading the efficiency of 2D-detector", 2},
      {"NUM_ANG 16\n", ", Too many angular motors (at most 15)", 1},
      {"NUM_DISP 11\n", ", Too many displacement motors (at most 10)", 1},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that the flag tested at the end can only have been set by this read.
    fresh_instrument();
    klvr_test::write_file("bad.instr", c.text);
    nd::Read_Current_Instrm("bad.instr");
    EXPECT_EQ(nt::message(), std::string("Error in file: bad.instr") + c.ending) << c.text;
    EXPECT_EQ(nd::err_numor_data_where, " File: bad.instr  line: " + std::to_string(c.line)) << c.text;
    EXPECT_FALSE(nd::current_instrument_set) << c.text;
  }
  nd::Read_Current_Instrm("no_such.instr");
  EXPECT_EQ(nt::message(), "Error opening the file: no_such.instr");
  // The keyword is compared whole; a count that cannot be read leaves the
  // field, and a negative count skips the block.
  fresh_instrument();
  // WAVELENGTH is not taken for WAVE, so the limit stays at 0.5 and not 3. The last line proves
  // that reading went on after the skipped block, and that a DET_TYPE without the word ipsd ends
  // with the value 2.
  klvr_test::write_file("odd.instr", "WAVELENGTH 3\nNUM_ANG x\nNUM_DISP -1\nDISP_LIMITS\nDET_TYPE Flat_rect\n");
  nd::Read_Current_Instrm("odd.instr");
  EXPECT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_FLOAT_EQ(nd::current_instrument.lambda_min, 0.5f);
  EXPECT_EQ(nd::current_instrument.ipsd, 2);
}

TEST(NumorDataInstrument, WindowsLineEnds) {
  fresh_instrument();
  // The last value of each row touches the carriage return, so the 4 at the end of the third row
  // is the one to check. No SETTING is given, and the UB comes through unmultiplied.
  klvr_test::write_file("crlf.instr", "UBMAT\r\n1 0 0\r\n0 2 0\r\n0 0 4\r\nWAVE 1.5\r\n");
  nd::Read_Current_Instrm("crlf.instr");
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_TRUE(nd::current_orientation.is_set);
  EXPECT_FLOAT_EQ(nd::current_orientation.ub(3, 3), 4.0f);
}

TEST(NumorDataInstrument, GeomCutTo15Characters) {
  fresh_instrument();
  // The cut is made on the text after the keyword, code included: "2", two blanks, "4C-Diff", a
  // blank and "High" make 1 + 2 + 7 + 1 + 4 = 15 characters, so "-Chi" is lost.
  klvr_test::write_file("geom.instr", "GEOM 2  4C-Diff High-Chi\n");
  nd::Read_Current_Instrm("geom.instr");
  EXPECT_EQ(nd::current_instrument.geom.trimmed(), "4C-Diff High");
}

TEST(NumorDataInstrument, SetOrientationAgainstNumpy) {
  fresh_instrument();
  nd::set_orientation_ub(0.8f, default_ub, turn);
  ASSERT_FALSE(nd::err_numor_data);
  const Oracle o = oracle(default_ub, turn);
  expect_matrix(nd::current_orientation.ub, o.m, 1e-7, "ub");
  expect_matrix(nd::current_orientation.ub_inverse, o.inv, 2e-4, "inverse");
  EXPECT_EQ(nd::current_orientation.setting(2, 1), 1.0f);
  // Singular: the setting is replaced, the rest kept.
  const Mat flat = Mat::rows(1, 0, 0, 0, 1, 0, 0, 0, 9e-6f);
  // The determinant is 9e-6 and no setting is passed. The refused call still overwrites the stored
  // setting, so element (2,1) drops from 1 to 0, while the wavelength stays at 0.8 and the UB
  // stays the earlier product.
  nd::set_orientation_ub(2.0f, flat);
  EXPECT_EQ(nt::message(), "Singular UB or Setting Matrix");
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 0.8f);
  EXPECT_EQ(nd::current_orientation.setting(2, 1), 0.0f);
  expect_matrix(nd::current_orientation.ub, o.m, 1e-7, "kept");
  // Just above the limit is taken.
  nd::init_err_numor_data();
  nd::set_orientation_ub(2.0f, Mat::rows(1, 0, 0, 0, 1, 0, 0, 0, 1.1e-5f));
  EXPECT_FALSE(nd::err_numor_data);
  // The reader still marks the instrument set.
  fresh_instrument();
  // The third row is zero, so the matrix is read without trouble but refused as an orientation. A
  // caller therefore cannot take current_instrument_set alone as a sign of success and has to look
  // at the error flag too.
  klvr_test::write_file("singular.instr", "UBMAT\n1 0 0\n0 1 0\n0 0 0\n");
  nd::Read_Current_Instrm("singular.instr");
  EXPECT_EQ(nt::message(), "Singular UB or Setting Matrix");
  EXPECT_TRUE(nd::current_instrument_set);
}

// Writes the current instrument in the file form, reads it back and
// compares with what was written.
void round_trip(const char* what) {
  // These must be copies: the read further down overwrites the two module variables they come
  // from.
  const nd::Instrument_Setup_Type before = nd::current_instrument;
  const nd::Crystal_Orientation_Type orient = nd::current_orientation;
  write_to_file("trip.instr", true);
  nd::init_err_numor_data();
  nd::Read_Current_Instrm("trip.instr");
  // This ASSERT leaves round_trip only. The calling test carries on, and its later checks then
  // look at whatever the failed read left.
  ASSERT_FALSE(nd::err_numor_data) << what << nt::message() << nd::err_numor_data_where;
  const nd::Instrument_Setup_Type& after = nd::current_instrument;
  EXPECT_EQ(after.name, before.name) << what;
  EXPECT_EQ(after.geom_code, before.geom_code);
  EXPECT_EQ(after.ipsd, before.ipsd);
  // The type read back may carry more text than the one written, such as the ipsd part, so it only
  // has to begin with the old one. The index is counted from 1, and 1 means a match at the very
  // start.
  EXPECT_EQ(rt::index(after.det_type.view(), before.det_type.trimmed()), 1) << what;
  // A Laue band comes back from its WAVE_LIMITS line; otherwise both
  // limits are the WAVE line's wavelength.
  const bool laue = rt::index(before.geom.view(), "Laue") > 0;
  EXPECT_NEAR(after.lambda_min, laue ? before.lambda_min : orient.wavelength, 5e-4) << what;
  EXPECT_NEAR(after.lambda_max, laue ? before.lambda_max : orient.wavelength, 5e-4) << what;
  EXPECT_NEAR(after.dist_sdetr, before.dist_sdetr, 5e-4);
  EXPECT_EQ(after.horiz_pxel, before.horiz_pxel);
  EXPECT_EQ(after.vert_pxel, before.vert_pxel);
  EXPECT_EQ(after.num_ang, before.num_ang);
  for (int k = 1; k <= before.num_ang; ++k) {
    // The names sit in an array counted from 0 and the limits in a matrix counted from 1, hence
    // the shifted index for the same motor.
    EXPECT_EQ(after.ang_names[static_cast<std::size_t>(k - 1)], before.ang_names[static_cast<std::size_t>(k - 1)]);
    EXPECT_NEAR(after.ang_limits(k, 2), before.ang_limits(k, 2), 5e-3);
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // The setting is compared coarsely, but 0.05 still separates the 0, 1 and -1 entries of a
      // matrix like turn.
      EXPECT_NEAR(after.setting(i, j), before.setting(i, j), 0.05) << what;
      if (!laue) {
        EXPECT_NEAR(nd::current_orientation.ub(i, j), orient.ub(i, j), 1e-8) << what << i << j;
      }
    }
  EXPECT_EQ(after.det_alphas.rows(), before.det_alphas.rows()) << what;
}

TEST(NumorDataInstrument, WrittenFileReadsBack) {
  fresh_instrument();
  // The geometry is held as "4C-Diff High-Ch", already 15 characters. In the file the code and its
  // blanks come first and use up three of them, leaving the 12 of "4C-Diff High".
  nd::load_default_diffractometer();
  round_trip("four-circle");
  // The GEOM code takes room of the 15 characters read back.
  EXPECT_EQ(nd::current_instrument.geom.trimmed(), "4C-Diff High");
  fresh_instrument();
  nd::load_default_diffractometer(true, std::array<float, 2>{0.8f, 3.2f});
  round_trip("laue");  // the band comes back through WAVE_LIMITS
  // A non-identity setting: the file's UB is the one without it, so the
  // UB in use comes back as it was, not as S S UB.
  fresh_instrument();
  nd::load_default_diffractometer();
  // The instrument and the orientation each hold a setting of their own, so turn is given to both
  // before writing.
  nd::current_instrument.setting = turn;
  nd::set_orientation_ub(0.71f, default_ub, turn);
  round_trip("setting");
  const Oracle o = oracle(default_ub, turn);
  // Checked against numpy as well, because round_trip only compares with the state before writing.
  // The first row of S UB starts with -0.0671905; applying the setting twice would make it
  // 0.0989455.
  expect_matrix(nd::current_orientation.ub, o.m, 1e-6, "S UB");
}

// Both forms are compared with their goldens byte for byte, so a change in spacing or number
// format shows up here even when the file would still read back correctly.
TEST(NumorDataInstrument, WriterAndListingGoldens) {
  struct Case {
    const char* name;
    void (*setup)();
  };
  const Case cases[] = {
      {"four_circle", [] { nd::load_default_diffractometer(); }},
      {"laue", [] { nd::load_default_diffractometer(true); }},
      {"one_disp",
       [] {
         nd::load_default_diffractometer();
         nd::current_instrument.num_disp = 1;
         nd::current_instrument.disp_names[0] = "X";
         nd::current_instrument.disp_limits(1, 1) = -5.0f;
         nd::current_instrument.disp_limits(1, 2) = 12.5f;
         nd::current_instrument.disp_offsets[0] = 0.25f;
         // Pixel counts and table are shrunk together, so the dimensions written agree with the
         // table that follows them.
         nd::current_instrument.horiz_pxel = nd::current_instrument.vert_pxel = 2;
         nd::current_instrument.det_alphas.resize(2, 2, 0.5f);
       }},
      {"tall",
       [] {
         // Only the pixel count changes; det_alphas keeps the size the default gave it.
         nd::load_default_diffractometer();
         nd::current_instrument.vert_pxel = 600;
       }},
  };
  for (const Case& c : cases) {
    fresh_instrument();
    c.setup();
    const std::string file_form = write_to_file(std::string(c.name) + ".instr", true);
    const std::string listing = write_to_file(std::string(c.name) + ".lst", false);
    EXPECT_EQ(file_form, klvr_test::read_file(golden((std::string(c.name) + ".instr").c_str()))) << c.name;
    EXPECT_EQ(listing, klvr_test::read_file(golden((std::string(c.name) + ".lst").c_str()))) << c.name;
  }
}

TEST(NumorDataInstrument, DefaultDiffractometers) {
  fresh_instrument();
  // Planted before loading to show that the built-in instrument is laid over the current one and
  // does not replace it whole.
  nd::current_instrument.ang_offsets[0] = 3.0f;
  nd::load_default_diffractometer(true);
  const nd::Instrument_Setup_Type& ins = nd::current_instrument;
  EXPECT_TRUE(nd::current_instrument_set);
  EXPECT_FLOAT_EQ(ins.lambda_min, 0.7f);
  EXPECT_FLOAT_EQ(ins.lambda_max, 5.5f);
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 2.0f);
  EXPECT_EQ(ins.det_alphas.rows(), 1980);
  EXPECT_EQ(ins.det_alphas.cols(), 2560);
  // The last corner is checked to show that the table is filled to its end, about five million
  // values.
  EXPECT_FLOAT_EQ(ins.det_alphas(1980, 2560), 1.0f);
  EXPECT_FLOAT_EQ(ins.ang_offsets[0], 3.0f);  // not reset
  EXPECT_EQ(ins.ang_names[3].trimmed(), "Phi");
  // Loaded on purpose without a reset. The Laue limits survive beside the new wavelength of 0.71,
  // so whoever needs a known state must clear the instrument first, as fresh_instrument does.
  nd::load_default_diffractometer();
  EXPECT_EQ(nd::current_instrument.geom.trimmed(), "4C-Diff High-Ch");
  EXPECT_FLOAT_EQ(nd::current_instrument.lambda_max, 5.5f);  // left as it was
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 0.71f);
}

TEST(NumorDataInstrument, UpdateUbInPlace) {
  fresh_instrument();
  // The complaint is about the instrument and not the file, so that precondition is tested before
  // the file is looked at.
  nd::update_instrument_ub("any.instr", default_ub, 1.0f);
  EXPECT_EQ(nt::message(), " Current Instrument not set! (call subroutine: Read_Current_Instrm)");
  nd::load_default_diffractometer();
  nd::init_err_numor_data();
  nd::update_instrument_ub("missing.instr", default_ub, 1.0f);
  EXPECT_EQ(nt::message(), "Error opening the file: missing.instr => ZERO lines found!");
  const std::string text = klvr_test::read_file(data("full.instr"));
  // The update rewrites its file, so it works on a copy and leaves the shared fixture alone.
  klvr_test::write_file("update.instr", text);
  nd::init_err_numor_data();
  const Mat ub = Mat::rows(0.1f, 0.2f, 0.3f, 0.0f, 0.5f, 0.6f, 0.0f, 0.0f, 0.9f);
  nd::update_instrument_ub("update.instr", ub, 1.54321f);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  const auto old_lines = klvr_test::split_lines(text);
  const auto new_lines = klvr_test::read_lines("update.instr");
  const auto bak = klvr_test::read_lines("update.instr.bak");
  ASSERT_EQ(new_lines.size(), old_lines.size());
  ASSERT_EQ(bak.size(), old_lines.size());
  int changed = 0;
  for (std::size_t k = 0; k < old_lines.size(); ++k) {
    // The backup holds the old text with its lines padded to 120 characters, as are the updated
    // ones. That is why the padding is trimmed before old and new are compared.
    EXPECT_EQ(bak[k], rt::ftext(120, old_lines[k])) << k;
    EXPECT_EQ(new_lines[k].size(), 120u);
    if (rt::trim(new_lines[k]) != rt::trim(old_lines[k])) ++changed;
  }
  // One WAVE line and three matrix rows; the UBMAT line itself stays.
  EXPECT_EQ(changed, 4);
  // The indices count from 0: WAVE is the tenth line of full.instr and the first matrix row the
  // fourteenth. Adding a line above them in the fixture means changing these numbers.
  EXPECT_EQ(rt::trim(new_lines[9]), "WAVE    1.54321");
  EXPECT_EQ(rt::trim(new_lines[13]), "   0.1000000   0.2000000   0.3000000");
  EXPECT_FALSE(std::filesystem::exists("update.instr.tmp"));
  // The update changes the orientation in memory too, not just the file.
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, 1.54321f);
  // Files the update cannot place its lines in are refused untouched.
  struct Case {
    const char* text;
    const char* ending;
  };
  const Case refused[] = {{"UBMAT\n1 0 0\n0 1 0\n0 0 1\n", " => no WAVE line"},
                          {"WAVE 1.0\n", " => no UBMAT line"},
                          {"WAVE 1.0\nUBMAT\n1 0 0\n0 1 0\n", " => UBMAT without its three matrix lines"}};
  for (const Case& c : refused) {
    klvr_test::write_file("short.instr", c.text);
    nd::update_instrument_ub("short.instr", ub, 1.0f);
    EXPECT_EQ(nt::message(), std::string("Error updating the file: short.instr") + c.ending);
    // The whole text is compared, so a refused file may not even have its lines padded.
    EXPECT_EQ(klvr_test::read_file("short.instr"), c.text);
  }
}

}  // namespace
