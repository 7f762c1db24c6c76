// Declared dialogs over Qt Widgets: controls laid out in the order of the
// table, each widget named by its identifier; several loaded at once, by
// number, modal or modeless.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/placed.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

DialogState& dialog_state() {
  static DialogState d;
  return d;
}

void close_dialogs() {
  DialogState& d = dialog_state();
  for (auto& [number, rec] : d.dialogs)
    if (rec.widget) delete rec.widget.data();
  d.dialogs.clear();
  d.current = 0;
}

void DeclaredDialog::post(Message m) {
  m.dialog = number;
  post_message(m);
}

void DeclaredDialog::press(int code) {
  DeclaredDialog& t = top();
  if (t.modeless) post(Message{.type = msg_push_button, .value1 = code});
  else
    t.done(code);
}

QPushButton* DeclaredDialog::default_button() const {
  auto* b = findChild<QPushButton*>(QString::number(default_id ? default_id : dialog_ok));
  return b && b->isEnabled() && b->isVisibleTo(this) ? b : nullptr;
}

void DeclaredDialog::keyPressEvent(QKeyEvent* e) {
  if (owner_) {
    e->ignore();
    return;
  }
  // Return and Enter (the keypad's too) press the default button, also
  // from a push button that kept the keyboard after its click (Space
  // presses that one); the controls that take a line end (a grid's editor,
  // a text box) keep it before it comes here.
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (QPushButton* b = default_button()) b->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void DeclaredDialog::field_changed(int id, int value2, int row, int column) {
  const DeclaredDialog& t = top();
  if (t.modeless && !t.writing)
    post(Message{.type = msg_field_changed, .value1 = id, .value2 = value2, .row = row, .column = column});
}

void DeclaredDialog::tab_changed(int tab, int page) {
  const DeclaredDialog& t = top();
  if (t.modeless && !t.writing) post(Message{.type = msg_tab_changed, .value1 = tab, .value2 = page});
}

DeclaredDialog* current_dialog() {
  DialogState& d = dialog_state();
  auto it = d.dialogs.find(d.current);
  return it == d.dialogs.end() ? nullptr : static_cast<DeclaredDialog*>(it->second.widget.data());
}

QWidget* field(int id) {
  QDialog* d = current_dialog();
  if (!d) return nullptr;
  return d->findChild<QWidget*>(QString::number(id));
}

namespace {

// The body of a dialog (every control but OK, Cancel and Help) in a
// scrolled area: as large as the body wants while that fits the screen's
// available area with the buttons and the window's frame, smaller (and
// scrolled) when it does not, so that the buttons are always on the screen.
class DialogBody : public QScrollArea {
 public:
  explicit DialogBody(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
  }
  // The height taken beside the body: the buttons' row, the margins and
  // the window's frame with its title bar.
  int beside = 0;
  QSize sizeHint() const override {
    QSize want = widget() ? widget()->sizeHint() : QSize(0, 0);
    const QScreen* sc = screen();
    if (!sc) return want;
    const QRect avail = sc->availableGeometry();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int max_w = std::max(100, avail.width() - frame_width);
    const int max_h = std::max(100, avail.height() - beside);
    QSize fit = want.boundedTo(QSize(max_w, max_h));
    // A scrolled direction takes its bar from the other.
    if (want.height() > max_h) fit.setWidth(std::min(max_w, want.width() + bar));
    if (want.width() > max_w) fit.setHeight(std::min(max_h, want.height() + bar));
    return fit;
  }
  QSize minimumSizeHint() const override { return QSize(100, 60); }
  static constexpr int frame_width = 40;   // the window's side frames, with room
  static constexpr int frame_height = 60;  // its title bar and lower frame
};

// Builds the controls of a table into a dialog or a page; the pages of its
// tab controls are built and registered as they come. A dialog (not a
// page) gets its body in a DialogBody, its buttons below it.
void build(DeclaredDialog* d, const DialogDecl& decl) {
  const bool page = &d->top() != d;
  if (!page) d->default_id = decl.default_button;
  QVBoxLayout* outer = new QVBoxLayout(d);
  QVBoxLayout* top = outer;
  DialogBody* area = nullptr;
  if (!page) {
    area = new DialogBody(d);
    auto* body = new QWidget;
    top = new QVBoxLayout(body);
    top->setContentsMargins(0, 0, 0, 0);
    area->setWidget(body);
    outer->addWidget(area);
  }
  QVBoxLayout* into = top;
  QHBoxLayout* buttons = nullptr;
  QHBoxLayout* row = nullptr;       // a label and the field after it share a row
  QHBoxLayout* push_row = nullptr;  // push buttons after one another share a row
  // The group of the radio buttons of the group box they stand in (or of
  // the controls before the first group box), whatever stands between them.
  QButtonGroup* radios = nullptr;
  // A field stands after its label, else on a line of its own.
  auto place = [&](QWidget* w) {
    if (row) row->addWidget(w);
    else
      into->addWidget(w);
    row = nullptr;
  };
  for (const ControlDecl& c : decl.controls) {
    const QString name = QString::number(c.id);
    QWidget* w = nullptr;
    if (c.kind == ControlKind::group) radios = nullptr;
    if (c.kind != ControlKind::push || c.id == dialog_help) push_row = nullptr;
    switch (c.kind) {
      case ControlKind::group: {
        auto* g = new QGroupBox(qs(c.text), d);
        into = new QVBoxLayout(g);
        top->addWidget(g);
        row = nullptr;
        w = g;
        break;
      }
      case ControlKind::label: {
        row = new QHBoxLayout;
        into->addLayout(row);
        w = new QLabel(qs(c.text), d);
        row->addWidget(w);
        break;
      }
      case ControlKind::edit:
      case ControlKind::real: {
        auto* e = new QLineEdit(qs(c.text), d);
        QObject::connect(e, &QLineEdit::textChanged, d, [d, e, id = c.id] {
          // The user's edit: the field is read as it reads now.
          if (!d->top().writing) e->setProperty(put_real_property, QVariant());
          d->field_changed(id);
        });
        w = e;
        place(e);
        break;
      }
      case ControlKind::spin: {
        auto* sp = new QSpinBox(d);
        sp->setRange(c.low, std::max(c.low, c.high));
        sp->setValue(c.initial);
        // A number typed takes effect when the field is left (or at Enter,
        // or an arrow), not at each digit: a count typed as "20" never
        // passes through 2.
        sp->setKeyboardTracking(false);
        QObject::connect(sp, &QSpinBox::valueChanged, d, [d, id = c.id] { d->field_changed(id); });
        w = sp;
        place(sp);
        break;
      }
      case ControlKind::trackbar:
      case ControlKind::progress: {
        // Without a range given, 0..100.
        const bool ranged = c.low != INT_MIN || c.high != INT_MAX;
        const int low = ranged ? c.low : 0;
        const int high = ranged ? std::max(c.low, c.high) : 100;
        if (c.kind == ControlKind::progress) {
          w = new_progress_bar(d, Qt::Horizontal, low, high, c.initial);
        } else {
          const long long range = static_cast<long long>(high) - low;
          const int page = c.step > 0 ? c.step : static_cast<int>(std::max(1LL, range / 10));
          auto* s = new_bar(d, true, Qt::Horizontal, low, high, c.initial, page, c.step > 0);
          QObject::connect(s, &QAbstractSlider::valueChanged, d, [d, id = c.id] { d->field_changed(id); });
          w = s;
        }
        place(w);
        break;
      }
      case ControlKind::check: {
        auto* cb = new QCheckBox(qs(c.text), d);
        cb->setChecked(c.initial != 0);
        QObject::connect(cb, &QCheckBox::toggled, d, [d, id = c.id] { d->field_changed(id); });
        w = cb;
        into->addWidget(cb);
        row = nullptr;
        break;
      }
      case ControlKind::radio: {
        auto* rb = new QRadioButton(qs(c.text), d);
        if (!radios) radios = new QButtonGroup(d);
        radios->addButton(rb, int(radios->buttons().size()) + 1);
        rb->setChecked(c.initial != 0);
        QObject::connect(rb, &QRadioButton::toggled, d, [d, id = c.id](bool on) {
          if (on) d->field_changed(id);
        });
        w = rb;
        into->addWidget(rb);
        row = nullptr;
        break;
      }
      case ControlKind::combo: {
        auto* cb = new QComboBox(d);
        for (std::string_view item : c.items) cb->addItem(qs(item));
        if (cb->count() > 0) cb->setCurrentIndex(std::clamp(c.initial, 1, cb->count()) - 1);
        QObject::connect(cb, &QComboBox::currentIndexChanged, d, [d, id = c.id] { d->field_changed(id); });
        w = cb;
        place(cb);
        break;
      }
      case ControlKind::push: {
        auto* b = new QPushButton(qs(c.text), d);
        b->setAutoDefault(false);
        if (c.id == d->top().default_id) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, d, [d, code = c.id] { d->press(code); });
        if (c.id == dialog_help) {
          if (!buttons) {
            buttons = new QHBoxLayout;
            buttons->addStretch(1);
          }
          buttons->addWidget(b);
        } else {
          if (!push_row) {
            push_row = new QHBoxLayout;
            into->addLayout(push_row);
          }
          push_row->addWidget(b);
        }
        row = nullptr;
        w = b;
        break;
      }
      case ControlKind::tab: {
        auto* tabs = new QTabWidget(d);
        DialogState& s = dialog_state();
        for (const DialogDecl* page : c.pages) {
          if (!page) continue;
          dialog_unload(page->number);
          auto* p = new DeclaredDialog(page->number, tabs, &d->top());
          p->setWindowFlags(Qt::Widget);
          p->setObjectName(QString::number(page->number));
          build(p, *page);
          tabs->addTab(p, qs(page->caption));
          s.dialogs[page->number] = DialogRec{p, ++s.loads};
        }
        QObject::connect(tabs, &QTabWidget::currentChanged, d, [d, tabs, id = c.id](int index) {
          if (QWidget* p = tabs->widget(index)) d->tab_changed(id, p->objectName().toInt());
        });
        w = tabs;
        into->addWidget(tabs);
        row = nullptr;
        break;
      }
      case ControlKind::grid: {
        w = new GridWidget(grid_columns(c), c.initial, d, c.id);
        into->addWidget(w);
        row = nullptr;
        break;
      }
      case ControlKind::tree: {
        w = new TreeWidget(d, c.id);
        into->addWidget(w);
        row = nullptr;
        break;
      }
      case ControlKind::text_box: {
        auto* t = new QPlainTextEdit(d);
        t->setReadOnly(true);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setUndoRedoEnabled(false);
        t->setFont(fixed_pitch_font());
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Room for eight lines of sixty characters; it grows with its dialog.
        const QFontMetrics fm(t->font());
        t->setMinimumHeight(fm.lineSpacing() * 8 + 2 * t->frameWidth());
        t->setMinimumWidth(fm.horizontalAdvance(QString(60, QChar('0'))));
        t->setPlainText(qs(c.text).left(text_box_limit));
        w = t;
        into->addWidget(t, 1);
        row = nullptr;
        break;
      }
      case ControlKind::ok:
      case ControlKind::cancel: {
        if (!buttons) {
          buttons = new QHBoxLayout;
          buttons->addStretch(1);
        }
        const bool ok = c.kind == ControlKind::ok;
        auto* b = new QPushButton(c.text.empty() ? QString(ok ? "OK" : "Cancel") : qs(c.text), d);
        const int code = ok ? dialog_ok : dialog_cancel;
        QObject::connect(b, &QPushButton::clicked, d, [d, code] { d->press(code); });
        b->setAutoDefault(false);
        if (ok && d->top().default_id == 0) b->setDefault(true);
        buttons->addWidget(b);
        w = b;
        break;
      }
    }
    if (w) w->setObjectName(name);
  }
  if (buttons) outer->addLayout(buttons);
  // A tab control makes every page as tall as its tallest: the rows of a
  // shorter page keep their heights at its top, unless a grid, a tree or a
  // tab control of the page takes the height.
  if (page && !d->findChild<GridWidget*>() && !d->findChild<TreeWidget*>() && !d->findChild<QTabWidget*>())
    outer->addStretch(1);
  if (area) {
    const QMargins m = outer->contentsMargins();
    area->beside = m.top() + m.bottom() + DialogBody::frame_height;
    if (buttons) area->beside += buttons->sizeHint().height() + outer->spacing();
  }
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void dialog_load(const DialogDecl& decl) {
  init();
  dialog_unload(decl.number);
  auto d = std::make_unique<DeclaredDialog>(decl.number, parent_widget());
  d->setWindowTitle(qs(decl.caption));
  d->setObjectName(QString::number(decl.number));
  build(d.get(), decl);
  DialogState& s = dialog_state();
  s.dialogs[decl.number] = DialogRec{d.release(), ++s.loads};
  s.current = decl.number;
}

bool dialog_select(int number) {
  if (!dialog_loaded(number)) return false;
  dialog_state().current = number;
  return true;
}

int dialog_current() { return current_dialog() ? dialog_state().current : 0; }

bool dialog_loaded(int number) {
  const DialogState& s = dialog_state();
  auto it = s.dialogs.find(number);
  return it != s.dialogs.end() && it->second.widget;
}

namespace {

// Before a dialog shows: the grids' columns take their widths, and at its
// first showing the dialog takes the size its controls want within the
// screen's available area (the toolkit would cut it to two thirds of the
// screen now that its body may be smaller).
void fit_grids(DeclaredDialog& t) {
  for (GridWidget* g : t.findChildren<GridWidget*>()) g->fit_columns();
  if (t.testAttribute(Qt::WA_Resized) || !t.layout()) return;
  t.ensurePolished();
  t.layout()->activate();
  QSize want = t.sizeHint();
  if (const QScreen* sc = t.screen()) {
    const QRect avail = sc->availableGeometry();
    want = want.boundedTo(QSize(avail.width() - DialogBody::frame_width, avail.height() - DialogBody::frame_height));
  }
  t.resize(want);
}

}  // namespace

int dialog_show_modal() {
  DeclaredDialog* d = current_dialog();
  if (!d) return 0;
  DeclaredDialog& t = d->top();
  flush_text();
  fit_grids(t);
  t.modeless = false;
  t.setProperty(own_loop_property, false);
  return t.exec();
}

namespace {

// Shows the current dialog for messages: for the program's own loop the
// other windows take no input meanwhile.
void show_for_messages(bool own_loop) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  DeclaredDialog& t = d->top();
  flush_text();
  fit_grids(t);
  const Qt::WindowModality modality = own_loop ? Qt::ApplicationModal : Qt::NonModal;
  if (t.windowModality() != modality) {
    t.hide();  // the modality changes only while hidden
    t.setWindowModality(modality);
  }
  t.modeless = true;
  t.setProperty(own_loop_property, own_loop);
  t.show();
  t.raise();
  t.activateWindow();
}

}  // namespace

void dialog_show_modeless() { show_for_messages(false); }

void dialog_show_own_loop() { show_for_messages(true); }

namespace {

// A window manager that framed a window at the size it was first shown
// with may carry out that size after a resize asked for later (on a
// loaded machine: the form then opened cut, in a window of the first size,
// now and then). For a few seconds a window brought back to its first size
// is given the size asked for again; any other size is the user's.
void keep_size_asked(QWidget& w, QSize first, QSize asked) {
  if (QGuiApplication::platformName() != "xcb" || first == asked) return;
  auto* timer = new QTimer(&w);
  timer->setInterval(25);
  QElapsedTimer since;
  since.start();
  QObject::connect(timer, &QTimer::timeout, &w, [timer, since, first, asked, target = QPointer<QWidget>(&w)] {
    if (target && target->isVisible() && target->size() == first) target->resize(asked);
    if (target && since.elapsed() < 3000) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

}  // namespace

bool dialog_show_as_body(int handle) {
  DeclaredDialog* d = current_dialog();
  WindowRec* r = window(handle);
  auto* main = r ? qobject_cast<QMainWindow*>(r->widget->window()) : nullptr;
  if (!d || !main) return false;
  DeclaredDialog& t = d->top();
  flush_text();
  t.hide();
  const QSize first = main->size();
  t.setWindowModality(Qt::NonModal);
  t.setParent(main, Qt::Widget);
  main->setCentralWidget(&t);  // the window's former body goes
  t.modeless = true;
  t.setProperty(own_loop_property, false);
  main->setWindowTitle(t.windowTitle());
  fit_grids(t);
  t.show();
  main->show();
  // The window as large as the dialog wants with the bars around it (menu
  // bar, toolbars in a row, status bar; not on the screen yet, they count
  // all the same), within the available area; a body
  // cut in height scrolls, and its bar takes its width beside the form.
  int bars = 0, bars_width = 0;
  if (QWidget* menu = main->menuWidget()) bars += menu->sizeHint().height();
  int tools = 0;
  for (QToolBar* tb : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    tools = std::max(tools, tb->sizeHint().height());
    bars_width += tb->sizeHint().width();
  }
  bars += tools;
  if (QStatusBar* status = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); status)
    bars += status->sizeHint().height();
  const QSize form = t.sizeHint();
  QSize want(std::max(form.width(), bars_width), form.height() + bars);
  if (const QScreen* sc = main->screen()) {
    const QRect avail = sc->availableGeometry();
    const QSize room(avail.width() - DialogBody::frame_width, avail.height() - DialogBody::frame_height);
    if (want.height() > room.height()) {
      want.setHeight(room.height());
      want.setWidth(want.width() + t.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    want = want.boundedTo(room);
  }
  main->resize(want);
  keep_size_asked(*main, first, want);
  main->raise();
  main->activateWindow();
  // The keyboard in the first field.
  for (QWidget* w = t.nextInFocusChain(); w && w != &t; w = w->nextInFocusChain())
    if (t.isAncestorOf(w) && !dynamic_cast<DialogBody*>(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(&t)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  return true;
}

void dialog_hide() {
  if (DeclaredDialog* d = current_dialog()) d->top().hide();
}

void dialog_put_caption(std::string_view caption) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  DeclaredDialog& t = d->top();
  t.setWindowTitle(qs(caption));
  if (!t.isWindow()) t.window()->setWindowTitle(qs(caption));  // the body of a window
}

std::string dialog_caption() {
  DeclaredDialog* d = current_dialog();
  return d ? d->top().windowTitle().toStdString() : std::string();
}

std::string dialog_get_string(int id) {
  QWidget* w = field(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText().toStdString();
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return std::to_string(sp->value());
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
  return {};
}

int dialog_get_integer(int id) {
  QWidget* w = field(id);
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return sp->value();
  if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QProgressBar*>(w)) return position(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
  }
  return 0;
}

int dialog_get_check(int id) {
  auto* c = qobject_cast<QCheckBox*>(field(id));
  return c && c->isChecked() ? 1 : 0;
}

void dialog_put_string(int id, std::string_view text) {
  put_field([&] {
    QWidget* w = field(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(qs(text));
      e->setProperty(put_real_property, QVariant());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
      // Lines end as the program wrote them, CR LF or LF: the box shows lines.
      QString all = qs(text);
      all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      t->setPlainText(all.left(text_box_limit));
      // A report written into a dialog whose body scrolls is brought into sight.
      for (QWidget* p = t->parentWidget(); p; p = p->parentWidget())
        if (auto* area = dynamic_cast<DialogBody*>(p)) {
          // Where the layout places it now.
          QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
          // All of it (the toolkit's own call would show only its caret's line).
          const QPoint at = t->mapTo(area->widget(), QPoint(0, 0));
          area->ensureVisible(at.x() + t->width() / 2, at.y() + t->height() / 2, t->width() / 2, t->height() / 2);
          break;
        }
    } else if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(qs(text));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(qs(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(qs(text));
  });
}

void dialog_put_integer(int id, int value) {
  if (QWidget* w = field(id); qobject_cast<QAbstractSlider*>(w) || qobject_cast<QProgressBar*>(w)) {
    position_put(id, value);
    return;
  }
  put_field([&] {
    if (auto* sp = qobject_cast<QSpinBox*>(field(id))) sp->setValue(value);
  });
}

void dialog_put_check(int id, int state_value) {
  put_field([&] {
    if (auto* c = qobject_cast<QCheckBox*>(field(id))) c->setChecked(state_value != 0);
  });
}

void dialog_unload() { dialog_unload(dialog_state().current); }

void dialog_unload(int number) {
  DialogState& s = dialog_state();
  auto it = s.dialogs.find(number);
  if (it == s.dialogs.end()) return;
  // A tab page goes with the dialog that holds it.
  if (auto* d = static_cast<DeclaredDialog*>(it->second.widget.data()); d && &d->top() != d) {
    dialog_unload(d->top().number);
    return;
  }
  if (it->second.widget) delete it->second.widget.data();
  s.dialogs.erase(it);
  // Dialogs whose owner window has gone are gone too.
  std::erase_if(s.dialogs, [](const auto& entry) { return !entry.second.widget; });
  if (s.current != number && s.dialogs.count(s.current)) return;
  s.current = 0;
  long long latest = 0;
  for (const auto& [n, rec] : s.dialogs)
    if (rec.loaded > latest) {
      latest = rec.loaded;
      s.current = n;
    }
  // The dialog now current takes the keyboard back when it is on the
  // screen (Escape and Enter reach it again), on the widget that had the
  // focus before the child opened.
  if (DeclaredDialog* d = current_dialog(); d && d->top().isVisible()) {
    d->top().raise();
    d->top().activateWindow();
    if (QWidget* f = d->top().focusWidget()) f->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace gui
