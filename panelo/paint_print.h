// Printing with a paint context: the page rectangle inside the margins,
// the margins set by the program, the spooling dialog's width and the
// cancel of a running job (the next drawing call reports 0x50000 and only
// the first aborts the job).
#pragma once

#include <optional>
#include <string>

#include "panelo/paint.h"

namespace gui {
struct PrintPageGeometry;
}

namespace panelo {

inline constexpr int print_aborted = 0x50000;
// The print dialog's error when the default printer is asked for and there is none.
inline constexpr int no_default_printer = 0x1008;

// The page of a printer: resolutions, printable size and offsets from the
// paper edge, paper size, all in device pixels; and the page set-up:
// paper size, margins and minimum margins in thousandths of an inch (or,
// with millimetres, hundredths of a millimetre), the orientation.
struct PrintPage {
  int dpi_x = 600, dpi_y = 600;
  int printable_width = 0, printable_height = 0;
  int offset_x = 0, offset_y = 0;
  int paper_width = 0, paper_height = 0;
  Rect margins;  // left, top, right, bottom
  bool millimetres = false;
  int paper_size[2] = {8500, 11000};
  Rect min_margins;
  bool landscape = false;
};
// The printer page of printing contexts (set by the print job and the page set-up).
PrintPage& print_page();
// The device part of it from the job's page.
void take_print_page(const gui::PrintPageGeometry& page);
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
// page open, the context's area the page inside the margins; the modeless
// spooling dialog shown, whose button cancels the job. False with status
// 0 when the dialog was cancelled.
//
// flags (the print dialog's) are kept to the allowed bits and written
// back. The paper of a file job: paper_width and paper_height
// (thousandths of an inch), else the page set-up's.
struct StartPrintOptions {
  std::string job_name{};  // else the main window's title
  std::string output_file{};
  int* flags = nullptr;
  std::optional<bool> landscape{};
  int dpi = 600;
  int paper_width = 0, paper_height = 0;
  int unprintable = 0;  // pixels from each edge
};
bool start_print(userpaint& ups, const StartPrintOptions& options, int* stat = nullptr);
bool next_print_page(userpaint& ups, int* stat = nullptr);
bool end_print(userpaint& ups, int* stat = nullptr);
// The print dialog's flags the layer takes: selection, page numbers, no
// selection, no page numbers, collate, print to file, no warning, the
// default printer, no print to file (disabled, hidden).
inline constexpr int print_dialog_allowed = 0x1804BF;

// The spooling dialog of the running job (its number among platform/gui's
// dialogs) and the abort procedure of drawing calls on printer contexts:
// the waiting messages dispatched, a press of the dialog's button taken
// as the cancel.
inline constexpr int spooling_dialog = 0x7F51;
void AbortProc();

// The page set-up dialog (margins, paper, orientation; true unless the
// dialog failed: a cancel keeps the values); flags, when given and not 0,
// are the dialog's (plus 0x100, no orientation choice) and receive the
// flags it ran with.
bool page_setup_dialog(int* flags = nullptr, std::optional<bool> landscape = {}, int* stat = nullptr);

// The print settings of the dialogs: copies and pages.
struct PrintSettings {
  int copies = 1, from_page = 0, to_page = 0;
};
PrintSettings& print_settings();

// What a page holds (with a context: lines and columns of the font given,
// else selected, in its area) and the page set-up and print settings.
struct PageData {
  int* lines = nullptr;
  int* columns_widest = nullptr;
  int* columns = nullptr;
  int* copies = nullptr;
  int* from_page = nullptr;
  int* to_page = nullptr;
  int* paper_size = nullptr;   // 2 values
  int* margins = nullptr;      // 4
  int* min_margins = nullptr;  // 4
  int* landscape = nullptr;
};
bool get_page_data(userpaint* ups, std::optional<int> font, const PageData& data, int* stat = nullptr);
struct SetPageData {
  std::optional<int> copies{}, from_page{}, to_page{}, millimetres{};
  const int* paper_size = nullptr;
  const int* margins = nullptr;
  const int* min_margins = nullptr;
  std::optional<int> landscape{};
};
bool set_page_data(userpaint* ups, const SetPageData& data, int* stat = nullptr);

// The cancel of the spooling dialog: the flag and the abort (once).
bool print_abort_requested();
void request_print_abort();
void AbortPrint();
// How many times a job was aborted (tests).
int print_job_aborts();
void reset_print_abort();

}  // namespace panelo
