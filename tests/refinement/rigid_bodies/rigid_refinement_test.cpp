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
#include <sstream>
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

// The neutron pattern ring_n.dat of the generator's model in `model` (a
// control file of free atoms), written beside it as ring_true.pcr.
void make_ring_pattern(const std::string& model) {
  klvr_test::write_file("ring_true.pcr", model);
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const auto g = klvr_test::run_python("tests/refinement/recovery/make_pattern.py",
                                       {cwd + "ring_true.pcr", cwd + "ring_n.dat", "--seed", "7"});
  ASSERT_EQ(g.status, 0) << g.out << g.err;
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

// "  ->  Parameter number    6   -> Symbolic Name:  ThRGB_C1_ph1    0.38000000E+02".
double initial_value(const std::string& out, const std::string& name) {
  for (const std::string& line : klvr_test::split_lines(out)) {
    const std::size_t k = line.find("-> Symbolic Name:");
    if (k == std::string::npos) continue;
    const std::size_t n = line.find(" " + name + " ", k);
    if (n != std::string::npos) return std::strtod(line.c_str() + n + name.size() + 1, nullptr);
  }
  return -1.0;
}

TEST(RigidBodyRefinement, RingGroupComesBackFromAPerturbedStart) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  make_ring_pattern(klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  if (HasFatalFailure()) return;
  klvr_test::write_file("ring.pcr", klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr")));
  run_code("ring");
  const std::string out = klvr_test::read_file("ring.out");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find("Routine not available"), std::string::npos);
  // Start values of the control file and true values of the generator's
  // model; the listing gives the angles' start and final values and their
  // esds in degrees, as the file gives them.
  struct Want {
    const char* name;
    double start, value;
  };
  const Want wants[] = {{"X_RGB_C1_ph1", 0.256, 0.25}, {"Y_RGB_C1_ph1", 0.145, 0.15}, {"Z_RGB_C1_ph1", 0.304, 0.30},
                        {"ThRGB_C1_ph1", 38.0, 35.0},  {"PhRGB_C1_ph1", 18.0, 20.0},  {"ChRGB_C1_ph1", 13.0, 10.0},
                        {"Biso_C1_ph1", 1.6, 1.2},     {"Biso_O_ph1", 1.1, 1.5},      {"X_O_ph1", 0.605, 0.60}};
  for (const Want& w : wants) {
    EXPECT_NEAR(initial_value(out, w.name), w.start, 1e-6) << w.name;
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

// THETA of the group's first atom in a control file (the 7th number after
// the label and type of its line).
double theta_of(const std::string& pcr) {
  for (const std::string& line : klvr_test::split_lines(pcr)) {
    if (line.rfind("C1 ", 0) != 0) continue;
    std::istringstream in(line.substr(15));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v.size() >= 7 ? v[6] : -1.0;
  }
  return -1.0;
}

// A limit on a group's orientation angle in a refinement is read in the
// unit of the angle's line (degrees) and applied to the angle as the cycles
// hold it: a limit around the true angle leaves the refinement where the
// unlimited one ends, a limit the start and the truth are below holds the
// angle at the limit; the listing and the rewritten file give both in
// degrees, the limit line as typed.
TEST(RigidBodyRefinement, LimitOfAGroupAngleIsReadInDegrees) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  make_ring_pattern(klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  if (HasFatalFailure()) return;
  const std::string pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr"));
  klvr_test::write_file("free.pcr", pcr);
  run_code("free");
  const Refined free = final_value(klvr_test::read_file("free.out"), "ThRGB_C1_ph1");
  ASSERT_GT(free.esd, 0.0);
  struct Case {
    const char* code;
    const char* limit;  // the limit line of ThRGB (parameter 6) as typed
    bool binds;
    double held;  // the angle the run ends at when the limit binds
  };
  const Case cases[] = {
      {"inside", "   6     33.0000     37.0000      0.0000   0  ThRGB_C1", false, 0.0},
      {"binds", "   6     40.0000     44.0000      0.0000   0  ThRGB_C1", true, 40.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string text = pcr;
    const std::string flags = "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0";
    const std::string limits = "! Limits for selected parameters :\n";
    ASSERT_NE(text.find(flags), std::string::npos);
    ASSERT_NE(text.find(limits), std::string::npos);
    text.replace(text.find(flags), flags.size(), "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   1");
    text.insert(text.find(limits) + limits.size(), std::string(c.limit) + "\n");
    klvr_test::write_file(std::string(c.code) + ".pcr", text);
    run_code(c.code);
    const std::string out = klvr_test::read_file(std::string(c.code) + ".out");
    const std::string rewritten = klvr_test::read_file(std::string(c.code) + ".pcr");
    const Refined r = final_value(out, "ThRGB_C1_ph1");
    const double theta = theta_of(rewritten);
    if (c.binds) {
      EXPECT_NEAR(r.value, c.held, 1e-4);
      EXPECT_NEAR(theta, c.held, 1e-3);
      EXPECT_NE(out.find("  -> Parameter no.:   6 Fixed to:    40.0000"), std::string::npos);
    } else {
      EXPECT_NEAR(r.value, free.value, 1e-5 * std::abs(free.value));
      EXPECT_NEAR(r.esd, free.esd, 1e-3 * free.esd);
      EXPECT_NEAR(theta, theta_of(klvr_test::read_file("free.pcr")), 1e-3);
      EXPECT_EQ(out.find("gone out of limits"), std::string::npos);
    }
    // The limit line is written back as it was typed.
    EXPECT_NE(rewritten.find(std::string(c.limit) + "            \n"), std::string::npos) << rewritten;
  }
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
  make_ring_pattern(klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  if (HasFatalFailure()) return;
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

// The lines of a listing that hold a text, each with the line after it.
std::vector<std::string> lines_with(const std::string& text, const std::string& head) {
  std::vector<std::string> kept;
  const std::vector<std::string> ls = klvr_test::split_lines(text);
  for (std::size_t i = 0; i < ls.size(); ++i)
    if (ls[i].find(head) != std::string::npos) kept.push_back(ls[i] + "\n" + (i + 1 < ls.size() ? ls[i + 1] : ""));
  return kept;
}

// Label, U and occupancy of every row of the CIF's atom loop.
struct Cif_Atom {
  std::string label, adp;
  double u = 0.0, u_esd = 0.0, occ = 0.0;
};
std::vector<Cif_Atom> cif_atoms(const std::string& cif) {
  std::vector<Cif_Atom> atoms;
  bool in_loop = false;
  for (const std::string& l : klvr_test::split_lines(cif)) {
    if (l.find("_atom_site_type_symbol") != std::string::npos) {
      in_loop = true;
      continue;
    }
    if (!in_loop) continue;
    if (l.empty() || l[0] == '_' || l[0] == '#' || l.find("loop_") != std::string::npos) {
      if (!atoms.empty()) break;
      continue;
    }
    std::vector<std::string> w;
    std::size_t k = 0;
    while ((k = l.find_first_not_of(' ', k)) != std::string::npos) {
      const std::size_t e = l.find(' ', k);
      w.push_back(l.substr(k, e - k));
      k = e;
    }
    if (w.size() < 8) continue;
    Cif_Atom a;
    a.label = w[0];
    a.u = std::strtod(w[4].c_str(), nullptr);
    const std::size_t p = w[4].find('(');
    if (p != std::string::npos) {
      const std::size_t dot = w[4].find('.');
      const int decimals = static_cast<int>(p - dot - 1);
      a.u_esd = std::strtod(w[4].c_str() + p + 1, nullptr) * std::pow(10.0, -decimals);
    }
    a.occ = std::strtod(w[5].c_str(), nullptr);
    a.adp = w[6];
    atoms.push_back(a);
  }
  return atoms;
}

// The ring as a rigid body and the same structure as free atoms give the
// same content: each atom's multiplicity and occupancy, the ATZ and the
// density are those of the positions (the ring's atom lines hold (0, 0, 0)
// placeholders, a special position of P 21/c), and the O atom, a plain atom
// of the rigid-body phase whose betas are not in use, is written with the
// Uiso of its refined B.
TEST(RigidBodyRefinement, RigidAndFreeRunsGiveTheSameContentAndDisplacements) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  std::string free_pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr"));
  std::string rigid_pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_n_rigid.pcr"));
  const auto cif_requested = [](std::string& pcr) {
    const std::string from = "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0";
    const std::size_t k = pcr.find(from);
    ASSERT_NE(k, std::string::npos);
    pcr.replace(k, from.size(), "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1");
  };
  cif_requested(free_pcr);
  cif_requested(rigid_pcr);
  make_ring_pattern(free_pcr);
  if (HasFatalFailure()) return;
  klvr_test::write_file("free.pcr", free_pcr);
  klvr_test::write_file("rigid.pcr", rigid_pcr);
  run_code("free");
  run_code("rigid");
  const std::string free_out = klvr_test::read_file("free.out"), rigid_out = klvr_test::read_file("rigid.out");
  for (const char* head : {" => The suggested value of ATZ is", " => The density (volumic mass) of the compound",
                           " => The chemical content of the unit cell is"}) {
    const auto want = lines_with(free_out, head);
    ASSERT_FALSE(want.empty()) << head;
    EXPECT_EQ(lines_with(rigid_out, head), want) << head;
  }
  // ATZ of the rewritten control files: the phase line after its heading.
  const auto atz = [](const std::string& pcr) {
    const std::vector<std::string> ls = klvr_test::split_lines(pcr);
    for (std::size_t i = 0; i + 1 < ls.size(); ++i)
      if (ls[i].rfind("!Nat Dis Ang Jbt", 0) == 0) {
        std::vector<double> v;
        const char* c = ls[i + 1].c_str();
        char* e = nullptr;
        for (double x = std::strtod(c, &e); e != c; x = std::strtod(c, &e)) {
          v.push_back(x);
          c = e;
        }
        return v.size() > 7 ? v[7] : -1.0;
      }
    return -1.0;
  };
  EXPECT_GT(atz(klvr_test::read_file("free.pcr")), 300.0);
  EXPECT_EQ(atz(klvr_test::read_file("rigid.pcr")), atz(klvr_test::read_file("free.pcr")));
  const std::vector<Cif_Atom> free_atoms = cif_atoms(klvr_test::read_file("free.cif"));
  const std::vector<Cif_Atom> rigid_atoms = cif_atoms(klvr_test::read_file("rigid.cif"));
  ASSERT_EQ(free_atoms.size(), 7u);
  ASSERT_EQ(rigid_atoms.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const Cif_Atom &f = free_atoms[i], &r = rigid_atoms[i];
    EXPECT_EQ(r.adp, "Uiso") << r.label;
    EXPECT_EQ(r.occ, 1.0) << r.label;
    EXPECT_EQ(f.occ, 1.0) << f.label;
    // The free run holds the generator's B (C 1.2, O 1.5); the rigid run
    // refines it back.
    EXPECT_NEAR(r.u, f.u, std::max(3.0 * r.u_esd, 1e-5)) << r.label << " " << r.u << " +/- " << r.u_esd;
  }
  EXPECT_GT(rigid_atoms[6].u_esd, 0.0);
}

// A group whose labels change prefix stops the run with status 1 before any
// output, and the control file stays as it was.
// A search over the orientation angles of a group, whatever the limit
// lines call them: the limits given in degrees are turned into radians in
// both searches, so that the angles are drawn within them and written back
// within them (in degrees) in the files of best solutions.
TEST(RigidBodyRefinement, SearchedAnglesStayWithinTheirLimitsInBothSearches) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  const std::string pcr = klvr_test::read_file(klvr_test::source_path(dir + "ring_search.pcr"));
  const std::string mc_lines = "! Nconfg   Nsolu  Num_Ref  Nscalef\n     500       3       0       1\n";
  const std::string sa_lines =
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
      "   5.000   0.900   0.100        5        2        0       4711\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n      20       3       0       1       0\n"
      "! ISwap     Var-Real/Imag\n       0       0\n";
  ASSERT_NE(pcr.find(mc_lines), std::string::npos);
  for (const int cry : {2, 3}) {
    SCOPED_TRACE("Cry " + std::to_string(cry));
    std::string text = pcr;
    if (cry == 3) {
      text.replace(text.find(mc_lines), mc_lines.size(), sa_lines);
      text.replace(text.find("   1   0   0   2   2   0   0"), 28, "   1   0   0   2   3   0   0");
    }
    klvr_test::write_file("ring_search.pcr", text);
    klvr_test::write_file("ring_search.int", klvr_test::read_file(klvr_test::source_path(dir + "ring_search.int")));
    run_code("ring_search");
    const std::string out = klvr_test::read_file("ring_search.out");
    std::size_t warnings = 0;
    for (std::size_t k = out.find("Angular parameters changed internally to radians"); k != std::string::npos;
         k = out.find("Angular parameters changed internally to radians", k + 1))
      ++warnings;
    EXPECT_EQ(warnings, 2u);
    int solutions = 0;
    for (int j = 1; j <= 3; ++j) {
      const std::string name = "ring_search.so" + std::to_string(j);
      if (!std::filesystem::exists(name)) continue;
      for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(name))) {
        if (line.rfind("C1 ", 0) != 0) continue;
        // THETA and PHI: the 7th and 8th numbers after the label and type.
        std::istringstream in(line.substr(15));
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        ASSERT_GE(v.size(), 8u) << line;
        EXPECT_GE(v[6], 0.0) << line;
        EXPECT_LE(v[6], 180.0) << line;
        EXPECT_GE(v[7], 0.0) << line;
        EXPECT_LE(v[7], 360.0) << line;
        ++solutions;
      }
    }
    EXPECT_GE(solutions, 1);
    for (int j = 1; j <= 9; ++j) std::filesystem::remove("ring_search.so" + std::to_string(j));
  }
}

TEST(RigidBodyRefinement, BadGroupStopsTheRunAndLeavesTheControlFile) {
  const std::string dir = "tests/refinement/rigid_bodies/fixtures/";
  make_ring_pattern(klvr_test::read_file(klvr_test::source_path(dir + "ring_n_true.pcr")));
  if (HasFatalFailure()) return;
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
