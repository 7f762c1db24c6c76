// GDensel's Atoms List page on a real X server with a window manager (the
// build runs this file under tests/support/under_window_manager.sh): in a
// copy of examples/gdensel, "gdensel nacl.inp", Edit > Atoms; the X
// pointer clicks "Atoms in a file" and "Atoms list" across the fields
// between them, the X keyboard types Na1's new x into its cell and the
// pointer clicks OK straight after (the cell's editor still open);
// File > Save writes the new x.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTableWidget>

#include <string>

#include "platform/gui/dialogs.h"
#include "platform/runtime/system.h"
#include "tests/programs/gdensel/screens/gdensel_session.h"

namespace {

namespace drv = klvr_gui_test;

// A click of the X server's pointer at a point of the screen.
void click_x_at(const QPoint& p) {
  ASSERT_EQ(rt::execute_program("xdotool", {"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y()),
                                            "click", "1"}),
            0);
}
void click_x(QWidget* w) {
  ASSERT_NE(w, nullptr);
  click_x_at(w->mapToGlobal(w->rect().center()));
}
// A radio button takes a click on its mark or its text only: the click
// falls on its mark.
void click_x_mark(QWidget* radio) {
  ASSERT_NE(radio, nullptr);
  click_x_at(radio->mapToGlobal(QPoint(radio->height() / 2, radio->height() / 2)));
}

// The control of that identifier on the screen in a dialog.
template <class W = QWidget>
W* shown(QWidget* dialog, int id) {
  for (W* w : dialog->findChildren<W*>(QString::number(id)))
    if (w->isVisible()) return w;
  return nullptr;
}

bool marked(QWidget* dialog, int id) {
  auto* b = shown<QAbstractButton>(dialog, id);
  return b && b->isChecked();
}

using GdenselAtomsWindowManager = gdensel_test::Gdensel_Session;

TEST_F(GdenselAtomsWindowManager, ChoicesClickedAndACellTypedAreSaved) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  QWidget* dialog = nullptr;
  // The page as it opens: "Atoms list" marked, the grid open to edits.
  drv::on_next_modal([&](drv::Modal&) {
    dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(drv::work_until([&] { return QApplication::activeWindow() == dialog; }));
    EXPECT_TRUE(marked(dialog, 1005));
    EXPECT_FALSE(marked(dialog, 1003) || marked(dialog, 1004));
    EXPECT_TRUE(shown(dialog, 1007)->isEnabled());
    click_x_mark(shown(dialog, 1004));
    ASSERT_TRUE(drv::work_until([] { return gui::pending_messages() > 0; }));
  });
  // A file of atoms: the name field open, the grid closed, one choice marked.
  drv::on_next_modal([&](drv::Modal&) {
    EXPECT_TRUE(marked(dialog, 1004));
    EXPECT_FALSE(marked(dialog, 1005));
    EXPECT_TRUE(shown(dialog, 1006)->isEnabled());
    EXPECT_FALSE(shown(dialog, 1007)->isEnabled());
    click_x_mark(shown(dialog, 1005));
    ASSERT_TRUE(drv::work_until([] { return gui::pending_messages() > 0; }));
  });
  // The list again: Na1's x typed into its cell, then OK clicked.
  drv::on_next_modal([&](drv::Modal&) {
    EXPECT_TRUE(marked(dialog, 1005));
    EXPECT_FALSE(marked(dialog, 1004));
    auto* grid = shown<QTableWidget>(dialog, 1007);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isEnabled());
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    click_x_at(grid->viewport()->mapToGlobal(cell.center()));
    ASSERT_TRUE(drv::work_until([&] { return grid->currentRow() == 0 && grid->currentColumn() == 1; }));
    ASSERT_EQ(rt::execute_program("xdotool", {"type", "--delay", "30", "0.0100"}), 0);
    // The cell's editor has the keyboard, holding what was typed.
    ASSERT_TRUE(drv::work_until([&] {
      QWidget* f = QApplication::focusWidget();
      return f && f != grid && grid->isAncestorOf(f);
    }));
    click_x(shown(dialog, gui::dialog_ok));
    ASSERT_TRUE(drv::work_until([] { return gui::pending_messages() > 0; }));
  });
  ASSERT_TRUE(menu(40009));
  const std::string saved = save_as("nacl.inp");
  EXPECT_NE(saved.find(" Atom  Na1   0.0100  0.0000  0.0000   1.000\n"), std::string::npos) << saved;
}

}  // namespace
