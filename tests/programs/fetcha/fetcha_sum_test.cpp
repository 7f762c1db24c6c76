// The patterns of the output groups of a multi-detector powder line: the
// sum of the group's numors normalised to the monitor, read back with the
// library's pattern reader and against numpy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
namespace nt = klvr_numor_test;

// A multi-detector numor (monitor 500, 100 cells) whose cell c counts
// 10 c + 7 k.
void write_numor(const fs::path& file, int numor, int k) {
  nt::Numor_Writer w;
  w.r(numor);
  w.a(nt::first_a("QM7"));
  w.a("a QM7 test numor");
  w.s();
  w.i(nt::values<int>(31, [](int j) {
    return j == 4 ? 4 : j == 5 ? 1 : j == 9 ? 9 : j == 24 ? 100 : j >= 25 ? j : 0;
  }));
  w.f(nt::values<float>(50, [](int j) { return j == 18 ? 2.52f : j == 7 ? 5.0f : j >= 46 ? float(j) : 0.0f; }));
  // The 500 here is the monitor the oracle has hard-coded as 500.0, so the two must change
  // together.
  w.f({30000.0f, 500.0f, 12345.0f, 5000.0f});
  // The oracle rebuilds these counts with np.arange(1, 101), so c has to run from 1 to 100.
  w.i(nt::values<int>(100, [&](int c) { return 10 * c + 7 * k; }));
  w.save(file.string());
}

// Arguments are the pattern file, the monitor normalised to (0 for none) and the k of each summed
// numor. Sigma is the square root of the raw summed counts, scaled afterwards by the same factor
// as y. For monitor 1000 and k = 1 to 5, r = 1000 / 2500 = 0.4; the first cell sums to 50 + 105 =
// 155 counts, so y is 62 and sigma about 4.98.
const char* const oracle = R"(
import sys
import numpy as np
rows = [l.split() for l in open(sys.argv[1]) if l.strip() and not l[0].isalpha() and l[0] != '!']
x, y, s = np.array(rows, dtype=float).T
ks = [int(v) for v in sys.argv[3].split(',')]
counts = sum(10.0 * np.arange(1, 101) + 7 * k for k in ks)
r = float(sys.argv[2]) / (500.0 * len(ks)) if float(sys.argv[2]) > 0 else 1.0
ok = len(y) == 100 and np.allclose(y, counts * r, rtol=2e-4) and np.allclose(s, np.sqrt(counts) * r, rtol=2e-4)
print("OK" if ok else "y %s\nwant %s\ns %s\nwant %s" % (y[:4], (counts * r)[:4], s[:4], (np.sqrt(counts) * r)[:4]))
sys.exit(0 if ok else 1)
)";

TEST(FetchaSum, GroupsAreTheNormalisedSumOfTheirNumors) {
  const fs::path dir = program_test::fresh_dir("sum");
  fs::create_directories(dir / "data");
  for (int k = 1; k <= 5; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d", 300 + k);
    write_numor(dir / "data" / name, 300 + k, k);
  }
  struct Case {
    std::vector<std::string> options;
    std::string file;
    std::string monitor;
    // These are the k values, not the numor numbers: "3,4" stands for numors 303 and 304.
    std::string numors;
  };
  // With -add N 2 the five numors pair as 301+302 and 303+304, and the second pair is the one
  // checked, with a factor of 1000 / (2 * 500) = 1. Without -add, a numor's own number names its
  // pattern.
  for (const auto& c : std::vector<Case>{{{"-add", "-nor", "1000"}, "pxf_0001.xys", "1000", "1,2,3,4,5"},
                                         {{"-add", "N", "2", "-nor", "1000"}, "pxf_0002.xys", "1000", "3,4"},
                                         {{"-nor", "250"}, "pxf_000304.xys", "250", "4"},
                                         {{}, "pxf_000302.xys", "0", "2"}}) {
    std::vector<std::string> args{"-ins", "PXF", "-num", "301", "305", "-dir", "data", "-cod", "pxf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    program_test::run_in(dir, FETCHA_EXE, args, "\n");
    // All cases write into the same folder, so a file is checked before the next run can replace
    // it.
    ASSERT_TRUE(fs::exists(dir / c.file)) << c.file;
    const auto o = klvr_test::run_python_code(oracle, {(dir / c.file).string(), c.monitor, c.numors});
    EXPECT_EQ(o.status, 0) << c.file << "\n" << o.out << o.err;

    // The library's reader gets the same points back.
    klvr_pattern_files::Diffraction_Pattern pat;
    klvr_pattern_files::read_pattern_file((dir / c.file).string(), pat, "XYSIGMA");
    EXPECT_FALSE(klvr_pattern_files::err_pattern_files) << klvr_pattern_files::err_pattern_files_mess;
    EXPECT_EQ(pat.npts, 100) << c.file;
  }
  EXPECT_FALSE(fs::exists(dir / "pxf_0003.xys"));  // the incomplete last block of -add N 2
}

}  // namespace
