// Every fixture of make_patterns.py, one file per format number and per
// layout of the free columns, reads to the X, Y and sigma that numpy
// computed from the same numbers, to single precision; and each of them cut
// after every one of its lines is refused naming the file and a line, or
// read whole (a file that holds its points to its end, as a file of free
// columns does, read up to the cut); and each with one line spoiled (its
// first number written as a word) is refused naming the file and a line, or
// read as the intact file is (a line that holds no data).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/files.h"
#include "tests/support/number_words.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

struct Expected_Pattern {
  std::vector<float> x, y, s;
  bool has_sigma = false;
};
struct Expected_Case {
  std::string file;
  int format = 0;
  std::vector<Expected_Pattern> patterns;
};

std::vector<Expected_Case> make_fixtures(const std::string& folder) {
  std::vector<Expected_Case> cases;
  std::istringstream in(CurvaneFilesTest::pattern_fixtures(folder));
  std::string word;
  while (in >> word) {
    if (word == "case") {
      Expected_Case c;
      int n = 0;
      in >> c.file >> c.format >> n;
      cases.push_back(c);
    } else if (word == "pattern") {
      int k = 0, n = 0, with = 0;
      in >> k >> n >> with;
      Expected_Pattern p;
      p.has_sigma = with != 0;
      for (int i = 0; i < n; ++i) {
        double x, y, s;
        in >> x >> y >> s;
        p.x.push_back(float(x));
        p.y.push_back(float(y));
        p.s.push_back(float(s));
      }
      cases.back().patterns.push_back(p);
    }
  }
  return cases;
}

bool near(float a, float b) { return std::abs(a - b) <= 2e-6f * std::max(1.0f, std::abs(b)); }

class CurvaneFilesFixtures : public CurvaneFilesTest {};

TEST_F(CurvaneFilesFixtures, EachFormatReadsToTheValuesOfItsLayout) {
  const std::vector<Expected_Case> cases = make_fixtures("fixtures");
  ASSERT_GE(cases.size(), 20u);
  for (const Expected_Case& c : cases) {
    SCOPED_TRACE(c.file);
    fresh(15, 100);
    boxes.clear();
    ASSERT_TRUE(load("fixtures/" + c.file, c.format)) << all_boxes();
    ASSERT_EQ(Npat, static_cast<int>(c.patterns.size()));
    for (int p = 1; p <= Npat; ++p) {
      const Expected_Pattern& e = c.patterns[static_cast<std::size_t>(p - 1)];
      ASSERT_EQ(nombre_de_points(p), static_cast<int>(e.x.size())) << "pattern " << p;
      EXPECT_EQ(static_cast<bool>(sigma(p)), e.has_sigma) << "pattern " << p;
      const int column = sigma_arrays ? p : 1;
      for (int i = 1; i <= nombre_de_points(p); ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        EXPECT_PRED2(near, X(i, p), e.x[k]) << "X point " << i << " of pattern " << p;
        EXPECT_PRED2(near, Y(i, p), e.y[k]) << "Y point " << i << " of pattern " << p;
        if (e.has_sigma) EXPECT_PRED2(near, sigY(i, column), e.s[k]) << "sigma point " << i << " of pattern " << p;
      }
    }
    EXPECT_TRUE(boxes.empty()) << all_boxes();
  }
}

TEST_F(CurvaneFilesFixtures, EveryFileCutAfterEachLineIsRefusedOrReadWhole) {
  const std::vector<Expected_Case> cases = make_fixtures("cut_fixtures");
  ASSERT_GE(cases.size(), 20u);
  // The files that hold their points to their end, with no count or range
  // that announces them.
  const std::set<std::string> to_the_end = {"two_columns.dat", "three_columns.xy", "one_column.dat",
                                            "many_columns.dat", "xydata.xys",      "general.INT",
                                            "igor.int",         "dashes.dat",      "diffax.spc",
                                            "rint.txt",         "scan.dql",        "isis.dat",
                                            "isis_ralf.dat"};
  for (const Expected_Case& c : cases) {
    const std::vector<std::string> lines = klvr_test::read_lines("cut_fixtures/" + c.file);
    const std::size_t ext = c.file.find('.');
    const std::string cut_name = "cut" + (ext == std::string::npos ? std::string() : c.file.substr(ext));
    for (std::size_t keep = 1; keep < lines.size(); ++keep) {
      SCOPED_TRACE(c.file + " cut after line " + std::to_string(keep));
      std::string text;
      for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
      fresh(15, 100);
      boxes.clear();
      if (!load(cut_name, c.format, text)) {
        const std::string said = all_boxes();
        EXPECT_NE(said.find(cut_name), std::string::npos) << said;
        // A file cut before its first point has no line to name.
        if (said.find("contains no data") == std::string::npos)
          EXPECT_NE(said.find("line "), std::string::npos) << said;
        continue;
      }
      ASSERT_LE(Npat, static_cast<int>(c.patterns.size()));
      for (int p = 1; p <= Npat; ++p) {
        const Expected_Pattern& e = c.patterns[static_cast<std::size_t>(p - 1)];
        const int n = nombre_de_points(p);
        if (to_the_end.count(c.file) == 0)
          EXPECT_EQ(n, static_cast<int>(e.x.size())) << "pattern " << p << " read in part without a word";
        ASSERT_LE(n, static_cast<int>(e.x.size())) << "pattern " << p;
        for (int i = 1; i <= n; ++i) {
          EXPECT_PRED2(near, X(i, p), e.x[static_cast<std::size_t>(i - 1)]) << "X point " << i << " of pattern " << p;
          EXPECT_PRED2(near, Y(i, p), e.y[static_cast<std::size_t>(i - 1)]) << "Y point " << i << " of pattern " << p;
        }
      }
    }
  }
}

// The loaded patterns' points and sigmas (not their titles).
std::string points_state() {
  std::string t = std::to_string(Npat);
  for (int p = 1; p <= Npat; ++p) {
    t += "|" + std::to_string(nombre_de_points(p)) + ":";
    const int column = sigma_arrays ? p : 1;
    for (int i = 1; i <= nombre_de_points(p); ++i)
      t += " " + std::to_string(X(i, p)) + "," + std::to_string(Y(i, p)) + "," + std::to_string(sigY(i, column));
  }
  return t;
}

TEST_F(CurvaneFilesFixtures, EveryFileWithALineSpoiledIsRefusedOrReadAsIntact) {
  const std::vector<Expected_Case> cases = make_fixtures("spoilt_fixtures");
  ASSERT_GE(cases.size(), 20u);
  for (const Expected_Case& c : cases) {
    fresh(15, 100);
    ASSERT_TRUE(load("spoilt_fixtures/" + c.file, c.format)) << c.file;
    const std::string intact = points_state();
    const std::string whole = klvr_test::read_file("spoilt_fixtures/" + c.file);
    const std::vector<std::string> lines = klvr_test::split_lines(whole);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string spoiled = klvr_test::first_number_spoiled(lines[k]);
      if (spoiled == lines[k]) continue;
      SCOPED_TRACE(c.file + " line " + std::to_string(k + 1) + ": " + spoiled.substr(0, 80));
      std::string text;
      for (std::size_t i = 0; i < lines.size(); ++i) text += (i == k ? spoiled : lines[i]) + "\n";
      klvr_test::write_file("spoilt_fixtures/" + c.file, text);
      fresh(15, 100);
      boxes.clear();
      if (load("spoilt_fixtures/" + c.file, c.format)) {
        EXPECT_EQ(points_state(), intact) << "read as another pattern: " << all_boxes();
      } else {
        const std::string said = all_boxes();
        EXPECT_NE(said.find(c.file), std::string::npos) << said;
        EXPECT_NE(said.find("line "), std::string::npos) << said;
      }
    }
    klvr_test::write_file("spoilt_fixtures/" + c.file, whole);
  }
}

}  // namespace
