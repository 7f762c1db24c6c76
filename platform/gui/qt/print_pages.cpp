// Print jobs of drawn pages over Qt Print Support: the page bitmap drawn
// by the layer's pixel drawing, painted onto the printer's page at its
// resolution (one device pixel per bitmap pixel).
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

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

PrintStart print_job_begin(const PrintJobOptions& o, PrintPageGeometry& page) {
  init();
  flush_text();
  if (job) return PrintStart::failed;
  auto j = std::make_unique<Job>();
  j->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& p = *j->printer;
  p.setDocName(qs(o.document));
  // The orientation and resolution hold for the dialog's printer too (a
  // PDF chosen there; a printer's own driver may keep its resolution).
  p.setResolution(o.dpi);
  p.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!o.output_file.empty()) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(qs(o.output_file));
    p.setPageSize(QPageSize(QSizeF(o.paper_width / 1000.0, o.paper_height / 1000.0), QPageSize::Inch, "Paper",
                            QPageSize::ExactMatch));
    p.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const double m = o.unprintable * 72.0 / o.dpi;  // points
    p.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);
  } else {
    QPrintDialog dialog(&p, parent_widget());
    if (dialog.exec() != QDialog::Accepted) return PrintStart::cancelled;
  }
  j->painter = std::make_unique<QPainter>();
  if (!j->painter->begin(&p)) return PrintStart::failed;
  const QRect paper = p.pageLayout().fullRectPixels(p.resolution());
  const QRect printable = p.pageLayout().paintRectPixels(p.resolution());
  page.dpi_x = page.dpi_y = p.resolution();
  page.paper_width = paper.width();
  page.paper_height = paper.height();
  page.printable_width = printable.width();
  page.printable_height = printable.height();
  page.offset_x = printable.left();
  page.offset_y = printable.top();
  j->width = printable.width();
  j->height = printable.height();
  job = std::move(j);
  new_page_bitmap();
  return PrintStart::started;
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
