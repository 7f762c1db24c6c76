// Grids of typed cells in dialogs: text, real, integer, check-box and combo
// columns; rows set at run time; headers, cell colours and cell states.
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "platform/gui/dialogs.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

// Builds tables whose columns each have a fixed kind and lets the program reach cells by grid id
// and one-based column and row. Lookups start at grid_of and yield null for a wrong id, range or
// kind, so writes then do nothing and reads return a fallback. Writes to cells run inside
// put_field, while the user's edits reach field_changed through itemChanged or a combo box's
// signal. kinds_, options_ and widths_ run parallel by zero-based column and are filled in the
// constructor before the cells that depend on them.
GridWidget::GridWidget(const std::vector<GridColumn>& columns, int rows, DeclaredDialog* dialog, int id)
    : QTableWidget(dialog), dialog_(dialog), id_(id) {
  setColumnCount(int(columns.size()));
  QStringList headers;
  for (const GridColumn& c : columns) {
    kinds_.push_back(c.kind);
    QStringList entries;
    for (std::string_view e : c.items) entries << qs(e);
    options_.push_back(entries);
    headers << qs(c.header);
  }
  setHorizontalHeaderLabels(headers);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A width of 0 or less marks a column that sizes itself; widen_for and fit_columns leave the
    // others alone.
    widths_.push_back(columns[i].width);
    if (columns[i].width > 0) setColumnWidth(int(i), columns[i].width);
  }
  // fill_row indexes kinds_ and options_, so the rows come after both are complete; the
  // itemChanged handler is connected only later and does not see these first cells.
  set_rows(rows);
  // A change the user makes to a cell (its text or its box) reports the
  // cell; the program's own writes post nothing.
  QObject::connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    DeclaredDialog& t = dialog_->top();
    if (!t.writing && item->data(put_real_role).isValid()) {
      // The user's edit: the cell is read as it reads now.
      t.writing = true;
      // Clearing the kept value emits itemChanged again from inside this handler; with the flag
      // raised, that inner run does not enter this branch.
      item->setData(put_real_role, QVariant());
      t.writing = false;
    }
    widen_for(item);
    dialog_->field_changed(id_, 0, item->row() + 1, item->column() + 1);
  });
}

void GridWidget::widen_for(QTableWidgetItem* item) {
  const int c = item->column();
  if (c < 0 || widths_[static_cast<std::size_t>(c)] > 0 || !isVisible()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // With the grid lines shown one pixel is added for the line: a hint of 80 gives 81, which widens
  // a column of 60 but leaves one of 100, since this method never narrows.
  const int want = itemDelegate()->sizeHint(option, indexFromItem(item)).width() + (showGrid() ? 1 : 0);
  if (want > columnWidth(c)) setColumnWidth(c, want);
}

void GridWidget::set_rows(int rows) {
  // Taken before setRowCount, so that only new rows are filled: going from 3 to 5 rows fills
  // indexes 3 and 4, and existing cells keep their contents. When the grid shrinks the loop does
  // not run.
  const int old = rowCount();
  rows = std::max(rows, 0);
  setRowCount(rows);
  for (int r = old; r < rows; ++r) fill_row(r);
  // A grid of rows grows with its dialog; a one-row grid keeps its height.
  setSizePolicy(QSizePolicy::Expanding, rows > 1 ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  updateGeometry();
}

void GridWidget::fit_columns() {
  for (int c = 0; c < columnCount(); ++c) {
    if (widths_[static_cast<std::size_t>(c)] > 0 || isColumnHidden(c)) continue;
    const int want = std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
    setColumnWidth(c, std::max(want, 24));
  }
  updateGeometry();
}

QSize GridWidget::sizeHint() const {
  int w = 2 * frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width());
  for (int c = 0; c < columnCount(); ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  const int rows = std::min(rowCount(), shown_rows);
  int h = 2 * frameWidth() + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height());
  h += rows * verticalHeader()->defaultSectionSize();
  if (rowCount() > rows) w += verticalScrollBar()->sizeHint().width();
  return QSize(w, std::max(h, 2 * frameWidth() + verticalHeader()->defaultSectionSize()));
}

void GridWidget::fill_row(int r) {
  for (int c = 0; c < columnCount(); ++c) {
    // Combo cells get an item too: cell() and the colours and states work on items, whatever the
    // kind of column.
    auto* item = new QTableWidgetItem;
    item->setData(cell_state_role, int(CellState::enabled));
    switch (kinds_[c]) {
      case ColumnKind::check:
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        break;
      case ColumnKind::combo: {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* box = new QComboBox;
        box->addItems(options_[c]);
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        // Connected after the first entry is chosen, so filling the box reports nothing. The row
        // and column are asked of the item when the choice changes, not fixed here.
        QObject::connect(box, &QComboBox::currentIndexChanged, this,
                         [this, item] { dialog_->field_changed(id_, 0, item->row() + 1, item->column() + 1); });
        setCellWidget(r, c, box);
        break;
      }
      default: item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable); break;
    }
    // The old flag is put back instead of false, because rows can be added while the flag is
    // already raised.
    const bool was = dialog_->top().writing;
    dialog_->top().writing = true;
    setItem(r, c, item);
    dialog_->top().writing = was;
  }
}

QTableWidgetItem* GridWidget::cell(int column, int row) const {
  if (!has_column(column) || row < 1 || row > rowCount()) return nullptr;
  return item(row - 1, column - 1);
}

void GridWidget::set_options(int column, const QStringList& entries) {
  if (!has_column(column) || kind(column) != ColumnKind::combo) return;
  // Kept as well as applied, so that rows added later get the new entries.
  options_[column - 1] = entries;
  for (int r = 0; r < rowCount(); ++r)
    if (auto* box = qobject_cast<QComboBox*>(cellWidget(r, column - 1))) {
      // Clearing drops the user's choice; the box then starts on the first new entry, or on none
      // when the list is empty.
      box->clear();
      box->addItems(entries);
    }
}

namespace {

GridWidget* grid_of(int id) { return dynamic_cast<GridWidget*>(field(id)); }

// A cell of a kind among those given, else nullptr.
QTableWidgetItem* cell_of(int grid, int column, int row, std::initializer_list<ColumnKind> kinds) {
  GridWidget* g = grid_of(grid);
  QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
  if (!item || std::find(kinds.begin(), kinds.end(), g->kind(column)) == kinds.end()) return nullptr;
  return item;
}

// These kinds all keep their value as the item's text, so one put and one read serve them; a
// column's kind is not checked against the type of the value put.
constexpr std::initializer_list<ColumnKind> texts = {ColumnKind::text, ColumnKind::real, ColumnKind::integer};

QComboBox* combo_cell(int grid, int column, int row) {
  GridWidget* g = grid_of(grid);
  if (!g || !g->cell(column, row) || g->kind(column) != ColumnKind::combo) return nullptr;
  return qobject_cast<QComboBox*>(g->cellWidget(row - 1, column - 1));
}

// The text of a cell; a real put keeps its value with it (read_real).
void put_text(int grid, int column, int row, const QString& text, const QVariant& real = {}) {
  put_field([&] {
    if (QTableWidgetItem* item = cell_of(grid, column, row, texts)) {
      item->setText(text);
      // Text and integer puts pass no real, which erases a value kept by an earlier real put;
      // otherwise the old number would remain beside the new text.
      item->setData(put_real_role, real);
    }
  });
}

QString text_of(int grid, int column, int row) {
  QTableWidgetItem* item = cell_of(grid, column, row, texts);
  return item ? item->text() : QString();
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void grid_rows(int grid, int rows) {
  put_field([&] {
    if (GridWidget* g = grid_of(grid)) g->set_rows(rows);
  });
}

int grid_row_count(int grid) {
  GridWidget* g = grid_of(grid);
  return g ? g->rowCount() : 0;
}

int grid_column_count(int grid) {
  GridWidget* g = grid_of(grid);
  return g ? g->columnCount() : 0;
}

void grid_columns_shown(int grid, int columns) {
  GridWidget* g = grid_of(grid);
  if (!g) return;
  for (int c = 1; c <= g->columnCount(); ++c) g->setColumnHidden(c - 1, c > columns);
  g->updateGeometry();
}

void grid_put_column_header(int grid, int column, std::string_view text) {
  GridWidget* g = grid_of(grid);
  if (g && g->has_column(column)) g->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(qs(text)));
}

void grid_put_row_header(int grid, int row, std::string_view text) {
  GridWidget* g = grid_of(grid);
  if (g && row >= 1 && row <= g->rowCount()) g->setVerticalHeaderItem(row - 1, new QTableWidgetItem(qs(text)));
}

std::string grid_column_header(int grid, int column) {
  GridWidget* g = grid_of(grid);
  QTableWidgetItem* h = g && g->has_column(column) ? g->horizontalHeaderItem(column - 1) : nullptr;
  return h ? h->text().toStdString() : std::string();
}

std::string grid_row_header(int grid, int row) {
  GridWidget* g = grid_of(grid);
  if (!g || row < 1 || row > g->rowCount()) return {};
  // Rows without a header of their own show their number.
  QTableWidgetItem* h = g->verticalHeaderItem(row - 1);
  return h ? h->text().toStdString() : std::to_string(row);
}

void grid_put_cell_string(int grid, int column, int row, std::string_view text) {
  put_text(grid, column, row, qs(text));
}

std::string grid_get_cell_string(int grid, int column, int row) {
  if (QComboBox* box = combo_cell(grid, column, row)) return box->currentText().toStdString();
  return text_of(grid, column, row).toStdString();
}

void grid_put_cell_integer(int grid, int column, int row, int value) {
  put_text(grid, column, row, QString::number(value));
}

int grid_get_cell_integer(int grid, int column, int row) {
  bool ok = false;
  // Spaces around the number are allowed, so " 42 " gives 42, but an empty text, "4.5" or a number
  // beyond the range of int fails. The call to set_no_value then tells the returned 0 from a 0
  // that was entered.
  const int v = text_of(grid, column, row).trimmed().toInt(&ok);
  if (!ok) set_no_value();
  return ok ? v : 0;
}

void grid_put_cell_real(int grid, int column, int row, double value, std::string_view format) {
  const QString text = qs(real_text(value, format));
  put_text(grid, column, row, text, put_real_data(text, value));
}

double grid_get_cell_real(int grid, int column, int row) {
  QTableWidgetItem* item = cell_of(grid, column, row, texts);
  // After a user's edit the kept value is gone, so read_real has only the text to go by; a missing
  // cell counts as having no value.
  const std::optional<double> v = item ? read_real(item->text(), item->data(put_real_role)) : std::nullopt;
  if (!v) set_no_value();
  return v.value_or(0.0);
}

void grid_put_cell_check(int grid, int column, int row, int state) {
  put_field([&] {
    if (QTableWidgetItem* item = cell_of(grid, column, row, {ColumnKind::check}))
      item->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
  });
}

int grid_get_cell_check(int grid, int column, int row) {
  QTableWidgetItem* item = cell_of(grid, column, row, {ColumnKind::check});
  return item && item->checkState() == Qt::Checked ? 1 : 0;
}

void grid_put_column_options(int grid, int column, std::span<const std::string> entries) {
  put_field([&] {
    GridWidget* g = grid_of(grid);
    if (!g) return;
    QStringList list;
    for (const std::string& e : entries) list << qs(e);
    g->set_options(column, list);
  });
}

void grid_put_cell_option(int grid, int column, int row, int position) {
  put_field([&] {
    QComboBox* box = combo_cell(grid, column, row);
    // Position 0 becomes index -1, no choice; with four entries 0 to 4 are accepted and other
    // positions leave the cell as it was.
    if (box && position >= 0 && position <= box->count()) box->setCurrentIndex(position - 1);
  });
}

int grid_get_cell_option(int grid, int column, int row) {
  QComboBox* box = combo_cell(grid, column, row);
  return box ? box->currentIndex() + 1 : 0;
}

void grid_colour_cell(int grid, int column, int row, int text_rgb, int background_rgb) {
  put_field([&] {
    GridWidget* g = grid_of(grid);
    QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
    if (!item) return;
    // A negative colour stores an invalid QVariant, which removes the cell's own colour and
    // returns it to the default.
    auto colour = [](int rgb) { return rgb < 0 ? QVariant() : QVariant(QColor::fromRgb(QRgb(rgb & 0xffffff))); };
    item->setData(Qt::ForegroundRole, colour(text_rgb));
    item->setData(Qt::BackgroundRole, colour(background_rgb));
  });
}

namespace {
// The mask drops the alpha byte: opaque white is 0xffffffff, which as an int would be -1, the
// result for no colour.
int rgb_of(const QVariant& v) { return v.isValid() ? int(v.value<QColor>().rgb() & 0xffffffu) : -1; }
}  // namespace

int grid_cell_text_colour(int grid, int column, int row) {
  GridWidget* g = grid_of(grid);
  QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
  return item ? rgb_of(item->data(Qt::ForegroundRole)) : -1;
}

int grid_cell_background(int grid, int column, int row) {
  GridWidget* g = grid_of(grid);
  QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
  return item ? rgb_of(item->data(Qt::BackgroundRole)) : -1;
}

void grid_state_cell(int grid, int column, int row, CellState state) {
  put_field([&] {
    GridWidget* g = grid_of(grid);
    QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
    if (!item) return;
    // The flags are rebuilt from scratch: a disabled cell stays only selectable, other states add
    // enabled, and just the enabled state adds editing or ticking.
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    const bool check = g->kind(column) == ColumnKind::check;
    const bool combo = g->kind(column) == ColumnKind::combo;
    if (state != CellState::disabled) flags |= Qt::ItemIsEnabled;
    if (state == CellState::enabled)
      flags |= check ? Qt::ItemIsUserCheckable : combo ? Qt::NoItemFlags : Qt::ItemIsEditable;
    item->setFlags(flags);
    // Kept apart from the flags, because a combo cell has the same flags in each state but
    // disabled.
    item->setData(cell_state_role, int(state));
    if (combo)
      if (QWidget* box = g->cellWidget(row - 1, column - 1)) box->setEnabled(state == CellState::enabled);
  });
}

CellState grid_cell_state(int grid, int column, int row) {
  GridWidget* g = grid_of(grid);
  QTableWidgetItem* item = g ? g->cell(column, row) : nullptr;
  return item ? CellState(item->data(cell_state_role).toInt()) : CellState::disabled;
}

}  // namespace gui
