// Documents of the windowed programs: printing a text file, the help
// viewer of HTML pages and documents shown by the desktop's own viewer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {

enum class PrintResult {
  printed,
  cancelled,   // the user left the print dialog
  unreadable,  // the file could not be read (nothing was asked)
  failed,      // the printer (or the output file) could not be written
};
// Shows the print dialog for the text file, then prints it as plain text
// in a fixed-pitch font, page after page (the file's name is the job's
// name). Tabs are expanded to every eighth column; lines too long for the
// page are wrapped.
PrintResult print_text_file(std::string_view file);

// Shows an HTML page in the help window (a child window, opened on first
// use and reused after; its links are followed inside it). False when the
// file does not exist.
bool help_show(std::string_view file);
// The page the help window shows ("" when it is closed or hidden).
std::string help_page();
// Its handle (-1 when it was never opened).
int help_window();

// Hands a file to the desktop's viewer for its type (an HTML page to the
// browser, a PDF file to the PDF viewer) through the desktop's opener
// (xdg-open), which is given a few seconds to fail. False when the file
// does not exist, the opener is not installed or no viewer takes the file;
// reason (when given) then says which, naming the file. While recording
// (tests), the file's full path is only noted.
bool open_document(std::string_view file, std::string* reason = nullptr);
void record_documents(bool on);
std::vector<std::string> recorded_documents();

}  // namespace gui
