// The fixture of the result readers' tests: the readers' fixture (a fresh
// start of 15 slots of 100 points, boxes recorded, checksums of what is
// loaded) with a result loaded by lecture_rietveld_file.
#pragma once

#include <string>
#include <vector>

#include "curvane/model/results/results_reading.h"
#include "curvane/model/results/results_state.h"
#include "tests/curvane/model/files/files_fixture.h"

class CurvaneResultsTest : public CurvaneFilesTest {
 protected:
  void SetUp() override {
    CurvaneFilesTest::SetUp();
    curvane::results_hooks = {};
    curvane::exclude_CELL_from_title = false;
    curvane::run_Curvane_by_command_line = false;
  }
  void TearDown() override {
    curvane::results_hooks = {};
    CurvaneFilesTest::TearDown();
  }
  static bool load_result(const std::string& name, int format, const std::string& text) {
    write(name, text);
    return load_result(name, format);
  }
  static bool load_result(const std::string& name, int format) {
    curvane::current_file_name = name;
    curvane::Num_file_format = format;
    curvane::lecture_rietveld_file();
    return curvane::Lecture_ok;
  }
  // A table of files refused as the format: for each, over one loaded
  // pattern, a box naming the file and holding the expected text, the
  // general failure box, and the pattern kept (checksum).
  struct Refused {
    const char* name;
    std::string text;
    const char* expected;
  };
  void expect_refused(const std::string& file, int format, const std::vector<Refused>& cases) {
    expect_refused_by(file, cases, [&](const Refused& c) { return load_result(file, format, c.text); }, true);
  }
  // The same with the reading of a reader of its own (load: the case's
  // file written and read; Lecture_ok); general_box: the dispatcher's
  // "Problem reading the data file" box follows the reader's.
  template <class Load>
  void expect_refused_by(const std::string& file, const std::vector<Refused>& cases, Load load, bool general_box) {
    for (const Refused& c : cases) {
      SCOPED_TRACE(c.name);
      fresh(15, 100);
      ASSERT_TRUE(load_one_pattern());
      const std::string before = loaded_state();
      boxes.clear();
      EXPECT_FALSE(load(c));
      EXPECT_EQ(loaded_state(), before);
      const std::string shown = all_boxes();
      EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
      EXPECT_NE(shown.find(file), std::string::npos) << shown;
      if (general_box)
        EXPECT_NE(shown.find("Problem reading the data file: erroneous format ?"), std::string::npos) << shown;
      EXPECT_FALSE(curvane::file_type.RIETVELD);
    }
  }
  // One pattern of free columns loaded, to see that a refused result
  // leaves it.
  bool load_one_pattern() { return load("before.dat", 1, "1 10\n2 20\n3 15\n4 12\n"); }
};
