// The editor on screens of the sizes users have (the build runs this file
// once per screen: 1600 x 1000, 1280 x 800): the Refinement Information hub
// and its atom grid of the bundled NaCl job as shown, against goldens of
// that screen; each dialog inside the screen's available area with every
// button on it, the grid's columns all shown and the grid growing with its
// dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>

#include <string>

#include "tests/dossel/screens/dossel_fixture.h"
#include "tests/dossel/screens/screen_probes.h"

using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

namespace {

class AtScreenSize : public Dossel_Nacl {};

TEST_F(AtScreenSize, TheHubAndTheAtomGridFitTheScreen) {
  ASSERT_GT(QGuiApplication::primaryScreen()->size().width(), 800) << "run by the build on a screen of its own";
  const std::string size = klvr_gui_test::screen_size_name();
  on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Refinement Information");
    dossel_test::expect_on_the_screen(QApplication::activeModalWidget());
    EXPECT_EQ(klvr_gui_test::compare_with_golden(m.grab(), "tests/dossel/golden/hub_" + size + ".png", false), "");
    m.page(263).press_button(1034);
  });
  on_next_modal([&](Modal& m) {
    QWidget* d = QApplication::activeModalWidget();
    dossel_test::expect_on_the_screen(d);
    EXPECT_EQ(klvr_gui_test::compare_with_golden(m.grab(), "tests/dossel/golden/atoms_" + size + ".png", false), "");
    auto* g = d->findChild<QTableWidget*>();
    ASSERT_NE(g, nullptr);
    int total = 0;
    for (int c = 0; c < g->columnCount(); ++c)
      if (!g->isColumnHidden(c)) {
        EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << c + 1;
        total += g->columnWidth(c);
      }
    EXPECT_LE(total, g->viewport()->width()) << "every column shows";
    const int height = g->height();
    d->resize(d->width(), d->height() + 200);
    QApplication::processEvents();
    EXPECT_GE(g->height(), height + 150) << "the grid grows with its dialog";
    m.cancel();
  });
  on_next_modal([](Modal& m) { m.cancel(); });
  dossel::dispatch_panel(1030);
}

}  // namespace
