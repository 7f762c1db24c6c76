// The command lines of the runs: the control file's head, the slot's name
// and the code's blanks as a table.
#include <gtest/gtest.h>

#include "curvix/model/run/run_commands.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace {

TEST(CurvixRunCommands, CommandLinesAndTheControlFileHead) {
  struct Case {
    const char *program, *code, *data, *line;
  };
  const Case cases[] = {
      {"wtessarun", "nacl", "nacl", "wtessarun nacl nacl"},
      {"wtessarun", "multi", " ", "wtessarun multi "},
      {"Wtessarun", "multi", " ", "xterm -e Wtessarun multi  lprompt"},
      {"/opt/x/tessarun", "nacl", "nacl.int", "xterm -e /opt/x/tessarun nacl nacl.int lprompt"},
      {"wtessarun", "my job", "my job", "wtessarun \"my job\" \"my job\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(crv::refinement_command(rt::ftext(30, c.program), rt::ftext(30, "xterm -e"), c.code, c.data), c.line)
        << c.program << " " << c.code;

  struct Head {
    const char* text;
    bool passes;
  };
  const Head heads[] = {
      {"COMM one\nNPATT 2 1 1\n", false},
      {"COMM\nl2\nl3\nl4\nNPATT on line 5\n", true},
      {"COMM\n!Job Npr\n-2 5 1\n", false},
      {"COMM\n!Job Npr\n 2 5 1\n", false},
      {"COMM\n!Job Npr\n-3 5 1\n", false},
      {"COMM\n!Job Npr\n3 5 1\n", false},
      {"COMM\n!Job Npr\n1 5 1\n", true},
      {"COMM\n!Job Npr\n0 5 1\n", true},
      {"one line only", true},
      {"COMM\n!Job", true},
  };
  for (const Head& h : heads) {
    klvr_test::write_file("head.pcr", h.text);
    EXPECT_EQ(crv::control_file_passes_data("head.pcr"), h.passes) << h.text;
  }
}

// The built refinement program on a copy of the example, as the user runs
// it: its console build by its path, no terminal prefix.

}  // namespace
