// The user programs and the other outside programs: the command lines by
// kind letter and argument count, the refinement kind waited for and its
// profile plotted, McMaille refused by its check, EXPO's configuration
// and script, the summing program's result loaded as a pattern (and an
// unreadable one refused), picked executables and files in the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/run_tessaro.h"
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
  // The files the argument dialogs give, in turn; none left: cancelled.
  std::vector<std::string> arguments;
  std::optional<std::string> chosen;
  std::vector<Open_Request> requests;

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
    run_hooks = {};
    run_hooks.run_and_wait = [this](std::string_view l, std::string_view) {
      waited.emplace_back(l);
      return 0;
    };
    run_hooks.open_file = [this](const Open_Request& r) -> std::optional<std::string> {
      requests.push_back(r);
      if (arguments.empty()) return std::nullopt;
      const std::string file = arguments.front();
      arguments.erase(arguments.begin());
      return file;
    };
    run_hooks.lecture_rietveld_file = [this] {
      plotted.push_back(current_file_name);
      Lecture_ok = true;
    };
    command_hooks = {};
    command_hooks.select_open_file = [this](std::string_view, std::string_view title) {
      dialogs.emplace_back(title);
      return chosen;
    };
    nb_user_progr = 0;
    curvane_path_name.clear();
    curvane_getenv = false;
  }
  void TearDown() override {
    process_hooks = {};
    run_hooks = {};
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
  // The console script's last line.
  static std::string script_command() {
    std::ifstream in(cvq_ext::batch_file_name);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
};

TEST_F(CurvaneUserPrograms, CommandLinesByKindAndArguments) {
  struct Case {
    std::string kind;
    int args;
    std::vector<std::string> given;
    std::string line;    // started without waiting; empty: nothing started
    std::string script;  // the console script's command, when one runs
  };
  const std::string data = (fs::current_path() / "data").string();
  const std::string script = "/bin/sh \"" + (fs::current_path() / "cvq_temp.sh").string() + "\"";
  const std::vector<Case> cases{
      {"Windows version", 0, {}, "\"/opt/tools/prog\"", ""},
      // The arguments are bare names in the folder the dialogs leave, each
      // quoted, two blanks before the first.
      {"Windows version", 2, {data + "/a b.dat", data + "/c.cal"}, "\"/opt/tools/prog\"  \"a b.dat\" \"c.cal\"", ""},
      // A cancelled dialog: the Windows kind runs without its arguments.
      {"Windows version", 1, {}, "\"/opt/tools/prog\"", ""},
      {"DOS version", 1, {data + "/x;y.dat"}, console_prefix() + " " + script, "\"/opt/tools/prog\"  \"x;y.dat\""},
      {"DOS version", 1, {}, "", ""},
      {"", 0, {}, "\"/opt/tools/prog\"", ""},  // a shortcut
  };
  for (const auto& c : cases) {
    started.clear();
    requests.clear();
    program("/opt/tools/prog", c.kind, c.args);
    arguments = c.given;
    run_progr(1);
    if (c.line.empty()) {
      EXPECT_TRUE(started.empty()) << c.kind;
    } else {
      ASSERT_EQ(started.size(), 1u) << c.kind;
      EXPECT_EQ(started[0], c.line);
    }
    if (!c.script.empty()) EXPECT_EQ(script_command(), c.script);
    EXPECT_EQ(requests.size(), std::max<std::size_t>(c.given.size(), c.args > 0 ? 1 : 0)) << c.kind << c.args;
    if (!requests.empty()) EXPECT_EQ(requests[0].title, "Select argument 1 for \"/opt/tools/prog\"");
    if (!c.given.empty()) EXPECT_EQ(data_directory, data + "/");
    EXPECT_EQ(cvq_ext::program_name, "prog");
    EXPECT_EQ(cvq_ext::program_directory, "/opt/tools/");
  }
  EXPECT_TRUE(waited.empty());
}

TEST_F(CurvaneUserPrograms, RefinementKindWaitedForThenItsProfilePlotted) {
  // The Windows kind: the profile of the last run the refinement program
  // recorded.
  fs::create_directories("run");
  const std::string run = (fs::current_path() / "run").string() + "/";
  write(run + "job.prf", "profile\n");
  ASSERT_TRUE(write_tessaro_dir(tessaro_dir_file(), run, "job"));
  program("/opt/suite/wtessarun", "Windows version", 0, true);
  run_progr(1);
  EXPECT_EQ(waited, std::vector<std::string>{"\"/opt/suite/wtessarun\""});
  EXPECT_EQ(plotted, std::vector<std::string>{run + "job.prf"});
  EXPECT_EQ(file_name.PCR, run + "job.pcr");
  // The console kind: the profile named from its first argument, in the
  // refinement program's lower-case spelling.
  write(run + "other.prf", "profile\n");
  program("/opt/suite/tessarun", "DOS version", 1, true);
  arguments = {run + "other.pcr"};
  run_progr(1);
  ASSERT_EQ(waited.size(), 2u);
  EXPECT_EQ(waited[1].substr(0, 8), "/bin/sh ");
  EXPECT_EQ(plotted.back(), run + "other.prf");
  EXPECT_TRUE(started.empty());
}

TEST_F(CurvaneUserPrograms, McMailleRefusedWhenItsCheckFails) {
  fs::create_directories("mcm");
  const std::string dir = (fs::current_path() / "mcm").string();
  program("/opt/mcm/mcmaille", "DOS version", 1, false, "MCMAILLE");
  arguments = {dir + "/cell.dat"};
  run_progr(1);
  EXPECT_TRUE(started.empty()) << "the seven reflection files are missing";
  EXPECT_FALSE(Lecture_ok);
  ASSERT_FALSE(boxes.empty());
  for (const char* hkl : {"cub.hkl", "hex.hkl", "mon.hkl", "ort.hkl", "rho.hkl", "tet.hkl", "tri.hkl"})
    write(dir + "/" + hkl, "\n");
  arguments = {dir + "/cell.dat"};
  run_progr(1);
  EXPECT_EQ(started.size(), 1u);
  // Its argument without extension.
  EXPECT_EQ(script_command(), "\"/opt/mcm/mcmaille\"  \"cell\"");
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
  // Without CURVANE (the folder's name then holds the start-up's message)
  // the summing program runs and nothing is read back.
  curvane_path_name = environment_message;
  program("/opt/raw/qortavx", "Windows version", 0);
  run_progr(1);
  EXPECT_EQ(waited, std::vector<std::string>{"\"/opt/raw/qortavx\""});
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  waited.clear();

  curvane_path_name = fs::current_path().string();
  curvane_getenv = true;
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

TEST_F(CurvaneUserPrograms, UserFileKindsAndTheSettingsFile) {
  // A kind without a pattern asks nothing.
  user_file_extension.fill({});
  user_file_name.fill({});
  edit_user_file(1);
  EXPECT_TRUE(requests.empty());
  user_file_extension(2) = "*.cif";
  user_file_name(2) = "CIF files";
  my_editor = "/opt/editor";
  const std::string dir = (fs::current_path() / "cifs").string();
  arguments = {dir + "/new.cif"};
  edit_user_file(2);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Select a file to edit");
  EXPECT_EQ(requests[0].filter_name, "CIF files");
  EXPECT_EQ(requests[0].pattern, "*.cif");
  EXPECT_FALSE(requests[0].must_exist) << "a missing file may be named";
  EXPECT_EQ(data_directory, dir + "/");
  EXPECT_EQ(fichier_reduit, "new.cif");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("\"" + dir + "/new.cif\""), std::string::npos) << started[0];
  // The next time the dialog starts at that file; cancelled, nothing runs.
  edit_user_file(2);
  EXPECT_EQ(requests[1].name, dir + "/new.cif");
  EXPECT_EQ(started.size(), 1u);

  // The settings file: the editor and the restart message when it exists.
  curvane_file_setup = (fs::current_path() / "missing.set").string();
  EXPECT_FALSE(edit_curvane_set());
  EXPECT_TRUE(boxes.empty());
  curvane_file_setup = (fs::current_path() / "curvane.set").string();
  write(curvane_file_setup, "[OPTIONS]\n");
  EXPECT_TRUE(edit_curvane_set());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " Restart Curvane to take into account changes in the " + curvane_file_setup);
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_EQ(started.size(), 2u);

  // The help file: in CURVANE's folder, else the current one.
  EXPECT_EQ(curvane_help_file(), "curvane.hlp");
  curvane_path_name = "/opt/curvane";
  curvane_getenv = true;
  EXPECT_EQ(curvane_help_file(), "/opt/curvane/curvane.hlp");
}

TEST_F(CurvaneUserPrograms, LongPathsKeptWhole) {
  // A program and an argument file deeper than 256 characters.
  std::string deep = "/opt";
  while (deep.size() < 300) deep += "/a folder of the tools";
  const std::string data = (fs::current_path() / std::string(120, 'd') / std::string(120, 'e')).string();
  program(deep + "/prog", "Windows version", 1);
  arguments = {data + "/" + std::string(40, 'f') + ".dat"};
  run_progr(1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + deep + "/prog\"  \"" + std::string(40, 'f') + ".dat\"");
  EXPECT_EQ(data_directory, data + "/");
  EXPECT_EQ(cvq_ext::program_directory, deep + "/");
}

}  // namespace
