// Tree views in dialogs.
#include "platform/gui/dialogs.h"
#include "platform/gui/qt/state.h"

namespace gui {

int tree_insert(int, int, std::string_view) { return 0; }
void tree_delete(int, int) {}
void tree_clear(int) {}
void tree_select(int, int) {}
int tree_selected(int) { return 0; }
std::string tree_item_text(int, int) { return {}; }
void tree_put_item_text(int, int, std::string_view) {}
int tree_parent(int, int) { return 0; }
std::vector<int> tree_children(int, int) { return {}; }

}  // namespace gui
