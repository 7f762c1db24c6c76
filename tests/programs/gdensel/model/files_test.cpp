// Source names and runs of the built fourier: the kind by extension (the
// last "."), the names fourier gives its outputs (the first "."), a run
// that writes the map, one whose map is stale, one that fails and one whose
// program is missing; a long name reaches fourier whole; a saved run
// reruns the same reflections.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "programs/gdensel/model/gdensel_files.h"
#include "programs/gdensel/model/gdensel_input_file.h"
#include "programs/gdensel/model/map_file.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"

namespace {

namespace fs = std::filesystem;
using gdensel::Fourier_Map_Type;
using gdensel_test::lines_of;
using gdensel_test::write_file;

class GdenselFiles : public gdensel_test::Scratch {};

TEST_F(GdenselFiles, ClassifiesNamesByTheirLastExtension) {
  for (const char* f : {"cu2o.inp", "a.b.bin", "x.binary", "M.BIN", "m.Map", "t.asc", "odd.txt"})
    write_file(f, "x\n");
  struct Case {
    const char* argument;
    bool ok;
    const char* message;
    int source;
    const char* input, *bin, *text, *code;
  };
  const Case cases[] = {
      {"cu2o", true, "", gdensel::source_input, "cu2o.inp", "", "", "cu2o"},
      {"a.b.bin", true, "", gdensel::source_binary, "", "a.b.bin", "", "a"},
      {"x.binary", true, "", gdensel::source_binary, "", "x.binary", "", "x"},
      {"M.BIN", true, "", gdensel::source_binary, "", "M.BIN", "", "M"},
      {"m.Map", true, "", gdensel::source_map_text, "", "", "m.Map", "m"},
      {"t.asc", true, "", gdensel::source_ascii, "", "", "t.asc", "t"},
      {"odd.txt", false, "Input file type is unknown", 0, "", "", "", "odd"},
      {"missing.inp", false, "Input Control File Not Found", 0, "", "", "", ""},
  };
  const std::string here = fs::current_path().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Fourier_Map_Type m;
    m.code_file = c.argument;
    const gdensel::Source_Kind k = gdensel::classify_source(m, here);
    EXPECT_EQ(k.ok, c.ok);
    EXPECT_EQ(k.message, c.message);
    if (c.ok) EXPECT_EQ(m.map_source, c.source);
    EXPECT_EQ(m.input_file, c.input);
    EXPECT_EQ(m.bin_file, c.bin);
    EXPECT_EQ(m.text_map_file, c.text);
    EXPECT_EQ(m.code_file, c.code);
    EXPECT_EQ(m.work_dir, here);
  }
  // A folder in the argument serves the existence test.
  fs::create_directory("sub");
  write_file("sub/z.inp", "x\n");
  Fourier_Map_Type m;
  m.code_file = (fs::current_path() / "sub" / "z").string();
  EXPECT_TRUE(gdensel::classify_source(m, here).ok);
  EXPECT_EQ(m.work_dir, (fs::current_path() / "sub").string());
  EXPECT_EQ(m.input_file, "z.inp");
}

TEST_F(GdenselFiles, OutputNamesFollowFourier) {
  struct Case {
    const char* input, *bin, *listing, *out, *map;
  };
  const Case cases[] = {
      {"cu2o.inp", "", "cu2o.fout", "cu2o.out", "cu2o.bin"},
      {"a.b.inp", "", "a.fout", "a.out", "a.bin"},
      {"dir.x/a.b.inp", "", "dir.x/a.fout", "dir.x/a.out", "dir.x/a.bin"},
      {"plain", "", "plain.fout", "plain.out", "plain.bin"},
      {"a.inp", "mymap", "a.fout", "a.out", "mymap.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const gdensel::Fourier_Outputs o = gdensel::fourier_outputs(c.input, c.bin);
    EXPECT_EQ(o.listing, c.listing);
    EXPECT_EQ(o.out_listing, c.out);
    EXPECT_EQ(o.map, c.map);
  }
  EXPECT_EQ(gdensel::binary_name_for("m.map"), "m.bin");
  EXPECT_EQ(gdensel::binary_name_for("m"), "m.bin");
}

// A small job fourier maps: three reflections of a cubic cell.
void write_job(const std::string& input, const std::string& fou = "mini.fou") {
  write_file(fou, "   1   0   0   10.0   10.0    0.0\n   0   1   0    8.0    8.0  180.0\n"
                  "   0   0   1    6.0    6.0    0.0\n");
  Fourier_Map_Type m;
  ASSERT_FALSE(gdensel::read_input_lines(lines_of("Title mini\nCell 5 5 5 90 90 90\nSpgr P 1\nAtom Na1 0 0 0\n"
                                                  "Fourier fcalc\nGrid 8 8 8\nForm h k l fo fc ph\n"),
                                         m, input)
                   .failed);
  m.fou_file = fou;
  ASSERT_EQ(gdensel::write_input_file(input, m), "");
}

rt::ProgramLookup fourier() { return {FOURIER_PROGRAM, ""}; }

TEST_F(GdenselFiles, ARunReadsTheMapThisRunWroteNotAStaleOne) {
  write_job("a.b.inp");
  write_file("a.b.bin", "stale");  // left by an earlier run under the old name
  write_file("a.bin", "older");    // and fourier's own name, from before this run
  fs::last_write_time("a.bin", fs::last_write_time("a.bin") - std::chrono::hours(1));
  gdensel::Front_End_State s;
  s.modified_flag = true;
  Fourier_Map_Type m;
  m.input_file = "a.b.inp";
  m.work_dir = fs::current_path().string();
  const gdensel::Fourier_Run r = gdensel::run_fourier(s, m, fourier());
  ASSERT_EQ(r.result, gdensel::Fourier_Run::done) << r.message << ": " << r.detail;
  EXPECT_EQ(r.map_file, "a.bin");
  EXPECT_EQ(m.bin_file, "a.bin");
  EXPECT_GT(fs::file_size("a.bin"), 100u);
  EXPECT_EQ(gdensel::existing_listing(m), "a.fout");
  EXPECT_TRUE(s.fourier_done);
  EXPECT_FALSE(s.modified_flag);
  EXPECT_FALSE(s.error_flag);
}

TEST_F(GdenselFiles, AFailedRunIsAnErrorAndOffersItsListing) {
  write_job("bad.inp", "absent.fou");
  fs::remove("absent.fou");  // fourier cannot read its reflections
  write_file("bad.bin", "stale");
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  m.input_file = "bad.inp";
  m.work_dir = fs::current_path().string();
  const gdensel::Fourier_Run r = gdensel::run_fourier(s, m, fourier());
  EXPECT_EQ(r.result, gdensel::Fourier_Run::failed);
  EXPECT_EQ(r.message, "Fourier Program finished in Error");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(s.error_flag);
  EXPECT_FALSE(s.fourier_done);
  EXPECT_EQ(m.bin_file, "");
  // A run asked for while the error stands does nothing.
  EXPECT_EQ(gdensel::run_fourier(s, m, fourier()).result, gdensel::Fourier_Run::not_run);
}

TEST_F(GdenselFiles, AMissingProgramIsNotStarted) {
  write_job("a.inp");
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  m.input_file = "a.inp";
  m.work_dir = fs::current_path().string();
  const rt::ProgramLookup none = rt::find_sibling_program("fourier", (fs::current_path() / "nowhere").string(),
                                                          (fs::current_path() / "nothing").string());
  const gdensel::Fourier_Run r = gdensel::run_fourier(s, m, none);
  EXPECT_EQ(r.result, gdensel::Fourier_Run::not_started);
  EXPECT_EQ(r.message, "Error executing Fourier Calculations");
  EXPECT_TRUE(s.error_flag);
  EXPECT_FALSE(fs::exists("a.bin"));
}

TEST_F(GdenselFiles, ALongNameWithBlanksReachesFourierWhole) {
  const std::string name = "my map " + std::string(140, 'x') + ".inp";
  write_job(name);
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  m.input_file = name;
  m.work_dir = fs::current_path().string();
  const gdensel::Fourier_Run r = gdensel::run_fourier(s, m, fourier());
  ASSERT_EQ(r.result, gdensel::Fourier_Run::done) << r.detail;
  EXPECT_TRUE(fs::exists("my map " + std::string(140, 'x') + ".bin"));
}

}  // namespace

namespace rerun {

// The count on fourier's "Reflections used:" line of a listing.
int reflections_used(const std::string& listing) {
  for (const std::string& l : lines_of(gdensel_test::read_file(listing))) {
    const std::size_t at = l.find("Reflections used:");
    if (at != std::string::npos) return std::stoi(l.substr(at + 17));
  }
  return -1;
}

// The input as the user's session leaves it: read, run, the map read in,
// then saved under another name.
struct Run {
  Fourier_Map_Type map;
  int used = -1;
};
Run run(const std::string& input) {
  Run r;
  EXPECT_FALSE(gdensel::read_input_file(input, r.map).failed) << input;
  r.map.input_file = input;
  r.map.work_dir = fs::current_path().string();
  gdensel::Front_End_State s;
  const gdensel::Fourier_Run f = gdensel::run_fourier(s, r.map, fourier());
  EXPECT_EQ(f.result, gdensel::Fourier_Run::done) << f.message << ": " << f.detail;
  EXPECT_TRUE(gdensel::read_binary_map(s, r.map, r.map.bin_file).ok);
  r.used = reflections_used(gdensel::fourier_outputs(input).listing);
  return r;
}

}  // namespace rerun

// A saved input reruns the same map: the run's S range is the data's own
// extremes (6 2 0 of a 5.8 A cube at s = sqrt(40) / 11.6 = 0.545221), and
// the nearest four decimals (0.5452) dropped that reflection from the rerun.
TEST_F(GdenselFiles, ASavedRunRerunsTheSameReflections) {
  const fs::path ex = fs::path(KLVR_SOURCE_DIR) / "examples" / "gdensel";
  fs::copy_file(ex / "nacl.fou", "nacl.fou");
  std::string text = gdensel_test::read_file(ex / "nacl.inp");
  text.replace(text.find("Cell      5.6402    5.6402    5.6402"), 36, "Cell      5.8000    5.8000    5.8000");
  text.replace(text.find("Fourier Fobs"), 12, "Fourier Fobs\nReflec Srange 0 1");
  write_file("nacl.inp", text);
  const rerun::Run first = rerun::run("nacl.inp");
  ASSERT_EQ(first.used, 16);  // every line of nacl.fou
  ASSERT_EQ(gdensel::write_input_file("saved.inp", first.map), "");
  // The range written holds both extremes, computed by hand.
  const double smin = std::sqrt(3.0) / 11.6, smax = std::sqrt(40.0) / 11.6;
  for (const std::string& l : lines_of(gdensel_test::read_file("saved.inp")))
    if (l.find("Reflec Srange") != std::string::npos) {
      std::istringstream in(l.substr(l.find("Srange") + 6));
      double lo = 0, hi = 0;
      in >> lo >> hi;
      EXPECT_LE(lo, smin) << l;
      EXPECT_GE(hi, smax) << l;
    }
  const rerun::Run second = rerun::run("saved.inp");
  EXPECT_EQ(second.used, 16);
  EXPECT_EQ(second.map.rho, first.map.rho);
  // A range already at four decimals is written as it is.
  Fourier_Map_Type m = first.map;
  m.s_range = {0.3f, 0.5f};
  ASSERT_EQ(gdensel::write_input_file("typed.inp", m), "");
  EXPECT_NE(gdensel_test::read_file("typed.inp").find(" Reflec Srange     0.3000    0.5000\n"), std::string::npos);
}
