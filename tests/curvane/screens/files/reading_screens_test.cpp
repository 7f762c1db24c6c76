// The screens the readers ask for, on the window layer offscreen, reached
// through a load as the user starts it: the reading box and its stages,
// the variable-time question, the ".UXD data:" counts question (once a
// run, Cancel refusing the file), the GSAS data kind, the columns of a
// many-column file, and the summary window of a normalisation.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvane/model/files/constant_time.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/files/reading_screens.h"
#include "curvane/screens/files/slide_show.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneReadingScreens : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    sigma_arrays = false;
    allocate_sigma_arrays();
    allocate_tmp_arrays();
    uxd_type = data_CPS = false;
    run_Curvane_by_command_line = false;
    install_file_screen_hooks();
    install_dialog_hooks();  // the reading notice
  }
  void TearDown() override {
    if (file_hooks.close_reading_box) file_hooks.close_reading_box();
    file_hooks = {};
    PlotScreenTest::TearDown();
  }
  static bool load(const std::string& name, int format, const std::string& text) {
    write(name, text);
    current_file_name = name;
    Num_file_format = format;
    lecture_fichier();
    return Lecture_ok;
  }
  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  // The text of the reading notice titled so ("read:", "process:"), "" when none is shown.
  static std::string notice_text(const std::string& title) {
    QWidget* box = top_level(title);
    if (!box) return "";
    for (QLabel* l : box->findChildren<QLabel*>())
      if (!l->text().isEmpty()) return l->text().toStdString();
    return "";
  }
  static QWidget* top_level(const std::string& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().toStdString() == title) return w;
    return nullptr;
  }
};

TEST_F(CurvaneReadingScreens, TheReadingBoxAndTheVariableTimeQuestion) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "INSTRM = 11 data file:");
    EXPECT_EQ(notice_text("read:"), "Curvane is reading the data") << "the notice while the file is read";
    m.choose_radio(item(1));
    m.press_button(1);
  });
  // Raw counts stay as read (normalised, the last would be 26.67).
  ASSERT_TRUE(load("time.dat", 10, "1\n2\n3\n4\n10.0 0.1 10.2\n"
                                   "    1.       10.    1.       10.    2.       40.\n"));
  klvr_gui_test::expect_all_handled();
  EXPECT_FLOAT_EQ(Y(3, 1), 40.0f);
  EXPECT_EQ(notice_text("process:"), "Processing data for plot. Please wait ...");
  EXPECT_EQ(top_level("read:"), nullptr) << "one notice at a time";
  file_hooks.close_reading_box();
  EXPECT_EQ(top_level("process:"), nullptr);
}

TEST_F(CurvaneReadingScreens, TheUxdCountsQuestionOnceARun) {
  const std::string uxd = "_STEPTIME=2\n_START=10\n_STEPSIZE=0.5\n_COUNTS\n400 100\n";
  // Cancel: the file refused, asked again next time.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(2); });
  EXPECT_FALSE(load("a.uxd", 9, uxd));
  EXPECT_EQ(Npat, 0);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), ".UXD data:");
    EXPECT_EQ(m.radio(item(0)), 1) << "Countings preselected";
    const auto texts = m.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Counts per second"), texts.end());
    m.choose_radio(item(1));
    m.press_button(1);
  });
  ASSERT_TRUE(load("a.uxd", 9, uxd));
  klvr_gui_test::expect_all_handled();
  EXPECT_FLOAT_EQ(Y(1, 1), 200.0f);
  EXPECT_FLOAT_EQ(sigY(1, 1), 10.0f);
  // Not asked again: the answer holds for the run.
  ASSERT_TRUE(load("b.uxd", 9, uxd));
  EXPECT_FLOAT_EQ(Y(2, 2), 50.0f);
}

TEST_F(CurvaneReadingScreens, TheGsasKindAndTheColumns) {
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(1); });
  ASSERT_TRUE(load("cw.gsa", 11, "t\nBANK 1 2 1 CONST 1000 5 0 0 STD\n  1  100  1  400\n"));
  klvr_gui_test::expect_all_handled();
  EXPECT_FALSE(data_tof);
  EXPECT_FLOAT_EQ(X(2, 1), 10.05f);
  // Three Y columns: the user keeps the second only.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select columns to plot -");
    m.set_check(item(0), false);
    m.set_check(item(4), false);
    m.press_button(1);
  });
  ASSERT_TRUE(load("cols.dat", 1, "1 2 3 4\n2 3 4 5\n3 4 5 6\n"));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(Npat, 3);
  EXPECT_FALSE(trace_pattern(1));
  EXPECT_TRUE(trace_pattern(2));
  EXPECT_FALSE(trace_pattern(3));
}

TEST_F(CurvaneReadingScreens, TheNormalisationSummary) {
  uxd_type = true;
  ASSERT_TRUE(load("run.uxd", 56, "_STEPTIME=1\n_START=10\n_STEPSIZE=0.1\n_COUNTS\n100 400\n; 2\n_STEPTIME=3\n"
                                  "_START=10.2\n_COUNTS\n300 600\n"));
  for (int call = 0; call < 2; ++call) {
    ASSERT_TRUE(load("run.uxd", 56, "_STEPTIME=1\n_START=10\n_STEPSIZE=0.1\n_COUNTS\n100 400\n; 2\n_STEPTIME=3\n"
                                    "_START=10.2\n_COUNTS\n300 600\n"));
    constant_time_normalization("");
    ASSERT_EQ(Npat, 1);
  }
  int shown = 0;
  QWidget* w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle().toStdString().rfind(" Constant time normalization of UXD data:", 0) == 0) {
      ++shown;
      w = t;
    }
  EXPECT_EQ(shown, 1) << "the window of the first call closed by the second";
  ASSERT_NE(w, nullptr);
  const QImage image = w->grab().toImage();
  image.save("normalisation.png");
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 200) << "the scan table's text";
}

}  // namespace
