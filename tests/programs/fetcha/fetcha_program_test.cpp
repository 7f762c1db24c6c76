// The program fetcha as a child, in a folder of the scratch directory: its
// command line and instruction files, the numors it finds, unpacks, skips
// and sums, the pattern, buffer and information files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/programs/fetcha/fetcha_test_support.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using fetcha_test::fetcha;
using klvr_test::read_file;
using klvr_test::read_lines;
using klvr_test::split_lines;
using klvr_test::write_file;
using program_test::contains;
using program_test::files_in;
using program_test::fresh_dir;

std::string six(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%06d", n);
  return b;
}

// A folder "data" below dir holding the QM7 numors of the numbers given.
fs::path data_with(const fs::path& dir, const std::vector<int>& numors) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  for (int n : numors) klvr_numor_test::qm7_numor(n, true, 100).save((data / six(n)).string());
  return data;
}

// Compresses a numor of the data folder into its ".Z" form.
void compress_numor(const fs::path& data, int n) {
  const std::string f = (data / six(n)).string();
  ASSERT_EQ(std::system(("compress -f '" + f + "'").c_str()), 0);
  ASSERT_TRUE(fs::exists(f + ".Z"));
}

TEST(FetchaProgram, CommandLineAndInstructionFiles) {
  const fs::path dir = fresh_dir("command_line");
  const auto help = fetcha(dir, {});
  EXPECT_TRUE(contains(split_lines(help.out), "  FETCHA PROGRAM"));
  EXPECT_TRUE(contains(split_lines(help.out), " => Press <enter> to finish "));

  EXPECT_EQ(help.status, 0);

  // An instruction file not named, missing or empty: nothing is run, and
  // the status says so (it was 0).
  const auto no_name = fetcha(dir, {"-fil"});
  EXPECT_TRUE(contains(split_lines(no_name.out), " Need the name of the file for Instructions!!"));
  EXPECT_FALSE(contains(split_lines(no_name.out), "PROGRAM  Fetcha running"));
  EXPECT_EQ(no_name.status, 1);

  const auto missing = fetcha(dir, {"-fil", "none.txt"});
  EXPECT_TRUE(contains(split_lines(missing.out), " File with instructions to run the program not found!"));
  EXPECT_EQ(missing.status, 1);
  write_file(dir / "empty.txt", "");
  const auto empty = fetcha(dir, {"-fil", "empty.txt"});
  EXPECT_TRUE(contains(split_lines(empty.out), " Problems reading the instructions to run the program!"));
  EXPECT_EQ(empty.status, 1);

  data_with(dir, {1000, 1001});
  write_file(dir / "three.txt",
             "-ins pxf -num 1000 -dir data\n  -ins pxf -num 1001 -dir data -cod b\n-ins pxf -num 1000 -dir data "
             "-cod c\n");
  auto r = fetcha(dir, {"-fil", "three.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(split_lines(r.out), " => Number of processed lines:  3")) << r.out;
  EXPECT_TRUE(contains(split_lines(r.out), " => No more lines in three.txt to process"));
  EXPECT_TRUE(fs::exists(dir / "pxf_001000.xys"));
  EXPECT_TRUE(fs::exists(dir / "b_001001.xys"));
  EXPECT_TRUE(fs::exists(dir / "c_001000.xys"));

  write_file(dir / "blank.txt", "-ins pxf -num 1000 -dir data -cod d\n\n-ins pxf -num 1000 -dir data -cod e\n");
  r = fetcha(dir, {"-fil", "blank.txt"});
  EXPECT_TRUE(contains(split_lines(r.out), " => Number of processed lines:  2"));
  EXPECT_TRUE(fs::exists(dir / "d_001000.xys"));
  EXPECT_FALSE(fs::exists(dir / "e_001000.xys"));

  // A bad line (numbers it cannot take, an unknown option) ends the run
  // after the help text, and the status says that the run stopped
  // half-way; earlier lines' files stay, later lines never run.
  for (const std::string bad : {"-ins pxf -num 1 2 3 4 5 -dir data", "-ins pxf -num 1000 -dir data -xyz 3"}) {
    SCOPED_TRACE(bad);
    fs::remove(dir / "f_001001.xys");
    write_file(dir / "bad.txt",
               "-ins pxf -num 1001 -dir data -cod f\n" + bad + "\n-ins pxf -num 1000 -dir data -cod g\n");
    r = fetcha(dir, {"-fil", "bad.txt"});
    EXPECT_TRUE(contains(split_lines(r.out), " => The input cmdline was: " + bad)) << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::exists(dir / "f_001001.xys"));
    EXPECT_FALSE(fs::exists(dir / "g_001000.xys"));
  }
  // The same line alone on the command line.
  r = fetcha(dir, {"-ins", "pxf", "-num", "1000", "-dir", "data", "-xyz", "3"});
  EXPECT_EQ(r.status, 1);

  // A redirection passed through by a shell is ignored.
  r = fetcha(dir, {"-ins", "pxf", "-num", "1001", "-dir", "data", "-cod", "h", ">", "out.txt"});
  EXPECT_TRUE(fs::exists(dir / "h_001001.xys"));
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

TEST(FetchaProgram, MissingCompressedAndDamagedNumors) {
  const fs::path dir = fresh_dir("numors");
  const fs::path data = data_with(dir, {1000, 1001, 1003, 1004});
  compress_numor(data, 1001);
  write_file(data / six(1003), "this is no numor\n");
  // A file of the user's that has a numor's name is neither replaced nor
  // removed by the unpacking.
  write_file(dir / six(1001), "the user's own file\n");
  const auto r = fetcha(dir, {"-ins", "pxf", "-num", "1000", "1004", "-dir", "data"});
  const auto out = split_lines(r.out);
  EXPECT_TRUE(contains(out, "The Numor data/001002 doesn't exist")) << r.out;
  EXPECT_EQ(read_file(dir / six(1001)), "the user's own file\n");
  EXPECT_TRUE(fs::exists(data / (six(1001) + ".Z")));
  for (int n : {1000, 1001, 1004}) EXPECT_TRUE(fs::exists(dir / ("pxf_" + six(n) + ".xys"))) << n;
  EXPECT_FALSE(fs::exists(dir / "pxf_001003.xys"));
  EXPECT_TRUE(contains(out, " => Total CPU-time: "));

  // The unpacked numor gives the same pattern as the plain one.
  const auto plain = read_lines(dir / "pxf_001000.xys");
  const auto unpacked = read_lines(dir / "pxf_001001.xys");
  ASSERT_EQ(plain.size(), unpacked.size());
  EXPECT_EQ(plain.back(), unpacked.back());

  // Without the archiver on the path: a message naming it, the line goes on.
  fs::remove(dir / "pxf_001000.xys");
  const std::string path = std::getenv("PATH");
  setenv("PATH", "/nonexistent", 1);
  const auto no7z = fetcha(dir, {"-ins", "pxf", "-num", "1000", "1001", "-dir", "data"});
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(contains(split_lines(no7z.out), "The archiver 7z could not be run")) << no7z.out;
  EXPECT_TRUE(fs::exists(dir / "pxf_001000.xys"));

  // A ".Z" that the archiver cannot unpack: skipped with the library's message.
  write_file(data / (six(1002) + ".Z"), "not compressed at all");
  const auto bad = fetcha(dir, {"-ins", "pxf", "-num", "1002", "-dir", "data", "-cod", "z"});
  EXPECT_FALSE(fs::exists(dir / "z_001002.xys"));
  EXPECT_TRUE(contains(split_lines(bad.out), " => Message Error: ")) << bad.out;
  EXPECT_EQ(r.status, 0);
}

TEST(FetchaProgram, BufferFileAndInformationListing) {
  const fs::path dir = fresh_dir("buffer");
  data_with(dir, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  fetcha(dir, {"-ins", "pxf", "-num", "1", "12", "-dir", "data", "-add", "N", "2", "-cod", "six"});
  const auto names = read_lines(dir / "six.buf");
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names.front(), "six_0001.xys");
  EXPECT_EQ(names.back(), "six_0006.xys");
  fetcha(dir, {"-ins", "pxf", "-num", "1", "12", "-dir", "data", "-add", "N", "3", "-cod", "four"});
  EXPECT_FALSE(fs::exists(dir / "four.buf"));
  EXPECT_TRUE(fs::exists(dir / "four_0004.xys"));

  // -fmt 3 names a file it does not write.
  const auto fmt3 = fetcha(dir, {"-ins", "pxf", "-num", "1", "-dir", "data", "-fmt", "3", "-cod", "none"});
  EXPECT_TRUE(contains(split_lines(fmt3.out), " => Writing file: none_000001"));
  EXPECT_FALSE(fs::exists(dir / "none_000001"));

  fs::remove(dir / "data" / six(2));
  const auto info = fetcha(dir, {"-ins", "pxf", "-num", "1", "3", "-dir", "data", "-inf", "-yc", "2012", "3"});
  const auto lines = read_lines(dir / "info_data_pxf.inf");
  ASSERT_EQ(lines.size(), 6u) << info.out;
  EXPECT_EQ(lines[0], "  INFORMATION ABOUT NUMORS 000001 TO 000003 OF CYCLE000003 AND YEAR 002012 FROM PXF");
  EXPECT_EQ(lines[1], "  " + std::string(67, '='));
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3].substr(0, 8), "   Numor");
  EXPECT_EQ(lines[4].substr(0, 8), "       1");
  EXPECT_EQ(lines[5].substr(0, 8), "       3");
  EXPECT_TRUE(contains(split_lines(info.out), "The Numor data/000002 doesn't exist"));
  EXPECT_TRUE(contains(split_lines(info.out), " => The information about read Numors are in file: info_data_pxf.inf"));
}

// A numor whose counts hold a word is refused by its number, its file and
// the line of the word; a sum that lacks one of the numors asked for says
// so and the run ends with a non-zero status (it had been written from the
// other numor alone at status 0, the message naming no numor nor line).
TEST(FetchaProgram, ANumorWithAWordIsNamedAndASumWithoutItFails) {
  for (const std::string word : {"abc", ".", "1e", "nan", "20.5"}) {
    SCOPED_TRACE(word);
    const fs::path dir = fresh_dir("word_in_counts");
    const fs::path data = data_with(dir, {1000, 1001});
    std::vector<std::string> lines = read_lines(data / six(1001));
    std::size_t header = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("IIIIIIIIII", 0) == 0) header = i;
    ASSERT_LT(header + 1, lines.size());
    // The count line gives the number of text lines before the counts.
    const std::size_t text_lines = std::stoul(lines[header + 1].substr(8, 8));
    const std::size_t at = header + 2 + text_lines;  // the first line of the counts
    ASSERT_LT(at, lines.size());
    lines[at].replace(0, 8, std::string(8 - word.size(), ' ') + word);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(data / six(1001), text);
    const std::string where = "File: data/001001  line: " + std::to_string(at + 1);

    const auto sum = fetcha(dir, {"-ins", "pxf", "-num", "1000", "1001", "-dir", "data", "-add", "-cod", "s"});
    const auto out = split_lines(sum.out);
    bool named = false;
    for (const auto& l : out) named = named || (l.find("001001") != std::string::npos && l.find(where) != std::string::npos);
    EXPECT_TRUE(named) << sum.out;
    EXPECT_TRUE(contains(out, " => The sum lacks 1 of the 2 numors asked for: 001001")) << sum.out;
    EXPECT_NE(sum.status, 0);

    // Without -add each numor is a file of its own: the others are written
    // and the status stays 0.
    const auto each = fetcha(dir, {"-ins", "pxf", "-num", "1000", "1001", "-dir", "data", "-cod", "e"});
    EXPECT_TRUE(fs::exists(dir / "e_001000.xys"));
    EXPECT_FALSE(fs::exists(dir / "e_001001.xys"));
    EXPECT_EQ(each.status, 0) << each.out;
  }
}

// Every check made of a numor of the bundled example (the file missing, a
// word among the counts, not 128 tubes of 128 cells, a negative count),
// with and without -add: the numor is left out as one that cannot be read.
// A sum says what it lacks and ends the run with a non-zero status (on the
// command line its outputs are then not kept; a line of an instruction file
// keeps the others' sum); each numor on its own gives the others' files. No
// empty file and no NaN is written (the tube check gave an empty sum at
// status 0, and a negative count a NaN sigma).
TEST(FetchaProgram, EveryNumorCheckLeavesTheNumorOutAsUnreadable) {
  const fs::path example = klvr_test::source_path("examples/fetcha/data");
  const std::vector<std::string> lines = read_lines(example / "002001");
  ASSERT_GT(lines.size(), 42u);
  ASSERT_EQ(lines[41].substr(8, 8), "      37");
  struct Case {
    std::string name;
    std::function<void(std::vector<std::string>&)> spoil;  // empty: the file removed
    std::string said;
  };
  const std::vector<Case> cases = {
      {"missing", {}, "The Numor data/002001 doesn't exist"},
      {"word", [](auto& v) { v[41].replace(8, 8, "     3x7"); }, "File: data/002001  line: 42"},
      {"shape", [](auto& v) { std::swap(v[10], v[11]); }, "does not hold 128 tubes of 128 cells in every frame!"},
      {"negative", [](auto& v) { v[41].replace(8, 8, "   -9999"); }, "File: data/002001  line: 42"},
  };
  // The sum of numor 002002 alone.
  const fs::path ref_dir = fresh_dir("numor_checks_ref");
  fs::copy(example, ref_dir / "data", fs::copy_options::recursive);
  ASSERT_EQ(fetcha(ref_dir, {"-ins", "PXA", "-num", "2002", "-dir", "data", "-add", "-cod", "ref"}).status, 0);
  const auto ref = fetcha_test::read_xys(ref_dir / "ref_0001.xys");
  ASSERT_GT(ref.npts, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_dir("numor_check_" + c.name);
    fs::copy(example, dir / "data", fs::copy_options::recursive);
    if (c.spoil) {
      std::vector<std::string> v = lines;
      c.spoil(v);
      std::string text;
      for (const auto& l : v) text += l + "\n";
      write_file(dir / "data" / "002001", text);
    } else {
      fs::remove(dir / "data" / "002001");
    }
    const auto sum = fetcha(dir, {"-ins", "PXA", "-num", "2001", "2002", "-dir", "data", "-add", "-cod", "summed"});
    EXPECT_NE(sum.out.find(c.said), std::string::npos) << sum.out;
    EXPECT_TRUE(contains(split_lines(sum.out), " => The sum lacks 1 of the 2 numors asked for: 002001")) << sum.out;
    EXPECT_EQ(sum.status, 1) << sum.out;
    EXPECT_FALSE(fs::exists(dir / "summed_0001.xys"));
    write_file(dir / "sum.txt", "-ins PXA -num 2001 2002 -dir data -add -cod summed\n");
    const auto line = fetcha(dir, {"-fil", "sum.txt"});
    EXPECT_TRUE(contains(split_lines(line.out), " => The sum lacks 1 of the 2 numors asked for: 002001")) << line.out;
    EXPECT_EQ(line.status, 1) << line.out;
    EXPECT_TRUE(fs::exists(dir / "summed_0001.xys")) << line.out;
    if (fs::exists(dir / "summed_0001.xys")) {
      EXPECT_EQ(read_file(dir / "summed_0001.xys").find("NaN"), std::string::npos);
      const auto got = fetcha_test::read_xys(dir / "summed_0001.xys");
      EXPECT_EQ(got.npts, ref.npts);
      for (int i = 1; i <= std::min(ref.npts, got.npts); ++i) {
        EXPECT_FLOAT_EQ(got.y(i), ref.y(i)) << i;
        EXPECT_FLOAT_EQ(got.variance(i), ref.variance(i)) << i;
      }
    }

    const auto each = fetcha(dir, {"-ins", "PXA", "-num", "2001", "2002", "-dir", "data", "-cod", "single"});
    EXPECT_NE(each.out.find(c.said), std::string::npos) << each.out;
    EXPECT_FALSE(fs::exists(dir / "single_002001.xys"));
    EXPECT_TRUE(fs::exists(dir / "single_002002.xys"));
    EXPECT_EQ(each.status, 0) << each.out;
  }
}

// A numor range of two billion: the list is refused with the memory it
// needs, and the run ends (the allocation of 592 GB aborted the program).
TEST(FetchaProgram, ANumorListBeyondTheMemoryIsRefused) {
  const fs::path dir = fresh_dir("huge_range");
  data_with(dir, {301});
  const auto r = program_test::run_limited(
      dir, FETCHA_EXE, {"-ins", "pxf", "-num", "301", "2000000000", "-dir", "data"}, "text:\n", 0, 60);
  EXPECT_FALSE(r.signalled) << r.output;
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(contains(split_lines(r.output), "The list of 1999999700 numors needs ")) << r.output;
  EXPECT_FALSE(fs::exists(dir / "pxf_000301.xys"));
}

}  // namespace
