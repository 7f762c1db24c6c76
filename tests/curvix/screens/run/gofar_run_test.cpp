// Run Gofar (40207) offscreen: the built Gofar on a copy of
// examples/gofar, its G(r) profile file read back and checked against the
// file's own columns (G in thousandths); a name without an extension refused; a Gofar that
// leaves nothing new loading nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/run/run_programs.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/run/run_session.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;

class CurvixGofarRun : public curvix_run_test::RunSession {
 protected:
  void SetUp() override {
    RunSession::SetUp();
    dir = folder("gofar_run");
    fs::copy_file(klvr_test::source_path("examples/gofar/nacl.qzf"), dir / "nacl.qzf");
    link_program(dir, KLVR_GOFAR, "gofar", 12);
  }
  fs::path dir;
};

TEST_F(CurvixGofarRun, RunsGofarAndReadsItsPdf) {
  on_next_modal([this](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Run Gofar program");
    m.choose_file((dir / "nacl.qzf").string());
  });
  crv::run_gofar_command();
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_TRUE(crv::profileprfloaded);
  // The file's own columns: r and Gobs after the NPOINTS and legend lines.
  std::ifstream in(dir / "nacl.prf");
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.rfind("NPOINTS:", 0) == 0) {
      std::istringstream(line.substr(8)) >> n;
      break;
    }
  std::getline(in, line);
  std::getline(in, line);
  std::vector<double> r, g;
  for (int i = 0; i < n && std::getline(in, line); ++i) {
    double a = 0, b = 0;
    std::istringstream(line) >> a >> b;
    r.push_back(a);
    g.push_back(b);
  }
  ASSERT_EQ(n, 1951);
  ASSERT_EQ(crv::profiles(1).npts, n);
  // The plot holds G(r) in thousandths.
  for (int i : {1, n / 2, n}) {
    EXPECT_NEAR(crv::profiles(1).x(i), r[i - 1], 1e-5) << i;
    EXPECT_NEAR(crv::profiles(1).y(i), 1000.0 * g[i - 1], 1e-3) << i;
  }
}

TEST_F(CurvixGofarRun, RunsThatLoadNothing) {
  fs::current_path(dir);
  // No extension: no profile name can be formed, nothing is started.
  expect_box();
  expect_box();
  crv::run_pdf_command("nacl");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "The QZF file name has no extension: nacl");
  EXPECT_EQ(boxes[1], "Error loading PRF file ...");
  EXPECT_FALSE(fs::exists(dir / "nacl.prf"));
  // A Gofar that writes nothing beside an old profile file.
  klvr_test::write_file(dir / "nacl.prf", "old\n");
  crv::programtable(12) = rt::ftext(30, "/bin/true");
  boxes.clear();
  expect_box();
  expect_box();
  crv::run_pdf_command((dir / "nacl.qzf").string());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "PRF file not written by this run");
  EXPECT_EQ(crv::nperfiles, 0);
  EXPECT_FALSE(crv::profileprfloaded);
}

}  // namespace
