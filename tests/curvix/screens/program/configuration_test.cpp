// The configuration found at start-up, each case in a scratch HOME: the
// suite directory and its warning, the launcher's, the older plotting
// program's and the refinement program's settings files, the preferences
// file name.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "curvix/screens/main/model_hooks.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/initialize.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;

namespace {

class CurvixConfiguration : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    old_dir_ = fs::current_path();
    root_ = old_dir_ / (std::string("cfg_") + info->name());
    fs::remove_all(root_);
    home_ = root_ / "home";
    suite_ = root_ / "suite";
    start_ = root_ / "start";
    for (const fs::path& d : {home_, suite_, start_}) fs::create_directories(d);
    setenv("HOME", home_.c_str(), 1);
    setenv("TESSARO", suite_.c_str(), 1);
    fs::current_path(start_);
    klvr_gui_test::start();
    crv::install_model_hooks();
    rt::throw_on_stop();
    crv::init_configure();
    rt::assign(crv::suitedir, "");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    fs::current_path(old_dir_);
  }
  fs::path settings() const { return home_ / ".tsxs"; }
  void settings_file(const std::string& name, const std::string& text) {
    fs::create_directories(settings());
    klvr_test::write_file((settings() / name).string(), text);
  }
  fs::path root_, home_, suite_, start_, old_dir_;
};

TEST_F(CurvixConfiguration, InitConfigureOnLinux) {
  EXPECT_EQ(rt::trim(crv::progname), "Curvix");
  EXPECT_EQ(crv::mainwidth, 800);
  EXPECT_EQ(crv::mainheight, 500);
  EXPECT_EQ(crv::startbackcolour, 130 + 256 * 200 + 65536 * 130);
  EXPECT_EQ(crv::starttextcolour, 65536 * 255);
  EXPECT_EQ(crv::opsystem, "LINU");
  EXPECT_EQ(crv::pathsep, "/");
  EXPECT_EQ(crv::lineend, "\r\n");
  EXPECT_EQ(rt::trim(crv::editorprog), "gedit");
  EXPECT_EQ(rt::trim(crv::archiverprog), "gzip");
  EXPECT_EQ(rt::trim(crv::terminalprefix), "xterm -e");
  const char* slots[12] = {"wtessarun", "dossel", "vistel",  "gvalsum", "gnormode", "gdensel",
                           "dicvol06",  "wavect", "treor90", "Fetcha",  "ito15",    "gofar"};
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(rt::trim(crv::programtable(k)), slots[k - 1]) << k;
  EXPECT_EQ(crv::setfilename, rt::ftext(20, "cvn050.set"));
  EXPECT_EQ(rt::trim(crv::recentlistfile), "curvane.mlf");
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(rt::trim(crv::recentfiles(k)), "-");
  EXPECT_EQ(rt::trim(crv::startdir), start_.string());
}

TEST_F(CurvixConfiguration, PreferencesFileNameOfTheVersion) {
  EXPECT_EQ(rt::trim(crv::preferences_file_name("Version: 1.23")), "cvn123.set");
  EXPECT_EQ(rt::trim(crv::preferences_file_name("Version: 2.1.07")), "cvn107.set");
  EXPECT_EQ(rt::trim(crv::preferences_file_name("Version 7")), "");
  rt::assign(crv::progversion, "Version 7");
  // init_configure sets the version itself; the file name of a version
  // without a point stops the program.
  EXPECT_EQ(rt::trim(crv::preferences_file_name(crv::progversion)), "");
}

// Without TESSARO the warning and a blank suite; the settings folder
// (HOME/.tsxs) needs no suite, so the last folder that Exit wrote there,
// in the launcher's file or in curvane.dir, is still the working one.
TEST_F(CurvixConfiguration, TessaroUnsetGivesTheWarningAndABlankSuite) {
  unsetenv("TESSARO");
  const fs::path a = root_ / "a", b = root_ / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  struct Case {
    std::string sbr, curvane;  // "" : no such file
    fs::path lastdir;
  };
  const std::vector<Case> cases = {
      {"LASTD=" + a.string() + "\n", b.string() + "\n", a},
      {"", b.string() + "\n", b},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    fs::current_path(start_);
    fs::remove_all(settings());
    fs::create_directories(settings());
    if (!c.sbr.empty()) settings_file("sbr.set", c.sbr);
    if (!c.curvane.empty()) settings_file("curvane.dir", c.curvane);
    crv::init_configure();
    rt::assign(crv::suitedir, "");
    std::string title, text, icon;
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      title = m.title();
      text = m.text();
      icon = m.icon();
      m.press("OK");
    });
    crv::read_suite_settings();
    SCOPED_TRACE(c.sbr + " | " + c.curvane);
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "Tessaro path not found...");
    EXPECT_EQ(icon, "exclamation");
    EXPECT_EQ(rt::trim(crv::suitedir), "");
    EXPECT_EQ(rt::trim(crv::settingsdir), settings().string());
    EXPECT_EQ(rt::trim(crv::lastdir), c.lastdir.string());
    EXPECT_EQ(fs::current_path(), c.lastdir.empty() ? start_ : c.lastdir);
  }
}

TEST_F(CurvixConfiguration, SuiteEndingInASeparator) {
  setenv("TESSARO", (suite_.string() + "/").c_str(), 1);
  crv::read_suite_settings();
  EXPECT_EQ(rt::trim(crv::suitedir), suite_.string());
  EXPECT_TRUE(fs::is_directory(settings()));  // created
}

// The launcher's file: the first LASTD line (any case) that is not a
// comment names the working directory; a blank value ends the scan too;
// without a LASTD line curvane.dir is not read while sbr.set exists.
TEST_F(CurvixConfiguration, LauncherSettingsTable) {
  const fs::path a = root_ / "a", b = root_ / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  struct Case {
    std::string sbr;  // "" : no sbr.set
    bool curvane;     // curvane.dir naming b
    fs::path lastdir, cwd;
  };
  const std::vector<Case> cases = {
      {"! LastDirectory=" + b.string() + "\n\n   LastDirectory=  " + a.string() + "\nLASTD=" + b.string() + "\n",
       false, a, a},
      {"lastdir=" + b.string() + "\n", true, b, b},
      {"Prefix=xterm\nLastDirectory=\nLASTD=" + a.string() + "\n", false, "", ""},
      {"Prefix=xterm\n", true, "", ""},
      {"", true, b, b},
  };
  for (const Case& c : cases) {
    fs::current_path(start_);
    fs::remove_all(settings());
    fs::create_directories(settings());
    if (!c.sbr.empty()) settings_file("sbr.set", c.sbr);
    if (c.curvane) settings_file("curvane.dir", b.string() + "\n");
    crv::init_configure();
    rt::assign(crv::suitedir, "");
    crv::read_suite_settings();
    SCOPED_TRACE(c.sbr);
    EXPECT_EQ(rt::trim(crv::lastdir), c.lastdir.string());
    EXPECT_EQ(fs::current_path(), c.cwd.empty() ? start_ : c.cwd);
  }
}

TEST_F(CurvixConfiguration, RefinementProgramsLastFile) {
  struct Case {
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {"/data/run/\nnacl\n", "/data/run/nacl"},
      {"/data/run/\n", ""},
      {"/data/run/\n   \n", ""},
      {"/data/run/\n/other/place/pbso4\n", "/other/place/pbso4"},
      {"", ""},
  };
  for (const Case& c : cases) {
    settings_file("tessaro.dir", c.text);
    crv::read_suite_settings();
    EXPECT_EQ(rt::trim(crv::lastrefinementfile), c.want) << c.text;
    EXPECT_EQ(rt::trim(crv::lastrefinementdata), "");
  }
}

// A settings file that exists but cannot be opened (a socket in its
// place): its box, and nothing after it is read.
TEST_F(CurvixConfiguration, UnopenableSettingsFileStopsTheScan) {
  fs::create_directories(settings());
  settings_file("tessaro.dir", "/data/run/\nnacl\n");
  const std::string sock = (settings() / "sbr.set").string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // A relative name keeps the address short.
  fs::current_path(settings());
  std::strncpy(addr.sun_path, "sbr.set", sizeof(addr.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  fs::current_path(start_);
  ASSERT_TRUE(fs::exists(sock));
  std::string title, text;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    text = m.text();
    m.press("OK");
  });
  crv::read_suite_settings();
  ::close(fd);
  EXPECT_EQ(title, "Error Message");
  EXPECT_EQ(text, "The file: sbr.set, cannot be opened!");
  EXPECT_EQ(rt::trim(crv::lastrefinementfile), "");
}

}  // namespace
