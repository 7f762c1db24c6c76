// The probe of a dialog on the screen, for the tests on screens of real
// sizes: the dialog and the buttons it shows stand in the available area.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScreen>
#include <QWidget>

namespace dossel_test {

// The dialog stands in the screen's available area and every button it
// shows stands in the dialog, on the screen.
inline void expect_on_the_screen(QWidget* d) {
  ASSERT_NE(d, nullptr);
  const QRect avail = d->screen()->availableGeometry();
  EXPECT_TRUE(avail.contains(d->frameGeometry())) << d->windowTitle().toStdString();
  int buttons = 0;
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(d) || !b->inherits("QPushButton"))
      continue;
    // Buttons inside a scrolled body may be scrolled to; the dialog's own
    // row stands in the dialog.
    if (b->parentWidget() != d && b->parentWidget()->parentWidget() != d) continue;
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_TRUE(avail.contains(r)) << b->text().toStdString();
    ++buttons;
  }
  EXPECT_GT(buttons, 0);
}

}  // namespace dossel_test
