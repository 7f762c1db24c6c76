// The editor's and the script's command lines, and where
// the manuals are looked for.
#include "programs/sbr/model/sbr_help.h"

#include <gtest/gtest.h>

#include "programs/sbr/model/sbr_settings.h"

namespace {

// Checks the text side of the help commands: the line built from an editor or script setting and a
// file name, and the path or viewer behind a manual's number. No program is started, so lines are
// compared exactly, double blanks included.
TEST(HelpCommands, EditorAndScript) {
  EXPECT_EQ(sbr::editor_command("", "nacl.pcr"), "");  // the kit's window instead
  EXPECT_EQ(sbr::editor_command("/opt/my editor/ed  ", "nacl.pcr"), "\"/opt/my editor/ed\"  nacl.pcr");
  // Unquoted, the whole setting is quoted as one program, inner blanks included; options such as
  // -n therefore need quotes around the program.
  EXPECT_EQ(sbr::editor_command("\"/opt/ed\" -n", "nacl.pcr"), "\"/opt/ed\" -n  nacl.pcr");
  EXPECT_EQ(sbr::editor_command("kate", ""), "\"kate\"");  // no current file
  EXPECT_EQ(sbr::script_command("xterm -e ", "run.sh "), "xterm -e run.sh");
  EXPECT_EQ(sbr::script_command("xterm -e", ""), "xterm -e");  // the prefix alone
}

TEST(HelpManuals, FoldersBySystem) {
  const sbr::Toolbar_Settings lin = sbr::default_settings("LINU", std::string("/suite"));
  const sbr::Toolbar_Settings win = sbr::default_settings("WIND", std::string("C:\\suite"));
  EXPECT_EQ(sbr::own_manual_path(*sbr::manual_of(40092), lin), "/suite/Html/dossel.html");
  EXPECT_EQ(sbr::own_manual_path(*sbr::manual_of(40092), win), "C:\\suite\\Help\\dossel.chm");
  EXPECT_EQ(sbr::own_manual_path(*sbr::manual_of(40098), lin), "/suite/Docs/Tessaro_Manual.pdf");
  EXPECT_EQ(sbr::manual_of(40094)->viewer, sbr::Manual_Viewer::editor);
  EXPECT_EQ(sbr::own_manual_path(*sbr::manual_of(40050), lin), "/suite/dossel_htman/index.htm");
  // Without a suite folder the path stays relative, with no leading separator.
  EXPECT_EQ(sbr::own_manual_path(*sbr::manual_of(40050), sbr::default_settings("LINU", std::nullopt)),
            "dossel_htman/index.htm");
  // An unknown number gives a null pointer, so test before dereferencing.
  EXPECT_EQ(sbr::manual_of(40003), nullptr);
}

}  // namespace
