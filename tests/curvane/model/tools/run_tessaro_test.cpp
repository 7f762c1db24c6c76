// The pieces of a refinement run: the job code, the control file's head,
// the data file found, the last-directory file, the history record, the
// command line, the result names and tessaro.tmp.
#include "curvane/model/tools/run_tessaro.h"

#include "tests/curvane/model/shell_fixture.h"

namespace {

using RunTessaroTest = CurvaneModelTest;

// The code is cut at the last full stop, so "my.sample.pcr" keeps its inner stop and gives
// "my.sample". A name without a stop comes back whole, and a folder before the name stays in the
// result even when the folder has a stop of its own.
TEST_F(RunTessaroTest, JobCodeEndsAtTheLastFullStop) {
  EXPECT_EQ(curvane::tessaro_job_code("nacl.pcr"), "nacl");
  EXPECT_EQ(curvane::tessaro_job_code("my.sample.pcr"), "my.sample");
  EXPECT_EQ(curvane::tessaro_job_code("x"), "x");
  EXPECT_EQ(curvane::tessaro_job_code("run.v2/my.sample.pcr"), "run.v2/my.sample");
}

// The title line, comment lines and a W_PAT line are passed over before the job type is taken from
// the first number of the job line. An NPATT line gives the number of patterns, which stays 0
// without one.
TEST_F(RunTessaroTest, HeadGivesJobTypeAndPatterns) {
  struct Case {
    const char* text;
    bool ok, needs_data;
    int job, npatt;
  } cases[] = {
      {"title\n! comment\n   0   5   1\n", true, true, 0, 0},
      {"title\nW_PAT 1 0\n  2   5   1\n", true, false, 2, 0},
      {"title\n 3 1\n", true, false, 3, 0},
      {"title\n -3 1\n", true, false, -3, 0},
      {"title\n -2 1\n", true, true, -2, 0},
      {"title\nNPATT 2 1 1\n 0 5\n", true, false, 0, 2},
  };
  for (const Case& c : cases) {
    write("a.pcr", c.text);
    const curvane::Pcr_Head head = curvane::read_pcr_head("a.pcr");
    EXPECT_EQ(head.ok, c.ok) << c.text;
    EXPECT_EQ(head.job, c.job) << c.text;
    EXPECT_EQ(head.npatt, c.npatt) << c.text;
    // In these rows a data file is needed for jobs 0 and -2 and not for 2, 3 and -3. The last row
    // has job 0 too, but its two patterns turn the answer to false.
    EXPECT_EQ(curvane::needs_data_file(head), c.needs_data) << c.text;
  }
  // The boxes are not cleared between the rows, so this one check covers all six heads.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunTessaroTest, HeadRefusalsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"title\nNPATT\n 0 5\n", "NPATT line holds no number of patterns (line 2)"},
      {"title\n! only comments\n", "ends before its job line (line 2)"},
      {"title\n  job 0\n", "job type cannot be read (line 2)"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    // Messages pile up over a test, so they are cleared for each row; otherwise the count of one
    // below would fail from the second row on.
    boxes.clear();
    write("bad.pcr", c.text);
    EXPECT_FALSE(curvane::read_pcr_head("bad.pcr").ok) << c.text;
    // An assertion that stops the test is needed here, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_NE(boxes[0].text.find(c.expected), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].caption.find("bad.pcr"), std::string::npos);
  }
  boxes.clear();
  // A file that cannot be opened has its own text, with no line number, while the refusals above
  // give the reason in the text and the file in the caption.
  EXPECT_FALSE(curvane::read_pcr_head("missing.pcr").ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\"OPEN file\" error");
}

TEST_F(RunTessaroTest, DataFileIsTheFirstInOrder) {
  // With no candidate on disk the answer is an empty string and not an error.
  EXPECT_EQ(curvane::find_tessaro_data_file("s"), "");
  // Each file written comes before those written earlier.
  for (const char* name : {"s.acq", "s1.int", "s.int", "s.uxd", "s.dat"}) {
    // The files are added from the last choice to the first, so each new one must win over all
    // those already there. At the end the five exist together and s.dat is taken.
    write(name, "");
    EXPECT_EQ(curvane::find_tessaro_data_file("s"), name);
  }
  write("sub/t.xrdml", "");
  // The folder is given apart from the code and is not part of the name returned.
  EXPECT_EQ(curvane::find_tessaro_data_file("t", "sub/"), "t.xrdml");
}

TEST_F(RunTessaroTest, ResultNamesPreferTessarunsSpelling) {
  // With neither spelling on disk the lower-case name is the answer, though the extension is
  // passed in capitals.
  EXPECT_EQ(curvane::tessaro_result_file("nacl", ".PRF"), "nacl.prf");
  write("nacl.PRF", "");
  EXPECT_EQ(curvane::tessaro_result_file("nacl", ".PRF"), "nacl.PRF");
  write("nacl.prf", "");
  // Both spellings exist by now, and the lower-case one wins; nacl.PRF was taken above because it
  // stood alone.
  EXPECT_EQ(curvane::tessaro_result_file("nacl", ".PRF"), "nacl.prf");
  write("my.sample.seq", "");
  EXPECT_EQ(curvane::tessaro_result_file("my.sample", ".SEQ"), "my.sample.seq");
}

TEST_F(RunTessaroTest, TessaroDirRoundTrip) {
  const std::string path = curvane::tessaro_dir_file();
  EXPECT_EQ(path, (home / ".tessaro_dir").string());
  // Before the first write there is no file, which gives an empty result.
  EXPECT_FALSE(curvane::read_tessaro_dir(path));
  ASSERT_TRUE(curvane::write_tessaro_dir(path, "/data/run  ", "my.sample"));
  // The blanks after the directory are dropped on writing, while the closing slash is added on
  // reading: "/data/run  " is stored as "/data/run" and comes back as "/data/run/".
  EXPECT_EQ(klvr_test::read_file(path), "/data/run\nmy.sample\n");
  const auto dir = curvane::read_tessaro_dir(path);
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->directory, "/data/run/");
  EXPECT_EQ(dir->code, "my.sample");
  // A directory line of 256 characters is refused, and so is the blank one further down, even
  // though a code follows on the second line.
  write(path, std::string(256, 'a') + "\nx\n");
  EXPECT_FALSE(curvane::read_tessaro_dir(path));
  write(path, "   \nx\n");
  EXPECT_FALSE(curvane::read_tessaro_dir(path));
}

TEST_F(RunTessaroTest, HistoryRecordsTheControlFile) {
  // The numbers go into the text in the order given, those below ten filled with a zero to two
  // digits: 3, 7 gives 03/07 and 9, 5, 1 gives 09:05:01.
  EXPECT_EQ(curvane::history_date_line(3, 7, 2026, 9, 5, 1), "! Date: 03/07/2026     Time: 09:05:01");
  write("n.pcr", "title  \nline 2\n");
  ASSERT_TRUE(curvane::append_pcr_history("n.pcr", "n_pcr_history.lst"));
  ASSERT_TRUE(curvane::append_pcr_history("n.pcr", "n_pcr_history.lst"));
  const auto lines = klvr_test::read_lines("n_pcr_history.lst");
  // One record is six lines: separator, date, a third line not checked here, the two lines of the
  // control file and the closing separator. Two calls make 12, which shows that the second is
  // appended, so lines[5] closes the first record and lines[6] opens the second.
  ASSERT_EQ(lines.size(), 12u);
  const std::string separator = "!" + std::string(80, '#');
  EXPECT_EQ(lines[0], separator);
  EXPECT_TRUE(lines[1].starts_with("! Date: "));
  EXPECT_EQ(lines[3], "title");
  EXPECT_EQ(lines[4], "line 2");
  EXPECT_EQ(lines[5], separator);
  EXPECT_EQ(lines[6], separator);
  // A history file that cannot be written is said; the caller goes on.
  std::filesystem::create_directories("locked.lst");
  // The name belongs to a directory, so it cannot be opened for writing whatever rights the user
  // of the test has.
  EXPECT_FALSE(curvane::append_pcr_history("n.pcr", "locked.lst"));
  EXPECT_FALSE(boxes.empty());
}

// The program is put in quotes, so a blank in its path does not split it. The code gets ".pcr"
// when it holds a full stop itself, as my.sample does; nacl and two go as they are. An empty data
// file name adds nothing, not even a blank at the end.
TEST_F(RunTessaroTest, CommandLine) {
  EXPECT_EQ(curvane::tessaro_command_line("/opt/s b/tessarun", "my.sample", "my.sample.dat"),
            "\"/opt/s b/tessarun\" my.sample.pcr my.sample.dat");
  EXPECT_EQ(curvane::tessaro_command_line("tessarun", "two", ""), "\"tessarun\" two");
  EXPECT_EQ(curvane::tessaro_command_line("tessarun", "nacl", "nacl.dat"), "\"tessarun\" nacl nacl.dat");
}

TEST_F(RunTessaroTest, TessaroTmpStatus) {
  struct Case {
    const char* text;
    int status;
  } cases[] = {
      {"   NORMAL END OF TESSARO\n", 1}, {"WAITING COMMAND\n", 0},   {"TESSARO INTERRUPTED\n", -1},
      {"Error on Intensity, check your instr parameter\n", -1},   {"something else\n", -1},
  };
  // No outcome uses 5, so the 0 below proves that the call sets the status even when tessaro.tmp
  // does not exist.
  int status = 5;
  curvane::lecture_tessaro_tmp(status);
  EXPECT_EQ(status, 0);
  for (const Case& c : cases) {
    write("tessaro.tmp", c.text);
    curvane::lecture_tessaro_tmp(status);
    EXPECT_EQ(status, c.status) << c.text;
  }
  // Neither the absent file nor the five texts, unknown words included, raise a message. The empty
  // file below also gives 0, but with one message.
  EXPECT_TRUE(boxes.empty());
  write("tessaro.tmp", "");
  curvane::lecture_tessaro_tmp(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(boxes.size(), 1u);
  // With TESSARO the file is in its folder.
  write("suite/tessaro.tmp", "NORMAL END OF TESSARO\n");
  // The empty tessaro.tmp in the current folder would give 0, so a status of 1 can come only from
  // the file in suite.
  setenv("TESSARO", (std::filesystem::current_path() / "suite").c_str(), 1);
  curvane::lecture_tessaro_tmp(status);
  // The environment belongs to the whole process, so the variable is removed before another test
  // can read it.
  unsetenv("TESSARO");
  EXPECT_EQ(status, 1);
}

}  // namespace
