// Helpers of the geometry tests: golden files and output written on a unit.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace klvr_geometry_test {

// The text of a golden file of these tests.
inline std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/geometry/golden/" + name));
}

// What a routine writes on a unit opened on a scratch file.
inline std::string on_unit(const std::string& file, const std::function<void(int)>& write, int unit) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(unit, file, opt), 0);
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_file(file);
}

}  // namespace klvr_geometry_test
