// Placed dialogs over Qt Widgets: every control on its own rectangle of
// the dialog's content, registered as the declared dialogs are (by number,
// the current one), so that the routines of dialogs.h work on them; their
// controls' notes go to the program's hook, else out as a declared
// dialog's messages.
#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui/placed_dialogs.h"
#include "platform/gui/qt/placed.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

// Builds placed dialogs from their declarations and carries what the user does in them to the
// program. placed_dialog_load makes the dialog, build creates the controls and connects their
// signals, and the dialog is then registered as the current one. Signals mostly end in note, which
// hands them to the hook through send or, without a hook, to press and field_changed; bars, grids
// and lone up-downs fill their own ControlNote, as it carries a value or a cell. The writing and
// ended flags hold notes back, and controls are found again by their object name, the identifier
// in decimal.
void PlacedDialogWidget::reject() {
  // Escape comes as a click of Cancel (identifier 2), the close box as close.
  if (notify) {
    // escaping_ is true only while keyPressEvent hands Escape to QDialog, which calls reject from
    // there; other ways in, such as the close box, find it false and report close with identifier
    // 0.
    ControlNote n{.dialog = number, .id = escaping_ ? dialog_cancel : 0,
                  .note = escaping_ ? Note::clicked : Note::close};
    if (send(n)) return;
  }
  // Reached without a hook, or when the hook did not take the note: both ways out then count as
  // Cancel.
  press(dialog_cancel);
}

void PlacedDialogWidget::keyPressEvent(QKeyEvent* e) {
  // Return and Enter on a control that leaves them (a radio button, a check
  // box, a push button, a list, a closed combo) press the default button,
  // else OK. The edits' filter takes them first.
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl or Alt
  // the key goes on to QDialog.
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    e->accept();
    press_default();
    return;
  }
  escaping_ = e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
  QDialog::keyPressEvent(e);
  escaping_ = false;
}

// The note is passed by reference, so the hook can change its fields, and callers such as
// connect_bar read n.value back afterwards. When nothing is sent, n keeps what the caller put in.
bool PlacedDialogWidget::send(ControlNote& n) {
  if (!notify || writing || ended) return false;
  // The hook may unload this very dialog: keep the routine alive meanwhile.
  const NoteHook hook = notify;
  return hook(n);
}

// With a hook the note ends here whatever send returns, so one held back while the program writes
// does not turn into a field change. Without a hook, a click on a push button is a press, while a
// click elsewhere, a change, a scroll or a spin is a field change; focus_lost, enter and
// double_clicked go nowhere.
void PlacedDialogWidget::note(int id, Note what, int code) {
  ControlNote n{.dialog = number, .id = id, .note = what, .code = code};
  if (notify) {
    send(n);
    return;
  }
  if (what == Note::clicked) {
    if (pushes_.count(id)) press(id);
    else
      field_changed(id);
  } else if (what == Note::changed || what == Note::scrolled || what == Note::spun) {
    field_changed(id);
  }
}

// The default button has to be enabled and visible, whereas the fallback to OK asks only that it
// be enabled. Both go through click(), so the button's own clicked connection sends the note.
void PlacedDialogWidget::press_default() {
  // The default button, else OK (identifier 1), else nothing.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->isDefault() && b->isEnabled() && b->isVisible()) {
      b->click();
      return;
    }
  if (auto* ok = findChild<QPushButton*>(QString::number(dialog_ok)); ok && ok->isEnabled()) ok->click();
}

// With a buddy the up-down leaves pos alone and reports only the direction, 1 or -1, as the code.
// Alone it moves pos within low..high, and at an end nothing is sent: at 100 of 0..100 a step of 1
// stays at 100 and returns early.
void UpDown::step(int by) {
  if (!dialog_) return;
  if (buddy != 0) {
    dialog_->note(id_, Note::spun, by);
    return;
  }
  const int to = std::clamp(pos + by, low, high);
  if (to == pos) return;
  // The new position is stored before the note goes out, so the note and pos agree while the hook
  // runs.
  pos = to;
  if (dialog_->notify) {
    ControlNote n{.dialog = dialog_->number, .id = id_, .note = Note::scrolled, .code = scroll_thumb_position,
                  .value = pos};
    dialog_->send(n);
    pos = std::clamp(n.value, low, high);
  } else {
    dialog_->field_changed(id_);
  }
}

// Up, or right when horizontal, steps by 1 and the other arrow by -1. The buttons' names are not
// numbers, so they cannot be mistaken for a control's identifier.
UpDown::UpDown(bool vertical, PlacedDialogWidget* dialog, int id) : QWidget(dialog), dialog_(dialog), id_(id) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  down_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
  up_->setObjectName("up");
  down_->setObjectName("down");
  // With auto-repeat a button held down keeps emitting clicked, and so keeps stepping.
  up_->setAutoRepeat(true);
  down_->setAutoRepeat(true);
  vertical_ = vertical;
  connect(up_, &QToolButton::clicked, this, [this] { step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// The second button takes the odd pixel, leaving no gap: a height of 21 gives 10 above and 11
// below. Horizontally the down arrow is the left one.
void UpDown::resizeEvent(QResizeEvent*) {
  const int w = width(), h = height();
  if (vertical_) {
    up_->setGeometry(0, 0, w, h / 2);
    down_->setGeometry(0, h / 2, w, h - h / 2);
  } else {
    down_->setGeometry(0, 0, w / 2, h);
    up_->setGeometry(w / 2, 0, w - w / 2, h);
  }
}

void ColourBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (filled) p.fillRect(rect(), colour);
  else {
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the size is
    // one less: a box 100 wide draws columns 0 to 99.
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
}

// Returning true keeps the key from the edit and from the dialog's keyPressEvent; returning false
// lets the edit handle the event as usual. Focus changes are only watched, never swallowed.
bool EditFilter::eventFilter(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !dialog_) return false;
  // The name is read at each event, so it does not matter that build installs the filter before it
  // names the edit.
  const int id = w->objectName().toInt();
  if (e->type() == QEvent::FocusOut) {
    // A field is left when the focus moves on inside the dialog, not when
    // another window (a box, a popup) takes the keyboard for a while.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && dialog_->isVisible() && !dialog_->ended)
      dialog_->note(id, Note::focus_lost);
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier) {
    // An up-down stepping this edit takes the arrow keys.
    const QVariant ud = w->property(updown_property);
    // Without an up-down the arrows stay with the edit, where they move the cursor between lines
    // of a multi-line one.
    if (!ud.isValid()) return false;
    if (auto* u = dialog_->findChild<UpDown*>(QString::number(ud.toInt()))) u->step(k->key() == Qt::Key_Up ? 1 : -1);
    return true;
  }
  if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
  // The hook is asked before the edit's own use of Enter, so it can take the key even from an edit
  // that wants line ends.
  if (dialog_->notify) {
    ControlNote n{.dialog = dialog_->number, .id = id, .note = Note::enter};
    if (dialog_->send(n)) return true;
  }
  if (w->property(want_return_property).toBool()) return false;  // a line end in the edit
  // The key is consumed after the press; passed on, it could reach the dialog's keyPressEvent and
  // press the default button a second time, or put a line end in a multi-line edit.
  dialog_->press_default();
  return true;
}

namespace {

// Right wins when both flags are set, and left is used when neither is.
Qt::Alignment alignment(unsigned flags) {
  if (flags & place_align_right) return Qt::AlignRight | Qt::AlignVCenter;
  if (flags & place_align_centre) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Scroll bars and track bars: the action as a scroll code; the hook may
// move the position the bar takes.
void connect_bar(QAbstractSlider* s, PlacedDialogWidget* d, int id) {
  // Qt emits actionTriggered after moving sliderPosition but before value follows, so a position
  // set here is the one the bar takes. From 10 with a page step of 5 the note carries 15; if the
  // hook changes it to 12, the bar ends at 12.
  QObject::connect(s, &QAbstractSlider::actionTriggered, d, [s, d, id](int action) {
    int code = -1;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = scroll_line_up; break;
      case QAbstractSlider::SliderSingleStepAdd: code = scroll_line_down; break;
      case QAbstractSlider::SliderPageStepSub: code = scroll_page_up; break;
      case QAbstractSlider::SliderPageStepAdd: code = scroll_page_down; break;
      case QAbstractSlider::SliderToMinimum: code = scroll_top; break;
      case QAbstractSlider::SliderToMaximum: code = scroll_bottom; break;
      case QAbstractSlider::SliderMove: code = scroll_thumb_track; break;
      default: return;
    }
    if (!d->notify) return;
    ControlNote n{.dialog = d->number, .id = id, .note = Note::scrolled, .code = code,
                  .value = s->sliderPosition()};
    d->send(n);
    s->setSliderPosition(n.value);
  });
  // Letting go of the thumb sends one closing note with the final position, after the tracking
  // notes of the drag.
  QObject::connect(s, &QAbstractSlider::sliderReleased, d, [s, d, id] {
    if (!d->notify) return;
    ControlNote n{.dialog = d->number, .id = id, .note = Note::scrolled, .code = scroll_thumb_position,
                  .value = s->sliderPosition()};
    d->send(n);
    s->setSliderPosition(n.value);
  });
  // Without a hook the bar acts as a declared field and reports the settled value; with one, the
  // two connections above have already told it.
  QObject::connect(s, &QAbstractSlider::valueChanged, d, [d, id] {
    if (!d->notify) d->field_changed(id);
  });
}

// Widgets are created in the declaration's order, which Qt also uses as the default tab order. The
// switch makes and connects each control; the name, rectangle, font and state common to all kinds
// follow it.
void build(PlacedDialogWidget* d, const PlacedDialog& decl) {
  auto* filter = new EditFilter(d);
  QButtonGroup* radios = nullptr;
  std::vector<QWidget*> behind;  // group boxes, frames and rectangles stand behind the rest
  std::vector<std::pair<int, int>> buddies;
  for (const PlacedControl& c : decl.controls) {
    const int id = c.id;
    QWidget* w = nullptr;
    // Radio buttons declared one after another form one exclusive group, and any other kind
    // between them ends it. Three radios, a label and two radios make two groups, numbered 1 to 3
    // and 1 to 2.
    if (c.kind != PlacedKind::radio) radios = nullptr;
    switch (c.kind) {
      case PlacedKind::push:
      case PlacedKind::picture: {
        auto* b = new QPushButton(qs(c.text), d);
        // Push buttons in a dialog are auto-default from the start, and Qt would make one the
        // default when it gets the focus or the dialog shows. Turning that off leaves only the
        // button declared with place_default for press_default to find.
        b->setAutoDefault(false);
        if (c.flags & place_default) b->setDefault(true);
        if (c.kind == PlacedKind::picture) {
          b->setText(QString());
          b->setIcon(QPixmap::fromImage(to_qimage(c.picture)));
          b->setIconSize(QSize(c.picture.width, c.picture.height));
        }
        // note looks here to tell a push button's click, which is a press, from that of a check
        // box or radio button.
        d->pushes_.insert(id);
        QObject::connect(b, &QPushButton::clicked, d, [d, id] { d->note(id, Note::clicked); });
        w = b;
        break;
      }
      case PlacedKind::check: {
        auto* b = new QCheckBox(qs(c.text), d);
        b->setChecked(c.value != 0);
        QObject::connect(b, &QCheckBox::clicked, d, [d, id] { d->note(id, Note::clicked); });
        w = b;
        break;
      }
      case PlacedKind::radio: {
        auto* b = new QRadioButton(qs(c.text), d);
        if (!radios) radios = new QButtonGroup(d);
        radios->addButton(b, int(radios->buttons().size()) + 1);
        b->setChecked(c.value != 0);
        QObject::connect(b, &QRadioButton::clicked, d, [d, id] { d->note(id, Note::clicked); });
        w = b;
        break;
      }
      case PlacedKind::group: {
        w = new QGroupBox(qs(c.text), d);
        behind.push_back(w);
        break;
      }
      case PlacedKind::edit: {
        if (c.flags & place_multiline) {
          auto* e = new QPlainTextEdit(qs(c.text), d);
          // textChanged also fires when the program sets the text, hence the test of writing,
          // which note itself makes only on the way to the hook. The single-line edit uses
          // textEdited, which only the user's typing emits.
          QObject::connect(e, &QPlainTextEdit::textChanged, d, [d, id] {
            if (!d->writing) d->note(id, Note::changed);
          });
          e->setProperty(want_return_property, (c.flags & place_want_return) != 0);
          w = e;
        } else {
          auto* e = new QLineEdit(qs(c.text), d);
          e->setAlignment(alignment(c.flags));
          QObject::connect(e, &QLineEdit::textEdited, d, [d, id] { d->note(id, Note::changed); });
          w = e;
        }
        w->installEventFilter(filter);
        break;
      }
      case PlacedKind::list: {
        auto* l = new QListWidget(d);
        l->setSelectionMode((c.flags & place_multi_select) ? QAbstractItemView::MultiSelection
                                                            : QAbstractItemView::SingleSelection);
        for (const std::string& e : c.entries) l->addItem(qs(e));
        // Set before the signals are connected, so the initial selection sends no note; a value
        // outside 1..count selects nothing.
        if (c.value >= 1 && c.value <= l->count()) l->setCurrentRow(c.value - 1);
        QObject::connect(l, &QListWidget::itemSelectionChanged, d, [d, id] {
          if (!d->writing) d->note(id, Note::changed);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, d, [d, id] {
          if (!d->writing) d->note(id, Note::double_clicked);
        });
        w = l;
        break;
      }
      case PlacedKind::combo: {
        auto* b = new QComboBox(d);
        b->setEditable((c.flags & place_editable) != 0);
        for (const std::string& e : c.entries) b->addItem(qs(e));
        b->setCurrentIndex(c.value >= 1 && c.value <= b->count() ? c.value - 1 : -1);
        if (b->isEditable()) {
          // The text goes in after the index, because setCurrentIndex writes the chosen entry, or
          // nothing for -1, into the line edit.
          b->setEditText(qs(c.text));
          QObject::connect(b->lineEdit(), &QLineEdit::textEdited, d, [d, id] { d->note(id, Note::changed); });
        }
        // activated comes only from the user's choice, unlike currentIndexChanged, so writing
        // needs no test here. It also comes when the same entry is picked again.
        QObject::connect(b, &QComboBox::activated, d, [d, id] { d->note(id, Note::changed); });
        w = b;
        break;
      }
      case PlacedKind::label: {
        auto* l = new QLabel(qs(c.text), d);
        l->setAlignment((alignment(c.flags) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        l->setWordWrap(true);
        w = l;
        break;
      }
      case PlacedKind::frame:
      case PlacedKind::rectangle: {
        auto* b = new ColourBox(d);
        b->filled = c.kind == PlacedKind::rectangle;
        // A negative rgb is drawn as black.
        b->colour = QColor::fromRgb(c.rgb < 0 ? 0u : unsigned(c.rgb));
        w = b;
        behind.push_back(w);
        break;
      }
      case PlacedKind::scroll_bar:
      case PlacedKind::track_bar: {
        const Qt::Orientation o = (c.flags & place_vertical) ? Qt::Vertical : Qt::Horizontal;
        QAbstractSlider* s = new_bar(d, c.kind == PlacedKind::track_bar, o, c.low, c.high, c.value, c.step,
                                     (c.flags & place_ticks) != 0);
        connect_bar(s, d, id);
        w = s;
        break;
      }
      case PlacedKind::progress_bar: {
        w = new_progress_bar(d, (c.flags & place_vertical) ? Qt::Vertical : Qt::Horizontal, c.low, c.high,
                             c.value);
        break;
      }
      case PlacedKind::grid: {
        std::vector<GridColumn> columns;
        for (const std::string& e : c.entries) columns.push_back(GridColumn{ColumnKind::text, e, 0, {}});
        auto* g = new GridWidget(columns, c.rows, d, id);
        // The user's change of a cell, to the hook with the cell.
        QObject::connect(g, &QTableWidget::itemChanged, d, [d, id](QTableWidgetItem* item) {
          if (!d->notify || d->writing) return;
          ControlNote n{.dialog = d->number, .id = id, .note = Note::changed, .row = item->row() + 1,
                        .column = item->column() + 1};
          d->send(n);
        });
        w = g;
        break;
      }
      case PlacedKind::up_down: {
        auto* u = new UpDown((c.flags & place_vertical) != 0, d, id);
        u->low = c.low;
        // A high below low is raised to low, as std::clamp needs its bounds in order: 5..3 becomes
        // 5..5 and pos 5.
        u->high = std::max(c.low, c.high);
        u->pos = std::clamp(c.value, u->low, u->high);
        u->buddy = c.buddy;
        if (c.buddy != 0) buddies.emplace_back(c.buddy, id);
        w = u;
        break;
      }
    }
    // This name is the key by which the edit filter, press_default and the buddy loop below find a
    // control or its identifier.
    w->setObjectName(QString::number(id));
    w->setGeometry(c.x, c.y, c.width, c.height);
    if (c.font.bold || c.font.italic || c.font.underline) {
      QFont f = w->font();
      f.setBold(c.font.bold);
      f.setItalic(c.font.italic);
      f.setUnderline(c.font.underline);
      w->setFont(f);
    }
    // Of the buttons this leaves the push, check and radio kinds; a picture button has no text to
    // align.
    if (c.kind != PlacedKind::label && c.kind != PlacedKind::frame && c.kind != PlacedKind::rectangle &&
        c.kind != PlacedKind::group && c.kind != PlacedKind::edit && c.kind != PlacedKind::combo &&
        c.kind != PlacedKind::picture)
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && (c.flags & (place_align_right | place_align_centre)))
        b->setStyleSheet(c.flags & place_align_right ? "text-align: right" : "text-align: center");
    w->setEnabled((c.flags & place_disabled) == 0);
    // Only marked here; placed_dialog_load hides the marked controls once all are built.
    if (c.flags & place_hidden) w->setProperty(hidden_property, true);
  }
  // The buddies are tied after the loop, since an up-down may be declared before the edit it
  // steps.
  for (auto [edit, updown] : buddies)
    if (QWidget* e = d->findChild<QWidget*>(QString::number(edit))) e->setProperty(updown_property, updown);
  // Lowered from last to first, they keep their declared order among themselves: with A before B,
  // B goes down first and A then goes beneath it.
  for (auto it = behind.rbegin(); it != behind.rend(); ++it) (*it)->lower();
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

// A dialog already loaded under this number is unloaded first, so loading again replaces it. The
// new one becomes current but is not shown here.
void placed_dialog_load(const PlacedDialog& decl) {
  init();
  dialog_unload(decl.number);
  // The unique_ptr owns the dialog until it is registered, so an exception during build frees it;
  // release then hands the pointer to the record.
  auto d = std::make_unique<PlacedDialogWidget>(decl.number, parent_widget());
  d->setWindowTitle(qs(decl.caption));
  d->setObjectName(QString::number(decl.number));
  d->notify = decl.notify;
  build(d.get(), decl);
  d->resize(decl.width, decl.height);
  // A hidden control stays hidden when the dialog shows (the others show).
  for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->property(hidden_property).toBool()) w->setVisible(false);
  DialogState& s = dialog_state();
  // loads counts up with each load, so two dialogs loaded in turn under the same number get
  // different counts.
  s.dialogs[decl.number] = DialogRec{d.release(), ++s.loads};
  s.current = decl.number;
}

// A modal dialog finishes with result; a modeless one is only hidden and the result is not used.
void dialog_end(int result) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  DeclaredDialog& t = d->top();
  // Set before the dialog closes, as hiding it moves the focus and would otherwise send focus_lost
  // notes. showEvent clears the flag when the dialog is shown again.
  if (auto* p = dynamic_cast<PlacedDialogWidget*>(&t)) p->ended = true;
  if (t.modeless) t.hide();
  else
    t.done(result);
}

void dialog_press_default() {
  if (auto* p = dynamic_cast<PlacedDialogWidget*>(current_dialog())) p->press_default();
}

// x and y count from the top left of the owner's content, which for a main window is its central
// widget, below menus and tool bars; without an owner they are screen coordinates. With the
// content at (200, 150), placing at (10, 20) gives (210, 170).
void dialog_place(int x, int y) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  DeclaredDialog& t = d->top();
  QPoint at(x, y);
  if (QWidget* owner = t.parentWidget()) {
    QWidget* content = owner;
    if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget()) content = main->centralWidget();
    at = content->mapToGlobal(at);
  }
  // setGeometry leaves the window frame out, so the point is where the dialog's content starts,
  // the same corner dialog_screen_position reports.
  t.setGeometry(QRect(at, t.size()));
}

ScreenPoint dialog_screen_position() {
  DeclaredDialog* d = current_dialog();
  if (!d) return {};
  const QPoint p = d->top().mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

FontUnits dialog_font_units() {
  init();
  const QFontMetrics fm(QApplication::font("QDialog"));
  return {fm.averageCharWidth(), fm.height()};
}

// Measures in the dialogs' font with the control's own styles, without needing a dialog. The
// result is 0 for an empty text, whatever the kind, and for kinds other than labels, radio buttons
// and check boxes.
int placed_text_width(const PlacedControl& c) {
  init();
  QFont f = QApplication::font("QDialog");
  f.setBold(c.font.bold);
  f.setItalic(c.font.italic);
  f.setUnderline(c.font.underline);
  const QString text = qs(c.text);
  if (text.isEmpty()) return 0;
  switch (c.kind) {
    case PlacedKind::label: {
      // The lines as the label's own wrapping measures them (in fractions
      // of a pixel), with a pixel to spare at each side for rounding.
      const QFontMetricsF fm(f);
      qreal w = 0;
      for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
      // The widest line is rounded up before the spare pixels are added: 41.3 becomes 42, then 44.
      return static_cast<int>(std::ceil(w)) + 2;
    }
    case PlacedKind::radio:
    case PlacedKind::check: {
      // The button's own hint: the mark, the space after it and the text.
      std::unique_ptr<QAbstractButton> b;
      if (c.kind == PlacedKind::radio) b = std::make_unique<QRadioButton>(text);
      else
        b = std::make_unique<QCheckBox>(text);
      b->setFont(f);
      // The button has no parent and is never shown; it exists only to be asked its size, and the
      // unique_ptr deletes it on return.
      return b->sizeHint().width();
    }
    default: return 0;
  }
}

int placed_line_height() {
  init();
  return QFontMetrics(QApplication::font("QDialog")).height();
}

int placed_caption_width(std::string_view caption) {
  init();
  // Title bars draw their text in a bold face of about the dialogs' size;
  // the icon and the three buttons beside it take about a line's height
  // each, the margins and gaps between them and round the text (an
  // openbox title elides a text given less) four more.
  QFont f = QApplication::font("QDialog");
  f.setBold(true);
  const QFontMetrics fm(f);
  // The eight line heights are the four for the icon and buttons and the four for the gaps: a
  // 100-pixel caption at height 16 gives 100 + 128 = 228.
  return fm.horizontalAdvance(qs(caption)) + 8 * fm.height();
}

// The routine runs when control is back in the event loop, not inside this call. Its context is
// the application, not a dialog, so unloading a dialog in between does not cancel it.
void call_soon(std::function<void()> routine) {
  init();
  QTimer::singleShot(0, qApp, std::move(routine));
}

}  // namespace gui
