// The outside viewers of the settings' "[SYSTEM APPLICATIONS]": the
// PostScript, bitmap, HP-GL, PDF and CIF viewers and the browser, each
// started without waiting on the file asked for or the one remembered;
// every failure one box, nothing started.
#pragma once

#include <array>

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
// The Help menu's web items and the page key each opens.
struct Web_Item {
  int id;
  std::string_view page;
};
inline constexpr std::array<Web_Item, 7> web_items{{{1121, "tsxs_news_web"},
                                                    {1126, "curvane.htm"},
                                                    {1127, "download_curvane"},
                                                    {1128, "tsxs"},
                                                    {1129, "download_tsxs"},
                                                    {1131, "ccp14"},
                                                    {1132, "iucr_powder"}}};
// The page key of web item id ("" for none).
std::string_view web_item_page(int id);
// Whether a web item has somewhere to go: its page a local page of the
// suite that exists, or an address (holding "://") that the settings'
// "[WEB SITES]" give; the user's sites 1133 to 1137 when theirs has an
// address. The others are greyed: the suite has no web site of its own.
bool web_item_has_address(int id);

}  // namespace curvane
