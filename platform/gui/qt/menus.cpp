// The menu bar of the root window over Qt Widgets: items built from the
// program's table, each named by its identifier; a click posts the command.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

#include <vector>

#include "platform/gui/menu_help.h"
#include "platform/gui/plain/mnemonics.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

MenuState& menu_state() {
  static MenuState m;
  return m;
}

bool hover_on = false;

// The accelerators of the root window (they go with it when it closes).
std::vector<QPointer<QShortcut>>& accelerators() {
  static std::vector<QPointer<QShortcut>> a;
  return a;
}

void reset_menus() {
  menu_state().actions.clear();
  menu_state().popups.clear();
  hover_on = false;
  for (const QPointer<QShortcut>& k : accelerators()) delete k.data();
  accelerators().clear();
}

// The hover messages of an item (a popup's title action for the popup).
void report_hover(QAction* a, int id) {
  QObject::connect(a, &QAction::hovered, a, [id] {
    if (hover_on) post_message(Message{msg_menu_hover, 0, id, 0});
  });
}
void report_close(QMenu* m) {
  QObject::connect(m, &QMenu::aboutToHide, m, [] {
    if (hover_on) post_message(Message{msg_menu_hover, 0, 0, 1});
  });
}

namespace {
constexpr const char* program_text_property = "klvr_program_text";

// The item of a menu bar that the keyboard (Alt, then the arrows) or the
// pointer has reached is drawn highlighted before its menu opens: some
// styles highlight it only while its menu is open, so that a choice made
// from the keyboard would be made blind.
class BarHighlight : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && option && (option->state & State_Selected) && !(option->state & State_Sunken))
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem reached(*item);
        reached.state |= State_Sunken;
        QProxyStyle::drawControl(element, &reached, painter, widget);
        return;
      }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

QStyle* bar_style() {
  static QPointer<BarHighlight> style;
  if (!style) {
    style = new BarHighlight;
    style->setParent(QApplication::instance());
  }
  return style;
}

// The menu's items keep their mnemonics unique each time it opens (items
// are renamed and inserted while the program runs).
void keep_marks_unique(QMenu* m) {
  unique_marks(m);
  QObject::connect(m, &QMenu::aboutToShow, m, [m] { unique_marks(m); });
}
}  // namespace

QString program_text(const QAction* a) {
  const QVariant v = a->property(program_text_property);
  return v.isValid() ? v.toString() : a->text();
}

void unique_marks(QWidget* holder) {
  std::vector<QAction*> items;
  std::vector<std::string> texts;
  for (QAction* a : holder->actions())
    if (!a->isSeparator()) {
      items.push_back(a);
      texts.push_back(program_text(a).toStdString());
    }
  const std::vector<std::string> shown = plain::unique_mnemonics(texts);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const QString text = QString::fromStdString(shown[k]);
    if (text == items[k]->text()) continue;
    if (!items[k]->property(program_text_property).isValid())
      items[k]->setProperty(program_text_property, items[k]->text());
    items[k]->setText(text);
  }
}

// Builds a menu bar from the program's table into the record of its
// window; a click posts the command for that window.
void fill_menu_bar(QMenuBar* bar, std::span<const MenuItem> items, int window, MenuState& s) {
  bar->clear();
  if (bar->style() != bar_style()) bar->setStyle(bar_style());
  s.actions.clear();
  s.popups.clear();
  // The open menus from the popup of the bar down to the innermost
  // submenu: a submenu opens inside the innermost, its end closes it.
  std::vector<QMenu*> open;
  for (const MenuItem& it : items) {
    const QString text = QString::fromUtf8(it.text.data(), static_cast<int>(it.text.size()));
    if (it.kind == MenuKind::popup || it.kind == MenuKind::submenu) {
      if (it.kind == MenuKind::popup) open.clear();
      QMenu* menu = open.empty() ? bar->addMenu(text) : open.back()->addMenu(text);
      open.push_back(menu);
      menu->setObjectName(QString("popup") + QString::number(it.id));
      if (it.id != 0) s.popups[it.id] = menu;
      report_hover(menu->menuAction(), it.id);
      report_close(menu);
      continue;
    }
    if (it.kind == MenuKind::submenu_end) {
      if (open.size() > 1) open.pop_back();
      continue;
    }
    QMenu* popup = open.empty() ? nullptr : open.back();
    if (it.kind == MenuKind::separator) {
      if (popup) popup->addSeparator();
      continue;
    }
    QAction* a = (it.kind == MenuKind::popup_item && popup) ? popup->addAction(text) : bar->addAction(text);
    // Only an item with a mark is checkable: the others are drawn without
    // the (empty) box of a check mark.
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    const int id = it.id;
    // The check marks are the program's: a click only posts the command.
    QObject::connect(a, &QAction::triggered, a, [a, id, window](bool) {
      a->setChecked(!a->isChecked());
      post_message(Message{msg_menu, window, id});
    });
    a->setObjectName(QString::number(id));
    s.actions[id] = a;
    report_hover(a, id);
  }
  unique_marks(bar);
  for (QMenu* m : bar->findChildren<QMenu*>()) keep_marks_unique(m);
}

void set_check_in(MenuState& s, int id, bool checked) {
  auto& m = s.actions;
  auto it = m.find(id);
  if (it != m.end()) {
    it->second->setCheckable(checked);
    it->second->setChecked(checked);
    return;
  }
  // A popup carries its mark on its title's action.
  auto& p = s.popups;
  if (auto q = p.find(id); q != p.end() && q->second) {
    q->second->menuAction()->setCheckable(checked);
    q->second->menuAction()->setChecked(checked);
  }
}

bool checked_in(const MenuState& s, int id) {
  auto& m = s.actions;
  auto it = m.find(id);
  if (it != m.end()) return it->second->isChecked();
  auto& p = s.popups;
  auto q = p.find(id);
  return q != p.end() && q->second && q->second->menuAction()->isChecked();
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void menu_install(const MenuDecl& menu) {
  WindowRec* root = window(0);
  if (!root) return;
  auto* mw = static_cast<QMainWindow*>(root->widget.data());
  fill_menu_bar(mw->menuBar(), menu.items, 0, menu_state());
}

void menu_hover_enable(bool on) { hover_on = on; }

void accelerators_install(std::span<const Accelerator> table) {
  for (const QPointer<QShortcut>& k : accelerators()) delete k.data();
  accelerators().clear();
  WindowRec* root = window(0);
  if (!root) return;
  for (const Accelerator& a : table) {
    const QKeySequence keys(qs(a.keys), QKeySequence::PortableText);
    if (keys.isEmpty()) continue;
    auto* k = new QShortcut(keys, root->widget.data());
    k->setContext(Qt::WindowShortcut);
    const int command = a.command;
    QObject::connect(k, &QShortcut::activated, k, [command] { post_message(Message{msg_menu, 0, command}); });
    accelerators().emplace_back(k);
  }
}

int popup_menu_at(std::span<const MenuItem> items, int x, int y) {
  init();
  flush_text();
  QMenu menu(parent_widget());
  menu.setObjectName("popup_menu");
  // The item chosen, however it was triggered (a click, a key, the driver).
  int chosen_id = 0;
  auto take = [&chosen_id](QAction* a) {
    if (a && !a->menu()) chosen_id = a->data().toInt();
  };
  QObject::connect(&menu, &QMenu::triggered, &menu, take);
  // The open submenus, innermost last (the menu itself at the bottom).
  std::vector<QMenu*> open{&menu};
  for (const MenuItem& it : items) {
    if (it.kind == MenuKind::submenu || it.kind == MenuKind::popup) {
      if (it.kind == MenuKind::popup) open.resize(1);
      QMenu* level = open.back()->addMenu(qs(it.text));
      open.push_back(level);
      QObject::connect(level, &QMenu::triggered, level, take);
      level->setObjectName(QString("popup") + QString::number(it.id));
      report_hover(level->menuAction(), it.id);
      continue;
    }
    if (it.kind == MenuKind::submenu_end) {
      if (open.size() > 1) open.pop_back();
      continue;
    }
    QMenu* level = open.back();
    if (it.kind == MenuKind::separator) {
      level->addSeparator();
      continue;
    }
    QAction* a = level->addAction(qs(it.text));
    a->setObjectName(QString::number(it.id));
    a->setData(it.id);
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    report_hover(a, it.id);
  }
  keep_marks_unique(&menu);
  for (QMenu* m : menu.findChildren<QMenu*>()) keep_marks_unique(m);
  if (QAction* chosen = menu.exec(QPoint(x, y))) take(chosen);
  return chosen_id;
}
bool menu_hover_enabled() { return hover_on; }

void menu_set_check(int id, bool checked) { set_check_in(menu_state(), id, checked); }

bool menu_checked(int id) { return checked_in(menu_state(), id); }

void menu_set_text(int id, std::string_view text) {
  auto& m = menu_state().actions;
  if (auto it = m.find(id); it != m.end()) {
    it->second->setProperty(program_text_property, QVariant());
    it->second->setText(qs(text));
  }
}

void menu_insert_after(int after_id, int id, std::string_view text) {
  auto& m = menu_state().actions;
  auto it = m.find(after_id);
  if (it == m.end()) return;
  QAction* after = it->second;
  QWidget* holder =
      after->associatedObjects().isEmpty() ? nullptr : qobject_cast<QWidget*>(after->associatedObjects().front());
  if (!holder) return;
  const QList<QAction*> list = holder->actions();
  const qsizetype at = list.indexOf(after);
  QAction* before = (at >= 0 && at + 1 < list.size()) ? list[at + 1] : nullptr;
  auto* a = new QAction(qs(text), holder);
  a->setObjectName(QString::number(id));
  QObject::connect(a, &QAction::triggered, a, [a, id](bool) {
    a->setChecked(!a->isChecked());
    post_message(Message{msg_menu, 0, id});
  });
  holder->insertAction(before, a);
  m[id] = a;
  report_hover(a, id);
}

std::string menu_text(int id) {
  auto& m = menu_state().actions;
  auto it = m.find(id);
  return it == m.end() ? std::string() : program_text(it->second).toStdString();
}

}  // namespace gui
