// The two GSAS readers, the library's (read_pattern_file with "GSAS" and
// "GSASTOFn") and the refinement program's (INSTR 12), on the same files:
// the STD, ESD and ALT (CONST and RALF) banks give the same points, and a
// bank of a data type neither reads (FXYE) is refused by both, the file and
// its BANK line named, after a heading longer than seven lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;
namespace pf = klvr_pattern_files;

// Four time-of-flight banks, one of each kind, with decimal points in every
// field (the readers differ on implied decimals, not on written ones).
const std::string tof_banks =
    "Four banks\n"
    "BANK 1 5 1 CONST 1000.0 2.0 0 0 STD\n"
    "   100.0   200.0   300.0   400.0   500.0\n"
    "BANK 2 4 1 CONST 1000.0 2.0 0 0 ESD\n"
    "   100.0    10.0   200.0    15.0   300.0    20.0   400.0    25.0\n"
    "BANK 3 3 1 CONST 100.0 1.0 0 0 ALT\n"
    " 3200.00 100.00 10.0 3232.00 200.00 15.0 3264.00 300.00 20.0\n"
    "BANK 4 4 1 RALF 3200.0 64.0 0 0 ALT\n"
    " 3200.00 100.00 10.0 3264.00 200.00 15.0 3392.00 300.00 20.0 3520.00 400.00 25.0\n";

// The library's points of the file in the mode.
pf::Diffraction_Pattern library_read(const std::string& file, const std::string& mode) {
  pf::Diffraction_Pattern p;
  pf::read_pattern_file(file, p, mode);
  return p;
}

void expect_same_points(const pf::Diffraction_Pattern& lib, int p) {
  ASSERT_FALSE(pf::err_pattern_files) << rt::trim(pf::err_pattern_files_mess);
  ASSERT_EQ(lib.npts, npts(p));
  for (int i = 1; i <= lib.npts; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_FLOAT_EQ(lib.x(i), txv(i, p));
    EXPECT_FLOAT_EQ(lib.y(i), y(i, p));
    EXPECT_FLOAT_EQ(lib.variance(i), var(i, p));
  }
}

TEST(GsasReaders, SameBankSamePoints) {
  // The library first: the refinement program keeps the file open from
  // one bank to the next.
  const std::string stem = scratch_file("four_banks", tof_banks, ".gsa");
  std::vector<pf::Diffraction_Pattern> banks;
  for (int p = 1; p <= 4; ++p) banks.push_back(library_read(stem + ".gsa", "GSASTOF" + std::to_string(p)));
  start_run(4);
  for (int p = 1; p <= 4; ++p) set_pattern(p, 12, stem, ".gsa", -1);
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE("bank " + std::to_string(p));
    ASSERT_TRUE(read(p)) << stop_text;
    expect_same_points(banks[static_cast<std::size_t>(p - 1)], p);
  }
  EXPECT_EQ(npts(4), 3);  // RALF: the last point has no bin width

  // Constant wavelength: hundredths of a degree, counters in the records.
  const std::string cw = scratch_file(
      "cw_bank", "Two-theta bank\nBANK 1 4 1 CONST 1000.0 2.0 0 0 STD\n 1 100.0 2 200.0 1 300.0 4 400.0\n", ".gsa");
  const pf::Diffraction_Pattern two_theta = library_read(cw + ".gsa", "GSAS");
  start_run(1);
  set_pattern(1, 12, cw, ".gsa");
  ASSERT_TRUE(read(1)) << stop_text;
  expect_same_points(two_theta, 1);
  EXPECT_EQ(column(var, 1, 4), (std::vector<float>{100, 100, 300, 100}));
}

TEST(GsasReaders, BothRefuseAnFxyeBankNamingFileAndLine) {
  // An instrument's heading of thirteen lines; the BANK line is line 14.
  std::string text = "FXYE bank\n";
  for (int k = 2; k <= 13; ++k) text += "# heading line " + std::to_string(k) + "\n";
  text +=
      "BANK 1 3 1 SLOG 1000.0 1002.0 1.0e-3 0 FXYE\n   1000.0   5.0   2.2\n   1001.0   6.0   2.4\n   1002.0   7.0   "
      "2.6\n";
  const std::string stem = scratch_file("fxye_bank", text, ".gsa");
  const std::string message = " => Only DATTYP=STD, ESD or ALT is allowed";

  const pf::Diffraction_Pattern lib = library_read(stem + ".gsa", "GSASTOF1");
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(rt::trim(pf::err_pattern_files_mess), message);
  const std::string& where = pf::err_pattern_files_where;
  EXPECT_NE(where.find("fxye_bank.gsa"), std::string::npos) << where;
  EXPECT_TRUE(where.ends_with("  line: 14")) << where;
  EXPECT_EQ(lib.npts, 0);  // no point it did not read

  start_run(1);
  set_pattern(1, 12, stem, ".gsa", -1);
  EXPECT_FALSE(read(1));
  EXPECT_EQ(stop_text, message);
  EXPECT_TRUE(stop_names_line(14));
}

}  // namespace
