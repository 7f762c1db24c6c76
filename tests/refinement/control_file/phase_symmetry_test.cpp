// The symmetry of a phase: groups from symbols, Hall symbols and operator
// lists against gemmi; the matrix and text forms with magnetic and
// displacement matrices, basis functions and time reversal read and written
// back; a magnetic phase with no magnetic matrices warned of; the refusals
// naming their line.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/refinement/control_file/phase_test_support.h"
#include "tests/support/oracle.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;
using namespace tessaro;
using namespace control_file_test;
using namespace phase_test;

std::string phase_line(int jbt, int isy) {
  return rt::fmt("(3i4,3f4.1,5i4,f15.3,3i4)", 0, 0, 0, 0.0f, 0.0f, 1.0f, jbt, 0, isy, 0, 0, 0.0f, 0, 0, 0);
}

class ControlFilePhaseSymmetry : public ::testing::Test {
 protected:
  void SetUp() override { fresh_state(); }
  // Reads "Name", the phase line and the symmetry lines of phase p.
  int read(int jbt, int isy, const std::string& sym, int p = 1) {
    text_ = "Name\n" + phase_line(jbt, isy) + "\n" + sym;
    return read_fragment(text_, [p] {
      int q = p;
      read_phase_header(q);
    });
  }
  std::string write(int p = 1) { return written(write_space_group_and_symmetry, p); }
  int line(const std::string& start) { return line_of(text_, start); }
  std::string text_;
};

// The full operator set of phase 1 from its stored operators: each with
// every centring vector, and with the inversion when the centre is at the
// origin; rotations row by row, translations in 24ths.
std::set<std::string> expanded_operators() {
  const auto& ps = phase_state;
  const auto& g = phase_space_groups(1);
  std::set<std::string> out;
  for (int n = 0; n < phase_control.nsym(1); ++n) {
    const int c = ps.rot_code(1)[static_cast<std::size_t>(n)];
    const auto& ref = cs::reference_rotations[static_cast<std::size_t>(std::abs(c) - 1)];
    for (int inv = 0; inv < (phase_control.cen(1) == 2 ? 2 : 1); ++inv) {
      const int s = (c < 0 ? -1 : 1) * (inv == 1 ? -1 : 1);
      for (int l = 0; l < g.centring_count; ++l) {
        std::ostringstream o;
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) o << s * ref(i, j) << ' ';
        for (int i = 0; i < 3; ++i) {
          const float t =
              (inv == 1 ? -1.0f : 1.0f) * ps.rot_trans(1)[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)] +
              g.centring_vectors[static_cast<std::size_t>(l)](i + 1);
          const int k = ((static_cast<int>(std::lround(t * 24.0f)) % 24) + 24) % 24;
          o << k << (i < 2 ? " " : "");
        }
        out.insert(o.str());
      }
    }
  }
  return out;
}

struct Oracle_Group {
  int ncent = 0;
  bool inversion_at_origin = false;
  bool centric = false;
  std::string laue;
  std::set<std::string> ops;
};

std::vector<Oracle_Group> oracle_groups(const std::vector<std::string>& args) {
  const auto r = klvr_test::run_python("tests/refinement/control_file/oracles/phase_groups.py", args);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Oracle_Group> out;
  std::istringstream in(r.out);
  std::string l;
  while (std::getline(in, l)) {
    Oracle_Group g;
    std::vector<std::string> f;
    std::size_t a = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t b = l.find('|', a);
      f.push_back(l.substr(a, b - a));
      a = b + 1;
    }
    g.ncent = std::stoi(f[0]);
    g.inversion_at_origin = f[1] == "1";
    g.centric = f[2] == "1";
    g.laue = f[3];
    std::string rest = l.substr(a);
    std::size_t s = 0;
    while (s <= rest.size()) {
      const std::size_t e = rest.find(';', s);
      g.ops.insert(rest.substr(s, e == std::string::npos ? std::string::npos : e - s));
      if (e == std::string::npos) break;
      s = e + 1;
    }
    out.push_back(g);
  }
  EXPECT_EQ(out.size(), args.size());
  return out;
}

std::string plain_laue(std::string s) {
  std::string o;
  for (char c : s)
    if (c != ' ') o += c;
  if (o == "-3m1" || o == "-31m") o = "-3m";
  if (o == "6/mmm" || o == "4/mmm" || o == "m-3m") return o;
  return o;
}

TEST_F(ControlFilePhaseSymmetry, GroupsFromSymbolsAgreeWithGemmi) {
  struct Case {
    std::string line;    // the space-group line
    std::string oracle;  // the same group for the oracle
  };
  const std::vector<Case> cases = {
      {"P 1", "HM:P 1"},
      {"P -1", "HM:P -1"},
      {"P 21/c", "HM:P 1 21/c 1"},
      {"C 2/c", "HM:C 1 2/c 1"},
      {"P n m a", "HM:P n m a"},
      {"P 43 21 2", "HM:P 43 21 2"},
      {"I 41/a m d", "HALL:-I 4bd 2"},
      {"R -3 c", "HM:R -3 c:H"},
      {"P 63/m m c", "HM:P 63/m m c"},
      {"P -3 1 m", "HM:P -3 1 m"},
      {"F m -3 m", "HM:F m -3 m"},
      {"I a -3 d", "HM:I a -3 d"},
      {"225", "HM:F m -3 m"},
      {"HALL -P 2ac 2ab", "HALL:-P 2ac 2ab"},
      {"HALL F 4d 2 3 -1d", "HALL:F 4d 2 3 -1d"},
      {"HALL P 2 2 -1n", "HALL:P 2 2 -1n"},
      {"hall -I 4bd 2c 3", "HALL:-I 4bd 2c 3"},
  };
  std::vector<std::string> args;
  for (const auto& c : cases) args.push_back(c.oracle);
  const auto expected = oracle_groups(args);
  ASSERT_EQ(expected.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    fresh_state();
    ASSERT_EQ(read(0, 0, cases[i].line + "\n"), 0) << last_message();
    const auto& e = expected[i];
    const auto& g = phase_space_groups(1);
    EXPECT_EQ(g.centring_count, e.ncent);
    EXPECT_EQ(phase_control.cen(1) == 2, e.inversion_at_origin);
    EXPECT_EQ(g.centre_code != 1, e.centric);
    EXPECT_EQ(plain_laue(std::string(rt::trim(g.laue_class.view()))), plain_laue(e.laue));
    EXPECT_GT(phase_control.laue(1), 0);
    EXPECT_EQ(expanded_operators(), e.ops);
    const int expected_nsym = static_cast<int>(e.ops.size()) / e.ncent / (e.inversion_at_origin ? 2 : 1);
    EXPECT_EQ(phase_control.nsym(1), expected_nsym);
    EXPECT_FLOAT_EQ(phase_state.sym_factor(1), static_cast<float>(phase_control.cen(1) * e.ncent));
    EXPECT_EQ(phase_state.sym_factor_sq(1), (phase_control.cen(1) * e.ncent) * (phase_control.cen(1) * e.ncent));
  }
  // The case of the documentation: F m -3 m.
  fresh_state();
  ASSERT_EQ(read(0, 0, "F m -3 m\n"), 0) << last_message();
  EXPECT_EQ(phase_control.nsym(1), 24);
  EXPECT_EQ(phase_control.cen(1), 2);
  EXPECT_FLOAT_EQ(phase_state.sym_factor(1), 8.0f);
  EXPECT_EQ(phase_state.sym_factor_sq(1), 64);
}

TEST_F(ControlFilePhaseSymmetry, OperatorListsAgreeWithGemmi) {
  const std::string ops = "x,y,z;-x,y+1/2,-z+1/2;-x,-y,-z;x,-y+1/2,z+1/2";
  const auto expected = oracle_groups({"OPS:" + ops});
  ASSERT_EQ(expected.size(), 1u);
  const std::string matrix = R"(P 21/c                   <--Space group symbol
!Nsym Cen Laue MagMat
   4   1   2   0
!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3
   1   0   0    0.000000   0   1   0    0.000000   0   0   1    0.000000
  -1   0   0    0.000000   0   1   0    0.500000   0   0  -1    0.500000
  -1   0   0    0.000000   0  -1   0    0.000000   0   0  -1    0.000000
   1   0   0    0.000000   0  -1   0    0.500000   0   0   1    0.500000
)";
  const std::string text = R"(P 21/c                   <--Space group symbol
!Nsym Cen Laue MagMat
   4   1   2   0
!
SYMM x,y,z
SYMM -x,y+1/2,-z+1/2
SYMM -x,-y,-z
SYMM x,-y+1/2,z+1/2
!
)";
  for (int isy : {1, -1}) {
    SCOPED_TRACE(isy);
    fresh_state();
    const std::string& in = isy > 0 ? matrix : text;
    ASSERT_EQ(read(0, isy, in), 0) << last_message();
    EXPECT_EQ(phase_state.sg_source(1), 2);
    EXPECT_EQ(phase_control.nsym(1), 4);
    std::set<std::string> got;
    const auto& g = phase_space_groups(1);
    for (int n = 0; n < g.multiplicity; ++n) {
      std::ostringstream o;
      const auto& op = g.operators[static_cast<std::size_t>(n)];
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) o << op.rotation(i, j) << ' ';
      for (int i = 1; i <= 3; ++i)
        o << ((static_cast<int>(std::lround(op.translation(i) * 24.0f)) % 24) + 24) % 24 << (i < 3 ? " " : "");
      got.insert(o.str());
    }
    EXPECT_EQ(got, expected[0].ops);
    EXPECT_EQ(write(), in);
  }
}

TEST_F(ControlFilePhaseSymmetry, MagneticAndDisplacementMatricesReadAndWriteBack) {
  // Matrix form: a negative reference rotation keeps its sign.
  const std::string matrix = R"(P -1                     <--Space group symbol for hkl generation
!Nsym Cen Laue MagMat
   2   1   1   1
!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3
!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph
   1   0   0    0.000000   0   1   0    0.000000   0   0   1    0.000000
   1   0   0   0   1   0   0   0   1    0.000000
  -1   0   0    0.000000   0  -1   0    0.000000   0   0  -1    0.000000
  -1   0   0   0  -1   0   0   0  -1    0.500000
)";
  ASSERT_EQ(read(1, 1, matrix), 0) << last_message();
  EXPECT_EQ(phase_state.mag_code(1)[1][0], -1);
  EXPECT_FLOAT_EQ(phase_state.mag_phase(1)[1][0], 0.5f);
  EXPECT_EQ(write(), matrix);
  // Text form of a modulated phase: a comment before a displacement line
  // is kept, one before a magnetic line is not.
  fresh_state();
  const std::string text = R"(P 1                      <--Space group symbol
!Nsym Cen Laue DepMat MagMat
   1   1   1   1   1
!
SYMM x,y,z
! kept before the displacement line
DSYM u,v,w,0.0
! dropped before the magnetic line
MSYM -u,-v,-w,0.25
!
)";
  ASSERT_EQ(read(15, -1, text), 0) << last_message();
  EXPECT_EQ(phase_state.dep_code(1)[0][0], 1);
  EXPECT_EQ(phase_state.mag_code(1)[0][0], -1);
  EXPECT_FLOAT_EQ(phase_state.mag_phase(1)[0][0], 0.25f);
  EXPECT_EQ(write(), replaced(text, "! dropped before the magnetic line\n", ""));
  // A nuclear phase reads no magnetic lines whatever its MagMat.
  fresh_state();
  ASSERT_EQ(read(0, 1, "P 1\n   1   1   1   2\n   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0\n"), 0)
      << last_message();
  EXPECT_EQ(phase_control.magmat(1), 0);
}

TEST_F(ControlFilePhaseSymmetry, DisplacementAndMagneticLinesAreTakenByTheirWord) {
  // The same operator with its matrices in three orders: each line goes by
  // its word, whatever its place.
  const std::string head = R"(P 1                      <--Space group symbol
!Nsym Cen Laue DepMat MagMat
   1   1   1   2   1
!
SYMM x,y,z
)";
  const std::vector<std::string> orders = {
      "DSYM u,v,w,0.0\nDSYM -u,v,-w,0.125\nMSYM -u,-v,-w,0.25\n",
      "MSYM -u,-v,-w,0.25\nDSYM u,v,w,0.0\nDSYM -u,v,-w,0.125\n",
      "DSYM u,v,w,0.0\nmsym -u,-v,-w,0.25\nDSYM -u,v,-w,0.125\n",
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order);
    fresh_state();
    ASSERT_EQ(read(15, -1, head + order + "!\n"), 0) << last_message();
    const auto& ps = phase_state;
    EXPECT_EQ(ps.dep_code(1)[0][0], 1);
    EXPECT_EQ(ps.dep_code(1)[0][1], 3);
    EXPECT_FLOAT_EQ(ps.dep_phase(1)[0][1], 0.125f);
    EXPECT_EQ(ps.mag_code(1)[0][0], -1);
    EXPECT_FLOAT_EQ(ps.mag_phase(1)[0][0], 0.25f);
  }
  // A word beyond its count is refused at its line.
  fresh_state();
  EXPECT_NE(read(15, -1, head + "DSYM u,v,w,0.0\nDSYM -u,v,-w,0.0\nDSYM u,v,w,0.0\n!\n"), 0);
  EXPECT_EQ(message(0), " More DSYM lines than DepMat gives for an operator of phase  1");
  EXPECT_EQ(last_message(), rt::trim(at_line(line_of(text_, "DSYM", 3))));
}

TEST_F(ControlFilePhaseSymmetry, BasisFunctions) {
  const std::string text = R"(P 1                      <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas
     1     1     1    -1     2
! Real(0)-Imaginary(1) indicator for Ci
  0  1
!
SYMM x,y,z
BASR  1 0 0  0 1 0
BASI  0 0 0  0 0 1
!
)";
  ASSERT_EQ(read(1, -2, text), 0) << last_message();
  EXPECT_EQ(phase_state.ci_indicator(1)[1], 1);
  EXPECT_FLOAT_EQ(phase_state.basis_r(1, 1, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(phase_state.basis_r(2, 2, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(phase_state.basis_i(3, 2, 1, 1), 1.0f);
  EXPECT_EQ(phase_state.total_irreps, 1);
  EXPECT_EQ(write(), text);
  // The representations of a later phase follow those of the earlier ones.
  fresh_state();
  phase_control.magmat(1) = 3;
  ASSERT_EQ(read(1, -2, text, 2), 0) << last_message();
  EXPECT_EQ(phase_state.total_irreps, 4);
  EXPECT_FLOAT_EQ(phase_state.basis_i(3, 2, 4, 1), 1.0f);
  fresh_state();
  phase_control.magmat(1) = 7;
  ASSERT_EQ(read(1, -2, replaced(text, "    -1     2", "    -3     2"), 2), 100);
  EXPECT_EQ(message(0), " Too many irreducible representations. Phase:   2");
  EXPECT_EQ(last_message(), rt::trim(at_line(line("     1     1     1"))));
}

TEST_F(ControlFilePhaseSymmetry, TimeReversalOfMagneticPhases) {
  // Twenty-four operators and the inversion: one line of 25 signs.
  std::string signs;
  for (int i = 0; i < 25; ++i) signs += i == 1 ? " -1" : "  1";
  const std::string fm3m =
      "F m -3 m             Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n" + signs +
      "\n";
  ASSERT_EQ(read(10, 0, fm3m), 0) << last_message();
  EXPECT_EQ(phase_state.mag_sym_below(1), 1);
  EXPECT_EQ(phase_control.magmat(1), 1);
  EXPECT_EQ(phase_state.mag_code(1)[1][0], -phase_state.rot_code(1)[1]);
  EXPECT_EQ(write(), fm3m);
  // A centre off the origin: all 48 operators need a sign, on two lines;
  // the Hall prefix is kept with the magnetic tag.
  fresh_state();
  std::string l1, l2;
  for (int i = 0; i < 25; ++i) l1 += "  1";
  for (int i = 0; i < 23; ++i) l2 += i == 22 ? " -1" : "  1";
  const std::string hall =
      "HALL F 4d 2 3 -1d    Magnetic symmetry below\n"
      "! Time Reversal Operations on Crystal Space Group\n" +
      l1 + "\n" + l2 + "\n";
  ASSERT_EQ(read(10, 0, hall), 0) << last_message();
  EXPECT_EQ(phase_control.nsym(1), 48);
  EXPECT_EQ(phase_control.cen(1), 1);
  EXPECT_EQ(phase_state.time_rev(1)[47], -1);
  EXPECT_EQ(write(), hall);
  // A zero among the signs.
  fresh_state();
  ASSERT_EQ(read(10, 0, replaced(hall, " -1\n", "  0\n")), 100);
  EXPECT_EQ(message(0),
            " Error Reading time reversal symbols! ...please provide +1 or -1 for the first 48 symmetry operators");
  // The tag means nothing to a phase of another kind.
  fresh_state();
  ASSERT_EQ(read(1, 0, "F m -3 m             Magnetic symmetry below\n"), 0) << last_message();
  EXPECT_EQ(phase_state.mag_sym_below(1), 0);
}

TEST_F(ControlFilePhaseSymmetry, MagneticPhaseWithoutMatricesIsWarnedOf) {
  const std::string warning = " Warning!!, magnetic phase  1 has no magnetic matrices: its intensities are zero";
  const std::string one_matrix =
      "P 1\n   1   1   1   1\n   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0\n"
      "   1   0   0   0   1   0   0   0   1    0.000000\n";
  struct Case {
    int jbt, isy;
    std::string sym;
    bool warned;
  };
  const std::vector<Case> cases = {
      {1, 0, "P 1\n", true},   // symmetry from the symbol
      {-5, 0, "P 1\n", true},  // the same, a conical structure
      {1, 1, "P 1\n   1   1   1   0\n   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0\n", true},  // a count of 0
      {1, 1, one_matrix, false},  // one matrix per operator
      {10, 0, "P 1\n", false},    // nuclear and magnetic: may be nuclear alone
      {0, 0, "P 1\n", false},
  };
  for (const Case& c : cases) {
    fresh_state();
    Warnings shown;
    ASSERT_EQ(read(c.jbt, c.isy, c.sym), 0) << c.jbt << " " << c.isy << ": " << last_message();
    const bool warned = std::find(shown.lines.begin(), shown.lines.end(), warning) != shown.lines.end();
    EXPECT_EQ(warned, c.warned) << c.jbt << " " << c.isy;
  }
}

TEST_F(ControlFilePhaseSymmetry, SymbolLineForms) {
  struct Case {
    std::string line;
    std::string symbol;
    int source;
  };
  const std::vector<Case> cases = {
      {"P 21/c                   <--Space group symbol", "P 21/c", 0},
      {"P n m a <-- a comment", "P n m a", 0},
      {"P  21/c", "P 21/c", 0},
      {"! comment\n# comment\nP 21/c", "P 21/c", 0},
      {"HALL -P 2ac 2ab", "-P 2ac 2ab", 1},
      {"hall -P 2ac 2ab", "-P 2ac 2ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fresh_state();
    ASSERT_EQ(read(0, 0, c.line + "\n"), 0) << last_message();
    EXPECT_EQ(rt::trim(phase_state.sg_symbol(1).view()), c.symbol);
    EXPECT_EQ(phase_state.sg_source(1), c.source);
  }
  EXPECT_EQ(write(), "HALL -P 2ac 2ab          \n");
}

// A symbol written without the table's blanks is the table's group it
// spells (Pm-3m had been read as a Hall symbol and built as -3m, of 6
// operators; Pnma refused); a text that is neither a table symbol nor a
// Hall symbol is refused at its line, and HALL takes Hall symbols only.
TEST_F(ControlFilePhaseSymmetry, GroupSymbolsWithoutBlanksAndWords) {
  struct Case {
    std::string line;
    int number, multiplicity;  // number 0: refused
  };
  const std::vector<Case> cases = {
      {"Pm-3m", 221, 48},   {"Pm3m", 221, 48},     {"Fm-3m", 225, 192},     {"Ia-3d", 230, 96},
      {"P42/mnm", 136, 16}, {"Pnma", 62, 8},       {"P21/c", 14, 4},        {"Fd-3m:1", 227, 192},
      {"R-3m", 166, 36},    {"R-3m:R", 166, 12},   {"HALL -P 4 2 3", 221, 48}, {"HALL P 2x 2y (0 0 1)", 0, 4},
      {"Pm-3mx", 0, 0},     {"P 2yq", 0, 0},       {"HALL Pm-3m", 0, 0},    {"abc", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fresh_state();
    const int st = read(0, 0, c.line + "\n");
    if (c.multiplicity == 0) {
      EXPECT_NE(st, 0);
      const std::string used = c.line.rfind("HALL ", 0) == 0 ? c.line.substr(5) : c.line;
      EXPECT_EQ(message(0), " Wrong space group symbol '" + used + "' of phase  1");
      EXPECT_EQ(last_message(), rt::trim(at_line(line(c.line))));
      continue;
    }
    ASSERT_EQ(st, 0) << last_message();
    EXPECT_EQ(phase_space_groups(1).number, c.number);
    EXPECT_EQ(phase_space_groups(1).multiplicity, c.multiplicity);
  }
}

// A tab is white space on the symbol line as on the lines of numbers (a
// tab between the symbol's words had made it no symbol); a symbol whose
// last word runs on past the 20 columns the line keeps for it is refused at
// its line (it had been cut to them: the line below read as P 21/c 21/c
// 2/n, group 56).
TEST_F(ControlFilePhaseSymmetry, TabsOnTheSymbolLineAndSymbolsLongerThanItsField) {
  fresh_state();
  ASSERT_EQ(read(0, 0, "\tP\t21/c\t<--Space group symbol\n"), 0) << last_message();
  EXPECT_EQ(rt::trim(phase_state.sg_symbol(1).view()), "P 21/c");
  EXPECT_EQ(phase_space_groups(1).number, 14);
  fresh_state();
  ASSERT_EQ(read(0, 0, "HALL\t-P 2ac 2ab\n"), 0) << last_message();
  EXPECT_EQ(phase_space_groups(1).multiplicity, 8);
  for (const std::string& line : {std::string("P 21/c   21/c    2/nx <--Space group symbol"),
                                  std::string("HALL P 2ac 2ab (-1 -2 -3)")}) {
    SCOPED_TRACE(line);
    fresh_state();
    EXPECT_NE(read(0, 0, line + "\n"), 0);
    EXPECT_EQ(message(1), " is longer than the 20 characters the control file takes");
    EXPECT_EQ(last_message(), rt::trim(at_line(this->line(line))));
  }
}

TEST_F(ControlFilePhaseSymmetry, RefusalsNameTheirLine) {
  struct Case {
    const char* what;
    int jbt, isy;
    std::string sym;
    std::string message;  // first message line, when checked
    std::string bad_line;
  };
  const std::vector<Case> cases = {
      {"end of file at the symbol", 0, 0, "! only a comment\n", " Error reading the space group symbol of phase  1",
       ""},
      {"unknown symbol", 0, 0, "Q 9 9\n", " Wrong space group symbol 'Q 9 9' of phase  1", "Q 9 9"},
      {"operator text", 0, -1, "P 1\n   1   1   1   0\nSYMM x,q,z\n", "", "SYMM"},
      {"magnetic text", 1, -1, "P 1\n   1   1   1   1\nSYMM x,y,z\nMSYM u,q,w,0.0\n", "", "MSYM"},
      {"more than 48 operators", 0, 1, "P 1\n  49   1   1   0\n", "", "  49"},
      {"N_Bas above 12", 1, -2, "P 1\n 1 1 1 1 13\n", "", " 1 1 1 1 13"},
      {"nine magnetic matrices", 1, 1, "P 1\n   1   1   1   9\n", " Too many magnetic rotation matrices in phase  1",
       "   1   1   1   9"},
      {"nine displacement matrices", 15, 1, "P 1\n   1   1   1   9   0\n",
       " Too many atomic shifts rotation matrices in phase  1", "   1   1   1   9"},
      {"short BASR line", 1, -2, "P 1\n 1 1 1 1 2\n 0 0\nSYMM x,y,z\nBASR 1 0 0 0 1\n",
       " Error Reading BASR! ...less Basis Functions than asked. Phase:  1", "BASR"},
      {"short BASI line", 1, -2, "P 1\n 1 1 1 -1 1\n 0\nSYMM x,y,z\nBASR 1 0 0\nBASI 1\n",
       " Error Reading BASI! ...less Basis Functions than asked. Phase:  1", "BASI"},
      {"end of file in the operators", 0, -1, "P 1\n   2   1   1   0\nSYMM x,y,z\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    const int st = read(c.jbt, c.isy, c.sym);
    EXPECT_NE(st, 0);
    if (!c.message.empty()) {
      EXPECT_EQ(message(0), c.message);
    }
    if (!c.bad_line.empty()) {
      EXPECT_EQ(last_message(), rt::trim(at_line(line(c.bad_line))));
    }
  }
}

// Every standard symbol with all, none and each subset of its blanks is the
// table's group (I -43d had been read as a Hall symbol of 8 operators); a
// Hall symbol with a repeated term adds no operator, one whose
// translations do not close is refused at its line.
TEST_F(ControlFilePhaseSymmetry, StandardSymbolsWithEachSubsetOfTheirBlanksAndHallSymbolsThatDoNotClose) {
  std::string input;
  int blocks = 0;
  for (const auto& [text, key] : klvr_symmetry_test::standard_symbol_forms()) {
    fresh_state();
    if (read(0, 0, text + "\n") != 0) {
      ADD_FAILURE() << text << ": " << last_message();
      continue;
    }
    input += klvr_symmetry_test::oracle_block("pcr" + std::to_string(++blocks), "name", key, phase_space_groups(1));
  }
  klvr_symmetry_test::expect_spacegroup_checker_agrees(input, blocks);

  fresh_state();
  ASSERT_EQ(read(0, 0, "HALL C 4 2 2\n"), 0) << last_message();
  EXPECT_EQ(phase_space_groups(1).multiplicity, 16);
  fresh_state();
  EXPECT_NE(read(0, 0, "HALL P 3d\n"), 0);
  EXPECT_EQ(message(0), " Wrong space group symbol 'P 3d' of phase  1");
  EXPECT_EQ(last_message(), rt::trim(at_line(line("HALL P 3d"))));
}

}  // namespace
