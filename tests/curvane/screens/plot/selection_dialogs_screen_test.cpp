// The selection, format, treatment and resolution dialogs on the screen:
// the two-column layouts, the sections' titles, the first-use formats and
// the saved default, the excluded regions' rows, the presets of the
// diffractometers and the labels of the resolution function.
#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "curvane/model/settings/settings_file.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/plot/resolution_dialogs.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// The tests share one cycle: put the program's state in place, hand on_next_modal a handler, call
// the dialog function, then check the globals it left. The handler must be registered before the
// call, because it runs while the dialog is open and presses the button that ends it; one handler
// serves one dialog. Button 1 is the OK and button 2 the Cancel, and item(n) counts a dialog's
// controls from 0 in their order of creation. Several tests open a second dialog on purpose over
// the state the first one left, so their steps cannot be reordered.
class CurvaneSelectionScreens : public PlotScreenTest {};

TEST_F(CurvaneSelectionScreens, TwentyFivePatternsInTwoColumns) {
  // The pattern limit is changed only between freeing the arrays and allocating them again, and
  // the curves are loaded last, once init_param has run on the new arrays.
  deallocate_arrays();
  MaxCourbes = 30;
  allocate_arrays();
  init_param();
  load_curves(25, {1.0f});
  // Two items a pattern, 150 units a column.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select files to plot -");
    EXPECT_EQ(geometry(item(0)), units(10, 10, 10, 12));
    // Pattern p has its box at item 2(p-1) and its label at item 2p-1, so items 38 and 39 belong
    // to pattern 20, the last row of column 1, and item 40 is pattern 21's box.
    EXPECT_EQ(geometry(item(39)).topLeft(), units(20, 200, 0, 0).topLeft()) << "pattern 20's label";
    EXPECT_EQ(geometry(item(40)).topLeft(), units(110, 10, 0, 0).topLeft()) << "pattern 21 heads column 2";
    EXPECT_EQ(geometry(1).topLeft(), units(120, 65, 0, 0).topLeft());
    EXPECT_EQ(geometry(2).topLeft(), units(170, 65, 0, 0).topLeft());
    EXPECT_EQ(control(1)->window()->width(), units(0, 0, 300, 0).width());
    // Items 0 and 2 are the boxes of patterns 1 and 2. Of 25 patterns 23 stay, and the one on
    // screen moves to the first still selected, pattern 3.
    m.set_check(item(0), false);
    m.set_check(item(2), false);
    m.press_button(1);
  });
  dialog_box_select_files();
  EXPECT_EQ(nb_pattern_to_plot, 23);
  EXPECT_EQ(num_file_on_screen, 3);
  // One labelled box a pattern, 105 units a column.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    // Here a pattern takes a single item, so item 20 is already pattern 21. The box of pattern 1
    // opens unchecked because the dialog before left it out.
    EXPECT_EQ(geometry(item(0)), units(10, 11, 100, 12));
    EXPECT_FALSE(m.checked(item(0)));
    EXPECT_EQ(geometry(item(20)).topLeft(), units(110, 11, 0, 0).topLeft());
    EXPECT_EQ(geometry(1).topLeft(), units(110, 75, 0, 0).topLeft());
    EXPECT_EQ(control(1)->window()->width(), units(0, 0, 210, 0).width());
    m.press_button(2);
  });
  new_dialog_box_select_files();
  EXPECT_EQ(nb_pattern_to_plot, 25) << "Cancel: every loaded pattern";
}

TEST_F(CurvaneSelectionScreens, SectionsTwoAndFiveThenCountersCancelled) {
  deallocate_arrays();
  MaxCourbes = 80;
  allocate_arrays();
  init_param();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Select sections to plot -");
    EXPECT_EQ(control(item(0))->property("text").toString().toStdString(), "section  1");
    // Every box is set explicitly, so the result does not depend on what was checked at opening.
    // Items count from 0: items 1 and 4 are sections 2 and 5.
    for (int s = 0; s < 7; ++s) m.set_check(item(s), s == 1 || s == 4);
    m.press_button(1);
  });
  dialog_box_select_sections();
  EXPECT_EQ(nb_section_to_plot, 2);
  EXPECT_EQ(legend_main.text, "Sections no: 2,5");
  // A section holds ten patterns, section s starting at 10(s-1)+1. Pattern 15 lies in section 2
  // (11 to 20), 41 opens section 5, and 21 opens section 3, which was not chosen.
  EXPECT_TRUE(trace_pattern(15) && trace_pattern(41) && !trace_pattern(21));
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_TRUE(m.checked(item(1)) && m.checked(item(4)) && !m.checked(item(0))) << "kept from the last OK";
    for (int s = 0; s < 7; ++s) m.set_check(item(s), true);
    m.press_button(1);
  });
  dialog_box_select_sections();
  // With all seven sections chosen the legend is emptied and does not list them.
  EXPECT_EQ(legend_main.text, "");

  // The counters offered are those of this section, so the first box reads 10(3-1)+1 = 21.
  num_section_to_plot = 3;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control(item(0))->property("text").toString().toStdString(), "counter 21");
    m.press_button(2);
  });
  // The count starts at 9 so that the 0 found afterwards can only have been written by the Cancel.
  nb_pattern_to_plot = 9;
  dialog_box_select_detecteurs();
  EXPECT_EQ(nb_pattern_to_plot, 0);
}

TEST_F(CurvaneSelectionScreens, FormatsAtFirstUseAndTheDefaultSaved) {
  Filter_Pair filter;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.radio(item(2)), 1);
    EXPECT_EQ(control(item(2))->property("text").toString().toStdString(), " 1. X,Y data + INSTRM=10");
    EXPECT_EQ(geometry(1).topLeft(), units(10, 218, 0, 0).topLeft());
    m.press_button(2);
  });
  // Set after the handler is registered but before the dialog opens, which is when the handler
  // runs. Format 0 opens on the first button, and Cancel must leave the 0 alone.
  Num_file_format = 0;
  dialog_box_format(filter);
  EXPECT_EQ(Num_file_format, 0);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "      Format of the raw data file");
    EXPECT_EQ(m.radio(item(2)), 6) << "56 at first use";
    EXPECT_EQ(geometry(item(5)).topLeft(), units(10, 20 + 11 * 4, 0, 0).topLeft());
    EXPECT_EQ(geometry(1).topLeft(), units(10, 130, 0, 0).topLeft());
    // The buttons start at item 2, so item 5 is the fourth one and stands for format 54, as the
    // sixth stands for 56.
    m.choose_radio(item(5));
    m.press_button(1);
  });
  dialog_box_format_raw_data(filter);
  EXPECT_EQ(Num_file_format, 54);
  EXPECT_EQ(filter[1], "*.00");
  write_curvane_set();
  // The value in memory is moved away from 54 first; otherwise the check below would pass even if
  // nothing were read from the settings file.
  my_RAW_data_default_format = 56;
  read_curvane_set(false);
  EXPECT_EQ(my_RAW_data_default_format, 54) << "the settings file holds 54";

  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.radio(item(2)), 2) << "101 at first use";
    // Format 101 is the second button here, so 105 is the sixth, which is item 7.
    m.choose_radio(item(7));
    m.press_button(1);
  });
  // Clearing all the flags first makes sure that the CIF flag checked below comes from this
  // choice.
  prof_fit_type = {};
  select_rietveld_format(filter);
  EXPECT_TRUE(prof_fit_type.CIF);
  EXPECT_EQ(filter, (Filter_Pair{"105: powder CIF file", "*.CIF"}));
}

TEST_F(CurvaneSelectionScreens, ExcludedRegionsRowsAndSmoothing) {
  // Region r takes three items: its label at 3r-1, its low limit at 3r and its high limit at 3r+1.
  // Region 1's high limit is therefore item 4, and region 2's is item 7.
  nombre_de_regions_exclues = 3;
  nb_item = 13;
  ALOW(1) = 10.0f;
  AHIGH(1) = 12.5f;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter excluded regions limits:");
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(geometry(item(3 * r - 1)).topLeft(), units(10, 20 + 11 * r, 0, 0).topLeft()) << r;
      EXPECT_EQ(geometry(item(3 * r)), units(25, 20 + 11 * r, 45, 10)) << r;
      EXPECT_EQ(geometry(item(3 * r + 1)), units(75, 20 + 11 * r, 45, 10)) << r;
    }
    EXPECT_EQ(geometry(1).topLeft(), units(50, 73, 0, 0).topLeft());
    EXPECT_EQ(geometry(2).topLeft(), units(100, 73, 0, 0).topLeft());
    EXPECT_EQ(m.field_text(item(4)), "12.5");
    // A high limit below the low one is raised to it: 5 and 2 end as 5 and 5. The emptied high
    // limit of region 2 reads as 0.
    m.set_field_text(item(3), "5");
    m.set_field_text(item(4), "2");
    m.set_field_text(item(7), "");
    m.press_button(1);
  });
  dialog_box_excluded_regions();
  EXPECT_EQ(ALOW(1), 5.0f);
  EXPECT_EQ(AHIGH(1), 5.0f);
  EXPECT_EQ(AHIGH(2), 0.0f);
  EXPECT_TRUE(plot_in_excluded_regions);

  int iterations = 5;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(0))->text().toStdString(), "Number of iterations for smoothing procedure:");
    // The number is capped at 100, so 150 comes back as 100 in the caller's variable.
    m.set_field_text(item(1), "150");
    m.press_button(1);
  });
  dialog_box_enter_integer("iterations", iterations);
  EXPECT_EQ(iterations, 100);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    // An emptied threshold falls back to 0.05, and 12 typed as the number of iterations ends as 3.
    m.set_field_text(item(1), "");
    m.set_field_text(item(3), "12");
    m.press_button(1);
  });
  dialog_box_background_threshold();
  EXPECT_EQ(background_critere, 0.05f);
  EXPECT_EQ(nb_iter, 3);

  // A curve has to be loaded and on screen, since the choice made below also sets that pattern's
  // wavelength.
  load_curves(1, {1.0f});
  num_file_on_screen = 1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.radio(item(6)), 1);
    m.choose_radio(item(8));
    m.press_button(1);
  });
  dialog_box_peak_thresholds();
  EXPECT_EQ(peak_search_jobtyp, 3);
  EXPECT_EQ(longueur_d_onde(1), 0.71354f);

  first_X = 10.0f;
  last_X = 120.0f;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Draw vertical line:");
    // The position lies past last_X (130 against 120). The number is still stored, but the line is
    // not drawn, although its box is checked, and the dialog does not count as accepted.
    m.set_field_text(item(1), "130");
    m.set_check(item(2), true);
    m.press_button(1);
  });
  select_xy_line_value("X");
  EXPECT_EQ(X_line_value, 130.0f);
  EXPECT_FALSE(draw_vert_line);
  EXPECT_FALSE(click_on_ok);
}

TEST_F(CurvaneSelectionScreens, DiffractometerRowTwoThenCancelAndTheResolutionFunction) {
  load_curves(1, {1.0f});
  num_file_on_screen = 1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "      Select your diffractometer:");
    EXPECT_EQ(m.radio(item(1)), 1);
    EXPECT_EQ(control(item(2))->property("text").toString().toStdString(),
              "  INEL CPS120 (U=0.016; V=-0.01; W=0.008)");
    m.choose_radio(item(2));
    m.press_button(1);
  });
  // The log is emptied just before the call, so the five lines counted below are this dialog's
  // own. The size is asserted because log[2] is read next.
  log.clear();
  dialog_box_diffractometer();
  EXPECT_EQ(my_diffracto(1), 2);
  EXPECT_EQ(vs.pv(4), 0.015f);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[2], "                 U:   0.01500");
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.radio(item(1)), 2) << "the last row kept";
    m.choose_radio(item(3));
    m.press_button(2);
  });
  dialog_box_diffractometer();
  // Cancel resets the chosen row to 0 but does not undo the values the earlier OK applied: the row
  // 3 picked before it leaves no trace in vs.pv(4).
  EXPECT_EQ(my_diffracto(1), 0);
  EXPECT_EQ(vs.pv(4), 0.015f);

  // Own values emptied: W 0.05.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_radio(item(11)), m.press_button(1); });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Instrumental resolutions:");
    for (int k : {3, 5, 7, 9}) m.set_field_text(item(k), "");
    m.press_button(1);
  });
  dialog_box_diffractometer();
  EXPECT_EQ(my_diffracto(1), 8);
  EXPECT_EQ(my_W, 0.05f);

  // The two limits are handed over to be changed: OK replaces the narrow range 40 to 40.5 with 0
  // to 179.
  float low = 40.0f, high = 40.5f;
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(1); });
  dialog_box_caglioti_params(low, high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 179.0f);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(9))->text().toStdString(), "Eta0:");
    m.set_field_text(item(10), "0.3");
    m.press_button(1);
  });
  // The last argument picks the kind of function. With -1 the field is labelled Eta0, with 1 it is
  // labelled X, and what is typed under Eta0 is stored in my_X.
  dialog_box_irf_hg_hl(low, high, -1);
  EXPECT_EQ(my_X, 0.3f);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(9))->text().toStdString(), "X:") << "rebuilt for the other kind";
    m.press_button(2);
  });
  dialog_box_irf_hg_hl(low, high, 1);
}

}  // namespace

namespace {

using namespace curvane;

// The one-number dialogs show their whole question: the label's text
// fits in what the dialog shows of the label.
TEST_F(CurvaneSelectionScreens, OneNumberQuestionsAreShownWhole) {
  for (const char* what : {"excluded regions", "iterations", "points in window"}) {
    SCOPED_TRACE(what);
    int value = 1;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      const QLabel* label = control<QLabel>(item(0));
      ASSERT_NE(label, nullptr);
      // The visible part of the label ends at its own right edge or at the window's last pixel
      // column, whichever comes first. A label from 20 to 319 in a window 200 wide shows min(319,
      // 199) - 20 = 179 pixels. A QRect's right() is left + width - 1, so the measure is one pixel
      // on the strict side.
      const int shown = std::min(label->geometry().right(), label->window()->width() - 1) - label->geometry().left();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), shown) << label->text().toStdString();
      m.press_button(2);
    });
    dialog_box_enter_integer(what, value);
  }
}

}  // namespace
