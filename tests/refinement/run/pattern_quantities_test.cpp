// The powder pattern's own quantities through whole runs of the console
// program on the bundled NaCl example (simulated Cu K-alpha1/K-alpha2
// data, a = 5.6402, lambda 1.54056/1.54439, Ratio 0.5), edited per case:
// every reflection's tick of the profile file on Bragg's law with gemmi's d
// for its own wavelength, a refined wavelength that moves the doublet as a
// whole, and the wavelength set-ups the run refuses or says it cannot use.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

using Edits = std::vector<std::pair<std::string, std::string>>;

std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) text = run_text::replace_once(text, from, to);
  return text;
}

struct Job_Run {
  int status = 0;
  std::string screen, out, prf, pcr;
  fs::path dir;
};

// The example in a fresh folder, its control file edited, run once.
Job_Run run_example(const std::string& name, const Edits& edits) {
  Job_Run r;
  r.dir = fs::current_path() / name;
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  const std::string pcr = edited(klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")), edits);
  klvr_test::write_file((r.dir / "nacl.pcr").string(), pcr);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), r.dir / "nacl.dat");
  const fs::path back = fs::current_path();
  fs::current_path(r.dir);
  const klvr_test::ProcessResult p = klvr_test::run_process("/usr/bin/timeout", {"120", KLVR_TESSARUN, "nacl"}, "");
  fs::current_path(back);
  r.status = p.status;
  r.screen = p.out;
  auto read = [&](const char* f) {
    const fs::path path = r.dir / f;
    return fs::exists(path) ? klvr_test::read_file(path.string()) : std::string();
  };
  r.out = read("nacl.out");
  r.prf = read("nacl.prf");
  r.pcr = read("nacl.pcr");
  return r;
}

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : klvr_test::split_lines(text))
    if (l == line) return true;
  return false;
}

// The true cell and the refinement of the example with the cell fixed at it.
const Edits true_cell = {{"   5.640000   5.640000   5.640000", "   5.640200   5.640200   5.640200"},
                         {"   91.00000   91.00000   91.00000", "    0.00000    0.00000    0.00000"},
                         {"       9    !Number", "       8    !Number"}};

Edits with(Edits a, const Edits& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Tick {
  double pos;
  int h, k, l, component;
};

// The reflection rows of the profile file: position, (h k l), wavelength.
std::vector<Tick> ticks(const std::string& prf) {
  std::vector<Tick> t;
  for (const std::string& line : klvr_test::split_lines(prf)) {
    const std::size_t open = line.find('('), close = line.find(')');
    if (open == std::string::npos || close == std::string::npos || line.find("hkl") != std::string::npos) continue;
    Tick k{};
    std::istringstream(line) >> k.pos;
    std::istringstream(line.substr(open + 1, close - open - 1)) >> k.h >> k.k >> k.l;
    int phase = 0;
    std::istringstream(line.substr(close + 1)) >> phase >> k.component;
    t.push_back(k);
  }
  return t;
}

// The wavelengths of the profile file's second line.
std::pair<double, double> prf_wavelengths(const std::string& prf) {
  const auto lines = klvr_test::split_lines(prf);
  std::pair<double, double> w{0, 0};
  if (lines.size() > 1) {
    int n = 0, points = 0;
    std::istringstream(lines[1]) >> n >> points >> w.first >> w.second;
  }
  return w;
}

// Every tick on Bragg's law for the wavelength of its line, d from gemmi
// for the cubic cell a; returns the number of ticks of the second line.
int expect_ticks_on_bragg(const std::vector<Tick>& t, double a, double l1, double l2, double zero, double tol) {
  std::vector<std::string> args;
  for (int i = 0; i < 3; ++i) args.push_back(std::to_string(a));
  for (int i = 0; i < 3; ++i) args.push_back("90");
  for (const Tick& k : t)
    for (int v : {k.h, k.k, k.l}) args.push_back(std::to_string(v));
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/refinement/run/oracles/bragg_gemmi.py", args);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto ds = klvr_test::split_lines(r.out);
  EXPECT_EQ(ds.size(), t.size());
  int second = 0;
  for (std::size_t i = 0; i < t.size() && i < ds.size(); ++i) {
    const double d = std::stod(ds[i]);
    const double lam = t[i].component == 2 ? l2 : l1;
    second += t[i].component == 2;
    const double want = 2.0 * std::asin(lam / (2.0 * d)) * 180.0 / M_PI + zero;
    EXPECT_NEAR(t[i].pos, want, tol) << t[i].h << ' ' << t[i].k << ' ' << t[i].l << " line " << t[i].component;
  }
  return second;
}

// The refined value and esd of a parameter from the listing's line
// "      ->  Parameter number    9 : Lambda_pat1    0.15405076E+01( +/-    0.26966031E-05 )".
std::pair<double, double> refined(const std::string& out, const std::string& name) {
  std::pair<double, double> v{0, -1};
  for (const std::string& l : klvr_test::split_lines(out)) {
    const std::size_t at = l.find(" : " + name + " ");
    if (at == std::string::npos || l.find("Parameter number") == std::string::npos) continue;
    std::istringstream in(l.substr(at + 3 + name.size()));
    std::string esd;
    in >> v.first;
    const std::size_t pm = l.find("+/-");
    if (pm != std::string::npos) v.second = std::stod(l.substr(pm + 3));
  }
  return v;
}

// One line, a doublet and a refined wavelength: the ticks of both lines on
// Bragg's law; the refined lambda returns to the truth from either side with
// lambda2/lambda1 kept, in the profile file's header as in the positions.
TEST(PatternWavelengths, EveryTickOnBraggsLawAndARefinedWavelengthMovesTheDoublet) {
  const double l1 = 1.54056, l2 = 1.54439, a = 5.6402;
  {
    const Job_Run r = run_example("doublet", true_cell);
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto t = ticks(r.prf);
    ASSERT_GT(t.size(), 20u);
    EXPECT_GT(expect_ticks_on_bragg(t, a, l1, l2, 0.0, 2e-3), 10);
  }
  {
    const Job_Run r = run_example("one_line", with(true_cell, {{" 1.540560 1.544390  0.50000", " 1.540560 1.540560  0.00000"}}));
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(expect_ticks_on_bragg(ticks(r.prf), a, l1, l1, 0.0, 2e-3), 0);
  }
  for (const auto& [name, start] : {std::pair<std::string, double>{"lambda_above", 1.5415},
                                    std::pair<std::string, double>{"lambda_below", 1.5396}}) {
    SCOPED_TRACE(name);
    std::ostringstream l1s, l2s;
    l1s.setf(std::ios::fixed);
    l1s.precision(6);
    l2s.setf(std::ios::fixed);
    l2s.precision(6);
    l1s << start;
    l2s << start * l2 / l1;
    const Job_Run r = run_example(
        name, with(true_cell, {{" 1.540560 1.544390  0.50000", " " + l1s.str() + " " + l2s.str() + "  0.50000"},
                               {"       8    !Number", "       9    !Number"},
                               {"0.000000    0.00   0", l1s.str() + "   91.00   0"}}));
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto [lam, esd] = refined(r.out, "Lambda_pat1");
    ASSERT_GT(esd, 0.0) << "no refined wavelength in the listing";
    EXPECT_LT(std::fabs(lam - l1), 4.0 * esd) << lam << " +/- " << esd;
    const auto [p1, p2] = prf_wavelengths(r.prf);
    EXPECT_NEAR(p1, lam, 1e-5);
    EXPECT_NEAR(p2 / p1, l2 / l1, 1e-5) << p1 << ' ' << p2;
    EXPECT_GT(expect_ticks_on_bragg(ticks(r.prf), a, p1, p2, 0.0, 2e-3), 10);
  }
}

// A doublet whose second line cannot be used: a Lambda2 below zero is
// refused naming the value and the line; Lambda2 equal to Lambda1 or zero
// under a Ratio is said in the listing (the pattern is of one line).
TEST(PatternWavelengths, ASecondLineThatCannotBeUsedIsRefusedOrSaid) {
  const std::string wave_line = " 1.540560 1.544390  0.50000";
  {
    const Job_Run r = run_example("negative_lambda2", {{wave_line, " 1.540560 -1.54439  0.50000"}});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find(" The wavelength Lambda2 of pattern  1 is below zero:  -1.54439"), std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("at line:     18"), std::string::npos) << r.screen;
  }
  for (const char* l2 : {"1.540560", "0.000000"}) {
    const Job_Run r = run_example(std::string("unused_lambda2_") + l2,
                                  with(true_cell, {{wave_line, std::string(" 1.540560 ") + l2 + "  0.50000"}}));
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(
        has_line(r.out, " => Lambda2 is zero or equal to Lambda1: one wavelength, the Alpha2/Alpha1 ratio is not used"))
        << l2;
    EXPECT_EQ(expect_ticks_on_bragg(ticks(r.prf), 5.6402, 1.54056, 1.54056, 0.0, 2e-3), 0);
  }
  // a true doublet says nothing of the kind
  const Job_Run r = run_example("true_doublet", {});
  EXPECT_EQ(r.out.find("Lambda2 is zero or equal"), std::string::npos);
}

}  // namespace
