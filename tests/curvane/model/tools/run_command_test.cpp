// The refinement command driven with the built tessarun on copies of
// examples/nacl: the dialogs answered by the test, the profile reader and
// the programs started without waiting recorded.
#include "curvane/model/tools/run_command.h"

#include <fstream>

#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/run_tessaro.h"
#include "platform/runtime/system.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the real refinement program on a scratch copy of the example while hooks stand in for the
// file dialogs, the profile reader and the programs started without waiting. Tests queue answers,
// call run_tessaro() and then inspect the recorded requests, profiles and start lines. The
// settings are globals, so SetUp puts each one it relies on into a known state.
class RunCommandTest : public CurvaneModelTest {
 protected:
  std::vector<curvane::Open_Request> requests;
  std::vector<std::string> answers;  // the dialogs' answers, in order
  std::vector<std::string> started, profiles;
  fs::path work;

  void SetUp() override {
    CurvaneModelTest::SetUp();
    work = fs::current_path() / "work";
    fs::create_directories(work);
    for (const char* f : {"nacl.pcr", "nacl.dat"})
      fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), work / f);
    // The environment variable and the flag are set together here; WithoutTessaroThePlotIsRefused
    // clears just the flag to get the refusal.
    setenv("TESSARO", fs::current_path().c_str(), 1);
    curvane::tessaro_getenv = true;
    curvane::Tsx_console = TESSARUN_PROGRAM;
    curvane::num_tsx_console = 0;
    curvane::file_name = {};
    curvane::file_name.PCR.clear();
    curvane::plot_prf = true;
    curvane::edit_pcr = curvane::edit_new = curvane::edit_dossel = curvane::draw_qvx = false;
    curvane::PCR_history = false;
    curvane::command_hooks.reinitialisation = [] {};
    curvane::run_hooks = {};
    // Each dialog takes the next queued answer, and an empty queue acts as a cancelled dialog. A
    // test that queues too few answers therefore sees a cancel, not an error, so check the number
    // of requests too.
    curvane::run_hooks.open_file = [this](const curvane::Open_Request& r) -> std::optional<std::string> {
      requests.push_back(r);
      if (answers.empty()) return std::nullopt;
      std::string a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    // Records the file that would be plotted and reports success through Lecture_ok without
    // reading the profile.
    curvane::run_hooks.lecture_rietveld_file = [this] {
      profiles.push_back(curvane::current_file_name);
      curvane::Lecture_ok = true;
    };
    // Keeps the command line and starts nothing, so no editor or viewer opens during the tests.
    curvane::process_hooks.spawn = [this](std::string_view line, std::string_view) { started.emplace_back(line); };
  }
  void TearDown() override {
    // The hooks capture this fixture by pointer, so they must be dropped before it is destroyed; a
    // later call through them would reach a dead object.
    curvane::run_hooks = {};
    curvane::process_hooks = {};
    curvane::command_hooks = {};
    curvane::tessaro_getenv = false;
    unsetenv("TESSARO");
    CurvaneModelTest::TearDown();
  }
  std::string at(const std::string& name) const { return (work / name).string(); }
  // The last global chi-square line of a summary.
  static std::string final_chi2(const fs::path& sum) {
    std::ifstream in(sum);
    // Keeps the last match, since a summary may hold the line more than once. A missing file or a
    // summary without the line gives an empty string. The search text must stay letter for letter
    // as the program prints it.
    std::string line, last;
    while (std::getline(in, line))
      if (line.find("Global user-weigthed Chi2") != std::string::npos) last = line;
    return last;
  }
};

TEST_F(RunCommandTest, NaclRefinesAsTessarunAlone) {
  answers = {at("nacl.pcr")};
  curvane::run_tessaro();
  // One request means the data file was found beside the .pcr and no second dialog was needed.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Select Tessaro input file");
  // The directory global ends in a slash, but the first line of .tessaro_dir does not; the second
  // line there is the job code without its extension.
  EXPECT_EQ(curvane::data_directory, work.string() + "/");
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0], at("nacl.prf"));
  EXPECT_EQ(klvr_test::read_file(home / ".tessaro_dir"), work.string() + "\nnacl\n");
  // The same run by hand gives the same final chi-square.
  const fs::path alone = fs::current_path() / "alone";
  fs::create_directories(alone);
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), alone / f);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}, true, alone.string(), true), 0);
  const std::string chi2 = final_chi2(alone / "nacl.sum");
  // Without this check, two summaries lacking the line would compare equal and the test would
  // prove nothing.
  ASSERT_FALSE(chi2.empty());
  EXPECT_EQ(final_chi2(work / "nacl.sum"), chi2);
  EXPECT_TRUE(started.empty());
}

// Only the last extension is cut off: my.sample.pcr must lead to my.sample.prf, where cutting at
// the first full stop would give my.prf.
TEST_F(RunCommandTest, InnerFullStopKeepsTheWholeCode) {
  fs::rename(work / "nacl.pcr", work / "my.sample.pcr");
  answers = {at("my.sample.pcr")};
  curvane::run_tessaro();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0], at("my.sample.prf"));
  EXPECT_TRUE(fs::exists(work / "my.sample.prf"));
  EXPECT_EQ(curvane::file_name.PCR, at("my.sample.pcr"));
}

TEST_F(RunCommandTest, NewFileReplacesThePcr) {
  fs::rename(work / "nacl.pcr", work / "x.NEW");
  // The old .pcr is not a usable input, so a profile for x shows that the .NEW content replaced it
  // before the run.
  klvr_test::write_file(work / "x.pcr", "stale\n");
  answers = {at("x.NEW")};
  curvane::run_tessaro();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Tessaro input file .NEW is copied to .PCR file before launching Tessaro");
  EXPECT_NE(klvr_test::read_file(work / "x.pcr"), "stale\n");
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0], at("x.prf"));
}

TEST_F(RunCommandTest, AfterTheRunEditorDosselVistelAndHistory) {
  curvane::edit_pcr = curvane::edit_new = true;
  curvane::draw_qvx = true;
  curvane::PCR_history = true;
  curvane::my_editor = "myeditor";
  answers = {at("nacl.pcr")};
  curvane::run_tessaro();
  // Both edit flags are on, yet one editor start is expected, and it names nacl.new. The editor
  // comes first and the viewer second.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_NE(started[0].find("\"myeditor\""), std::string::npos);
  EXPECT_NE(started[0].find("nacl.new"), std::string::npos);
  EXPECT_NE(started[1].find("vistel"), std::string::npos);
  EXPECT_NE(started[1].find(at("nacl1.qvx")), std::string::npos);
  const auto history = klvr_test::read_lines(work / "nacl_pcr_history.lst");
  // Guards the index below; the fourth line of the history is the title of the refined .pcr.
  ASSERT_GT(history.size(), 4u);
  EXPECT_EQ(history[3], "NaCl, simulated Cu K-alpha data");

  // Start lines add up across runs, so they are cleared before the second one. With the other
  // flags off, the single start left must be dossel, given the .pcr.
  started.clear();
  curvane::edit_pcr = curvane::edit_new = false;
  curvane::edit_dossel = true;
  curvane::draw_qvx = false;
  answers = {at("nacl.pcr")};
  curvane::run_tessaro();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("dossel"), std::string::npos);
  EXPECT_NE(started[0].find("nacl.pcr"), std::string::npos);
}

TEST_F(RunCommandTest, DataFileAskedWhenNoneIsBeside) {
  // Job type 0 without an NPATT line and no data file of the code.
  klvr_test::write_file(work / "lone.pcr", "title\n   0   5   1\n");
  answers = {at("lone.pcr")};  // the data dialog is then cancelled
  curvane::run_tessaro();
  // The second request is for the data file, and the empty queue cancels it. The command then
  // stops without reading a profile or writing .tessaro_dir.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].title, "Select Tessaro data file");
  EXPECT_TRUE(profiles.empty());
  EXPECT_FALSE(fs::exists(home / ".tessaro_dir"));
}

// Losing the flag blocks the display but not the refinement: nacl.prf is still written, while the
// profile reader is not called. The warning about the variable comes first and the refusal to plot
// last.
TEST_F(RunCommandTest, WithoutTessaroThePlotIsRefused) {
  curvane::tessaro_getenv = false;
  answers = {at("nacl.pcr")};
  curvane::run_tessaro();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes.front().text, "No TESSARO environment variable has been defined:");
  EXPECT_EQ(boxes.back().text, "No TESSARO environment variable defined : PRF file cannot be displayed !");
  EXPECT_TRUE(profiles.empty());
  EXPECT_TRUE(fs::exists(work / "nacl.prf"));
}

TEST_F(RunCommandTest, VistelFromTheMenu) {
  curvane::last_job_code = "none";
  curvane::data_directory = work.string() + "/";
  curvane::tessaro_getenv = false;
  // With no job and the flag off, "auto" starts nothing, while "manu" opens the viewer anyway. The
  // start line then ends right after the program's quoted name, so no file is passed to it.
  curvane::launch_vistel("auto");
  EXPECT_TRUE(started.empty());
  curvane::launch_vistel("manu");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].ends_with("vistel\""));
}

}  // namespace
