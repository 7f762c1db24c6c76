// The restraints editor's rows: menus and translations, the capacities of
// the count fields, and limits, linear and soft restraints stored into the
// model of the chosen phase, saved and read back by the refinement reader.
#include "dossel/model/restraints.h"

#include <algorithm>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_rows.h"
#include "dossel/model/codewords.h"
#include "platform/runtime/system.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using tessaro::phase_state;

// Each menu entry is turned into a code and back. Entries up to 26 give the entry less 2 (5 gives
// 3), those from 28 on the entry less 3 (28 gives 25), as the heading at 27 takes a place; centred
// makes the code negative.
TEST(RestraintMenus, RotationsAndTranslations) {
  const struct {
    int entry;
    bool centred;
    int code;
  } rotations[] = {{3, true, -1},   {3, false, 1},  {5, true, -3}, {26, false, 24}, {28, false, 25},
                   {39, true, -36}, {27, false, 0}, {2, false, 0}, {1, true, 0}};
  for (const auto& r : rotations) {
    EXPECT_EQ(rotation_code(r.entry, r.centred), r.code) << r.entry;
    // Code 0 has no way back to a single entry: the blank entry 1 and entries 2 and 27 all give
    // it.
    if (r.code != 0) {
      EXPECT_EQ(rotation_entry(r.code), r.entry) << r.code;
    }
  }
  // The menu vector counts from 0, so element 26 is entry 27, the heading, and element 27 is entry
  // 28, the rotation with code 25.
  EXPECT_EQ(rotation_menu().size(), 39u);
  EXPECT_EQ(rotation_menu()[26], "Hexagonal Frames");
  EXPECT_EQ(rotation_menu()[27], "( x,    y, z)");
  // Zero and codes beyond 36 in either sign fall back to the blank entry 1.
  for (int code : {0, 37, -40}) EXPECT_EQ(rotation_entry(code), 1) << code;

  const float t[3] = {0.5f, -0.25f, 0.0f};
  // The two numbers are the width of each field and its decimals: 9 and 4 give three fields of
  // nine characters.
  EXPECT_EQ(translation_text(t, 9, 4), "   0.5000  -0.2500   0.0000");
  EXPECT_EQ(translation_text(t, 11, 5), "    0.50000   -0.25000    0.00000");
  const struct {
    const char* text;
    bool ok;
  } translations[] = {{"", true},         {"   ", true},      {"0.5 0.5 0", true}, {"0.5,0.5,0", true},
                      {"0.5 0.5", false}, {"1 2 3 4", false}, {"a b c", false},    {"1 2 3x", false}};
  // Blank text is accepted and means no shift, read as three zeros. Otherwise exactly three reals
  // are needed, parted by blanks or commas, and trailing characters as in 3x are refused.
  for (const auto& k : translations) EXPECT_EQ(read_translation(k.text).has_value(), k.ok) << k.text;
  EXPECT_EQ(*read_translation("0.5 0.5 0"), (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(*read_translation(""), (std::array<float, 3>{}));
}

// An empty message means the count is accepted. Each capacity is tried at its edge: 50 limits pass
// and 51 do not, 30 linear restraints pass and 31 do not.
TEST(RestraintMenus, CountsBeyondTheTablesAreRefused) {
  const struct {
    int field, value;
    bool ok;
  } counts[] = {{limit_field, 50, true},     {limit_field, 51, false},   {linear_field, 30, true},
                {linear_field, 31, false},   {linear_field, 100, false}, {distance_field, 0, true},
                {distance_field, 51, false}, {angle_field, 51, false},   {moment_field, 51, false}};
  for (const auto& c : counts) EXPECT_EQ(restraint_count_message(c.field, c.value).empty(), c.ok) << c.field;
  EXPECT_EQ(restraint_count_message(linear_field, 31),
            "Number of linear restrains: 31 is more than the 30 this editor holds");
  EXPECT_NE(restraint_count_message(angle_field, 60).find("Number of Angle Restraints"), std::string::npos);
}

class Restraints : public DosselModel {
 protected:
  // Hides the fixture's function of the same name: the source is first copied into the scratch
  // folder under the given code, so saving never touches the example itself.
  void open_file(const fs::path& source, const std::string& code) {
    fs::copy_file(source, home_ / (code + ".pcr"), fs::copy_options::overwrite_existing);
    for (const char* n : {"nacl.dat", "data1.dat", "data2.dat"}) klvr_test::write_file(home_ / n, "1 1\n");
    // SetUp allocates just when nothing is allocated yet, so arrays from an earlier test may still
    // be in place. They are released and allocated anew, after the dimensions are read and before
    // the file is loaded into them.
    tessaro::deallocate_refinement_arrays();
    tessaro::read_dimensions_file();
    tessaro::allocate_refinement_arrays();
    DosselModel::open_file(home_ / (code + ".pcr"));
    // Must follow the load: entry_of searches these names, which belong to the parameters of the
    // model now held.
    build_restraint_variable_names();
  }
  // Entries count from 1 as in the menu, hence the added 1.
  static int entry_of(const char* name) {
    for (std::size_t e = 0; e < restraint_variable_names.size(); ++e)
      if (rt::trim(restraint_variable_names[e]) == name) return static_cast<int>(e) + 1;
    // The failure is recorded without ending the test, and the blank entry 1 is returned so that
    // the caller still has a valid index.
    ADD_FAILURE() << name;
    return 1;
  }
};

TEST_F(Restraints, StoredAndReadBack) {
  open_file(klvr_test::source_path("examples/nacl/nacl.pcr"), "nacl");
  EXPECT_TRUE(limit_rows().empty());
  EXPECT_TRUE(linear_rows().empty());
  const int na = entry_of("Biso_Na1_ph1"), cl = entry_of("Biso_Cl1_ph1"), scale = entry_of("Scale_ph1_pat1");
  // Two ways to name a variable meet here: its entry in the menu and its parameter number. They
  // convert into each other, and number 0, no parameter, gives the blank entry 1.
  const int n_na = variable_number(na);
  EXPECT_EQ(variable_entry(n_na), na);
  EXPECT_EQ(variable_entry(0), 1);

  std::vector<Limit_Row> limits{{na, 0.1f, 2.0f, 0.05f, true}, {entry_of("Cell_A_ph1_pat1"), 5.5f, 5.8f, 0.0f}};
  EXPECT_TRUE(store_limits(limits).ok);
  Linear_Row lin;
  lin.name = "Lin1";
  lin.terms = 3;
  lin.value = 1.4f;
  lin.sigma = 0.01f;
  lin.coeff = {1.0f, 1.0f, -1.0f};
  // All ten places hold an entry; those after the three terms stay at the blank entry 1.
  lin.variable = {na, cl, scale, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(store_linear_restraints({lin}).ok);
  // Entry 5, centred, is code -3, and the text becomes three reals; both are checked in the model
  // after the reload.
  Distance_Row dist{"Na1", "Cl1", 5, true, "0.5 0.5 0", 2.82f, 0.01f};
  EXPECT_TRUE(store_distances(1, {dist}).ok);
  EXPECT_EQ(tessaro::phase_control.dis(1), 1);

  save_model();
  reload_model();
  // The names are built again for the reloaded model, because the rows read below give their
  // variables as entries.
  build_restraint_variable_names();
  // The refinement reader's model holds exactly what was stored.
  EXPECT_EQ(tessaro::run_control.nre, 2);
  const auto rows = limit_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].variable, na);
  EXPECT_FLOAT_EQ(rows[0].low, 0.1f);
  EXPECT_FLOAT_EQ(rows[0].high, 2.0f);
  EXPECT_FLOAT_EQ(rows[1].low, 5.5f);
  EXPECT_FLOAT_EQ(rows[1].high, 5.8f);
  EXPECT_EQ(tessaro::run_control.nli, 1);
  // The model keeps parameter numbers where the rows keep entries, so the same restraint is
  // compared with n_na here and with an entry through linear_rows.
  const auto& r = tessaro::tail_state.restraints[0];
  EXPECT_EQ(r.name.trimmed(), "Lin1");
  EXPECT_EQ(r.ncoeff, 3);
  EXPECT_FLOAT_EQ(r.value, 1.4f);
  EXPECT_FLOAT_EQ(r.sigma, 0.01f);
  EXPECT_EQ(r.coeff[2], -1.0f);
  EXPECT_EQ(r.param[0], n_na);
  EXPECT_EQ(linear_rows()[0].variable[2], scale);
  // Here phase 1 is index 0, while phase_control.dis counts phases from 1.
  ASSERT_EQ(phase_state.dis[0].size(), 1u);
  const auto& d = phase_state.dis[0][0];
  EXPECT_EQ(d.op, -3);
  EXPECT_EQ(d.trans, (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(d.value, 2.82f);
  EXPECT_FLOAT_EQ(d.sigma, 0.01f);
  EXPECT_EQ(d.labels[1].trimmed(), "Cl1");
  const auto shown = phase_restraints(1);
  ASSERT_EQ(shown.distances.size(), 1u);
  EXPECT_EQ(shown.distances[0].rotation, 5);
  EXPECT_TRUE(shown.distances[0].centred);
}

TEST_F(Restraints, AFaultyPageStoresNothing) {
  open_file(klvr_test::source_path("examples/nacl/nacl.pcr"), "nacl");
  const int na = entry_of("Biso_Na1_ph1");
  Distance_Row good{"Na1", "Cl1", 3, false, "", 2.8f, 0.01f};
  // One valid restraint is stored beforehand, so the checks after the loop can show that the
  // refused pages neither added to it nor removed it.
  ASSERT_TRUE(store_distances(1, {good}).ok);
  // Puts a changed copy behind a valid row and stores both, so a single bad row has to refuse the
  // page. The copy keeps good unchanged for the next case.
  auto bad = [&](auto change) {
    Distance_Row r = good;
    change(r);
    return store_distances(1, {good, r});
  };
  // The stores run while this table is being built; the loop below just looks at their results.
  const struct {
    const char* what;
    Store_Result result;
  } cases[] = {
      {"frame heading", bad([](Distance_Row& r) { r.rotation = 27; })},
      {"blank rotation", bad([](Distance_Row& r) { r.rotation = 1; })},
      {"two reals", bad([](Distance_Row& r) { r.translation = "0.5 0.5"; })},
      {"undefined sigma", bad([](Distance_Row& r) { r.undefined = true; })},
  };
  // Entries 27 and 1 both have code 0 and share a message. An undefined field is refused with an
  // empty message, so ok has to be checked as well as the text.
  const char* messages[] = {"Option no valid", "Option no valid", "Three reals are expected", ""};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_FALSE(cases[k].result.ok) << cases[k].what;
    EXPECT_EQ(cases[k].result.message, messages[k]) << cases[k].what;
  }
  EXPECT_EQ(tessaro::phase_control.dis(1), 1);
  EXPECT_EQ(phase_state.dis[0].size(), 1u);

  // Limits: an undefined cell or a blank Variable; linear restraints
  // without terms, with a blank Variable, or more than the model holds.
  EXPECT_EQ(store_limits({{na, 0, 1, 0, false, true}}).message, "There are some fields undefined");
  EXPECT_EQ(store_limits({{1, 0, 1, 0}}).message, "There are some fields undefined");
  EXPECT_EQ(tessaro::run_control.nre, 0);
  Linear_Row lin;
  lin.name = "L";
  lin.variable.fill(1);
  EXPECT_EQ(store_linear_restraints({lin}).message, "Linear restraint 1: the number of coefficients must be 1 to 10");
  // With a term count in range the check moves on to the variables, and the first one is still the
  // blank entry 1.
  lin.terms = 1;
  EXPECT_EQ(store_linear_restraints({lin}).message, "Linear restraint 1: Variable 1 names no refined parameter");
  lin.variable[0] = na;
  // Parentheses make a vector of 31 copies of the row, one over the capacity; 30 copies are then
  // accepted.
  EXPECT_FALSE(store_linear_restraints(std::vector<Linear_Row>(31, lin)).ok);
  EXPECT_EQ(tessaro::run_control.nli, 0);
  EXPECT_TRUE(store_linear_restraints(std::vector<Linear_Row>(30, lin)).ok);
  EXPECT_EQ(tessaro::run_control.nli, 30);
  EXPECT_EQ(store_moments(1, {{"Na", 0, 0, true}}).message, "Fields undefined");
}

TEST_F(Restraints, TheChosenPhaseIsShownAndStored) {
  open_file(klvr_test::source_path("tests/refinement/control_file/corpus/atoms_two_phases.pcr"), "two");
  ASSERT_EQ(tessaro::run_control.nph, 2);
  const auto before = phase_restraints(1).distances.size();
  Distance_Row r{"A", "B", 3, false, "", 1.5f, 0.01f};
  // The same row twice: both are kept, as equal restraints are not merged.
  ASSERT_TRUE(store_distances(2, {r, r}).ok);
  EXPECT_EQ(tessaro::phase_control.dis(2), 2);
  EXPECT_EQ(phase_restraints(2).distances.size(), 2u);
  EXPECT_EQ(phase_restraints(1).distances.size(), before);
  ASSERT_TRUE(store_angles(2, {Angle_Row{"A", "B", "C", {3, 28}, {false, true}, {"", "0 0 1"}, 90.0f, 0.5f}}).ok);
  // An angle has two rotations and two translations. Entry 3 gives 1 and entry 28, centred, gives
  // -25; the translations lie end to end in six reals, so index 5 is the z of the second.
  EXPECT_EQ(phase_state.ang[1][0].ops, (std::array<std::int32_t, 2>{1, -25}));
  EXPECT_EQ(phase_state.ang[1][0].trans[5], 1.0f);
}

// ---- atoms deleted

// The example with an oxygen atom whose Biso (parameter 5) sits between
// the others, or (on top) is the last parameter; numbered automatically
// or by hand.
std::string oxygen_file(bool automatic, bool on_top) {
  std::string text = klvr_test::read_file(klvr_test::source_path("tests/dossel/data/nacl_oxygen.pcr"));
  // Changes the first match. The assertion leaves just this lambda, so a text not found is
  // reported and the file is built on without that change.
  const auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  if (!automatic) replace("   1   0   0   0   0   0   1\n!Job", "   1   0   0   0   0   0   0\n!Job");
  // Moves O1 from parameter 5 to 10 and the parameters 6 to 10 down by one, so that the numbers
  // still run without a gap: codeword 61 becomes 51, 101 becomes 91, and O1's 51 becomes 101.
  if (on_top) {
    replace("    11.00000    61.000", "    11.00000    51.000");
    replace("     71.000     81.000     91.000", "     61.000     71.000     81.000");
    replace("  101.00000  101.00000  101.00000", "   91.00000   91.00000   91.00000");
    replace("    0.00     0.00     0.00    51.00      0.00\n!----",
            "    0.00     0.00     0.00   101.00      0.00\n!----");
  }
  return text;
}

// The parameter number within a codeword: 51 gives 5 and 101 gives 10.
int number_of(float code) { return split_codeword(code).n; }

// An atom deleted takes with it the distance restraints naming it and the
// limits and linear-restraint terms of the parameter only it refined, and
// says so; the numbering closed up after it (automatic, or by hand with a
// hole left) carries the other limits and terms with their parameters;
// the count written is that of the codes held. The saved file is read
// back and refined.
TEST_F(Restraints, DeletedAtomTakesWhatNamesItAndTheNumbersFollow) {
  for (const bool automatic : {true, false})
    for (const bool on_top : {false, true}) {
      SCOPED_TRACE(std::string(automatic ? "Aut 1" : "Aut 0") + (on_top ? ", O1 on top" : ", O1 between"));
      const fs::path source = home_ / "source.pcr";
      klvr_test::write_file(source, oxygen_file(automatic, on_top));
      open_file(source, "oxygen");
      // Has to come after open_file, which writes a one-line nacl.dat; the refinement run below
      // needs the example's real data.
      fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat",
                    fs::copy_options::overwrite_existing);
      const int o1 = on_top ? 10 : 5, cell = on_top ? 9 : 10;
      // Confirms that the edited text gave the numbering this round relies on, before anything is
      // stored by number.
      ASSERT_EQ(number_of(tessaro::atom_parameters.code(3, 4)), o1);
      ASSERT_EQ(number_of(tessaro::phase_pattern_parameters.code(1, tessaro::slots::cell_a, 1)), cell);
      ASSERT_TRUE(store_limits({{variable_entry(o1), 0.1f, 3.0f, 0.0f}, {variable_entry(cell), 5.5f, 5.8f, 0.0f}}).ok);
      Linear_Row lin;
      lin.name = "L1";
      lin.terms = 2;
      lin.value = 0.8f;
      lin.sigma = 0.01f;
      lin.coeff = {1.0f, 0.5f};
      // O1's term stands first and the cell's second, so removing the first must move the cell's
      // term, coefficient included, into its place.
      lin.variable = {variable_entry(o1), variable_entry(cell), 1, 1, 1, 1, 1, 1, 1, 1};
      ASSERT_TRUE(store_linear_restraints({lin}).ok);
      ASSERT_TRUE(
          store_distances(1, {{"Na1", "O1", 3, false, "", 2.442f, 0.01f}, {"Na1", "Cl1", 3, false, "", 2.82f, 0.01f}})
              .ok);
      save_model();
      reload_model();
      // O1 deleted (the atom count 3 to 2).
      Nuclear_Atoms g = fill_nuclear_atoms(1);
      // O1 is the last of the three atoms, so dropping the last row deletes it.
      ASSERT_EQ(g.atoms.size(), 3u);
      g.atoms.pop_back();
      ASSERT_EQ(store_nuclear_atoms(1, g), "");
      // The notice uses the parameter number O1 had before the numbering closed up. Taking it also
      // clears it, so the second call returns nothing.
      EXPECT_EQ(take_deletion_notice(), "Removed with the atom O1:\nthe limits of parameter " + std::to_string(o1) +
                                            "\nthe term of parameter " + std::to_string(o1) +
                                            " of the linear restraint 1 (L1)\nthe distance restraint Na1-O1");
      EXPECT_EQ(take_deletion_notice(), "") << "said once";
      save_model();
      const std::vector<std::string> lines = klvr_test::read_lines(home_ / "oxygen.pcr");
      // Ten parameters less the one that O1 alone refined.
      EXPECT_NE(std::find(lines.begin(), lines.end(), "       9    !Number of refined parameters"), lines.end());
#ifdef TESSARUN_PROGRAM
      // Built in just when the program's path is defined. Exit code 0 is expected, and a failure
      // prints the run's output file.
      EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"oxygen"}, true, home_.string(), true), 0)
          << klvr_test::read_file(home_ / "oxygen.out");
#endif
      reload_model();
      // The cell closed up into the hole O1 left (or kept its number), and
      // its limit and term went with it.
      const int cell_now = number_of(tessaro::phase_pattern_parameters.code(1, tessaro::slots::cell_a, 1));
      // The hole at 5 is filled by the cell's number 10; moving each later number down by one
      // would have given 9. With O1 on top there is no hole and the cell keeps 9.
      EXPECT_EQ(cell_now, on_top ? 9 : 5);
      EXPECT_EQ(tessaro::run_control.nref_par, 9);
      ASSERT_EQ(tessaro::run_control.nre, 1);
      EXPECT_EQ(tessaro::tail_state.limit_param_number[0], cell_now);
      // These arrays are indexed by parameter number, so the limits themselves must have moved
      // from place 10 to place 5 along with the cell.
      EXPECT_FLOAT_EQ(tessaro::vlim1(cell_now), 5.5f);
      EXPECT_FLOAT_EQ(tessaro::vlim2(cell_now), 5.8f);
      ASSERT_EQ(tessaro::run_control.nli, 1);
      const auto& r = tessaro::tail_state.restraints[0];
      EXPECT_EQ(r.ncoeff, 1);
      EXPECT_EQ(r.param[0], cell_now);
      // The cell's coefficient, now in the first place; a 1.0 here would mean that O1's had been
      // kept.
      EXPECT_FLOAT_EQ(r.coeff[0], 0.5f);
      ASSERT_EQ(tessaro::phase_control.dis(1), 1);
      EXPECT_EQ(phase_state.dis[0][0].labels[1].trimmed(), "Cl1");
    }
}

}  // namespace
