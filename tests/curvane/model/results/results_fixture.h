// The fixture of the result readers' tests: the readers' fixture (a fresh
// start of 15 slots of 100 points, boxes recorded, checksums of what is
// loaded) with a result loaded by lecture_rietveld_file.
#pragma once

#include <string>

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
  // One pattern of free columns loaded, to see that a refused result
  // leaves it.
  bool load_one_pattern() { return load("before.dat", 1, "1 10\n2 20\n3 15\n4 12\n"); }
};
