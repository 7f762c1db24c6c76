// Printing with a paint context: the page rectangle inside the margins,
// the margins set by the program, the spooling dialog's width and the
// cancel of a running job (the next drawing call reports 0x50000 and only
// the first aborts the job).
#pragma once

#include <string>

#include "panelo/paint.h"

namespace panelo {

inline constexpr int print_aborted = 0x50000;

// The page of a printer: resolutions, printable size and offsets from the
// paper edge, paper size, all in device pixels; margins in thousandths of
// an inch (or, with millimetres, hundredths of a millimetre).
struct PrintPage {
  int dpi_x = 600, dpi_y = 600;
  int printable_width = 0, printable_height = 0;
  int offset_x = 0, offset_y = 0;
  int paper_width = 0, paper_height = 0;
  Rect margins;  // left, top, right, bottom
  bool millimetres = false;
};
// The printer page of printing contexts (set by the print job).
PrintPage& print_page();
// The area of the page inside the margins; position and next text at its
// top-left corner.
void SetPageRect(userpaint& ups);
// Margins given by the program (thousandths of an inch, or pixels with
// in_pixels), taken on the left and top edges (see the note in the
// source on right and bottom).
bool SET_PRINT_MARGINS(userpaint& ups, const Rect& margins, bool in_pixels, int* stat = nullptr);
// The spooling dialog's width in dialog units for a job name.
int spooling_dialog_width(int job_name_length);

// A print job on the context: to the printer chosen in the print dialog,
// or to a PDF file when output_file is given ("Print to file"); the first
// page open, the context's area the page inside the margins. False with
// status 0 when the dialog was cancelled.
struct StartPrintOptions {
  std::string job_name = "Panelo";
  std::string output_file;
  int dpi = 600;
  int paper_width = 8500, paper_height = 11000;  // thousandths of an inch
  int unprintable = 0;                           // pixels from each edge
};
bool start_print(userpaint& ups, const StartPrintOptions& options, int* stat = nullptr);
bool next_print_page(userpaint& ups, int* stat = nullptr);
bool end_print(userpaint& ups, int* stat = nullptr);

// The cancel of the spooling dialog: the flag and the abort (once).
bool print_abort_requested();
void request_print_abort();
void AbortPrint();
// How many times a job was aborted (tests).
int print_job_aborts();
void reset_print_abort();

}  // namespace panelo
