// The refinement run (Run Tessaro) offscreen (its command lines are tested
// with the model, tests/curvix/model/run/): the built refinement program
// run on a copy of examples/nacl and its profile file read back (checked
// against the file's own rows); runs
// that load nothing (a program that does not start, a profile file left
// by an earlier run, an unreadable one, a cancelled dialog); and the
// child's input, the null device when there is no terminal prefix.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/run/run_programs.h"
#include "curvix/screens/run/win_programs.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/run/run_session.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;

class CurvixRefinementRun : public curvix_run_test::RunSession {
 protected:
  void SetUp() override {
    RunSession::SetUp();
    crv::lastrefinementfile = rt::ftext(512);
    crv::lastrefinementdata = rt::ftext(512);
  }
  void slot_1(const std::string& program) { crv::programtable(1) = rt::ftext(30, program); }
  // The command: pick the control file, then the boxes are kept.
  void run(const fs::path& pcr) {
    on_next_modal([pcr](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      EXPECT_EQ(m.title(), "Tessaro Program");
      m.choose_file(pcr.string());
    });
  }
  // A run expected to fail: its two boxes (the cause, then the handler's).
  void failed_run(const fs::path& pcr) {
    boxes.clear();
    run(pcr);
    expect_box();
    expect_box();
    crv::run_refinement_command();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Error loading PRF file ...");
    EXPECT_EQ(crv::nperfiles, 0);
    EXPECT_FALSE(crv::profileprfloaded);
  }
};

TEST_F(CurvixRefinementRun, RunsTheProgramAndReadsItsProfile) {
  const fs::path d = folder("nacl_run");
  for (const char* f : {"nacl.pcr", "nacl.dat"}) fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), d / f);
  link_program(d, KLVR_TESSARUN, "tessarun", 1);
  run(d / "nacl.pcr");
  crv::run_refinement_command();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_TRUE(crv::profileprfloaded);
  EXPECT_EQ(std::string(rt::trim(crv::lastrefinementfile)), "nacl.pcr");
  EXPECT_EQ(fs::current_path(), d);
  // The profile file's own rows: the count on its second line, then the
  // rows after the column heads.
  std::ifstream in(d / "nacl.prf");
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  int phases = 0, n = 0;
  std::istringstream(line) >> phases >> n;
  while (std::getline(in, line) && line.find("Yobs") == std::string::npos) {
  }
  double first = 0, last = 0;
  for (int i = 1; i <= n && std::getline(in, line); ++i) {
    double x = 0;
    std::istringstream(line) >> x;
    if (i == 1) first = x;
    last = x;
  }
  ASSERT_EQ(crv::profiles(1).npts, n);
  EXPECT_NEAR(crv::profiles(1).x(1), first, 1e-4);
  EXPECT_NEAR(crv::profiles(1).x(n), last, 1e-4);
  EXPECT_GT(last, first);
}

TEST_F(CurvixRefinementRun, FailedRunsLoadNothing) {
  const fs::path d = folder("failed_runs");
  klvr_test::write_file(d / "job.pcr", "COMM job\nNPATT 1 1\n");
  // A program that is not there: its command line in the box.
  slot_1("./missing_program");
  failed_run(d / "job.pcr");
  EXPECT_EQ(boxes[0], "The program could not be started: ./missing_program job  lprompt");

  // A program that runs and writes nothing, beside an old profile file.
  klvr_test::write_file(d / "job.prf", "an old profile\n");
  slot_1("/bin/true");
  failed_run(d / "job.pcr");
  EXPECT_EQ(boxes[0], "PRF file not written by this run");

  // No profile file at all, and one the program writes but nobody can read.
  fs::remove(d / "job.prf");
  failed_run(d / "job.pcr");
  EXPECT_EQ(boxes[0], "PRF File not found");
  const fs::path writer = d / "writer.sh";
  klvr_test::write_file(writer, "#!/bin/sh\necho garbage > \"$1.prf\"\n");
  fs::permissions(writer, fs::perms::owner_all);
  slot_1("./" + writer.filename().string());
  failed_run(d / "job.pcr");
  EXPECT_EQ(boxes[0], "Unknown PRF Format");

  // The dialog cancelled.
  boxes.clear();
  on_next_modal([](Modal& m) { m.cancel(); });
  expect_box();
  crv::run_refinement_command();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Error loading PRF file ...");
}

// A .new file is copied over the .pcr of its name (.NEW too, .New not);
// a .dat beside it is the data argument, else the data dialog's file.
TEST_F(CurvixRefinementRun, NewFilesAndTheDataDialog) {
  const fs::path d = folder("new_files");
  const fs::path writer = d / "args.sh";
  klvr_test::write_file(writer, "#!/bin/sh\necho \"$@\" > args.txt\n");
  fs::permissions(writer, fs::perms::owner_all);
  slot_1("./" + writer.filename().string());
  struct Case {
    const char* file;
    bool copied;
  };
  for (const Case c : {Case{"a.new", true}, Case{"b.NEW", true}, Case{"c.New", false}}) {
    const std::string stem = fs::path(c.file).stem().string();
    klvr_test::write_file(d / c.file, "COMM new\nNPATT 1 1\n");
    fs::remove(d / (stem + ".pcr"));
    failed_run(d / c.file);
    EXPECT_EQ(fs::exists(d / (stem + ".pcr")), c.copied) << c.file;
    EXPECT_EQ(klvr_test::read_file(d / "args.txt"), stem + " lprompt\n");
  }
  klvr_test::write_file(d / "e.pcr", "COMM e\n!Job\n0\n");
  klvr_test::write_file(d / "e.dat", "1 2\n");
  failed_run(d / "e.pcr");
  EXPECT_EQ(klvr_test::read_file(d / "args.txt"), "e e lprompt\n");
  fs::remove(d / "e.dat");
  klvr_test::write_file(d / "other.xrdml", "x\n");
  run(d / "e.pcr");
  on_next_modal([&d](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file((d / "other.xrdml").string());
  });
  expect_box();
  expect_box();
  crv::run_refinement_command();
  EXPECT_EQ(klvr_test::read_file(d / "args.txt"), "e other.xrdml lprompt\n");
  EXPECT_EQ(std::string(rt::trim(crv::lastrefinementdata)), (d / "other.xrdml").string());
}

// Without a terminal prefix the child reads the null device: a program
// reading its input to the end ends at once although this process's input
// is a pipe held open.
TEST_F(CurvixRefinementRun, TheChildReadsTheNullDevice) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const int saved = ::dup(0);
  ::dup2(p[0], 0);
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = crv::start_program("/bin/cat", true);
  ::dup2(saved, 0);
  ::close(saved);
  ::close(p[0]);
  ::close(p[1]);
  EXPECT_EQ(rc, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

}  // namespace
