// The check that every text of Panelo's dialogs reads whole, run on each
// dialog as it is shown: a label, radio button or check box is neither cut
// by its own rectangle nor covered by a control standing over its text, and
// no caption is cut in its title bar. The fixtures of Panelo's and
// Curvane's window tests watch every dialog they show and fail on the
// texts found cut.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <string>
#include <vector>

#include "panelo/dialogs_shown.h"
#include "platform/gui/placed_dialogs.h"

namespace panelo_test {

// The part of a text control its letters take (within its rectangle):
// where nothing may stand over it. Vertically the middle of each line, so
// that a field of the next row overlapping a line's top or bottom pixel
// (its leading) does not count.
inline QRect text_area(const QWidget* w) {
  const QRect g = w->geometry();
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    const QFontMetrics fm(l->font());
    int wide = 0;
    for (const QString& line : l->text().split('\n')) wide = std::max(wide, fm.horizontalAdvance(line));
    wide = std::min(wide, g.width());
    const int high = std::min(g.height(), l->heightForWidth(g.width()) > 0 ? l->heightForWidth(g.width())
                                                                             : fm.height());
    int left = g.left();
    if (l->alignment() & Qt::AlignRight) left = g.right() + 1 - wide;
    else if (l->alignment() & Qt::AlignHCenter)
      left = g.left() + (g.width() - wide) / 2;
    return {left, g.top() + fm.height() / 4, wide, std::max(1, high - fm.height() / 2)};
  }
  // A button's text stands about its middle.
  auto* b = qobject_cast<const QAbstractButton*>(w);
  const int line = std::min(g.height(), QFontMetrics(b->font()).height());
  return {g.left(), g.top() + (g.height() - line) / 2 + line / 4, std::min(g.width(), b->sizeHint().width()),
          std::max(1, line - line / 4 * 2)};
}

// A control that hides what it stands over (frames and group boxes stand
// behind the others; an up-down beside its edit is left out).
inline bool opaque(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QProgressBar*>(w);
}

// The texts of a shown dialog that do not read whole, each as
// "caption: text (why)".
inline std::vector<std::string> cut_texts(const QWidget* dialog) {
  std::vector<std::string> cut;
  const std::string caption = dialog->windowTitle().toStdString();
  const auto say = [&](const QString& text, const char* why) {
    cut.push_back(caption + ": " + text.toStdString() + " (" + why + ")");
  };
  if (caption.find_first_not_of(' ') != std::string::npos &&
      dialog->width() < gui::placed_caption_width(caption))
    say(dialog->windowTitle(), "caption cut in its title bar");
  std::vector<QWidget*> shown;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(dialog)) shown.push_back(w);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    QWidget* w = shown[i];
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
      if (text.isEmpty()) continue;
      const QFontMetrics fm(l->font());
      int lines_wide = 0;
      for (const QString& line : text.split('\n')) lines_wide = std::max(lines_wide, fm.horizontalAdvance(line));
      // Wrapped at its width, its lines fit its height (one line its own
      // height, however low its rectangle), and each line its width.
      const bool whole = l->heightForWidth(l->width()) <= std::max(l->height(), fm.height()) &&
                         (l->height() >= 2 * fm.height() || lines_wide <= l->width());
      if (!whole) say(text, "cut by its rectangle");
    } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
      auto* b = qobject_cast<QAbstractButton*>(w);
      text = b->text();
      if (text.isEmpty()) continue;
      if (b->width() < b->sizeHint().width()) say(text, "cut by its rectangle");
    } else {
      continue;
    }
    const QRect area = text_area(w);
    // Only what stands above it hides it: the controls made after it.
    const auto& order = dialog->children();
    const auto at = order.indexOf(w);
    for (QWidget* v : shown)
      if (v != w && opaque(v) && order.indexOf(v) > at && v->geometry().intersects(area)) {
        say(text, "covered by another control");
        break;
      }
  }
  return cut;
}

// Watches every Panelo dialog shown while it lives and keeps what
// cut_texts finds in it.
class DialogTextsWatch : public QObject {
 public:
  DialogTextsWatch() { qApp->installEventFilter(this); }
  ~DialogTextsWatch() override { qApp->removeEventFilter(this); }
  std::vector<std::string> found;
  int dialogs = 0;  // Panelo dialogs seen

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* d = qobject_cast<QDialog*>(o);
    if (!d || !d->isWindow()) return false;
    bool number = false;
    if (d->objectName().toInt(&number) < panelo::dialog_window_base || !number) return false;
    ++dialogs;
    for (std::string& c : cut_texts(d))
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(std::move(c));
    return false;
  }
};

}  // namespace panelo_test
