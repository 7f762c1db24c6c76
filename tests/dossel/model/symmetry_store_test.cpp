// The Symmetry dialog's model: the operator lines it writes read back as
// written (matrices in the reader's order, phases as stored), a refused OK
// stores nothing, an unreadable symbol named, and user operators taken
// from a symbol keep its time reversal in the signs of their magnetic
// matrices.
#include <string>
#include <vector>

#include "dossel/model/job_dialogs.h"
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

}  // namespace
