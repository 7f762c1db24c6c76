// Orbitra on the screen, as its user runs it (the README's line `orbitra`),
// driven by the driver's hands only: 62 typed and Go!, "Full List" off and
// on with the grid probed, the orbit of 0.1 0.25 0.3 with its four
// positions read back from the text box, a bad symbol and a bad position
// with their boxes, the group by its symbol, its Hall symbol and by
// generators; Help; then the built program as a child, up two seconds with a
// clean standard error.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/orbitra/screens/orbitra_screens.h"
#include "programs/orbitra/screens/resources.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
using namespace orbitra::resources;

namespace {

class Orbitra : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(KLVR_TEST_WORK_DIR);
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    klvr_gui_test::start();
    rt::set_command_line({"orbitra"});
    ASSERT_TRUE(orbitra::orbitra_start());
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) orbitra::orbitra_end();
    fs::current_path(base_);
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!orbitra::orbitra_handle_next()) return false;
    return true;
  }
  bool press(int id) {
    form().press_button(id);
    return handle_pending();
  }
  static void answer(std::string* text) {
    klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_message_box());
      *text = m.text();
      m.press(m.buttons().front());
    });
  }
  void enter(std::string_view group) {
    form().set_field_text(f_group, group);
    ASSERT_TRUE(press(f_go));
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(102); }
  fs::path base_, dir_;
};

TEST_F(Orbitra, TheReadmeSession) {
  EXPECT_EQ(gui::window_title(0), "Orbitra");
  enter("62");
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.spin_value(f_number), 62);
  EXPECT_EQ(f.field_text(f_hm), "P n m a");
  EXPECT_EQ(f.field_text(f_hall), "-P 2ac 2n");
  EXPECT_EQ(f.spin_value(f_multiplicity), 8);
  EXPECT_EQ(f.field_text(f_reports).rfind("Setting: ", 0), 0u);
  ASSERT_TRUE(f.checked(f_full_list));
  EXPECT_EQ(gui::grid_row_count(f_grid), 8);
  EXPECT_EQ(rt::trim(f.cell_text(f_grid, 1, 1)), "x,y,z");

  f.set_check(f_full_list, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::grid_row_count(f_grid), 5);  // four operators and a blank row
  EXPECT_EQ(gui::grid_row_header(f_grid, 4), "  4");
  EXPECT_EQ(gui::grid_row_header(f_grid, 5), "");
  EXPECT_EQ(form().cell_text(f_grid, 1, 5), "");

  form().set_field_text(f_position, "0.1 0.25 0.3");
  ASSERT_TRUE(press(f_orbit));
  std::string text = form().field_text(f_reports);
  std::erase(text, '\r');
  const std::vector<std::string> lines = klvr_test::split_lines(text);
  ASSERT_EQ(lines.size(), 7u) << text;
  EXPECT_EQ(lines[3], "  1:   0.100000  0.250000  0.300000");
  EXPECT_EQ(lines[6].substr(0, 4), "  4:");

  const gui::Image body = form().grab();
  ASSERT_GT(body.width, 200);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(body, "tests/programs/orbitra/golden/dialog_pnma_orbit.png", false), "");

  // Symbols the tables do not know: a box with the reason, the group on
  // show cleared (P 9 9 9 and P 21/q had given no box, the previous
  // group's data left under the new symbol).
  std::string box;
  for (const char* bad : {"X 9 9", "P 9 9 9", "P 21/q"}) {
    SCOPED_TRACE(bad);
    enter("62");
    ASSERT_EQ(form().field_text(f_hm), "P n m a");
    box.clear();
    answer(&box);
    enter(bad);
    EXPECT_EQ(box.rfind("The space group " + std::string(bad) + " cannot be built: it is no Hermann-Mauguin symbol", 0),
              0u)
        << box;
    EXPECT_EQ(form().field_text(f_hm), "");
    EXPECT_EQ(form().field_text(f_hall), "");
    EXPECT_EQ(form().spin_value(f_number), 0);
    EXPECT_EQ(form().cell_text(f_grid, 1, 1), "");
    EXPECT_EQ(form().field_text(f_reports), "");
    ASSERT_TRUE(press(f_wyckoff));  // no report of a group that is not there
    EXPECT_EQ(form().field_text(f_reports), "");
  }
  enter("62");
  form().set_field_text(f_position, "Enter coordinate in this field");
  answer(&box);
  ASSERT_TRUE(press(f_orbit));
  EXPECT_EQ(box, "The coordinates in (x,y,z)-field are not correct!");

  // A second group, then the reports.
  enter("-P 2ac 2ab");  // Hall symbol of P b c a
  EXPECT_EQ(form().spin_value(f_number), 61);
  ASSERT_TRUE(press(f_wyckoff));
  EXPECT_EQ(form().field_text(f_reports).rfind("Special Wyckoff Positions for P b c a", 0), 0u);
  ASSERT_TRUE(press(f_operators_report));
  EXPECT_EQ(form().field_text(f_reports).rfind("Symm. Operator   1: x,y,z", 0), 0u);
  ASSERT_TRUE(press(f_extinctions));
  EXPECT_FALSE(form().field_text(f_reports).empty());
  EXPECT_FALSE(fs::exists(dir_ / "search_extin_xyx.tmp"));

  form().set_field_text(f_generators, "x+1/2,-y+1/2,-z; -x,y+1/2,-z+1/2");
  ASSERT_TRUE(press(f_from_generators));
  EXPECT_EQ(form().spin_value(f_multiplicity), 4);
  form().set_field_text(f_generators, "");
  answer(&box);
  ASSERT_TRUE(press(f_from_generators));
  EXPECT_EQ(box, "You need introduce generators separed by \";\" !");
  EXPECT_TRUE(gui::window_title(0) == "Orbitra");
}

// One window: the root window is the form (no second window of the same
// title behind it), the keyboard starts in the Space Group field, and
// Return there presses Go!.
TEST_F(Orbitra, OneWindowWhoseFirstFieldTakesTheGroupAndReturnPressesGo) {
  int titled = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Orbitra") ++titled;
  EXPECT_EQ(titled, 1);
  QWidget* group = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::number(f_group)) group = w;
  ASSERT_NE(group, nullptr);
  QElapsedTimer waited;
  waited.start();
  while (!group->window()->isActiveWindow() && waited.elapsed() < 5000) QApplication::processEvents();
  ASSERT_TRUE(group->window()->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), group);
  form().set_field_text(f_group, "225");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(group, &key);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(form().spin_value(f_number), 225);
  EXPECT_EQ(form().field_text(f_hm), "F m -3 m");
}

// The reports show whole in the text box: every line of the Wyckoff
// positions of F m -3 m, with a scroll bar to reach those below.
TEST_F(Orbitra, AReportShowsAllItsLinesInTheTextBox) {
  enter("225");
  ASSERT_TRUE(press(f_wyckoff));
  QPlainTextEdit* box = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::number(f_reports)) box = qobject_cast<QPlainTextEdit*>(w);
  ASSERT_NE(box, nullptr);
  const std::string report = form().field_text(f_reports);
  const auto lines = std::count(report.begin(), report.end(), '\n');
  EXPECT_GT(lines, 20) << report;
  EXPECT_EQ(box->document()->blockCount(), lines + 1);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
}

// Help, the button at the foot of the window: the page the suite folder
// (TESSARO) holds, else the suite's page beside the programs, which the
// tests' folder has not: the box names it.
TEST_F(Orbitra, HelpShowsItsPage) {
  unsetenv("TESSARO");
  std::string text;
  answer(&text);
  ASSERT_TRUE(press(gui::dialog_help));
  EXPECT_NE(text.find("share/tessaro/html/orbitra.html"), std::string::npos) << text;
  const fs::path page = klvr_test::suite_with_help_page(dir_, "orbitra.html");
  ASSERT_TRUE(press(gui::dialog_help));
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

TEST(OrbitraProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(ORBITRA_EXE, dir, {});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "orbitra ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
