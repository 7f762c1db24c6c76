// Tree views in dialogs: items numbered by their tree as they are inserted.

#include "platform/gui/dialogs.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

// Runs trees whose items the program knows by number. tree_insert takes the number from the tree's
// counter and stores it both in the item and in the tree's map, and the two must change together.
// 0 is no item: it means the top level as a parent and no selection as a selected item. Changes go
// through put_field, while queries read the widget directly. A new selection reaches the dialog as
// a field change with the item's number.
TreeWidget::TreeWidget(DeclaredDialog* dialog, int id) : QTreeWidget(dialog) {
  setHeaderHidden(true);
  setColumnCount(1);
  // The items' texts are laid out in columns.
  setFont(fixed_pitch_font());
  setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(this, &QTreeWidget::itemSelectionChanged, this, [this, dialog, id] {
    const QList<QTreeWidgetItem*> s = selectedItems();
    dialog->field_changed(id, s.isEmpty() ? 0 : number_of(s.front()));
  });
}

// A null item gives 0; tree_parent counts on this for top-level items, which have no parent item.
int TreeWidget::number_of(const QTreeWidgetItem* item) { return item ? item->data(0, item_number_role).toInt() : 0; }

namespace {

// Null if the field is missing or is another kind of control, so callers test the result.
TreeWidget* tree_of(int id) { return dynamic_cast<TreeWidget*>(field(id)); }

QTreeWidgetItem* item_of(TreeWidget* t, int item) {
  if (!t) return nullptr;
  auto it = t->items.find(item);
  return it == t->items.end() ? nullptr : it->second;
}

// Drops the item and its whole branch from the map. It reads the numbers from the items, so they
// must still exist.
void forget(TreeWidget* t, QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) forget(t, item->child(i));
  t->items.erase(TreeWidget::number_of(item));
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

int tree_insert(int tree, int parent, std::string_view text) {
  int number = 0;
  put_field([&] {
    TreeWidget* t = tree_of(tree);
    if (!t) return;
    QTreeWidgetItem* p = parent == 0 ? nullptr : item_of(t, parent);
    // An unknown parent inserts nothing and returns 0, rather than putting the item at the top
    // level.
    if (parent != 0 && !p) return;
    auto* item = new QTreeWidgetItem(QStringList{qs(text)});
    // Neither tree_delete nor tree_clear winds the counter back, so a number kept from a deleted
    // item doesn't come to name a new one.
    number = t->next++;
    item->setData(0, item_number_role, number);
    if (p) {
      p->addChild(item);
      p->setExpanded(true);
    } else {
      t->addTopLevelItem(item);
    }
    t->items[number] = item;
  });
  return number;
}

void tree_delete(int tree, int item) {
  put_field([&] {
    TreeWidget* t = tree_of(tree);
    QTreeWidgetItem* i = item_of(t, item);
    if (!i) return;
    forget(t, i);
    // Deleting an item takes it out of the tree and deletes its children too, which is why the
    // whole branch was forgotten first.
    delete i;
  });
}

void tree_clear(int tree) {
  put_field([&] {
    TreeWidget* t = tree_of(tree);
    if (!t) return;
    t->clear();
    // clear() has freed the items, so the map's pointers must not outlast it.
    t->items.clear();
  });
}

void tree_select(int tree, int item) {
  put_field([&] {
    TreeWidget* t = tree_of(tree);
    if (!t) return;
    if (item == 0) {
      t->clearSelection();
      return;
    }
    // An unknown number leaves the selection as it was.
    if (QTreeWidgetItem* i = item_of(t, item)) t->setCurrentItem(i);
  });
}

int tree_selected(int tree) {
  TreeWidget* t = tree_of(tree);
  if (!t) return 0;
  const QList<QTreeWidgetItem*> s = t->selectedItems();
  return s.isEmpty() ? 0 : TreeWidget::number_of(s.front());
}

std::string tree_item_text(int tree, int item) {
  QTreeWidgetItem* i = item_of(tree_of(tree), item);
  return i ? i->text(0).toStdString() : std::string();
}

void tree_put_item_text(int tree, int item, std::string_view text) {
  put_field([&] {
    if (QTreeWidgetItem* i = item_of(tree_of(tree), item)) i->setText(0, qs(text));
  });
}

int tree_parent(int tree, int item) {
  QTreeWidgetItem* i = item_of(tree_of(tree), item);
  // 0 is the answer both for a top-level item and for an unknown one.
  return i ? TreeWidget::number_of(i->parent()) : 0;
}

std::vector<int> tree_children(int tree, int item) {
  std::vector<int> v;
  TreeWidget* t = tree_of(tree);
  if (!t) return v;
  // Item 0 lists the top level. An unknown item and one without children both give an empty list.
  if (item == 0) {
    for (int k = 0; k < t->topLevelItemCount(); ++k) v.push_back(TreeWidget::number_of(t->topLevelItem(k)));
    return v;
  }
  if (QTreeWidgetItem* i = item_of(t, item))
    for (int k = 0; k < i->childCount(); ++k) v.push_back(TreeWidget::number_of(i->child(k)));
  return v;
}

}  // namespace gui
