// Declared dialogs on the screen: one that fits is shown whole at the size
// its controls want; one taller than the screen's available area scrolls
// its body, its OK, Cancel and Help buttons on the screen all the time, and
// can be made smaller still. A short tab page keeps its rows at its top.
// The text editor's font.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

class DialogFit : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Fit", 600, 400);
  }
  void TearDown() override {
    gui::dialog_unload(70);
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
};

QWidget* shown_dialog(int number) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QString::number(number) && w->isVisible()) return w;
  return nullptr;
}

// A dialog of n label-and-field rows with OK, Cancel and Help.
std::vector<gui::ControlDecl> rows(int n) {
  std::vector<gui::ControlDecl> c;
  for (int i = 0; i < n; ++i) {
    c.push_back({100 + 2 * i, gui::ControlKind::label, "Field"});
    c.push_back({101 + 2 * i, gui::ControlKind::edit, "0.0"});
  }
  c.push_back({gui::dialog_help, gui::ControlKind::push, "Help"});
  c.push_back({gui::dialog_ok, gui::ControlKind::ok, ""});
  c.push_back({gui::dialog_cancel, gui::ControlKind::cancel, ""});
  return c;
}

TEST_F(DialogFit, ATallDialogScrollsItsBodyWithItsButtonsOnTheScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    int rows;
    bool scrolls;
  };
  for (const Case& c : {Case{"fits", 5, false}, Case{"taller than the screen", 60, true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<gui::ControlDecl> controls = rows(c.rows);
    gui::dialog_load(gui::DialogDecl{70, "Tall", controls});
    gui::dialog_show_modeless();
    QApplication::processEvents();
    QWidget* d = shown_dialog(70);
    ASSERT_NE(d, nullptr);
    EXPECT_LE(d->height(), avail.height());
    EXPECT_LE(d->frameGeometry().bottom(), avail.bottom());
    auto* body = d->findChild<QAbstractScrollArea*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->verticalScrollBar()->maximum() > 0, c.scrolls);
    // The buttons stand inside the dialog, below the body.
    for (int id : {gui::dialog_ok, gui::dialog_cancel, gui::dialog_help}) {
      auto* b = d->findChild<QPushButton*>(QString::number(id));
      ASSERT_NE(b, nullptr) << id;
      const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
      EXPECT_TRUE(d->rect().contains(r)) << id;
      EXPECT_TRUE(b->isVisible()) << id;
      EXPECT_GE(r.top(), body->geometry().bottom()) << id;
    }
    // The last field can be scrolled to.
    auto* last = d->findChild<QWidget*>(QString::number(101 + 2 * (c.rows - 1)));
    ASSERT_NE(last, nullptr);
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QPoint at = last->mapTo(body->viewport(), QPoint(0, 0));
    EXPECT_TRUE(body->viewport()->rect().contains(QRect(at, last->size())));
    // The user may make the dialog smaller.
    EXPECT_LT(d->minimumSizeHint().height(), 300);
    gui::dialog_unload(70);
  }
}

}  // namespace

namespace {

// The text editor shows a file in the system's fixed-pitch font, so that
// the columns of a control file line up.
TEST_F(DialogFit, TheTextEditorUsesTheFixedPitchFont) {
  klvr_test::write_file("columns.txt", "!Nph Dum\n   1   0\n");
  bool fixed = false;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    fixed = m.fixed_pitch("text");
    m.press("Close");
  });
  gui::text_editor("columns.txt", "Editor");
  EXPECT_TRUE(fixed);
}

}  // namespace

namespace {

// Whether the dialog of that number becomes the active window (activation
// reaches the windows through the event loop; two seconds at the most).
bool becomes_active(int number) {
  QElapsedTimer t;
  t.start();
  do {
    QApplication::processEvents();
    if (QWidget* d = shown_dialog(number); d && QApplication::activeWindow() == d) return true;
  } while (t.elapsed() < 2000);
  return false;
}

// A dialog shown over another and unloaded gives the keyboard back to the
// one below (its Escape and Enter work again).
TEST_F(DialogFit, TheDialogBelowTakesTheKeyboardBack) {
  const std::vector<gui::ControlDecl> a = rows(2), b = rows(1);
  gui::dialog_load(gui::DialogDecl{70, "Below", a});
  gui::dialog_show_own_loop();
  gui::dialog_load(gui::DialogDecl{71, "Above", b});
  gui::dialog_show_own_loop();
  ASSERT_TRUE(becomes_active(71));
  gui::dialog_unload(71);
  EXPECT_EQ(gui::dialog_current(), 70);
  EXPECT_TRUE(becomes_active(70));
}

}  // namespace

namespace {

// A grid's columns are as wide as their headers and their contents, every
// column shows when the screen has room, twelve rows show, the grid grows
// with its dialog, and columns past a count can be taken out of sight.
TEST_F(DialogFit, GridColumnsFitTheirTextsAndTheGridGrowsWithItsDialog) {
  static constexpr std::array<gui::GridColumn, 6> columns{{
      {gui::ColumnKind::text, "Label", 0, {}},
      {gui::ColumnKind::real, "X", 0, {}},
      {gui::ColumnKind::check, "", 0, {}},
      {gui::ColumnKind::real, "Occupancy factor", 0, {}},
      {gui::ColumnKind::check, "", 0, {}},
      {gui::ColumnKind::integer, "N_t", 0, {}},
  }};
  static constexpr std::array<gui::ControlDecl, 3> controls{{
      {80, gui::ControlKind::grid, "", 30, {}, INT_MIN, INT_MAX, columns},
      {gui::dialog_ok, gui::ControlKind::ok, ""},
      {gui::dialog_cancel, gui::ControlKind::cancel, ""},
  }};
  gui::dialog_load(gui::DialogDecl{70, "Atoms", controls});
  for (int r = 1; r <= 30; ++r) {
    gui::grid_put_cell_string(80, 1, r, "Cl" + std::to_string(r) + "_long_label");
    gui::grid_put_cell_real(80, 2, r, -0.1234567 * r, "(f11.6)");
    gui::grid_put_cell_real(80, 4, r, 0.5, "(f8.4)");
    gui::grid_put_cell_integer(80, 6, r, r);
  }
  gui::dialog_show_modeless();
  QApplication::processEvents();
  QWidget* d = shown_dialog(70);
  ASSERT_NE(d, nullptr);
  auto* g = d->findChild<QTableWidget*>("80");
  ASSERT_NE(g, nullptr);
  int total = 0;
  for (int c = 0; c < g->columnCount(); ++c) {
    SCOPED_TRACE(c + 1);
    EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c));
    // As wide as the widest text of the column.
    int widest = 0;
    for (int r = 0; r < g->rowCount(); ++r)
      if (const QTableWidgetItem* item = g->item(r, c))
        widest = std::max(widest, g->fontMetrics().horizontalAdvance(item->text()));
    EXPECT_GE(g->columnWidth(c), widest);
    total += g->columnWidth(c);
  }
  EXPECT_LE(total, g->viewport()->width()) << "every column shows";
  EXPECT_GE(g->viewport()->height(), 12 * g->verticalHeader()->defaultSectionSize());
  const int height = g->height();
  d->resize(d->width() + 100, d->height() + 200);
  QApplication::processEvents();
  EXPECT_GE(g->height(), height + 150);
  gui::grid_columns_shown(80, 2);
  for (int c = 0; c < g->columnCount(); ++c) EXPECT_EQ(g->isColumnHidden(c), c >= 2) << c + 1;
}

}  // namespace

namespace {

// A tab control makes every page as tall as its tallest. A short page keeps
// its rows at their own heights at its top, the second right below the
// first; a page with a grid gives the grid that height.
TEST_F(DialogFit, AShortTabPageKeepsItsRowsAtTheTop) {
  static const std::vector<gui::ControlDecl> tall = [] {
    std::vector<gui::ControlDecl> c;
    for (int i = 0; i < 20; ++i) {
      c.push_back({300 + 2 * i, gui::ControlKind::label, "Row"});
      c.push_back({301 + 2 * i, gui::ControlKind::edit, "0.0"});
    }
    return c;
  }();
  static constexpr std::array<gui::ControlDecl, 4> short_rows{{
      {200, gui::ControlKind::label, "Background"},
      {201, gui::ControlKind::edit, ""},
      {202, gui::ControlKind::label, "Foreground"},
      {203, gui::ControlKind::edit, ""},
  }};
  static constexpr std::array<gui::GridColumn, 2> columns{{{gui::ColumnKind::text, "Label", 0, {}},
                                                           {gui::ColumnKind::real, "X", 0, {}}}};
  static constexpr std::array<gui::ControlDecl, 1> grid_rows{{
      {80, gui::ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, columns},
  }};
  static const gui::DialogDecl page_71{71, "Tall", tall};
  static constexpr gui::DialogDecl page_72{72, "Short", short_rows};
  static constexpr gui::DialogDecl page_73{73, "Grid", grid_rows};
  static constexpr std::array<const gui::DialogDecl*, 3> pages{&page_71, &page_72, &page_73};
  static constexpr std::array<gui::ControlDecl, 3> controls{{
      {90, gui::ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pages},
      {gui::dialog_ok, gui::ControlKind::ok, ""},
      {gui::dialog_cancel, gui::ControlKind::cancel, ""},
  }};
  gui::dialog_load(gui::DialogDecl{70, "Pages", controls});
  ASSERT_TRUE(gui::dialog_select(72));
  for (int id : {201, 203}) gui::dialog_put_background(id, gui::colour_yellow);
  gui::dialog_show_modeless();
  QApplication::processEvents();
  klvr_gui_test::Modal m = klvr_gui_test::loaded_dialog(70);
  m.choose_tab(90, 72);
  QApplication::processEvents();
  while (gui::poll_message().type != gui::msg_none) {
  }  // the tab change

  // The rows of the short page as shown: the runs of lines holding its
  // yellow fields.
  const gui::Image img = m.page(72).grab();
  std::vector<std::pair<int, int>> runs;  // first and last line of each field
  for (int y = 0; y < img.height; ++y) {
    bool yellow = false;
    for (int x = 0; x < img.width && !yellow; ++x) yellow = img.at(x, y) == 0xffff00u;
    if (!yellow) continue;
    if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
    else
      runs.emplace_back(y, y);
  }
  ASSERT_EQ(runs.size(), 2u);
  const int field = runs[0].second - runs[0].first + 1;
  EXPECT_GT(img.height, 6 * field) << "the page is as tall as the tall one";
  EXPECT_LT(runs[0].first, field) << "the first row at the top";
  EXPECT_LT(runs[1].first - runs[0].second, field) << "the second row right below the first";

  // The grid's page: the grid takes the page's height.
  QWidget* d = shown_dialog(70);
  ASSERT_NE(d, nullptr);
  auto* page = d->findChild<QWidget*>("73");
  auto* g = d->findChild<QTableWidget*>("80");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(g, nullptr);
  m.choose_tab(90, 73);
  QApplication::processEvents();
  while (gui::poll_message().type != gui::msg_none) {
  }
  EXPECT_GT(g->mapTo(page, QPoint(0, g->height())).y(), page->height() - field);
}

}  // namespace
