// The main of every test executable. Before any test runs it moves into the
// executable's scratch directory (KLVR_TEST_WORK_DIR, set by the build), so
// whatever a test writes under a relative name lands there, whether the
// executable is started by CTest or by hand from another directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path work(KLVR_TEST_WORK_DIR);
  std::error_code ec;
  std::filesystem::create_directories(work, ec);
  if (!ec) std::filesystem::current_path(work, ec);
  if (ec) {
    std::fprintf(stderr, "cannot enter the scratch directory %s: %s\n", work.c_str(), ec.message().c_str());
    return 2;
  }
  return RUN_ALL_TESTS();
}
