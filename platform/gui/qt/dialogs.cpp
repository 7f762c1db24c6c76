// Declared dialogs over Qt Widgets: controls laid out in the order of the
// table, each widget named by its identifier.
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

void close_dialogs() { dialog_state().dialog.reset(); }

namespace {

class DeclaredDialog : public QDialog {
 public:
  using QDialog::QDialog;
  // Escape and the close button count as Cancel.
  void reject() override { done(dialog_cancel); }
};

QWidget* field(int id) {
  QDialog* d = dialog_state().dialog.get();
  if (!d) return nullptr;
  return d->findChild<QWidget*>(QString::number(id));
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void dialog_load(const DialogDecl& decl) {
  init();
  DialogState& s = dialog_state();
  s.dialog.reset();
  auto d = std::make_unique<DeclaredDialog>(parent_widget());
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
        QDialog* dp = d.get();
        const int code = ok ? dialog_ok : dialog_cancel;
        QObject::connect(b, &QPushButton::clicked, dp, [dp, code] { dp->done(code); });
        if (ok) b->setDefault(true);
        buttons->addWidget(b);
        w = b;
        break;
      }
    }
    if (w) w->setObjectName(name);
  }
  if (buttons) top->addLayout(buttons);
  s.dialog = std::move(d);
}

int dialog_show_modal() {
  DialogState& s = dialog_state();
  if (!s.dialog) return 0;
  flush_text();
  return s.dialog->exec();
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
  QWidget* w = field(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(qs(text));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(qs(text));
}

void dialog_put_integer(int id, int value) {
  if (auto* sp = qobject_cast<QSpinBox*>(field(id))) sp->setValue(value);
}

void dialog_put_check(int id, int state_value) {
  if (auto* c = qobject_cast<QCheckBox*>(field(id))) c->setChecked(state_value != 0);
}

void dialog_unload() { close_dialogs(); }

}  // namespace gui
