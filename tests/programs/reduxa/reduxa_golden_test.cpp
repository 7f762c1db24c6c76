// A small reduction whose .int, .rej and listing tail equal the files that
// golden/make_golden.py had gfortran print with the values worked out by
// hand.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/runtime/format.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// One record of layout HKL_T 4. The columns are fixed, and intensity, sigma and angles keep two
// decimals; the second angle is half of tt and the last two are zero.
std::string code4(int numor, int h, int k, int l, float i, float s, float tt) {
  return rt::fmt("(i6,3i4,2f10.2,4f8.2)", numor, h, k, l, i, s, tt, tt / 2, 0.0f, 0.0f) + "\n";
}

TEST(ReduxaGolden, IntRejAndListingOfAHandWorkedReduction) {
  const fs::path dir = fs::current_path() / "golden";
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "t.red", "TITLE golden\nINPFIL t.hkl\nOUTFIL t\nHKL_T 4\nSPGR P 21/c\nWARN 0.18\n");
  // Seven observations cover the cases: (0 1 0) is absent in P 21/c, and two pairs of equivalents
  // merge. The pairs deviate from their means by 20/120 = 0.167 and 10/50 = 0.2, on either side of
  // WARN 0.18.
  klvr_test::write_file(dir / "t.hkl", code4(1, 1, 0, 0, 100, 10, 10) + code4(2, -1, 0, 0, 140, 10, 10.05f) +
                                           code4(3, 0, 1, 0, 50, 5, 12) + code4(4, 0, 0, 2, 30, 3, 14) +
                                           code4(5, 2, 0, 0, 80, 8, 20) + code4(6, 1, 1, 0, 40, 4, 21) +
                                           code4(7, 1, -1, 0, 60, 4, 21.1f));
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const auto r = klvr_test::run_process(REDUXA_EXE, {"t"}, "\n");
  fs::current_path(back);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string gold = "tests/programs/reduxa/golden/";
  EXPECT_EQ(klvr_test::read_file(dir / "t.int"), klvr_test::read_file(klvr_test::source_path(gold + "golden.int")));
  EXPECT_EQ(klvr_test::read_file(dir / "t.rej"), klvr_test::read_file(klvr_test::source_path(gold + "golden.rej")));
  const std::string out = klvr_test::read_file(dir / "t.out");
  // Only the listing from this heading on is compared, so text before it may change freely. The
  // assertion must precede substr, which throws when given npos.
  const std::size_t tail = out.find("    DETAILED TREATMENT");
  ASSERT_NE(tail, std::string::npos);
  EXPECT_EQ(out.substr(tail), klvr_test::read_file(klvr_test::source_path(gold + "golden_tail.out")));
}

}  // namespace
