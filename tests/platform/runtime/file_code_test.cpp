// The code of a file name: the extension sought in the file-name part
// only, so a dot in a folder name never splits a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/file_code.h"

namespace {

TEST(RuntimeFileCode, DotOfTheFileNamePartOnly) {
  struct Case {
    std::string name, first, last;
  };
  const std::vector<Case> cases = {
      {"nacl", "nacl", "nacl"},
      {"nacl.pcr", "nacl", "nacl"},
      {"a.b.pcr", "a", "a.b"},
      // A dot in a folder name: the name has no extension (gofar, normode,
      // wavect and corpex took "job" or the whole path for the code).
      {"job.v2/nacl", "job.v2/nacl", "job.v2/nacl"},
      {"job.v2/nacl.qzf", "job.v2/nacl", "job.v2/nacl"},
      // Save As of a name typed without ".pcr" in /data/run.v2 wrote
      // /data/run.pcr.
      {"/data/run.v2/nacl", "/data/run.v2/nacl", "/data/run.v2/nacl"},
      {"/data/a.b.pcr", "/data/a", "/data/a.b"},
      {"/data/lab", "/data/lab", "/data/lab"},
      {"..\\runs.1\\nacl.pcr", "..\\runs.1\\nacl", "..\\runs.1\\nacl"},
      {"../d/yy1", "../d/yy1", "../d/yy1"},
      {"./nacl", "./nacl", "./nacl"},
      {"dir.x/", "dir.x/", "dir.x/"},
      {".hidden", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::file_code(c.name, rt::Dot::first), c.first) << c.name;
    EXPECT_EQ(rt::file_code(c.name, rt::Dot::last), c.last) << c.name;
  }
  EXPECT_EQ(rt::file_name_dot("job.v2/x.y.z", rt::Dot::first), 9);
  EXPECT_EQ(rt::file_name_dot("job.v2/x.y.z", rt::Dot::last), 11);
  EXPECT_EQ(rt::file_name_dot("job.v2/x", rt::Dot::last), 0);
}

// The editor's code of its command-line argument: the directory dropped
// (either separator), then everything from the first ".".
TEST(RuntimeFileCode, CodeOfACommandLineArgument) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\work\\nickel.new.pcr", "nickel"},
      {"/data/nickel.new.pcr", "nickel"},
      {"nickel", "nickel"},
      {"a.b.pcr", "a"},
      {"run.v2/nacl", "nacl"},
  };
  for (const auto& [arg, code] : cases) EXPECT_EQ(rt::file_code(rt::file_name_part(arg), rt::Dot::first), code) << arg;
}

}  // namespace
