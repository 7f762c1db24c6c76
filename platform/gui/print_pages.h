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
  int dpi = 600;            // of a PDF file (one named here or in the dialog)
  // Paper of a PDF file in thousandths of an inch (Letter by default) and
  // its printable area's margins from the paper's edges in pixels.
  int paper_width = 8500, paper_height = 11000;
  int unprintable = 0;
  bool landscape = false;   // the dialog opens with it too
};
// The page as the layer needs it, all in device pixels.
struct PrintPageGeometry {
  int dpi_x = 0, dpi_y = 0;
  int printable_width = 0, printable_height = 0;
  int offset_x = 0, offset_y = 0;
  int paper_width = 0, paper_height = 0;
};
enum class PrintStart { started, cancelled, failed };
// Starts a job (one at a time): the dialog unless output_file is given.
PrintStart print_job_begin(const PrintJobOptions& options, PrintPageGeometry& page);
// The bitmap of the current page (white at each new page).
int print_job_bitmap();
// Sends the page and starts the next; false when the printer failed.
bool print_job_next_page();
// Sends the last page and ends the job; abort drops it instead.
bool print_job_end();
void print_job_abort();
bool print_job_running();

}  // namespace gui
