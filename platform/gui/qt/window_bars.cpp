// Menus, toolbars and status bars of any window (see window_bars.h). The
// root's are its main window's own; a child's stand in the child's
// layout around its content, with records of their own, so that the
// child's identifiers and messages stay its own.
#include "platform/gui/window_bars.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "platform/gui/menu_help.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

namespace {

// Offers menus, toolbars and status bars for any window by its handle. Window 0 goes to the root's
// own functions and shared state, while a child window has a record of its own, made when
// child_bars is first asked for it. menus_of and bars_of make that choice, so most lookups need no
// case for the root. A child's bars stand in its box layout, and without one the child has no
// bars. A second map records which child windows are held over status parts; forget_child_bars
// clears a window from both maps.
std::map<int, ChildBars>& all_child_bars() {
  static std::map<int, ChildBars> m;
  return m;
}

// The children held by status parts, by window and part.
std::map<int, std::map<int, int>>& held_parts() {
  static std::map<int, std::map<int, int>> m;
  return m;
}

QBoxLayout* frame_layout(int window) {
  // The parameter hides the function of the same name, so the call needs its qt:: here and in the
  // functions below.
  WindowRec* r = qt::window(window);
  if (!r || !r->child || !r->body || !r->widget) return nullptr;
  return qobject_cast<QBoxLayout*>(r->widget->layout());
}

QMainWindow* root_main() {
  WindowRec* r = qt::window(0);
  return r ? qobject_cast<QMainWindow*>(r->widget.data()) : nullptr;
}

QStatusBar* status_of(int window, bool make) {
  if (window == 0) {
    QMainWindow* mw = root_main();
    return mw ? mw->statusBar() : nullptr;
  }
  ChildBars* c = child_bars(window);
  if (!c) return nullptr;
  // Only placing parts makes the bar; a query passes make as false and gets null if there is none
  // yet.
  if (!c->status && make) {
    QBoxLayout* lay = frame_layout(window);
    c->status = new QStatusBar(qt::window(window)->widget);
    // The layout cannot be null here, as child_bars gives a record only when frame_layout finds
    // one.
    lay->addWidget(c->status);
  }
  return c->status;
}

// Gives the children held by the window's parts back as windows.
void release_held(int window) {
  auto it = held_parts().find(window);
  if (it == held_parts().end()) return;
  for (auto& [part, child] : it->second) {
    WindowRec* r = qt::window(child);
    // A held child may have been closed in the meantime and is then skipped.
    if (!r || !r->widget) continue;
    const QSize size = r->widget->size();
    // Changing the parent hides a widget, so the child is shown again afterwards, at the size it
    // had in the bar.
    r->widget->setParent(nullptr, Qt::Window);
    r->widget->resize(size);
    r->widget->show();
  }
  held_parts().erase(it);
}

}  // namespace

ChildBars* child_bars(int window) {
  if (!frame_layout(window)) return nullptr;
  // Makes an empty record at the first request. std::map doesn't move its entries, so the pointer
  // stays good while records of other windows are added or erased.
  return &all_child_bars()[window];
}

void forget_child_bars(int window) {
  // A negative handle drops the records of all windows.
  if (window < 0) {
    all_child_bars().clear();
    held_parts().clear();
    return;
  }
  all_child_bars().erase(window);
  held_parts().erase(window);
  // The window may also be held in another window's part, so its handle is searched for among the
  // held children. erase returns the next entry, which keeps the loop valid.
  for (auto& [w, parts] : held_parts())
    for (auto p = parts.begin(); p != parts.end();) p = p->second == window ? parts.erase(p) : std::next(p);
}

MenuState* menus_of(int window) {
  // Without a root window there is no menu state to give, although the shared state itself exists.
  if (window == 0) return qt::window(0) ? &menu_state() : nullptr;
  ChildBars* c = child_bars(window);
  return c ? &c->menus : nullptr;
}

BarState* bars_of(int window) {
  if (window == 0) return qt::window(0) ? &bar_state() : nullptr;
  ChildBars* c = child_bars(window);
  return c ? &c->bars : nullptr;
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

namespace {

QAction* button_of(int window, int id) {
  BarState* b = bars_of(window);
  if (!b) return nullptr;
  auto it = b->buttons.find(id);
  return it == b->buttons.end() ? nullptr : it->second.data();
}

}  // namespace

void window_menu_install(int window, std::span<const MenuItem> items) {
  if (window == 0) {
    menu_install(MenuDecl{0, items});
    return;
  }
  ChildBars* c = child_bars(window);
  if (!c) return;
  // The menu bar is made once; later calls fill the same one again.
  if (!c->menu_bar) {
    c->menu_bar = new QMenuBar(qt::window(window)->widget);
    frame_layout(window)->setMenuBar(c->menu_bar);
  }
  fill_menu_bar(c->menu_bar, items, window, c->menus);
  // An empty list hides the bar and keeps it for the next call.
  c->menu_bar->setVisible(!items.empty());
  // Lays the window out now, so that sizes read straight after this call already allow for the
  // bar.
  frame_layout(window)->activate();
}

void window_menu_set_check(int window, int id, bool checked) {
  if (MenuState* m = menus_of(window)) set_check_in(*m, id, checked);
}

bool window_menu_checked(int window, int id) {
  MenuState* m = menus_of(window);
  return m && checked_in(*m, id);
}

std::string window_menu_text(int window, int id) {
  MenuState* m = menus_of(window);
  if (!m) return {};
  auto it = m->actions.find(id);
  return it == m->actions.end() ? std::string() : program_text(it->second).toStdString();
}

void window_command_enable(int window, int id, bool enabled) {
  MenuState* m = menus_of(window);
  BarState* b = bars_of(window);
  if (m && b) enable_in(*m, *b, id, enabled);
}

bool window_command_enabled(int window, int id) {
  MenuState* m = menus_of(window);
  BarState* b = bars_of(window);
  // A window without bars counts as enabled, whereas window_menu_checked answers false for it.
  return !m || !b || enabled_in(*m, *b, id);
}

void window_toolbar_place(int window, int position, std::span<const ToolButton> buttons) {
  if (window == 0) {
    toolbar_place(position, buttons);
    return;
  }
  ChildBars* c = child_bars(window);
  if (!c || position < 1 || position > 4) return;
  // A reference into the record, so the assignment at the end stores the new toolbar there.
  QPointer<QToolBar>& slot = c->toolbars[static_cast<std::size_t>(position)];
  if (slot) {
    // The ids must be read from the actions before the delete below takes them away.
    for (QAction* a : slot->actions()) c->bars.buttons.erase(a->objectName().toInt());
    delete slot.data();
    slot = nullptr;
  }
  // An empty list only removes the old toolbar; the row stays for later ones.
  if (buttons.empty()) return;
  if (!c->tool_row) {
    // The row of toolbars under the menu bar, over the content.
    c->tool_row = new QWidget(qt::window(window)->widget);
    auto* row = new QHBoxLayout(c->tool_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch takes up the spare width and so keeps the toolbars at the left.
    row->addStretch(1);
    frame_layout(window)->insertWidget(0, c->tool_row);
  }
  auto* tb = new QToolBar(c->tool_row);
  tb->setObjectName(QString("toolbar") + QString::number(position));
  fill_toolbar(tb, buttons, window, c->bars);
  // Positions in order from the left, the stretch last.
  auto* row = static_cast<QHBoxLayout*>(c->tool_row->layout());
  // Counts the toolbars at lower positions to find the place in the row. With 1 and 3 present,
  // position 2 goes in at index 1 and position 4 at index 2, still before the stretch.
  int at = 0;
  for (int p = 1; p < position; ++p)
    if (c->toolbars[static_cast<std::size_t>(p)]) ++at;
  row->insertWidget(at, tb);
  slot = tb;
  // Shown at once: widgets added to a shown window wait for the loop otherwise.
  c->tool_row->show();
  tb->show();
  frame_layout(window)->activate();
}

bool window_toolbar_present(int window, int position) {
  if (window == 0) return toolbar_present(position);
  ChildBars* c = child_bars(window);
  return c && position >= 1 && position <= 4 && c->toolbars[static_cast<std::size_t>(position)];
}

void window_toolbar_button_state(int window, int id, bool enabled, bool hidden) {
  if (QAction* a = button_of(window, id)) {
    a->setEnabled(enabled);
    a->setVisible(!hidden);
  }
}

bool window_toolbar_button_hidden(int window, int id) {
  QAction* a = button_of(window, id);
  return a && !a->isVisible();
}

void window_toolbar_set_tip(int window, int id, std::string_view tip) {
  if (QAction* a = button_of(window, id)) a->setToolTip(qs(tip));
}

std::string window_toolbar_tip(int window, int id) {
  QAction* a = button_of(window, id);
  return a ? a->toolTip().toStdString() : std::string();
}

int window_toolbar_height(int window) {
  if (window == 0) {
    QMainWindow* mw = root_main();
    if (!mw) return 0;
    int h = 0;
    // The result is the height of the tallest visible toolbar, not the sum of them all.
    for (QToolBar* tb : mw->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
      if (tb->isVisible()) h = std::max(h, tb->height());
    return h;
  }
  ChildBars* c = child_bars(window);
  // isVisible is also false while the window itself is hidden, and the height is then 0.
  return c && c->tool_row && c->tool_row->isVisible() ? c->tool_row->height() : 0;
}

void window_status_place(int window, std::span<const StatusPlace> parts) {
  // Held children go back to being windows first, since the labels they were placed over are about
  // to be deleted.
  release_held(window);
  if (window == 0) {
    status_bar_place(parts);
    return;
  }
  QStatusBar* sb = status_of(window, true);
  ChildBars* c = child_bars(window);
  if (!sb || !c) return;
  place_status_parts(sb, parts, c->bars);
  sb->show();
  frame_layout(window)->activate();
}

void window_status_put(int window, int part, std::string_view text) {
  if (BarState* b = bars_of(window)) put_part(*b, part, text);
}

std::string window_status_text(int window, int part) {
  BarState* b = bars_of(window);
  return b ? text_of_part(*b, part) : std::string();
}

bool window_status_part_geometry(int window, int part, int& x, int& width) {
  BarState* b = bars_of(window);
  // Parts are numbered from 1 and stored from 0. A label that no longer exists counts as a missing
  // part.
  if (!b || part < 1 || part > static_cast<int>(b->parts.size()) || !b->parts[part - 1]) return false;
  x = b->parts[part - 1]->x();
  width = b->parts[part - 1]->width();
  return true;
}

int window_status_width(int window) {
  // Asking for the width doesn't make a status bar; without one it is 0.
  QStatusBar* sb = status_of(window, false);
  return sb ? sb->width() : 0;
}

bool status_part_hold(int window, int part, int child, int x, int y) {
  BarState* b = bars_of(window);
  WindowRec* r = qt::window(child);
  // Only a child window can be held, not by itself, and only over a part that exists; otherwise
  // nothing is changed.
  if (!b || !r || !r->child || !r->widget || child == window || part < 1 ||
      part > static_cast<int>(b->parts.size()) || !b->parts[part - 1])
    return false;
  QLabel* label = b->parts[part - 1];
  QWidget* w = r->widget;
  const QSize size = w->size();
  // In the bar itself, over the part: placing the parts again deletes
  // their labels, never the child.
  w->setParent(label->parentWidget());
  // x and y count from the part's corner: a part at 100 with x 2 puts the child at 102. The child
  // keeps its size and isn't cut to the part's width.
  w->setGeometry(label->x() + x, label->y() + y, size.width(), size.height());
  // The child and the labels are siblings in the bar, so it has to be raised to lie over them.
  w->raise();
  w->show();
  held_parts()[window][part] = child;
  return true;
}

int status_part_held(int window, int part) {
  auto it = held_parts().find(window);
  if (it == held_parts().end()) return 0;
  auto p = it->second.find(part);
  if (p == it->second.end()) return 0;
  WindowRec* r = qt::window(p->second);
  // A child whose widget has gone counts as not held, even if its entry is still there.
  return r && r->widget ? p->second : 0;
}

}  // namespace gui
