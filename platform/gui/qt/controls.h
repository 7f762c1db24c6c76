// The widgets of declared dialogs shared by the layer's dialog sources
// (dialogs.cpp builds them; dialog_controls.cpp, grids.cpp and trees.cpp
// serve their routines): the dialog and its pages, grids and trees. Nothing
// outside platform/gui/qt/ includes this file (tests aside).
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <map>
#include <optional>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace gui::qt {

// A loaded dialog, or a page of a tab control inside one (its owner is
// then the dialog that holds the tab control). Messages leave through the
// owner's mode: modal dialogs end at a push button, modeless ones post.
class DeclaredDialog : public QDialog {
 public:
  DeclaredDialog(int number, QWidget* parent, DeclaredDialog* owner = nullptr)
      : QDialog(parent), number(number), owner_(owner) {}
  // Escape and the close button count as Cancel of the whole dialog.
  void reject() override { top().press(dialog_cancel); }
  DeclaredDialog& top() { return owner_ ? owner_->top() : *this; }
  void press(int code);
  void field_changed(int id, int value2 = 0, int row = 0, int column = 0);
  void tab_changed(int tab, int page);
  const int number;
  // The push button Return and Enter press (0: OK) and that button, when
  // it is there and may be pressed.
  int default_id = 0;
  QPushButton* default_button() const;
  bool modeless = false;
  bool writing = false;  // the program is writing a field

 private:
  void post(Message m);
  // A page hands the keys it does not use to the dialog holding it, so
  // that Escape and Enter on a page's control act on the whole dialog.
  void keyPressEvent(QKeyEvent* e) override;
  DeclaredDialog* owner_;
};

DeclaredDialog* current_dialog();
// A control of the current dialog (its pages included) by identifier.
QWidget* field(int id);
// The program writes a control of the current dialog: no message.
template <class Write>
void put_field(Write write) {
  DeclaredDialog* d = current_dialog();
  if (!d) return;
  DeclaredDialog& t = d->top();
  const bool was = t.writing;
  t.writing = true;
  write();
  t.writing = was;
}

// The no-value state of reads (dialog_controls.cpp).
void set_no_value();

// A real put into a field or cell keeps the value beside the text it was
// shown as, so that a read of that same text gives the value back whole
// however few decimals the format shows; once the text is another (the
// user's edit, a string put), the text is what is read (dialog_controls.cpp).
// The record kept is put_real_data's: a field keeps it as the property
// put_real_property, a cell in its role put_real_role.
QVariant put_real_data(const QString& text, double value);
// The value of a field's or cell's text: none when it holds no number,
// the real put when it still shows that real's text.
std::optional<double> read_real(const QString& text, const QVariant& put);
inline constexpr const char* put_real_property = "put_real";

// A grid: its columns' kinds and combo entries; cells are items, combo
// cells combo boxes (grids.cpp).
class GridWidget : public QTableWidget {
 public:
  GridWidget(const std::vector<GridColumn>& columns, int rows, DeclaredDialog* dialog, int id);
  void set_rows(int rows);
  // The cell (column, row from 1), nullptr outside the grid.
  QTableWidgetItem* cell(int column, int row) const;
  ColumnKind kind(int column) const { return kinds_[column - 1]; }
  bool has_column(int column) const { return column >= 1 && column <= int(kinds_.size()); }
  void set_options(int column, const QStringList& entries);
  // Before the grid is shown: each column without a declared width as
  // wide as its header and its contents.
  void fit_columns();
  // Every shown column and up to shown_rows rows; the grid grows with its
  // dialog beyond that.
  QSize sizeHint() const override;
  static constexpr int shown_rows = 12;

 private:
  void fill_row(int row0);
  // A shown grid's column widened to a text written into it.
  void widen_for(QTableWidgetItem* item);
  std::vector<int> widths_;  // declared widths (0 none)
  std::vector<ColumnKind> kinds_;
  std::vector<QStringList> options_;
  DeclaredDialog* dialog_;
  int id_;
};

// A tree: its items by number (trees.cpp).
class TreeWidget : public QTreeWidget {
 public:
  TreeWidget(DeclaredDialog* dialog, int id);
  std::map<int, QTreeWidgetItem*> items;
  int next = 1;
  // The number of an item (0 for none).
  static int number_of(const QTreeWidgetItem* item);
};

// Marks a dialog shown for the program's own loop (the test driver reads it).
inline constexpr const char* own_loop_property = "klvr_own_loop";

// Item data roles of the layer's cells.
inline constexpr int cell_state_role = Qt::UserRole + 1;
inline constexpr int item_number_role = Qt::UserRole + 2;
inline constexpr int put_real_role = Qt::UserRole + 3;

}  // namespace gui::qt
