// The system services: registry (a settings file), programs, files and
// their times, listings, help documents, environment and the rest.
#include "panelo/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "panelo/errors.h"
#include "panelo/records.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/gui/settings.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using klvr_test::read_file;
using klvr_test::write_file;

namespace {

// Gives each test an empty registry of its own through KLVR_SETTINGS_FILE. With SelfDiagnose set,
// a failing call without a status mostly shows an error box, for which the test must queue an
// answer; with a status the code goes there and no box appears.
class PaneloServices : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    panelo::SelfDiagnose = 1;
    settings_ = fs::absolute("registry/registry.ini").string();
    fs::remove_all("registry");
    setenv("KLVR_SETTINGS_FILE", settings_.c_str(), 1);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    unsetenv("KLVR_SETTINGS_FILE");
    panelo::reset_records();
  }
  std::string settings_;
};

// The next error box's text, answered Yes.
void expect_box(std::string* text) {
  // The answer is queued before the failing call. The pointer is captured by value, so the string
  // must still exist when the box appears, and it is filled only then.
  klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
    *text = m.text();
    m.press("Yes");
  });
}

TEST_F(PaneloServices, RegistryValues) {
  using namespace panelo;
  EXPECT_EQ(registry_file(), settings_);
  const std::string key = "HKEY_CURRENT_USER/Software/Tessaro/Curvane";
  // Entries are written as raw text: a prefix such as sz: or dword: names the type, and a value
  // without a known prefix is a text.
  ASSERT_TRUE(gui::settings_put(settings_, key, "DataDir", "sz:/home/me/data files"));
  ASSERT_TRUE(gui::settings_put(settings_, key, "Plain", "no prefix, a text"));
  ASSERT_TRUE(gui::settings_put(settings_, key, "Width", "dword:0000002a"));
  // The bytes are read lowest first, and only four make the number: 78 56 34 12 gives 0x12345678
  // and ff is left out.
  ASSERT_TRUE(gui::settings_put(settings_, key, "Mask", "binary:78563412ff"));
  ASSERT_TRUE(gui::settings_put(settings_, key, "Path", "expand_sz:$HOME/x"));
  ASSERT_TRUE(gui::settings_put(settings_, key, "Nothing", "none:"));
  ASSERT_TRUE(gui::settings_put(settings_, key, "Wide", "type11:0102"));

  struct Case {
    std::string name;
    int type;
    std::string text;  // expected text ("" for numbers)
    std::int32_t number;
  };
  const Case cases[] = {
      {"DataDir", REG_SZ, "/home/me/data files", 0}, {"Plain", REG_SZ, "no prefix, a text", 0},
      {"Path", REG_EXPAND_SZ, "$HOME/x", 0},         {"Width", REG_DWORD, "", 42},
      {"Mask", REG_BINARY, "", 0x12345678},
  };
  // Text and number are both offered, and the entry's type decides which one is filled. The blanks
  // after the subkey are ignored.
  for (const Case& c : cases) {
    int type = -1, stat = -1;
    std::string text(40, '?');
    std::int32_t number = -1;
    RegistryValueOptions o;
    o.subkey = "Software\\Tessaro\\Curvane   ";
    o.type = &type;
    o.text = &text;
    o.number = &number;
    EXPECT_TRUE(get_registry_value(HKEY_CURRENT_USER, c.name, o, &stat)) << c.name;
    EXPECT_EQ(stat, 0) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    if (c.text.empty()) {
      EXPECT_EQ(number, c.number) << c.name;
    } else {
      EXPECT_EQ(text, c.text + std::string(40 - c.text.size(), ' ')) << c.name;
    }
  }

  // Failures with a status: what is missing gives its code.
  struct Failure {
    std::string name;
    bool text, number;
    int code;
  };
  // A value whose type has no matching output gives ERROR_CANTREAD even though it exists, and a
  // none: entry fits neither output. Only a missing value gives ERROR_FILE_NOT_FOUND.
  const Failure failures[] = {
      {"Width", true, false, ERROR_CANTREAD},  // a number without a number to take it
      {"DataDir", false, true, ERROR_CANTREAD},
      {"Nothing", true, true, ERROR_CANTREAD},
      {"Missing", true, true, ERROR_FILE_NOT_FOUND},
  };
  for (const Failure& f : failures) {
    int stat = 0, type = -1;
    std::string text(40, ' ');
    std::int32_t number = 0;
    RegistryValueOptions o;
    o.subkey = "Software\\Tessaro\\Curvane";
    o.type = &type;
    if (f.text) o.text = &text;
    if (f.number) o.number = &number;
    EXPECT_FALSE(get_registry_value(HKEY_CURRENT_USER, f.name, o, &stat)) << f.name;
    EXPECT_EQ(stat, f.code) << f.name;
  }
  {
    // Only a type asked for: known, nothing read.
    int type = -1, stat = 0;
    RegistryValueOptions o;
    o.subkey = "Software\\Tessaro\\Curvane";
    o.type = &type;
    // With neither text nor number given, nothing has to be converted, so a type known only by its
    // number succeeds as well.
    EXPECT_TRUE(get_registry_value(HKEY_CURRENT_USER, "Wide", o, &stat));
    EXPECT_EQ(type, 11);
    // A field too short for the text and its end.
    std::string small(19, ' ');
    o.text = &small;
    // The text has 19 characters and the field 19 as well, but the end of the text counts too, so
    // 20 would be needed.
    EXPECT_FALSE(get_registry_value(HKEY_CURRENT_USER, "DataDir", o, &stat));
    EXPECT_EQ(stat, ERROR_MORE_DATA);
  }
  // A missing subkey: its message, or 0x10000 with a status.
  std::string shown;
  expect_box(&shown);
  RegistryValueOptions missing;
  missing.subkey = "Software\\Missing";
  std::string text(10, ' ');
  missing.text = &text;
  EXPECT_FALSE(get_registry_value(HKEY_CURRENT_USER, "DataDir", missing));
  EXPECT_EQ(shown, "Unable to open registry key: Software\\Missing ... Continue?");
  int stat = 0;
  // A missing subkey gives 0x10000 here, whereas open_registry_key gives ERROR_FILE_NOT_FOUND for
  // one below.
  EXPECT_FALSE(get_registry_value(HKEY_CURRENT_USER, "DataDir", missing, &stat));
  EXPECT_EQ(stat, 0x10000);
  expect_box(&shown);
  EXPECT_FALSE(get_registry_value(HKEY_CURRENT_USER, "Missing", {.subkey = "Software\\Tessaro\\Curvane", .text = &text}));
  EXPECT_EQ(shown, "Failed to get registry value#00000002 ... Continue?");

  // Through an opened key.
  int k = 0;
  ASSERT_TRUE(open_registry_key(HKEY_CURRENT_USER, "Software\\Tessaro", k, &stat));
  std::int32_t number = 0;
  // The subkey is taken relative to the opened key, so "Curvane" is enough.
  EXPECT_TRUE(get_registry_value(k, "Width", {.subkey = "Curvane", .number = &number}, &stat));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(close_registry_key(k, &stat));
  // The first close gave the handle up, so a second one is ERROR_INVALID_HANDLE.
  EXPECT_FALSE(close_registry_key(k, &stat));
  EXPECT_EQ(stat, ERROR_INVALID_HANDLE);
  EXPECT_FALSE(open_registry_key(HKEY_CURRENT_USER, "Software\\Nobody", k, &stat));
  EXPECT_EQ(stat, ERROR_FILE_NOT_FOUND);
  // The file is Qt's ini text, with a group per key.
  EXPECT_NE(read_file(settings_).find("[HKEY_CURRENT_USER]"), std::string::npos) << read_file(settings_);
  // Qt writes the part before the first slash as the group and later slashes as backslashes, so
  // the subkey and value name form one ini key.
  EXPECT_NE(read_file(settings_).find("Software\\Tessaro\\Curvane\\Width=dword:0000002a"), std::string::npos)
      << read_file(settings_);
}

TEST_F(PaneloServices, SpawnedPrograms) {
  using namespace panelo;
  // A program that cannot start: the message with the command line.
  std::string shown;
  expect_box(&shown);
  // The message drops the blanks at the end of the command, and the number after # is the error in
  // hex: 2 is ENOENT.
  EXPECT_EQ(spawn("klvr-no-such-program a \"b c\"   "), -1);
  EXPECT_EQ(shown, "Unable to spawn process: klvr-no-such-program a \"b c\"#00000002 ... Continue?");
  int stat = 0;
  EXPECT_EQ(spawn("klvr-no-such-program", {}, &stat), -1);
  EXPECT_EQ(stat, ENOENT);
  // Waiting: back after the program ended.
  fs::remove("x");
  // The child creates x only after 0.2 s, so a spawn that came back at once would find no file.
  EXPECT_EQ(spawn("/bin/sh -c \"sleep 0.2; touch x\"", {.wait = true}, &stat), 0);
  EXPECT_TRUE(fs::exists("x"));
  // Quoted words with blanks arrive as one argument.
  write_file("args.sh", "for a in \"$@\"; do echo \"[$a]\"; done > args.txt\n");
  // Quotes group blanks and are removed, and "" still arrives as an empty argument.
  EXPECT_EQ(spawn("/bin/sh args.sh \"a b\" c \"\" \"d  e\"", {.wait = true}, &stat), 0);
  EXPECT_EQ(read_file("args.txt"), "[a b]\n[c]\n[]\n[d  e]\n");
  // The start folder is the child's current directory.
  fs::create_directories("start");
  EXPECT_EQ(spawn("/bin/sh -c \"pwd > where.txt\"", {.wait = true, .directory = "start"}, &stat), 0);
  EXPECT_EQ(read_file("start/where.txt"), fs::absolute("start").lexically_normal().string() + "\n");
  // Not waiting: started, and the file comes later.
  fs::remove("later");
  // Without wait the 0 means only that the program was started. The loop below looks for the file
  // at most 300 times, 10 ms apart, about 3 s.
  EXPECT_EQ(spawn("/bin/sh -c \"sleep 0.1; touch later\""), 0);
  for (int i = 0; i < 300 && !fs::exists("later"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists("later"));
}

TEST_F(PaneloServices, ListingsCopiesAndDeletions) {
  using namespace panelo;
  fs::remove_all("files");
  fs::create_directories("files/sub");
  write_file("files/a.pcr", "12345");
  write_file("files/b.pcr", "1");
  write_file("files/c.dat", "x");
  // "old" and the three entries are there to be cleared: a pattern without matches is a success
  // with empty lists.
  std::vector<std::string> names{"old"};
  std::vector<file_record> files(3);
  int stat = -1;
  EXPECT_TRUE(get_directory_list("files/*.xyz", {.names = &names, .files = &files}, &stat));
  EXPECT_EQ(stat, 0);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(files.empty());
  // Names come sorted and padded to name_length, 8 here, and folders are listed too.
  EXPECT_TRUE(get_directory_list("files/*", {.names = &names, .files = &files, .name_length = 8}, &stat));
  ASSERT_EQ(names, (std::vector<std::string>{"a.pcr   ", "b.pcr   ", "c.dat   ", "sub     "}));
  write_file("files/README", "");
  EXPECT_TRUE(get_directory_list("files/*.*", {.names = &names, .name_length = 6}, &stat));
  // Upper case sorts before lower case. Only names was asked for, so files still holds the four
  // entries of the call before, which the checks below use.
  EXPECT_EQ(names, (std::vector<std::string>{"README", "a.pcr ", "b.pcr ", "c.dat ", "sub   "}))
      << "*.* names every file";
  EXPECT_TRUE(delete_file("files/README", &stat));
  EXPECT_EQ(files[0].size_low, 5u);
  // 0x80 marks a plain file and 0x10 a folder, as in the Windows file attributes.
  EXPECT_EQ(files[0].attributes, 0x80);
  EXPECT_EQ(files[3].attributes, 0x10);
  EXPECT_EQ(files[0].name.size(), 260u);
  EXPECT_EQ(unpadded_text(files[1].name), "b.pcr");
  EXPECT_EQ(files[0].short_name, std::string(12, ' '));

  // copy_file replaces an existing target unless told not to.
  EXPECT_TRUE(copy_file("files/a.pcr", "files/b.pcr", {}, &stat));
  EXPECT_EQ(read_file("files/b.pcr"), "12345");
  EXPECT_FALSE(copy_file("files/c.dat", "files/b.pcr", {.overwrite = false}, &stat));
  EXPECT_EQ(stat, EEXIST);
  EXPECT_FALSE(copy_file("files/none", "files/z", {}, &stat));
  EXPECT_EQ(stat, ENOENT);
  EXPECT_FALSE(copy_file("files/none", "files/z")) << "no box, only the result";
  EXPECT_FALSE(RENAME_FILE("files/c.dat", "files/b.pcr", {}, &stat)) << "kept unless replace";
  EXPECT_TRUE(RENAME_FILE("files/c.dat", "files/b.pcr", {.replace = true}, &stat));
  EXPECT_EQ(read_file("files/b.pcr"), "x");
  EXPECT_TRUE(delete_file("files/b.pcr", &stat));
  EXPECT_FALSE(delete_file("files/b.pcr", &stat));
  EXPECT_EQ(stat, ENOENT);
  // delete_files: every match, not the folders.
  write_file("files/d.pcr", "");
  // The folder sub matches too but is passed over without making the call fail.
  EXPECT_TRUE(delete_files("files/*", &stat));
  EXPECT_TRUE(get_directory_list("files/*", {.names = &names}, &stat));
  EXPECT_EQ(names, std::vector<std::string>{"sub" + std::string(257, ' ')});
}

TEST_F(PaneloServices, FileTimesRoundTripInTheZone) {
  using namespace panelo;
  const char* old = getenv("TZ");
  // The value is copied, since setenv may replace the text old points to; old itself is used later
  // only to tell an unset TZ from an empty one.
  const std::string saved = old ? old : "";
  // A fixed zone makes the offsets known: -300 minutes in February, -240 in August under daylight
  // saving time. tzset has the C library take the new TZ.
  setenv("TZ", "America/New_York", 1);
  tzset();
  write_file("timed.txt", "x");
  // The values are year, month, day, UTC difference in minutes, hour, minute, second and
  // millisecond.
  const date_time_values winter{2021, 2, 3, 999, 4, 5, 6, 7};  // the UTC difference given is not used
  const date_time_values summer{2022, 8, 9, 0, 10, 11, 12, 0};
  int stat = -1;
  EXPECT_TRUE(set_file_time("timed.txt", {.access = summer, .write = winter}, &stat));
  date_time_values w{}, a{};
  EXPECT_TRUE(get_file_time("timed.txt   ", {.access = &a, .write = &w}, &stat));
  EXPECT_EQ(w, (date_time_values{2021, 2, 3, -300, 4, 5, 6, 7}));
  EXPECT_EQ(a, (date_time_values{2022, 8, 9, -240, 10, 11, 12, 0}));
  // A second reading by Python's stat and localtime, so that an error made alike in setting and
  // getting would show. Milliseconds are left out of the comparison.
  const auto py = klvr_test::run_python_code(
      "import os,time,sys\n"
      "s=os.stat(sys.argv[1])\n"
      "for v in (s.st_mtime, s.st_atime):\n"
      "  t=time.localtime(v)\n"
      "  print(t.tm_year,t.tm_mon,t.tm_mday,t.tm_gmtoff//60,t.tm_hour,t.tm_min,t.tm_sec)\n",
      {"timed.txt"});
  ASSERT_EQ(py.status, 0) << py.err;
  std::ostringstream mine;
  for (const auto& v : {w, a}) mine << v[0] << ' ' << v[1] << ' ' << v[2] << ' ' << v[3] << ' ' << v[4] << ' ' << v[5] << ' ' << v[6] << '\n';
  EXPECT_EQ(py.out, mine.str());
  // A time that cannot be converted: its message, the others are set.
  std::string shown;
  expect_box(&shown);
  // 30 February does not exist, so the write time stays in 2021, but the access time is still set
  // to 2020.
  EXPECT_FALSE(set_file_time("timed.txt", {.access = date_time_values{2020, 1, 1, 0, 0, 0, 0, 0},
                                           .write = date_time_values{2020, 2, 30, 0, 0, 0, 0, 0}}));
  // Only the 48 characters up to # are compared, and the code after it is left open.
  EXPECT_EQ(shown.substr(0, 48), "Unable to convert time parameter for Write Time#");
  EXPECT_TRUE(get_file_time("timed.txt", {.access = &a, .write = &w}, &stat));
  EXPECT_EQ(a[0], 2020);
  EXPECT_EQ(w[0], 2021);
  expect_box(&shown);
  EXPECT_FALSE(get_file_time("missing.txt", {.write = &w}));
  EXPECT_EQ(shown, "Can't open file in: GET_FILE_TIME#00000002 ... Continue?");
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(PaneloServices, HelpDocuments) {
  using namespace panelo;
  // Opened documents are noted down, so the test can compare their paths. It is switched off again
  // at the end, since the setting outlives the fixture.
  gui::record_documents(true);
  write_file("guide.hlp", "");
  write_file("guide.html", "<p>help</p>");
  write_file("manual.pdf", "%PDF");
  NewWindowData(1);
  int stat = -1;
  // The name given ends in .hlp, but what opens is the .html or .pdf of the same name.
  EXPECT_TRUE(start_win_help({.help_file = "guide.hlp", .command = 3}, &stat));
  // File names are case-sensitive: MANUAL does not find manual.pdf.
  EXPECT_TRUE(start_win_help({.help_file = "MANUAL.HLP", .command = 1}, &stat) == false) << "no manual.html nor .pdf of that name";
  // The .hlp itself need not exist: manual.pdf alone is enough here.
  EXPECT_TRUE(start_win_help({.help_file = "manual.hlp", .command = 0x101}, &stat));
  EXPECT_EQ(gui::recorded_documents(),
            (std::vector<std::string>{fs::absolute("guide.html").string(), fs::absolute("manual.pdf").string()}));
  EXPECT_TRUE(FindWindowData(1)->flags & window_help_opened);
  EXPECT_TRUE(stop_win_help());
  EXPECT_FALSE(FindWindowData(1)->flags & window_help_opened);
  // Refused commands.
  EXPECT_FALSE(start_win_help({.help_file = "guide.hlp", .command = HELP_SETWINPOS}, &stat));
  EXPECT_EQ(stat, 0x10000);
  std::string shown;
  expect_box(&shown);
  EXPECT_FALSE(start_win_help({.help_file = "guide.hlp", .command = HELP_SETWINPOS}));
  EXPECT_EQ(shown, "Call SET_WIN_HELP instead of passing HELP_SETWINPOS#00010000 ... Continue?");
  expect_box(&shown);
  EXPECT_FALSE(start_win_help({.help_file = "guide.hlp", .command = HELP_MULTIKEY, .key_text = "x"}));
  EXPECT_EQ(shown, "Both text and key_char must be specified for HELP_MULITKEY in START_WIN_HELP#00010000 ... Continue?");
  EXPECT_TRUE(start_win_help({.help_file = "guide.hlp", .command = HELP_MULTIKEY, .key_text = "x", .key_char = 'k'}));
  EXPECT_FALSE(start_win_help({.help_file = "guide.hlp", .command = 0x7777}, &stat)) << "other commands do nothing";
  // Two from above and the complete HELP_MULTIKEY call; the refused and unknown commands add none.
  EXPECT_EQ(gui::recorded_documents().size(), 3u);
  gui::record_documents(false);
}

// A help document no viewer takes (the desktop's opener ends at once with
// its failure, as xdg-open does without a viewer) and a help file without
// a document: not shown, and the reason names the document and the opener.
TEST_F(PaneloServices, HelpNoViewerTakesSaysWhy) {
  using namespace panelo;
  fs::create_directories("opener");
  // A script in place of the desktop's opener that fails at once with status 3, so the result does
  // not depend on the machine's viewers.
  write_file("opener/xdg-open", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
  fs::permissions("opener/xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes first in PATH, so the script is found before an installed xdg-open. The old
  // PATH is set again at the end.
  setenv("PATH", (fs::absolute("opener").string() + ":" + path).c_str(), 1);
  write_file("viewer.hlp", "");
  write_file("viewer.html", "<p>help</p>");
  NewWindowData(1);
  std::string reason;
  EXPECT_FALSE(start_win_help({.help_file = "viewer.hlp", .command = 11, .reason = &reason}));
  EXPECT_EQ(reason, fs::absolute("viewer.html").string() + " cannot be opened: xdg-open found no viewer for it (status 3)");
  reason.clear();
  EXPECT_FALSE(start_win_help({.help_file = "nothing.hlp", .command = 11, .reason = &reason}));
  EXPECT_EQ(reason, "No help document to show for nothing.hlp");
  EXPECT_FALSE(start_win_help({.help_file = "viewer.hlp", .command = 11})) << "no reason asked for: none given";
  setenv("PATH", path.c_str(), 1);
}

TEST_F(PaneloServices, NamesEnvironmentAndTheRest) {
  using namespace panelo;
  int stat = -1;
  std::string text(300, '?');
  EXPECT_TRUE(get_current_directory(text, &stat));
  EXPECT_EQ(unpadded_text(text), fs::current_path().string());
  EXPECT_TRUE(get_windows_directory(text, &stat));
  EXPECT_EQ(unpadded_text(text), getenv("HOME"));
  EXPECT_TRUE(get_exe_name(text, &stat));
  // Holds only while the test's executable has this name.
  EXPECT_EQ(fs::path(unpadded_text(text)).filename(), "test_panelo_services_test");
  fs::create_directories("tmp");
  setenv("TMPDIR", fs::absolute("tmp").c_str(), 1);
  EXPECT_TRUE(get_temp_file_name(text, {}, &stat));
  EXPECT_EQ(fs::path(unpadded_text(text)).parent_path(), fs::absolute("tmp"));
  EXPECT_EQ(fs::path(unpadded_text(text)).filename().string().substr(0, 3), "tmp");
  EXPECT_TRUE(get_temp_file_name(text, {.prefix = "cvn"}, &stat));
  EXPECT_EQ(fs::path(unpadded_text(text)).filename().string().substr(0, 3), "cvn");
  EXPECT_TRUE(fs::exists(unpadded_text(text)));
  unsetenv("TMPDIR");
  std::string shown;
  expect_box(&shown);
  EXPECT_FALSE(set_current_directory("no_such_dir  "));
  EXPECT_EQ(shown, "Unable to set current directory no_such_dir#00000002 ... Continue?");

  EXPECT_TRUE(set_environment_variable("KLVR_PANELO_VAR", {.value = "a value  "}, &stat));
  std::string value(10, '?');
  EXPECT_TRUE(GET_ENVIRONMENT_VARIABLE("KLVR_PANELO_VAR", value, &stat));
  EXPECT_EQ(value, "a value   ");
  std::string narrow(3, '?');
  // The 7 characters do not fit in 3: the field is blanked rather than given a cut value, and the
  // call still returns true.
  EXPECT_TRUE(GET_ENVIRONMENT_VARIABLE("KLVR_PANELO_VAR", narrow, &stat));
  EXPECT_EQ(narrow, "   ") << "too long for the field: blank";
  // Without a value the variable is removed, so the next read fails.
  EXPECT_TRUE(set_environment_variable("KLVR_PANELO_VAR", {}, &stat));
  expect_box(&shown);
  EXPECT_FALSE(GET_ENVIRONMENT_VARIABLE("KLVR_PANELO_VAR", value));
  EXPECT_EQ(shown, "Environment variable doesn't exist ... Continue?");

  // static keeps the table alive after the test, so it stays valid however long the resources
  // refer to it.
  static constexpr StringResource table[] = {{101, "Curvane"}, {102, "Version 5.0"}};
  set_string_resources(table);
  std::string s(12, '?');
  EXPECT_TRUE(load_string(102, s, &stat));
  EXPECT_EQ(s, "Version 5.0 ");
  EXPECT_FALSE(load_string(7, s, &stat));
  EXPECT_EQ(stat, 0x10000);

  std::string fs_name(16, '?');
  int longest = 0;
  bool sensitive = false;
  EXPECT_TRUE(get_volume_info({.maximum_component_length = &longest, .file_system_name = &fs_name, .case_sensitive = &sensitive}, &stat));
  EXPECT_EQ(stat, 0);
  // 255 and case sensitivity are those of a usual Linux file system, and the test needs to run on
  // one.
  EXPECT_EQ(longest, 255);
  EXPECT_GT(trimmed_length(fs_name), 0);
  EXPECT_TRUE(sensitive);
  EXPECT_FALSE(get_volume_info({.root = "no_such_dir"}, &stat));
  EXPECT_EQ(stat, ENOENT);
  EXPECT_TRUE(beep());
}

}  // namespace

namespace {
TEST_F(PaneloServices, ScreenCapabilities) {
  using namespace panelo;
  // Each variable goes in with the code of a capability and comes back with its value.
  int horzres = 8, vertres = 10, logpixels = 88, horzsize = 4, unknown = 999;
  get_device_capabilities({.cap1 = &horzres, .cap2 = &vertres, .cap3 = &logpixels, .cap4 = &horzsize});
  EXPECT_EQ(horzres, gui::screen_width());
  EXPECT_EQ(vertres, gui::screen_height());
  EXPECT_EQ(logpixels, 96);
  // The width in millimetres at 96 dots per inch: 1920 pixels would be 508.
  EXPECT_EQ(horzsize, static_cast<int>(std::lround(gui::screen_width() * 25.4 / 96.0)));
  // The slots are independent, so cap2 may be given alone, and an unknown code is answered with 0.
  get_device_capabilities({.cap2 = &unknown});
  EXPECT_EQ(unknown, 0);
}
}  // namespace
