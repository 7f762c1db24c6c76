/*
 * Starts the outside programs that show a file or a web page. A file viewer's run settles the
 * file, from a remembered name or the open dialog, checks that the application in the settings
 * exists, then builds its command line for the spawn hook; the browser does the same with an
 * address worked out from a page key. Settings, remembered names and current_file_name are shared
 * globals, and current_file_name can change even when a later check stops the launch.
 */
#include "curvane/model/tools/viewers.h"

#include <array>
#include <optional>

#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/system_helpers.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

const std::string caption = "Curvane message: ";

// The two quotes need not be the same character. The length test keeps a lone quote from counting
// as both ends, so unquoted_path never takes size - 2 below zero.
bool quoted_path(std::string_view p) {
  return p.size() >= 2 && (p.front() == '"' || p.front() == '\'') && (p.back() == '"' || p.back() == '\'');
}

// The application's file exists; else its box.
bool application_found(const std::string& application) {
  // Quotes belong to the command line and not to the file's name, so they come off for the test;
  // the box shows the setting with them still on.
  if (rt::file_exists(unquoted_path(application))) return true;
  message_box(std::string(rt::trim(application)) + " doesn't exist !", caption);
  return false;
}

// Without a spawn hook nothing happens and no box tells of it.
void start(const std::string& application, std::string_view file) {
  if (process_hooks.spawn) process_hooks.spawn(viewer_command_line(application, file), "");
}

// The open dialog with its filter in the working directory; the file chosen
// becomes the current file.
bool ask_file(std::string_view description, std::string_view pattern, std::string_view title) {
  // Set before the hook is tested, so the filter stays changed even when the dialog is cancelled
  // or there is no hook.
  file_filter = {std::string(description), std::string(pattern)};
  if (!command_hooks.select_open_file) return false;
  const auto chosen = command_hooks.select_open_file("", title);
  if (!chosen) return false;
  current_file_name = *chosen;
  return true;
}

bool blank(std::string_view s) { return rt::trim(s).empty(); }

struct Viewer_Kind {
  std::string_view kind;
  // Points at the setting itself, so the table holds no copy of the application's path.
  std::string* application;
  std::string_view description, pattern;
};

}  // namespace

std::string unquoted_path(std::string_view application) {
  const std::string left = rt::adjustl(application);
  std::string s(rt::trim(left));
  if (quoted_path(s)) s = s.substr(1, s.size() - 2);
  return s;
}

std::string viewer_command_line(std::string_view application, std::string_view file) {
  const std::string p(rt::trim(rt::adjustl(application)));
  // Blanks around both parts are dropped: application " /opt/view " and file "a.ps " give
  // "/opt/view" in its quotes, one blank, then a.ps. The file gets no quotes here.
  return (quoted_path(p) ? p : curvane::quoted(p)) + " " + std::string(rt::trim(file));
}

void launch_appli(std::string_view kind) {
  // "PS", "EPS" and every kind other than "BMP" and "HGL" fall to the PostScript question, and
  // below to the PostScript viewer.
  std::string_view question = kind == "BMP" ? "Launch the BMP viewer ?"
                              : kind == "HGL" ? "Launch the HGL viewer ?"
                                              : "Launch the PostScript viewer ?";
  if (message_box(question, "Curvane", box_yes_no) != answer_yes) return;
  if (kind == "BMP") run_bmp_viewer();
  else if (kind == "HGL") run_hgl_viewer();
  else run_ps_viewer();
}

void run_ps_viewer() {
  // With no viewer defined the box is shown but the file is still chosen, so current_file_name
  // gets set and only the start is left out. A viewer that is defined but not found stops
  // everything before the file is asked for.
  const bool defined = !blank(system_PS_viewer);
  if (!defined) message_box(" No PostScript viewer defined in the Curvane.Set file!", caption);
  else if (!application_found(system_PS_viewer)) return;
  if (blank(scroll_name.ps)) {
    if (!ask_file("PostScript file", "*.PS;*.EPS", "Select a PostScript file:")) return;
  } else {
    current_file_name = std::string(rt::trim(scroll_name.ps));
  }
  if (defined) start(system_PS_viewer, current_file_name);
}

namespace {

// The file comes first here, unlike in run_ps_viewer: current_file_name is already set when the
// application turns out to be undefined or not found. A file picked in the dialog is not written
// back to remembered.
void bitmap_or_hgl(std::string& remembered, std::string& application, std::string_view description,
                   std::string_view pattern, std::string_view title, std::string_view none) {
  if (blank(remembered)) {
    if (!ask_file(description, pattern, title)) return;
  } else {
    current_file_name = std::string(rt::trim(remembered));
  }
  if (blank(application)) {
    message_box(none, caption);
    return;
  }
  if (!application_found(application)) return;
  start(application, current_file_name);
}

}  // namespace

void run_bmp_viewer() {
  bitmap_or_hgl(scroll_name.bmp, system_BMP_viewer, "Bitmap file", "*.BMP", "Select a BITMAP file:",
                " No BMP viewer defined in the Curvane.Set file!");
}

void run_hgl_viewer() {
  bitmap_or_hgl(scroll_name.hgl, system_HGL_viewer, "HGL file", "*.HGL", "Select a HGL file:",
                " No HGL viewer defined in the Curvane.Set file!");
}

// The kind must match a table entry exactly, so "BMP" or "pdf" finds nothing and returns without a
// box.
void run_viewer(std::string_view kind) {
  const std::array<Viewer_Kind, 5> kinds{{{"PDF", &system_PDF_reader, "PDF file", "*.pdf"},
                                          {"POSTSCRIPT", &system_PS_viewer, "PostScript file", "*.PS;*.EPS"},
                                          {"BITMAP", &system_BMP_viewer, "Bitmap file", "*.BMP"},
                                          {"HGL", &system_HGL_viewer, "HGL file", "*.HGL"},
                                          {"CIF", &system_CIF_viewer, "CIF file", "*.CIF"}}};
  const Viewer_Kind* v = nullptr;
  for (const auto& k : kinds)
    if (k.kind == kind) v = &k;
  if (!v) return;
  if (kind == "CIF") {
    const std::string pcr(rt::trim(file_name.PCR));
    if (const auto dot = pcr.rfind('.'); dot != std::string::npos) {
      // The CIF file is taken to lie beside the PCR file: "run/a.pcr" is cut after its last dot to
      // "run/a." and becomes "run/a.CIF". A name without a dot leaves both names as they were.
      scroll_name.selected = current_file_name = pcr.substr(0, dot + 1) + "CIF";
    }
  }
  if (blank(*v->application)) {
    message_box(" Please define a " + std::string(kind) + " viewer in the Curvane.set file!", caption);
    return;
  }
  if (!application_found(*v->application)) return;
  // The dialog opens only when no file is selected. With one selected, a current_file_name that is
  // not blank wins over it; the selected name serves only to fill a blank one.
  if (blank(scroll_name.selected)) {
    if (!ask_file(v->description, v->pattern, "Select a " + std::string(kind) + " file:")) return;
  } else if (blank(current_file_name)) {
    current_file_name = std::string(rt::trim(scroll_name.selected));
  }
  start(*v->application, current_file_name);
}

void run_pdf_reader(std::string_view document) {
  const std::string path = suite_document_path(document, true);
  if (!rt::file_exists(path)) {
    message_box(path + " doesn't exist !", caption);
    return;
  }
  // From here the document stays the current file even if no reader can be started.
  current_file_name = path;
  if (blank(system_PDF_reader)) {
    message_box(" No PDF reader defined in the Curvane.Set file!", caption);
    return;
  }
  if (!application_found(system_PDF_reader)) return;
  start(system_PDF_reader, path);
}

// Keys are compared exactly, case included, and a local page is found before a web site of the
// same name.
std::string browser_address(std::string_view page) {
  const std::string key(rt::trim(rt::adjustl(page)));
  for (const char* local : {"Tessaro_news.htm", "curvane_news.htm", "tsx_frame.htm", "normode.htm", "reduxa.htm"})
    if (key == local) return std::string(rt::trim(tessaro_path_name)) + "/docs/" + key;
  // The web pages come from the settings' list of web sites, by name.
  for (int i = 1; i <= nb_web_sites && i <= web_site_name.size(); ++i)
    if (rt::trim(rt::adjustl(web_site_name(i))) == key) return std::string(rt::trim(rt::adjustl(web_site_address(i))));
  return key;
}

void launch_browser(std::string_view page) {
  const bool defined = !blank(system_browser);
  if (defined && !application_found(system_browser)) return;
  const std::string address = browser_address(page);
  if (!defined) {
    message_box(" No browser defined in the Curvane.Set file!", caption);
    return;
  }
  start(system_browser, address);
}

// An unknown id gives an empty view; the others look into the constant table and so stay valid.
std::string_view web_item_page(int id) {
  for (const Web_Item& w : web_items)
    if (w.id == id) return w.page;
  return {};
}

bool web_item_has_address(int id) {
  // The user's sites have no page key, so their number comes from the id: 1133 is site 1 and 1137
  // is site 5.
  if (id >= 1133 && id <= 1137) {
    const int k = id - 1132;
    return k <= nb_web_sites && k <= web_site_address.size() && !rt::trim(rt::adjustl(web_site_address(k))).empty();
  }
  const std::string_view page = web_item_page(id);
  if (page.empty()) return false;
  const std::string address = browser_address(page);
  // browser_address returns an unknown key unchanged, so an address equal to the page means
  // nothing was found: "tsxs" with no site of that name gives false. A local page comes back as a
  // path, which must exist.
  return address.find("://") != std::string::npos || (address != page && rt::file_exists(address));
}

void launch_web_site(int k) {
  if (k < 1 || k > nb_web_sites || k > web_site_address.size()) return;
  // The address then passes through browser_address as a key, which returns it as it is unless it
  // equals a local page or a site's name.
  const std::string address(rt::trim(rt::adjustl(web_site_address(k))));
  if (!address.empty()) launch_browser(address);
}

}  // namespace curvane
