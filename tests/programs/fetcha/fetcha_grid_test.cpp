// The reciprocal-space grid of a single-crystal line: the console
// dialogue for its box and divisions, and the grid file against an
// independent numpy calculation from the diffractometer's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/fetcha/fetcha.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using klvr_test::split_lines;
using program_test::contains;
using program_test::fresh_dir;

const std::string grid_file = "Z_hkl_002001_002002.bin";

fs::path sxtal_data(const std::string& name) {
  const fs::path dir = fresh_dir(name);
  const auto r = klvr_test::run_python("tests/programs/fetcha/make_numors.py", {(dir / "data").string(), "2001"});
  EXPECT_EQ(r.status, 0) << r.err;
  return dir;
}

klvr_test::ProcessResult grid_run(const fs::path& dir, const std::string& answers,
                                  const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"-ins", "SQC", "-num", "2001", "2002", "-dir", "data"};
  args.insert(args.end(), extra.begin(), extra.end());
  return program_test::run_in(dir, FETCHA_EXE, args, answers);
}

TEST(FetchaGrid, BoxDialogueAndGridAgainstNumpy) {
  const fs::path dir = sxtal_data("grid");
  const auto r = grid_run(dir, "1000 0 0\n0.4 0.4 0.4\n0.1 0.1 0.1\n0 0 0\n1.6 -0.65 -0.4\n2.4 -0.1 0.4\n6 5 4\n\n");
  const auto out = split_lines(r.out);
  EXPECT_TRUE(contains(out, " => Now we have to construct I(qh,qk,ql)"));
  EXPECT_TRUE(contains(out, " => Cell parameters:     5.0990    4.0000   10.0000   90.00   90.00  101.31")) << r.out;
  EXPECT_TRUE(contains(out, " => Warning! given hmin,hmax out of range!"));
  EXPECT_TRUE(contains(out, " => Warning! All hmin components have to be lower than hmax components!"));
  EXPECT_TRUE(contains(out, "    Number of divisions : "));
  for (const auto& [box, divisions] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
           {{"1.6", "-0.65", "-0.4", "2.4", "-0.1", "0.4"}, {"6", "5", "4"}},
           {{"1.6", "-0.65", "-0.4", "2.4", "-0.1", "0.4"}, {"20", "20", "20"}},
           {{"1.6", "-0.65", "-0.4", "2.4", "-0.1", "0.4"}, {"2", "30", "7"}}}) {
    const std::string answers = box[0] + " " + box[1] + " " + box[2] + "\n" + box[3] + " " + box[4] + " " + box[5] +
                                "\n" + divisions[0] + " " + divisions[1] + " " + divisions[2] + "\n\n";
    grid_run(dir, answers);
    std::vector<std::string> args{(dir / grid_file).string(), "2001"};
    args.insert(args.end(), box.begin(), box.end());
    args.insert(args.end(), divisions.begin(), divisions.end());
    const auto o = klvr_test::run_python("tests/programs/fetcha/oracles/hkl_grid.py", args);
    EXPECT_EQ(o.status, 0) << divisions[0] << ": " << o.out << o.err;
  }
}

std::vector<unsigned char> bytes_of(const fs::path& f) {
  const std::string s = klvr_test::read_file(f);
  return {s.begin(), s.end()};
}

TEST(FetchaGrid, HeaderOnlyForNoCellsAndTheUbFile) {
  const fs::path dir = sxtal_data("header");
  grid_run(dir, "-0.1 -0.1 -0.1\n0.1 0.1 0.1\n0 4 -2\n\n");
  auto b = bytes_of(dir / grid_file);
  ASSERT_EQ(b.size(), 112u);
  int32_t counts[3];
  std::memcpy(counts, b.data() + 100, 12);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 4);
  EXPECT_EQ(counts[2], -2);

  klvr_test::write_file(dir / "ub.raf", "0.1 0 0\n0 0.2 0\n0 0 0.3\n1.2\n");
  grid_run(dir, "-0.1 -0.1 -0.1\n0.1 0.1 0.1\n0 0 0\n\n", {"-mat", "ub.raf"});
  b = bytes_of(dir / grid_file);
  ASSERT_EQ(b.size(), 112u);
  float astar[5];
  std::memcpy(astar, b.data() + 80, 20);
  EXPECT_FLOAT_EQ(astar[0], 10.0f);
  EXPECT_FLOAT_EQ(astar[1], 20.0f);
  EXPECT_FLOAT_EQ(astar[2], 30.0f);
  EXPECT_FLOAT_EQ(astar[3], 90.0f);
  EXPECT_FLOAT_EQ(astar[4], 90.0f);
}

TEST(FetchaGrid, EndOfInputStopsTheDialogue) {
  const fs::path dir = sxtal_data("ended");
  for (const std::string answers : {"", "-0.1 -0.1 -0.1\n0.1 0.1 0.1\n"}) {
    const auto r = grid_run(dir, answers);
    EXPECT_TRUE(contains(split_lines(r.out), " => The console input has ended: no grid is made")) << r.out;
    EXPECT_FALSE(fs::exists(dir / grid_file));
    EXPECT_EQ(r.status, 0);
  }
}

// A standard input that fails to read (closed, a directory, write-only)
// ends the dialogue as its end does; the questions repeated for ever.
TEST(FetchaGrid, FailedConsoleReadStopsTheDialogue) {
  const fs::path dir = sxtal_data("failed_read");
  for (const std::string how : {"closed", "directory", "writeonly"}) {
    const auto r =
        program_test::run_limited(dir, FETCHA_EXE, {"-ins", "SQC", "-num", "2001", "2002", "-dir", "data"}, how, 0, 20);
    EXPECT_FALSE(r.timed_out) << how;
    EXPECT_LT(r.bytes, 100000u) << how;
    EXPECT_EQ(r.status, 0) << how;
    EXPECT_TRUE(contains(split_lines(r.output), " => The console input has ended: no grid is made")) << how << r.output;
    EXPECT_FALSE(fs::exists(dir / grid_file)) << how;
  }
}

TEST(FetchaGrid, CellIndexAtTheBoxEdges) {
  struct Case {
    float d, step;
    int32_t index;
  };
  for (const auto& c : std::vector<Case>{{0.0f, 0.25f, 0},    // on the lower corner: dropped
                                         {1.0f, 0.25f, 4},    // on the upper corner: the last cell
                                         {0.125f, 0.25f, 1},  // half a step: away from zero
                                         {-0.125f, 0.25f, -1},
                                         {0.37f, 0.25f, 1}})
    EXPECT_EQ(fetcha::grid_index(c.d, c.step), c.index) << c.d;
}

// The large area detector (640 x 256 pixels) of the fixture script: its
// numor is read and its pixels fill the grid.
TEST(FetchaGrid, LargeAreaDetector) {
  const fs::path dir = fresh_dir("sqa");
  const auto w =
      klvr_test::run_python("tests/programs/fetcha/make_numors.py", {(dir / "data").string(), "2001", "sqa", "1"});
  ASSERT_EQ(w.status, 0) << w.err;
  const auto r = program_test::run_in(dir, FETCHA_EXE, {"-ins", "SQA", "-num", "2001", "-dir", "data"},
                                      "-1 -2.9 -1.6\n4 0.5 1.6\n10 10 10\n\n");
  EXPECT_FALSE(contains(split_lines(r.out), " => Message Error")) << r.out;
  const auto b = bytes_of(dir / "Z_hkl_002001_002001.bin");
  ASSERT_EQ(b.size(), 112u + 4u * 1000u) << r.out;
  int32_t counts[3];
  std::memcpy(counts, b.data() + 100, 12);
  EXPECT_EQ(counts[0], 10);
  EXPECT_EQ(counts[1], 10);
  EXPECT_EQ(counts[2], 10);
  std::vector<float> cells(1000);
  std::memcpy(cells.data(), b.data() + 112, 4000);
  EXPECT_GT(std::count_if(cells.begin(), cells.end(), [](float v) { return v > 0.0f; }), 100);
}

// A frame's counts are taken in the file's order, the horizontal pixel
// fastest, as the frame image takes them: one strong pixel of frame 5,
// placed at (2 1 3) by the geometry of the diffractometer alone, lands in
// the grid cell of (2 1 3) on the square and the wide detector (they had
// been read vertical fastest, the spot landing at the transposed pixel's
// hkl).
TEST(FetchaGrid, SpotOfAnIndependentGeometryOnItsNode) {
  for (const auto& [kind, ins] : {std::pair{"sqc", "SQC"}, std::pair{"sqa", "SQA"}}) {
    SCOPED_TRACE(kind);
    const fs::path dir = fresh_dir(std::string("spot_") + kind);
    const auto w =
        klvr_test::run_python("tests/programs/fetcha/oracles/spot_numor.py", {(dir / "data").string(), "3001", kind});
    ASSERT_EQ(w.status, 0) << w.err;
    const auto r = program_test::run_in(dir, FETCHA_EXE, {"-ins", ins, "-num", "3001", "-dir", "data"},
                                        "1.5 0.5 2.5\n2.5 1.5 3.5\n10 10 10\n\n");
    const auto b = bytes_of(dir / "Z_hkl_003001_003001.bin");
    ASSERT_EQ(b.size(), 112u + 4u * 1000u) << r.out;
    std::vector<float> cells(1000);
    std::memcpy(cells.data(), b.data() + 112, 4000);
    // Cell (i, j, k) from 1, h fastest; its centre lower + index x 0.1.
    const auto top = std::max_element(cells.begin(), cells.end()) - cells.begin();
    EXPECT_EQ(top % 10 + 1, 5) << r.out;
    EXPECT_EQ(top / 10 % 10 + 1, 5);
    EXPECT_EQ(top / 100 + 1, 5);
    EXPECT_GT(cells[static_cast<std::size_t>(top)], 2.0f);
  }
}

}  // namespace
