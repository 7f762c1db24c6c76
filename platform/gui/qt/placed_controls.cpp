// The routines of the controls placed dialogs brought (lists, positions of
// bars and up-downs, texts of every control, pictures, visibility, focus
// and an edit's selection), on the current dialog's controls by identifier.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>

#include <algorithm>

#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/gui/qt/placed.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// Reads and writes the controls of the current dialog, and makes the bars that dialogs are built
// with. A routine looks its control up by identifier through field(), then casts it to the widget
// kind it serves; a missing control or one of another kind gives a null cast, so a write does
// nothing and a read gives 0, false or an empty result. Most writes run inside put_field. List
// entries count from 1, with 0 for none, while text offsets in an edit count from 0.
QListWidget* list(int id) { return qobject_cast<QListWidget*>(field(id)); }

}  // namespace

}  // namespace gui

namespace gui::qt {

// A high below low makes a range of the single value low, and a step under 1 still pages by 1.
QAbstractSlider* new_bar(QWidget* parent, bool track, Qt::Orientation o, int low, int high, int value, int step,
                         bool ticks) {
  QAbstractSlider* s = nullptr;
  if (!track) s = new QScrollBar(o, parent);
  else {
    auto* t = new QSlider(o, parent);
    if (ticks) {
      t->setTickPosition(QSlider::TicksBelow);
      t->setTickInterval(std::max(1, step));
    }
    s = t;
  }
  // The range goes in before the value, since the slider cuts a value to the range it has at that
  // moment: 500 set under Qt's initial 0..99 would stay 99.
  s->setRange(low, std::max(low, high));
  s->setSingleStep(1);
  s->setPageStep(std::max(1, step));
  s->setValue(value);
  return s;
}

QProgressBar* new_progress_bar(QWidget* parent, Qt::Orientation o, int low, int high, int value) {
  auto* p = new QProgressBar(parent);
  p->setOrientation(o);
  p->setTextVisible(false);
  p->setRange(low, std::max(low, high));
  // QProgressBar ignores a value outside its range instead of cutting it, so it is clamped first:
  // 15 in 0..10 shows 10.
  p->setValue(std::clamp(value, low, std::max(low, high)));
  return p;
}

}  // namespace gui::qt

namespace gui {

void list_put_entries(int id, std::span<const std::string> entries) {
  put_field([&] {
    if (QListWidget* l = list(id)) {
      l->clear();
      for (const std::string& e : entries) l->addItem(qs(e));
    }
  });
}

int list_count(int id) {
  QListWidget* l = list(id);
  return l ? l->count() : 0;
}

std::string list_entry_text(int id, int position) {
  QListWidget* l = list(id);
  if (!l || position < 1 || position > l->count()) return {};
  return l->item(position - 1)->text().toStdString();
}

// A position outside 1..count takes the current entry away. In a single-selection list the
// selection goes with it; in a list of several the selected entries stay as they are.
void list_put_current(int id, int position) {
  put_field([&] {
    QListWidget* l = list(id);
    if (!l) return;
    if (position < 1 || position > l->count()) {
      l->setCurrentRow(-1);
      if (l->selectionMode() == QAbstractItemView::SingleSelection) l->clearSelection();
      return;
    }
    // In a list of several the current entry moves without changing the selection.
    if (l->selectionMode() == QAbstractItemView::SingleSelection) l->setCurrentRow(position - 1);
    else
      l->setCurrentRow(position - 1, QItemSelectionModel::NoUpdate);
  });
}

// A single-selection list answers from its selection, because Qt can keep a current row that is
// not selected. A list of several answers with the current row, where Qt's -1 for none becomes 0.
int list_current(int id) {
  QListWidget* l = list(id);
  if (!l) return 0;
  if (l->selectionMode() == QAbstractItemView::SingleSelection) {
    const QList<QListWidgetItem*> sel = l->selectedItems();
    return sel.isEmpty() ? 0 : l->row(sel.front()) + 1;
  }
  return l->currentRow() + 1;
}

// Position 0 stands for all entries; other positions outside the list change nothing.
void list_put_selected(int id, int position, bool on) {
  put_field([&] {
    QListWidget* l = list(id);
    if (!l) return;
    if (position == 0) {
      for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(on);
    } else if (position >= 1 && position <= l->count()) {
      l->item(position - 1)->setSelected(on);
    }
  });
}

bool list_selected(int id, int position) {
  QListWidget* l = list(id);
  return l && position >= 1 && position <= l->count() && l->item(position - 1)->isSelected();
}

// A slider cuts the value to its range itself; the progress bar and the up-down need the clamp
// here.
void position_put(int id, int value) {
  put_field([&] {
    QWidget* w = field(id);
    // UpDown declares no Q_OBJECT, so qobject_cast cannot tell it from a plain QWidget;
    // dynamic_cast does.
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) s->setValue(value);
    else if (auto* p = qobject_cast<QProgressBar*>(w))
      p->setValue(std::clamp(value, p->minimum(), p->maximum()));
    else if (auto* u = dynamic_cast<UpDown*>(w))
      u->pos = std::clamp(value, u->low, u->high);
  });
}

int position(int id) {
  QWidget* w = field(id);
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) return s->value();
  if (auto* p = qobject_cast<QProgressBar*>(w)) return p->value();
  if (auto* u = dynamic_cast<UpDown*>(w)) return u->pos;
  return 0;
}

// The position is kept where it still fits and otherwise moves to the nearer end: an up-down at 80
// given 0..50 lands on 50.
void position_range(int id, int low, int high) {
  put_field([&] {
    high = std::max(low, high);
    QWidget* w = field(id);
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) s->setRange(low, high);
    else if (auto* p = qobject_cast<QProgressBar*>(w)) {
      const int was = p->value();  // the bar would reset a value outside the range
      p->setRange(low, high);
      p->setValue(std::clamp(was, low, high));
    } else if (auto* u = dynamic_cast<UpDown*>(w)) {
      u->low = low;
      u->high = high;
      u->pos = std::clamp(u->pos, low, high);
    }
  });
}

// Sets the paging step alone; the single step stays the 1 that new_bar gave.
void position_step(int id, int step) {
  put_field([&] {
    if (auto* s = qobject_cast<QAbstractSlider*>(field(id))) s->setPageStep(std::max(1, step));
  });
}

bool control_exists(int id) { return field(id) != nullptr; }

// Beyond the declared fields' texts: edits of several lines and a typed
// combo text.
std::string control_text(int id) {
  QWidget* w = field(id);
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
  return dialog_get_string(id);
}

// Only multi-line edits and editable combos are written here; the rest, a combo with a fixed list
// included, goes to dialog_put_string.
void control_put_text(int id, std::string_view text) {
  QWidget* w = field(id);
  auto* e = qobject_cast<QPlainTextEdit*>(w);
  auto* c = qobject_cast<QComboBox*>(w);
  if (!e && !(c && c->isEditable())) {
    dialog_put_string(id, text);
    return;
  }
  put_field([&] {
    if (e) e->setPlainText(qs(text));
    else
      c->setEditText(qs(text));
  });
}

bool control_checked(int id) {
  auto* b = qobject_cast<QAbstractButton*>(field(id));
  return b && b->isCheckable() && b->isChecked();
}

// setChecked does not emit clicked, the signal the built check boxes and radio buttons listen to,
// so this write sends no click note.
void control_put_checked(int id, bool on) {
  put_field([&] {
    if (auto* b = qobject_cast<QAbstractButton*>(field(id)); b && b->isCheckable()) b->setChecked(on);
  });
}

void control_put_picture(int id, const Image& picture) {
  if (auto* b = qobject_cast<QAbstractButton*>(field(id))) {
    b->setText(QString());
    b->setIcon(QPixmap::fromImage(to_qimage(picture)));
    // Without this the icon would be drawn at the style's default icon size instead of the
    // picture's own.
    b->setIconSize(QSize(picture.width, picture.height));
  }
}

void control_show(int id, bool on) {
  if (QWidget* w = field(id)) {
    // The property is kept in step with the visibility, as control_shown reads both; showing a
    // control declared hidden clears its mark.
    w->setProperty(hidden_property, !on);
    w->setVisible(on);
  }
}

bool control_shown(int id) {
  QWidget* w = field(id);
  // isHidden tells of the control's own state, so a control in a dialog not yet on screen still
  // counts as shown.
  return w && !w->property(hidden_property).toBool() && !w->isHidden();
}

void control_focus(int id) {
  if (QWidget* w = field(id)) {
    if (w->window()->isVisible() && !w->window()->isActiveWindow()) w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
}

int control_focused() {
  DeclaredDialog* d = current_dialog();
  if (!d) return 0;
  // The focus may sit on an inner part, such as an up-down's arrow button named "up". Climbing to
  // the first parent with a numeric object name finds the control's identifier.
  for (QWidget* w = d->top().focusWidget(); w && w != &d->top(); w = w->parentWidget()) {
    bool ok = false;
    const int id = w->objectName().toInt(&ok);
    if (ok) return id;
  }
  return 0;
}

// A negative length selects to the end, and both ends are kept inside the text: with 10
// characters, start 8 and length 5 give 8 to 10.
void edit_select(int id, int start, int length) {
  put_field([&] {
    QWidget* w = field(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const int n = int(e->text().size());
      const int a = std::clamp(start, 0, n);
      const int b = length < 0 ? n : std::clamp(a + length, a, n);
      e->setSelection(a, b - a);
      // Placing the cursor drops the selection, so a selection that is not empty is set again
      // after it.
      e->setCursorPosition(b);
      if (b > a) e->setSelection(a, b - a);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
      QTextCursor c = e->textCursor();
      const int n = int(e->toPlainText().size());
      const int a = std::clamp(start, 0, n);
      const int b = length < 0 ? n : std::clamp(a + length, a, n);
      c.setPosition(a);
      // The anchor stays at the start and the cursor moves to the end, which makes the span
      // between them the selection.
      c.setPosition(b, QTextCursor::KeepAnchor);
      e->setTextCursor(c);
    }
  });
}

TextSelection edit_selection(int id) {
  QWidget* w = field(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // selectionStart is -1 with nothing selected; the cursor position then serves as the start of
    // an empty selection.
    const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return {s, int(e->selectedText().size()), e->cursorPosition()};
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    const QTextCursor c = e->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart(), c.position()};
  }
  return {};
}

}  // namespace gui
