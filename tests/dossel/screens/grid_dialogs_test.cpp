// The grid dialogs as the user drives them: what they show for the model,
// what OK stores, the refusals, and runs of the refinement program on the
// files saved after an edit.
#include <cmath>
#include <sstream>

#include "dossel/screens/grid_screens.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/numbering_support.h"
#include "tests/dossel/screens/grids_fixture.h"

namespace {

using namespace dossel;
using klvr_gui_test::Modal;
using tessaro::pattern_parameters;
using tessaro::phase_pattern_parameters;

double cell_a(const fs::path& pcr) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("#Cell Info") != std::string::npos) return std::stod(lines[i + 1]);
  return 0.0;
}

class GridDialogs : public Grids {
 protected:
  fs::path job(const std::string& source, const std::string& folder) { return copy_job(source, home_ / folder); }
  void open(const fs::path& file) {
    Grids::open(file);
    ASSERT_TRUE(session.has_model);
  }
  // Runs the refinement program on the saved file; the cell it reaches.
  double run(const fs::path& file) {
#ifdef TESSARUN_PROGRAM
    fs::current_path(file.parent_path());
    EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {file.stem().string()}), 0);
    fs::current_path(home_);
    return cell_a(file);
#else
    ADD_FAILURE() << "no refinement program";
    return 0.0;
#endif
  }
  // The next modal is an error box: its text, then OK.
  static void expect_error(std::string* text) { answer(text, "OK"); }
  void expect_sign_kept_through_an_unedited_ok(const fs::path& file, const std::array<const char*, 2>& names, int& code,
                                               const std::function<void()>& ok, const std::function<void()>& edit);
};

// ---- background coefficients

TEST_F(GridDialogs, CoefficientsKeepTypedValuesOnRefineAll) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "6 Coefficients Polynomial Background: Pattern 1 ");
    EXPECT_EQ(m.cell_text(1042, 1, 1), "100.00");
    EXPECT_TRUE(m.cell_checked(1042, 2, 1));
    EXPECT_FALSE(m.enabled(1106));
    m.set_cell(1042, 3, 1, "150.5");
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1342); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.cell_text(1042, 3, 1), "150.50") << "the typed value stays";
    EXPECT_TRUE(m.cell_checked(1042, 4, 1));
    m.press_button(gui::dialog_ok);
  });
  edit_background(1);
  EXPECT_FLOAT_EQ(pattern_parameters.value(15, 1), 150.5f);
  EXPECT_FLOAT_EQ(pattern_parameters.code(15, 1), 1.0f);
  EXPECT_FLOAT_EQ(pattern_parameters.code(14, 1), 21.0f) << "a numbered code survives a tick";
}

TEST_F(GridDialogs, ChebyshevBackgroundOpensItsTwentyFourCoefficients) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/background_models.pcr", "bg"));
  ASSERT_EQ(tessaro::pattern_control.nba(5), -5);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.enabled(1042));
    m.set_cell(1197, 11, 2, "");
  });
  std::string text;
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  expect_error(&text);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  // Asked for points, as the kind's sign alone would suggest, it still
  // opens the coefficients.
  edit_background_points(5);
  EXPECT_EQ(text, "Some fields are undefined: row 2, column d_11");
  EXPECT_EQ(tessaro::pattern_control.nba(5), -5);
}

// ---- background points

TEST_F(GridDialogs, CubicSplinePointsHaveNoRefineBoxes) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/head_single_tof_points.pcr", "tof"));
  ASSERT_EQ(tessaro::pattern_control.nba(1), -6);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Interpolation by Cubic splines between a set of Background Points: Pattern 1 ");
    EXPECT_EQ(m.radio(1198), 2);
    EXPECT_EQ(gui::grid_row_count(1201), 6);
    EXPECT_EQ(gui::grid_row_header(1201, 6), "  6");
    EXPECT_EQ(gui::grid_cell_state(1201, 3, 4), gui::CellState::read_only);
    EXPECT_FALSE(m.enabled(1342));
    EXPECT_FALSE(m.enabled(1343));
    m.press_button(gui::dialog_cancel);
  });
  edit_background(1);
}

TEST_F(GridDialogs, PointsRefuseCountsOfAnotherKind) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  store_background_kind(1, 5);
  std::string cubic_refusal, cubic_on_ok, blank;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Linear interpolation between a set of Background Points: Pattern 1 ");
    EXPECT_EQ(m.radio(1198), 1);
    EXPECT_EQ(m.spin_value(1200), 5);
    m.choose_radio(1199);
  });
  expect_error(&cubic_refusal);
  // The radio stays as the user set it, and OK reads it.
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  expect_error(&cubic_on_ok);
  klvr_gui_test::on_next_modal([](Modal& m) { m.choose_radio(1198); });
  // The spin holds no count below the minimum of linear interpolation.
  klvr_gui_test::on_next_modal([](Modal& m) { m.set_spin(1200, 1); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.spin_value(1200), 2);
    m.set_cell(1201, 2, 2, "");
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  expect_error(&blank);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  edit_background(1);
  EXPECT_EQ(cubic_refusal, "Number of Points: you need 6 points as minimum");
  EXPECT_EQ(cubic_on_ok, cubic_refusal);
  EXPECT_EQ(background_count_refusal(1, false), "Number of Points: you need 2 points as minimum");
  EXPECT_EQ(blank, "Some fields are undefined: row 2, column Counts");
  EXPECT_EQ(tessaro::pattern_control.nba(1), 5) << "Nba keeps its value";
}

TEST_F(GridDialogs, ImportGivesPointsOrSaysWhyNot) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  store_background_kind(1, 2);
  klvr_test::write_file(home_ / "nacl" / "two.bgr", "20.0 150.3\n30.0 140.1 1.0\n");
  std::string missing, refusal;
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1506); });
  klvr_gui_test::on_next_modal([this](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file((home_ / "nacl" / "none.bgr").string());
  });
  expect_error(&missing);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.spin_value(1200), 2) << "the grid is kept";
    m.press_button(1506);
  });
  choose(home_ / "nacl" / "two.bgr");
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.radio(1198), 2) << "a code on a line: cubic splines";
    EXPECT_EQ(m.spin_value(1200), 2);
    EXPECT_EQ(m.cell_text(1201, 1, 2), "30.000");
    EXPECT_EQ(m.cell_text(1201, 2, 1), "150.300");
    m.press_button(gui::dialog_ok);
  });
  expect_error(&refusal);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  edit_background(1);
  EXPECT_NE(missing.find("none.bgr"), std::string::npos) << missing;
  EXPECT_EQ(refusal, "Number of Points: you need 6 points as minimum");
  EXPECT_FLOAT_EQ(background_height_code(2, 1), 1.0f) << "the import stores at once";
  EXPECT_EQ(tessaro::pattern_control.nba(1), 2);
}

TEST_F(GridDialogs, SixLinearPointsInPlaceOfThePolynomialRefine) {
  ASSERT_TRUE(start(home_));
  const fs::path file = job("examples/nacl/nacl.pcr", "nacl");
  open(file);
  // The pattern dialog gives the kind; the points dialog its points.
  store_background_kind(1, 6);
  klvr_gui_test::on_next_modal([](Modal& m) {
    const char* positions[] = {"22", "40", "60", "80", "100", "118"};
    for (int i = 1; i <= 6; ++i) {
      m.set_cell(1201, 1, i, positions[i - 1]);
      m.set_cell(1201, 2, i, "100");
      m.tick_cell(1201, 3, i, true);
    }
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  edit_background(1);
  ASSERT_EQ(tessaro::pattern_control.nba(1), 6);
  EXPECT_FLOAT_EQ(background_position(6, 1), 118.0f);
  EXPECT_FLOAT_EQ(background_height_code(3, 1), 1.0f);
  save_as(home_ / "nacl" / "points.pcr");
  open(home_ / "nacl" / "points.pcr");
  EXPECT_EQ(tessaro::pattern_control.nba(1), 6);
  EXPECT_FLOAT_EQ(background_height(6, 1), 100.0f);
  EXPECT_NEAR(run(home_ / "nacl" / "points.pcr"), 5.6402, 2e-4);
}

// ---- profile

TEST_F(GridDialogs, ProfileEditOfWidthsAndCellRefines) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  for (int s = 6; s <= 8; ++s) phase_pattern_parameters.code(1, s, 1) = 0.0f;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Profile Parameters: Phase  1   Pattern 1 ");
    Modal fwhm = m.page(143);
    fwhm.set_cell(1381, 1, 1, "0.03");
    fwhm.set_cell(1381, 3, 1, "-0.02");
    fwhm.set_cell(1381, 5, 1, "0.01");
    m.tick_cell(1378, 2, 1, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  open_profile_grid(1, 1);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 3, 1), 0.03f);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 4, 1), -0.02f);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.code(1, 6, 1), 1.0f);
  save_as(home_ / "nacl" / "widths.pcr");
  EXPECT_NEAR(run(home_ / "nacl" / "widths.pcr"), 5.6402, 2e-4);
}

TEST_F(GridDialogs, ProfileStopsAtTheFirstUndefinedGroup) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  std::string text;
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_cell(1266, 1, 1, "2.5");
    m.set_cell(1378, 1, 1, "");
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  expect_error(&text);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  edit_profile_parameters(1, 1);
  EXPECT_EQ(text, "Undefine Cell parameters: row 1, column a");
  EXPECT_NE(phase_pattern_parameters.value(1, 1, 1), 2.5f) << "a refused OK stores no group";
}

// ---- instrument

TEST_F(GridDialogs, InstrumentEditOfTheSecondPatternRefines) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr", "zno"));
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Instrumental Parameters Refinement: Pattern 2 ");
    EXPECT_EQ(m.field_text(1345), "2_Theta");
    EXPECT_FALSE(m.enabled(1416));
    m.set_cell(1415, 1, 1, "0.01");
    m.tick_cell(1415, 2, 1, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  edit_instrument_parameters(2);
  EXPECT_FLOAT_EQ(pattern_parameters.value(1, 2), 0.01f);
  save_as(home_ / "zno" / "zero.pcr");
  open(home_ / "zno" / "zero.pcr");
  EXPECT_FLOAT_EQ(pattern_parameters.value(1, 2), 0.01f);
  EXPECT_GT(pattern_parameters.code(1, 2), 10.0f) << "numbered by the automatic numbering";
  run(home_ / "zno" / "zero.pcr");
}

// A file that numbers its parameters by hand (Aut 0, 12 refined, numbers
// up to 11): boxes ticked on fixed quantities come back from a Save refined,
// each with a number of its own after the last, and the count of refined
// parameters follows.
TEST_F(GridDialogs, BoxesTickedWithoutAutomaticNumberingAreRefinedAfterSave) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/phase_pattern_cw_multiaxial.pcr", "hand"));
  ASSERT_FALSE(tessaro::run_control.aut);
  ASSERT_EQ(tessaro::run_control.nref_par, 12);
  ASSERT_EQ(pattern_parameters.code(3, 1), 0.0f);
  ASSERT_EQ(pattern_parameters.code(9, 1), 0.0f);
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.tick_cell(1415, 6, 1, true);  // SySin
    m.tick_cell(1415, 8, 1, true);  // Lambda
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  edit_instrument_parameters(1);
  EXPECT_EQ(split_codeword(pattern_parameters.code(3, 1)).n, 0) << "numbered only when saved";
  save_as(home_ / "hand" / "ticked.pcr");
  open(home_ / "hand" / "ticked.pcr");
  EXPECT_FALSE(tessaro::run_control.aut);
  EXPECT_FLOAT_EQ(pattern_parameters.code(3, 1), 131.0f);
  EXPECT_FLOAT_EQ(pattern_parameters.code(9, 1), 141.0f);
  EXPECT_EQ(tessaro::run_control.nref_par, 14);
  EXPECT_FLOAT_EQ(pattern_parameters.code(1, 1), 11.0f) << "the numbers given by hand stay";
  EXPECT_TRUE(dossel_test::count_on_its_line(home_ / "hand" / "ticked.pcr", 14));
}

// ---- shifts and further parameters

TEST_F(GridDialogs, ShiftClassChangeRelabelsAndOkReadsUnderTheNewLabels) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/tail_models_shifts.pcr", "shifts"));
  ASSERT_EQ(tessaro::phase_model_state.mods(1), 101);
  const float d2_020 = phase_pattern_parameters.value(1, 65, 1);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "HKL Shifts: Phase 1 Pattern 1");
    EXPECT_EQ(m.tab(1204), 261);
    Modal general = m.page(261);
    EXPECT_EQ(general.option(1284), 1);
    general.choose_option(1284, 15);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal general = m.page(261);
    EXPECT_EQ(gui::grid_column_header(1412, 3), "D4_400");
    EXPECT_EQ(gui::grid_column_header(1412, 7), " ");
    EXPECT_EQ(gui::grid_cell_state(1412, 7, 1), gui::CellState::read_only);
    (void)general;
    m.press_button(gui::dialog_ok);
  });
  edit_hkl_shifts(1, 1);
  EXPECT_EQ(tessaro::phase_model_state.mods(1), 114);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 70, 1), d2_020) << "D4_400 is coefficient 7";
}

// The shift page out of use: everything but the box is off, and OK
// changes nothing.
TEST_F(GridDialogs, ShiftsNotInUseStayOff) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.checked(1386));
    EXPECT_FALSE(m.enabled(1259));
    EXPECT_FALSE(m.enabled(1204));
    m.press_button(gui::dialog_ok);
  });
  edit_hkl_shifts(1, 1);
  EXPECT_EQ(tessaro::phase_control.sol(1), 0);
}

// The calculated counts of a profile file written by the refinement.
std::vector<double> calculated_counts(const fs::path& prf) {
  std::vector<double> y;
  bool table = false;
  for (const std::string& line : klvr_test::read_lines(prf)) {
    if (table) {
      std::istringstream in(line);
      double x = 0.0, obs = 0.0, cal = 0.0;
      if (in >> x >> obs >> cal) y.push_back(cal);
    }
    table = table || line.find("Ycal") != std::string::npos;
  }
  return y;
}

// A phase of each axis model (1 Shift1 cos, -1 Shift1 sin), saved and read
// again: OK on the axis page without an edit keeps its model, and the
// refinement program calculates the profile of the file as it was (the
// two models' profiles differ).
// A model code of the two signs, each saved, opened and saved again after
// an OK of its dialog without an edit (ok presses OK on the dialog that
// edit opens): the code reads back as it was, the refinement program
// calculates the same profile from both files, and the two codes give
// other profiles.
void GridDialogs::expect_sign_kept_through_an_unedited_ok(const fs::path& file, const std::array<const char*, 2>& names,
                                                          int& code, const std::function<void()>& ok,
                                                          const std::function<void()>& edit) {
  std::vector<std::vector<double>> profiles;
  for (const int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    code = sign;
    const std::string name = names[sign == 1 ? 0 : 1];
    save_as(file.parent_path() / (name + ".pcr"));
    open(file.parent_path() / (name + ".pcr"));
    ASSERT_EQ(code, sign);
    ok();
    edit();
    EXPECT_EQ(code, sign);
    save_as(file.parent_path() / (name + "_ok.pcr"));
    open(file.parent_path() / (name + "_ok.pcr"));
    EXPECT_EQ(code, sign);
    run(file.parent_path() / (name + ".pcr"));
    run(file.parent_path() / (name + "_ok.pcr"));
    const std::vector<double> read = calculated_counts(file.parent_path() / (name + ".prf"));
    const std::vector<double> after_ok = calculated_counts(file.parent_path() / (name + "_ok.prf"));
    ASSERT_FALSE(read.empty());
    ASSERT_EQ(after_ok.size(), read.size());
    for (std::size_t k = 0; k < read.size(); ++k) ASSERT_NEAR(after_ok[k], read[k], 1e-3 * (1.0 + read[k])) << k;
    profiles.push_back(read);
  }
  double largest = 0.0;
  for (std::size_t k = 0; k < profiles[0].size() && k < profiles[1].size(); ++k)
    largest = std::max(largest, std::fabs(profiles[0][k] - profiles[1][k]));
  EXPECT_GT(largest, 1.0) << names[0] << " and " << names[1] << " calculate other profiles";
}

TEST_F(GridDialogs, AxisShiftModelKeepsItsSignThroughAnUneditedOk) {
  namespace ts = tessaro;
  ASSERT_TRUE(start(home_));
  const fs::path file = job("examples/nacl/nacl.pcr", "axis");
  open(file);
  ts::phase_control.sol(1) = 1;
  ts::phase_control.more(1) = 1;
  ts::phase_pattern_state.shift_axis(1) = {1.0f, 1.0f, 1.0f};
  phase_pattern_parameters.value(1, 38, 1) = 0.05f;
  expect_sign_kept_through_an_unedited_ok(
      file, {"cos", "sin"}, ts::phase_model_state.mods(1),
      [] {
        klvr_gui_test::on_next_modal([](Modal& m) {
          EXPECT_EQ(m.tab(1204), 130);
          m.press_button(gui::dialog_ok);
        });
      },
      [] { edit_hkl_shifts(1, 1); });
}

// The platelet page keeps the vector model's sign through an OK without
// an edit: needles (Size-Model -1) stay needles.
TEST_F(GridDialogs, SizeVectorModelKeepsItsSignThroughAnUneditedOk) {
  namespace ts = tessaro;
  ASSERT_TRUE(start(home_));
  const fs::path file = job("examples/nacl/nacl.pcr", "needles");
  open(file);
  // The Thompson-Cox-Hastings profile, whose Lorentzian width takes the
  // size term.
  ts::pattern_control.npr(1) = 7;
  ts::phase_state.npr(1)(1) = 7;
  phase_pattern_parameters.code(1, 17, 1) = 0.0f;  // its Shape1 no parameter
  ts::phase_pattern_state.size_axis(1) = {0.0f, 0.0f, 1.0f, 0.0f};
  phase_pattern_parameters.value(1, 51, 1) = 0.2f;  // LorSiz
  expect_sign_kept_through_an_unedited_ok(
      file, {"platelets", "needles"}, ts::phase_pattern_state.size_model(1),
      [] {
        klvr_gui_test::on_next_modal([](Modal& m) {
          EXPECT_EQ(m.option(1255), 2) << "Platelets Vector Size";
          m.press_button(gui::dialog_ok);
        });
      },
      [] { edit_size_strain_parameters(1, 1); });
}

TEST_F(GridDialogs, FurtherParametersFollowTheirCount) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  tessaro::phase_control.jbt(1) = 4;  // a rigid-body phase: the file keeps them
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Futher Parameters: Phase 1 Pattern 1");
    EXPECT_FALSE(m.enabled(1350));
    EXPECT_EQ(m.background(1274), gui::colour_yellow);
    m.set_spin(1274, 2);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.enabled(1350));
    EXPECT_EQ(gui::grid_row_header(1350, 2), "Parameter #2");
    m.set_cell(1350, 1, 1, "Tx");
    m.set_cell(1350, 2, 1, "0.5");
    m.set_cell(1350, 1, 2, "Ty");
    m.set_cell(1350, 2, 2, "0.25");
    m.tick_cell(1350, 3, 2, true);
    m.press_button(gui::dialog_ok);
  });
  edit_further_parameters(1, 1);
  EXPECT_EQ(tessaro::phase_control.furth(1), 2);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 99, 1), 0.25f);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.code(1, 99, 1), 1.0f);
  EXPECT_EQ(rt::trim(tessaro::atom_state.amplitude_name_at(1, 2).view()), "Ty");
}

// The file reads a further parameter's name as one word of at most nine
// characters: a longer name, one with a blank or none at all is refused and
// the dialog stays with nothing stored.
TEST_F(GridDialogs, FurtherParameterNamesTheFileCanRead) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  tessaro::phase_control.jbt(1) = 4;  // a rigid-body phase: the file keeps them
  for (const char* bad : {"T22_abcdef", "T 22", ""}) {
    SCOPED_TRACE(bad);
    std::string text;
    klvr_gui_test::on_next_modal([](Modal& m) { m.set_spin(1274, 2); });
    klvr_gui_test::on_next_modal([bad](Modal& m) {
      m.set_cell(1350, 1, 1, "T11");
      m.set_cell(1350, 2, 1, "0.5");
      m.set_cell(1350, 1, 2, bad);
      m.set_cell(1350, 2, 2, "0.25");
      m.press_button(gui::dialog_ok);
    });
    expect_error(&text);
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
    edit_further_parameters(1, 1);
    EXPECT_EQ(text, "Parameter #2: a name of 1 to 9 characters without blanks is needed");
    EXPECT_EQ(tessaro::phase_control.furth(1), 0);
  }
  klvr_gui_test::on_next_modal([](Modal& m) { m.set_spin(1274, 1); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_cell(1350, 1, 1, "T22_abcde");
    m.set_cell(1350, 2, 1, "0.5");
    m.press_button(gui::dialog_ok);
  });
  edit_further_parameters(1, 1);
  EXPECT_EQ(tessaro::phase_control.furth(1), 1);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 98, 1), 0.5f);
  EXPECT_EQ(rt::trim(tessaro::atom_state.amplitude_name_at(1, 1).view()), "T22_abcde");
}

// ---- size and strain

TEST_F(GridDialogs, SizeStrainShowsTheLaueClassesOfTheModel) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/tail_models_cubic.pcr", "cubic"));
  ASSERT_EQ(tessaro::phase_pattern_state.strain_model(1), 14);
  ASSERT_EQ(tessaro::phase_pattern_state.size_model(1), 17);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Size / Strain Information: Phase  1   Pattern 1 ");
    EXPECT_EQ(m.option(1413), 2);
    Modal strain = m.page(210);
    EXPECT_EQ(strain.option(1310), 4);
    EXPECT_EQ(strain.tab(1410), 269);
    Modal quartic = m.page(269);
    EXPECT_EQ(quartic.option(1392), 15);
    EXPECT_EQ(gui::grid_column_header(1402, 3), "S_220");
    EXPECT_EQ(gui::grid_cell_state(1402, 5, 1), gui::CellState::read_only);
    EXPECT_EQ(quartic.cell_text(1402, 3, 1), "0.03400");
    Modal harmonics = m.page(280);
    EXPECT_EQ(harmonics.option(1393), 4) << "code 17 shows as m3";
    harmonics.choose_option(1393, 5);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.page(269).set_cell(1402, 1, 1, "0.5");
    m.press_button(gui::dialog_ok);
  });
  edit_size_strain_parameters(1, 1);
  EXPECT_EQ(tessaro::phase_pattern_state.strain_model(1), 14);
  EXPECT_EQ(tessaro::phase_pattern_state.size_model(1), 17) << "m3m keeps code 17";
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 18, 1), 0.5f);
}

// The quartic strain form and the spherical-harmonic size model of m3m
// chosen on a phase with neither: under a formulation the refinement reads
// them with they are stored (the class codes, the terms typed), saved,
// read back and run; under one it reads them otherwise (or not at all)
// OK names the strain or size model and the formulations that read it, and
// stores nothing.
TEST_F(GridDialogs, SizeStrainChoicesStoredOrRefusedNamingTheModel) {
  const std::string selected = "\"Strain/Size parameters according to selected models\"";
  const std::string quartic_refused =
      "Strain Model \"Broadening Model (Quartic form)\" is not read with Model " + selected +
      ": choose Model \"General Strain formulation\" or \"General Size and Strain formulation (Quadratic form)\"";
  struct Case {
    const char* what;
    int formulation, strain, size;  // options of 1413, 1310, 1255
    std::string refusal;
    int str = 0, strain_model = 0, size_model = 0;
  };
  const std::vector<Case> cases = {
      {"quartic form under the selected models", 1, 4, 4, quartic_refused},
      {"quartic form under the general strain", 2, 4, 4, "", 1, 14, 17},
      {"quartic form under the quadratic form", 4, 4, 1, "", -1, 14, 0},
      {"twelve general strain parameters", 2, 3, 1, "", 1, 0, 0},
      {"five additional strain parameters", 1, 3, 1, "", 0, 9, 0},
      {"axial vector under the general strain", 2, 2, 1,
       "Strain Model \"Axial Vector\" is not read with Model \"General Strain formulation\": choose Model " + selected},
      {"harmonic size under the general size", 3, 1, 4,
       "Size Model \"Anisotropic Lorentzian size broadening (Spherical Harmonic)\" is not read with Model \"General "
       "Size formulation\": choose Model " +
           selected + ", \"General Strain formulation\" or \"General Size and Strain formulation (Quadratic form)\""},
      {"no strain under the general strain", 2, 1, 1,
       "Strain Model \"None\" is not read with Model \"General Strain formulation\": choose Model " + selected +
           ", \"General Size formulation\" or \"General Size and Strain formulation\""},
  };
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = job("examples/nacl/nacl.pcr", "case" + std::to_string(++k));
    open(file);
    save_as(file.parent_path() / "plain.pcr");
    const auto plain = without_files_line(klvr_test::read_lines(file.parent_path() / "plain.pcr"));
    klvr_gui_test::on_next_modal([&c](Modal& m) { m.choose_option(1413, c.formulation); });
    if (c.formulation >= 3)
      klvr_gui_test::on_next_modal([](Modal& m) {
        for (int t = 0; t < 6; ++t) m.page(286).set_cell(1394, 2 * t + 1, 1, "0.0");
      });
    klvr_gui_test::on_next_modal([&c](Modal& m) { m.page(210).choose_option(1310, c.strain); });
    if (c.strain == 4) {
      klvr_gui_test::on_next_modal([](Modal& m) { m.page(269).choose_option(1392, 15); });
      klvr_gui_test::on_next_modal([](Modal& m) {
        m.page(269).set_cell(1402, 1, 1, "0.01");
        m.page(269).set_cell(1402, 3, 1, "0.02");
      });
    }
    if (c.strain == 3)
      klvr_gui_test::on_next_modal([&c](Modal& m) {
        for (int col = 1; col <= (c.formulation == 1 ? 9 : 23); col += 2) m.page(244).set_cell(1398, col, 1, "0.001");
      });
    klvr_gui_test::on_next_modal([&c](Modal& m) { m.page(134).choose_option(1255, c.size); });
    if (c.size == 4) {
      klvr_gui_test::on_next_modal([](Modal& m) { m.page(280).choose_option(1393, 5); });
      klvr_gui_test::on_next_modal([](Modal& m) {
        for (int t = 0; t < 5; ++t) m.page(280).set_cell(1391, 2 * t + 1, 1, t == 0 ? "1.0" : "0.0");
      });
    }
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
    std::string said;
    if (!c.refusal.empty()) {
      expect_error(&said);
      klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
    }
    edit_size_strain_parameters(1, 1);
    EXPECT_EQ(said, c.refusal);
    const fs::path edited = file.parent_path() / "edited.pcr";
    save_as(edited);
    if (!c.refusal.empty()) {
      EXPECT_EQ(without_files_line(klvr_test::read_lines(edited)), plain) << "nothing stored";
      continue;
    }
    run(edited);
    open(edited);
    EXPECT_EQ(tessaro::phase_control.str(1), c.str);
    EXPECT_EQ(tessaro::phase_pattern_state.strain_model(1), c.strain_model);
    EXPECT_EQ(tessaro::phase_pattern_state.size_model(1), c.size_model);
    if (c.strain == 4) {
      EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 18, 1), 0.01f) << "S_400";
      EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 19, 1), 0.02f) << "S_220";
    } else {
      EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 21, 1), 0.001f) << "the first of the strain parameters";
    }
  }
}

// The rules of the size page and of the shift page, each opened on two
// rules with a third typed: an empty row ends the list; a row with a cell
// filled that does not read (a word, a blank among typed cells) is refused
// by its row and column and nothing is stored; fewer than two rules are
// refused. The rules stored are saved, read back by the editor's reader and
// run by the refinement program.
TEST_F(GridDialogs, RuleRowsPassOverEmptyRowsAndRefuseARowThatDoesNotRead) {
  namespace ts = tessaro;
  struct Page {
    const char* name;
    int page, grid;
    const char* value_column;
    const char* too_few;
    void (*prepare)();
    void (*edit)();
    int (*rules)();
    const std::array<int, 5>& (*indices)(int rule);
    float (*value)(int rule);
    float& (*code)(int rule);
  } pages[] = {
      {"size", 265, 1387, "Sz", "Incorrect number of rules",
       [] {
         ts::phase_pattern_state.size_model(1) = -2;
         for (int r = 0; r < 2; ++r)
           ts::phase_model_state.size_cond_n(1)[static_cast<std::size_t>(r)] = {1, 0, 0, 2, r};
       },
       [] { edit_size_strain_parameters(1, 1); }, [] { return -ts::phase_pattern_state.size_model(1); },
       [](int r) -> const std::array<int, 5>& {
         return ts::phase_model_state.size_cond_n(1)[static_cast<std::size_t>(r - 1)];
       },
       [](int r) { return phase_pattern_parameters.value(1, 50 + r, 1); },
       [](int r) -> float& { return phase_pattern_parameters.code(1, 50 + r, 1); }},
      {"shift", 207, 1277, "Shift", "Insufficient number of relations",
       [] {
         ts::phase_control.sol(1) = 1;
         ts::phase_control.more(1) = 1;
         ts::phase_model_state.mods(1) = -2;
         for (int r = 0; r < 2; ++r)
           ts::phase_model_state.shift_cond_n(1)[static_cast<std::size_t>(r)] = {1, 0, 0, 2, r};
       },
       [] { edit_hkl_shifts(1, 1); }, [] { return -ts::phase_model_state.mods(1); },
       [](int r) -> const std::array<int, 5>& {
         return ts::phase_model_state.shift_cond_n(1)[static_cast<std::size_t>(r - 1)];
       },
       [](int r) { return phase_pattern_parameters.value(1, 63 + r, 1); },
       [](int r) -> float& { return phase_pattern_parameters.code(1, 63 + r, 1); }},
  };
  struct Case {
    int row;
    std::vector<std::string> cells;  // columns 1 to 6 of the row
    std::string refused;             // the cell named; empty when stored
  } cases[] = {
      {3, {"a", "0", "0", "2", "0", "0.03"}, "row 3, column n1"},
      {3, {"1", "w", "0", "2", "0", "0.03"}, "row 3, column n2"},
      {3, {"1", "0", "0", "2", "0", ""}, "row 3, column "},
      {3, {"1", "0", "0", "2", "0", "0.0x"}, "row 3, column "},
      {3, {"", "", "", "", "", ""}, ""},  // an empty row: the two rules stay
      {3, {"1", "1", "0", "2", "0", "0.03"}, ""},
  };
  ASSERT_TRUE(start(home_));
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    const fs::path file = job("examples/nacl/nacl.pcr", std::string("rules_") + p.name);
    open(file);
    p.prepare();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.cells[0] + " " + c.cells[1] + " ... " + c.cells[5]);
      klvr_gui_test::on_next_modal([&p, &c](Modal& m) {
        Modal rules = m.page(p.page);
        for (int col = 1; col <= 6; ++col)
          rules.set_cell(p.grid, col, c.row, c.cells[static_cast<std::size_t>(col - 1)]);
        m.press_button(gui::dialog_ok);
      });
      std::string text;
      if (!c.refused.empty()) {
        expect_error(&text);
        klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
      }
      p.edit();
      klvr_gui_test::expect_all_handled();
      if (!c.refused.empty()) {
        const std::string cell = c.refused + (c.refused.back() == ' ' ? p.value_column : "");
        EXPECT_EQ(text, "Some cells are undefined: " + cell);
        EXPECT_EQ(p.rules(), 2) << "nothing stored";
      }
    }
    EXPECT_EQ(p.rules(), 3);
    EXPECT_EQ(p.indices(3), (std::array<int, 5>{1, 1, 0, 2, 0}));
    EXPECT_FLOAT_EQ(p.value(3), 0.03f);
    // A rule typed below an empty row (row 3 emptied, row 4 filled and
    // ticked) is the third rule, with its value and its box.
    klvr_gui_test::on_next_modal([&p](Modal& m) {
      Modal rules = m.page(p.page);
      const char* row4[] = {"0", "1", "1", "3", "1", "0.04"};
      for (int col = 1; col <= 6; ++col) {
        rules.set_cell(p.grid, col, 3, "");
        rules.set_cell(p.grid, col, 4, row4[col - 1]);
      }
      rules.tick_cell(p.grid, 7, 4, true);
      m.press_button(gui::dialog_ok);
    });
    p.edit();
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(p.rules(), 3);
    EXPECT_EQ(p.indices(3), (std::array<int, 5>{0, 1, 1, 3, 1}));
    EXPECT_FLOAT_EQ(p.value(3), 0.04f);
    EXPECT_FLOAT_EQ(p.code(3), 1.0f);
    p.code(3) = 0.0f;  // refined, the rule would select too few reflections
    // Fewer than two rules: rows 2 and 3 emptied leave row 1 alone.
    std::string text;
    klvr_gui_test::on_next_modal([&p](Modal& m) {
      Modal rules = m.page(p.page);
      for (int row : {2, 3})
        for (int col = 1; col <= 6; ++col) rules.set_cell(p.grid, col, row, "");
      m.press_button(gui::dialog_ok);
    });
    expect_error(&text);
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
    p.edit();
    EXPECT_EQ(text, p.too_few);
    EXPECT_EQ(p.rules(), 3);

    const fs::path saved = file.parent_path() / "rules.pcr";
    save_as(saved);
    open(saved);
    EXPECT_EQ(p.rules(), 3);
    EXPECT_EQ(p.indices(3), (std::array<int, 5>{0, 1, 1, 3, 1}));
    EXPECT_FLOAT_EQ(p.value(3), 0.04f);
    run(saved);
  }
}

// ---- OK without a change

TEST_F(GridDialogs, OkWithoutChangeSavesTheSameFile) {
  ASSERT_TRUE(start(home_));
  const char* files[] = {"examples/nacl/nacl.pcr",
                         "tests/refinement/control_file/corpus/background_models.pcr",
                         "tests/refinement/control_file/corpus/head_single_tof_points.pcr",
                         "tests/refinement/control_file/corpus/phase_pattern_cw_multiaxial.pcr",
                         "tests/refinement/control_file/corpus/phase_pattern_tof_npr10.pcr",
                         "tests/refinement/control_file/corpus/instrument_cw.pcr",
                         "tests/refinement/control_file/corpus/instrument_energy.pcr",
                         "tests/refinement/control_file/corpus/tail_models_cubic.pcr",
                         "tests/refinement/control_file/corpus/tail_models_shifts.pcr",
                         "tests/refinement/control_file/corpus/tail_single_crystal.pcr",
                         "tests/refinement/cycles/data/whole_profile/rutile_x_tch.pcr",
                         "tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr"};
  int k = 0;
  for (const char* source : files) {
    SCOPED_TRACE(source);
    const fs::path file = job(source, "ok" + std::to_string(++k));
    open(file);
    save_as(file.parent_path() / "plain.pcr");
    auto ok = [](std::function<void()> dialog) {
      klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
      dialog();
    };
    for (int p = 1; p <= tessaro::run_dimensions.npatt; ++p) {
      if (background_dialog(tessaro::pattern_control.nba(p)) != 0) ok([p] { edit_background(p); });
      if (tessaro::run_control.cry == 0) ok([p] { edit_instrument_parameters(p); });
      for (int f = 1; f <= tessaro::run_control.nph; ++f) {
        if (tessaro::phase_control.ph_contr(f)(p) == 0) continue;
        ok([f, p] { open_profile_grid(p, f); });
        ok([f, p] { edit_size_strain_parameters(f, p); });
        ok([f, p] { edit_hkl_shifts(f, p); });
      }
    }
    save_as(file.parent_path() / "after_ok.pcr");
    EXPECT_EQ(without_files_line(klvr_test::read_lines(file.parent_path() / "after_ok.pcr")),
              without_files_line(klvr_test::read_lines(file.parent_path() / "plain.pcr")));
  }
}

TEST_F(GridDialogs, ProfileDialogOfNaclAsShown) {
  ASSERT_TRUE(start(home_));
  open(job("examples/nacl/nacl.pcr", "nacl"));
  klvr_gui_test::on_next_modal([](Modal& m) {
    // The refined values in blue, the fixed ones black.
    EXPECT_EQ(gui::grid_cell_text_colour(1266, 1, 1), 0x0000ff);
    EXPECT_EQ(gui::grid_cell_text_colour(1266, 3, 1), 0x000000);
    EXPECT_EQ(klvr_gui_test::compare_with_golden(m.grab(), "tests/dossel/golden/profile_nacl.png", false), "");
    m.press_button(gui::dialog_cancel);
  });
  edit_profile_parameters(1, 1);
}

TEST_F(GridDialogs, InstrumentOfAnEnergyPattern) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/instrument_energy.pcr", "energy"));
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(1345), "Energy");
    EXPECT_EQ(gui::grid_column_header(1415, 3), "Energy Pos.1");
    EXPECT_EQ(gui::grid_column_header(1415, 7), "2Theta(\u00BA)");
    EXPECT_EQ(gui::grid_cell_state(1415, 8, 1), gui::CellState::read_only);
    m.set_cell(1415, 7, 1, "12.5");
    m.press_button(1342);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.cell_checked(1415, 8, 1)) << "the bank angle has no refine box";
    EXPECT_TRUE(m.cell_checked(1415, 6, 1));
    m.press_button(gui::dialog_ok);
  });
  edit_instrument_parameters(1);
  EXPECT_FLOAT_EQ(tessaro::pattern_blocks.bank_two_theta(1), 12.5f);
  EXPECT_FLOAT_EQ(pattern_parameters.code(3, 1), 1.0f);
}

TEST_F(GridDialogs, IntensitiesOfASingleCrystalStoreNoGroupOnARefusal) {
  ASSERT_TRUE(start(home_));
  open(job("tests/refinement/control_file/corpus/tail_single_crystal.pcr", "single"));
  ASSERT_EQ(std::abs(tessaro::phase_control.irf(1)(1)), 4);
  const float a = tessaro::phase_pattern_state.cell_parameters(1)(1)[0];
  const float sc6 = phase_pattern_parameters.value(1, 12, 1);
  std::string text;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Integrate Intensities: Phase  1    Pattern 1 ");
    m.set_cell(1267, 1, 1, "7.25");
    m.set_cell(1359, 11, 1, "0.75");
    m.set_cell(1369, 13, 1, "");
    m.press_button(gui::dialog_ok);
  });
  expect_error(&text);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  open_profile_grid(1, 1);
  EXPECT_EQ(text, "Some fields are undefined: row 1, column 7");
  EXPECT_FLOAT_EQ(tessaro::phase_pattern_state.cell_parameters(1)(1)[0], a);
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 12, 1), sc6) << "no group is stored before the extinction group";
}

TEST_F(GridDialogs, InstrumentEditOfATimeOfFlightPatternRuns) {
  ASSERT_TRUE(start(home_));
  const fs::path file = job("tests/refinement/cycles/data/whole_profile_codes/caf2_n_tof.pcr", "tof");
  // Placeholder counts for the calculation the file asks for.
  std::string data = "Placeholder counts\n 4000.0000    4.0000 20000.0000\n";
  for (int i = 1; i <= 4001; ++i) data += std::string("     100") + (i % 10 == 0 || i == 4001 ? "\n" : "");
  klvr_test::write_file(file.parent_path() / "caf2_n_tof.dat", data);
  open(file);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(1345), "T.O.F. (TOF vs D_Spacing -> quadratic)");
    EXPECT_EQ(gui::grid_column_header(1415, 3), "Dtt1");
    m.set_cell(1415, 5, 1, "-2.5");
    m.press_button(gui::dialog_ok);
  });
  edit_instrument_parameters(1);
  EXPECT_FLOAT_EQ(pattern_parameters.value(3, 1), -2.5f);
  save_as(file.parent_path() / "dtt2.pcr");
  run(file.parent_path() / "dtt2.pcr");
  EXPECT_TRUE(fs::exists(file.parent_path() / "dtt2.out"));
}

}  // namespace
