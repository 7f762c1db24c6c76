// The Symmetry dialog's model: the operator lines it writes read back as
// written (matrices in the reader's order, phases as stored), a refused OK
// stores nothing, an unreadable symbol named, and user operators taken
// from a symbol keep its time reversal in the signs of their magnetic
// matrices.
#include <cstdlib>
#include <string>
#include <vector>

#include "dossel/model/job_dialogs.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;

fs::path corpus(std::string_view name) {
  return klvr_test::source_path("tests/refinement/control_file/corpus/" + std::string(name));
}

std::vector<std::string> stored_lines(int p) {
  std::vector<std::string> out;
  const auto& lines = phase_state.sym_lines[static_cast<std::size_t>(p - 1)];
  for (int i = 0; i < phase_state.n_symlines(p); ++i)
    out.emplace_back(rt::trim(lines[static_cast<std::size_t>(i)].view()));
  return out;
}

class SymmetryStore : public DosselModel {
 protected:
  // Opens a copy of text as job.pcr.
  void open_text(const std::string& text) {
    klvr_test::write_file(home_ / "job.pcr", text);
    open_file(home_ / "job.pcr");
  }
  void open_copy(std::string_view name) { open_text(klvr_test::read_file(corpus(name))); }
  void save_and_reload() {
    save_file(home_ / "job.pcr");
    open_file(home_ / "job.pcr");
  }
  static Symmetry_Edit user_defined(int p, int jbt) {
    Symmetry_Edit e = open_phase_symmetry(p, jbt);
    e.source.pick(2);
    return e;
  }
  // The corpus's modulated phase as two user operators, each with one
  // displacement and one magnetic matrix.
  Symmetry_Edit two_operators(std::vector<std::pair<std::string, float>> displacement,
                              std::vector<std::pair<std::string, float>> magnetic) {
    open_copy("magnetic_jbt15_operators.pcr");
    Symmetry_Edit e = user_defined(1, phase_control.jbt(1));
    e.nsym = 2;
    e.depmat = 1;
    e.magmat = 1;
    e.operators = {"x,y,z", "-x,-y,-z"};
    e.displacement = std::move(displacement);
    e.magnetic = std::move(magnetic);
    return e;
  }
};

TEST_F(SymmetryStore, MatricesAreWrittenInTheReadersOrderWithTheirPhases) {
  // A modulated phase with a displacement and a magnetic matrix per
  // operator, written as user operators: each matrix comes back as the
  // kind it was given, with its phase to the last digit.
  const Symmetry_Edit e =
      two_operators({{"u,v,w", 0.25f}, {"-u,v,-w", 1.0f / 3.0f}}, {{"-u,-v,-w", 0.125f}, {"u,-v,-w", 0.0123f}});
  const int jbt = phase_control.jbt(1);
  ASSERT_EQ(store_phase_symmetry(1, jbt, e), "");
  const auto lines = stored_lines(1);
  ASSERT_EQ(lines.size(), 6u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(lines[static_cast<std::size_t>(3 * k)].substr(0, 4), "SYMM");
    EXPECT_EQ(lines[static_cast<std::size_t>(3 * k + 1)].substr(0, 4), "DSYM");
    EXPECT_EQ(lines[static_cast<std::size_t>(3 * k + 2)].substr(0, 4), "MSYM");
  }
  save_and_reload();
  const auto& ps = phase_state;
  ASSERT_EQ(phase_control.isy(1), -1);
  EXPECT_EQ(ps.dep_code(1)[0][0], 1);
  EXPECT_EQ(ps.dep_code(1)[1][0], 3);
  EXPECT_EQ(ps.mag_code(1)[0][0], -1);
  EXPECT_EQ(ps.mag_code(1)[1][0], 4);
  EXPECT_EQ(ps.dep_phase(1)[0][0], 0.25f);
  EXPECT_EQ(ps.dep_phase(1)[1][0], 1.0f / 3.0f);
  EXPECT_EQ(ps.mag_phase(1)[0][0], 0.125f);
  EXPECT_EQ(ps.mag_phase(1)[1][0], 0.0123f);
  // An OK without a change keeps every phase.
  ASSERT_EQ(store_phase_symmetry(1, jbt, user_defined(1, jbt)), "");
  save_and_reload();
  EXPECT_EQ(phase_state.dep_phase(1)[1][0], 1.0f / 3.0f);
  EXPECT_EQ(phase_state.mag_phase(1)[0][0], 0.125f);
}

TEST_F(SymmetryStore, RefusedOkStoresNothing) {
  const Symmetry_Edit good =
      two_operators({{"u,v,w", 0.0f}, {"-u,-v,-w", 0.0f}}, {{"u,v,w", 0.0f}, {"-u,-v,-w", 0.5f}});
  const int jbt = phase_control.jbt(1);
  ASSERT_EQ(store_phase_symmetry(1, jbt, good), "");
  const auto before = stored_lines(1);
  struct Case {
    const char* what;
    void (*spoil)(Symmetry_Edit&);
    std::string message;
  };
  // Each refusal names the page, the grid where the page has two, the row
  // and the column of the cell.
  const std::string matrices = std::string(operators_undefined) + ": page Magnetic/Displacement Operators, ";
  const std::vector<Case> cases = {
      {"second magnetic matrix blank", [](Symmetry_Edit& e) { e.magnetic[1].first.clear(); },
       matrices + "magnetic matrices, row 2, column Rotation"},
      {"second magnetic phase mistyped", [](Symmetry_Edit& e) { e.magnetic_phase_texts = {"0", "0.5x"}; },
       matrices + "magnetic matrices, row 2, column Phase"},
      {"first displacement phase mistyped", [](Symmetry_Edit& e) { e.displacement_phase_texts = {"1/4"}; },
       matrices + "displacement matrices, row 1, column Phase"},
      {"second operator blank", [](Symmetry_Edit& e) { e.operators[1] = " "; },
       std::string(operators_undefined) + ": page Symmetry operators, row 1, column Symmetry (operator 2)"},
      {"a displacement matrix missing", [](Symmetry_Edit& e) { e.displacement.pop_back(); },
       matrices + "displacement matrices, row 2, column Displacement"},
      {"more operators than a phase holds",
       [](Symmetry_Edit& e) {
         e.nsym = 49;
         e.operators.resize(49, "x,y,z");
       },
       std::string(too_many_operators)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Symmetry_Edit e = user_defined(1, jbt);
    e.symbol = "P 1";
    c.spoil(e);
    EXPECT_EQ(store_phase_symmetry(1, jbt, e), c.message);
    EXPECT_EQ(stored_lines(1), before);
    EXPECT_EQ(phase_control.nsym(1), 2);
    EXPECT_EQ(phase_control.magmat(1), 1);
    EXPECT_EQ(phase_state.depmat(1), 1);
    EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P -1");
  }
  // The phase as it was is saved and read whole.
  save_and_reload();
  EXPECT_EQ(stored_lines(1), before);
  EXPECT_EQ(phase_state.mag_phase(1)[1][0], 0.5f);
}

TEST_F(SymmetryStore, CountsBeyondTheReadersLimitsAreRefused) {
  // A count beyond what the reader takes is refused naming its field and
  // the limit, and nothing is stored; the largest count it takes is saved
  // and read back.
  const int jbt15 = 15;
  auto matrices = [](int n) {
    std::vector<std::pair<std::string, float>> m;
    for (int k = 0; k < n; ++k) m.emplace_back(k % 2 == 0 ? "u,v,w" : "-u,-v,-w", 0.0f);
    return m;
  };
  struct Case {
    const char* what;
    int magmat, depmat;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"nine magnetic matrices", 9, 1, "Number of Magnetic Rotation Matrices for each symmetry operator: at most 8"},
      {"nine displacement matrices", 1, 9,
       "Number of Atomic Displacement rotation matrices for each symmetry operator: at most 8"},
      {"eight of each", 8, 8, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Symmetry_Edit e = two_operators(matrices(2 * c.depmat), matrices(2 * c.magmat));
    e.magmat = c.magmat;
    e.depmat = c.depmat;
    const auto before = stored_lines(1);
    EXPECT_EQ(store_phase_symmetry(1, jbt15, e), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(stored_lines(1), before);
      EXPECT_EQ(phase_control.magmat(1), 1);
      continue;
    }
    save_and_reload();
    EXPECT_EQ(phase_control.magmat(1), 8);
    EXPECT_EQ(phase_state.depmat(1), 8);
  }
}

TEST_F(SymmetryStore, IrreducibleRepresentationsBeyondTheReadersLimitAreRefused) {
  // Real basis functions are read up to 8 representations, complex ones up
  // to 9 (the count of all the phases' representations).
  struct Case {
    int ireps;
    bool complex;
    std::string message;
  };
  const std::string field = "Number of Irreducible Representations: at most ";
  const std::vector<Case> cases = {
      {9, false, field + "8 (9 with complex basis functions)"},
      {10, true, field + "9"},
      {8, false, ""},
      {9, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ireps);
    open_copy("magnetic_jbt1_cw.pcr");
    Symmetry_Edit e = open_phase_symmetry(1, 1);
    e.source.pick(3);
    e.nsym = 1;
    e.operators = {"x,y,z"};
    e.n_bas = 1;
    e.ci_types = {0};
    e.ireps = c.ireps;
    e.complex_basis = c.complex;
    e.basis.assign(static_cast<std::size_t>(2 * c.ireps), "1 0 0");
    EXPECT_EQ(store_phase_symmetry(1, 1, e), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(phase_control.isy(1), 0);
      continue;
    }
    save_and_reload();
    EXPECT_EQ(phase_control.isy(1), -2);
    EXPECT_EQ(phase_control.magmat(1), c.complex ? -c.ireps : c.ireps);
  }
}

TEST_F(SymmetryStore, UnreadableSymbolIsNamed) {
  const Symbol_Group g = group_from_symbol("Q 9 z");
  EXPECT_EQ(g.message, "Spacegroup: the symbol Q 9 z cannot be read");
  // The next symbol is read as if none had failed.
  EXPECT_EQ(group_from_symbol("F m -3 m").message, "");
  EXPECT_EQ(group_from_symbol("F m -3 m").multiplicity, 192);
}

// A nuclear and magnetic phase of the corpus in group symbol, its time
// reversal given below the symbol.
std::string with_time_reversal(std::string symbol, const std::string& signs) {
  std::string text = klvr_test::read_file(corpus("magnetic_jbt10_cw.pcr"));
  const std::string old = "P 4/m m m                <--Space group symbol\n";
  const auto at = text.find(old);
  EXPECT_NE(at, std::string::npos);
  text.replace(at, old.size(),
               rt::ftext(20, symbol) + " Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n" +
                   signs + "\n");
  return text;
}

TEST_F(SymmetryStore, UserOperatorsFromSymbolKeepItsTimeReversal) {
  struct Case {
    const char* symbol;
    const char* signs;
    int cen;
    std::vector<std::string> lines;
  };
  // m' = TR det(R) R m for each operator (x, y, z) -> R (x, y, z) + t.
  const std::vector<Case> cases = {
      // The centre with time reversal: m at r, -m at -r.
      {"P -1", "  1 -1", 1, {"SYMM x,y,z", "MSYM u,v,w,   0.0", "SYMM -x,-y,-z", "MSYM -u,-v,-w,   0.0"}},
      // The twofold axis with time reversal, the centre without: Cen 2.
      {"P 1 21/c 1",
       "  1 -1  1",
       2,
       {"SYMM x,y,z", "MSYM u,v,w,   0.0", "SYMM -x,y+1/2,-z+1/2", "MSYM u,-v,w,   0.0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    open_text(with_time_reversal(c.symbol, c.signs));
    ASSERT_EQ(phase_control.isy(1), 0);
    Symmetry_Edit e = user_defined(1, 10);
    user_operators_from_symbol(e, e.symbol, 10);
    ASSERT_EQ(store_phase_symmetry(1, 10, e), "");
    EXPECT_EQ(stored_lines(1), c.lines);
    save_and_reload();
    EXPECT_EQ(phase_control.isy(1), -1);
    EXPECT_EQ(phase_control.cen(1), c.cen);
    EXPECT_EQ(phase_control.magmat(1), 1);
    EXPECT_EQ(stored_lines(1), c.lines);
  }
}

// The signed number of an operator's rotation among the reference
// rotations of its family (the hexagonal ones numbered 25 to 36).
int rotation_code(const std::string& op, bool hexagonal) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::Mat3i r;
  cs::Vec3f t;
  cs::init_err_symm();
  cs::read_xsym("SYMM " + op, 6, r, rt::View1<float>(t));
  EXPECT_FALSE(cs::symm_error) << op;
  int s = 0;
  cs::searchop(r, hexagonal ? 25 : 1, hexagonal ? 36 : 24, s);
  cs::init_err_symm();
  return s;
}

TEST_F(SymmetryStore, TimeReversalTickedIsTheOneRefined) {
  // The time reversal ticked in the grid of a group given by its symbol,
  // saved and read by the refinement: each operator the refinement lists
  // carries the time reversal of the magnetic group the grid shows (an
  // operator shown as the product of a listed one with the inversion
  // carries both signs).
  struct Case {
    const char* symbol;
    std::vector<int> primed;  // operators ticked, from 1
    bool inversion;
  };
  const std::vector<Case> cases = {
      {"P 4/m m m", {5}, true},        {"P 4/m m m", {2, 5, 6}, false}, {"P 4/m m m", {3, 4, 7, 8}, true},
      {"F m -3 m", {2, 13, 20}, true}, {"C 1 2/m 1", {2}, true},        {"P 6/m m m", {4, 7, 10}, true},
      {"I 4/m", {2, 3}, true},         {"P 4 m m", {2, 5, 8}, false},   {"P -3 m 1", {2, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const Symbol_Group g = group_from_symbol(c.symbol);
    ASSERT_EQ(g.message, "");
    std::string signs;
    for (int k = 0; k < g.reduced + (g.centric ? 1 : 0); ++k) signs += "  1";
    open_text(with_time_reversal(c.symbol, signs));
    Symmetry_Edit e = open_phase_symmetry(1, 10);
    ASSERT_EQ(e.nsym, g.reduced);
    ASSERT_EQ(static_cast<int>(e.time_reversal.size()), g.reduced);
    for (int k : c.primed) e.time_reversal[static_cast<std::size_t>(k - 1)] = true;
    e.inversion_time_reversal = c.inversion;
    ASSERT_EQ(store_phase_symmetry(1, 10, e), "");
    save_and_reload();
    ASSERT_EQ(phase_control.nsym(1), g.reduced);
    const int inversion = c.inversion ? -1 : 1;
    for (int j = 1; j <= phase_control.nsym(1); ++j) {
      const int code = phase_state.rot_code(1)[static_cast<std::size_t>(j - 1)];
      int theta = 0;
      for (int k = 1; k <= g.reduced; ++k) {
        const int shown = rotation_code(g.operators[static_cast<std::size_t>(k - 1)], g.laue >= 8 && g.laue <= 12);
        if (std::abs(shown) != std::abs(code)) continue;
        const int ticked = e.time_reversal[static_cast<std::size_t>(k - 1)] ? -1 : 1;
        theta = shown == code ? ticked : ticked * inversion;
      }
      ASSERT_NE(theta, 0) << "operator " << j << " is not shown";
      // A moment turns with the rotation times its determinant.
      EXPECT_EQ(phase_state.mag_code(1)[static_cast<std::size_t>(j - 1)][0], theta * (code < 0 ? -1 : 1) * code)
          << "operator " << j;
    }
    // Reopened, the grid shows what was ticked.
    const Symmetry_Edit again = open_phase_symmetry(1, 10);
    EXPECT_EQ(again.time_reversal, e.time_reversal);
    EXPECT_EQ(again.inversion_time_reversal, c.inversion && g.centric);
  }
}

}  // namespace
