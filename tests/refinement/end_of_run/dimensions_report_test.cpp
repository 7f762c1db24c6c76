// The dimensions and memory report: the report of a run with the standard
// limits against a golden file written by gfortran, and a memory count too
// large for its field.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

std::vector<std::string> report(const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, name, o);
  report_dimensions(7);
  rt::close_unit(7);
  return klvr_test::read_lines(name);
}

TEST(EndOfRunDimensions, StandardLimitsMatchGolden) {
  run_dimensions = Run_Dimensions{};
  run_dimensions.maxpoint = 70000;
  run_dimensions.maxreflx = 20000;
  run_dimensions.maxparam = 500;
  run_dimensions.maxoverl = 2024;
  EXPECT_EQ(report("dims.out"),
            klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/dimensions.out")));
}

TEST(EndOfRunDimensions, MemoryOfMoreThanNineDigitsIsWrittenWhole) {
  run_dimensions = Run_Dimensions{};
  run_dimensions.allocated_bytes = 1600000000LL;  // MaxPARAM = 20000: RJAC alone
  const auto lines = report("big.out");
  EXPECT_EQ(lines[6], " => Total approximate array memory (dynamic + static): 1619038868 bytes");
}

}  // namespace
