// The powder pattern's own quantities through whole runs of the console
// program on the bundled NaCl example (simulated Cu K-alpha1/K-alpha2
// data, a = 5.6402, lambda 1.54056/1.54439, Ratio 0.5), edited per case:
// every reflection's tick of the profile file on Bragg's law with gemmi's d
// for its own wavelength, a refined wavelength that moves the doublet as a
// whole, the wavelength set-ups the run refuses or says it cannot use, and
// the ticks of every file at the maxima of the calculated peaks.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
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

// Runs the program on the control file and data of folder dir.
Job_Run run_in(const fs::path& dir) {
  Job_Run r;
  r.dir = dir;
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

// The example in a fresh folder, its control file edited (its data those
// given, when given), run once.
Job_Run run_example(const std::string& name, const Edits& edits, const std::string& dat = "") {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string pcr = edited(klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")), edits);
  klvr_test::write_file((dir / "nacl.pcr").string(), pcr);
  if (dat.empty()) fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat");
  else
    klvr_test::write_file((dir / "nacl.dat").string(), dat);
  return run_in(dir);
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
// shift: the model's shift of a tick (degrees) by its d and 2theta.
using Tick_Shift = std::function<double(const Tick&, double, double)>;
int expect_ticks_on_bragg(const std::vector<Tick>& t, double a, double l1, double l2, double zero, double tol,
                          const Tick_Shift& shift = nullptr) {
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
    const double tt = 2.0 * std::asin(lam / (2.0 * d)) * 180.0 / M_PI;
    const double want = tt + zero + (shift ? shift(t[i], d, tt) : 0.0);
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

// Shift model -2, one class of reflections by the condition "l = 2n": every
// reflection whose l is even, l = 0 among them, moves by Shift 2 d^2 tan(theta)
// 1e-2 degrees (Shift -3), the others stay on Bragg's law; both lines.
TEST(PatternWavelengths, ShiftConditionsMoveTheirReflectionsOnBothLines) {
  const Edits shift_model = {
      {"   2   0   0   0   0   0   0          0.0000   0   0\n",
       "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
       "   0   0   0   1   0   0      0\n"},
      {"     0.00     0.00     0.00     0.00     0.00     0.00\n! Limits",
       "     0.00     0.00     0.00     0.00     0.00     0.00\n"
       "!   Shift1    Shift2    Shift3    ModS\n"
       "   0.00000   0.00000   0.00000      -2\n"
       "      0.00      0.00      0.00\n"
       "! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code \n"
       "                   0      0      1      2      0    -3.00000     0.000\n"
       "                   0      0      0      0      0     0.00000     0.000\n"
       "! Limits"}};
  const Job_Run r = run_example("shift_l_even", with(true_cell, shift_model));
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto t = ticks(r.prf);
  ASSERT_GT(t.size(), 20u);
  int moved = 0;
  const Tick_Shift shv = [&moved](const Tick& k, double d, double tt) {
    if (k.l % 2 != 0) return 0.0;
    ++moved;
    return -3.0 * 0.02 * d * d * std::tan(tt / 2.0 * M_PI / 180.0);
  };
  expect_ticks_on_bragg(t, 5.6402, 1.54056, 1.54439, 0.0, 2e-3, shv);
  EXPECT_GE(moved, 20);
}

// The numbers that open each line of a file from the line after `head`
// (from the first line when it is empty) up to the line starting with
// `stop`.
std::vector<double> leading_numbers(const std::string& text, const std::string& head, const std::string& stop) {
  std::vector<double> v;
  bool in = head.empty();
  for (const std::string& l : klvr_test::split_lines(text)) {
    if (in && !stop.empty() && l.rfind(stop, 0) == 0) break;
    if (in) {
      std::istringstream f(l);
      double x = 0;
      if (f >> x) v.push_back(x);
    }
    if (!head.empty() && l == head) in = true;
  }
  return v;
}

// The maximum of the calculated profile of the profile file (Prf 3) near
// x: the vertex of the parabola through the highest point within 0.2
// degrees and its two neighbours.
double calculated_maximum(const std::string& prf, double x) {
  std::vector<std::pair<double, double>> pts;
  for (const std::string& l : klvr_test::split_lines(prf)) {
    if (l.find('(') != std::string::npos || l.find('\t') == std::string::npos) continue;
    std::istringstream f(l);
    double t = 0, yo = 0, ycal = 0;
    if (f >> t >> yo >> ycal) pts.emplace_back(t, ycal);
  }
  std::size_t m = 0;
  for (std::size_t i = 1; i + 1 < pts.size(); ++i)
    if (std::fabs(pts[i].first - x) < 0.2 && (m == 0 || pts[i].second > pts[m].second)) m = i;
  if (m == 0) return 0.0;
  const double y0 = pts[m - 1].second, y1 = pts[m].second, y2 = pts[m + 1].second;
  const double step = pts[m + 1].first - pts[m].first;
  return pts[m].first + 0.5 * step * (y0 - y2) / (y0 - 2.0 * y1 + y2);
}

// A pattern calculated with the phase's own zero and displacement terms
// (Zero_ph 0.1, SyCos_ph 0.05, SySin_ph -0.04; one line, no asymmetry):
// every reflection's tick in the profile file stands at the maximum of its
// calculated peak, and the IGOR file (Prf 2), the plot file (Prf 5) and the
// Grace project (Prf 7) tick each where the profile file does.
TEST(PatternWavelengths, EveryFileTicksEachReflectionAtItsCalculatedPeak) {
  const Edits phase_shift = {
      {"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
       "   2   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
      {" 1.540560 1.544390  0.50000", " 1.540560 1.540560  0.00000"},
      {"   0   5    0      0      0", "   0   5    0      0      1"},
      {"     0.00     0.00     0.00     0.00     0.00     0.00\n! Limits",
       "     0.00     0.00     0.00     0.00     0.00     0.00\n"
       "!      Zero_ph      SyCos_ph      SySin_ph\n"
       "   0.100000   0.050000  -0.040000\n"
       "     0.00     0.00     0.00\n"
       "! Limits"}};
  const std::string prf_line = "   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1";
  auto with_prf = [&](const char* code) {
    std::string line = prf_line;
    line[27] = code[0];
    return with(phase_shift, {{prf_line, line}});
  };
  const Job_Run r = run_example("ticks_prf3", with_prf("3"));
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto t = ticks(r.prf);
  ASSERT_GT(t.size(), 10u);
  for (const Tick& k : t) {
    if (k.pos > 100.0) continue;  // the peaks above overlap their neighbours
    EXPECT_NEAR(calculated_maximum(r.prf, k.pos), k.pos, 2e-3) << k.h << ' ' << k.k << ' ' << k.l;
  }
  struct File {
    const char* code;
    const char* name;
    std::string head, stop;
    double half;  // half the last decimal written
  };
  const File files[] = {{"2", "nacl.prf", "WAVES     Phase1, tik1", "END", 5e-4},
                        {"5", "nacl.pl2", "", "", 5e-5},
                        {"7", "nacl.agr", "@type xy", "", 5e-6}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const Job_Run o = run_example(std::string("ticks_prf") + f.code, with_prf(f.code));
    ASSERT_EQ(o.status, 0) << o.screen;
    std::string text = klvr_test::read_file((o.dir / f.name).string());
    // The Grace project's reflections are its last set.
    if (f.code[0] == '7') text = text.substr(text.find("@target G0.S3"));
    const std::vector<double> x = leading_numbers(text, f.head, f.stop);
    ASSERT_EQ(x.size(), t.size());
    for (std::size_t j = 0; j < t.size(); ++j)
      EXPECT_NEAR(x[j], t[j].pos, f.half + 5e-5) << t[j].h << ' ' << t[j].k << ' ' << t[j].l;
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

// ---- backgrounds and excluded regions

// The example's data (20 to 120 degrees by 0.02) with a curved background
// added to its flat one, and the count at x0 (when given) set to spike.
std::string curved_data(double x0 = -1.0, int spike = 0) {
  const auto lines = klvr_test::split_lines(klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  std::vector<long> counts;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    for (long c; in >> c;) counts.push_back(c);
  }
  std::ostringstream out;
  out << lines[0] << '\n' << lines[1] << '\n';
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const double x = 20.0 + 0.02 * static_cast<double>(k);
    long c = counts[k] + std::lround(150.0 * std::exp(-(x - 20.0) / 30.0) + 40.0 * std::sin(x / 15.0));
    if (x0 >= 0.0 && std::fabs(x - x0) < 1e-6) c = spike;
    out << (c < 10 ? "       " : "      ") << c << ((k + 1) % 10 == 0 ? "\n" : "");
  }
  out << '\n';
  return out.str();
}

struct Point {
  double pos, height, code;
};

// The background points of the control file's first pattern.
std::vector<Point> background_points(const std::string& pcr) {
  std::vector<Point> pts;
  bool in = false;
  for (const std::string& l : klvr_test::split_lines(pcr)) {
    if (l.rfind("!2Theta/TOF/E(Kev)   Background", 0) == 0) {
      in = true;
      continue;
    }
    if (!in) continue;
    if (l.rfind("!", 0) == 0) break;
    Point p{0, 0, -1};
    std::istringstream(l) >> p.pos >> p.height >> p.code;
    pts.push_back(p);
  }
  return pts;
}

// Abscissa, Ycal and Backg of the profile file's point rows.
struct Prf_Point {
  double x, ycal, backg;
};
std::vector<Prf_Point> prf_points(const std::string& prf) {
  std::vector<Prf_Point> v;
  for (const std::string& l : klvr_test::split_lines(prf)) {
    if (l.find('(') != std::string::npos || l.find('\t') == std::string::npos || l.find("Yobs") != std::string::npos)
      continue;
    std::string t = l;
    for (char& c : t)
      if (c == '\t') c = ' ';
    Prf_Point p{};
    double yobs = 0, diff = 0;
    if (std::istringstream(t) >> p.x >> yobs >> p.ycal >> diff >> p.backg) v.push_back(p);
  }
  return v;
}

const std::string points_header = "    20.0000   0.020000   120.0000   0.000   0.000\n";
const std::string polynomial_block =
    "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n"
    "     100.000       0.000       0.000       0.000       0.000       0.000\n"
    "       21.00        0.00        0.00        0.00        0.00        0.00\n";
const std::string six_points =
    "        22.00      250.00       21.00\n"
    "        35.00      200.00      101.00\n"
    "        55.00      160.00      111.00\n"
    "        75.00      140.00      121.00\n"
    "        95.00      130.00      131.00\n"
    "       120.00      120.00      141.00\n";

Edits points_background(int nba) {
  std::ostringstream job;
  job << "   0   5" << (nba < 0 ? "  " : "   ") << nba << "   1";
  return {{"   0   5   0   1", job.str()},
          {points_header, points_header + six_points},
          {polynomial_block, ""},
          {"       9    !Number", "      14    !Number"}};
}

// Background points refined, linear (Nba 6) and by cubic splines (Nba -6):
// the background of the profile file is the model through the refined
// heights (the natural spline by scipy for -6), the rewritten control file
// keeps every point's code, and a run from it refines the same parameters
// to the same heights.
TEST(PatternBackgrounds, RefinedPointsFollowTheirModelAndReadBackWithTheirCodes) {
  const std::string dat = curved_data();
  for (const int nba : {6, -6}) {
    SCOPED_TRACE(nba);
    const Job_Run r = run_example(nba < 0 ? "spline_points" : "linear_points", points_background(nba), dat);
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto pts = background_points(r.pcr);
    ASSERT_EQ(pts.size(), 6u) << r.pcr;
    // every height refined (the automatic numbering gives their codes anew)
    for (std::size_t j = 0; j < 6; ++j) EXPECT_GT(pts[j].code, 1.0) << "point " << j + 1;
    EXPECT_NE(r.pcr.find("      14    !Number of refined parameters"), std::string::npos);

    // the profile file's background, at the first point pure background
    const auto pp = prf_points(r.prf);
    ASSERT_GT(pp.size(), 4000u);
    const double offset = pp[0].ycal - pp[0].backg;
    std::vector<double> want(pp.size());
    if (nba < 0) {
      std::vector<std::string> args{"6"};
      for (const Point& p : pts) args.push_back(std::to_string(p.pos));
      for (const Point& p : pts) args.push_back(std::to_string(p.height));
      for (std::size_t k = 0; k < pp.size(); k += 7) args.push_back(std::to_string(pp[k].x));
      const auto o = klvr_test::run_python("tests/refinement/run/oracles/natural_spline.py", args);
      ASSERT_EQ(o.status, 0) << o.err;
      const auto v = klvr_test::split_lines(o.out);
      for (std::size_t k = 0, n = 0; k < pp.size() && n < v.size(); k += 7, ++n)
        want[k] = pp[k].x <= pts[0].pos ? pts[0].height : std::stod(v[n]);
    } else {
      for (std::size_t k = 0; k < pp.size(); k += 7) {
        std::size_t j = 1;
        while (j + 1 < pts.size() && pts[j].pos < pp[k].x) ++j;
        const double u = std::max(0.0, (pp[k].x - pts[j - 1].pos) / (pts[j].pos - pts[j - 1].pos));
        want[k] = pts[j - 1].height + u * (pts[j].height - pts[j - 1].height);
      }
    }
    double worst = 0.0;
    for (std::size_t k = 0; k < pp.size(); k += 7) worst = std::max(worst, std::fabs(pp[k].backg + offset - want[k]));
    // the file's background and the offset each in one decimal; spline and
    // straight lines through the same heights differ by up to 10 counts
    EXPECT_LT(worst, 0.11) << "largest difference from the model through the refined heights";

    // a run from the rewritten file refines the same parameters and stays
    const Job_Run again = run_in(r.dir);
    ASSERT_EQ(again.status, 0) << again.screen;
    const auto pts2 = background_points(again.pcr);
    ASSERT_EQ(pts2.size(), 6u);
    for (std::size_t j = 0; j < 6; ++j) {
      EXPECT_EQ(pts2[j].code, pts[j].code) << "point " << j + 1;
      const auto [h, esd] = refined(again.out, "Bck_" + std::to_string(j) + "_pat1");
      EXPECT_GT(esd, 0.0) << "height " << j + 1 << " not refined again";
      EXPECT_NEAR(pts2[j].height, pts[j].height, 0.05 * esd + 1e-3) << "point " << j + 1;
    }
  }
}

// An excluded region's points, bounds included, are out of the fit, the
// counts and every sum: a spike on the upper bound of the region 0 - 20
// (the first point) and on the bounds of an inner region changes nothing
// the run writes; the bounds are rewritten as read.
TEST(PatternExcludedRegions, PointsOnTheBoundsAreOutOfEverythingAndBoundsReadBack) {
  const Edits two_regions = {{"   0   5   0   1", "   0   5   0   2"},
                             {"        0.00       20.00\n", "        0.00       20.00\n      55.005      55.52\n"}};
  const Job_Run plain = run_example("regions_plain", two_regions, curved_data());
  ASSERT_EQ(plain.status, 0) << plain.screen;
  EXPECT_NE(plain.pcr.find("        0.00       20.00\n      55.005       55.52\n"), std::string::npos) << plain.pcr;
  for (const double x0 : {20.0, 55.52}) {
    SCOPED_TRACE(x0);
    const Job_Run spiked = run_example("regions_spiked", two_regions, curved_data(x0, 50000));
    ASSERT_EQ(spiked.status, 0) << spiked.screen;
    EXPECT_EQ(run_text::without_clock(spiked.pcr), run_text::without_clock(plain.pcr));
  }
  // N-P+C counts the points outside the regions: 5001 less the first and
  // the 26 of 55.02 .. 55.52, less the 9 parameters
  EXPECT_NE(plain.out.find(" => N-P+C:  4965"), std::string::npos);
}

// Input that cannot mean what it says is refused at its line, naming the
// value: a region given high bound first, background points out of order.
TEST(PatternExcludedRegions, ReversedRegionsAndUnorderedPointsAreRefused) {
  struct Case {
    const char* name;
    Edits edits;
    std::string message, line;
  };
  Edits unordered = points_background(-6);
  unordered[1].second = points_header + "        20.00      250.00       21.00\n"
                                        "        55.00      200.00      101.00\n"
                                        "        35.00      160.00      111.00\n"
                                        "        75.00      140.00      121.00\n"
                                        "        95.00      130.00      131.00\n"
                                        "       120.00      120.00      141.00\n";
  const Case cases[] = {
      {"reversed_region",
       {{"   0   5   0   1", "   0   5   0   2"}, {"        0.00       20.00\n", "        0.00       20.00\n   45.00   40.00\n"}},
       " The excluded region 2 of pattern  1 runs backwards: 45.0000 to 40.0000",
       "at line:     27"},
      {"unordered_points", unordered, " The background point 3 of pattern  1 at 35.0000 is not beyond the point before it at 55.0000",
       "at line:     26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Job_Run r = run_example(c.name, c.edits);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(c.line), std::string::npos) << r.screen;
  }
}

}  // namespace
