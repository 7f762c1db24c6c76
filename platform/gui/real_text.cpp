// The texts of reals in fields and cells, by the formats the programs give.
#include "platform/gui/dialogs.h"

namespace gui {

std::string real_text(double, std::string_view) { return {}; }
std::optional<double> real_of_text(std::string_view) { return std::nullopt; }
std::vector<GridColumn> grid_columns(const ControlDecl& grid) {
  return std::vector<GridColumn>(grid.columns.begin(), grid.columns.end());
}

}  // namespace gui
