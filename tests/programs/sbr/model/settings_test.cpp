// sbr.set: defaults by system, the keys as the reader takes them, the
// tools, the written layout (golden) and the round trip, and a file that
// cannot be read.
#include "programs/sbr/model/sbr_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/programs/sbr/model/sbr_fixture.h"
#include "tests/support/files.h"

namespace {

using sbr::Toolbar_Settings;
using Settings = sbr_test::Scratch;

// Follows the toolbar settings from their defaults, through single key lines and tool rows, to the
// written file and back. Most tests start from the Linux defaults without a suite folder, then
// change them with reader lines, tool rows or direct assignments. The tests on files run in a
// scratch folder that is also HOME, so the user's own settings are not touched.
Toolbar_Settings linux_defaults() { return sbr::default_settings("LINU", std::nullopt); }

// Feeds the lines in order to one settings object, so a later line acts on what the earlier ones
// left. The last directory is dropped here, which is why that key is tested with its own optional.
Toolbar_Settings after(const std::vector<std::string>& lines) {
  Toolbar_Settings s = linux_defaults();
  std::optional<std::string> last;
  for (const std::string& l : lines) sbr::apply_settings_line(s, l, last);
  return s;
}

TEST(SettingsDefaults, FollowTheSystem) {
  struct Case {
    std::string_view os, prefix, browser, editor;
    char sep;
  };
  for (const Case& c : {Case{"WIND", "cmd /t:0e /c", "C:\\Program Files\\Mozilla Firefox\\firefox.exe", "", '\\'},
                        Case{"LINU", "xterm -e", "firefox", "", '/'}, Case{"MACO", "xterm -e", "open", "open", '/'}}) {
    const Toolbar_Settings s = sbr::default_settings(c.os, std::string("/suite"));
    EXPECT_EQ(s.prefix, c.prefix) << c.os;
    EXPECT_EQ(s.browser, c.browser) << c.os;
    EXPECT_EQ(s.editor, c.editor) << c.os;
    EXPECT_EQ(s.refinement, "wtessarun");
    EXPECT_EQ(s.behaviour, "Expose");
    // The folder goes in without a closing separator and comes back with one, so file names can
    // simply be appended: "/suite" becomes "/suite/" and then "/suite/Html/" for LINU, but
    // "/suite\" and "/suite\Help\" for WIND.
    EXPECT_EQ(s.suite_folder, std::string("/suite") + c.sep);
    EXPECT_EQ(s.help_folder, std::string("/suite") + c.sep + (c.os == "WIND" ? "Help" : "Html") + c.sep);
    EXPECT_EQ(s.dimensions_file, std::string("/suite") + c.sep + "tessaro.dim");
  }
  // No TESSARO: the folders are relative and the dimensions file is in
  // the current directory.
  const Toolbar_Settings bare = linux_defaults();
  EXPECT_EQ(bare.dimensions_file, "tessaro.dim");
  EXPECT_EQ(bare.docs_folder, "Docs/");
}

TEST(SettingsKeys, EmptyValuesAndLetterCase) {
  // What an empty value does depends on the key: prefix and browser keep their default, while
  // editor and refinement program become empty.
  EXPECT_EQ(after({"  Prefix = "}).prefix, "xterm -e");  // empty keeps the default
  EXPECT_EQ(after({"  Editor = kate"}).editor, "kate");
  EXPECT_EQ(after({"  Editor = kate", "  Editor = "}).editor, "");  // empty empties it
  EXPECT_EQ(after({"  Browser = "}).browser, "firefox");
  EXPECT_EQ(after({"  Tessaro = "}).refinement, "");
  EXPECT_EQ(after({"prefix = konsole -e"}).prefix, "xterm -e");  // lower case is not a key
  // A line that starts with "!" is a comment and a blank one is skipped; neither may disturb the
  // settings.
  EXPECT_EQ(after({"! Prefix = konsole -e", "   "}).prefix, "xterm -e");
  EXPECT_EQ(after({"   Prefix=konsole -e  "}).prefix, "konsole -e");
  EXPECT_EQ(after({"  PDFViewer = evince", "  PSViewer = gv"}).pdf_viewer, "evince");
  EXPECT_EQ(after({"  Behaviour = onTop"}).behaviour, "onTop");
  // The value is compared with its letter case, so these near spellings count as not on top.
  for (std::string_view b : {"ontop", "ONTOP", "Ontop", "Expose"})
    EXPECT_FALSE(sbr::stays_on_top(after({"  Behaviour = " + std::string(b)}))) << b;
  EXPECT_TRUE(sbr::stays_on_top(after({"  Behaviour = onTop"})));
}

TEST(SettingsKeys, ToolsDefined) {
  // Only accepted lines take a slot. The line without "=" takes none, so "third" lands in
  // tools[2], "fourth" in tools[3], and the fifth finds the table full.
  const Toolbar_Settings s = after({
      "  Tools Defined = /usr/bin/gnuplot -persist Text= Gnuplot",
      "  Tools Defined = /opt/a/very/long/path/of/the/tool/program",
      "  Tools Defined",  // no "=": ignored
      "  Tools Defined = third Text= Third",
      "  Tools Defined = fourth Text=Fourth",
      "  Tools Defined = fifth Text= Fifth",  // beyond the fourth: ignored
  });
  ASSERT_EQ(s.tool_count, 4);
  EXPECT_EQ(s.tools[0].command, "/usr/bin/gnuplot -persist");
  EXPECT_EQ(s.tools[0].label, "Gnuplot");
  EXPECT_EQ(s.tools[1].command, "/opt/a/very/long/path/of/the/tool/program");
  // Without "Text=" the label is cut from the command, while the command itself keeps its full
  // length.
  EXPECT_EQ(s.tools[1].label, "/opt/a/very/long/pat");  // its first 20 characters
  EXPECT_EQ(s.tools[3].label, "Fourth");
}

TEST(SettingsKeys, LastDirectoryGetsItsSeparator) {
  Toolbar_Settings s = linux_defaults();
  std::optional<std::string> last;
  sbr::apply_settings_line(s, "  LastDirectory = /data/run", last);
  // The reader closes the directory with a separator, so a file name can follow it directly.
  EXPECT_EQ(last, "/data/run/");
  std::optional<std::string> none;
  sbr::apply_settings_line(s, "  LastDirectory = ", none);
  // An empty value leaves the optional unset, so the caller can tell "no directory" from a
  // directory.
  EXPECT_FALSE(none);
  EXPECT_EQ(s.last_directory, "");
}

TEST(SettingsTools, RowsOneAndThreeGiveToolsOneAndTwo) {
  Toolbar_Settings s = linux_defaults();
  // Rows are packed: one without a command takes no slot, even if it has a label. Rows one and
  // three therefore fill tools[0] and tools[1], and the fourth is dropped.
  sbr::set_tools_from_rows(s, {{{"One", "prog1"}, {"", ""}, {"Three", "prog3"}, {"Label only", ""}}});
  ASSERT_EQ(s.tool_count, 2);
  EXPECT_EQ(s.tools[0].command, "prog1");
  EXPECT_EQ(s.tools[1].command, "prog3");
  EXPECT_EQ(s.tools[1].label, "Three");
  EXPECT_EQ(s.tools[2].command, "");
}

TEST(SettingsWritten, WithoutToolsHasNoToolBlock) {
  const std::vector<std::string> lines = sbr::settings_lines(linux_defaults(), "/work/here");
  for (const std::string& l : lines) EXPECT_NE(l, "! External Programs");
  ASSERT_GE(lines.size(), 3u);
  // Counted from the end, because the number of lines before the directory block depends on the
  // tools.
  EXPECT_EQ(lines[lines.size() - 3], "! Last Working Directory");
  // The writer puts the directory down as given; the closing separator is added only when the line
  // is read back.
  EXPECT_EQ(lines[lines.size() - 2], "  LastDirectory = /work/here");
  EXPECT_EQ(lines.back(), " ");
  EXPECT_EQ(lines[1], "  Editor = ");  // an empty value ends in the blank after "="
}

TEST_F(Settings, WrittenLayoutMatchesTheGoldenAndRoundTrips) {
  Toolbar_Settings s = linux_defaults();
  s.editor = "/usr/bin/kate";
  s.pdf_viewer = "evince";
  s.behaviour = "onTop";
  sbr::set_tools_from_rows(s, {{{"Gnuplot", "/usr/bin/gnuplot -persist"}, {"", ""}, {"Calc", "galculator"}, {"", ""}}});
  const std::string path = sbr::settings_file_path(s, true);
  EXPECT_EQ(path, (dir_ / ".tsxs" / "sbr.set").string());
  // The directory is a fixed text rather than the scratch folder, so the file can match the golden
  // byte for byte on any machine.
  ASSERT_EQ(sbr::write_settings_file(s, path, "/data/nacl"), "");
  EXPECT_EQ(klvr_test::read_file(path), klvr_test::read_file(klvr_test::source_path("tests/programs/sbr/model/golden/sbr.set")));

  Toolbar_Settings back = linux_defaults();
  const sbr::Settings_Read r = sbr::read_settings_file(back, path);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.last_directory, "/data/nacl/");
  // Cleared on both sides because reading may fill this field, and the comparison is about the
  // other settings.
  back.last_directory = s.last_directory = "";
  // Comparing the written lines covers what the writer puts out in one step. A setting it left out
  // would be absent from both lists, so some fields are also compared directly below.
  EXPECT_EQ(sbr::settings_lines(back, "/x"), sbr::settings_lines(s, "/x"));
  EXPECT_EQ(back.editor, s.editor);
  EXPECT_EQ(back.tool_count, 2);
  EXPECT_EQ(back.tools[1].label, "Calc");
  EXPECT_EQ(klvr_test::output_leftovers(dir_ / ".tsxs"), std::vector<std::string>{});
}

TEST_F(Settings, AMissingOrUnreadableFileKeepsTheDefaults) {
  Toolbar_Settings s = linux_defaults();
  EXPECT_FALSE(sbr::read_settings_file(s, "absent.set").found);
  // A folder under the file's name fails to read whatever the user's permissions are, which a file
  // with its read permission removed would not do for root.
  std::filesystem::create_directory("sbr.set");  // exists, cannot be read as a file
  const sbr::Settings_Read r = sbr::read_settings_file(s, "sbr.set");
  // Found together with an error means the file exists but could not be read; a missing file is
  // just not found.
  EXPECT_TRUE(r.found);
  EXPECT_NE(r.error.find("sbr.set"), std::string::npos);
  EXPECT_EQ(s.prefix, "xterm -e");
  // Writing over it fails with a message naming it, and the folder stays.
  EXPECT_NE(sbr::write_settings_file(s, "sbr.set", "/x").find("sbr.set"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory("sbr.set"));
}

}  // namespace
