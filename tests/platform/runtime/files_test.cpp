/*
 * Runs the runtime's file functions on a real file system: sizes, times, listing, copying,
 * folders, environment, temporaries and whole-file replacement. Each test works in a folder of its
 * own under the current directory, acts through rt, and reads the outcome back through rt,
 * std::filesystem, the test helpers or Python. Failures are expected as errno values where the
 * function returns a code, otherwise as -1, false or an empty result. The working directory, TZ,
 * TMPDIR and the umask belong to the whole process, so a test that changes one restores or clears
 * it afterwards.
 */
#include "platform/runtime/files.h"
#include "platform/runtime/units.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using klvr_test::read_file;
using klvr_test::write_file;

namespace {

// A fresh folder of the scratch directory.
fs::path fresh(const std::string& name) {
  // Leftovers of an earlier run would spoil the tests that compare a whole listing; a name that
  // does not exist is no error here.
  fs::remove_all(name);
  fs::create_directories(name);
  return name;
}

// The slash after a folder lets one comparison check names, order and kind together: the folder
// d.pcr becomes "d.pcr/".
std::vector<std::string> names_of(const std::vector<rt::ListedFile>& list) {
  std::vector<std::string> v;
  for (const auto& f : list) v.push_back(f.name + (f.directory ? "/" : ""));
  return v;
}

// Sets TZ for the test's life and restores the zone after.
class Zone {
 public:
  explicit Zone(const char* tz) {
    // The old value is copied before setenv, which may invalidate the pointer getenv gave.
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~Zone() {
    // A TZ that was not set is removed again, not set to "": an empty TZ means UTC, an absent one
    // the system's zone.
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(RuntimeFiles, SizeAndWriteTime) {
  fresh("size");
  write_file("size/five.txt", "12345");
  EXPECT_EQ(rt::file_size("size/five.txt"), 5);
  write_file("size/empty.txt", "");
  EXPECT_EQ(rt::file_size("size/empty.txt"), 0);
  EXPECT_EQ(rt::file_size("size/missing.txt"), -1);
  EXPECT_EQ(rt::file_size("size"), -1) << "a directory has no file size";
  // The view holds 15 characters: the 13 of size/five.txt, a NUL and an x. A C call would stop at
  // the NUL and find the 5-byte file, so -1 shows the name is refused, not cut short.
  EXPECT_EQ(rt::file_size(std::string_view("size/five.txt\0x", 15)), -1);
  EXPECT_FALSE(rt::last_write_time("size/missing.txt"));
  const auto t = rt::last_write_time("size/five.txt");
  ASSERT_TRUE(t);
  // Only the year and the UTC difference are compared, as the clock moves on between the write and
  // this reading.
  const rt::DateTime now = rt::date_and_time();
  EXPECT_EQ(t->year, now.year);
  EXPECT_EQ(t->utc_offset_minutes, now.utc_offset_minutes);
}

TEST(RuntimeFiles, ListingByPattern) {
  fresh("list");
  for (const char* n : {"a.pcr", "b.pcr", ".hidden.pcr", "c.dat", "ab.pcr"}) write_file(fs::path("list") / n, "x");
  fs::create_directory("list/d.pcr");
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  // A leading dot is matched only by a pattern that begins with one: "*" passes over .hidden.pcr,
  // while ".*" finds it and lists neither "." nor "..". "?" stands for exactly one character,
  // which drops ab.pcr. Names are expected in sorted order, with a.pcr before ab.pcr because "."
  // sorts before "b".
  const Case cases[] = {
      {"list/*.pcr", {"a.pcr", "ab.pcr", "b.pcr", "d.pcr/"}},
      {"list/?.pcr", {"a.pcr", "b.pcr", "d.pcr/"}},
      {"list/[ab].pcr", {"a.pcr", "b.pcr"}},
      {"list/.*", {".hidden.pcr"}},
      {"list/*", {"a.pcr", "ab.pcr", "b.pcr", "c.dat", "d.pcr/"}},
      {"list/c.dat", {"c.dat"}},
      {"list/*.xyz", {}},              // nothing matches: an empty list, no error
      {"no_such_dir/*.pcr", {}},       // nor for a folder that is not there
      {"list/c.dat/*", {}},            // a file is no folder
  };
  for (const Case& c : cases) {
    // Starting from -1 proves that the call itself stores the 0.
    int error = -1;
    const auto list = rt::list_files(c.pattern, &error);
    EXPECT_EQ(error, 0) << c.pattern;
    EXPECT_EQ(names_of(list), c.names) << c.pattern;
  }
  // A pattern without a folder lists the current one.
  const fs::path here = fs::current_path();
  fs::current_path("list");
  EXPECT_EQ(names_of(rt::list_files("*.dat")), std::vector<std::string>{"c.dat"});
  // The folder is put back before the next pattern, which is relative to it.
  fs::current_path(here);
  const auto one = rt::list_files("list/c.dat");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size, 1);
}

TEST(RuntimeFiles, CopyRenameDelete) {
  fresh("ops");
  write_file("ops/src.txt", "source");
  write_file("ops/dst.txt", "old");
  // Overwrite refused: the target stays.
  EXPECT_EQ(rt::copy_file("ops/src.txt", "ops/dst.txt", false), EEXIST);
  EXPECT_EQ(read_file("ops/dst.txt"), "old");
  EXPECT_EQ(rt::copy_file("ops/src.txt", "ops/dst.txt", true), 0);
  EXPECT_EQ(read_file("ops/dst.txt"), "source");
  EXPECT_EQ(rt::copy_file("ops/src.txt", "ops/new.txt", false), 0);
  EXPECT_EQ(read_file("ops/new.txt"), "source");
  EXPECT_EQ(rt::copy_file("ops/missing.txt", "ops/x.txt", true), ENOENT);
  // A copy that fails for want of a source must not leave an empty target.
  EXPECT_FALSE(fs::exists("ops/x.txt"));
  EXPECT_EQ(rt::copy_file("ops", "ops/x.txt", true), EISDIR);
  EXPECT_EQ(rt::copy_file("ops/src.txt", "no_such_dir/x.txt", true), ENOENT);
  // No temporary copy is left behind.
  EXPECT_EQ(names_of(rt::list_files("ops/.*")), std::vector<std::string>{});

  EXPECT_EQ(rt::rename_file("ops/new.txt", "ops/dst.txt", false), EEXIST);
  EXPECT_EQ(read_file("ops/new.txt"), "source");
  // Both files hold "source" by now, so the new text is what shows that the rename replaced the
  // target.
  write_file("ops/new.txt", "renamed");
  EXPECT_EQ(rt::rename_file("ops/new.txt", "ops/dst.txt", true), 0);
  EXPECT_EQ(read_file("ops/dst.txt"), "renamed");
  EXPECT_FALSE(fs::exists("ops/new.txt"));
  EXPECT_EQ(rt::rename_file("ops/dst.txt", "ops/moved.txt", false), 0);
  EXPECT_EQ(read_file("ops/moved.txt"), "renamed");
  EXPECT_EQ(rt::rename_file("ops/missing.txt", "ops/y.txt", true), ENOENT);

  EXPECT_EQ(rt::delete_file("ops/moved.txt"), 0);
  EXPECT_FALSE(fs::exists("ops/moved.txt"));
  EXPECT_EQ(rt::delete_file("ops/moved.txt"), ENOENT);
  fs::create_directory("ops/sub");
  // Deleting is for files only: even an empty folder is refused and stays.
  EXPECT_EQ(rt::delete_file("ops/sub"), EISDIR);
  EXPECT_TRUE(fs::exists("ops/sub"));
}

TEST(RuntimeFiles, DirectoriesAndWorkingDirectory) {
  fs::remove_all("dirs");
  EXPECT_FALSE(rt::directory_exists("dirs/a/b"));
  // Neither dirs nor dirs/a exists yet, so one call has to make all three levels.
  EXPECT_EQ(rt::make_directory("dirs/a/b"), 0);
  EXPECT_TRUE(rt::directory_exists("dirs/a/b"));
  EXPECT_EQ(rt::make_directory("dirs/a/b"), 0) << "an existing folder is success";
  write_file("dirs/file", "x");
  EXPECT_TRUE(rt::file_exists("dirs/file"));
  EXPECT_FALSE(rt::directory_exists("dirs/file"));
  // A file in the way, as the last part or as a parent, is an error, unlike an existing folder.
  // The exact code is left open.
  EXPECT_NE(rt::make_directory("dirs/file"), 0);
  EXPECT_NE(rt::make_directory("dirs/file/c"), 0);
  // Removal does not go down the tree: dirs/a still holds b, and b itself goes because it is
  // empty.
  EXPECT_EQ(rt::remove_directory("dirs/a"), ENOTEMPTY);
  EXPECT_EQ(rt::remove_directory("dirs/a/b"), 0);
  EXPECT_FALSE(rt::file_exists("dirs/a/b"));

  int error = -1;
  const std::string here = rt::current_directory(&error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(here, fs::current_path().string());
  EXPECT_EQ(rt::set_current_directory("dirs/a"), 0);
  EXPECT_EQ(rt::current_directory(), (fs::path(here) / "dirs/a").string());
  // The way back needs the absolute path, since a relative one would now start from dirs/a.
  EXPECT_EQ(rt::set_current_directory(here), 0);
  EXPECT_EQ(rt::set_current_directory("no_such_dir"), ENOENT);
  // The failed change leaves the working directory where it was.
  EXPECT_EQ(rt::current_directory(), here);
}

TEST(RuntimeFiles, TemporaryFilesAndEnvironment) {
  // Made absolute because the temporary folder and the parent of the file names are compared with
  // it as text.
  const fs::path tmp = fs::absolute(fresh("tmpdir"));
  ASSERT_EQ(rt::set_environment_variable("TMPDIR", tmp.string()), 0);
  EXPECT_EQ(rt::temporary_directory(), tmp.string());
  int error = -1;
  const std::string a = rt::make_temporary_file("tmp", &error);
  const std::string b = rt::make_temporary_file("tmp", &error);
  EXPECT_EQ(error, 0);
  // The first file still exists when the second is asked for, so the same prefix must give another
  // name.
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).parent_path(), tmp);
  EXPECT_EQ(fs::path(a).filename().string().substr(0, 3), "tmp");
  EXPECT_EQ(rt::file_size(a), 0) << "created empty";
  // A prefix with a slash could lead out of the temporary folder, so it gives no file, an empty
  // name and EINVAL.
  EXPECT_EQ(rt::make_temporary_file("../x", &error), "");
  EXPECT_EQ(error, EINVAL);
  // A TMPDIR that names no existing folder is passed over for /tmp.
  ASSERT_EQ(rt::set_environment_variable("TMPDIR", "no_such_dir"), 0);
  EXPECT_EQ(rt::temporary_directory(), "/tmp");
  // An empty optional removes the variable, and reading it then gives no value, which differs from
  // an empty text.
  ASSERT_EQ(rt::set_environment_variable("TMPDIR", std::nullopt), 0);
  EXPECT_FALSE(rt::get_environment_variable("TMPDIR"));

  EXPECT_EQ(rt::set_environment_variable("KLVR_FILES_TEST", "a b"), 0);
  EXPECT_EQ(rt::get_environment_variable("KLVR_FILES_TEST"), "a b");
  EXPECT_EQ(rt::set_environment_variable("KLVR_FILES_TEST", std::nullopt), 0);
  EXPECT_FALSE(rt::get_environment_variable("KLVR_FILES_TEST"));
  // An "=" would end the name early in the environment's name=value form, so such a name is
  // refused, as is an empty one.
  EXPECT_EQ(rt::set_environment_variable("A=B", "x"), EINVAL);
  EXPECT_EQ(rt::set_environment_variable("", "x"), EINVAL);

  // This is the name the build gives the test program; renaming that target means changing it here
  // too.
  EXPECT_EQ(fs::path(rt::executable_path()).filename().string(), "test_platform_runtime_files_test");
}

// The times set are read back as the zone gives them, with its UTC
// difference at that date; Python's time.localtime reads them independently.
TEST(RuntimeFiles, FileTimesInTheZone) {
  // Berlin is 60 minutes ahead of UTC in January and 120 in July, so the two dates cover both
  // differences.
  const Zone zone("Europe/Berlin");
  fresh("times");
  write_file("times/f.txt", "x");
  const rt::DateTime winter{2024, 1, 15, 10, 20, 30, 456, 0};
  const rt::DateTime summer{2023, 7, 1, 8, 0, 5, 0, 0};
  // The second time is the access and the third the write. They are taken as local time: 10:20:30
  // comes back as 10:20:30, with the 60 minutes filled in.
  ASSERT_EQ(rt::set_file_times("times/f.txt", std::nullopt, summer, winter), 0);
  rt::FileTimes t;
  ASSERT_EQ(rt::get_file_times("times/f.txt", t), 0);
  struct Case {
    rt::DateTime got, want;
    int offset;
  };
  for (const Case& c : {Case{t.write, winter, 60}, Case{t.access, summer, 120}}) {
    EXPECT_EQ(c.got.year, c.want.year);
    EXPECT_EQ(c.got.month, c.want.month);
    EXPECT_EQ(c.got.day, c.want.day);
    EXPECT_EQ(c.got.hour, c.want.hour);
    EXPECT_EQ(c.got.minute, c.want.minute);
    EXPECT_EQ(c.got.second, c.want.second);
    EXPECT_EQ(c.got.millisecond, c.want.millisecond);
    EXPECT_EQ(c.got.utc_offset_minutes, c.offset);
  }
  // Python prints the write time, then the access time, in the field order used for the text
  // below. st_mtime is a fraction in floating point, so v*1000 is rounded before the remainder is
  // taken; cutting it could turn 456 into 455.
  const auto py = klvr_test::run_python_code(
      "import os,time,sys\n"
      "s=os.stat(sys.argv[1])\n"
      "for v in (s.st_mtime, s.st_atime):\n"
      "  t=time.localtime(v)\n"
      "  print(t.tm_year,t.tm_mon,t.tm_mday,t.tm_hour,t.tm_min,t.tm_sec,t.tm_gmtoff//60,int(round(v*1000))%1000)\n",
      {"times/f.txt"});
  ASSERT_EQ(py.status, 0) << py.err;
  std::ostringstream mine;
  for (const rt::DateTime& d : {t.write, t.access})
    mine << d.year << ' ' << d.month << ' ' << d.day << ' ' << d.hour << ' ' << d.minute << ' ' << d.second << ' '
         << d.utc_offset_minutes << ' ' << d.millisecond << '\n';
  EXPECT_EQ(py.out, mine.str());

  // Only the given times change; a time out of range changes nothing.
  ASSERT_EQ(rt::set_file_times("times/f.txt", std::nullopt, std::nullopt, summer), 0);
  rt::FileTimes u;
  ASSERT_EQ(rt::get_file_times("times/f.txt", u), 0);
  EXPECT_EQ(u.write.year, 2023);
  EXPECT_EQ(u.access.year, 2023);
  // Each value breaks one limit: month 13, 29 February in a year without one, hour 24, millisecond
  // 1000.
  for (rt::DateTime bad : {rt::DateTime{2024, 13, 1, 0, 0, 0, 0, 0}, rt::DateTime{2023, 2, 29, 0, 0, 0, 0, 0},
                           rt::DateTime{2024, 1, 1, 24, 0, 0, 0, 0}, rt::DateTime{2024, 1, 1, 0, 0, 0, 1000, 0}}) {
    EXPECT_EQ(rt::set_file_times("times/f.txt", std::nullopt, winter, bad), EINVAL);
    // The first time is checked as well, although the other two are valid.
    EXPECT_EQ(rt::set_file_times("times/f.txt", bad, winter, winter), EINVAL);
  }
  // The valid winter times passed beside the bad ones would have left 2024 and month 1, so 2023
  // and 7 show that nothing was applied in part.
  ASSERT_EQ(rt::get_file_times("times/f.txt", u), 0);
  EXPECT_EQ(u.write.year, 2023);
  EXPECT_EQ(u.access.month, 7);
  EXPECT_EQ(rt::set_file_times("times/missing.txt", std::nullopt, winter, winter), ENOENT);
  EXPECT_EQ(rt::get_file_times("times/missing.txt", u), ENOENT);
}

}  // namespace

// Two programs writing one file at once (two command-file runs of one
// folder) each get a temporary of their own: every replacement succeeds,
// the file ends whole as one of them wrote it, and no temporary is left.
TEST(ReplaceFileContents, TwoWritersAtOnceEachSucceedAndLeaveNoTemporary) {
  fresh("beside");
  const std::string file = "beside/plot.bmp";
  // Different letters and lengths make a mixture of the two writers, or a file cut short, visible
  // in the final comparison.
  const std::string a(20000, 'a'), b(30000, 'b');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool all = true;
    // The call stands before "&& all", so a failure does not skip the remaining replacements and
    // both writers keep competing.
    for (int i = 0; i < 300; ++i) all = rt::replace_file_contents(file, b) && all;
    ::_exit(all ? 0 : 1);
  }
  bool all = true;
  for (int i = 0; i < 300; ++i) all = rt::replace_file_contents(file, a) && all;
  int status = 0;
  // The child must have ended before the file and the folder are read, or it could still be
  // replacing them.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string last = read_file(file);
  // Which writer comes last is not fixed, so either text is right, but only whole.
  EXPECT_TRUE(last == a || last == b) << last.size();
  EXPECT_EQ(names_of(rt::list_files("beside/*")), std::vector<std::string>{"plot.bmp"});
}

TEST(ReplaceFileContents, KeepsPermissionsAndLeavesTheFileWhenItCannotWrite) {
  fresh("perm");
  // A new file has a new file's permissions (not a temporary's 0600).
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(rt::replace_file_contents("perm/new.txt", "one"));
  // 0666 without the bits of umask 022 gives 0644.
  EXPECT_EQ(fs::status("perm/new.txt").permissions(), fs::perms(0644));
  // A file replaced keeps what the user gave it.
  fs::permissions("perm/new.txt", fs::perms(0640));
  // 0640 is not what a new file would get under this mask, so finding it afterwards proves it was
  // carried over.
  ASSERT_TRUE(rt::replace_file_contents("perm/new.txt", "two"));
  EXPECT_EQ(read_file("perm/new.txt"), "two");
  EXPECT_EQ(fs::status("perm/new.txt").permissions(), fs::perms(0640));
  ::umask(mask);
  // A directory in the way, or no directory: false, nothing left.
  fs::create_directory("perm/dir");
  EXPECT_FALSE(rt::replace_file_contents("perm/dir", "x"));
  EXPECT_FALSE(rt::replace_file_contents("perm/none/x.txt", "x"));
  EXPECT_EQ(names_of(rt::list_files("perm/*")), (std::vector<std::string>{"dir/", "new.txt"}));
  const std::string t = rt::create_temporary_beside("perm/new.txt");
  ASSERT_FALSE(t.empty());
  // The first 13 characters are the 12 of the target's path and a dot, so the temporary lies in
  // the target's own folder.
  EXPECT_EQ(t.substr(0, 13), "perm/new.txt.");
  EXPECT_EQ(t.substr(t.size() - 4), ".tmp");
  // The first temporary is still there, so the second call has to find another name.
  EXPECT_NE(t, rt::create_temporary_beside("perm/new.txt"));
}
