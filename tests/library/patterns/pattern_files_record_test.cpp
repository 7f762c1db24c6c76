// The pattern record: its default state, allocation and release of its
// arrays, and the module's error state.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using klvr_pattern_files_test::message;

// Follows a pattern record from its empty state through allocation, reallocation and release, and
// checks the splitting of file names. The alloc_ and has_ flags are stored beside the arrays, so
// the tests compare them with what is really allocated. npts is a separate field as well and can
// differ from the size of the arrays. The error state belongs to the module and not to a pattern:
// it lasts until init_err_pattern_files clears it.
TEST(PatternFilesRecord, DefaultState) {
  const pf::Diffraction_Pattern p;
  EXPECT_TRUE(p.legend_y.empty());  // no default: empty, not blank
  EXPECT_EQ(p.title.view(), std::string(180, ' '));
  EXPECT_EQ(p.file_path.view(), std::string(512, ' '));
  EXPECT_EQ(p.npts, 0);
  EXPECT_EQ(p.xmin, 0.0f);
  EXPECT_FALSE(p.constant_step || p.has_y || p.alloc_x || p.alloc_status);
  EXPECT_FALSE(p.x.allocated() || p.y.allocated() || p.n_contrib.allocated());
}

TEST(PatternFilesRecord, AllocateZeroKeepsArraysAndSetsError) {
  // The flag outlives a test, so an earlier failure in the same process could still be set here.
  pf::init_err_pattern_files();
  pf::Diffraction_Pattern p;
  pf::allocate_diffraction_pattern(p, 5);
  p.y(3) = 7.0f;
  pf::allocate_diffraction_pattern(p, 0);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(pf::err_pattern_files_mess, rt::ftext(150, " Attempt to allocate Diffraction_Pattern with 0-dimension "));
  EXPECT_EQ(p.npts, 0);
  // After the refused call npts is 0 while the arrays keep their five elements and values, so
  // loops have to run to npts and not to the size.
  ASSERT_EQ(p.y.size(), 5);
  EXPECT_EQ(p.y(3), 7.0f);
  // The flag stays until the next clearing; a later allocation does not clear it.
  pf::allocate_diffraction_pattern(p, 4);
  EXPECT_TRUE(pf::err_pattern_files);
  pf::init_err_pattern_files();
  EXPECT_FALSE(pf::err_pattern_files);
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(pf::err_pattern_files_where.empty());
}

TEST(PatternFilesRecord, SecondAllocationResetsEveryArray) {
  pf::Diffraction_Pattern p;
  p.title = "kept";
  p.constant_step = true;
  pf::allocate_diffraction_pattern(p, 3);
  // Values other than the defaults go into each array, so that one left out of the reset would
  // show.
  p.y(1) = p.x(2) = p.variance(3) = p.ycalc(1) = p.bgr(2) = 9.0f;
  p.point_status(1) = 5;
  p.n_contrib(2) = 4;
  // Setting npts alone resizes nothing; the call without a count then takes 6 from it, in place of
  // the 3 allocated before.
  p.npts = 6;
  pf::allocate_diffraction_pattern(p);  // the stored count
  for (const auto* a : {&p.x, &p.y, &p.variance, &p.ycalc, &p.bgr}) {
    ASSERT_EQ(a->size(), 6);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ((*a)(i), 0.0f);
  }
  for (int i = 1; i <= 6; ++i) {
    // The status of a point starts at 1, unlike the other arrays, which start at 0.
    EXPECT_EQ(p.point_status(i), 1);
    EXPECT_EQ(p.n_contrib(i), 0);
  }
  EXPECT_TRUE(p.has_y && p.has_ycalc && p.has_bgr && p.has_variance);
  EXPECT_TRUE(p.alloc_x && p.alloc_y && p.alloc_ycalc && p.alloc_bgr && p.alloc_variance && p.alloc_status);
  // Allocation touches the arrays, their flags and the count; the descriptive fields survive it.
  EXPECT_EQ(p.title.trimmed(), "kept");
  EXPECT_TRUE(p.constant_step);
}

TEST(PatternFilesRecord, ReleaseByUse) {
  struct Case {
    std::string use;
    bool ycalc, bgr, variance, status;  // kept
  };
  // Case and trailing blanks do not matter, but the whole word does: DATASET is not cut to DATAS
  // and frees nothing. DATAS differs from DATA in keeping the variances, and a word that is not
  // known frees nothing and is no error.
  const std::vector<Case> cases = {
      {"DATA", false, false, false, false},     {"data", false, false, false, false},
      {"DATA    ", false, false, false, false}, {"DATAS", false, false, true, false},
      {"RIETV", true, true, true, false},       {"GRAPH", false, false, true, true},
      {"DATASET", true, true, true, true},      {"", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("use '" + c.use + "'");
    pf::Diffraction_Pattern p;
    pf::allocate_diffraction_pattern(p, 4);
    pf::release_pattern_arrays(p, c.use);
    EXPECT_EQ(p.ycalc.allocated(), c.ycalc);
    EXPECT_EQ(p.alloc_ycalc, c.ycalc);
    EXPECT_EQ(p.has_ycalc, c.ycalc);
    EXPECT_EQ(p.bgr.allocated(), c.bgr);
    EXPECT_EQ(p.alloc_bgr, c.bgr);
    EXPECT_EQ(p.has_bgr, c.bgr);
    EXPECT_EQ(p.variance.allocated(), c.variance);
    EXPECT_EQ(p.alloc_variance, c.variance);
    EXPECT_EQ(p.has_variance, c.variance);
    EXPECT_EQ(p.point_status.allocated(), c.status);
    EXPECT_EQ(p.alloc_status, c.status);
    // Never freed by any use.
    EXPECT_TRUE(p.x.allocated() && p.y.allocated() && p.n_contrib.allocated());
    EXPECT_TRUE(p.alloc_x && p.alloc_y && p.has_y);
  }
  // Releasing arrays already gone changes nothing.
  pf::Diffraction_Pattern q;
  pf::release_pattern_arrays(q, "DATA");
  EXPECT_FALSE(q.alloc_ycalc);
}

TEST(PatternFilesRecord, FileNameSplitAtEitherSeparator) {
  struct Case {
    std::string given, name, path;
  };
  // The split is at the last separator of either kind, so "a/b\c.dat" is cut at the backslash. The
  // path keeps its closing separator, trailing blanks of the name are dropped, and a bare name
  // gets "./".
  const std::vector<Case> cases = {
      {"C:\\data\\run1.dat", "run1.dat", "C:\\data\\"},
      {"/home/u/run1.dat  ", "run1.dat", "/home/u/"},
      {"a/b\\c.dat", "c.dat", "a/b\\"},
      {"run1.dat", "run1.dat", "./"},
  };
  for (const Case& c : cases) {
    pf::Diffraction_Pattern p;
    pf::set_pattern_file_name(p, c.given);
    EXPECT_EQ(p.file_name.trimmed(), c.name) << c.given;
    EXPECT_EQ(p.file_path.trimmed(), c.path) << c.given;
  }
}

}  // namespace
