// Print jobs of drawn pages over Qt Print Support: the page bitmap drawn
// by the layer's pixel drawing, painted onto the printer's page at its
// resolution (one device pixel per bitmap pixel).
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include <memory>

#include "platform/gui/graphics.h"
#include "platform/gui/print_pages.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

struct Job {
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  int bitmap = 0;
  int width = 0, height = 0;
};
std::unique_ptr<Job> job;

void new_page_bitmap() {
  if (job->bitmap) bitmap_destroy(job->bitmap);
  job->bitmap = bitmap_create(job->width, job->height);
}

void send_page() {
  const Image img = grab(job->bitmap);
  QImage q(img.width, img.height, QImage::Format_RGB32);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) q.setPixel(x, y, 0xff000000u | img.at(x, y));
  // The painter's origin is the printable area's top-left corner.
  job->painter->drawImage(QPoint(0, 0), q);
}

}  // namespace

namespace {

void read_geometry(QPrinter& p, PrintPageGeometry& page) {
  const QRect paper = p.pageLayout().fullRectPixels(p.resolution());
  const QRect printable = p.pageLayout().paintRectPixels(p.resolution());
  page.dpi_x = page.dpi_y = p.resolution();
  page.paper_width = paper.width();
  page.paper_height = paper.height();
  page.printable_width = printable.width();
  page.printable_height = printable.height();
  page.offset_x = printable.left();
  page.offset_y = printable.top();
}

void set_paper(QPrinter& p, const PrintJobOptions& o) {
  p.setPageSize(QPageSize(QSizeF(o.paper_width / 1000.0, o.paper_height / 1000.0), QPageSize::Inch, "Paper",
                          QPageSize::FuzzyMatch));
  p.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// A PDF file: the paper given, its unprintable margins, the resolution.
void to_pdf(QPrinter& p, const PrintJobOptions& o) {
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(qs(o.output_file));
  p.setResolution(o.dpi);
  const double m = o.unprintable * 72.0 / o.dpi;  // points
  p.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);
}

// The print dialog with what the flags offer; false when cancelled.
bool run_print_dialog(QPrinter& p, PrintJobOptions& o) {
  const int f = o.dialog_flags;
  QPrintDialog dialog(&p, parent_widget());
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
  if (!(f & 0x4)) options |= QAbstractPrintDialog::PrintSelection;
  if (!(f & 0x8)) options |= QAbstractPrintDialog::PrintPageRange;
  if (!(f & 0x180000)) options |= QAbstractPrintDialog::PrintToFile;
  options |= QAbstractPrintDialog::PrintCollateCopies;
  dialog.setOptions(options);
  if ((f & 0x1) && !(f & 0x4)) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  else if ((f & 0x2) && !(f & 0x8))
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
  if (o.from_page > 0 || o.to_page > 0) dialog.setFromTo(std::max(1, o.from_page), std::max(1, o.to_page));
  p.setCopyCount(std::max(1, o.copies));
  p.setCollateCopies((f & 0x10) != 0);
  if (dialog.exec() != QDialog::Accepted) return false;
  o.copies = p.copyCount();
  o.from_page = p.fromPage();
  o.to_page = p.toPage();
  o.dialog_flags &= ~0x33;
  if (p.printRange() == QPrinter::Selection) o.dialog_flags |= 0x1;
  if (p.printRange() == QPrinter::PageRange) o.dialog_flags |= 0x2;
  if (p.collateCopies()) o.dialog_flags |= 0x10;
  if (p.outputFormat() == QPrinter::PdfFormat) {
    // Printed to a file: the program's paper (choosing the file printer
    // puts the dialog's default paper in its place), at the file's
    // resolution, without margins.
    o.dialog_flags |= 0x20;
    o.output_file = p.outputFileName().toStdString();
    set_paper(p, o);
    p.setResolution(o.dpi);
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  }
  return true;
}

}  // namespace

PrintStart print_job_begin(PrintJobOptions& o, PrintPageGeometry& page) {
  init();
  flush_text();
  if (job) return PrintStart::failed;
  auto j = std::make_unique<Job>();
  j->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& p = *j->printer;
  p.setDocName(qs(o.document));
  set_paper(p, o);
  if (!o.output_file.empty()) {
    to_pdf(p, o);
  } else if (o.dialog_flags & 0x400) {
    // The default printer: none when the print system has none.
    if (QPrinterInfo::defaultPrinter().isNull()) return PrintStart::no_printer;
  } else if (!run_print_dialog(p, o)) {
    return PrintStart::cancelled;
  }
  j->painter = std::make_unique<QPainter>();
  if (!j->painter->begin(&p)) return PrintStart::failed;
  // The pages are pictures of lines one pixel wide: a PDF keeps them
  // exactly (by default Qt compresses a page's image as JPEG).
  j->painter->setRenderHint(QPainter::LosslessImageRendering);
  read_geometry(p, page);
  j->width = page.printable_width;
  j->height = page.printable_height;
  job = std::move(j);
  new_page_bitmap();
  return PrintStart::started;
}

bool print_job_turn_page(bool landscape, PrintPageGeometry& page) {
  if (!job) return false;
  send_page();
  job->printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!job->printer->newPage()) return false;
  read_geometry(*job->printer, page);
  job->width = page.printable_width;
  job->height = page.printable_height;
  new_page_bitmap();
  return true;
}

int print_job_bitmap() { return job ? job->bitmap : 0; }
bool print_job_running() { return job != nullptr; }

bool print_job_next_page() {
  if (!job) return false;
  send_page();
  if (!job->printer->newPage()) return false;
  new_page_bitmap();
  return true;
}

bool print_job_end() {
  if (!job) return false;
  send_page();
  const bool ok = job->painter->end();
  bitmap_destroy(job->bitmap);
  const bool written = job->printer->outputFileName().isEmpty() || QFileInfo::exists(job->printer->outputFileName());
  job.reset();
  return ok && written;
}

void print_job_abort() {
  if (!job) return;
  job->printer->abort();
  job->painter->end();
  bitmap_destroy(job->bitmap);
  job.reset();
}

}  // namespace gui
