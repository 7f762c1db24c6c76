// The dialog controls beyond plain fields: reals, radio groups, combos, tab
// controls, spin ranges, enable states and backgrounds.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

#include "platform/gui/dialogs.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

namespace {

// Reads and writes the controls of the current dialog by identifier, finding each through field()
// and casting it to the widget kind it needs. A control that is absent or of another kind makes a
// write do nothing and a read give a neutral value. Most writes run inside put_field, which marks
// the dialog as being written by the program. This flag is the shared state: a read of a real
// without a value sets it, and take_no_value reads and clears it.
bool no_value = false;

// The identifier names a radio button, and the group is reached through it. Null when the control
// is no radio button or stands in no group.
QButtonGroup* radio_group(int id) {
  auto* rb = qobject_cast<QRadioButton*>(field(id));
  return rb ? rb->group() : nullptr;
}

// The page of a tab control by its dialog number (-1 when it has none).
int page_index(QTabWidget* tabs, int page) {
  // Pages are matched by the number in their object name, so a page's number need not follow its
  // place among the tabs.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->objectName().toInt() == page) return i;
  return -1;
}

}  // namespace

void set_no_value() { no_value = true; }

QVariant put_real_data(const QString& text, double value) { return QVariantList{text, value}; }

// With 3.14159 put and shown as "3.14", that text reads as 3.14159; edited to "3.15" it reads as
// 3.15. Text that is no number gives none, whatever was put.
std::optional<double> read_real(const QString& text, const QVariant& put) {
  const std::optional<double> v = real_of_text(text.toStdString());
  if (!v) return v;
  const QVariantList kept = put.toList();
  // A field that never had a real put has no such property, which converts to an empty list; the
  // size check catches that.
  if (kept.size() == 2 && kept[0].toString() == text) return kept[1].toDouble();
  return v;
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void dialog_range_integer(int id, int low, int high) {
  put_field([&] {
    // A high below low is raised to low: 5 and 1 give the range 5 to 5.
    if (auto* sp = qobject_cast<QSpinBox*>(field(id))) sp->setRange(low, std::max(low, high));
  });
}

void dialog_put_real(int id, double value, std::string_view format) {
  put_field([&] {
    if (auto* e = qobject_cast<QLineEdit*>(field(id))) {
      const QString text = qs(real_text(value, format));
      e->setText(text);
      e->setProperty(put_real_property, put_real_data(text, value));
    }
  });
}

double dialog_get_real(int id) {
  std::optional<double> v;
  if (auto* e = qobject_cast<QLineEdit*>(field(id))) v = read_real(e->text(), e->property(put_real_property));
  // The 0.0 returned below looks like a real zero, so the flag tells them apart. A later good read
  // does not clear it; only take_no_value does.
  if (!v) set_no_value();
  return v.value_or(0.0);
}

bool take_no_value() { return std::exchange(qt::no_value, false); }

int dialog_get_radio(int id) {
  QButtonGroup* g = radio_group(id);
  // checkedId is -1 when no button is marked, which is reported as 0.
  return g ? std::max(g->checkedId(), 0) : 0;
}

void dialog_put_radio(int id, int position) {
  put_field([&] {
    QButtonGroup* g = radio_group(id);
    if (!g) return;
    // The position is looked up as the button's id in the group; one that no button has unmarks
    // them all.
    if (QAbstractButton* b = g->button(position)) {
      b->setChecked(true);
      return;
    }
    // None marked: an exclusive group keeps one, so let go of it meanwhile.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(false);
    g->setExclusive(true);
  });
}

void dialog_put_options(int id, std::span<const std::string> entries) {
  put_field([&] {
    auto* c = qobject_cast<QComboBox*>(field(id));
    if (!c) return;
    // The old entries go together with the choice made among them, so a position has to be put
    // after the options.
    c->clear();
    for (const std::string& e : entries) c->addItem(qs(e));
  });
}

void dialog_put_option(int id, int position) {
  put_field([&] {
    auto* c = qobject_cast<QComboBox*>(field(id));
    // Positions count from 1 and Qt's indexes from 0, so position 0 becomes -1, which selects
    // nothing.
    if (c && position >= 0 && position <= c->count()) c->setCurrentIndex(position - 1);
  });
}

int dialog_get_option(int id) {
  auto* c = qobject_cast<QComboBox*>(field(id));
  // No selection is index -1 and so gives 0, the same as a missing combo.
  return c ? c->currentIndex() + 1 : 0;
}

int dialog_option_count(int id) {
  auto* c = qobject_cast<QComboBox*>(field(id));
  return c ? c->count() : 0;
}

void dialog_tab_enable(int tab, int page, bool on) {
  put_field([&] {
    auto* t = qobject_cast<QTabWidget*>(field(tab));
    if (!t) return;
    const int i = page_index(t, page);
    if (i >= 0) t->setTabEnabled(i, on);
  });
}

bool dialog_tab_enabled(int tab, int page) {
  auto* t = qobject_cast<QTabWidget*>(field(tab));
  if (!t) return false;
  const int i = page_index(t, page);
  return i >= 0 && t->isTabEnabled(i);
}

void dialog_put_tab(int tab, int page) {
  put_field([&] {
    auto* t = qobject_cast<QTabWidget*>(field(tab));
    if (!t) return;
    const int i = page_index(t, page);
    if (i >= 0) t->setCurrentIndex(i);
  });
}

int dialog_get_tab(int tab) {
  auto* t = qobject_cast<QTabWidget*>(field(tab));
  QWidget* p = t ? t->currentWidget() : nullptr;
  // Gives the page's own number, the one dialog_put_tab takes, and not its tab index.
  return p ? p->objectName().toInt() : 0;
}

void dialog_enable(int id, bool on) {
  if (QWidget* w = field(id)) w->setEnabled(on);
}

bool dialog_enabled(int id) {
  QWidget* w = field(id);
  // Qt also counts a control as disabled while a widget holding it is disabled.
  return w && w->isEnabled();
}

void dialog_put_background(int id, int rgb) {
  QWidget* w = field(id);
  if (!w) return;
  if (rgb < 0) {
    w->setPalette(QApplication::palette(w));
    w->setProperty("klvr_background", QVariant());
    return;
  }
  QPalette p = w->palette();
  // Base is the role behind the text of entry fields. Working on a copy of the widget's palette
  // keeps its other colours.
  p.setColor(QPalette::Base, QColor::fromRgb(QRgb(rgb & 0xffffff)));
  w->setPalette(p);
  w->setProperty("klvr_background", rgb & 0xffffff);
}

int dialog_background(int id) {
  QWidget* w = field(id);
  const QVariant v = w ? w->property("klvr_background") : QVariant();
  // Black is stored as 0, so -1 is what stands for no colour put.
  return v.isValid() ? v.toInt() : -1;
}

void dialog_put_text_colour(int id, int rgb) {
  QWidget* w = field(id);
  if (!w) return;
  QPalette p = w->palette();
  const QPalette standard = QApplication::palette(w);
  // Labels draw with WindowText and entry fields with Text, so both are set and either kind of
  // control follows.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
    p.setColor(role, rgb < 0 ? standard.color(role) : QColor::fromRgb(QRgb(rgb & 0xffffff)));
  w->setPalette(p);
  // An invalid QVariant removes the property, so dialog_text_colour then reports -1.
  w->setProperty("klvr_text_colour", rgb < 0 ? QVariant() : QVariant(rgb & 0xffffff));
}

int dialog_text_colour(int id) {
  QWidget* w = field(id);
  const QVariant v = w ? w->property("klvr_text_colour") : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

}  // namespace gui
