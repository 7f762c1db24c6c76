// The fixture of the plot dialogs' screen tests: Panelo started with a
// main window of 640 x 640 pixels, Curvane's arrays and a fresh state in
// a scratch folder, the log on (its lines recorded), the redraws counted;
// and the hands for what the driver has none of (a scroll bar moved as
// the mouse moves it, a control's place in dialog units).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/log_file.h"
#include "panelo/dialogs.h"
#include "panelo/windows.h"
#include "platform/gui/placed_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"
#include "tests/panelo/window_fixture.h"

class PlotScreenTest : public PaneloWindowTest {
 protected:
  int redraws = 0;
  std::vector<std::string> log;
  std::filesystem::path scratch;

  void SetUp() override {
    PaneloWindowTest::SetUp();
    namespace fs = std::filesystem;
    scratch = fs::current_path() / "scratch";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "home");
    fs::current_path(scratch);
    setenv("HOME", (scratch / "home").c_str(), 1);
    using namespace curvane;
    shell_hooks = {};
    plot_hooks = {};
    shell_hooks.dessin = [this] { ++redraws; };
    shell_hooks.log_window_line = [this](std::string_view l) {
      if (!l.empty()) log.emplace_back(l);
    };
    reset_log_file_state();
    MaxCourbes = default_max_courbes;
    MaxPoints = 2000;
    MaxRefl = 10;
    allocate_arrays();
    init_param();
    curvane_file_setup = "curvane.set";
    read_curvane_set(false);
    log_file = true;
    panelo::create_main_window("Curvane", {.pixel_width = 640, .pixel_height = 640});
  }
  void TearDown() override {
    PaneloWindowTest::TearDown();
    curvane::shell_hooks = {};
    curvane::deallocate_arrays();
    std::filesystem::current_path(scratch.parent_path());
    std::filesystem::remove_all(scratch);
  }

  // The identifier of item k (from 0) of a dialog, OK and Cancel apart.
  static int item(int k) { return 1025 + k; }

  // The shown dialog's widget of an identifier.
  template <class T = QWidget>
  static T* control(int id) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible())
        if (auto* c = w->findChild<T*>(QString::number(id))) return c;
    return nullptr;
  }
  // The pixels of a rectangle in dialog units, as the controls stand.
  static QRect units(int x, int y, int width, int height) {
    const gui::FontUnits u = gui::dialog_font_units();
    const panelo::Rect px = panelo::dialog_units_to_pixels({x, y, x + width, y + height}, u.x, u.y);
    return {px.left, px.top, px.right - px.left, px.bottom - px.top};
  }
  static QRect geometry(int id) {
    QWidget* w = control(id);
    return w ? w->geometry() : QRect(-1, -1, 0, 0);
  }
  // Where a label's text ends, in the dialog's pixels, in its font.
  static int text_end(int label) {
    auto* l = control<QLabel>(label);
    return l ? l->x() + QFontMetrics(l->font()).horizontalAdvance(l->text()) : -1;
  }
  // A control of a label's row whose units put it over the label's text:
  // it stands past the text (at most the gap of dialog units after it, and
  // the layer's pixels of rounding), on its row and at its size as the
  // units give them.
  static void expect_past_text(int label, int id, const QRect& as_units) {
    const QRect g = geometry(id);
    const int gap = panelo::DLG_GAP * gui::dialog_font_units().x / 4 + 4;
    EXPECT_GE(g.x(), text_end(label)) << "control " << id << " stands past the text of label " << label;
    EXPECT_LE(g.x(), std::max(as_units.x(), text_end(label) + gap)) << "control " << id << " no farther than needed";
    EXPECT_EQ(g.y(), as_units.y()) << id;
    EXPECT_EQ(g.size(), as_units.size()) << id;
  }
  // A scroll bar pressed, dragged to the position and let go.
  static void drag_bar(int id, int position) {
    auto* bar = control<QScrollBar>(id);
    ASSERT_NE(bar, nullptr) << "no scroll bar " << id;
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
    QApplication::processEvents();
  }

  static void load_curves(int n, const std::vector<float>& x) { load_test_curves(n, x); }
};
