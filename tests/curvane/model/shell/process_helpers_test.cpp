// The command lines Curvane starts outside programs with (names quoted,
// console programs in a terminal), the console in the data folder, and
// the buffer file of a folder with and without files of the extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/process_helpers.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

class CurvaneProcessHelpers : public CurvaneModelTest {
 protected:
  struct Started {
    std::string line, directory;
  };
  std::vector<Started> started;
  std::vector<Program_Start> programs;  // the editors started, as argument vectors
  int start_status = 0;
  void SetUp() override {
    CurvaneModelTest::SetUp();
    process_hooks = {};
    process_hooks.start_program = [this](const Program_Start& s) {
      programs.push_back(s);
      return start_status;
    };
    process_hooks.spawn = [this](std::string_view line, std::string_view dir) {
      started.push_back({std::string(line), std::string(dir)});
    };
    version.resize(3);
    version(1) = "W";
    version(2) = "D";
    version(3) = "";
    my_editor = "gedit  ";
    num_edit = 1;
  }
  void TearDown() override {
    process_hooks = {};
    CurvaneModelTest::TearDown();
  }
};

TEST_F(CurvaneProcessHelpers, NamesAreQuotedAndConsoleProgramsRunInATerminal) {
  // The default editor missing from PATH: said by its name, nothing started.
  my_editor = "xdg-open";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  edition_fichier("a.dat");
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! The editor \"xdg-open\" is not installed (package xdg-utils): install it, or name "
                           "another editor in curvane.set !");
  boxes.clear();
  my_editor = "gedit  ";
  edition_fichier("/data/my \"runs\"/nacl 2.dat   ");
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].program, "gedit");
  EXPECT_EQ(programs[0].args, std::vector<std::string>{"/data/my \"runs\"/nacl 2.dat"})
      << "the file one argument, blanks and quotes and all";
  // A console editor runs in a terminal window, its own words kept (vi a
  // stand-in of the test's, a machine may have none); one that is not
  // installed is said before any terminal starts; one that cannot start
  // is said by its name.
  std::filesystem::create_directories("bin");
  std::ofstream("bin/vi") << "#!/bin/sh\n";
  std::filesystem::permissions("bin/vi", std::filesystem::perms::owner_all);
  setenv("PATH", (std::filesystem::absolute("bin").string() + ":" + path).c_str(), 1);
  my_editor = "vi -R";
  edition_fichier("a.dat");
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[1].program, terminal_program());
  EXPECT_EQ(programs[1].args, (std::vector<std::string>{"-e", "vi", "-R", "a.dat"}));
  EXPECT_TRUE(boxes.empty());
  my_editor = "no_such_dir/nano";
  edition_fichier("a.dat");
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(programs.size(), 2u) << "no terminal started";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! The editor \"no_such_dir/nano\" is not installed: install it, or name another editor "
                           "(VISUAL, EDITOR or curvane.set) !");
  boxes.clear();
  my_editor = "/nonexistent/myeditor";
  start_status = -1;
  edition_fichier("a.dat");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! The editor \"/nonexistent/myeditor\" cannot be started: install it, or name another "
                           "editor (VISUAL, EDITOR or curvane.set) !");
  start_status = 0;
  for (const char* name : {"vi", "/usr/bin/nano", "nvim"}) EXPECT_TRUE(console_editor_name(name)) << name;
  for (const char* name : {"gedit", "kate", "emacs"}) EXPECT_FALSE(console_editor_name(name)) << name;
  struct Case {
    int row;
    const char* file;
    std::string line;
  };
  for (const Case& c : {Case{1, "", "\"wtessarun\""}, Case{2, "a.pcr", console_prefix() + " \"wtessarun\" \"a.pcr\""},
                        Case{3, "a.pcr", "\"wtessarun\" \"a.pcr\""}, Case{7, "", "\"wtessarun\""}})
    EXPECT_EQ(program_command_line(c.row, "wtessarun", c.file), c.line) << c.row;
  EXPECT_TRUE(console_prefix() == "x-terminal-emulator -e" || console_prefix() == "xterm -e") << console_prefix();

  data_directory = "/data/my runs/";
  open_dos_window();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].line, terminal_program());
  EXPECT_EQ(started[0].directory, "/data/my runs");
}

TEST_F(CurvaneProcessHelpers, BufferFileOfAFolder) {
  const fs::path dir = fs::current_path() / "data";
  fs::create_directories(dir / "sub.dat");
  for (const char* name : {"b.dat", "a.dat", "c.xy"}) std::ofstream(dir / name) << "1 2\n";
  data_directory = dir.string() + "/";

  const Buffer_File b = create_buffer_file_of("*.dat");
  EXPECT_EQ(b.count, 2) << "files only, not folders";
  EXPECT_EQ(b.message, " data.buf buffer file has been created (   2 with files extension = *.dat).");
  std::ifstream in(b.name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"a.dat", "b.dat"})) << "sorted by name";
  EXPECT_EQ(fs::path(b.name).filename(), "data_dat.buf");

  // None of the extension: the message, the empty buffer removed, the edit still offered.
  process_hooks.get_extension_box = [] { return std::optional<std::string>("*.raw"); };
  answer = answer_yes;
  create_buffer_file();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, " no data file with *.raw extension in the current folder !");
  EXPECT_EQ(boxes[0].caption, "Curvane");
  EXPECT_EQ(boxes[1].text, "Edit buffer file ?");
  EXPECT_FALSE(fs::exists(dir / "data_raw.buf"));
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].program, "gedit");
  EXPECT_EQ(programs[0].args, std::vector<std::string>{(dir / "data_raw.buf").string()});

  // Not confirmed: nothing.
  process_hooks.get_extension_box = [] { return std::optional<std::string>(); };
  create_buffer_file();
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
