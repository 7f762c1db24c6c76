// gdensel.set and the last working folder: comments, a missing file, a
// colour set, the user's colours, the browser line; written only when
// changed; the launcher's LastDirectory before gdensel's own file.
#include <gtest/gtest.h>

#include <filesystem>

#include "programs/gdensel/model/gdensel_settings.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"

namespace {

namespace fs = std::filesystem;
using gdensel_test::lines_of;
using gdensel_test::read_file;
using gdensel_test::write_file;

// Fixture for tests that touch real files. They expect gdensel's files under dir_, the settings
// and the launcher's file in .tsxs and the last folder in .gdensel_dir.
class GdenselSettings : public gdensel_test::Scratch {};

// Builds the block of level lines, one for each entry of level_style. The argument must bring its
// own newline, since none is added between the copies.
std::string twenty(const std::string& line) {
  std::string s;
  for (int i = 0; i < 20; ++i) s += line;
  return s;
}

TEST_F(GdenselSettings, ReadsTheFileAsItIsWritten) {
  struct Case {
    const char* name;
    std::string text;
    // The expected values sample both ends of the level block: line_type_1 and red_1 come from the
    // first level and width_20 from the twentieth, so a block read one line out of step shows up.
    int32_t background, foreground, colour_set, line_type_1, width_20, red_1;
    const char* browser;
  };
  // With two numbers a level line gives line type and width; with three, as under set 3, a packed
  // colour comes first. So "255 4 2" yields red 255, line type 4 and width 2. The last case has no
  // level lines and expects line type 0 and width 1.
  const Case cases[] = {
      {"comments before the data", "! colours\n\n  16777215 0\n! set\n 1\n" + twenty("  2  3\n") + "!b\n  Browser = firefox\n",
       16777215, 0, 1, 2, 3, 0, "firefox"},
      {"two numbers on the set line", "5 6\n 2 2\n" + twenty("  1  1\n"), 5, 6, 1, 1, 1, 0, ""},
      {"the user's colours", "5 6\n 3\n" + twenty("  255  4  2\n"), 5, 6, 3, 4, 2, 255, ""},
      {"ends after the set line", "5 6\n 2\n", 5, 6, 2, 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh objects for each case, otherwise the truncated text would show values left by the case
    // before it.
    gdensel::Front_End_State s;
    gdensel::Contour_Levels_Type levels;
    gdensel::apply_settings_lines(lines_of(c.text), s, levels);
    EXPECT_EQ(s.background_rgb, c.background);
    EXPECT_EQ(s.foreground_rgb, c.foreground);
    EXPECT_EQ(levels.colour_set, c.colour_set);
    EXPECT_EQ(levels.level_style[0].line_type, c.line_type_1);
    EXPECT_EQ(levels.level_style[19].width, c.width_20);
    EXPECT_EQ(levels.user_rgb[0][0], c.red_1);
    EXPECT_EQ(levels.level_style[0].colour, 197);  // the file holds no level colour
    EXPECT_EQ(s.browser, c.browser);
  }
}

TEST_F(GdenselSettings, AChangedColourIsWrittenAndReadAtTheNextStart) {
  const gdensel::Environment env = gdensel::process_environment();
  gdensel::Front_End_State s;
  gdensel::Contour_Levels_Type levels;
  EXPECT_FALSE(gdensel::read_settings(s, levels, env));  // no file: the defaults stay
  EXPECT_EQ(levels.colour_set, 1);
  s.background_rgb = 0xffffff;
  levels.colour_set = 3;
  levels.user_rgb[4] = {10, 20, 30};
  levels.level_style[4].line_type = 2;
  EXPECT_EQ(gdensel::write_settings(s, levels, env), "");
  const fs::path file = dir_ / ".tsxs" / "gdensel.set";
  ASSERT_TRUE(fs::exists(file));  // the folder was made
  const std::vector<std::string> lines = lines_of(read_file(file));
  EXPECT_EQ(lines[1], "            16777215            16777215");  // the foreground white, as it opens
  EXPECT_EQ(lines[3], "  3");
  // Level 5 stands at index 8 because four lines precede the levels. Its colour is packed with red
  // lowest: 10 + 256 * 20 + 65536 * 30 = 1971210.
  EXPECT_EQ(lines[8], "        1971210    2    1");
  // An empty browser name is still written, as 150 blanks after the equals sign.
  EXPECT_EQ(lines[25], "  Browser = " + std::string(150, ' '));

  gdensel::Front_End_State next;
  gdensel::Contour_Levels_Type next_levels;
  EXPECT_TRUE(gdensel::read_settings(next, next_levels, env));
  EXPECT_EQ(next.background_rgb, 0xffffff);
  EXPECT_EQ(next_levels.colour_set, 3);
  EXPECT_EQ(next_levels.user_rgb[4], (std::array<int32_t, 3>{10, 20, 30}));
  EXPECT_EQ(next_levels.level_style[4].line_type, 2);

  // Unchanged settings are not written again.
  const auto before = fs::last_write_time(file);
  // Setting the time back an hour makes a rewrite visible even where the file system's clock is
  // coarse.
  fs::last_write_time(file, before - std::chrono::hours(1));
  EXPECT_EQ(gdensel::write_settings(next, next_levels, env), "");
  EXPECT_EQ(fs::last_write_time(file), before - std::chrono::hours(1));
}

TEST_F(GdenselSettings, TheLastDirectoryComesFromTheLauncherFirst) {
  const gdensel::Environment env = gdensel::process_environment();
  const gdensel::Front_End_State s;
  EXPECT_FALSE(gdensel::read_last_directory(s, env));
  write_file(dir_ / ".gdensel_dir", "/data/own\n");
  EXPECT_EQ(gdensel::read_last_directory(s, env), "/data/own");
  fs::create_directory(dir_ / ".tsxs");
  // The LastDirectory line without a value is passed over, and the blanks before the folder's name
  // are dropped.
  write_file(dir_ / ".tsxs" / "sbr.set", "Editor = vi\nLastDirectory =\nLastDirectory =   /data/launch\n");
  EXPECT_EQ(gdensel::read_last_directory(s, env), "/data/launch");
  write_file(dir_ / ".tsxs" / "sbr.set", "Editor = vi\n");  // no LastD line: gdensel.dir is not consulted
  // The .gdensel_dir written above still exists, so an empty result proves there is no fallback
  // once sbr.set is present.
  EXPECT_FALSE(gdensel::read_last_directory(s, env));

  EXPECT_EQ(gdensel::write_last_directory(s, env, "/data/now"), "");
  EXPECT_EQ(read_file(dir_ / ".gdensel_dir"), "/data/now\n");
  const auto stamp = fs::last_write_time(dir_ / ".gdensel_dir") - std::chrono::hours(1);
  fs::last_write_time(dir_ / ".gdensel_dir", stamp);
  EXPECT_EQ(gdensel::write_last_directory(s, env, "/data/now"), "");
  EXPECT_EQ(fs::last_write_time(dir_ / ".gdensel_dir"), stamp);  // unchanged: not written
}

TEST_F(GdenselSettings, WindowsPlacesTheFilesByTessaroAndGdensel) {
  gdensel::Front_End_State s;
  s.system_name = "WIND";
  s.separator = '\\';
  // Answers from fixed values instead of the process environment, so the Windows paths can be
  // checked on another system.
  const gdensel::Environment env = [](const std::string& n) -> std::optional<std::string> {
    if (n == "TESSARO") return std::string("C:\\Tessaro");
    return std::nullopt;
  };
  const gdensel::Settings_Files f = gdensel::settings_files(s, env);
  EXPECT_EQ(f.settings_read, "C:\\Tessaro\\gdensel.set");
  EXPECT_EQ(f.settings_write, "gdensel.set");  // GDENSEL unset: the current folder
  EXPECT_EQ(f.last_dir_file, "C:\\Tessaro\\gdensel.dir");
  EXPECT_EQ(f.launcher_file, "C:\\Tessaro\\sbr.set");
  // Four leading lines and twenty level lines make 24.
  EXPECT_EQ(gdensel::settings_lines(s, gdensel::Contour_Levels_Type{}).size(), 24u);  // no browser lines
}

}  // namespace
