// The user programs and the other outside programs: the command lines by
// kind letter and argument count, the refinement kind waited for and its
// profile plotted, McMaille refused by its check, EXPO's configuration
// and script, the summing program's result loaded as a pattern (and an
// unreadable one refused), picked executables and files in the editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/sg_info.h"
#include "curvane/model/tools/user_programs.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;

class CurvaneUserPrograms : public CurvaneModelTest {
 protected:
  std::vector<std::string> started, waited, dialogs, plotted;
  std::optional<std::vector<std::string>> arguments;
  std::optional<std::string> chosen;
  bool mcmaille_ok = true;

  void SetUp() override {
    CurvaneModelTest::SetUp();
    file_hooks = {};
    MaxCourbes = 15;
    MaxPoints = 6000;
    allocate_arrays();
    allocate_tmp_arrays();
    init_param();
    process_hooks = {};
    process_hooks.spawn = [this](std::string_view l, std::string_view) { started.emplace_back(l); };
    user_program_hooks = {};
    user_program_hooks.run_and_wait = [this](std::string_view l, std::string_view) {
      waited.emplace_back(l);
      return 0;
    };
    user_program_hooks.get_dos_arguments = [this](int) { return arguments; };
    user_program_hooks.test_mcmaille_files = [this] { return mcmaille_ok; };
    user_program_hooks.plot_last_profile = [this] { plotted.emplace_back("last"); };
    user_program_hooks.plot_profile = [this](std::string_view p) { plotted.emplace_back(p); };
    command_hooks = {};
    command_hooks.select_open_file = [this](std::string_view, std::string_view title) {
      dialogs.emplace_back(title);
      return chosen;
    };
    nb_user_progr = 0;
    curvane_path_name.clear();
  }
  void TearDown() override {
    process_hooks = {};
    user_program_hooks = {};
    command_hooks = {};
    CurvaneModelTest::TearDown();
  }
  // User program 1 with its path, name, kind, argument count and help.
  static void program(const std::string& path, const std::string& kind, int args, bool tessaro = false,
                      const std::string& name = "PROG") {
    nb_user_progr = 1;
    user_progr(1) = path;
    user_progr_name(1) = name;
    version(max_program_entries + 1) = kind;
    nb_dos_arg(max_program_entries + 1) = args;
    tessaro_progr(1) = tessaro;
  }
};

TEST_F(CurvaneUserPrograms, CommandLinesByKindAndArguments) {
  struct Case {
    std::string kind;
    int args;
    std::optional<std::vector<std::string>> given;
    std::string line;  // started without waiting; empty: nothing started
  };
  const std::string console = console_prefix();
  const std::vector<Case> cases{
      {"Windows version", 0, std::nullopt, "\"/opt/tools/prog\""},
      {"Windows version", 1, std::vector<std::string>{"/data/a b.dat"}, "\"/opt/tools/prog\" \"/data/a b.dat\""},
      // A cancelled dialog: the Windows kind runs without its arguments.
      {"Windows version", 1, std::nullopt, "\"/opt/tools/prog\""},
      {"DOS version", 1, std::vector<std::string>{"x.dat"}, console + " \"/opt/tools/prog\" \"x.dat\""},
      {"DOS version", 1, std::nullopt, ""},
      {"", 0, std::nullopt, "\"/opt/tools/prog\""},  // a shortcut
  };
  for (const auto& c : cases) {
    started.clear();
    program("/opt/tools/prog", c.kind, c.args);
    arguments = c.given;
    run_progr(1);
    if (c.line.empty()) {
      EXPECT_TRUE(started.empty()) << c.kind;
    } else {
      ASSERT_EQ(started.size(), 1u) << c.kind;
      EXPECT_EQ(started[0], c.line);
    }
    EXPECT_EQ(cvq_ext::program_name, "prog");
    EXPECT_EQ(cvq_ext::program_directory, "/opt/tools/");
  }
  EXPECT_TRUE(waited.empty());
}

TEST_F(CurvaneUserPrograms, RefinementKindWaitedForThenItsProfilePlotted) {
  program("/opt/suite/wtessarun", "Windows version", 0, true);
  run_progr(1);
  EXPECT_EQ(waited, std::vector<std::string>{"\"/opt/suite/wtessarun\""});
  EXPECT_EQ(plotted, std::vector<std::string>{"last"});
  program("/opt/suite/tessarun", "DOS version", 1, true);
  arguments = std::vector<std::string>{"/data/job.pcr"};
  run_progr(1);
  EXPECT_EQ(plotted.back(), "/data/job.PRF");
  EXPECT_TRUE(started.empty());
}

TEST_F(CurvaneUserPrograms, McMailleRefusedWhenItsCheckFails) {
  program("/opt/mcm/mcmaille", "DOS version", 1, false, "MCMAILLE");
  arguments = std::vector<std::string>{"cell"};
  mcmaille_ok = false;
  run_progr(1);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(Lecture_ok);
  mcmaille_ok = true;
  run_progr(1);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(CurvaneUserPrograms, ExpoConfigurationAndScript) {
  const std::string dir = (fs::current_path() / "expo2004").string() + "/";
  write(dir + "expo2004.cfg", "one\ntwo\nthree\n/old/work\nfive   \nsix\nseven\n");
  program(dir + "expo2004", "Windows version", 0);
  data_directory = "/data/work/";
  run_progr(1);
  EXPECT_EQ(klvr_test::read_file(dir + "expo2004.cfg"), "one\ntwo\nthree\n/data/work/\nfive\nsix\nseven\n");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + dir + "expo2004\"");
  const auto script = expo_script_lines("C:\\expo2004\\", "expo2004");
  EXPECT_EQ(script, (std::array<std::string, 3>{"C:", "cd C:\\expo2004\\", "expo2004"}));

  const std::string other = (fs::current_path() / "sir").string() + "/";
  write(other + "sirware.cfg", "first\nx\ny\nz\nlast\n");
  ASSERT_TRUE(rewrite_expo_configuration(other, "expo", "/w/"));
  EXPECT_EQ(klvr_test::read_file(other + "sirware.cfg"), "first\n/w/\nexpo.in\nexpo.out\nlast\n");
  // A missing configuration is skipped; expo2009 runs as any program.
  EXPECT_TRUE(rewrite_expo_configuration((fs::current_path() / "none").string() + "/", "expo", "/w/"));
  started.clear();
  program("/opt/expo2009/expo2009", "Windows version", 0);
  run_progr(1);
  EXPECT_EQ(started, std::vector<std::string>{"\"/opt/expo2009/expo2009\""});
}

TEST_F(CurvaneUserPrograms, SummingProgramResultLoadedAsAPattern) {
  curvane_path_name = fs::current_path().string();
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), "summed.dat");
  write("sum_dat.tmp", (fs::current_path() / "summed.dat").string() + "\n2\n");
  program("/opt/raw/z_plinq", "Windows version", 0);
  run_progr(1);
  EXPECT_EQ(waited, std::vector<std::string>{"\"/opt/raw/z_plinq\""});
  ASSERT_TRUE(Lecture_ok) << (boxes.empty() ? "" : boxes.back().text);
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(nombre_de_points(1), 5001);
  // An unreadable result: the file-error box, the pattern kept.
  write("sum_dat.tmp", "only one line\n");
  boxes.clear();
  EXPECT_FALSE(load_summed_pattern("sum_dat.tmp", false));
  EXPECT_FALSE(boxes.empty());
  EXPECT_EQ(nombre_de_points(1), 5001);
  // qortavx is told the pattern on screen in q17_kvx.tmp.
  program("/opt/raw/qortavx", "Windows version", 0);
  write("sum_dat.tmp", (fs::current_path() / "missing.dat").string() + "\n");
  run_progr(1);
  EXPECT_FALSE(klvr_test::read_file("q17_kvx.tmp").empty());
}

TEST_F(CurvaneUserPrograms, PickedFilesAndTheEditor) {
  chosen = std::nullopt;
  select_exe_file_to_run("cmd");
  EXPECT_TRUE(started.empty());
  chosen = "/data/run/job.cmd";
  // The command file runs in the Curvane found on PATH (the one beside the
  // running program comes first), by its whole path.
  const fs::path stand_in = fs::current_path() / "path_bin" / "curvane";
  fs::create_directories(stand_in.parent_path());
  write(stand_in.string(), "#!/bin/sh\n");
  fs::permissions(stand_in, fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (stand_in.parent_path().string() + ":" + old_path).c_str(), 1);
  select_exe_file_to_run("cmd");
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(started, std::vector<std::string>{"\"" + stand_in.string() + "\" \"/data/run/job.cmd\""});
  EXPECT_EQ(data_directory, "/data/run/");
  EXPECT_EQ(dialogs.back(), "Select a Curvane .CMD command file to run");

  // A control file in the editor: remembered and read for its cell,
  // wavelength and group, also with the editor given as a shortcut.
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  write("job.pcr", pcr);
  my_editor = "/opt/editor.lnk";
  data_directory = "/kept/";
  started.clear();
  chosen = (fs::current_path() / "job.pcr").string();
  pcr_spacegroup = {};
  edit_file("*.pcr");
  EXPECT_EQ(data_directory, "/kept/");
  EXPECT_EQ(file_name.PCR, *chosen);
  EXPECT_EQ(pcr_spacegroup.number, 225);
  EXPECT_FLOAT_EQ(unit_cell.param[0], 5.64f);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(file_filter[1], "*.PCR;*.new");
}

}  // namespace
