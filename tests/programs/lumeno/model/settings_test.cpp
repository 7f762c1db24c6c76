// lumn.set and the command line, each case in a scratch HOME: a written
// file read back (also a directory of 150 characters), the forms of the key
// line, comments, the argument's directory part, HOME/.tsxs created; the
// texts of the status bar; the start values after Close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/lumeno/model/lumn_init.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

namespace lp = lumn_param;

// Each test works in its own folder, set_ plus the test's name under the current directory,
// emptied first so an earlier run leaves nothing behind. HOME, the working directory and the
// command line belong to the whole process, so SetUp sets all three again for every test.
struct LumnSettings : ::testing::Test {
  fs::path old_dir, root, home, start;
  void SetUp() override {
    old_dir = fs::current_path();
    root = old_dir / (std::string("set_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    home = root / "home";
    start = root / "start";
    fs::create_directories(home);
    fs::create_directories(start);
    setenv("HOME", home.c_str(), 1);
    fs::current_path(start);
    rt::set_command_line({"lumeno"});
  }
  // The next SetUp builds root from the current directory, so without this step the scratch
  // folders would nest inside each other.
  void TearDown() override { fs::current_path(old_dir); }
  void settings(const std::string& text) {
    fs::create_directories(home / ".tsxs");
    klvr_test::write_file(home / ".tsxs" / "lumn.set", text);
  }
  std::string cwd() const { return fs::current_path().string(); }
};

TEST_F(LumnSettings, WrittenFileReadsBack) {
  // No HOME/.tsxs: the end of the run creates it.
  const fs::path target = root / "data";
  fs::create_directories(target);
  // With no settings file yet the load leaves the working directory alone, but it still sets the
  // platform texts checked below.
  lumn_init::load_settings_lumn();
  EXPECT_EQ(cwd(), start.string());
  EXPECT_EQ(std::string(rt::trim(lp::platform_kind)), "UNIX");
  EXPECT_EQ(lp::path_separator, "/");
  fs::current_path(target);
  // The save records the working directory of this moment, so the change to target has to come
  // before it.
  lumn_init::save_settings_lumn();
  EXPECT_EQ(cwd(), start.string());  // back at the start
  // Compared byte for byte, including the blank after Directory and the closing line of three
  // blanks.
  EXPECT_EQ(klvr_test::read_file(home / ".tsxs" / "lumn.set"),
            "! Last Working Directory \n  LastDirectory = " + target.string() + "\n   \n");
  lumn_init::load_settings_lumn();
  EXPECT_EQ(cwd(), target.string());
  // A directory of 150 characters.
  fs::current_path(start);
  std::string deep = root.string() + "/";
  while (deep.size() < 150) deep += "d";
  // Padding and then cutting gives exactly 150 characters: a root of 60 becomes 61 with the slash
  // and takes 89 letters.
  deep.resize(150);
  fs::create_directories(deep);
  fs::current_path(deep);
  lumn_init::save_settings_lumn();
  lumn_init::load_settings_lumn();
  EXPECT_EQ(cwd(), deep);
  EXPECT_EQ(std::string(rt::trim(lp::last_directory)), deep);
}

TEST_F(LumnSettings, KeyLinesAndArguments) {
  const fs::path a = root / "a", b = root / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  struct Row {
    std::string file;
    std::string argument;  // "" none
    // The folder expected after both calls; one that does not exist stands for start.
    fs::path where;
  } rows[] = {
      {"  LastDirectory = " + a.string() + "\n", "", a},
      {"lastdirectory=" + a.string() + "\n", "", a},
      {"! comment\n\n   \n! LastDirectory = " + b.string() + "\nLASTD = " + a.string() + "\n", "", a},
      {"LastDirectory " + a.string() + "\n", "", start},  // no "=": the whole line, no such folder
      {"other = " + a.string() + "\n", "", start},
      {"LastDirectory = \n", "", start},
      {"LastDirectory = " + root.string() + "/gone\n", "", start},
      // A file named: the start folder, not the last session's.
      {"LastDirectory = " + a.string() + "\n", "input.qzf", start},
      {"LastDirectory = " + a.string() + "\n", "./input.qzf", start},
      {"LastDirectory = " + a.string() + "\n", b.string() + "/input.qzf", b},
      {"", b.string() + "/x/../input.qzf", b / "x" / ".."},  // a folder that does not exist: no change
  };
  for (const Row& r : rows) {
    fs::current_path(start);
    // Removed for every row, so that a row without file text does not read the settings of the row
    // before.
    fs::remove_all(home / ".tsxs");
    if (!r.file.empty()) settings(r.file);
    rt::set_command_line(r.argument.empty() ? std::vector<std::string>{"lumeno"}
                                            : std::vector<std::string>{"lumeno", r.argument});
    // The folder is checked only after both calls, in this order, since a named file has to win
    // over LastDirectory.
    lumn_init::load_settings_lumn();
    lumn_init::line_arguments();
    // The last row names b/x/.. while b/x is missing, so exists fails and start is expected,
    // although the path would reduce to b by its text alone.
    const fs::path want = fs::exists(r.where) ? fs::canonical(r.where) : start;
    EXPECT_EQ(cwd(), want.string()) << r.file << " | " << r.argument;
  }
}

TEST(LumnStatusTexts, CellGroupAndIndices) {
  lp::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(5.6402f, 5.6402f, 12.5f), lp::Vec3f(90, 90, 120), cell);
  // Lengths take 12 places with 4 decimals, angles 8 places with 2.
  EXPECT_EQ(lumn_init::cell_status_text(cell), "      5.6402      5.6402     12.5000   90.00   90.00  120.00");
  lp::Spg_Type g;
  EXPECT_EQ(lumn_init::spgr_status_text(g), "unknown");
  g.hm_symbol = "";
  g.hall_symbol = "-F 4 2 3";
  EXPECT_EQ(lumn_init::spgr_status_text(g), "-F 4 2 3");
  g.hall_symbol = "";
  // The capital matters: the untouched group above gives the lower-case word.
  EXPECT_EQ(lumn_init::spgr_status_text(g), "Unknown");
  // Two blanks separate the indices, which are not padded to a width.
  EXPECT_EQ(lumn_init::hkl_status_text(1, -2, 0), "1  -2  0");
  EXPECT_EQ(lumn_init::hkl_status_text(-10, 123, 4), "-10  123  4");
}

TEST(LumnStartValues, CloseRestoresThemButKeepsThePlanesFile) {
  // Values unlike the start values go in first, so that the checks below can tell a reset from a
  // field left alone.
  lp::dif_geometry = 5;
  lp::d_min = 0.4f;
  lp::d_max = 9.0f;
  lp::wavelength = 1.2f;
  lp::n_cells = 2;
  lp::n_obs = 7;
  lp::camera_constant = 0.5f;
  lp::show_circles = true;
  lumn_init::init_global_parameters();
  EXPECT_EQ(lp::dif_geometry, -1);
  EXPECT_FLOAT_EQ(lp::d_min, 1.0f);
  EXPECT_FLOAT_EQ(lp::d_max, 50.0f);
  EXPECT_FLOAT_EQ(lp::wavelength, 0.0f);
  EXPECT_EQ(lp::n_cells, 0);
  EXPECT_EQ(lp::n_obs, 0);
  EXPECT_FALSE(lp::show_circles);
  // The one value set above that outlives the reset.
  EXPECT_FLOAT_EQ(lp::camera_constant, 0.5f);
  EXPECT_EQ(lp::intensity_palette[19], 223);
  // Colours are packed as red + 256 * green + 65536 * blue, so this is red 0, green 128, blue 255.
  EXPECT_EQ(lp::resolution_circles[1].colour, 128 * 256 + 255 * 65536);
  // A d of -1 marks a circle slot as unused.
  EXPECT_FLOAT_EQ(lp::resolution_circles[9].d, -1.0f);
  EXPECT_EQ(lp::absence_colour, 255 + 255 * 65536);
}

}  // namespace
