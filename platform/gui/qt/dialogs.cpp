// Declared dialogs over Qt Widgets: controls laid out in the order of the
// table, each widget named by its identifier; several loaded at once, by
// number, modal or modeless.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include "platform/gui/dialogs.h"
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

namespace {

class DeclaredDialog : public QDialog {
 public:
  DeclaredDialog(int number, QWidget* parent) : QDialog(parent), number(number) {}
  // Escape and the close button count as Cancel.
  void reject() override { press(dialog_cancel); }
  // A modal dialog ends with the button; a modeless one only tells the
  // program.
  void press(int code) {
    if (modeless) post_message(Message{.type = msg_push_button, .value1 = code, .dialog = number});
    else
      done(code);
  }
  void field_changed(int id) {
    if (modeless && !writing) post_message(Message{.type = msg_field_changed, .value1 = id, .dialog = number});
  }
  const int number;
  bool modeless = false;
  bool writing = false;  // the program is writing a field
};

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

// The program writes a field of the current dialog: no message.
template <class Write>
void put_field(Write write) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  d->writing = true;
  write();
  d->writing = false;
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
  auto* top = new QVBoxLayout(d.get());
  QVBoxLayout* into = top;
  QHBoxLayout* buttons = nullptr;
  QHBoxLayout* row = nullptr;  // a label and the field after it share a row
  for (const ControlDecl& c : decl.controls) {
    const QString name = QString::number(c.id);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::group: {
        auto* g = new QGroupBox(qs(c.text), d.get());
        into = new QVBoxLayout(g);
        top->addWidget(g);
        row = nullptr;
        w = g;
        break;
      }
      case ControlKind::label: {
        row = new QHBoxLayout;
        into->addLayout(row);
        w = new QLabel(qs(c.text), d.get());
        row->addWidget(w);
        break;
      }
      case ControlKind::edit: {
        auto* e = new QLineEdit(qs(c.text), d.get());
        QObject::connect(e, &QLineEdit::textChanged, d.get(), [dp = d.get(), id = c.id] { dp->field_changed(id); });
        w = e;
        if (row) row->addWidget(e);
        else
          into->addWidget(e);
        row = nullptr;
        break;
      }
      case ControlKind::spin: {
        auto* sp = new QSpinBox(d.get());
        sp->setRange(INT_MIN, INT_MAX);
        sp->setValue(c.initial);
        QObject::connect(sp, &QSpinBox::valueChanged, d.get(), [dp = d.get(), id = c.id] { dp->field_changed(id); });
        w = sp;
        if (row) row->addWidget(sp);
        else
          into->addWidget(sp);
        row = nullptr;
        break;
      }
      case ControlKind::check: {
        auto* cb = new QCheckBox(qs(c.text), d.get());
        cb->setChecked(c.initial != 0);
        QObject::connect(cb, &QCheckBox::toggled, d.get(), [dp = d.get(), id = c.id] { dp->field_changed(id); });
        w = cb;
        into->addWidget(cb);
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
        auto* b = new QPushButton(c.text.empty() ? QString(ok ? "OK" : "Cancel") : qs(c.text), d.get());
        const int code = ok ? dialog_ok : dialog_cancel;
        QObject::connect(b, &QPushButton::clicked, d.get(), [dp = d.get(), code] { dp->press(code); });
        if (ok) b->setDefault(true);
        buttons->addWidget(b);
        w = b;
        break;
      }
      default: break;
    }
    if (w) w->setObjectName(name);
  }
  if (buttons) top->addLayout(buttons);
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

int dialog_show_modal() {
  DeclaredDialog* d = current_dialog();
  if (!d) return 0;
  flush_text();
  d->modeless = false;
  return d->exec();
}

void dialog_show_modeless() {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  flush_text();
  d->modeless = true;
  d->show();
}

std::string dialog_get_string(int id) {
  QWidget* w = field(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return std::to_string(sp->value());
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->text().toStdString();
  return {};
}

int dialog_get_integer(int id) {
  QWidget* w = field(id);
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return sp->value();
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
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(qs(text));
    else if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(qs(text));
  });
}

void dialog_put_integer(int id, int value) {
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
}

}  // namespace gui
