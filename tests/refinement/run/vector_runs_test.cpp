// What a phase with propagation vectors takes from its vector, run as a user
// runs tessarun (a child process in a folder of its own):
// - the phases k'.t that a symbol gives the images of the moments follow the
//   refined vector: a noise-free pattern the program calculated, refined from
//   a start off the truth and again from the file that run rewrote, ends at
//   the truth both times (the phases had stayed at the starting k);
// - a vector equal to its opposite (k = 1/2) is decided once for the run and
//   refused when refined; a vector started off that point refines to the
//   truth, and again from its rewritten file;
// - a vector of the lattice (0 0 0, or 0 0 1 in a primitive lattice) gives
//   the moments' intensities as no vector (Nvk 0) does;
// - a displacement wave at a k that is not a simple fraction gives the
//   satellites of that k: each shell against the average over the modulation
//   (tests/refinement/run/oracles/modulated_shells.py, superspace mode);
// - a Laue number that does not fit the operators listed is refused at its
//   line, naming their class, and the control file stays as it was.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/invariance_runs.h"
#include "tests/refinement/run/magnetic_run.h"
#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using magnetic_run::fixed;
using Vec = std::array<double, 3>;

fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

klvr_test::ProcessResult run(const fs::path& dir, const std::string& code, const std::string& pcr) {
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {code});
  fs::current_path(back);
  return r;
}

// The head of the magnetic run tests as a refinement of data (Job 1), NCY
// cycles, the control file rewritten (Pcr 1) and the profile file in
// columns (Prf 3).
std::string head(int ncy, int refined) {
  std::string t = magnetic_run::head;
  t = run_text::replace_once(t, "\n   3   5   1   0", "\n   1   5   1   0");
  t = run_text::replace_once(t, "\n   0   0   1   0   0   0   4   0   0   1   0",
                             "\n   0   0   1   0   1   0   4   0   0   3   0");
  t = run_text::replace_once(t, "\n  1  0.10", "\n" + fixed(ncy, 3, 0) + "  0.01");
  return run_text::replace_once(t, "       0    !Number", fixed(refined, 8, 0) + "    !Number");
}

// Fe1 at (0.1, 0.2, 0.3) in a group by its symbol with magnetic symmetry
// (Jbt 10), a real moment R with MagPh along vector k; refined: the scale,
// R, the components of k whose code is set and MagPh when asked.
struct Moment_Model {
  const char* symbol = "P 1 21 1";
  const char* time_reversal = "  1  1";
  Vec r{1.5, 0.5, 1.0};
  Vec k{0.0, 0.3, 0.0};
  double magph = 0.0;
  double scale = 50.0;
  bool refined = false;
  std::array<bool, 3> k_refined{};
  bool magph_refined = false;
  int ncy = 1;
};

std::string moment_file(const Moment_Model& m) {
  int n = m.refined ? 4 : 0;
  std::array<int, 3> kc{};
  for (int c = 0; c < 3; ++c)
    if (m.k_refined[static_cast<std::size_t>(c)]) kc[static_cast<std::size_t>(c)] = 10 * ++n + 1;
  const int magph_code = m.magph_refined ? 10 * ++n + 1 : 0;
  const std::string symbol(m.symbol);
  std::string t = head(m.ncy, n) + "   1   0   0 0.0 0.0 1.0  10   0   0   0   0          0.000   1   5   0\n!\n" +
                  symbol + std::string(21 - symbol.size(), ' ') +
                  "Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n" + m.time_reversal +
                  "\n"
                  "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n"
                  "Fe1    MFE3     1  0    0.10000   0.20000   0.30000   0.00000   1.00000    1    0\n"
                  "                            0.00      0.00      0.00      0.00      0.00\n  ";
  for (double v : m.r) t += fixed(v, 10, 5);
  t += "   0.00000   0.00000   0.00000" + fixed(m.magph, 10, 5) + " <-MagPar\n";
  t += m.refined ? "       21.00     31.00     41.00      0.00      0.00      0.00" + fixed(magph_code, 10, 2) + "\n"
                 : "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  std::string profile = magnetic_run::profile(m.scale);
  if (m.refined) profile = run_text::replace_once(profile, "\n     0.00000     0.000", "\n    11.00000     0.000");
  t += profile;
  for (double v : {5.0, 6.0, 7.0, 90.0, 100.0, 90.0}) t += fixed(v, 11, 6);
  t += "\n" + magnetic_run::tail + "! Propagation vectors:\n";
  for (double v : m.k) t += fixed(v, 12, 7);
  t += "          Propagation Vector  1\n";
  for (int c : kc) t += fixed(c, 12, 6);
  return t + "\n";
}

constexpr int points = 2201;  // 10 to 120 degrees by 0.05

std::string data_file(const std::string& title, const std::vector<long>& y) {
  std::string t = title + "\n  10.0000  0.0500  120.0000\n";
  for (std::size_t i = 0; i < y.size(); ++i) {
    char field[16];
    std::snprintf(field, sizeof field, "%8ld", y[i]);
    t += field;
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) t += "\n";
  }
  return t;
}

// The pattern of the model, calculated by the program on flat counts and
// rounded.
std::vector<long> calculated_counts(const fs::path& dir, const std::string& pcr) {
  klvr_test::write_file(dir / "calc.dat", data_file("flat", std::vector<long>(points, 100)));
  const klvr_test::ProcessResult r = run(dir, "calc", pcr);
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<long> y;
  for (const double v : invariance_runs::calculated_counts(dir / "calc.prf", points)) y.push_back(std::lround(v));
  EXPECT_EQ(static_cast<int>(y.size()), points);
  return y;
}

using run_text::final_values;
using run_text::Value;
using run_text::Values;

// A refinement from start on the data, then again from the file it
// rewrote.
std::pair<Values, Values> refine_twice(const fs::path& dir, const std::vector<long>& y, const std::string& start) {
  for (const char* code : {"first", "again"})
    klvr_test::write_file(dir / (std::string(code) + ".dat"), data_file("counts of the true model", y));
  const klvr_test::ProcessResult first = run(dir, "first", start);
  EXPECT_EQ(first.status, 0) << first.out;
  const klvr_test::ProcessResult again = run(dir, "again", klvr_test::read_file(dir / "first.pcr"));
  EXPECT_EQ(again.status, 0) << again.out;
  return {final_values(dir / "first.out"), final_values(dir / "again.out")};
}

// The rows of the table: each ends at the truth from a start off it, and a
// run from its own result stays there, within a small fraction of the
// standard deviations.
TEST(VectorRuns, ARefinedVectorCarriesWhatTheSetUpFormedFromIt) {
  struct Row {
    const char* name;
    Moment_Model truth, start;
    std::map<std::string, double> true_values;  // a vector component by |k - 1/2| where its opposite is listed
  };
  Moment_Model truth_b, start_b;
  start_b.r = {1.3, 0.7, 0.8};
  start_b.k = {0.0, 0.297, 0.0};
  start_b.refined = true;
  start_b.k_refined = {false, true, false};
  start_b.ncy = 40;
  Moment_Model truth_a = truth_b, start_a = start_b;
  truth_a.k = {0.5004, 0.0, 0.0};
  start_a.k = {0.4999, 0.0, 0.0};
  start_a.k_refined = {true, false, false};
  // The same with the centre, its time reversal +1 and -1, and MagPh
  // refined from 0.13 (it had ended 3 of its standard deviations off).
  Moment_Model truth_m = truth_b, start_m = start_b;
  truth_m.symbol = start_m.symbol = "P 1 21/m 1";
  truth_m.time_reversal = start_m.time_reversal = "  1  1  1";
  truth_m.magph = 0.1;
  start_m.magph = 0.13;
  start_m.magph_refined = true;
  Moment_Model truth_r = truth_m, start_r = start_m;
  truth_r.time_reversal = start_r.time_reversal = "  1  1 -1";
  const std::map<std::string, double> with_phase = {{"Scale_ph1_pat1", 50.0}, {"Rx_Fe1_ph1", 1.5},
                                                    {"Ry_Fe1_ph1", 0.5},      {"Rz_Fe1_ph1", 1.0},
                                                    {"Ky_1_ph1", 0.3},        {"Mphas_Fe1_ph1", 0.1}};
  const std::vector<Row> rows = {
      // The 2_1 along b gives its image the phase k'.t = ky / 2: 0.1485 at
      // the start, 0.1500 at the truth.
      {"operator phases of the symbol",
       truth_b,
       start_b,
       {{"Scale_ph1_pat1", 50.0}, {"Rx_Fe1_ph1", 1.5}, {"Ry_Fe1_ph1", 0.5}, {"Rz_Fe1_ph1", 1.0}, {"Ky_1_ph1", 0.3}}},
      {"operator phases of the symbol with its centre", truth_m, start_m, with_phase},
      {"operator phases of the symbol with a centre that reverses time", truth_r, start_r, with_phase},
      // Near k = 1/2: its satellites H + k and H - k stay two.
      {"a vector near its opposite",
       truth_a,
       start_a,
       {{"Scale_ph1_pat1", 50.0}, {"Rx_Fe1_ph1", 1.5}, {"Ry_Fe1_ph1", 0.5}, {"Rz_Fe1_ph1", 1.0}, {"Kx_1_ph1", 0.0004}}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path dir = fresh_dir("vector_row" + std::to_string(++n));
    const std::vector<long> y = calculated_counts(dir, moment_file(row.truth));
    const auto [first, again] = refine_twice(dir, y, moment_file(row.start));
    ASSERT_EQ(first.size(), row.true_values.size());
    for (const auto& [name, truth] : row.true_values) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(first.count(name) && again.count(name));
      const Value a = first.at(name), b = again.at(name);
      ASSERT_GT(a.sigma, 0.0);
      EXPECT_LT(std::fabs(b.value - a.value), 0.05 * a.sigma) << a.value << " " << b.value;
      // k = 0.5 - 0.0004 describes the structure of 0.5 + 0.0004.
      const double v = name[0] == 'K' && truth < 0.01 ? std::fabs(a.value - 0.5) : a.value;
      EXPECT_LT(std::fabs(v - truth), 0.15 * a.sigma) << a.value;
    }
  }

  // At k = 1/2 itself the intensities do not change with k to first order:
  // refining it is refused by name, and the file stays as it was.
  // The same within the 5e-6 of it by which the reflection list and the
  // kernels take a vector for its opposite.
  const fs::path dir = fresh_dir("vector_at_half");
  klvr_test::write_file(dir / "half.dat", data_file("flat", std::vector<long>(points, 100)));
  for (double kx : {0.5, 0.499997}) {
    SCOPED_TRACE(kx);
    Moment_Model at_half = start_a;
    at_half.k = {kx, 0.0, 0.0};
    const std::string pcr = moment_file(at_half);
    const klvr_test::ProcessResult r = run(dir, "half", pcr);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Propagation vector 1 of phase 1 equals its opposite (k = -k): it cannot be refined"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(klvr_test::read_file(dir / "half.pcr"), pcr);
  }
}

// ---------------------------------------------------------------------------
// A vector of the lattice
// ---------------------------------------------------------------------------

// The four Mn moments of a 4b site of P n m a written out in P -1 (Cen 2) or
// P 1 (Cen 1) by one operator, as a magnetic phase alone (Jbt 1) or with
// its crystal (Jbt 10); no vector, or one vector.
std::string manganese_file(int jbt, int cen, const std::vector<Vec>& vectors) {
  const std::array<Vec, 4> x = {Vec{0.0, 0.0, 0.5}, Vec{0.5, 0.0, 0.0}, Vec{0.0, 0.5, 0.5}, Vec{0.5, 0.5, 0.0}};
  const std::array<Vec, 4> m = {Vec{1.0, 2.0, 0.5}, Vec{-1.0, -2.0, 0.5}, Vec{-1.0, 2.0, -0.5}, Vec{1.0, -2.0, -0.5}};
  std::string t = magnetic_run::head + "   4   0   0 0.0 0.0 1.0" + fixed(jbt, 4, 0) +
                  "   0  -1   0   0          0.000" + fixed(double(vectors.size()), 4, 0) + "   5   0\n!\n" +
                  std::string(cen == 2 ? "P -1" : "P 1") +
                  "                     <--Space group symbol\n!Nsym Cen Laue MagMat\n   1" + fixed(cen, 4, 0) +
                  "   1   1\nSYMM x,y,z\nMSYM u,v,w,0.0\n"
                  "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n";
  for (std::size_t a = 0; a < 4; ++a) {
    std::string coords;
    for (double v : x[a]) coords += fixed(v, 10, 5);
    std::string moment;
    for (double v : m[a]) moment += fixed(v, 10, 5);
    const std::string label = "Mn" + std::to_string(a + 1) + "    MMN2     1  0 ";
    if (jbt == 1) {
      t += label + coords + "   0.00000   1.00000" + moment +
           "\n      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
           "     0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
           "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    } else {
      t += label + coords +
           "   0.00000   1.00000    1    0\n"
           "                            0.00      0.00      0.00      0.00      0.00\n  " +
           moment +
           "   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
           "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    }
  }
  t += magnetic_run::profile(100.0);
  for (double v : {5.5, 7.6, 5.4, 90.0, 90.0, 90.0}) t += fixed(v, 11, 6);
  t += "\n" + magnetic_run::tail;
  if (!vectors.empty()) {
    t += "! Propagation vectors:\n";
    for (double v : vectors[0]) t += fixed(v, 12, 7);
    t += "          Propagation Vector  1\n    0.000000    0.000000    0.000000\n";
  }
  return t;
}

// Icalc summed over the rows of each position (2 theta to 0.001 degree).
std::map<long, double> by_position(const std::string& out) {
  std::map<long, double> sums;
  for (const std::string& l : klvr_test::split_lines(out)) {
    std::istringstream in(l);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.size() < 15 || !std::isdigit(static_cast<unsigned char>(f[0][0])) || f[1] != "1") continue;
    const std::size_t at = f.size() == 15 ? 8 : f.size() == 18 ? 9 : 0;
    if (at == 0) continue;
    sums[std::lround(std::stod(f[at]) * 1000.0)] += std::stod(f[at + 1]);
  }
  return sums;
}

TEST(VectorRuns, AVectorOfTheLatticeGivesTheMomentsOfNoVector) {
  const fs::path dir = fresh_dir("vector_lattice");
  int n = 0;
  for (int jbt : {1, 10})
    for (int cen : {1, 2}) {
      SCOPED_TRACE("Jbt " + std::to_string(jbt) + ", Cen " + std::to_string(cen));
      auto listing = [&](const std::vector<Vec>& vectors) {
        const std::string code = "mn" + std::to_string(++n);
        const klvr_test::ProcessResult r = run(dir, code, manganese_file(jbt, cen, vectors));
        EXPECT_EQ(r.status, 0) << r.out;
        return by_position(klvr_test::read_file(dir / (code + ".out")));
      };
      const std::map<long, double> none = listing({});
      ASSERT_GT(none.size(), 20u);
      double largest = 0.0;
      for (const auto& [x, i] : none) largest = std::max(largest, i);
      ASSERT_GT(largest, 100.0);
      for (const Vec& k : {Vec{0.0, 0.0, 0.0}, Vec{0.0, 0.0, 1.0}}) {
        SCOPED_TRACE(k[2]);
        const std::map<long, double> with = listing({k});
        for (const auto& [x, i] : none) {
          const auto it = with.find(x);
          EXPECT_NEAR(it == with.end() ? -1.0 : it->second, i, 0.11 + 1e-4 * i) << "2theta " << x / 1000.0;
        }
      }
    }
}

// ---------------------------------------------------------------------------
// A displacement wave at any k
// ---------------------------------------------------------------------------

std::string wave_file(double ky) {
  std::string t = magnetic_run::head +
                  "   1   0   0 0.0 0.0 1.0  15   0   0   0   0          0.000   1   5   0\n!\n"
                  "P 1 21 1                 <--Space group symbol\n"
                  "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki\n"
                  "Fe1    FE       0  0    0.10000   0.20000   0.30000   0.00000   1.00000    0    1\n"
                  "                            0.00      0.00      0.00      0.00      0.00\n"
                  "   0.05000   0.00000   0.20000   0.00000   0.10000   0.00000   0.00000    1    1 <-DepPar\n"
                  "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n" +
                  magnetic_run::profile(100.0);
  for (double v : {5.0, 6.0, 7.0, 90.0, 100.0, 90.0}) t += fixed(v, 11, 6);
  return t + "\n" + magnetic_run::tail + "! Propagation vectors:\n" + fixed(0.0, 12, 7) + fixed(ky, 12, 7) +
         fixed(0.0, 12, 7) + "          Propagation Vector  1\n    0.000000    0.000000    0.000000\n";
}

TEST(VectorRuns, ADisplacementWaveGivesTheSatellitesOfItsOwnVector) {
  const fs::path dir = fresh_dir("vector_wave");
  // 3/10, then vectors the enlarged cell takes from 3/10, 9/29 and 11/35.
  for (double ky : {0.3, 0.3005, 0.31, 0.3137}) {
    SCOPED_TRACE(ky);
    const std::string code = "wave" + std::to_string(std::lround(ky * 1e4));
    const klvr_test::ProcessResult r = run(dir, code, wave_file(ky));
    ASSERT_EQ(r.status, 0) << r.out;
    const magnetic_run::Listing l = magnetic_run::listed(klvr_test::read_file(dir / (code + ".out")), 100.0);
    ASSERT_GT(l.rows.size(), 100u);
    std::ostringstream c;
    c.precision(17);
    c << "{\"cell\":[5,6,7,90,100,90],\"lambda\":2.4,\"symbol\":\"P 1 21 1\",\"superspace\":true,\"points\":2000,"
         "\"atoms\":[{\"x\":[0.1,0.2,0.3],\"b\":0.945,\"waves\":[{\"A\":[0.05,0,0.2],\"B\":[0,0.1,0],\"psi\":0,"
         "\"k\":[0,"
      << ky << ",0]}]}],\"rows\":[";
    bool first = true;
    for (const auto& [key, row] : l.rows) {
      c << (first ? "" : ",") << "{\"H\":" << magnetic_run::json_vec(row.first) << ",\"icalc\":" << row.second << "}";
      first = false;
    }
    c << "]}";
    const auto res = klvr_test::run_python("tests/refinement/run/oracles/modulated_shells.py", {}, c.str());
    ASSERT_EQ(res.status, 0) << res.err;
    int shells = 0, wrong = 0;
    std::istringstream in(res.out);
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      std::string d;
      double listed = 0, oracle = 0;
      int count = 0;
      if (!(f >> d >> listed >> oracle >> count) || d == "asymmetry" || d == "broken") continue;
      ++shells;
      if (std::abs(listed - oracle) > 0.06 / 100.0 * std::max(count, 1) + 5e-4 * oracle && ++wrong <= 5)
        ADD_FAILURE() << "shell d " << d << ": listed " << listed << ", average over the modulation " << oracle;
    }
    EXPECT_GT(shells, 100);
    EXPECT_EQ(wrong, 0) << wrong << " of " << shells << " shells differ";
  }
}

// ---------------------------------------------------------------------------
// A Laue number the operators do not have
// ---------------------------------------------------------------------------

std::string nuclear_file(const std::vector<std::string>& ops, int laue, const std::array<double, 6>& cell) {
  std::string t = magnetic_run::head + "   1   0   0 0.0 0.0 1.0   0   0  -1   0   0          0.000   0   5   0\n!\n" +
                  "P 1                      <--Space group symbol\n!Nsym Cen Laue MagMat\n" +
                  fixed(double(ops.size()), 4, 0) + "   1" + fixed(laue, 4, 0) + "   0\n";
  for (const std::string& o : ops) t += "SYMM " + o + "\n";
  t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
       "Fe1    FE    0.10000  0.20000  0.30000  0.00000  1.00000   0   0   0    0\n"
       "                0.00     0.00     0.00     0.00      0.00\n" +
       magnetic_run::profile(100.0);
  for (double v : cell) t += fixed(v, 11, 6);
  return t + "\n" + magnetic_run::tail;
}

TEST(VectorRuns, ALaueNumberTheOperatorsDoNotFitIsRefusedAtItsLine) {
  const std::vector<std::string> p63 = {"x,y,z", "x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2"};
  const std::vector<std::string> p21c = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  const std::array<double, 6> hexagonal = {5.0, 5.0, 7.0, 90.0, 90.0, 120.0},
                              monoclinic = {5.0, 6.0, 7.0, 90.0, 100.0, 90.0};
  struct Case {
    const std::vector<std::string>* ops;
    int laue;
    const std::array<double, 6>* cell;
    const char* refusal;  // empty: read
  };
  const std::vector<Case> cases = {
      // Hexagonal rotations looked up among the others: no operator.
      {&p63, 1, &hexagonal,
       "The operators of phase  1 are of Laue class 6/m (Laue 11): Laue number 1 does not fit them"},
      {&p63, 11, &hexagonal, ""},
      // The other way round, and a metric the operators do not have: the
      // cell would be rewritten.
      {&p21c, 12, &monoclinic,
       "The operators of phase  1 are of Laue class 2/m (Laue 2): Laue number 12 does not fit them"},
      {&p21c, 3, &monoclinic,
       "The operators of phase  1 are of Laue class 2/m (Laue 2): Laue number 3 would rewrite its cell"},
      {&p21c, 2, &monoclinic, ""},
      // A lower class of the family only leaves the cell freer.
      {&p21c, 1, &monoclinic, ""},
  };
  const fs::path dir = fresh_dir("vector_laue");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ops->size()) + " operators, Laue " + std::to_string(c.laue));
    const std::string code = "laue" + std::to_string(++n);
    const std::string pcr = nuclear_file(*c.ops, c.laue, *c.cell);
    const klvr_test::ProcessResult r = run(dir, code, pcr);
    if (*c.refusal) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(c.refusal), std::string::npos) << r.out;
      // The count line of the operators.
      EXPECT_NE(r.out.find("input file at line:     33 !"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
    }
    EXPECT_EQ(klvr_test::read_file(dir / (code + ".pcr")), pcr);
  }
}

}  // namespace
