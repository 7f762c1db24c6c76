// The time of day in seconds at known clock times, the environment
// variables read again and shown, and the operating system's box.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdlib>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/system_helpers.h"
#include "platform/runtime/clock.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// Adds the clock to what the shared fixture puts back. The test clock belongs to the runtime and
// not to the fixture object, so a time left set would still hold in the next test.
class CurvaneSystemHelpers : public CurvaneModelTest {
 protected:
  void TearDown() override {
    rt::set_test_clock(std::nullopt);
    CurvaneModelTest::TearDown();
  }
};

TEST_F(CurvaneSystemHelpers, TimeOfDayInSeconds) {
  struct Case {
    int h, m, s, ms;
    float seconds;
  };
  // Hours, minutes, seconds and milliseconds are summed: 13 * 3600 + 5 * 60 + 7 + 0.250 =
  // 47107.25. Near midnight a float moves in steps of 1/128 s, so 86399.999f is stored as 86400
  // and the comparison cannot tell the last millisecond from the full day.
  for (const Case& c : {Case{13, 5, 7, 250, 47107.25f}, Case{0, 0, 0, 0, 0.0f}, Case{23, 59, 59, 999, 86399.999f},
                        Case{0, 0, 1, 5, 1.005f}}) {
    rt::set_test_clock(rt::DateTime{2026, 12, 29, c.h, c.m, c.s, c.ms, 0});
    EXPECT_FLOAT_EQ(get_time(), c.seconds) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
  }
}

TEST_F(CurvaneSystemHelpers, EnvironmentVariablesReadAgain) {
  // The escape stands for a single backslash at the end of the value.
  setenv("CURVANE", "/opt/curvane\\", 1);
  unsetenv("TESSARO");
  EXPECT_EQ(get_environment_variables(), "\n      CURVANE:   /opt/curvane\n      TESSARO:  not defined");
  EXPECT_EQ(curvane_path_name, "/opt/curvane") << "one final backslash dropped";
  EXPECT_TRUE(curvane_getenv);
  EXPECT_FALSE(tessaro_getenv);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Curvane message: Environment variables:");

  // No fall-back on the suite's folder, unlike the start.
  unsetenv("CURVANE");
  setenv("TESSARO", "/opt/tessaro", 1);
  // Filled beforehand with the folder of TESSARO, so the empty name expected below shows that the
  // call clears it.
  curvane_path_name = "/opt/tessaro";
  EXPECT_EQ(get_environment_variables(), "\n      CURVANE:  not defined\n      TESSARO:   /opt/tessaro");
  EXPECT_EQ(curvane_path_name, "");
  EXPECT_FALSE(curvane_getenv);
  EXPECT_EQ(tessaro_path_name, "/opt/tessaro");
  unsetenv("TESSARO");
}

TEST_F(CurvaneSystemHelpers, OperatingSystemNamed) {
  // The expected text comes from the running machine, so the test holds on any kernel release.
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(get_operating_system(),
            "Your operating system is " + std::string(u.sysname) + " " + std::string(u.release));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Curvane message: OS Information");
}

}  // namespace
