// Files of several patterns: the banks of ISIS profile files, the intensity
// factor, the RALF kind, and the multi-pattern entry with its modes.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// Runs the ISIS reader over fixture and scratch files and compares banks, variances, ranges and
// error text with known numbers. A Banks lends the reader three places; numpat goes in as the
// number of places and comes back as the number of banks read. The error flag, its message and its
// file-and-line text are one state shared by the whole module, so each test looks at them before
// the next read. The last test goes through the multi-pattern entry, which opens the file itself
// and picks the reader by mode.
struct Banks {
  std::array<pf::Diffraction_Pattern, 3> pats{};
  int numpat = 3;
  rt::View1<pf::Diffraction_Pattern> view() { return {pats.data(), 3}; }
};

// b.numpat is passed by reference and overwritten, so a second read needs a fresh Banks to offer
// three places again. If the file cannot be opened, the ASSERT leaves read_with only: the caller
// carries on with b untouched.
void read_isis(const std::string& file, Banks& b) {
  read_with([&](int u) { pf::read_pattern_isis(u, b.view(), b.numpat); }, file);
}

// Compares the first v.size() points and no more, so the number of points has to be checked apart
// from this. The vector counts from 0 and the pattern arrays from 1, hence the + 1.
void expect_values(const rt::Array1<float>& a, const std::vector<float>& v) {
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(a(static_cast<int>(i) + 1), v[i]) << "point " << i + 1;
}

TEST(PatternFilesIsis, IntensityFactorAndVariances) {
  Banks b;
  read_isis(fixture("isis_facy.dat"), b);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(b.numpat, 2);
  const pf::Diffraction_Pattern& p1 = b.pats[0];
  const pf::Diffraction_Pattern& p2 = b.pats[1];
  EXPECT_EQ(p1.title.trimmed(), "ISIS profile with fac_y");
  EXPECT_EQ(p2.title.trimmed(), "ISIS profile with fac_y");
  // Bank 1 ends at its line of zeros; the point after it is not read.
  EXPECT_EQ(p1.npts, 4);
  expect_values(p1.y, {3.75f, 5.0f, 6.25f, 7.5f});
  // (2.5 sigma)^2, or fac_y where that is below 0.1.
  expect_values(p1.variance, {2.5f, 0.25f, 2.5f, 2.5f});
  EXPECT_FLOAT_EQ(p1.xmin, 1000.0f);
  EXPECT_FLOAT_EQ(p1.xmax, 1030.0f);
  EXPECT_FLOAT_EQ(p1.step, 10.0f);
  // The four points are evenly spaced, (1030 - 1000) / 3 = 10, but the reader still leaves the
  // flag false.
  EXPECT_FALSE(p1.constant_step);
  // Bank 2: the sum of the variances is below 0.1, so variance = |y|.
  EXPECT_EQ(p2.npts, 3);
  expect_values(p2.variance, {1.25f, 1.75f, 2.25f});
  EXPECT_FLOAT_EQ(p2.step, 20.0f);
  EXPECT_FLOAT_EQ(p2.ymin, 1.25f);
  EXPECT_FLOAT_EQ(p2.ymax, 2.25f);
}

TEST(PatternFilesIsis, DefaultFactorAndZeroSigmas) {
  Banks b;
  read_isis(fixture("isis_plain.dat"), b);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(b.numpat, 2);
  expect_values(b.pats[0].y, {1500.0f, 2000.0f, 2500.0f, 3000.0f});
  // The default factor is 1000: a sigma of 0.2 gives (1000 * 0.2)^2 = 40000, while 0.01 is below
  // 0.1 and is replaced by the factor itself.
  expect_values(b.pats[0].variance, {10000.0f, 40000.0f, 1000.0f, 10000.0f});  // sigma 0.0001: v 0.01
  // The fallback to |y| is decided for each bank: bank 1 of the same file keeps the variances from
  // its sigmas.
  expect_values(b.pats[1].variance, {500.0f, 700.0f, 900.0f});
}

TEST(PatternFilesIsis, RalfKindDecidedPerFile) {
  Banks b;
  read_isis(fixture("isis_ralf.dat"), b);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(b.numpat, 2);
  const pf::Diffraction_Pattern& p = b.pats[0];
  EXPECT_EQ(p.npts, 4);  // the blank line ends the bank; the last point dropped
  expect_values(p.y, {1.0f, 0.5f, 0.25f, 0.125f});
  EXPECT_FLOAT_EQ(p.xmax, 8.0f);
  EXPECT_FLOAT_EQ(p.step, 5.0f);
  EXPECT_EQ(b.pats[1].npts, 1);
  EXPECT_FLOAT_EQ(b.pats[1].y(1), 1.0f);

  // An ordinary file read next is not divided.
  Banks c;
  // The order matters: read after the RALF file, this one would show a kind carried over from the
  // previous read.
  read_isis(fixture("isis_plain.dat"), c);
  EXPECT_EQ(c.pats[0].npts, 4);
  EXPECT_FLOAT_EQ(c.pats[0].y(1), 1500.0f);
}

TEST(PatternFilesIsis, BanksAndPlaces) {
  // No bank line: nothing allocated, no error.
  Banks b;
  read_isis(scratch("nobank.dat", "title\n1 2 3\n"), b);
  EXPECT_FALSE(pf::err_pattern_files);
  // A file without banks is told by the count alone, since the error flag stays false.
  EXPECT_EQ(b.numpat, 0);
  EXPECT_FALSE(b.pats[0].alloc_y);

  // Three banks and two places.
  Banks c;
  // The limit is numpat and not the length of the view, which still has three places.
  c.numpat = 2;
  c.pats[0].tsample = 5.0f;
  read_isis(scratch("three.dat", "t\nBANK 1\n1 1 1\nBANK 2\n1 1 1\nBANK 3\n1 1 1\n"), c);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(message(), " Error in Intensity file, wrong number of patterns !");
  EXPECT_EQ(c.numpat, 2);
  EXPECT_FALSE(c.pats[0].alloc_y);
  // A failed read resets the patterns all the same: the 5.0 set above is gone although no array
  // was allocated.
  EXPECT_EQ(c.pats[0].tsample, 0.0f);

  // A bank line followed at once by the next has no line to allocate.
  Banks d;
  read_isis(scratch("empty_bank.dat", "t\nBANK 1\nBANK 2\n1 1 1\n"), d);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(message(), " Attempt to allocate Diffraction_Pattern with 0-dimension");
}

TEST(PatternFilesIsis, BadLinesNameFileAndLine) {
  struct Case {
    std::string what, text;
    int line, points_before;
  };
  const std::vector<Case> cases = {
      {"a line of two numbers", "t\nBANK 1\n1 1 1\n2 2\n", 4, 1},
      {"a blank line in an ordinary file", "t\nBANK 1\n1 1 1\n\n2 2 2\n", 4, 1},
      {"a word", "t\nBANK 1\n1 1 1\n2 two 2\n", 4, 1},
      {"a slash ends the line", "t\nBANK 1\n1 1 /\n", 3, 0},
      {"a NaN", "t\nBANK 1\n1 1 1\n2 2 1\nBANK 2\n3 NaN 3\n", 6, 0},
      {"RALF abscissae not increasing", "t\nBANK 1 RALF\n1 1 1\n1 1 1\n", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Banks b;
    read_isis(scratch("bad.dat", c.text), b);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), " Error reading an ISIS profile DATA file");
    EXPECT_EQ(pf::err_pattern_files_where, where("bad.dat", c.line));
  }
}

TEST(PatternFilesIsis, MultiEntryModes) {
  Banks b;
  pf::read_pattern_file_multi(fixture("isis_facy.dat"), b.view(), b.numpat, "isis");
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(b.numpat, 2);
  // The loop covers all three places though two banks were read: the entry fills in these headings
  // for the unused place too.
  for (const pf::Diffraction_Pattern& p : b.pats) {
    EXPECT_EQ(p.pattern_kind.trimmed(), "neutrons_tof");
    EXPECT_EQ(p.scat_var.trimmed(), "TOF");
    EXPECT_EQ(p.legend_y, rt::ftext(30, "Intensity (arb. units)"));
    EXPECT_EQ(p.instr.view(), rt::ftext(20, " 14  - isis"));
    EXPECT_EQ(p.file_name.trimmed(), "isis_facy.dat");
    EXPECT_EQ(p.file_path.trimmed(), fixture("").substr(0, fixture("").size()));
  }

  struct Case {
    std::string file;
    std::optional<std::string> mode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing.dat", "ISIS", " The file missing.dat doesn't exist"},
      {fixture("isis_facy.dat"), "XYSIGMA", ""},
      {fixture("isis_facy.dat"), "gsas", ""},
      {fixture("isis_facy.dat"), std::nullopt, ""},
      {fixture("isis_facy.dat"), "ISISX", "Invalid Mode"},
  };
  // The first case leaves the error set and the second expects none, so the entry has to clear the
  // state at its start. Known modes without a multi-pattern reader here, and no mode at all,
  // return with no error and numpat as it was.
  for (const Case& c : cases) {
    Banks d;
    if (c.mode) pf::read_pattern_file_multi(c.file, d.view(), d.numpat, *c.mode);
    else
      pf::read_pattern_file_multi(c.file, d.view(), d.numpat);
    EXPECT_EQ(message(), c.message) << c.mode.value_or("(none)");
    EXPECT_EQ(pf::err_pattern_files, !c.message.empty());
    EXPECT_EQ(d.numpat, 3);  // read nothing
  }
}

}  // namespace
