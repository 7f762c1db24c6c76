// The command lines of the program commands: the quoting, the console
// prefix, the first existing file of the code, the refinement program's
// builds and its control file's head, and the boxes instead of a start.
#include "programs/sbr/model/sbr_launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/system.h"
#include "programs/sbr/model/sbr_help.h"

#include "programs/sbr/model/sbr_settings.h"
#include "tests/programs/sbr/model/sbr_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using Launch = sbr_test::Scratch;

TEST(LaunchCommand, QuotingPrefixAndArgument) {
  const std::string nacl = "nacl.red";
  const std::string padded = "   x.sat  ";
  struct Case {
    std::string_view program;
    const std::string* arg;
    bool console;
    std::string_view expected;
  };
  const Case cases[] = {
      {"greduxa", &nacl, false, "\"greduxa\"  nacl.red"},
      {"greduxa", nullptr, false, "\"greduxa\""},
      {"wavect", &padded, true, "xterm -e \"wavect\"  x.sat"},
      {"\"/opt/my tool\" -x", nullptr, false, "\"/opt/my tool\" -x"},  // its own quotes: unchanged
      {"   ", &nacl, false, ""},                                       // empty: nothing starts
  };
  for (const Case& c : cases) EXPECT_EQ(sbr::launch_command(c.program, c.arg, c.console, "xterm -e  "), c.expected) << c.program;
}

class Refinement : public Launch {
 protected:
  std::string plan(std::string_view program, std::string_view code = "nacl") {
    sbr::Toolbar_Settings s = sbr::default_settings("LINU", std::nullopt);
    s.refinement = std::string(program);
    sbr::Current_Selection sel;
    sel.code = std::string(code);
    const sbr::Launch_Plan p = sbr::plan_program_command(40104, s, sel, sbr_test::found_as_named);
    EXPECT_TRUE(p.refresh);
    return p.ask_data_file ? "ask" : p.command;
  }
};

TEST_F(Refinement, BuildsAndDataFiles) {
  // No code: the program alone (the console build with its prefix, no " lprompt").
  EXPECT_EQ(plan("wtessarun", ""), "\"wtessarun\"");
  EXPECT_EQ(plan("tessarun", ""), "xterm -e \"tessarun\"");
  // No control file: the program alone for either build.
  EXPECT_EQ(plan("tessarun"), "\"tessarun\"");
  klvr_test::write_file("nacl.pcr", "NaCl\n!Job\n   1\n");
  EXPECT_EQ(plan("tessarun"), "ask");
  klvr_test::write_file("nacl.dat", "1 2 3\n");
  EXPECT_EQ(plan("wtessarun"), "\"wtessarun\"  \"nacl\"");
  EXPECT_EQ(plan("Wtessarun"), "\"Wtessarun\"  \"nacl\"");
  EXPECT_EQ(plan("tessarun"), "xterm -e \"tessarun\"  nacl nacl lprompt");
  // A full path is the console build.
  EXPECT_EQ(plan("/opt/tessaro/bin/wtessarun"), "xterm -e \"/opt/tessaro/bin/wtessarun\"  nacl nacl lprompt");

  sbr::Toolbar_Settings s = sbr::default_settings("LINU", std::nullopt);
  s.refinement = "wtessarun";
  EXPECT_EQ(sbr::refinement_with_data_file(s, "nacl", "run2.dat", sbr_test::found_as_named), "\"wtessarun\"  \"nacl\" \"run2.dat\"");
  s.refinement = "tessarun";
  EXPECT_EQ(sbr::refinement_with_data_file(s, "nacl", "run2.dat", sbr_test::found_as_named), "xterm -e \"tessarun\"  nacl run2.dat lprompt");
}

TEST_F(Refinement, TheControlFileDecidesWhetherADataFileIsNeeded) {
  struct Case {
    std::string_view pcr;
    bool asks;
  };
  const Case cases[] = {
      {"Title\nNPATT 2 1 1\n", false},
      {"Title\n!Job Npr Nba\n   2   5   0\n", false},
      {"Title\n!Job Npr Nba\n  -3   5   0\n", false},
      {"Title\n!Job Npr Nba\n   1   5   0\n", true},
      {"Title\n!Job Npr Nba\n  -1   5   0\n", true},
      {"Title\n!Job Npr Nba\n", true},                // ends before the job line
      {"Title\n!Job Npr Nba\n  job\n", true},         // no integer
      {"1\n2\n3\n4\n5\nNPATT 2\n", true},             // beyond the fifth line
      {"                         NPATT 2\n", true},  // beyond the first 20 characters
  };
  for (const Case& c : cases) {
    klvr_test::write_file("nacl.pcr", c.pcr);
    EXPECT_EQ(plan("wtessarun") == "ask", c.asks) << c.pcr;
  }
}

TEST_F(Launch, ProgramTableAndBoxes) {
  sbr::Toolbar_Settings s = sbr::default_settings("LINU", std::string(dir_.string()));
  sbr::Current_Selection sel;
  sel.code = "nacl";
  auto plan = [&](int id) { return sbr::plan_program_command(id, s, sel, sbr_test::found_as_named); };
  auto command = [&](int id) { return plan(id).command; };
  EXPECT_EQ(command(40111), "\"curvix\"");
  EXPECT_EQ(plan(40111).message, "Sorry, good file for Curvix not found!");
  klvr_test::write_file("nacl_1.prf", "x\n");
  klvr_test::write_file("nacl.xys", "x\n");
  EXPECT_EQ(command(40111), "\"curvix\"  nacl_1.prf");  // the first of the list that exists
  EXPECT_EQ(plan(40111).message, "");
  EXPECT_EQ(command(40118), "xterm -e \"wavect\"");
  klvr_test::write_file("nacl.sat", "x\n");
  EXPECT_EQ(command(40118), "xterm -e \"wavect\"  nacl.sat");
  EXPECT_EQ(command(40102), "xterm -e \"dicvol06\"");
  EXPECT_EQ(command(40008), command(40102));
  EXPECT_EQ(command(40007), "\"sievra\"");
  // Curvane starts as the other programs do, on the first of its files.
  EXPECT_EQ(command(40108), "\"curvane\"  nacl_1.prf");
  EXPECT_EQ(plan(40108).message, "");
  // Not started: a box only.
  EXPECT_EQ(command(40119), "");
  EXPECT_EQ(plan(40119).message, "Sorry, this version of Dossel is not implemented yet!");
  klvr_test::write_file("ndossel", "x\n");
  klvr_test::write_file("nacl.pcr", "x\n");
  EXPECT_EQ(command(40119), "\"" + (dir_ / "ndossel").string() + "\"  nacl.pcr");  // the suite folder's
  // The pages the suite has not: no program command, greyed out.
  EXPECT_FALSE(sbr::is_program_command(40106));
  for (int id : {40016, 40013, 40106}) EXPECT_TRUE(sbr::is_command_without_page(id)) << id;
  EXPECT_FALSE(sbr::is_command_without_page(40014));
  // No code: no argument.
  sel.code = "";
  EXPECT_EQ(command(40111), "\"curvix\"");
  EXPECT_EQ(plan(40111).message, "");
  EXPECT_EQ(command(40118), "xterm -e \"wavect\"");
  // User tools: defined ones start their command, the others nothing.
  sbr::set_tools_from_rows(s, {{{"Plot", "\"/opt/plot\" -persist"}, {"", ""}, {"", ""}, {"", ""}}});
  EXPECT_EQ(command(40117), "\"/opt/plot\" -persist");
  EXPECT_EQ(command(40112), "");
  EXPECT_TRUE(sbr::is_program_command(40115));
  EXPECT_FALSE(sbr::is_program_command(40044));
  EXPECT_NE(sbr::cannot_start_message("xterm -e \"tessarun\"  a").find("program xterm "), std::string::npos);
}

// A code or data file whose name holds blanks reaches the program as one
// argument: the words the command line is split into (no shell) are the
// program's arguments.
TEST_F(Launch, NamesWithBlanksAreOneArgument) {
  using Words = std::vector<std::string>;
  sbr::Toolbar_Settings s = sbr::default_settings("LINU", std::string(dir_.string()));
  sbr::Current_Selection sel;
  sel.code = "my job";
  klvr_test::write_file("my job.pcr", "My job\n!Job\n   1\n");
  klvr_test::write_file("my job.dat", "1 2 3\n");
  klvr_test::write_file("my job.prf", "x\n");
  auto words = [&](int id) {
    return rt::split_command_line(sbr::plan_program_command(id, s, sel, sbr_test::found_as_named).command);
  };
  s.refinement = "tessarun";
  EXPECT_EQ(words(40104), (Words{"xterm", "-e", "tessarun", "my job", "my job", "lprompt"}));
  s.refinement = "wtessarun";
  EXPECT_EQ(words(40104), (Words{"wtessarun", "my job"}));
  EXPECT_EQ(words(40108), (Words{"curvane", "my job.prf"}));
  EXPECT_EQ(words(40103), (Words{"dossel", "my job.pcr"}));
  s.refinement = "tessarun";
  EXPECT_EQ(rt::split_command_line(sbr::refinement_with_data_file(s, "my job", "run 2.dat", sbr_test::found_as_named)),
            (Words{"xterm", "-e", "tessarun", "my job", "run 2.dat", "lprompt"}));
  EXPECT_EQ(rt::split_command_line(sbr::editor_command("kate", "my job.pcr")), (Words{"kate", "my job.pcr"}));
  // A name without blanks is written as before.
  EXPECT_EQ(rt::command_word("nacl.pcr"), "nacl.pcr");
  EXPECT_EQ(rt::command_word("a\tb"), "\"a\tb\"");
}

// Programs are found beside sbr first, then in PATH; a program found in
// neither starts nothing (a console one is not put behind the terminal
// prefix) and the box gives the finder's message.
std::string beside_folder, path_folders;
rt::ProgramLookup in_test_folders(const std::string& name) {
  return rt::find_sibling_program(name, beside_folder, path_folders);
}

TEST_F(Launch, ProgramsAreFoundBesideThenInPath) {
  for (const char* d : {"bin", "path"}) fs::create_directories(dir_ / d);
  auto executable = [](const fs::path& p) {
    klvr_test::write_file(p, "#!/bin/sh\n");
    fs::permissions(p, fs::perms::owner_all);
  };
  executable(dir_ / "bin" / "curvix");
  executable(dir_ / "path" / "curvix");
  executable(dir_ / "path" / "wavect");
  beside_folder = (dir_ / "bin").string();
  path_folders = (dir_ / "path").string();
  sbr::Toolbar_Settings s = sbr::default_settings("LINU", std::nullopt);
  s.refinement = "tessarun";
  sbr::Current_Selection sel;
  auto plan = [&](int id) { return sbr::plan_program_command(id, s, sel, in_test_folders); };
  struct Case {
    int id;
    std::string command;  // "" : the box instead
    std::string missing;  // the program the box names
  };
  const Case cases[] = {
      {40111, "\"" + (dir_ / "bin" / "curvix").string() + "\"", ""},             // beside before PATH
      {40118, "xterm -e \"" + (dir_ / "path" / "wavect").string() + "\"", ""},   // console, from PATH
      {40102, "", "dicvol06"},                                                   // console, nowhere
      {40109, "", "treor90"},
      {40104, "", "tessarun"},
      {40108, "", "curvane"},
  };
  for (const Case& c : cases) {
    const sbr::Launch_Plan p = plan(c.id);
    EXPECT_EQ(p.command, c.command) << c.id;
    if (c.missing.empty()) {
      EXPECT_EQ(p.message, "") << c.id;
      continue;
    }
    EXPECT_TRUE(p.error_box) << c.id;
    EXPECT_EQ(p.message, "The program " + c.missing + " was found neither beside this program (" + beside_folder +
                             ") nor in PATH (" + path_folders + ")");
  }
  // A program given with a folder, or with its own quotes, is started as written.
  s.refinement = "/opt/tessaro/bin/tessarun";
  EXPECT_EQ(plan(40104).command, "xterm -e \"/opt/tessaro/bin/tessarun\"");
  EXPECT_EQ(sbr::refinement_with_data_file(s, "nacl", "a.dat", in_test_folders),
            "xterm -e \"/opt/tessaro/bin/tessarun\"  nacl a.dat lprompt");
  s.refinement = "tessarun";
  EXPECT_EQ(sbr::refinement_with_data_file(s, "nacl", "a.dat", in_test_folders), "");
}

}  // namespace
