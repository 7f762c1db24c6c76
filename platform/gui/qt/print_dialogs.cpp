// The page set-up dialog over Qt Print Support: a printer of the paper,
// margins and orientation given, shown in QPageSetupDialog, read back.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

#include "platform/gui/gui.h"
#include "platform/gui/print_dialogs.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

DialogAnswer page_setup_dialog(PageSetup& s) {
  if (!init()) return DialogAnswer::failed;
  const double per_mm = s.millimetres ? 100.0 : 1000.0 / 25.4;  // setup units per millimetre
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QSizeF(s.paper_width / per_mm, s.paper_height / per_mm), QPageSize::Millimeter,
                                "Paper", QPageSize::FuzzyMatch));
  printer.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(s.margins[0] / per_mm, s.margins[1] / per_mm, s.margins[2] / per_mm,
                                   s.margins[3] / per_mm),
                         QPageLayout::Millimeter);
  QPageSetupDialog dialog(&printer, parent_widget());
  if (dialog.exec() != QDialog::Accepted) return DialogAnswer::cancelled;
  const QPageLayout layout = printer.pageLayout();
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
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
