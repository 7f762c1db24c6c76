// What lumeno's routines write on the console (unit 6) while f runs, as
// lines: unit 6 is opened on a file of the scratch directory meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace lumn_test {

inline std::vector<std::string> console_lines(const std::function<void()>& f) {
  rt::OpenOptions out;
  out.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(6, "console.txt", out), 0);
  f();
  rt::close_unit(6);
  return klvr_test::read_lines("console.txt");
}

}  // namespace lumn_test
