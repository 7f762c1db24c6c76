/*
 * Drives the numbered units of rt through real files, pipes, devices and the standard streams,
 * checking the status each call returns and often the bytes that end up on disk. A typical case
 * writes a file with spit, connects it to a unit with open_unit, moves records through that unit,
 * closes it and compares the result with slurp. The units are state of the whole process, so the
 * Units fixture gives each case its own directory and closes what the case left connected. Cases
 * about process exit, prompts or interrupted reads fork a child. They flush stdio before the fork
 * and talk to the child through pipes or its exit code.
 */
#include "platform/runtime/units.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace fs = std::filesystem;

// The bytes of a file; empty when it cannot be opened.
std::string slurp(const fs::path& p) { return klvr_test::read_file(p); }

namespace {

void spit(const fs::path& p, const std::string& text) { klvr_test::write_file(p, text); }

// Only the status has to be given. The defaults describe a formatted sequential unit for reading
// and writing, positioned as it is, so a case names just the properties it is about.
rt::OpenOptions opts(rt::OpenStatus st, rt::OpenAction act = rt::OpenAction::readwrite,
                     rt::OpenForm form = rt::OpenForm::formatted, rt::OpenAccess acc = rt::OpenAccess::sequential,
                     rt::OpenPosition pos = rt::OpenPosition::asis) {
  rt::OpenOptions o;
  o.status = st;
  o.action = act;
  o.form = form;
  o.access = acc;
  o.position = pos;
  return o;
}

// Reads until the first status that is not 0, which may be the end of the file or an error. The
// records alone cannot tell the two apart, so a caller that cares passes last_status and compares
// it with rt::iostat_end.
std::vector<std::string> read_all(int unit, int* last_status = nullptr) {
  std::vector<std::string> out;
  std::string r;
  int s;
  while ((s = rt::read_record(unit, r)) == 0) out.push_back(r);
  if (last_status) *last_status = s;
  return out;
}

// Fixture giving each case an empty directory and, on the way out, no connected files. Unit
// numbers can therefore be reused freely between cases.
class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "units_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Made absolute because the template is relative to the working directory, and a case may
    // change that directory before the clean-up runs.
    dir = fs::absolute(tmpl);
  }
  void TearDown() override {
    // Comes before the removal: several cases end with units still connected, and those would
    // otherwise stay in the process-wide table for the next case.
    rt::close_all_units();
    std::error_code ec;
    // The overload with an error code does not throw for a file system error, so a failed clean-up
    // does not fail the case.
    fs::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

using S = rt::OpenStatus;
using A = rt::OpenAction;

TEST_F(Units, OpenStatusesAndTheirErrors) {
  spit(path("there.txt"), "old line\n");
  struct Case {
    const char* what;
    const char* file;
    S status;
    int expect;
  };
  // The cases share one directory and run in order. The file there.txt exists beforehand, while
  // the names expected to be missing are each used once, since a successful open creates them.
  const Case cases[] = {
      {"old on a missing file", "missing.txt", S::old_, rt::ioerr_file_not_found},
      {"old on an existing file", "there.txt", S::old_, 0},
      {"new on an existing file", "there.txt", S::new_, rt::ioerr_file_exists},
      {"new on a missing file", "fresh.txt", S::new_, 0},
      {"unknown on a missing file", "unknown.txt", S::unknown, 0},
      {"replace on a missing file", "replaced.txt", S::replace, 0},
      {"a directory", ".", S::old_, rt::ioerr_cannot_open},
      {"a file in a missing directory", "nodir/x.txt", S::unknown, rt::ioerr_cannot_open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rt::open_unit(20, path(c.file), opts(c.status)), c.expect);
    // Called after failed opens as well. Closing a unit that is not connected returns 0, and after
    // a success it frees unit 20 for the next case.
    rt::close_unit(20);
  }
  // No record was written to these two files: opening and closing alone has to create them.
  EXPECT_TRUE(rt::file_exists(path("fresh.txt")));
  EXPECT_TRUE(rt::file_exists(path("unknown.txt")));
  // An old or unknown open keeps the contents; replace empties the file.
  EXPECT_EQ(slurp(path("there.txt")), "old line\n");
  ASSERT_EQ(rt::open_unit(20, path("there.txt"), opts(S::unknown)), 0);
  rt::close_unit(20);
  EXPECT_EQ(slurp(path("there.txt")), "old line\n");
  ASSERT_EQ(rt::open_unit(20, path("there.txt"), opts(S::replace)), 0);
  rt::close_unit(20);
  EXPECT_EQ(slurp(path("there.txt")), "");

  // A negative number is refused as a unit even though the file exists and could be opened.
  EXPECT_EQ(rt::open_unit(-1, path("there.txt"), opts(S::unknown)), rt::ioerr_bad_unit);
  EXPECT_EQ(rt::open_unit(20, "   ", opts(S::unknown)), rt::ioerr_cannot_open);
  // Trailing blanks of the name are not part of it.
  ASSERT_EQ(rt::open_unit(20, path("there.txt") + "    ", opts(S::old_)), 0);
  // The name comes back without the four blanks added at the opening.
  EXPECT_EQ(rt::unit_file_name(20), path("there.txt"));
  // One file, one unit.
  EXPECT_EQ(rt::open_unit(21, path("there.txt"), opts(S::old_)), rt::ioerr_already_connected);
  // The refused open must not leave unit 21 half connected.
  EXPECT_FALSE(rt::unit_connected(21));
}

TEST_F(Units, RecordsStripLineFeedAndOneCarriageReturn) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> records;
  };
  // A line feed ends a record and does not start another, so "\n" is one empty record and "" is
  // none. Bytes after the last line feed form a record of their own, and a single carriage return
  // at its end is dropped there too: "a\nb\r" gives "a" and "b". The strings holding a NUL carry
  // their length, because the plain constructor would stop at it.
  const Case cases[] = {
      {"empty file", "", {}},
      {"one empty line", "\n", {""}},
      {"CRLF lines", "a\r\nbb\r\n", {"a", "bb"}},
      {"last line without LF", "a\nlast", {"a", "last"}},
      {"last line CR only", "a\nb\r", {"a", "b"}},
      {"one CR stripped only", "x\r\r\n", {"x\r"}},
      {"blank lines and blanks kept", "  \n\n a b \n", {"  ", "", " a b "}},
      {"embedded NUL", std::string("p\0q\n", 4), {std::string("p\0q", 3)}},
      {"long line", std::string(200000, 'z') + "\nend\n", {std::string(200000, 'z'), "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("r.txt"), c.content);
    ASSERT_EQ(rt::open_old_readonly(30, path("r.txt")), 0);
    int last = 0;
    EXPECT_EQ(read_all(30, &last), c.records);
    EXPECT_EQ(last, rt::iostat_end);
    std::string r;
    // Reaching the end is not a one-time report: another read without moving the unit gives the
    // same status.
    EXPECT_EQ(rt::read_record(30, r), rt::iostat_end) << "end again";
    rt::close_unit(30);
  }
}

TEST_F(Units, TransferErrors) {
  std::string r;
  EXPECT_EQ(rt::read_record(40, r), rt::ioerr_unit_not_connected);
  EXPECT_EQ(rt::write_record(40, "x"), rt::ioerr_unit_not_connected);
  EXPECT_EQ(rt::read_record(-3, r), rt::ioerr_bad_unit);
  EXPECT_EQ(rt::rewind_unit(40), rt::ioerr_unit_not_connected);
  EXPECT_EQ(rt::backspace_unit(40), rt::ioerr_unit_not_connected);
  // Unlike the transfers above, closing an unconnected unit is no error.
  EXPECT_EQ(rt::close_unit(40), 0);

  spit(path("f.txt"), "a\n");
  ASSERT_EQ(rt::open_old_readonly(40, path("f.txt")), 0);
  EXPECT_EQ(rt::write_record(40, "x"), rt::ioerr_write_not_allowed);
  EXPECT_EQ(rt::write_partial(40, "x"), rt::ioerr_write_not_allowed);
  char b[4];
  EXPECT_EQ(rt::read_unformatted(40, b, 4), rt::ioerr_bad_access);
  EXPECT_EQ(rt::read_stream(40, b, 4), rt::ioerr_bad_access);
  rt::close_unit(40);
  // The two refused writes must not have changed the file.
  EXPECT_EQ(slurp(path("f.txt")), "a\n");

  ASSERT_EQ(rt::open_unit(41, path("w.txt"), opts(S::replace, A::write)), 0);
  EXPECT_EQ(rt::read_record(41, r), rt::ioerr_read_not_allowed);
  EXPECT_EQ(rt::write_unformatted(41, b, 4), rt::ioerr_bad_access);

  ASSERT_EQ(rt::open_unit(42, path("u.bin"), opts(S::replace, A::readwrite, rt::OpenForm::unformatted)), 0);
  EXPECT_EQ(rt::write_record(42, "x"), rt::ioerr_bad_access);
  EXPECT_EQ(rt::read_record(42, r), rt::ioerr_bad_access);

  // Without a file of their own, unit 6 takes output only and unit 5 gives input only.
  EXPECT_EQ(rt::read_record(6, r), rt::ioerr_read_not_allowed);
  EXPECT_EQ(rt::write_record(5, "x"), rt::ioerr_write_not_allowed);
}

TEST_F(Units, BackspaceStepsBackOneRecord) {
  const std::string longline(10000, 'L');  // longer than one backward scan block
  // The middle record is long and ends in CRLF, so stepping back over it must cross more than one
  // block and still stop right behind the line feed of "one".
  spit(path("b.txt"), "one\n" + longline + "\r\nthree\n");
  ASSERT_EQ(rt::open_old_readonly(11, path("b.txt")), 0);
  std::string r;
  EXPECT_EQ(rt::backspace_unit(11), 0) << "at the start: no move";
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, "one");
  ASSERT_EQ(rt::read_record(11, r), 0);
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, "three");
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, "three");
  // Two steps from behind "three": the first returns to the start of "three", the second to the
  // start of the long line.
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, longline);
  // After the end of file, a backspace steps back over the end only.
  ASSERT_EQ(rt::read_record(11, r), 0);
  // Hitting the end counts as a position of its own, behind the last record. One backspace leaves
  // it, which is why the read after the single step reports the end again.
  ASSERT_EQ(rt::read_record(11, r), rt::iostat_end);
  ASSERT_EQ(rt::backspace_unit(11), 0);
  EXPECT_EQ(rt::read_record(11, r), rt::iostat_end);
  // The end was read again just above, so the first of these two steps only undoes that, and the
  // second moves to the start of "three".
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, "three");
  rt::close_unit(11);

  // A last record without a line feed.
  spit(path("c.txt"), "a\nb");
  ASSERT_EQ(rt::open_old_readonly(11, path("c.txt")), 0);
  EXPECT_EQ(read_all(11), (std::vector<std::string>{"a", "b"}));
  // read_all stopped at the end of the file, so this first step only leaves the end. The next one
  // goes back over "b", which counts as a whole record although no line feed follows it.
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::backspace_unit(11), 0);
  ASSERT_EQ(rt::read_record(11, r), 0);
  EXPECT_EQ(r, "b");
}

// Reading up to the end, stepping back once and writing is the way to append. The step back
// cancels the end condition without giving up the last record, so "c" lands behind "b".
TEST_F(Units, ReadToEndBackspaceWriteAppends) {
  // Both texts must give the same file: where "b" has no line feed, one has to be added before
  // "c", or the result would hold "bc".
  for (const std::string content : {"a\nb\n", "a\nb"}) {
    SCOPED_TRACE(content);
    spit(path("e.txt"), content);
    ASSERT_EQ(rt::open_unit(12, path("e.txt"), opts(S::old_)), 0);
    EXPECT_EQ(read_all(12).size(), 2u);
    ASSERT_EQ(rt::backspace_unit(12), 0);
    ASSERT_EQ(rt::write_record(12, "c"), 0);
    ASSERT_EQ(rt::close_unit(12), 0);
    EXPECT_EQ(slurp(path("e.txt")), "a\nb\nc\n");
  }
}

TEST_F(Units, SequentialWriteMakesTheLastRecord) {
  // Writing after reading (or at the start) cuts the rest of the file off.
  spit(path("t.txt"), "1\n2\n3\n");
  ASSERT_EQ(rt::open_unit(13, path("t.txt"), opts(S::old_)), 0);
  std::string r;
  ASSERT_EQ(rt::read_record(13, r), 0);
  // The unit stands behind "1", so this write drops "2" and "3". The next write follows it, and
  // the file becomes 1, X, Y.
  ASSERT_EQ(rt::write_record(13, "X"), 0);
  ASSERT_EQ(rt::write_record(13, "Y"), 0);
  ASSERT_EQ(rt::rewind_unit(13), 0);
  EXPECT_EQ(read_all(13), (std::vector<std::string>{"1", "X", "Y"}));
  // Mixed: after reading to the end, writing and reading again.
  ASSERT_EQ(rt::write_record(13, "Z"), 0);
  // Steps back over the record just written, with no flush or rewind between, so the step has to
  // take account of "Z" even if it is still in a buffer.
  ASSERT_EQ(rt::backspace_unit(13), 0);
  ASSERT_EQ(rt::read_record(13, r), 0);
  EXPECT_EQ(r, "Z");
  ASSERT_EQ(rt::close_unit(13), 0);
  EXPECT_EQ(slurp(path("t.txt")), "1\nX\nY\nZ\n");

  spit(path("o.txt"), "old\nlonger contents\n");
  // Opened without append, the unit stands at the start. The first write therefore removes both
  // old lines, and not just as many bytes as "new" covers.
  ASSERT_EQ(rt::open_unit(13, path("o.txt"), opts(S::old_, A::write)), 0);
  ASSERT_EQ(rt::write_record(13, "new"), 0);
  ASSERT_EQ(rt::close_unit(13), 0);
  EXPECT_EQ(slurp(path("o.txt")), "new\n");
}

TEST_F(Units, AppendPosition) {
  struct Case {
    std::string before, after;
  };
  // Only "a\nb" needs a line feed put in before the new record. An empty file must not get a blank
  // first line, and an old CRLF ending is left as it is.
  const Case cases[] = {{"", "c\n"}, {"a\n", "a\nc\n"}, {"a\nb", "a\nb\nc\n"}, {"a\r\n", "a\r\nc\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    spit(path("ap.txt"), c.before);
    auto o = opts(S::old_, A::write);
    o.position = rt::OpenPosition::append;
    ASSERT_EQ(rt::open_unit(14, path("ap.txt"), o), 0);
    ASSERT_EQ(rt::write_record(14, "c"), 0);
    ASSERT_EQ(rt::close_unit(14), 0);
    EXPECT_EQ(slurp(path("ap.txt")), c.after);
  }
}

TEST_F(Units, RewindRestartsAndFlushShowsRecords) {
  ASSERT_EQ(rt::open_unit(15, path("w.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_record(15, "first"), 0);
  ASSERT_EQ(rt::flush_unit(15), 0);
  // The file is read by its name while unit 15 is still connected, so the bytes must have left the
  // unit's buffer.
  EXPECT_EQ(slurp(path("w.txt")), "first\n");
  ASSERT_EQ(rt::write_record(15, "second"), 0);
  ASSERT_EQ(rt::rewind_unit(15), 0);
  // "second" was not flushed by the case: the rewind itself has to make it readable.
  EXPECT_EQ(read_all(15), (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(rt::rewind_unit(15), 0);
  std::string r;
  ASSERT_EQ(rt::read_record(15, r), 0);
  EXPECT_EQ(r, "first");
}

TEST_F(Units, Inquiries) {
  // These units are connected from the start without any open_unit, and they have no file name to
  // report.
  for (int n : {0, 5, 6}) EXPECT_TRUE(rt::unit_connected(n)) << n;
  EXPECT_FALSE(rt::unit_connected(16));
  EXPECT_FALSE(rt::unit_connected(-1));
  EXPECT_EQ(rt::unit_file_name(6), "");

  fs::create_directory(dir / "sub");
  spit(path("sub/f.txt"), "x\n");
  EXPECT_TRUE(rt::file_exists(path("sub/f.txt")));
  EXPECT_TRUE(rt::file_exists(path("sub/f.txt") + "  "));
  EXPECT_FALSE(rt::file_exists(path("sub/g.txt")));
  // An existing directory does not count as a file here.
  EXPECT_FALSE(rt::file_exists(path("sub")));
  EXPECT_FALSE(rt::file_exists(""));
  EXPECT_EQ(rt::unit_of_file(path("sub/f.txt")), -1);

  fs::create_symlink(dir / "sub", dir / "link");
  // The relative spelling lets the case tell two things apart: unit_file_name returns the name as
  // it was given, while unit_of_file below finds the same file under other spellings.
  const fs::path rel = fs::relative(dir / "sub" / "f.txt", fs::current_path());
  ASSERT_EQ(rt::open_old_readonly(16, rel.string()), 0);
  EXPECT_TRUE(rt::unit_connected(16));
  EXPECT_EQ(rt::unit_file_name(16), rel.string());
  for (const std::string& spelling : {path("sub/f.txt"), path("sub/../sub/./f.txt"), path("link/f.txt"),
                                      "./" + rel.string(), path("sub//f.txt") + "   "}) {
    // Dot segments, a doubled slash, trailing blanks and a linked directory must all lead to unit
    // 16, so the comparison goes by the file and not by the text of its name.
    EXPECT_EQ(rt::unit_of_file(spelling), 16) << spelling;
  }
  // The check for one unit per file sees through the link as well.
  EXPECT_EQ(rt::open_old_readonly(17, path("link/f.txt")), rt::ioerr_already_connected);

  // A connected file removed by someone else is still found by its path.
  fs::remove(dir / "sub" / "f.txt");
  EXPECT_EQ(rt::unit_of_file(path("sub/../sub/f.txt")), 16);
  ASSERT_EQ(rt::close_unit(16), 0);
  EXPECT_FALSE(rt::unit_connected(16));
  // Once the unit is closed, the path must no longer lead to it.
  EXPECT_EQ(rt::unit_of_file(path("sub/f.txt")), -1);
}

TEST_F(Units, ReopenOnAConnectedUnit) {
  spit(path("a.txt"), "a1\na2\n");
  ASSERT_EQ(rt::open_old_readonly(18, path("a.txt")), 0);
  std::string r;
  ASSERT_EQ(rt::read_record(18, r), 0);
  // The same file again: the connection and its position are kept.
  ASSERT_EQ(rt::open_old_readonly(18, path("a.txt")), 0);
  // Getting "a2" proves the position was kept: an actual reopening would have started again at
  // "a1".
  ASSERT_EQ(rt::read_record(18, r), 0);
  EXPECT_EQ(r, "a2");

  // Another file: the first is closed (its records written) and released.
  ASSERT_EQ(rt::open_unit(19, path("b.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_record(19, "b1"), 0);
  // Refused because unit 18 still holds a.txt. Closing 18 is what lets the same call succeed two
  // lines further on.
  ASSERT_EQ(rt::open_old_readonly(19, path("a.txt")), rt::ioerr_already_connected);
  ASSERT_EQ(rt::close_unit(18), 0);
  ASSERT_EQ(rt::open_old_readonly(19, path("a.txt")), 0);
  // The case never flushes or closes unit 19 itself, so connecting it to another file has to write
  // "b1" out.
  EXPECT_EQ(slurp(path("b.txt")), "b1\n");
  EXPECT_EQ(rt::unit_of_file(path("b.txt")), -1);
  ASSERT_EQ(rt::read_record(19, r), 0);
  EXPECT_EQ(r, "a1");
}

TEST_F(Units, CloseWithDeleteAndScratch) {
  ASSERT_EQ(rt::open_unit(22, path("d.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_record(22, "x"), 0);
  // The second argument asks for deletion, so the record written just before disappears with the
  // file.
  ASSERT_EQ(rt::close_unit(22, true), 0);
  EXPECT_FALSE(fs::exists(dir / "d.txt"));

  // Scratch files live in TMPDIR and leave nothing behind.
  fs::create_directory(dir / "tmp");
  const char* old = std::getenv("TMPDIR");
  // Copied before the change, because the pointer from getenv may no longer be valid once setenv
  // has replaced the variable.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  ASSERT_EQ(rt::open_unit(23, "ignored name", opts(S::scratch)), 0);
  // Restored right after the open, so that later code does not see the changed directory. A
  // variable that was not set before is unset again, not set to an empty text.
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_FALSE(fs::exists("ignored name"));
  ASSERT_EQ(rt::write_record(23, "s1"), 0);
  ASSERT_EQ(rt::write_record(23, "s2"), 0);
  ASSERT_EQ(rt::rewind_unit(23), 0);
  // A scratch unit behaves like a named one between open and close: its records can be rewound and
  // read.
  EXPECT_EQ(read_all(23), (std::vector<std::string>{"s1", "s2"}));
  ASSERT_EQ(rt::close_unit(23), 0);
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  EXPECT_FALSE(rt::unit_connected(23));
}

TEST_F(Units, PartialWritesContinueTheRecord) {
  ASSERT_EQ(rt::open_unit(24, path("p.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_partial(24, "Give "), 0);
  ASSERT_EQ(rt::write_partial(24, "the code: "), 0);
  // Completes the record begun by the two partial writes, so the three texts share one line and a
  // single line feed.
  ASSERT_EQ(rt::write_record(24, "xx"), 0);
  ASSERT_EQ(rt::write_partial(24, "open"), 0);
  // "open" was never completed by write_record. Closing the unit adds the missing line feed.
  ASSERT_EQ(rt::close_unit(24), 0);
  EXPECT_EQ(slurp(path("p.txt")), "Give the code: xx\nopen\n");

  // The stop flush ends an open record too.
  ASSERT_EQ(rt::open_unit(24, path("q.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_partial(24, "tail"), 0);
  // Unit 24 stays connected here, so the line feed behind "tail" comes from this flush and not
  // from a close.
  rt::flush_all_units_for_stop();
  EXPECT_EQ(slurp(path("q.txt")), "tail\n");
}

// Every record is stored as a 4-byte length, the data, and the same length again. Reading checks a
// request against that length, and backspace can step over whole records. The sizes and offsets
// below follow from this layout.
TEST_F(Units, UnformattedRecordsAreFramedLikeTheCompiler) {
  auto o = opts(S::replace, A::readwrite, rt::OpenForm::unformatted);
  ASSERT_EQ(rt::open_unit(25, path("u.bin"), o), 0);
  const std::int32_t ints[3] = {1, -2, 0x01020304};
  const double d = 2.5;
  ASSERT_EQ(rt::write_unformatted(25, ints, sizeof ints), 0);
  // A record without data is still a record: it takes 8 bytes for its two markers and counts as
  // one step for reads and backspaces.
  ASSERT_EQ(rt::write_unformatted(25, nullptr, 0), 0);
  ASSERT_EQ(rt::write_unformatted(25, &d, sizeof d), 0);
  ASSERT_EQ(rt::flush_unit(25), 0);

  const std::string bytes = slurp(path("u.bin"));
  // The three records take 20, 8 and 16 bytes, 44 in all.
  ASSERT_EQ(bytes.size(), (4 + 12 + 4) + (4 + 4) + (4 + 8 + 4));
  // Three integers of 4 bytes make a length of 12, which is 0c with the low byte first. The same
  // marker comes back at offset 16, behind 4 bytes of marker and 12 of data.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0c\0\0\0", 4));
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x0c\0\0\0", 4));
  // Offsets 20 to 27 are the two zero markers of the empty record.
  EXPECT_EQ(bytes.substr(20, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\0\0\0", 4));

  ASSERT_EQ(rt::rewind_unit(25), 0);
  std::int32_t back[3] = {};
  ASSERT_EQ(rt::read_unformatted(25, back, sizeof back), 0);
  EXPECT_EQ(back[2], 0x01020304);
  // Asking for more than the record holds.
  std::int32_t big[4] = {7, 7, 7, 7};
  // The next record is the empty one, so 16 bytes cannot be had. The failed read still passes over
  // that record, as the next read gets the one holding the double.
  EXPECT_EQ(rt::read_unformatted(25, big, sizeof big), rt::ioerr_record_too_short);
  // Taking less than the record: the rest is skipped.
  float part = 0;
  // Takes 4 of the 8 bytes. The following read reports the end instead of returning the other
  // half.
  ASSERT_EQ(rt::read_unformatted(25, &part, sizeof part), 0);
  EXPECT_EQ(rt::read_unformatted(25, &part, sizeof part), rt::iostat_end);
  // Backspace over records; then a write cuts off what follows.
  ASSERT_EQ(rt::backspace_unit(25), 0);
  // The step before this one only left the end of the file. This one goes back over the record
  // with the double.
  ASSERT_EQ(rt::backspace_unit(25), 0);
  double dd = 0;
  ASSERT_EQ(rt::read_unformatted(25, &dd, sizeof dd), 0);
  EXPECT_EQ(dd, 2.5);
  ASSERT_EQ(rt::backspace_unit(25), 0);
  // Steps over the empty record, after the double's record was passed by the line above. The unit
  // now stands at offset 20, behind the integers.
  ASSERT_EQ(rt::backspace_unit(25), 0);
  ASSERT_EQ(rt::write_unformatted(25, &d, 3), 0);
  ASSERT_EQ(rt::close_unit(25), 0);
  // The first record keeps its 20 bytes, and the new one takes 4 + 3 + 4 = 11. The old second and
  // third records are gone.
  EXPECT_EQ(slurp(path("u.bin")).size(), 20u + 11u);

  // A damaged file: the trailing marker and data cut off.
  spit(path("bad.bin"), bytes.substr(0, 10));
  ASSERT_EQ(rt::open_unit(26, path("bad.bin"), opts(S::old_, A::read, rt::OpenForm::unformatted)), 0);
  EXPECT_EQ(rt::read_unformatted(26, back, sizeof back), rt::ioerr_bad_record);
  rt::close_unit(26);
  // Here even the leading marker is incomplete, with 2 of its 4 bytes. That is a bad record and
  // not an end of file.
  spit(path("bad2.bin"), std::string("\x01\0", 2));
  ASSERT_EQ(rt::open_unit(26, path("bad2.bin"), opts(S::old_, A::read, rt::OpenForm::unformatted)), 0);
  EXPECT_EQ(rt::read_unformatted(26, back, sizeof back), rt::ioerr_bad_record);
}

TEST_F(Units, StreamPositionsCountFromOne) {
  auto o = opts(S::replace, A::readwrite, rt::OpenForm::unformatted, rt::OpenAccess::stream);
  ASSERT_EQ(rt::open_unit(27, path("s.bin"), o), 0);
  ASSERT_EQ(rt::write_stream(27, "abcdef", 6), 0);
  // Position 3 is the third byte, so "abcdef" becomes "abXYef". A write in the middle of a stream
  // keeps what follows, unlike a record write. The next write names no position and goes to byte
  // 5, giving "abXYZf".
  ASSERT_EQ(rt::write_stream(27, "XY", 2, 3), 0);
  ASSERT_EQ(rt::write_stream(27, "Z", 1), 0) << "continues behind the last transfer";
  char b[8] = {};
  ASSERT_EQ(rt::read_stream(27, b, 6, 1), 0);
  EXPECT_EQ(std::string(b, 6), "abXYZf");
  ASSERT_EQ(rt::read_stream(27, b, 2, 5), 0);
  EXPECT_EQ(std::string(b, 2), "Zf");
  // The read before this took bytes 5 and 6, the last ones, so nothing is left at position 7.
  EXPECT_EQ(rt::read_stream(27, b, 1), rt::iostat_end);
  // Two of the four bytes exist, but a transfer that cannot be filled completely reports the end.
  EXPECT_EQ(rt::read_stream(27, b, 4, 5), rt::iostat_end);
  // Positions start at 1, so 0 is an error and does not mean "continue where you are".
  EXPECT_EQ(rt::read_stream(27, b, 1, 0), rt::ioerr_bad_position);
  // Unformatted transfers on a stream unit are raw bytes, no framing.
  ASSERT_EQ(rt::write_unformatted(27, "gh", 2), 0);
  // Reading byte 2 leaves the unit at byte 3, where the unformatted read that follows picks up
  // "XY".
  ASSERT_EQ(rt::read_stream(27, b, 1, 2), 0);
  ASSERT_EQ(rt::read_unformatted(27, b, 2), 0);
  EXPECT_EQ(std::string(b, 2), "XY");
  // A stream has no record boundaries to step back to.
  EXPECT_EQ(rt::backspace_unit(27), rt::ioerr_bad_access);
  ASSERT_EQ(rt::close_unit(27), 0);
  EXPECT_EQ(slurp(path("s.bin")), "abXYZfgh");
}

TEST_F(Units, StandardOutputReconnectsToAFile) {
  ASSERT_EQ(rt::open_unit(6, path("six.txt"), opts(S::replace, A::write)), 0);
  EXPECT_EQ(rt::unit_file_name(6), path("six.txt"));
  EXPECT_EQ(rt::unit_of_file(path("six.txt")), 6);
  ASSERT_EQ(rt::write_record(6, "to the file"), 0);
  ASSERT_EQ(rt::close_unit(6), 0);
  EXPECT_EQ(slurp(path("six.txt")), "to the file\n");
  // Closing the file on unit 6 brings the standard stream back instead of leaving the unit
  // unconnected.
  EXPECT_TRUE(rt::unit_connected(6));
  EXPECT_EQ(rt::unit_file_name(6), "");
  EXPECT_EQ(rt::close_unit(6), 0) << "the standard stream stays";
  EXPECT_TRUE(rt::unit_connected(6));

  spit(path("five.txt"), "answer\n");
  ASSERT_EQ(rt::open_old_readonly(5, path("five.txt")), 0);
  std::string r;
  ASSERT_EQ(rt::read_record(5, r), 0);
  EXPECT_EQ(r, "answer");
  // Closing all units releases the file on unit 5 too, after which it has no file name again.
  rt::close_all_units();
  EXPECT_EQ(rt::unit_file_name(5), "");
}

// Child processes: standard streams on pipes, and output at exit.
int run_child(void (*body)(int), int arg) {
  // Empties the stdio buffers before the fork. Otherwise the child would inherit a copy of any
  // pending output, and it could appear twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The body may end the process itself, as the exit case does. If it returns, the child leaves
    // through _exit and does not go on running the parent's tests.
    body(arg);
    ::_exit(0);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A child ended by a signal gives -1, which no exit code can equal.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST_F(Units, PromptIsShownBeforeStandardInputIsRead) {
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    std::string r;
    rt::write_partial(6, "Code? ");
    // This read is what has to push out "Code? ": the child makes no flush between the prompt and
    // the read.
    const int s = rt::read_record(5, r);
    rt::write_record(6, " got " + r);
    // Needed because _exit runs no exit handlers, so a record still in a buffer would be lost.
    rt::flush_all_units_for_stop();
    ::_exit(s == 0 ? 0 : 3);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // The prompt must arrive while the child waits for its answer (standard
  // output on a pipe is fully buffered).
  pollfd p{from_child[0], POLLIN, 0};
  // The limit of 10 seconds turns a missing prompt into a failure. A plain read would wait for
  // ever, as the child waits for its answer at the same time.
  ASSERT_EQ(::poll(&p, 1, 10000), 1) << "prompt not flushed";
  char buf[64] = {};
  const ssize_t n = ::read(from_child[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "Code? ");
  ASSERT_EQ(::write(to_child[1], "xx\n", 3), 3);
  ::close(to_child[1]);
  // Collects output until the pipe ends. That end comes only because the parent has closed its own
  // copy of the writing side, leaving the child as the last holder.
  std::string rest;
  ssize_t k;
  while ((k = ::read(from_child[0], buf, sizeof buf)) > 0) rest.append(buf, k);
  ::close(from_child[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(rest, " got xx\n");
}

TEST_F(Units, RecordsReachTheFileAtProcessExit) {
  // Static because run_child takes a plain function pointer, to which only a lambda without
  // captures converts. The child sees the value through its copy of the memory.
  static std::string target;
  target = path("exit.txt");
  const int code = run_child(
      [](int) {
        rt::OpenOptions o;
        o.status = rt::OpenStatus::replace;
        rt::open_unit(31, target, o);
        rt::write_record(31, "written");
        rt::write_partial(31, "open record");
        std::exit(0);  // no close: the exit flush writes both
      },
      0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(slurp(target), "written\nopen record\n");
}

TEST(UnitsMessages, EveryStatusHasAText) {
  // The range takes in negative statuses such as the end of file, 0 for success, and the positive
  // errors.
  for (int s = -2; s <= 22; ++s) EXPECT_FALSE(rt::iostat_message(s).empty()) << s;
  EXPECT_EQ(rt::iostat_message(rt::iostat_end), "end of file");
}

}  // namespace

namespace {

TEST_F(Units, UnitOnAPipe) {
  // A connection without positions (a pipe) still takes records.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Opening this name connects the unit to the writing end of the pipe through a descriptor of its
  // own, so the case still has to close fds[1] itself.
  const std::string name = "/proc/self/fd/" + std::to_string(fds[1]);
  ASSERT_EQ(rt::open_unit(32, name, opts(S::old_, A::write)), 0);
  ASSERT_EQ(rt::write_record(32, "through"), 0);
  ASSERT_EQ(rt::write_record(32, "the pipe"), 0);
  ASSERT_EQ(rt::close_unit(32), 0);
  ::close(fds[1]);
  char buf[64];
  // One read is enough: the unit is closed by now, and its 17 bytes fit in the pipe and in the
  // buffer.
  const ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "through\nthe pipe\n");
}

}  // namespace

namespace {

TEST_F(Units, HardNamesAreRefused) {
  // Names the system cannot hold as they are: never connected to some other
  // file (a NUL would cut the name short).
  spit(path("a"), "x\n");
  // The NUL is built from a count and a character, since "\0" as a literal would add nothing. Cut
  // at the NUL, the name would be that of the existing file "a".
  const std::string with_nul = path("a") + std::string(1, '\0') + "b";
  const struct {
    std::string name;
    int status;
  } cases[] = {
      {"", rt::ioerr_cannot_open},
      {"   ", rt::ioerr_cannot_open},
      {with_nul, rt::ioerr_cannot_open},
      {dir.string(), rt::ioerr_cannot_open},
  };
  for (const auto& c : cases) {
    // Replace is the status that would do damage here: applied to the shortened name, it would
    // empty "a".
    for (S st : {S::old_, S::unknown, S::replace}) {
      EXPECT_EQ(rt::open_unit(40, c.name, opts(st)), c.status) << c.name.size() << " " << int(st);
      EXPECT_FALSE(rt::unit_connected(40));
    }
    EXPECT_EQ(rt::open_unit(40, c.name, opts(S::old_, A::read)), c.status);
    EXPECT_FALSE(rt::file_exists(c.name));
  }
  EXPECT_EQ(slurp(path("a")), "x\n") << "the file the name begins with is untouched";
  ASSERT_EQ(rt::open_unit(41, path("a"), opts(S::old_)), 0);
  // File "a" is connected now, so a lookup that stopped at the NUL would wrongly answer 41.
  EXPECT_EQ(rt::unit_of_file(with_nul), -1);
  EXPECT_EQ(rt::unit_of_file(path("a")), 41);
}

TEST_F(Units, LongLinesAndNulBytesSurviveRecords) {
  const std::string big(70 * 1024, 'a');
  const std::string huge = std::string(1536 * 1024, 'b') + "end";
  // The final carriage return is written as data, but on reading it stands right before the line
  // feed and is taken as part of the line end. Five bytes go in and four come back.
  const std::string nul = std::string("a\0b\0", 4) + "\r";
  ASSERT_EQ(rt::open_unit(42, path("long.txt"), opts(S::replace)), 0);
  for (const std::string& r : {big, huge, nul}) ASSERT_EQ(rt::write_record(42, r), 0);
  ASSERT_EQ(rt::rewind_unit(42), 0);
  int last = 0;
  const auto got = read_all(42, &last);
  EXPECT_EQ(last, rt::iostat_end);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], big);
  EXPECT_EQ(got[1], huge);
  EXPECT_EQ(got[2], std::string("a\0b\0", 4)) << "a CR before the line feed is dropped, NULs kept";
  // Backspace across a line longer than the search block.
  ASSERT_EQ(rt::backspace_unit(42), 0);
  // The step before this one left the end of the file. This one passes the short record with the
  // NULs, and the next one the huge line, so the read below returns huge.
  ASSERT_EQ(rt::backspace_unit(42), 0);
  ASSERT_EQ(rt::backspace_unit(42), 0);
  std::string r;
  ASSERT_EQ(rt::read_record(42, r), 0);
  EXPECT_EQ(r, huge);
}

// A stream that never ends a line (a device, a binary file given by
// mistake) grew one record to gigabytes: past max_record_length it is an
// error of that record.
TEST_F(Units, ARecordBeyondTheLongestIsAnError) {
  std::string r;
  {  // a binary file of zeros, a little beyond the bound (sparse: no disk taken)
    std::ofstream(path("zeros.bin")).close();
    // Extending the file fills it with zeros, so it holds no line feed at all and its first record
    // would run past the bound.
    fs::resize_file(path("zeros.bin"), rt::max_record_length + 4096);
  }
  ASSERT_EQ(rt::open_unit(43, path("zeros.bin"), opts(S::old_, rt::OpenAction::read)), 0);
  EXPECT_EQ(rt::read_record(43, r), rt::ioerr_record_too_long);
  // The reader has to stop collecting at the bound, so even the failed read leaves no more than
  // that in the string.
  EXPECT_LE(r.size(), rt::max_record_length);
  ASSERT_EQ(rt::close_unit(43), 0);
  EXPECT_NE(rt::iostat_message(rt::ioerr_record_too_long).find("record longer than 16777216 characters"),
            std::string::npos);
  // The longest record itself is read whole.
  const std::string longest(rt::max_record_length, 'x');
  ASSERT_EQ(rt::open_unit(42, path("longest.txt"), opts(S::replace)), 0);
  ASSERT_EQ(rt::write_record(42, longest), 0);
  // Writing has no such bound: a record one character too long is written with status 0, and only
  // reading it back fails.
  ASSERT_EQ(rt::write_record(42, longest + "y"), 0);
  ASSERT_EQ(rt::rewind_unit(42), 0);
  ASSERT_EQ(rt::read_record(42, r), 0);
  EXPECT_EQ(r, longest);
  EXPECT_EQ(rt::read_record(42, r), rt::ioerr_record_too_long);
  ASSERT_EQ(rt::close_unit(42, true), 0);
}

// An input that is not a regular file: a pipe without a writer blocked the
// opening (or the first read) for ever, a device fed the reader without end.
// Each is refused at its opening, at once; as an output it is written as it is.
TEST_F(Units, InputsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Both ends of this pipe are open, so opening it would not block as the named pipe without a
  // writer does. It has to be refused for what it is.
  const std::string open_pipe = "/proc/self/fd/" + std::to_string(fds[0]);
  const struct {
    const char* what;
    rt::OpenOptions opt;
  } readings[] = {
      {"read", opts(S::old_, A::read)},
      {"old, read and write", opts(S::old_, A::readwrite)},
      {"unknown, read", opts(S::unknown, A::read)},
  };
  for (const auto& c : readings) {
    for (const std::string& name : {path("pipe"), open_pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
      SCOPED_TRACE(std::string(c.what) + " " + name);
      EXPECT_EQ(rt::open_unit(50, name, c.opt), rt::ioerr_cannot_open);
      // The refusal must leave unit 50 free, as the loop uses it again for the next name.
      EXPECT_FALSE(rt::unit_connected(50));
    }
    EXPECT_EQ(rt::open_old_readonly(50, path("pipe")), rt::ioerr_cannot_open);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_TRUE(fs::is_fifo(path("pipe"))) << "the pipe is left as it was";
  // Outputs on a device are written through.
  for (const rt::OpenOptions& o : {opts(S::old_, A::write), opts(S::replace, A::write),
                                   opts(S::old_, A::readwrite, rt::OpenForm::formatted, rt::OpenAccess::sequential,
                                        rt::OpenPosition::append)}) {
    // The same device was refused above for reading. With the action write, or with readwrite
    // positioned for appending, the open counts as an output and succeeds.
    ASSERT_EQ(rt::open_unit(51, "/dev/null", o), 0);
    EXPECT_EQ(rt::write_record(51, "gone"), 0);
    EXPECT_EQ(rt::close_unit(51), 0);
  }
  // Opening with replace must not have put a regular file in the place of the device.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A regular file reached through a link is read as before.
  spit(path("real.txt"), "line\n");
  fs::create_symlink(path("real.txt"), path("link.txt"));
  ASSERT_EQ(rt::open_old_readonly(52, path("link.txt")), 0);
  std::string r;
  EXPECT_EQ(rt::read_record(52, r), 0);
  EXPECT_EQ(r, "line");
}

TEST_F(Units, OpenAndCloseManyTimesKeepsNoDescriptors) {
  const auto count_fds = [] {
    int n = 0;
    // The iterator holds a descriptor of its own while it runs and counts it. This happens in both
    // counts, so the comparison still holds.
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
  };
  spit(path("f.txt"), "one\n");
  const int before = count_fds();
  // Each round goes through successful, scratch and failing opens. If one of these paths kept a
  // descriptor, 2000 rounds would show it in the count or run into the process limit.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(rt::open_unit(43, path("f.txt"), opts(S::old_, A::read)), 0);
    ASSERT_EQ(rt::open_unit(44, path("g.txt"),
                            opts(S::unknown, A::write, rt::OpenForm::formatted, rt::OpenAccess::sequential,
                                 rt::OpenPosition::append)),
              0);
    ASSERT_EQ(rt::write_record(44, "x"), 0);
    ASSERT_EQ(rt::backspace_unit(44), 0);  // a write-only unit reads its file through a second descriptor
    ASSERT_EQ(rt::open_unit(45, "", opts(S::scratch)), 0);
    // Failed opens have to give back whatever they took, and there is no close for units 46 and 47
    // in this loop.
    ASSERT_EQ(rt::open_unit(46, path("missing"), opts(S::old_)), rt::ioerr_file_not_found);
    ASSERT_EQ(rt::open_unit(47, dir.string(), opts(S::old_, A::read)), rt::ioerr_cannot_open);
    ASSERT_EQ(rt::close_unit(43), 0);
    ASSERT_EQ(rt::close_unit(44), 0);
    ASSERT_EQ(rt::close_unit(45), 0);
  }
  EXPECT_EQ(count_fds(), before);
}

}  // namespace

namespace {

// Does nothing, but must exist: the default action of SIGALRM ends the process, and an ignored
// signal would not interrupt a read.
void on_alarm(int) {}

TEST_F(Units, SignalsDoNotCutOrFailARecord) {
  // A signal handler installed without SA_RESTART interrupts the reads of a
  // slow pipe (standard input), before any byte of the record and in the
  // middle of it.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::usleep(150000);
    (void)!::write(fds[1], "abc", 3);
    ::usleep(150000);
    (void)!::write(fds[1], "def\r\nlast", 9);
    ::_exit(0);
  }
  ::close(fds[1]);
  struct sigaction sa {
  }, old{};
  sa.sa_handler = on_alarm;
  // Without SA_RESTART an interrupted read returns with EINTR, so the reader itself has to try
  // again.
  sa.sa_flags = 0;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
  // Fires every 20 ms, while the child pauses 150 ms before "abc" and again before the rest.
  // Several signals therefore fall both ahead of the record and inside it.
  itimerval every{{0, 20000}, {0, 20000}}, off{};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
  const int saved_input = ::dup(0);
  ASSERT_GE(saved_input, 0);
  ASSERT_EQ(::dup2(fds[0], 0), 0);
  // Clears an end or error mark left on stdin by earlier use, which could otherwise end the first
  // read before it looks at the pipe.
  std::clearerr(stdin);
  std::string r1, r2, r3;
  // The statuses are only stored here and checked after the timer, the handler and standard input
  // are restored. An assertion that returned early would leave them changed for later cases.
  const int s1 = rt::read_record(5, r1);
  const int s2 = rt::read_record(5, r2);
  const int s3 = rt::read_record(5, r3);
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &old, nullptr);
  ::dup2(saved_input, 0);
  ::close(saved_input);
  std::clearerr(stdin);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(s1, 0);
  // The two halves arrive in separate writes with signals between them, and must still form one
  // record.
  EXPECT_EQ(r1, "abcdef");
  EXPECT_EQ(s2, 0);
  // No line feed follows "last": the child's exit closes the pipe and so ends the record, and the
  // next read reports the end.
  EXPECT_EQ(r2, "last");
  EXPECT_EQ(s3, rt::iostat_end);
}

}  // namespace

namespace {

TEST_F(Units, CloseWithDeleteRemovesTheFileOpenedNotANamesake) {
  // A relative name, then the working directory changes before the close:
  // the file deleted is the one connected, not one of the same name in the
  // new directory.
  const fs::path here = fs::current_path();
  fs::create_directory(dir / "one");
  fs::create_directory(dir / "two");
  spit(dir / "two" / "out.txt", "keep\n");
  fs::current_path(dir / "one");
  // The result is kept and checked later, because a failing ASSERT would return with the working
  // directory still changed.
  const int opened = rt::open_unit(49, "out.txt", opts(S::replace));
  fs::current_path(dir / "two");
  // By now "out.txt" as a relative name means the file in "two". Deleting by the name as given
  // would remove that one.
  const int closed = rt::close_unit(49, true);
  fs::current_path(here);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(fs::exists(dir / "one" / "out.txt"));
  EXPECT_EQ(slurp(dir / "two" / "out.txt"), "keep\n");
}

}  // namespace

namespace {

TEST_F(Units, BackspaceOnAWriteOnlyUnitRewritesTheLastRecord) {
  // Write two records, step back over the second and write another in its
  // place: a unit of action "write" cannot read its own file, but may
  // backspace all the same.
  ASSERT_EQ(rt::open_unit(51, path("w.txt"), opts(S::replace, A::write)), 0);
  ASSERT_EQ(rt::write_record(51, "a"), 0);
  ASSERT_EQ(rt::write_record(51, "b"), 0);
  // Steps back over "b", so the next write replaces it: the file ends as a, c and not a, b, c.
  ASSERT_EQ(rt::backspace_unit(51), 0);
  ASSERT_EQ(rt::write_record(51, "c"), 0);
  ASSERT_EQ(rt::close_unit(51), 0);
  EXPECT_EQ(slurp(path("w.txt")), "a\nc\n");

  ASSERT_EQ(rt::open_unit(52, path("w.bin"), opts(S::replace, A::write, rt::OpenForm::unformatted)), 0);
  const std::int32_t one = 1, two = 2, three = 3;
  ASSERT_EQ(rt::write_unformatted(52, &one, 4), 0);
  ASSERT_EQ(rt::write_unformatted(52, &two, 4), 0);
  // The same step on framed records: it has to go back 12 bytes, the 4 of data and both markers.
  ASSERT_EQ(rt::backspace_unit(52), 0);
  ASSERT_EQ(rt::write_unformatted(52, &three, 4), 0);
  ASSERT_EQ(rt::close_unit(52), 0);
  const std::string bin = slurp(path("w.bin"));
  // Two records of 4 + 4 + 4 bytes. The data of the first begins at offset 4 and that of the
  // second at 12 + 4 = 16, where 3 must have replaced 2.
  ASSERT_EQ(bin.size(), 24u);
  EXPECT_EQ(bin[4], 1);
  EXPECT_EQ(bin[16], 3);
}

}  // namespace
