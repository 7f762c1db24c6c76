// The page set-up dialog: over Qt Print Support (a printer of the paper,
// margins and orientation given, shown in QPageSetupDialog, read back)
// when the print system has printers; without any (printing to files
// only, where Qt's dialog cannot be used) a declared dialog of the same
// values in the program's units.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/print_dialogs.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

constexpr int setup_dialog = 0x7F50;
// The order matters: the dialog fills its six numbers at paper_w + i and reads the margins at
// left_m + i. So 101 to 106 must stay in a row, with the margins left, top, right, bottom as in
// PageSetup's array.
enum : int { paper_w = 101, paper_h, left_m, top_m, right_m, bottom_m, portrait, landscape };

// Shows the values in the units they come in, with no conversion, and writes to s only after OK.
DialogAnswer declared_setup_dialog(PageSetup& s) {
  static const ControlDecl inch_controls[] = {
      {100, ControlKind::label, "Sizes in thousandths of an inch"},
      {paper_w, ControlKind::spin, "Paper width", 0, {}, 1, 100000},
      {paper_h, ControlKind::spin, "Paper height", 0, {}, 1, 100000},
      {left_m, ControlKind::spin, "Left margin", 0, {}, 0, 100000},
      {top_m, ControlKind::spin, "Top margin", 0, {}, 0, 100000},
      {right_m, ControlKind::spin, "Right margin", 0, {}, 0, 100000},
      {bottom_m, ControlKind::spin, "Bottom margin", 0, {}, 0, 100000},
      {portrait, ControlKind::radio, "Portrait", 1},
      {landscape, ControlKind::radio, "Landscape"},
      {dialog_ok, ControlKind::ok, "OK"},
      {dialog_cancel, ControlKind::cancel, "Cancel"}};
  // The static table is shared by all calls and stays as it is; the heading for millimetres goes
  // into a copy.
  ControlDecl controls[std::size(inch_controls)];
  std::copy(std::begin(inch_controls), std::end(inch_controls), controls);
  if (s.millimetres) controls[0].text = "Sizes in hundredths of a millimetre";
  // Loading another dialog changes the current one, so the caller's is remembered here and
  // selected again at the end; 0 means there was none.
  const int previous = dialog_current();
  dialog_load(DialogDecl{setup_dialog, "Page Setup", controls});
  const int values[] = {s.paper_width, s.paper_height, s.margins[0], s.margins[1], s.margins[2], s.margins[3]};
  for (int i = 0; i < 6; ++i) dialog_put_integer(paper_w + i, values[i]);
  // The radio value counts from 1 within the group: 1 is portrait, 2 landscape. The reading below
  // relies on the same numbers.
  dialog_put_radio(portrait, s.landscape ? 2 : 1);
  const int answer = dialog_show_modal();
  // The controls are read before the dialog is unloaded.
  if (answer == dialog_ok) {
    s.paper_width = dialog_get_integer(paper_w);
    s.paper_height = dialog_get_integer(paper_h);
    for (int i = 0; i < 4; ++i) s.margins[i] = dialog_get_integer(left_m + i);
    s.landscape = dialog_get_radio(portrait) == 2;
  }
  dialog_unload(setup_dialog);
  if (previous) dialog_select(previous);
  return answer == dialog_ok ? DialogAnswer::confirmed : DialogAnswer::cancelled;
}

}  // namespace

// Changes s only when the dialog is accepted; a failure or a cancel leaves it as it was.
DialogAnswer page_setup_dialog(PageSetup& s) {
  if (!init()) return DialogAnswer::failed;
  if (QPrinterInfo::availablePrinters().isEmpty()) return declared_setup_dialog(s);
  // Hundredths of a millimetre give 100, so 21000 is 210 mm; thousandths of an inch give about
  // 39.37, so 8500 is 215.9 mm.
  const double per_mm = s.millimetres ? 100.0 : 1000.0 / 25.4;  // setup units per millimetre
  QPrinter printer(QPrinter::HighResolution);
  // With FuzzyMatch a size close to a standard one becomes that standard size, so the size read
  // back may differ slightly from the one given.
  printer.setPageSize(QPageSize(QSizeF(s.paper_width / per_mm, s.paper_height / per_mm), QPageSize::Millimeter,
                                "Paper", QPageSize::FuzzyMatch));
  printer.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(s.margins[0] / per_mm, s.margins[1] / per_mm, s.margins[2] / per_mm,
                                   s.margins[3] / per_mm),
                         QPageLayout::Millimeter);
  QPageSetupDialog dialog(&printer, parent_widget());
  if (dialog.exec() != QDialog::Accepted) return DialogAnswer::cancelled;
  const QPageLayout layout = printer.pageLayout();
  // The page size is the upright sheet whatever the orientation: paper of 8500 by 11000 keeps that
  // width and height in landscape, and only the flag tells that it is turned.
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  // Rounded, not cut off: 215.9 mm times 39.37 may come out a hair under 8500, and a plain cast
  // would then make it 8499.
  const auto units = [per_mm](double mm) { return static_cast<int>(std::lround(mm * per_mm)); };
  s.paper_width = units(paper.width());
  s.paper_height = units(paper.height());
  s.margins[0] = units(m.left());
  s.margins[1] = units(m.top());
  s.margins[2] = units(m.right());
  s.margins[3] = units(m.bottom());
  s.landscape = layout.orientation() == QPageLayout::Landscape;
  return DialogAnswer::confirmed;
}

}  // namespace gui
