// The molecular-weight calculator: its element table against
// periodictable's masses (the older values of the table listed), lookups
// in any letter case, the refused labels, the formula and percentages of
// Fe2O3, fractional counts, ten kinds, unreadable answers asked again and
// the listing as a golden.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "curvane/model/tools/molecular_weight.h"
#include "tests/curvane/model/tools/scripted_dialogue.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

// Runs the calculator on the answers; the trailing return answers the
// last prompt.
Scripted_Dialogue run(std::deque<std::string> answers) {
  Scripted_Dialogue d;
  d.answers = std::move(answers);
  molecular_weight(d.window());
  return d;
}

TEST(CurvaneMolecularWeight, TableAgreesWithPeriodictableBesidesItsOlderValues) {
  atomic_data::definition_data();
  const auto r = klvr_test::run_python_code(
      "import periodictable as pt\n"
      "for z in range(1, 104):\n"
      "    print(z, pt.elements[z].mass)\n"
      "print(201, pt.D.mass)\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The table keeps older published weights (and mass numbers of the
  // longest-lived isotopes where periodictable has others).
  const std::map<int, float> older{{22, 47.905f}, {30, 65.38f},  {32, 72.59f},  {34, 78.96f},
                                   {46, 106.4f},  {50, 118.69f}, {51, 121.75f}, {62, 150.4f},
                                   {74, 183.85f}, {76, 190.2f},  {78, 195.09f}, {81, 204.37f},
                                   {89, 227.0278f}, {93, 237.0482f}, {103, 260.0f}};
  std::istringstream in(r.out);
  int slot = 0, rows = 0;
  double mass = 0;
  while (in >> slot >> mass) {
    ++rows;
    SCOPED_TRACE("slot " + std::to_string(slot) + " " + atomic_data::atom_symbol(slot));
    if (older.count(slot)) {
      EXPECT_FLOAT_EQ(atomic_data::atom_weight(slot), older.at(slot));
      continue;
    }
    EXPECT_NEAR(atomic_data::atom_weight(slot), mass, 0.01);
  }
  EXPECT_EQ(rows, 104);
  EXPECT_EQ(atomic_data::atom_symbol(103), "LW");
  for (int i = 104; i <= 200; ++i) EXPECT_EQ(atomic_data::atom_symbol(i), "  ");
}

TEST(CurvaneMolecularWeight, LabelsFoundInAnyCaseAndRefusedOtherwise) {
  atomic_data::definition_data();
  for (const char* label : {"fe", "FE", "Fe", "fE"}) EXPECT_EQ(atomic_data::atom_slot(label), 26) << label;
  EXPECT_EQ(atomic_data::atom_slot("D"), 201);
  EXPECT_EQ(atomic_data::atom_slot("lw"), 103);
  for (const char* label : {"Lr", "Fe3+", "Xx", "Fe3"}) EXPECT_EQ(atomic_data::atom_slot(label), 0) << label;
}

TEST(CurvaneMolecularWeight, Fe2O3GivesItsFormulaWeightAndPercentages) {
  const auto d = run({"2", "Fe", "2", "o", "3", ""});
  EXPECT_EQ(weight_module::mol_formula, "Fe2O3");
  EXPECT_FLOAT_EQ(weight_module::mol_weight, 55.847f * 2.0f + 15.9994f * 3.0f);
  const std::string text = d.text();
  EXPECT_NE(text.find(" >> Molecular weight (g):  " + std::string(16, ' ') + "159.69"), std::string::npos);
  const std::string gap8(8, ' '), gap10(10, ' ');
  EXPECT_NE(text.find("      Fe" + gap10 + " 55.8470" + gap8 + "  2.00" + gap10 + " 40.00" + gap10 + " 69.94"),
            std::string::npos)
      << text;
  EXPECT_EQ(d.closes, 1);
  const std::filesystem::path golden = klvr_test::source_path("tests/curvane/model/tools/golden/fe2o3.txt");
  if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, text);
  EXPECT_EQ(text, klvr_test::read_file(golden));
}

TEST(CurvaneMolecularWeight, CountsAndFormulaCases) {
  struct Case {
    std::deque<std::string> answers;
    std::string formula;
    float weight;
  };
  const float h = 1.0079f, o = 15.9994f, fe = 55.847f, d_ = 2.0158f;
  const std::vector<Case> cases{
      // One atom is written; a fractional count weighs as typed, its whole part in the formula.
      {{"2", "H", "2", "O", "1", ""}, "H2O1", 2 * h + o},
      {{"1", "fe", "2.5", ""}, "Fe2", 2.5f * fe},
      // Zero, negative and unreadable counts are asked again; a blank label too.
      {{"1", "", "D", "0", "-1", "abc", "", "2", ""}, "D2", 2 * d_},
      // Unreadable number of kinds asked again; the label is the line's first item.
      {{"x", "1", "O 17", "12", ""}, "O12", 12 * o},
      {{"1", "O", "1500", ""}, "O", 1500 * o},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    run(c.answers);
    EXPECT_EQ(weight_module::mol_formula, c.formula);
    EXPECT_FLOAT_EQ(weight_module::mol_weight, c.weight);
  }
  const auto d = run({"1", "Fe", "2.5", ""});
  EXPECT_NE(d.text().find(std::string(8, ' ') + "  2.50" + std::string(10, ' ')), std::string::npos);
}

TEST(CurvaneMolecularWeight, TenKindsAccepted) {
  std::deque<std::string> answers{"10"};
  const char* labels[] = {"H", "C", "N", "O", "Na", "Mg", "Al", "Si", "P", "S"};
  for (const char* l : labels) {
    answers.push_back(l);
    answers.push_back("1");
  }
  answers.push_back("");
  run(answers);
  EXPECT_EQ(weight_module::mol_formula, "H1C1N1O1Na1Mg1Al1Si1P1S1");
  float sum_pa = 0;
  for (int i = 1; i <= 10; ++i) sum_pa += weight_module::mol_percent_atomic(i);
  EXPECT_NEAR(sum_pa, 100.0f, 1e-3f);
}

TEST(CurvaneMolecularWeight, EndingsWithoutAResult) {
  // A refused symbol: the message, then the window closes on return.
  auto d = run({"1", "Fe3+", "2", ""});
  EXPECT_NE(d.text().find(" >>> incorrect atomic symbol !!\n Press [return] key to continue\n"), std::string::npos);
  EXPECT_EQ(d.text().find("Molecular formula"), std::string::npos);
  EXPECT_EQ(d.closes, 1);
  d = run({"1", "Lr", "1", ""});
  EXPECT_NE(d.text().find("incorrect atomic symbol"), std::string::npos);
  // Blank, zero and eleven kinds close the window silently.
  for (const char* first : {"", "0", "11"}) {
    d = run({first});
    EXPECT_EQ(d.closes, 1) << first;
    EXPECT_EQ(d.text().find("Atom   Atomic weight"), std::string::npos);
  }
  // Closed by hand at a prompt: the dialogue ends, not closed twice.
  d = run({"2", "Fe"});
  EXPECT_EQ(d.closes, 0);
  // A negative number of kinds lists no atoms and a weight of 0.00.
  d = run({"-2", ""});
  EXPECT_NE(d.text().find(" >> Molecular weight (g):  " + std::string(18, ' ') + "0.00"), std::string::npos);
}

}  // namespace
