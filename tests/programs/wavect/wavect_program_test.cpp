// The program wavect as a child: the argument forms and the files they
// name, the prompts, the time block, the final prompt at the end of
// standard input, and the failures with their exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/wavect/wavect_run.h"

namespace {

using klvr_test::read_file;
using klvr_test::split_lines;
using klvr_test::write_file;
using wavect_test::contains;
using wavect_test::files_in;
using wavect_test::fresh_dir;
using wavect_test::run_wavect;

const std::string good_input =
    "K_COMMENSURATE\nCELL 5 5 5 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 3\n0.1\n0.2236068\n0.3605551\n";

TEST(WavectNames, OutputNameFromTheLastPathComponent) {
  const std::vector<std::array<std::string, 3>> cases = {
      {"abc", "abc.qzf", "abc.kup"},
      {"peaks.sat", "peaks.sat", "peaks.kup"},
      {"run.2.sat", "run.2.sat", "run.kup"},
      {"../x.sat", "../x.sat", "../x.kup"},
      {"run.1/peaks.sat", "run.1/peaks.sat", "run.1/peaks.kup"},
      {"run.1/peaks", "run.1/peaks.qzf", "run.1/peaks.kup"},  // a dot in a folder name only
      {"a.b/c.d.e  ", "a.b/c.d.e", "a.b/c.kup"},
  };
  for (const auto& [arg, in, out] : cases) {
    std::string i, o;
    wavect::choose_file_names(arg, i, o);
    EXPECT_EQ(i, in) << arg;
    EXPECT_EQ(o, out) << arg;
  }
}

TEST(WavectProgram, ArgumentFormsReadAndWriteTheirFiles) {
  struct Case {
    std::string input;              // file made in the run folder
    std::vector<std::string> args;  // the command line
    std::string answers;            // standard input
    std::string listing;            // the listing that must appear
  };
  const std::vector<Case> cases = {
      {"abc.qzf", {"abc"}, "", "abc.kup"},
      {"peaks.sat", {"peaks.sat"}, "", "peaks.kup"},
      {"run.2.sat", {"run.2.sat"}, "", "run.kup"},
      {"x.sat", {"../x.sat"}, "", "x.kup"},  // run in sub/
      {"run.1/peaks.sat", {"run.1/peaks.sat"}, "", "run.1/peaks.kup"},
      {"peaks.sat", {"peaks.sat", "ignored.sat"}, "", "peaks.kup"},
      {"wavect.qzf", {}, "\n\n", "wavect.kup"},
      {"wavect.qzf", {"   "}, "", "wavect.kup"},  // blank argument: the prompts, at the end of input
      {"in.txt", {}, "in.txt\nout.lst\n", "out.lst"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const auto dir = fresh_dir("args_" + std::to_string(++n));
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories((dir / c.input).parent_path());
    write_file(dir / c.input, good_input);
    const bool below = !c.args.empty() && c.args[0].rfind("../", 0) == 0;
    const auto r = run_wavect(below ? dir / "sub" : dir, c.args, c.answers);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, 0) << what << r.out;
    std::vector<std::string> expected{c.input, c.listing};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(dir), expected) << what;
    const auto listing = split_lines(read_file(dir / c.listing));
    ASSERT_GE(listing.size(), 6u) << what;
    EXPECT_TRUE(contains(listing, " => List of the best 10 solutions for  3 satellites")) << what;
    EXPECT_EQ(listing[listing.size() - 5], "                  Total CPU-Time ") << what;
    const bool prompted = c.args.empty() || c.args[0] == "   ";
    EXPECT_EQ(contains(split_lines(r.out), " => Name of the  input file:  => Name of the output file: "), prompted)
        << what;
    EXPECT_EQ(r.out.substr(r.out.size() - 30), "\n => Press <enter> to finish \n") << what;
  }
}

TEST(WavectProgram, TimeBlockInSecondsMinutesHours) {
  const auto dir = fresh_dir("time");
  // A grid long enough to take a measurable time.
  write_file(dir / "t.sat",
             "NO-OUTPUT\nK_DIV 60 60 60\nCELL 5 5 5 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 3\n"
             "0.1\n0.2236068\n0.3605551\n");
  const auto r = run_wavect(dir, {"t.sat"});
  ASSERT_EQ(r.status, 0);
  const auto listing = split_lines(read_file(dir / "t.kup"));
  ASSERT_GE(listing.size(), 5u);
  const std::size_t n = listing.size();
  EXPECT_EQ(listing[n - 6], "");
  EXPECT_EQ(listing[n - 4], "");
  const float s = std::stof(listing[n - 3].substr(26)), m = std::stof(listing[n - 2].substr(26)),
              h = std::stof(listing[n - 1].substr(26));
  EXPECT_EQ(listing[n - 3].substr(0, 26), "             CPU-seconds: ");
  EXPECT_EQ(listing[n - 2].substr(0, 26), "             CPU-minutes: ");
  EXPECT_EQ(listing[n - 1].substr(0, 26), "             CPU-hours  : ");
  EXPECT_EQ(listing[n - 1].size(), 40u);
  EXPECT_NEAR(m, s / 60.0f, 0.005f);
  EXPECT_NEAR(h, s / 3600.0f, 0.005f);
  // The console shows the same block before the final prompt.
  EXPECT_TRUE(contains(split_lines(r.out), listing[n - 3]));
}

TEST(WavectProgram, FailuresEndWithTheirMessageAndStatus) {
  struct Case {
    std::string name, text, message;
  };
  std::string over = "CELL 5 5 5 90 90 90\nD*_LIST 81\n";
  for (int i = 1; i <= 81; ++i) over += "0." + std::to_string(100 + i) + "\n";
  const std::vector<Case> cases = {
      {"missing", "", " => Warning! ... File not found! "},
      {"nocell", "D*_LIST 1\n0.3\n", " => No unit cell parameters have been provided!"},
      {"nolist", "CELL 5 5 5 90 90 90\n", " => No list of satellite peak positions has been provided!"},
      {"krange", "CELL 5 5 5 90 90 90\nK_RANGE 0 1 0 1 zero 1\nD*_LIST 1\n0.3\n",
       " => Error reading the k-vectors range values"},
      {"kdiv", "CELL 5 5 5 90 90 90\nK_DIV 0 10 10\nD*_LIST 1\n0.3\n",
       " => Error reading number of divisions of k-vector ranges"},
      {"over", over, " => The number of observations in D*_LIST must be from 1 to 80"},
  };
  for (const Case& c : cases) {
    const auto dir = fresh_dir("fail_" + c.name);
    if (c.name != "missing") write_file(dir / (c.name + ".sat"), c.text);
    const auto r = run_wavect(dir, {c.name + ".sat"});
    EXPECT_EQ(r.status, 1) << c.name;
    const auto out = split_lines(r.out);
    const auto at = std::find(out.begin(), out.end(), c.message);
    ASSERT_NE(at, out.end()) << c.name << "\n" << r.out;
    // The reader's message (and its line), then the main program's, then
    // the final prompt; no time block.
    const auto some = std::find(at, out.end(), " => Some error has been found ");
    ASSERT_NE(some, out.end()) << c.name;
    EXPECT_LE(some - at, 2) << c.name;
    EXPECT_EQ(out.back(), " => Press <enter> to finish ") << c.name;
    EXPECT_FALSE(contains(out, "CPU-seconds")) << c.name;
    // The listing that the failed run never wrote is not left empty.
    EXPECT_FALSE(std::filesystem::exists(dir / (c.name + ".kup"))) << c.name;
  }
  // A listing of an earlier run stays as it was.
  const auto dir = fresh_dir("fail_earlier");
  write_file(dir / "nocell.sat", "D*_LIST 1\n0.3\n");
  write_file(dir / "nocell.kup", "an earlier listing\n");
  EXPECT_EQ(run_wavect(dir, {"nocell.sat"}).status, 1);
  EXPECT_EQ(read_file(dir / "nocell.kup"), "an earlier listing\n");
}

TEST(WavectProgram, ListingThatCannotBeCreated) {
  const auto dir = fresh_dir("nolisting");
  write_file(dir / "p.sat", good_input);
  std::filesystem::create_directories(dir / "p.kup");  // a folder where the listing goes
  const auto r = run_wavect(dir, {"p.sat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(split_lines(r.out), " => The output file p.kup cannot be created"));
}

}  // namespace
