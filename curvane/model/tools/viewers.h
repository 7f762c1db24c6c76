// The outside viewers of the settings' "[SYSTEM APPLICATIONS]": the
// PostScript, bitmap, HP-GL, PDF and CIF viewers and the browser, each
// started without waiting on the file asked for or the one remembered;
// every failure one box, nothing started.
#pragma once

#include <string>
#include <string_view>

namespace curvane {

// The command line of an application on a file or address: a path
// written in quotes as written, another between double quotes, one blank,
// the file. The path without its quotes.
std::string viewer_command_line(std::string_view application, std::string_view file);
std::string unquoted_path(std::string_view application);

// After a graphics export ("BMP", "PS", "EPS", "HGL"): the question, and
// the viewer of the kind on OK.
void launch_appli(std::string_view kind);
void run_ps_viewer();
void run_bmp_viewer();
void run_hgl_viewer();
// "PDF", "POSTSCRIPT", "BITMAP", "HGL" or "CIF".
void run_viewer(std::string_view kind);
// A document of the suite's docs (then tutorials) folder in the PDF reader.
void run_pdf_reader(std::string_view document);
// A page of the suite by its key, or a web site's address, in the browser.
void launch_browser(std::string_view page);
// The user's web site k (1 to 5) of the settings' "[WEB SITES]" in the
// browser; nothing for a site without an address.
void launch_web_site(int k);
// The address of a page key: the suite's local pages in its docs folder,
// the others the address the settings' "[WEB SITES]" give that name, else
// the key itself (an address).
std::string browser_address(std::string_view page);

}  // namespace curvane
