// The page rectangle, the program's margins and the cancel of print jobs.
#include "panelo/paint_print.h"

#include <algorithm>

#include "panelo/errors.h"
#include "panelo/paint_units.h"
#include "platform/gui/graphics.h"
#include "platform/gui/print_pages.h"

namespace panelo {

namespace {

int abort_word = 0;
int aborts = 0;

}  // namespace

PrintPage& print_page() {
  static PrintPage p;
  return p;
}

void SetPageRect(userpaint& ups) {
  const PrintPage& p = print_page();
  ups.dpi_x = p.dpi_x;
  ups.dpi_y = p.dpi_y;
  SetLogPixel(ups);
  Rect m;
  if (p.millimetres) {
    m.left = static_cast<int>(p.margins.left * ups.mm_x * 0.01f);
    m.right = static_cast<int>(p.margins.right * ups.mm_x * 0.01f);
    m.top = static_cast<int>(p.margins.top * ups.mm_y * 0.01f);
    m.bottom = static_cast<int>(p.margins.bottom * ups.mm_y * 0.01f);
  } else {
    m.left = p.margins.left * ups.dpi_x / 1000;
    m.right = p.margins.right * ups.dpi_x / 1000;
    m.top = p.margins.top * ups.dpi_y / 1000;
    m.bottom = p.margins.bottom * ups.dpi_y / 1000;
  }
  Rect a;
  a.left = std::max(m.left - p.offset_x, 0);
  a.top = std::max(m.top - p.offset_y, 0);
  a.right = std::min(p.printable_width, p.paper_width - m.right - p.offset_x);
  a.bottom = std::min(p.printable_height, p.paper_height - m.bottom - p.offset_y);
  ups.area = a;
  ups.position = ups.next_text = Point{a.left, a.top};
}

bool SET_PRINT_MARGINS(userpaint& ups, const Rect& margins, bool in_pixels, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_PRINT_MARGINS")) return false;
  SetLogPixel(ups);
  Rect m = margins;
  if (in_pixels) {
    m.left = margins.left * 1000 / ups.dpi_x;
    m.right = margins.right * 1000 / ups.dpi_x;
    m.top = margins.top * 1000 / ups.dpi_y;
    m.bottom = margins.bottom * 1000 / ups.dpi_y;
  }
  SetPageRect(ups);
  const PrintPage& p = print_page();
  const int left = m.left * ups.dpi_x / 1000, top = m.top * ups.dpi_y / 1000;
  // The right and bottom margins are converted but, as the routine has
  // always done, do not move the right and bottom edges: those stay where
  // the page set-up's margins put them. Taking the paper less twice the
  // printing offsets there would give a page wider than the printable
  // area on most printers, so the page rectangle's edges are kept.
  ups.area.left = std::max(left - p.offset_x, ups.area.left);
  ups.area.top = std::max(top - p.offset_y, ups.area.top);
  ups.position = ups.next_text = Point{ups.area.left, ups.area.top};
  return true;
}

int spooling_dialog_width(int job_name_length) { return (std::max(job_name_length, 20) + 3) * 4; }

bool print_abort_requested() { return abort_word != 0; }
void request_print_abort() { abort_word = 1; }
void AbortPrint() {
  // The document is aborted once; later calls find it gone.
  if (abort_word == 1) {
    ++aborts;
    abort_word = 2;
    gui::print_job_abort();
  }
}

namespace {

// The context on the job's page bitmap, its area the page rectangle.
void on_page(userpaint& ups) {
  ups.target = gui::print_job_bitmap();
  ups.dc = 1;
  ups.origin = Point{0, 0};
  SetPageRect(ups);
}

}  // namespace

bool start_print(userpaint& ups, const StartPrintOptions& o, int* stat) {
  init_stat(stat);
  reset_print_abort();
  gui::PrintJobOptions j;
  j.document = o.job_name;
  j.output_file = o.output_file;
  j.dpi = o.dpi;
  j.paper_width = o.paper_width;
  j.paper_height = o.paper_height;
  j.unprintable = o.unprintable;
  gui::PrintPageGeometry g;
  const gui::PrintStart r = gui::print_job_begin(j, g);
  if (r == gui::PrintStart::cancelled) return false;
  if (r != gui::PrintStart::started) {
    panelo_error(stat, "Unable to start the print document");
    return false;
  }
  PrintPage& p = print_page();
  p.dpi_x = g.dpi_x;
  p.dpi_y = g.dpi_y;
  p.printable_width = g.printable_width;
  p.printable_height = g.printable_height;
  p.offset_x = g.offset_x;
  p.offset_y = g.offset_y;
  p.paper_width = g.paper_width;
  p.paper_height = g.paper_height;
  clear_context(ups);
  ups.print_flags = 0x2;
  on_page(ups);
  return true;
}

bool next_print_page(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "NEXT_PRINT_PAGE")) return false;
  if (abort_word) return false;
  if (!gui::print_job_next_page()) {
    panelo_error(stat, "NEXT_PRINT_PAGE failed");
    return false;
  }
  on_page(ups);
  return true;
}

bool end_print(userpaint& ups, int* stat) {
  init_stat(stat);
  ups.print_flags &= ~0x2u;
  const bool cancelled = abort_word != 0;
  if (CheckPaint(stat, ups, "C_END_PRINT")) {
    if (!cancelled) gui::print_job_abort();
    return false;
  }
  ups.dc = 0;
  TerminateUPS(ups);
  if (cancelled) return true;
  if (!gui::print_job_end()) {
    panelo_error(stat, "END_PRINT failed");
    return false;
  }
  return true;
}
int print_job_aborts() { return aborts; }
void reset_print_abort() {
  abort_word = 0;
  aborts = 0;
}

}  // namespace panelo
