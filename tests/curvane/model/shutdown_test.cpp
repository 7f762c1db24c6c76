// The end of a session: the quit question, the last-folder file of the
// suite in its three states, last.pgf only with patterns loaded, the
// temporary reflection lists, and the log's lines against the file's
// bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/shutdown.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

// Replaces the plot writer with one that records the path and writes a small file, so a test can
// check both the calls and the presence of last.pgf.
class CurvaneShutdown : public CurvaneModelTest {
 protected:
  std::vector<std::string> pgf;
  void SetUp() override {
    CurvaneModelTest::SetUp();
    // Set after the base SetUp, which would otherwise clear it.
    shell_hooks.save_last_pgf = [this](const std::string& path) {
      pgf.push_back(path);
      write(path, "plot\n");
    };
    data_directory = "/home/u/data/";
  }
  std::string dir_file() const { return klvr_test::read_file(home / ".tsxs/curvane.dir"); }
};

TEST_F(CurvaneShutdown, LastFolderFileAndLastPlotByState) {
  // With no file selected, dir is the data folder alone. With one, it is the folder of that file,
  // whatever data_directory says, then its short name and the format right-aligned in four
  // columns: 3 gives three blanks and the digit.
  struct Case {
    const char* what;
    const char* selected;
    int format, npat;
    bool skip_question;
    const char* dir;
    bool last_pgf;
  };
  const Case cases[] = {
      {"nothing loaded", "", 1, 0, false, "/home/u/data/\n", false},
      {"a file of format 3 selected", "/home/u/other/nacl.dat", 3, 1, false, "/home/u/other/\nnacl.dat\n   3\n", true},
      {"without the question", "/data/run.1/scan1.xy", 1, 2, true, "/data/run.1/\nscan1.xy\n   1\n", true},
  };
  for (const Case& c : cases) {
    // Both outputs are removed before each case, so what is found afterwards was written by that
    // case.
    fs::remove_all(home / ".tsxs");
    fs::remove("last.pgf");
    pgf.clear();
    boxes.clear();
    data_directory = "/home/u/data/";
    scroll_name.selected = c.selected;
    Num_file_format = c.format;
    Npat = c.npat;
    skip_exit_message = c.skip_question;
    // 1 means the program may close; a refused question gives 0.
    EXPECT_EQ(shutdown_model(true), 1) << c.what;
    EXPECT_EQ(boxes.size(), c.skip_question ? 0u : 1u) << c.what;
    EXPECT_EQ(dir_file(), c.dir) << c.what;
    EXPECT_EQ(fs::exists("last.pgf"), c.last_pgf) << c.what;
  }
}

TEST_F(CurvaneShutdown, NoKeepsEverythingAsItWas) {
  answer = answer_no;
  Npat = 1;
  EXPECT_EQ(shutdown_model(true), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Do you really want to quit Curvane?");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_EQ(boxes[0].style, box_yes_no | box_icon_question);
  EXPECT_FALSE(click_on_ok);
  EXPECT_FALSE(fs::exists(home / ".tsxs"));
  EXPECT_TRUE(pgf.empty());
  // Another window than the main one closes without the question.
  EXPECT_EQ(shutdown_model(false), 1);
  // The count still includes the box of the first call, so one means that no second box was
  // raised.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CurvaneShutdown, TheResetWritesTheFullPathAndTheProgramFolderHoldsLastPlot) {
  scroll_name.selected = "/home/u/other/nacl.dat";
  Num_file_format = 12;
  // The second line is now the whole path, where the shutdown writes the short name only; format
  // 12 fills the same four columns with two blanks before it.
  write_last_directory(Last_Directory_Name::full_path);
  EXPECT_EQ(dir_file(), "/home/u/other/\n/home/u/other/nacl.dat\n  12\n");
  fs::create_directories("prog");
  // The variable ends in a slash and the stored name does not; the path expected below has a
  // single separator.
  setenv("CURVANE", (fs::current_path() / "prog/").c_str(), 1);
  curvane_getenv = true;
  curvane_path_name = (fs::current_path() / "prog").string();
  Npat = 1;
  skip_exit_message = true;
  shutdown_model(true);
  ASSERT_EQ(pgf.size(), 1u);
  EXPECT_EQ(pgf[0], (fs::current_path() / "prog/last.pgf").string());
  // SetUp does not assign this flag, so it is put back here; the variable CURVANE is unset by the
  // next SetUp.
  curvane_getenv = false;
}

TEST_F(CurvaneShutdown, WithoutHomeNoLastFolderFileIsWritten) {
  unsetenv("HOME");
  skip_exit_message = true;
  EXPECT_EQ(shutdown_model(true), 1);
  EXPECT_TRUE(boxes.empty());
  // home still names the folder HOME pointed to, which is where the file would have gone.
  EXPECT_FALSE(fs::exists(home / ".tsxs"));
}

TEST_F(CurvaneShutdown, AFileThatCannotBeMadeIsPassedOverSilentlyAndAFailedWriteIsSaid) {
  write(home / ".tsxs/curvane.dir", "/old/\n");
  skip_exit_message = true;
  {
    // The braces end this object's life before the old file is read back.
    const klvr_test::OpensFail no_file;  // the file beside cannot be made
    shutdown_model(true);
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dir_file(), "/old/\n") << "the old file stays whole";
  {
    const klvr_test::WritesFail no_bytes;
    shutdown_model(true);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " Curvane.dir can not be updated: please check the file properties !!");
  EXPECT_EQ(dir_file(), "/old/\n") << "the old file stays whole";
  // The failed write leaves no partly written file next to the old one.
  EXPECT_EQ(klvr_test::output_leftovers(home / ".tsxs"), std::vector<std::string>{});
}

TEST_F(CurvaneShutdown, TemporaryReflectionListsGoAndTheLogCloses) {
  write("bragg.hkl", "1 1 1\n");
  write("info.hkl", "2 0 0\n");
  // Has the same extension as the two lists, to show that the removal goes by name and not by
  // *.hkl.
  write("keep.hkl", "2 2 0\n");
  log_file = true;
  log_file_name = "curvane.log";
  skip_exit_message = true;
  shutdown_model(true);
  EXPECT_FALSE(fs::exists("bragg.hkl"));
  EXPECT_FALSE(fs::exists("info.hkl"));
  EXPECT_TRUE(fs::exists("keep.hkl"));
  const std::vector<std::string> lines = klvr_test::read_lines("curvane.log");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " > Quit Curvane");
  // Only the label is compared, as the rest depends on the time of the run. The log puts one blank
  // before each line, hence two here against one in date_line.
  EXPECT_EQ(lines[2].substr(0, 8), "  Date: ");
  EXPECT_EQ(lines[3], " ");
}

TEST_F(CurvaneShutdown, LogLinesInTheFileAndTheWindow) {
  log_file_name = "curvane.log";
  write_log_file("     ");
  write_log_file("> Open pattern file   ");
  write_log_file("  reading nacl.dat");
  write_log_file("");
  // Trailing blanks are dropped and one blank is put in front, so an empty text becomes a line of
  // one blank. A text starting with ">" gets such a line before it: four calls give five lines.
  // The window receives the same five without the added blank.
  EXPECT_EQ(klvr_test::read_file("curvane.log"), " \n \n > Open pattern file\n   reading nacl.dat\n \n");
  EXPECT_EQ(window_lines, (std::vector<std::string>{"", "", "> Open pattern file", "  reading nacl.dat", ""}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvaneShutdown, ALogFileThatCannotBeAppendedIsSaidOnce) {
  // A folder with the log's name makes the append fail whatever the user's rights.
  fs::create_directories("curvane.log");
  log_file_name = "curvane.log";
  write_log_file("> one");
  write_log_file("two");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("curvane.log"), std::string::npos);
  // Three lines from two calls, the first being the empty one that goes before "> one".
  EXPECT_EQ(window_lines, (std::vector<std::string>{"", "> one", "two"})) << "the window goes on";
}

TEST_F(CurvaneShutdown, OpeningOfTheLog) {
  const rt::DateTime at{2026, 3, 7, 9, 5, 2, 0, 0};
  // Day before month, each padded to two digits: 7 March gives 07/03.
  EXPECT_EQ(date_line(at), " Date: 07/03/2026     Time: 09:05:02");
  const std::vector<std::string> lines = opening_lines(at);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[2], "       ******************************************");
  EXPECT_EQ(lines[3], "       *                Curvane                 *");
  EXPECT_EQ(lines[4], "       *  a graphic tool for powder diffraction *");
  // The six lines of the frame share one width, 7 blanks and 42 characters, so that the right
  // border lines up.
  for (int k = 2; k <= 7; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)].size(), 49u) << k;
  EXPECT_EQ(lines[8], " ");
  EXPECT_EQ(lines[9], date_line(at));
  EXPECT_EQ(lines[10], " ");
}

}  // namespace
