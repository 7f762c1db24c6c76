// The time-of-flight fit's parameter dialog on the screen: what it shows,
// the keep boxes and the cycles typed, the empty coefficient that brings
// it back after the warning, and the choice of the resolution kind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include <filesystem>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;
namespace td = tof_diffraction;

class TofFitScreens : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    install_tof_fit_hooks();
    // The plot fixture's window has no status bar of the program's.
    cwl_fit_hooks.general_status = [] {};
    cwl_fit_hooks.point_status = [](std::string_view) {};
    td::tof_params = {};
    td::tof_conditions = {};
    td::nbac = 2;
    td::tof_dtt1 = 7476.91f;
    td::tof_init = td::bkg_tof(1) = 7000.0f;
    td::tof_fin = td::bkg_tof(2) = 17000.0f;
    npeak = 3;
    for (int j = 1; j <= 3; ++j) {
      const int q = td::peak_index(j);
      td::pv(q) = 7000.0f + 2500.0f * static_cast<float>(j);
      td::pv(q + 1) = 1000.0f * static_cast<float>(j);
      td::pv(q + 2) = static_cast<float>(j);  // a sigma shift of its own
    }
    td::code(td::peak_index(3) + 4) = 1;  // peak 3 refines its beta shift
    pekra_again = true;
    file_type = {};
  }
  void TearDown() override {
    irf_hooks = {};
    tof_fit_hooks = {};
    cwl_fit_hooks = {};
    PlotScreenTest::TearDown();
  }
  // Items of the dialog (from 0): the coefficient's edit, peak j's keep box
  // and its m-th edit and refine box, the cycles' edit.
  static int coefficient() { return item(5); }
  static int keep(int j) { return item(37 + 14 * (j - 1) + 1); }
  static int peak_edit(int j, int m) { return item(37 + 14 * (j - 1) + 2 + 2 * m); }
  static int peak_check(int j, int m) { return item(37 + 14 * (j - 1) + 3 + 2 * m); }
  static int cycles(int n) { return item(38 + 14 * n); }
};

TEST_F(TofFitScreens, KeepBoxesAndCyclesOfTheDialog) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Starting parameters for TOF data profile fitting procedure");
    EXPECT_EQ(m.field_text(peak_edit(2, 0)), "12000");
    EXPECT_TRUE(m.checked(peak_check(3, 4)));
    EXPECT_TRUE(m.checked(keep(2)));
    m.set_check(keep(2), false);
    m.set_field_text(cycles(3), "150");
    m.press_button(1);
  });
  tof_dialog_box_pekra_parameters();
  ASSERT_EQ(npeak, 2);
  EXPECT_TRUE(pekra_calcul);
  // The former peak 3, second now, with its values and codes.
  EXPECT_EQ(td::pv(td::peak_index(2)), 14500.0f);
  EXPECT_EQ(td::pv(td::peak_index(2) + 2), 3.0f);
  EXPECT_EQ(td::code(td::peak_index(2) + 4), 1);
  EXPECT_EQ(td::tof_conditions.max_cycles, 99);
}

TEST_F(TofFitScreens, EmptyCoefficientWarnsAndTheDialogComesBack) {
  std::vector<std::string> boxes;
  shell_hooks.box = [&](std::string_view text, std::string_view, int) {
    boxes.emplace_back(text);
    return answer_ok;
  };
  int dialogs = 0;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ++dialogs;
    m.set_field_text(coefficient(), "");
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ++dialogs;
    EXPECT_EQ(m.field_text(coefficient()), "0");
    m.press_button(2);
  });
  tof_pekra_procedure();
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], " d to TOF coefficient must absolutely be entered !");
  EXPECT_EQ(npeak, 0);  // Cancel ends the selection
  EXPECT_FALSE(pekra_again);
}

// "Add peak(s)" is not available for time-of-flight data: its box, and
// the dialog again, no fit run (not even after the coefficient's warning,
// which once fitted with a coefficient of 0); its label reads whole.
TEST_F(TofFitScreens, AddPeaksIsNotAvailableAndFitsNothing) {
  std::vector<std::string> boxes;
  shell_hooks.box = [&](std::string_view text, std::string_view, int) {
    boxes.emplace_back(text);
    return answer_ok;
  };
  fit_file_name = "scan.dat";
  tof_fit_points = {};
  int dialogs = 0, label = 0, width = 0;
  const auto add_peaks_button = []() -> QAbstractButton* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible())
        for (auto* b : w->findChildren<QAbstractButton*>())
          if (b->text() == "Add peak(s)") return b;
    return nullptr;
  };
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ++dialogs;
    if (QAbstractButton* b = add_peaks_button()) {
      // The text's width against the room the style leaves it.
      QStyleOptionButton o;
      o.initFrom(b);
      label = QFontMetrics(b->font()).horizontalAdvance(b->text());
      width = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
    }
    m.set_field_text(coefficient(), "");  // OK: the coefficient's warning first
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ++dialogs;
    m.press("Add peak(s)");
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ++dialogs;
    m.press_button(2);
  });
  tof_pekra_procedure();
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(dialogs, 3);
  EXPECT_EQ(boxes, (std::vector<std::string>{" d to TOF coefficient must absolutely be entered !",
                                             "! This option is not currenly available !"}));
  EXPECT_TRUE(tof_fit_points.x.empty()) << "no fit";
  EXPECT_FALSE(std::filesystem::exists("scan_PF.OUT"));
  EXPECT_GT(label, 0);
  EXPECT_LE(label, width) << "the label reads whole";
}

TEST_F(TofFitScreens, ResolutionKindIsChosenAmongTheButtons) {
  data_tof = true;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select IRESO value:");
    EXPECT_EQ(m.radio(item(0)), 6);  // "IRESO =  5 (TOF data)" in time-of-flight mode
    m.choose_radio(item(1));
    m.press_button(1);
  });
  select_ireso_value();
  EXPECT_EQ(IRESO, 1);
  EXPECT_FALSE(data_tof);
  EXPECT_TRUE(click_on_ok);
}

}  // namespace
