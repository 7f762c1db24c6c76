// The launcher's last folder and the kinds of the user programs.
#include <gtest/gtest.h>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/launcher.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// Checks how the data folder is taken from the launcher's settings and how a program's kind text
// becomes an argument count. Both functions write to globals, so the cases preset "/kept/" or 9 to
// show whether a value was written or left alone.
class CurvaneLauncher : public CurvaneModelTest {};

TEST_F(CurvaneLauncher, LastFolderOfTheLauncherSettings) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: no file
    const char* folder;
  };
  const Case cases[] = {
      {"a blank after the sign", "[sbr]\n  LastDirectory = /home/u/data\nOther = 1\n", "/home/u/data/"},
      {"several blanks, a final separator", "LastDirectory =    /home/u/my data/\n", "/home/u/my data/"},
      {"no such line", "LastFolder = /elsewhere\n", "/kept/"},
      {"no file", nullptr, "/kept/"},
  };
  for (const Case& c : cases) {
    // Clears the file of the case before, so that the case with a null text really runs without
    // one.
    std::filesystem::remove(home / ".tsxs/sbr.set");
    if (c.file) write(home / ".tsxs/sbr.set", c.file);
    data_directory = "/kept/";
    EXPECT_EQ(get_sbr_working_directory(), 0);
    EXPECT_EQ(data_directory, c.folder) << c.what;
  }
}

TEST_F(CurvaneLauncher, KindsOfUserPrograms) {
  struct Case {
    const char* kind;
    int count;
  };
  // A count of 7 is limited to 3. A console kind without a readable number gives 0, while
  // "windows" without brackets leaves the preset 9.
  const Case cases[] = {{"Console (2)", 2}, {"dos version (7)", 3}, {"console version", 0},
                        {"Windows version (2)", 2}, {"windows", 9}, {"console (x)", 0}, {"console (0)  ", 0}};
  allocate_arrays();
  for (int i = 1; i <= 7; ++i) {
    version(i) = cases[i - 1].kind;
    nb_dos_arg(i) = 9;
    windows_or_dos_version(i);
    EXPECT_EQ(nb_dos_arg(i), cases[i - 1].count) << cases[i - 1].kind;
  }
}

}  // namespace
