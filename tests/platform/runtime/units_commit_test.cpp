// Outputs written beside their file and renamed over it when complete.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "platform/runtime/units_commit.h"
#include "tests/platform/runtime/in_child.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

rt::OpenOptions opts(rt::OpenStatus st, rt::OpenPosition pos = rt::OpenPosition::asis,
                     rt::OpenAction act = rt::OpenAction::write) {
  rt::OpenOptions o;
  o.status = st;
  o.action = act;
  o.position = pos;
  return o;
}

// A directory of its own for each case, emptied first.
fs::path fresh_dir(const std::string& name) {
  const fs::path d = fs::current_path() / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  return found;
}

using runtime_test::in_child;

class RuntimeUnitsCommit : public ::testing::Test {
 protected:
  void SetUp() override { rt::set_outputs_written_beside(true); }
  void TearDown() override {
    rt::close_all_units();
    rt::set_outputs_written_beside(false);
  }
};

TEST_F(RuntimeUnitsCommit, CloseRenamesAndTheOldFileStaysWholeUntilThen) {
  const fs::path d = fresh_dir("close");
  const fs::path f = d / "run.prf";
  klvr_test::write_file(f, "old 1\nold 2\n");
  ASSERT_EQ(rt::open_unit(20, f.string(), opts(rt::OpenStatus::replace)), 0);
  EXPECT_TRUE(rt::unit_written_beside(20));
  EXPECT_EQ(rt::unit_of_file(f.string()), 20);
  // The file cannot be opened on a second unit while it is being written.
  EXPECT_EQ(rt::open_old_readonly(21, f.string()), rt::ioerr_already_connected);
  // More than the unit's buffer: the bytes reach the temporary, not the file.
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(rt::write_record(20, "new record " + std::to_string(i)), 0);
  ASSERT_EQ(rt::write_record(20, "new"), 0);
  EXPECT_EQ(klvr_test::read_file(f), "old 1\nold 2\n");
  const auto during = temporaries(d);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].rfind("run.prf.", 0), 0u) << during[0];
  ASSERT_EQ(rt::close_unit(20), 0);
  const auto lines = klvr_test::read_lines(f);
  ASSERT_EQ(lines.size(), 10001u);
  EXPECT_EQ(lines.back(), "new");
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsCommit, WrittenInPlaceUnlessAskedFor) {
  const fs::path d = fresh_dir("inplace");
  const fs::path f = d / "run.prf";
  klvr_test::write_file(f, "old\n");
  rt::set_outputs_written_beside(false);
  ASSERT_EQ(rt::open_unit(23, f.string(), opts(rt::OpenStatus::replace)), 0);
  EXPECT_FALSE(rt::unit_written_beside(23));
  EXPECT_EQ(klvr_test::read_file(f), "");
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsCommit, NewFileExistsFromItsOpeningAndFlushCommits) {
  const fs::path d = fresh_dir("flush");
  const fs::path f = d / "run.bac";
  ASSERT_EQ(rt::open_unit(22, f.string(), opts(rt::OpenStatus::unknown)), 0);
  EXPECT_TRUE(fs::exists(f));
  EXPECT_EQ(klvr_test::read_file(f), "");
  ASSERT_EQ(rt::write_record(22, "first"), 0);
  // A flush makes the records written so far reach the file itself.
  ASSERT_EQ(rt::flush_unit(22), 0);
  EXPECT_FALSE(rt::unit_written_beside(22));
  EXPECT_EQ(klvr_test::read_file(f), "first\n");
  ASSERT_EQ(rt::write_record(22, "second"), 0);
  ASSERT_EQ(rt::close_unit(22), 0);
  EXPECT_EQ(klvr_test::read_file(f), "first\nsecond\n");
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsCommit, OldContentKeptWhereTheStatusAsksForIt) {
  struct Case {
    const char* what;
    rt::OpenStatus status;
    rt::OpenPosition position;
    const char* old_text;
    const char* expected;
  };
  const Case cases[] = {
      {"append, unknown", rt::OpenStatus::unknown, rt::OpenPosition::append, "a\nb\n", "a\nb\nc\n"},
      {"append, old", rt::OpenStatus::old_, rt::OpenPosition::append, "a\nb\n", "a\nb\nc\n"},
      {"append, no line feed at the end", rt::OpenStatus::unknown, rt::OpenPosition::append, "a\nb", "a\nb\nc\n"},
      {"unknown from the start", rt::OpenStatus::unknown, rt::OpenPosition::asis, "a\nb\n", "c\n"},
      {"replace", rt::OpenStatus::replace, rt::OpenPosition::append, "a\nb\n", "c\n"},
  };
  const fs::path d = fresh_dir("append");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path f = d / "run.sav";
    klvr_test::write_file(f, c.old_text);
    ASSERT_EQ(rt::open_unit(30, f.string(), opts(c.status, c.position)), 0);
    ASSERT_EQ(rt::write_record(30, "c"), 0);
    EXPECT_EQ(klvr_test::read_file(f), c.old_text);
    ASSERT_EQ(rt::close_unit(30), 0);
    EXPECT_EQ(klvr_test::read_file(f), c.expected);
    EXPECT_TRUE(temporaries(d).empty());
  }
}

TEST_F(RuntimeUnitsCommit, UnknownStatusReadsTheOldRecordsBeforeWriting) {
  const fs::path d = fresh_dir("unknown");
  const fs::path f = d / "run.bac";
  klvr_test::write_file(f, "first\nsecond\n");
  ASSERT_EQ(
      rt::open_unit(31, f.string(), opts(rt::OpenStatus::unknown, rt::OpenPosition::asis, rt::OpenAction::readwrite)),
      0);
  std::string rec;
  ASSERT_EQ(rt::read_record(31, rec), 0);
  EXPECT_EQ(rec, "first");
  ASSERT_EQ(rt::write_record(31, "replaced"), 0);
  ASSERT_EQ(rt::close_unit(31), 0);
  EXPECT_EQ(klvr_test::read_file(f), "first\nreplaced\n");
}

TEST_F(RuntimeUnitsCommit, ReopeningTheUnitCommitsItsFile) {
  const fs::path d = fresh_dir("reopen");
  const fs::path f1 = d / "first.hkl", f2 = d / "second.hkl";
  klvr_test::write_file(f1, "old\n");
  ASSERT_EQ(rt::open_unit(9, f1.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(9, "pattern 1"), 0);
  ASSERT_EQ(rt::open_unit(9, f2.string(), opts(rt::OpenStatus::replace)), 0);
  EXPECT_EQ(klvr_test::read_file(f1), "pattern 1\n");
  ASSERT_EQ(rt::write_record(9, "pattern 2"), 0);
  // The same file again with replace: the first text is committed, then replaced.
  ASSERT_EQ(rt::open_unit(9, f2.string(), opts(rt::OpenStatus::replace)), 0);
  EXPECT_EQ(klvr_test::read_file(f2), "pattern 2\n");
  ASSERT_EQ(rt::write_record(9, "pattern 2 again"), 0);
  ASSERT_EQ(rt::close_unit(9), 0);
  EXPECT_EQ(klvr_test::read_file(f2), "pattern 2 again\n");
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsCommit, CommitUnitRenamesAtOnceAndWritesInPlaceAfterwards) {
  const fs::path d = fresh_dir("commit");
  const fs::path f = d / "run.out";
  klvr_test::write_file(f, "old\n");
  ASSERT_EQ(rt::open_unit(7, f.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(7, "line 1"), 0);
  ASSERT_EQ(rt::commit_unit(7), 0);
  EXPECT_FALSE(rt::unit_written_beside(7));
  EXPECT_EQ(klvr_test::read_file(f), "line 1\n");
  ASSERT_EQ(rt::write_record(7, "line 2"), 0);
  ASSERT_EQ(rt::flush_unit(7), 0);
  EXPECT_EQ(klvr_test::read_file(f), "line 1\nline 2\n");
  EXPECT_EQ(rt::unit_of_file(f.string()), 7);
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsCommit, FileAttributesSurviveTheRename) {
  const fs::path d = fresh_dir("attributes");
  // Permissions of the old file.
  const fs::path f = d / "run.irf";
  klvr_test::write_file(f, "old\n");
  fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(rt::open_unit(40, f.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(40, "new"), 0);
  ASSERT_EQ(rt::close_unit(40), 0);
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A link keeps pointing at its file, which gets the new text.
  const fs::path real = d / "real.prf", link = d / "link.prf";
  klvr_test::write_file(real, "old\n");
  fs::create_symlink(real.filename(), link);
  ASSERT_EQ(rt::open_unit(41, link.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(41, "through the link"), 0);
  ASSERT_EQ(rt::close_unit(41), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(klvr_test::read_file(real), "through the link\n");
  // Close with deletion removes the file and leaves no temporary.
  ASSERT_EQ(rt::open_unit(42, real.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(42, "gone"), 0);
  ASSERT_EQ(rt::close_unit(42, true), 0);
  EXPECT_FALSE(fs::exists(real));
  EXPECT_TRUE(temporaries(d).empty());
}

// The superuser writes any file: as root the case runs in a child that
// has given up the capabilities that pass over permission bits, so that
// the file is as read-only for it as for any other user.
bool drop_permission_override() {
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    const unsigned bit = 1u << (cap % 32);
    data[cap / 32].effective &= ~bit;
    data[cap / 32].permitted &= ~bit;
    data[cap / 32].inheritable &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(RuntimeUnitsCommit, ReadOnlyFileIsNotReplaced) {
  const fs::path d = fresh_dir("readonly");
  const fs::path f = d / "run.pcr";
  klvr_test::write_file(f, "kept\n");
  fs::permissions(f, fs::perms::owner_read);
  const int status = in_child([&] {
    if (!drop_permission_override()) ::_exit(97);
    // The override is gone: a write into the file must be refused (else
    // the case would prove nothing).
    if (::access(f.c_str(), W_OK) == 0) ::_exit(96);
    ::_exit(rt::open_unit(43, f.string(), opts(rt::OpenStatus::replace)) == rt::ioerr_cannot_open ? 0 : 1);
  });
  fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 97) << "cannot give up the superuser's capabilities";
  ASSERT_NE(WEXITSTATUS(status), 96) << "the read-only file is still writable";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a read-only file was opened for replacing";
  EXPECT_EQ(klvr_test::read_file(f), "kept\n");
  EXPECT_TRUE(temporaries(d).empty());
}

// How a program ends decides whether its outputs replace the old files.
TEST_F(RuntimeUnitsCommit, EndOfProgramCommitsAndAStopAfterAnErrorDoesNot) {
  struct Case {
    const char* what;
    bool keep_old_on_stop;
    bool stop;  // rt::stop_program, else the end of the program (exit)
    bool commit_first;
    const char* expected;
  };
  const Case cases[] = {
      {"stop of a failed run", true, true, false, "old\n"},
      {"stop after commit_all_units", true, true, true, "new\n"},
      {"stop with the default policy", false, true, false, "new\n"},
      {"end of the program", true, false, false, "new\n"},
  };
  const fs::path d = fresh_dir("stop");
  const fs::path f = d / "run.seq";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    klvr_test::write_file(f, "old\n");
    const int status = in_child([&] {
      rt::set_stop_handler({});
      rt::set_stop_keeps_old_files(c.keep_old_on_stop);
      if (rt::open_unit(50, f.string(), opts(rt::OpenStatus::replace)) != 0) ::_exit(98);
      rt::write_record(50, "new");
      if (c.commit_first) rt::commit_all_units();
      if (c.stop) rt::stop_program(3);
      std::exit(4);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.stop ? 3 : 4);
    EXPECT_EQ(klvr_test::read_file(f), c.expected);
    EXPECT_TRUE(temporaries(d).empty());
  }
}

TEST_F(RuntimeUnitsCommit, KilledWhileWritingLeavesTheOldFileByteForByte) {
  const fs::path d = fresh_dir("killed");
  const fs::path f = d / "run.prf";
  std::string old;
  for (int i = 0; i < 500; ++i) old += "old record " + std::to_string(i) + "\r\n";
  klvr_test::write_file(f, old);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (rt::open_unit(60, f.string(), opts(rt::OpenStatus::unknown)) != 0) ::_exit(98);
    // Several times the unit's buffer: much of it has reached the temporary.
    for (int i = 0; i < 20000; ++i) rt::write_record(60, "new record " + std::to_string(i));
    (void)!::write(ready[1], "x", 1);
    for (;;) rt::write_record(60, "more");
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(klvr_test::read_file(f), old);
  // The temporary stays, named after the file it was to replace.
  const auto left = temporaries(d);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("run.prf.", 0), 0u) << left[0];
  fs::remove(d / left[0]);
}

// A file rewritten again and again (a viewer file each cycle) is read
// whole by another program at any moment.
TEST_F(RuntimeUnitsCommit, ReaderPollingARewrittenFileNeverSeesPartOfIt) {
  const fs::path d = fresh_dir("polling");
  const fs::path f = d / "run1.qvx";
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int cycle = 1; cycle <= 10; ++cycle) {
      if (rt::open_unit(131, f.string(), opts(rt::OpenStatus::replace)) != 0) ::_exit(98);
      for (int i = 0; i < 3000; ++i)
        rt::write_record(131, "cycle " + std::to_string(cycle) + " atom " + std::to_string(i));
      rt::write_record(131, "END");
      rt::close_unit(131);
      ::usleep(2000);
    }
    ::_exit(0);
  }
  int reads = 0, status = 0;
  bool partial = false;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // Before the first cycle ends the file is there, empty, as opened.
    if (!fs::exists(f) || fs::file_size(f) == 0) continue;
    const auto lines = klvr_test::read_lines(f);
    ++reads;
    if (lines.size() != 3001 || lines.back() != "END") partial = true;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(partial) << "after " << reads << " reads";
  EXPECT_EQ(klvr_test::read_lines(f).size(), 3001u);
  EXPECT_TRUE(temporaries(d).empty());
}

}  // namespace
// A unit discarded leaves its file as it was and no temporary, whether it
// writes beside its file or (the file being its own) in place.
TEST_F(RuntimeUnitsCommit, ADiscardedUnitLeavesTheOldFile) {
  const fs::path d = fresh_dir("discard");
  const fs::path f = d / "run.pcr";
  klvr_test::write_file(f, "old\n");
  ASSERT_EQ(rt::open_unit(20, f.string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(20, "half a file"), 0);
  EXPECT_EQ(rt::discard_unit(20), 0);
  EXPECT_FALSE(rt::unit_connected(20));
  EXPECT_EQ(klvr_test::read_file(f), "old\n");
  EXPECT_TRUE(temporaries(d).empty());
  EXPECT_EQ(rt::discard_unit(20), 0);  // not connected: nothing to do
}

// Outputs renamed together: held once closed, renamed by one commit.
class RuntimeUnitsHeldSet : public RuntimeUnitsCommit {
 protected:
  void SetUp() override {
    RuntimeUnitsCommit::SetUp();
    rt::hold_closed_outputs(true);
  }
  void TearDown() override {
    rt::hold_closed_outputs(false);
    rt::drop_held_outputs();
    RuntimeUnitsCommit::TearDown();
  }
  // Writes text to the file on unit 70 and closes it.
  static void write_and_close(const fs::path& f, const std::string& text, rt::OpenStatus st = rt::OpenStatus::replace,
                              rt::OpenPosition pos = rt::OpenPosition::asis) {
    ASSERT_EQ(rt::open_unit(70, f.string(), opts(st, pos)), 0);
    ASSERT_EQ(rt::write_record(70, text), 0);
    ASSERT_EQ(rt::close_unit(70), 0);
  }
};

TEST_F(RuntimeUnitsHeldSet, ClosedOutputsKeepTheOldFilesUntilTheCommit) {
  const fs::path d = fresh_dir("held");
  for (const char* n : {"run.pcr", "run.prf", "run1.qvx"}) klvr_test::write_file(d / n, "old\n");
  write_and_close(d / "run.pcr", "new pcr");
  write_and_close(d / "run.prf", "new prf");
  // A flush does not rename a held set's file either.
  ASSERT_EQ(rt::open_unit(71, (d / "run1.qvx").string(), opts(rt::OpenStatus::replace)), 0);
  rt::write_record(71, "new qvx");
  EXPECT_EQ(rt::flush_unit(71), 0);
  EXPECT_EQ(rt::close_unit(71), 0);
  for (const char* n : {"run.pcr", "run.prf", "run1.qvx"}) EXPECT_EQ(klvr_test::read_file(d / n), "old\n") << n;
  EXPECT_EQ(temporaries(d).size(), 3u);
  std::string failed;
  EXPECT_EQ(rt::commit_held_outputs((d / "run.pcr").string(), &failed), 0);
  EXPECT_EQ(failed, "");
  EXPECT_EQ(klvr_test::read_file(d / "run.pcr"), "new pcr\n");
  EXPECT_EQ(klvr_test::read_file(d / "run.prf"), "new prf\n");
  EXPECT_EQ(klvr_test::read_file(d / "run1.qvx"), "new qvx\n");
  EXPECT_TRUE(temporaries(d).empty());
  EXPECT_FALSE(fs::exists(d / "run.pcr.commit"));
}

// The control file refused while the set is held: the others commit, it
// keeps its old content.
TEST_F(RuntimeUnitsHeldSet, ADiscardedUnitIsNoPartOfTheSet) {
  const fs::path d = fresh_dir("held_discard");
  for (const char* n : {"run.pcr", "run.prf"}) klvr_test::write_file(d / n, "old\n");
  ASSERT_EQ(rt::open_unit(70, (d / "run.pcr").string(), opts(rt::OpenStatus::replace)), 0);
  ASSERT_EQ(rt::write_record(70, "refused"), 0);
  EXPECT_EQ(rt::discard_unit(70), 0);
  write_and_close(d / "run.prf", "new prf");
  EXPECT_EQ(rt::commit_held_outputs((d / "run.pcr").string()), 0);
  EXPECT_EQ(klvr_test::read_file(d / "run.pcr"), "old\n");
  EXPECT_EQ(klvr_test::read_file(d / "run.prf"), "new prf\n");
  EXPECT_TRUE(temporaries(d).empty());
}

TEST_F(RuntimeUnitsHeldSet, AHeldFileOpenedAgainIsReadAndExtendedFromItsTemporary) {
  const fs::path d = fresh_dir("held_again");
  const fs::path f = d / "run.sav";
  klvr_test::write_file(f, "old\n");
  write_and_close(f, "pattern 1", rt::OpenStatus::old_, rt::OpenPosition::append);
  ASSERT_EQ(rt::open_old_readonly(72, f.string()), 0);
  std::string line;
  std::vector<std::string> read;
  while (rt::read_record(72, line) == 0) read.push_back(line);
  rt::close_unit(72);
  EXPECT_EQ(read, (std::vector<std::string>{"old", "pattern 1"}));
  write_and_close(f, "pattern 2", rt::OpenStatus::old_, rt::OpenPosition::append);
  EXPECT_EQ(klvr_test::read_file(f), "old\n");
  EXPECT_EQ(temporaries(d).size(), 1u);
  EXPECT_EQ(rt::commit_held_outputs(""), 0);
  EXPECT_EQ(klvr_test::read_file(f), "old\npattern 1\npattern 2\n");
}

TEST_F(RuntimeUnitsHeldSet, AnOutputThatCannotBeOpenedSpoilsTheSet) {
  const fs::path d = fresh_dir("held_spoiled");
  klvr_test::write_file(d / "run.pcr", "old\n");
  write_and_close(d / "run.pcr", "new");
  fs::create_directory(d / "run1.qvx");
  EXPECT_NE(rt::open_unit(73, (d / "run1.qvx").string(), opts(rt::OpenStatus::replace)), 0);
  // Reading a missing file is no output of the set.
  EXPECT_NE(rt::open_old_readonly(74, (d / "missing.dat").string()), 0);
  std::string failed;
  EXPECT_EQ(rt::commit_held_outputs((d / "run.pcr").string(), &failed), rt::ioerr_cannot_open);
  EXPECT_EQ(failed, (d / "run1.qvx").string());
  EXPECT_EQ(klvr_test::read_file(d / "run.pcr"), "old\n");
  EXPECT_TRUE(temporaries(d).empty());
  // The next set starts clean.
  write_and_close(d / "run.pcr", "newer");
  EXPECT_EQ(rt::commit_held_outputs((d / "run.pcr").string()), 0);
  EXPECT_EQ(klvr_test::read_file(d / "run.pcr"), "newer\n");
}

TEST_F(RuntimeUnitsHeldSet, AStopOrASignalLeavesTheOldFilesAndNoTemporary) {
  const fs::path d = fresh_dir("held_stopped");
  for (bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "signal" : "stop");
    for (const char* n : {"run.pcr", "run.prf"}) klvr_test::write_file(d / n, "old\n");
    const int status = in_child([&] {
      rt::set_stop_handler({});
      rt::set_stop_keeps_old_files(true);
      write_and_close(d / "run.prf", "new prf");
      // One held, one still being written.
      if (rt::open_unit(75, (d / "run.pcr").string(), opts(rt::OpenStatus::replace)) != 0) ::_exit(98);
      rt::write_record(75, "new pcr");
      if (by_signal) {
        rt::settle_temporaries_on_signal();
        ::_exit(143);
      }
      rt::stop_program(1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), by_signal ? 143 : 1);
    for (const char* n : {"run.pcr", "run.prf"}) EXPECT_EQ(klvr_test::read_file(d / n), "old\n") << n;
    EXPECT_TRUE(temporaries(d).empty());
  }
}

// A set whose renames a kill interrupted: its journal names them, and the
// next run completes them; a name that is not a temporary beside its file
// is left alone.
TEST_F(RuntimeUnitsCommit, AnInterruptedCommitIsCompletedFromItsJournal) {
  const fs::path d = fresh_dir("journal");
  const fs::path pcr = d / "run.pcr", prf = d / "run.prf", other = d / "other.dat";
  for (const auto& f : {pcr, prf, other}) klvr_test::write_file(f, "old\n");
  const fs::path prf_temp = d / "run.prf.Ab12Cd.tmp", pcr_temp = d / "run.pcr.x9Y8z7.tmp";
  klvr_test::write_file(pcr_temp, "new pcr\n");
  klvr_test::write_file(d / "stray.tmp", "not beside\n");
  // The profile file was renamed before the kill; its temporary is gone.
  klvr_test::write_file(prf, "new prf\n");
  std::string journal;
  for (const auto& [temp, target] :
       std::vector<std::pair<fs::path, fs::path>>{{prf_temp, prf}, {d / "stray.tmp", other}, {pcr_temp, pcr}}) {
    journal += temp.string() + '\0' + target.string() + '\0';
  }
  klvr_test::write_file(d / "run.pcr.commit", journal);
  EXPECT_EQ(rt::finish_interrupted_commit(pcr.string()), 1);
  EXPECT_EQ(klvr_test::read_file(pcr), "new pcr\n");
  EXPECT_EQ(klvr_test::read_file(prf), "new prf\n");
  EXPECT_EQ(klvr_test::read_file(other), "old\n");
  EXPECT_TRUE(fs::exists(d / "stray.tmp"));
  EXPECT_FALSE(fs::exists(d / "run.pcr.commit"));
  // No journal: nothing to do.
  EXPECT_EQ(rt::finish_interrupted_commit(pcr.string()), 0);
}

// A journal planted beside the control file names files of other folders
// (".." or another absolute folder, the temporary of the pattern beside
// each): they are reported and left; a renamed victim is the fault.
TEST_F(RuntimeUnitsCommit, AJournalNamingFilesOutsideItsFolderIsNotHonoured) {
  const fs::path top = fresh_dir("planted");
  const fs::path d = top / "job", elsewhere = top / "elsewhere";
  fs::create_directories(d);
  fs::create_directories(elsewhere);
  const fs::path pcr = d / "nacl.pcr";
  klvr_test::write_file(pcr, "old\n");
  const std::vector<std::pair<std::string, std::string>> entries = {
      {(d / "../victim.abcdef.tmp").string(), (d / "../victim").string()},
      {"../victim.abcdef.tmp", "../victim"},
      {(elsewhere / "victim.abcdef.tmp").string(), (elsewhere / "victim").string()},
  };
  std::string journal;
  for (const auto& [temp, target] : entries) journal += temp + '\0' + target + '\0';
  for (const fs::path& v : {top / "victim", elsewhere / "victim"}) klvr_test::write_file(v, "precious\n");
  for (const fs::path& t : {top / "victim.abcdef.tmp", elsewhere / "victim.abcdef.tmp"})
    klvr_test::write_file(t, "planted\n");
  klvr_test::write_file(d / "nacl.pcr.commit", journal);
  const fs::path back = fs::current_path();
  fs::current_path(d);
  EXPECT_EQ(rt::finish_interrupted_commit(pcr.string()), 0);
  fs::current_path(back);
  for (const fs::path& v : {top / "victim", elsewhere / "victim"})
    EXPECT_EQ(klvr_test::read_file(v), "precious\n") << v;
  EXPECT_EQ(klvr_test::read_file(pcr), "old\n");
  EXPECT_FALSE(fs::exists(d / "nacl.pcr.commit"));
}

namespace {

// Two runs of one job in one folder: the second starts while the first
// writes its outputs, and its settling of what killed runs left removed the
// live temporary of the first (whose close then failed). A run alone in the
// folder still settles what a killed run left.
TEST_F(RuntimeUnitsCommit, SettlingLeavesTheTemporariesOfALiveRun) {
  const fs::path d = fresh_dir("two_runs");
  const fs::path prf = d / "run.prf";
  klvr_test::write_file(prf, "old\n");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    if (!rt::settle_left_outputs((d / "run").string(), (d / "run.pcr").string())) ::_exit(97);
    if (rt::open_unit(60, prf.string(), opts(rt::OpenStatus::replace)) != 0) ::_exit(98);
    rt::write_record(60, "first run");
    (void)!::write(ready[1], "x", 1);
    char c = 0;
    (void)!::read(go[0], &c, 1);
    ::_exit(rt::close_unit(60) == 0 ? 0 : 96);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_FALSE(rt::settle_left_outputs((d / "run").string(), (d / "run.pcr").string()));
  EXPECT_EQ(temporaries(d).size(), 1u);
  (void)!::write(go[1], "x", 1);
  ::close(go[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(klvr_test::read_file(prf), "first run\n");
  // Alone now (this process's own mark does not count): a temporary left
  // by a killed run goes.
  klvr_test::write_file(d / "run.prf.Ab12Cd.tmp", "left\n");
  EXPECT_TRUE(rt::settle_left_outputs((d / "run").string(), (d / "run.pcr").string()));
  EXPECT_TRUE(temporaries(d).empty());
}

}  // namespace
