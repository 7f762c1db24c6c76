// A rigid-body refinement from a control file: a neutron pattern generated
// independently (the recovery generator, gemmi |F|^2) from a plain model of
// a C6 ring and an O atom in P 21/c is refined with the ring as one group
// from a perturbed origin, orientation and B; the values come back within
// three standard deviations and the rewritten control file reads back to
// the character. Two runs in one process each build their own groups.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

void run_code(const std::string& code) {
  reset_rigid_body_state();
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

struct Refined {
  double value = -1.0, esd = -1.0;
};
// "  ->  Parameter number    9 : Name   0.56401930E+01( +/-  0.1E-04 )".
Refined final_value(const std::string& out, const std::string& name) {
  Refined r;
  for (const std::string& line : klvr_test::split_lines(out)) {
    const std::size_t k = line.find(" : " + name + " ");
    if (line.find("->  Parameter number") == std::string::npos || k == std::string::npos) continue;
    r.value = std::strtod(line.c_str() + k + 3 + name.size(), nullptr);
    const std::size_t e = line.find("+/-");
    r.esd = e == std::string::npos ? -1.0 : std::strtod(line.c_str() + e + 3, nullptr);
  }
  return r;
}

TEST(RigidBodyRefinement, RingGroupComesBackFromAPerturbedStart) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  klvr_test::write_file("ring_true.pcr", klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  klvr_test::write_file("ring.pcr", klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr")));
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const auto g = klvr_test::run_python("tests/refinement/recovery/make_pattern.py",
                                       {cwd + "ring_true.pcr", cwd + "ring_n.dat", "--seed", "7"});
  ASSERT_EQ(g.status, 0) << g.out << g.err;
  run_code("ring");
  const std::string out = klvr_test::read_file("ring.out");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find("Routine not available"), std::string::npos);
  // True values of the generator's model (angles as the run holds them,
  // in radians).
  struct Want {
    const char* name;
    double value;
  };
  const double deg = M_PI / 180.0;
  const Want wants[] = {{"X_RGB_C1_ph1", 0.25},       {"Y_RGB_C1_ph1", 0.15},       {"Z_RGB_C1_ph1", 0.30},
                        {"ThRGB_C1_ph1", 35.0 * deg}, {"PhRGB_C1_ph1", 20.0 * deg}, {"ChRGB_C1_ph1", 10.0 * deg},
                        {"Biso_C1_ph1", 1.2},         {"Biso_O_ph1", 1.5},          {"X_O_ph1", 0.60}};
  for (const Want& w : wants) {
    const Refined r = final_value(out, w.name);
    ASSERT_GT(r.esd, 0.0) << w.name << "\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_LE(std::abs(r.value - w.value), 3.0 * r.esd) << w.name << " " << r.value << " +/- " << r.esd;
  }
  // The rewritten control file reads back and is written again unchanged.
  const std::string first = klvr_test::read_file("ring.pcr");
  klvr_test::write_file("back.pcr", first);
  init_global_state();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  ASSERT_EQ(rt::open_unit(control_unit, "back.pcr", o), 0);
  run_identity.file_code = rt::ftext(512, "back");
  read_control_file();
  write_control_file(0, 0);
  rt::close_all_units();
  // Only the agreement comments of the run are not written without one.
  const auto model = [](const std::string& text) {
    std::string m;
    for (const std::string& l : klvr_test::split_lines(text)) {
      if (l.rfind("! Current global Chi2", 0) == 0) continue;
      m += l.substr(0, l.find("==> Current R_Bragg")) + "\n";
    }
    return m;
  };
  EXPECT_EQ(model(klvr_test::read_file("back.pcr")), model(first));
}

// Lines of a run's listing that show its groups and its result: the banner,
// the origin lines of the listed groups and the refined values.
std::vector<std::string> group_and_result_lines(const std::string& out) {
  std::vector<std::string> kept;
  for (const std::string& l : klvr_test::split_lines(out))
    if (l.find("Rigid-body-constraints") != std::string::npos || l.rfind(" C  :", 0) == 0 ||
        l.find("->  Parameter number") != std::string::npos)
      kept.push_back(l);
  return kept;
}

// The second of two runs in one process (both of one cycle, so that its
// first cycle number equals the first run's last) builds its groups from
// its own control file, as a run in a fresh process does.
TEST(RigidBodyRefinement, SecondRunInTheProcessBuildsItsOwnGroups) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  klvr_test::write_file("ring_true.pcr", klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const auto g = klvr_test::run_python("tests/refinement/recovery/make_pattern.py",
                                       {cwd + "ring_true.pcr", cwd + "ring_n.dat", "--seed", "7"});
  ASSERT_EQ(g.status, 0) << g.out << g.err;
  std::string pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr"));
  const auto replace = [&pcr](const std::string& from, const std::string& to) {
    const std::size_t k = pcr.find(from);
    ASSERT_NE(k, std::string::npos) << from;
    pcr.replace(k, from.size(), to);
  };
  // One cycle, the group listed.
  replace("\n 40  0.10", "\n  1  0.10");
  replace("1.00000  1.00000   38.000", "1.00000 -1.00000   38.000");
  klvr_test::write_file("seq1.pcr", pcr);
  // The second control file moves and turns the group.
  replace("1.39000   90.000    0.000  0.25600", "1.39000   90.000    0.000  0.21600");
  replace("-1.00000   38.000", "-1.00000   30.000");
  klvr_test::write_file("seq2.pcr", pcr);
  klvr_test::write_file("solo.pcr", pcr);
  reset_rigid_body_state();
  for (const char* code : {"seq1", "seq2"}) {
    run_identity.file_code = rt::ftext(512, code);
    install_run_modules();
    run_refinement(0);
    rt::close_all_units();
  }
  run_code("solo");
  const std::vector<std::string> solo = group_and_result_lines(klvr_test::read_file("solo.out"));
  ASSERT_FALSE(solo.empty());
  EXPECT_NE(std::find(solo.begin(), solo.end(), " C  : 0.216 0.145 0.304    Theta : 0.524  Phi : 0.314  Chi : 0.227"),
            solo.end());
  EXPECT_EQ(group_and_result_lines(klvr_test::read_file("seq2.out")), solo);
}

// A group whose labels change prefix stops the run with status 1 before any
// output, and the control file stays as it was.
TEST(RigidBodyRefinement, BadGroupStopsTheRunAndLeavesTheControlFile) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  klvr_test::write_file("ring_true.pcr", klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const auto g = klvr_test::run_python("tests/refinement/recovery/make_pattern.py",
                                       {cwd + "ring_true.pcr", cwd + "ring_n.dat", "--seed", "7"});
  ASSERT_EQ(g.status, 0) << g.out << g.err;
  std::string pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr"));
  const std::size_t k = pcr.find("\nC3     C");
  ASSERT_NE(k, std::string::npos);
  pcr.replace(k + 1, 2, "O3");
  klvr_test::write_file("bad.pcr", pcr);
  rt::throw_on_stop();
  int code = 0;
  try {
    run_code("bad");
  } catch (const rt::ProgramStopped& e) {
    code = e.code;
  }
  rt::set_stop_handler({});
  rt::close_all_units();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(klvr_test::read_file("bad.pcr"), pcr);
}

}  // namespace
