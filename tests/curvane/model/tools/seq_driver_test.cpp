// The sequential run's series: the width of a number, the code typed,
// the numbering found, the count, the command line and the script, and the
// summaries gathered per phase.
#include "curvane/model/tools/seq_driver.h"

#include "tests/curvane/model/shell_fixture.h"

namespace {

using SeqDriverTest = CurvaneModelTest;

// The width is the number of digits, so 9 gives 1 and 99999999 gives 8. Zero and negative numbers
// get the widest field, 9, the same as a number of nine digits.
TEST_F(SeqDriverTest, Forma) {
  struct Case {
    int n;
    const char* format;
    int width;
  } cases[] = {{9, "(a,i1,a)", 1},         {10, "(a,i2,a)", 2},  {0, "(a,i9,a)", 9},
               {-3, "(a,i9,a)", 9},        {99999999, "(a,i8,a)", 8}, {100000000, "(a,i9,a)", 9},
               {1000, "(a,i4,a)", 4}};
  for (const Case& c : cases) {
    std::string format;
    // Starts at 0, which no case expects, so a call that left the width unset would be noticed.
    int width = 0;
    curvane::forma(c.n, format, width);
    EXPECT_EQ(format, c.format) << c.n;
    EXPECT_EQ(width, c.width) << c.n;
  }
}

// The text is split at its first full stop, unlike a job code: "run.1.dat" gives "run" and
// ".1.dat". Leading blanks are dropped, a text without a stop gets ".dat", and an extension is cut
// to ten characters, the stop included.
TEST_F(SeqDriverTest, CodeAndExtension) {
  struct Case {
    const char* text;
    const char* code;
    const char* extension;
  } cases[] = {{"   scan_.xye", "scan_", ".xye"},
               {"scan_", "scan_", ".dat"},
               {"run.1.dat", "run", ".1.dat"},
               {"a.abcdefghijklmn", "a", ".abcdefghi"}};
  for (const Case& c : cases) {
    const curvane::Seq_Code s = curvane::split_seq_code(c.text);
    EXPECT_EQ(s.code, c.code) << c.text;
    EXPECT_EQ(s.extension, c.extension) << c.text;
  }
}

TEST_F(SeqDriverTest, NumberingPlainAndZeroFilled) {
  // Names without filling, data1.dat to data12.dat, so that the length of the number changes
  // within the series.
  for (int n = 1; n <= 12; ++n) write("data" + std::to_string(n) + ".dat", "");
  const curvane::Seq_Series plain{"data", ".dat", 1, 12};
  const auto p = curvane::find_seq_numbering(plain);
  EXPECT_TRUE(p.found);
  EXPECT_FALSE(p.zero_filled);
  EXPECT_EQ(*curvane::seq_data_file(plain, p, 12), "data12.dat");
  EXPECT_EQ(curvane::count_seq_files(plain, p), 12);

  // The same numbers filled to two digits: z01.dat to z09.dat, then z10.dat to z12.dat.
  for (int n = 1; n <= 12; ++n) write((n < 10 ? "z0" : "z") + std::to_string(n) + ".dat", "");
  const curvane::Seq_Series zero{"z", ".dat", 1, 12};
  const auto z = curvane::find_seq_numbering(zero);
  EXPECT_TRUE(z.found && z.zero_filled);
  // The field has the two digits of 12, so 3 is written 03 and 12 fits without filling.
  EXPECT_EQ(z.width, 2);
  EXPECT_EQ(*curvane::seq_data_file(zero, z, 3), "z03.dat");
  EXPECT_EQ(*curvane::seq_data_file(zero, z, 12), "z12.dat");
  // Nothing has been said up to here, so the single box checked below belongs to the number 100,
  // whose three digits do not fit the field of two.
  EXPECT_TRUE(boxes.empty());
  // A number wider than the field is said and skipped.
  EXPECT_FALSE(curvane::seq_data_file(zero, z, 100));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("100"), std::string::npos);
}

// A series may run downward. From 20 to 5 gives 16 numbers in the order 20, 19 and so on to 5,
// while start() gives the lower end, 5, and not the first number of the list.
TEST_F(SeqDriverTest, SeriesDownwardFromTwenty) {
  const curvane::Seq_Series s{"d", ".dat", 20, 5};
  const auto numbers = s.numbers();
  ASSERT_EQ(numbers.size(), 16u);
  EXPECT_EQ(numbers.front(), 20);
  EXPECT_EQ(numbers.back(), 5);
  EXPECT_EQ(s.start(), 5);
  // File 7 is left out, so 15 of the 16 are found. The gap does not stop the count; it is reported
  // in one message, however many numbers follow it.
  for (int n = 5; n <= 20; ++n)
    if (n != 7) write("d" + std::to_string(n) + ".dat", "");
  const auto numbering = curvane::find_seq_numbering(s);
  ASSERT_TRUE(numbering.found);
  EXPECT_EQ(curvane::count_seq_files(s, numbering), 15);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Some sequential data files are lacking ... continuing!");
  EXPECT_EQ(boxes[0].caption, "Curvane message: Sequential Tessaro:");
}

TEST_F(SeqDriverTest, IllegalNumberingIsSaid) {
  // None of data12.dat to data14.dat exists, so no numbering can be found. Two messages follow:
  // the first shows a name in the zero-filled form, the second the file the series should begin
  // with.
  const curvane::Seq_Series s{"data", ".dat", 12, 14};
  EXPECT_FALSE(curvane::find_seq_numbering(s).found);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "! Illegal format for names of data files! -> data01.dat");
  EXPECT_EQ(boxes[1].text, " Initial Datafile -> data12.dat");
}

TEST_F(SeqDriverTest, CommandLineAndScript) {
  const curvane::Seq_Series s{"pat", ".dat", 1, 3};
  const curvane::Seq_Flags flags{'y', 'y', 'n', 'n'};
  const std::string line = curvane::seq_command_line("/opt/tessarun", "nacl", s, flags);
  // Each of the two numbers is set to the right so that it ends nine columns after the text before
  // it, and the four flags follow, parted by blanks. The word after the program is "cyc" unless a
  // last argument replaces it, as "seq" does below.
  EXPECT_EQ(line, "\"/opt/tessarun\" cyc nacl pat.dat        1        3 y y n n");
  EXPECT_EQ(curvane::seq_command_line("t", "nacl", s, flags, "seq"), "\"t\" seq nacl pat.dat        1        3 y y n n");
  const std::string dir = (std::filesystem::current_path() / "w").string() + "/";
  // The folder is made first, because the script writer does not create one: the path that does
  // not exist, at the end of the test, yields an empty name and a message.
  std::filesystem::create_directories("w");
  const std::string name = curvane::write_seq_script(dir, "nacl", line);
  EXPECT_EQ(name, dir + "SEQ_nacl.sh");
  const auto lines = klvr_test::read_lines(name);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "#!/bin/sh");
  // The closing slash of the folder is dropped and the path put in quotes. With "|| exit 1" the
  // script ends if the folder cannot be entered; without it the program would start in whatever
  // folder the shell was in.
  EXPECT_EQ(lines[1], "cd \"" + dir.substr(0, dir.size() - 1) + "\" || exit 1");
  EXPECT_EQ(lines[2], line);
  // A script that cannot be made: said, no name.
  EXPECT_EQ(curvane::write_seq_script("no/such/folder/", "nacl", line), "");
  EXPECT_FALSE(boxes.empty());
}

// The results have gaps on purpose. Phase 1 has reflections for files 1 and 3, phase 2 for file 1
// alone, and the .mic results lack phase 1 altogether.
TEST_F(SeqDriverTest, SummariesKeepEveryPhase) {
  const curvane::Seq_Series s{"p", ".dat", 1, 3};
  for (int n = 1; n <= 3; ++n) write("p" + std::to_string(n) + ".dat", "");
  write("p1_1.hkl", "phase 1 of file 1   \n");
  write("p3_1.hkl", "phase 1 of file 3\n");
  write("p1_2.hkl", "phase 2 of file 1\n");
  write("p1_1.dis", "d1\n");
  write("p1_2.dis", "d2\n");
  write("p1_2.mic", "m2\n");
  // The temperatures are looked up by the number of the file. File 3 has 300, which adds a
  // TEMPERATURE line to its block, while the 0 of file 1 adds none.
  curvane::temperature.resize(5, 0.0f);
  curvane::temperature(3) = 300.0f;
  const auto numbering = curvane::find_seq_numbering(s);
  const auto hkl = curvane::gather_seq_results(s, numbering, curvane::Seq_Kind::hkl, "nacl.pcr", 3);
  EXPECT_EQ(hkl.first_suffix, "_1.hkl");
  // The first reflection summary has no phase number and the next has one, p_2_tsxseq.hkl. The
  // .dis and .mic summaries number the first phase too and end in "_seq".
  ASSERT_EQ(hkl.summaries, (std::vector<std::string>{"p_tsxseq.hkl", "p_2_tsxseq.hkl"}));
  const auto first = klvr_test::read_lines("p_tsxseq.hkl");
  const std::vector<std::string> expected{"# Sequential Tessaro: ",
                                          "# Number of data files:     3",
                                          "#",
                                          "#  PCR file: nacl.pcr",
                                          "#  DAT file: p1.dat",
                                          "#  HKL file: p1_1.hkl",
                                          "phase 1 of file 1",
                                          "#",
                                          "#  PCR file: nacl.pcr",
                                          "#  DAT file: p3.dat",
                                          "#  HKL file: p3_1.hkl",
                                          "#  TEMPERATURE:  300.00",
                                          "phase 1 of file 3"};
  // The head still counts three data files though there are two blocks: p2.dat has no reflection
  // file and is passed over. The blanks at the end of the text of file 1 are gone.
  EXPECT_EQ(first, expected);
  EXPECT_EQ(klvr_test::read_lines("p_2_tsxseq.hkl").back(), "phase 2 of file 1");
  const auto dis = curvane::gather_seq_results(s, numbering, curvane::Seq_Kind::dis, "nacl.pcr", 3);
  EXPECT_EQ(dis.summaries, (std::vector<std::string>{"p_1_seq.dis", "p_2_seq.dis"}));
  const auto mic = curvane::gather_seq_results(s, numbering, curvane::Seq_Kind::mic, "nacl.pcr", 3);
  // With no p1_1.mic the search goes on to phase 2, and the suffix returned is that of the first
  // phase found.
  EXPECT_EQ(mic.first_suffix, "_2.mic");
  EXPECT_EQ(mic.summaries, (std::vector<std::string>{"p_2_seq.mic"}));
  // The temperatures are global, so they are emptied for the tests that follow.
  curvane::temperature = {};
}

}  // namespace
