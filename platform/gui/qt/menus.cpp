// The menu bar of the root window over Qt Widgets: items built from the
// program's table, each named by its identifier; a click posts the command.
#include <QAction>
#include <QMenuBar>

#include "platform/gui/qt/state.h"

namespace gui::qt {

MenuState& menu_state() {
  static MenuState m;
  return m;
}

void reset_menus() { menu_state().actions.clear(); }

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void menu_install(const MenuDecl& menu) {
  MenuState& s = menu_state();
  WindowRec* root = window(0);
  if (!root) return;
  auto* mw = static_cast<QMainWindow*>(root->widget.data());
  QMenuBar* bar = mw->menuBar();
  bar->clear();
  s.actions.clear();
  QMenu* popup = nullptr;
  for (const MenuItem& it : menu.items) {
    const QString text = QString::fromUtf8(it.text.data(), static_cast<int>(it.text.size()));
    if (it.kind == MenuKind::popup) {
      popup = bar->addMenu(text);
      continue;
    }
    QAction* a = (it.kind == MenuKind::popup_item && popup) ? popup->addAction(text) : bar->addAction(text);
    a->setCheckable(true);
    a->setChecked(it.checked);
    const int id = it.id;
    // The check marks are the program's: a click only posts the command.
    QObject::connect(a, &QAction::triggered, a, [a, id](bool) {
      a->setChecked(!a->isChecked());
      post_message(Message{msg_menu, 0, id});
    });
    a->setObjectName(QString::number(id));
    s.actions[id] = a;
  }
}

void menu_set_check(int id, bool checked) {
  auto& m = menu_state().actions;
  auto it = m.find(id);
  if (it != m.end()) it->second->setChecked(checked);
}

bool menu_checked(int id) {
  auto& m = menu_state().actions;
  auto it = m.find(id);
  return it != m.end() && it->second->isChecked();
}

std::string menu_text(int id) {
  auto& m = menu_state().actions;
  auto it = m.find(id);
  return it == m.end() ? std::string() : it->second->text().toStdString();
}

}  // namespace gui
