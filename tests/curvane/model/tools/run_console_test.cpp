// Console programs: their argument files appended, and the script that
// /bin/sh runs.
#include "curvane/model/tools/run_console.h"

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/run_hooks.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

class RunConsoleTest : public CurvaneModelTest {
 protected:
  std::vector<curvane::Open_Request> requests;
  std::vector<std::string> answers;
  void SetUp() override {
    CurvaneModelTest::SetUp();
    curvane::nb_dos_arg.resize(curvane::max_program_entries + 12, 0);
    curvane::user_progr_name.resize(12, std::string());
    curvane::run_hooks = {};
    curvane::run_hooks.open_file = [this](const curvane::Open_Request& r) -> std::optional<std::string> {
      requests.push_back(r);
      if (answers.empty()) return std::nullopt;
      std::string a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
  }
  void TearDown() override {
    curvane::run_hooks = {};
    curvane::nb_dos_arg = {};
    curvane::user_progr_name = {};
    curvane::curvane_getenv = false;
    CurvaneModelTest::TearDown();
  }
};

TEST_F(RunConsoleTest, ArgumentFilesAreAppended) {
  std::array<std::string, 3> args;
  std::string line = "\"/opt/prog\"";
  curvane::get_dos_arguments(3, line, args);  // no argument files: no dialog
  EXPECT_EQ(line, "\"/opt/prog\"");
  EXPECT_TRUE(curvane::click_on_ok);
  EXPECT_TRUE(requests.empty());

  curvane::nb_dos_arg(3) = 2;
  answers = {"/data/a.dat", "/data/b.cal"};
  curvane::get_dos_arguments(3, line, args);
  EXPECT_EQ(line, "\"/opt/prog\"  a.dat b.cal");
  EXPECT_EQ(curvane::data_directory, "/data/");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, "Select argument 1 for \"/opt/prog\"");

  // Cancelled: the line as it was.
  line = "\"/opt/prog\"";
  answers = {"/data/a.dat"};
  curvane::get_dos_arguments(3, line, args);
  EXPECT_FALSE(curvane::click_on_ok);
  EXPECT_EQ(line, "\"/opt/prog\"");
}

TEST_F(RunConsoleTest, InelAndMcMailleRules) {
  std::array<std::string, 3> args;
  // A program named inel... takes two files, with the INEL filters.
  std::string line = "\"/opt/bin/inel_conv\"";
  curvane::nb_dos_arg(4) = 1;
  answers = {"/d/raw.dat", "/d/cal.cal"};
  requests.clear();
  curvane::get_dos_arguments(4, line, args);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].filter_name, "Raw INEL data file");
  EXPECT_EQ(requests[1].pattern, "*.cal");
  EXPECT_EQ(line, "\"/opt/bin/inel_conv\"  raw.dat cal.cal");
  // A user program named McMaille: arguments without extension, a name
  // without "." empty.
  const int k = curvane::max_program_entries + 2;
  curvane::user_progr_name(2) = "McMaille";
  curvane::nb_dos_arg(k) = 2;
  line = "\"mcm\"";
  answers = {"/d/run.dat", "/d/noext"};
  curvane::get_dos_arguments(k, line, args);
  EXPECT_EQ(args[0], "run");
  EXPECT_EQ(args[1], "");
}

TEST_F(RunConsoleTest, ScriptHoldsFolderAndLine) {
  std::string name;
  curvane::data_directory = "/data/run one/";
  curvane::execute_dos_progr("\"/opt/prog\"  a.dat b.cal", name);
  // In the current folder, by its full name: it is started in the data
  // folder.
  const std::string here = (std::filesystem::current_path() / "cvq_temp.sh").string();
  EXPECT_EQ(name, here);
  EXPECT_EQ(klvr_test::read_file(name), "#!/bin/sh\ncd \"/data/run one\" || exit 1\n\"/opt/prog\"  a.dat b.cal\n");
  EXPECT_EQ(curvane::dos_script_command(name), "/bin/sh \"" + here + "\"");
  // In CURVANE's folder when it is set; a folder that cannot hold it is said.
  curvane::curvane_getenv = true;
  curvane::curvane_path_name = "/no/such/folder";
  curvane::execute_dos_progr("x", name);
  EXPECT_EQ(name, "/no/such/folder/cvq_temp.sh");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Curvane message: ! Problem to create /no/such/folder/cvq_temp.sh file !");
  EXPECT_EQ(boxes[0].text, "Define an environment variable for Curvane in the Curvane.set file");
}

}  // namespace
