// Print jobs of drawn pages: the print dialog (or straight to a PDF file
// when one is named: "Print to file", and the tests), each page drawn in
// device pixels on a bitmap of the page's printable area at the printer's
// resolution (a target of gr_select and the px_ drawing), handed to the
// printer page by page.
#pragma once

#include <string>

namespace gui {

struct PrintJobOptions {
  std::string document;     // the job's name
  std::string output_file;  // a PDF written without a dialog when not empty
  int dpi = 600;            // of a PDF file
  // Paper in thousandths of an inch (Letter by default) and, of a PDF
  // file, its printable area's margins from the paper's edges in pixels.
  int paper_width = 8500, paper_height = 11000;
  int unprintable = 0;
  bool landscape = false;
  // The print dialog: what it offers (the platform's flag bits: 0x1 the
  // selection chosen, 0x2 page numbers chosen, 0x4 no selection, 0x8 no
  // page numbers, 0x10 collate, 0x20 print to file, 0x400 the default
  // printer without a dialog, 0x80000 and 0x100000 no print to file) and
  // the copies and pages shown; the user's choice comes back in them, and
  // a file chosen in output_file.
  int dialog_flags = 0x0C;
  int copies = 1, from_page = 0, to_page = 0;
};
// The page as the layer needs it, all in device pixels.
struct PrintPageGeometry {
  int dpi_x = 0, dpi_y = 0;
  int printable_width = 0, printable_height = 0;
  int offset_x = 0, offset_y = 0;
  int paper_width = 0, paper_height = 0;
};
// no_printer: the default printer asked for, and the print system has none.
enum class PrintStart { started, cancelled, failed, no_printer };
// Starts a job (one at a time): the dialog unless output_file is given.
PrintStart print_job_begin(PrintJobOptions& options, PrintPageGeometry& page);
// The bitmap of the current page (white at each new page).
int print_job_bitmap();
// Sends the page and starts the next; false when the printer failed.
bool print_job_next_page();
// Sends the page and starts the next one turned (or back upright); the
// page's new geometry.
bool print_job_turn_page(bool landscape, PrintPageGeometry& page);
// Sends the last page and ends the job; abort drops it instead.
bool print_job_end();
void print_job_abort();
bool print_job_running();

}  // namespace gui
