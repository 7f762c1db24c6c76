// A tab is white space in the control file and in the data file, as a
// blank is: the NaCl example with a tab for every blank of its control
// file (but in its title and comment lines), and its counts separated by
// tabs, runs as the example itself does (runs of tabs between numbers had
// read empty fields as 0, an excluded region as 9 to 0; a tab in the
// space-group symbol had made it no symbol).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// A tab for every blank of each line below the title that is no comment.
std::string control_with_tabs(const std::string& text) {
  std::string out;
  int n = 0;
  for (const std::string& line : klvr_test::split_lines(text)) {
    std::string l = line;
    if (++n > 1 && !l.empty() && l[0] != '!') std::replace(l.begin(), l.end(), ' ', '\t');
    out += l + "\n";
  }
  return out;
}

// Every run of blanks a tab, one more at each line's start and end.
std::string data_with_tabs(const std::string& text) {
  std::string out;
  for (const std::string& line : klvr_test::split_lines(text)) {
    std::string l = "\t";
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line[i] != ' ') l += line[i];
      else if (i == 0 || line[i - 1] != ' ')
        l += '\t';
    out += l + "\t\n";
  }
  return out;
}

struct Tab_Run {
  klvr_test::ProcessResult result;
  std::string sum, pcr;
};

Tab_Run run(const std::string& name, bool tabs) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string dat = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat"));
  klvr_test::write_file(dir / "nacl.pcr", tabs ? control_with_tabs(pcr) : pcr);
  klvr_test::write_file(dir / "nacl.dat", tabs ? data_with_tabs(dat) : dat);
  Tab_Run r;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  r.result = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  fs::current_path(back);
  r.sum = run_text::without_clock(klvr_test::read_file(dir / "nacl.sum"));
  r.pcr = klvr_test::read_file(dir / "nacl.pcr");
  return r;
}

TEST(RunTabs, ControlAndDataFilesWithTabsRunAsWithBlanks) {
  const Tab_Run plain = run("tabs_plain", false);
  const Tab_Run tabbed = run("tabs_tabbed", true);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out;
  EXPECT_EQ(tabbed.result.status, 0) << tabbed.result.out;
  EXPECT_FALSE(plain.sum.empty());
  EXPECT_EQ(tabbed.sum, plain.sum);
  // The control file the run writes back is the example's own.
  EXPECT_EQ(tabbed.pcr, plain.pcr);
}

}  // namespace
