// crv_generic_graphics: the generic-graphics window, its loop and its
// commands, and the hard copy of its chart (PostScript export, printing).
#include "curvix/screens/generic/generic_main.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "curvix/screens/generic/generic_charts.h"
#include "curvix/model/generic/generic_graph.h"
#include "curvix/screens/generic/generic_seq.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/preferences/preferences_dialog.h"
#include "curvix/screens/generic/resources_generic.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/plain/hardcopy.h"
#include "platform/gui/print_pages.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace gi = generic_ids;

namespace {

// The size given here also serves the hard copies: with the window closed, PostScript and EMF
// export fall back on 1000 by 600 instead of the pane's size.
constexpr Child_Window_Decl generic_decl{"Generic Graphics on Curvane", 1000, 600, generic_menu, generic_toolbar};

// The window's picture: the chart, or the title screen without curves.
void picture() {
  // Every drawing path, on screen or in a hard copy, goes through this test, so setting nplots to
  // 0, as a failed .seq import does, is enough to bring the title screen back at the next redraw.
  if (generic_graph.nplots < 1)
    genericgraphics_title_chart();
  else
    genericgraphics_draw_chart();
}

void show_file() {
  std::string name(generic_graph.data_file.trimmed());
  // Both separators count, so "C:\data/run.gdf" is shown as "run.gdf"; a name without a separator
  // is shown whole.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  child_window_status(generic_window, 2, name);
}

// The parse flag reaches the .seq reader alone, where false means that kept tables may be reused;
// a .gdf file is read again on every call. An extension of neither kind reports an error and gives
// status 1, which keeps the callers from redrawing.
void read_by_extension(std::string_view name, bool parse, int& status) {
  const std::string ext = generic_extension(name);
  if (ext == ".gdf") {
    read_gdf_file(name, status);
  } else if (ext == ".seq") {
    read_seq_file(name, parse, status);
  } else {
    klvr_message_windows::error_box("Incompatible format for Graphics representation!");
    status = 1;
  }
}

// Both go together because the import's block positions are line numbers into text_lines. With
// them gone, a later .seq read without parse finds nothing kept and parses the file afresh.
void release_tables() {
  release_seq_import();
  generic_graph.text_lines.release();
}

// The hard copy's defaults.
int hardcopy_bitmap = 0;
// Kept from begin to end, because default_end takes no arguments and has to know which target to
// finish and which file to write.
int hardcopy_device = 0;
std::string hardcopy_file;

// Device 2 draws into an off-screen bitmap that default_end turns into a file; any other device
// starts a print job. A true result leaves the new target selected and obliges the caller to run
// the end step; after false there is nothing to finish.
bool default_begin(int device, const std::string& file) {
  hardcopy_device = device;
  hardcopy_file = file;
  if (device == 2) {
    const int w = generic_window.open() ? gui::window_width(generic_window.pane) : generic_decl.width;
    const int h = generic_window.open() ? gui::window_height(generic_window.pane) : generic_decl.height;
    // A pane of zero width or height still yields a bitmap of at least one pixel each way.
    hardcopy_bitmap = gui::bitmap_create(std::max(w, 1), std::max(h, 1));
    gui::gr_select(hardcopy_bitmap);
    return true;
  }
  gui::PrintJobOptions o;
  o.document = "Generic Graphics";
  o.output_file = generic_print_file;
  o.landscape = true;
  o.dpi = 150;
  gui::PrintPageGeometry page;
  if (gui::print_job_begin(o, page) != gui::PrintStart::started) return false;
  gui::gr_select(gui::print_job_bitmap());
  return true;
}

// A PostScript page of the picture's pixels, one point each, written
// beside the file and renamed over it.
bool write_postscript(const gui::Image& img, const std::string& file) {
  // Writing goes to a second name so that a failure on the way leaves an existing file of the
  // final name untouched.
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    if (!out) return false;
    // The scale makes the unit square cover the whole page, so a 1000 by 600 picture gives a page
    // of 1000 by 600 points. The image matrix has a negative height because the rows are sent from
    // the top down while PostScript's y axis points up.
    out << "%!PS-Adobe-3.0\n%%Creator: Curvix generic graphics\n%%BoundingBox: 0 0 " << img.width << ' '
        << img.height << "\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
        << "<< /PageSize [" << img.width << ' ' << img.height << "] >> setpagedevice\n"
        << img.width << ' ' << img.height << " scale\n"
        << img.width << ' ' << img.height << " 8 [" << img.width << " 0 0 -" << img.height << " 0 " << img.height
        << "]\ncurrentfile /ASCIIHexDecode filter false 3 colorimage\n";
    static constexpr char hex[] = "0123456789abcdef";
    std::string row;
    for (int y = 0; y < img.height; ++y) {
      row.clear();
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t p = img.at(x, y);
        // The shifts 16, 8 and 0 send the high byte first, the red, green, blue order that
        // colorimage reads: a pixel 0xff8000 becomes "ff8000".
        for (int s = 16; s >= 0; s -= 8) {
          const unsigned v = (p >> s) & 0xffu;
          row += hex[v >> 4];
          row += hex[v & 15u];
        }
        // Thirty-two pixels make 192 digits, which keeps the lines short; the hex filter skips
        // white space, so the breaks do not alter the picture.
        if (x % 32 == 31) row += '\n';
      }
      out << row << '\n';
    }
    // The ">" ends the hex data; without it the filter would take the following operators for more
    // digits.
    out << ">\nshowpage\n%%EOF\n";
    if (!out) return false;
  }
  std::error_code ec;
  // The inner block has closed the stream by now, so the file is no longer open here when it is
  // renamed.
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

void default_end() {
  if (hardcopy_device == 2) {
    // The pixels are copied out before the bitmap is destroyed, and the handle is cleared so that
    // no stale one stays behind.
    const gui::Image img = gui::grab(hardcopy_bitmap);
    gui::bitmap_destroy(hardcopy_bitmap);
    hardcopy_bitmap = 0;
    if (!write_postscript(img, hardcopy_file))
      klvr_message_windows::error_box("The file " + hardcopy_file + " could not be written");
  } else {
    gui::print_job_end();
  }
  // The begin step selected another target; the window's bitmap must be current again before
  // anything more is drawn for the window.
  if (generic_window.open()) gui::gr_select(generic_window.bitmap);
}

// A chart (or the title screen) into the hard copy of the device.
void hardcopy(int device, const std::string& file) {
  // Begin and end are tested separately, so a replacement should fill both: with begin alone,
  // default_end would run on a device it was not told about.
  const bool ok = generic_hardcopy.begin ? generic_hardcopy.begin(device, file) : default_begin(device, file);
  if (!ok) return;
  picture();
  if (generic_hardcopy.end)
    generic_hardcopy.end();
  else
    default_end();
}

}  // namespace

std::string generic_extension(std::string_view name) {
  const std::string n(rt::trim(name));
  const std::size_t base = n.find_last_of("/\\");
  const std::size_t dot = n.rfind('.');
  // A dot before the last separator belongs to a directory: "runs.v2/data" has no extension, while
  // "runs.v2/data.GDF" gives ".gdf".
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return "    ";
  std::string e = n.substr(dot, 4);
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return e;
}

std::string generic_export_name(std::string_view name, std::string_view format) {
  std::string n(rt::trim(name));
  const std::size_t base = n.find_last_of("/\\");
  const std::size_t dot = n.rfind('.');
  const bool has = dot != std::string::npos && (base == std::string::npos || dot > base);
  // Only the last extension is replaced: "fit.old.txt" exported as "ps" becomes "fit.old.ps", and
  // "runs.v2/fit" becomes "runs.v2/fit.ps".
  if (has) return n.substr(0, dot + 1) + std::string(format);
  return n + "." + std::string(format);
}

void genericgraphics_reset() {
  // The target is selected before the area, units and background are set, since a hard copy may
  // have used another one. The file name is shown last, as the state's reset left it.
  if (generic_window.open()) gui::gr_select(generic_window.bitmap);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_background_rgb(0xffffff);
  genericgraphics_reset_state();
  show_file();
}

void genericgraphics_titlescreen() {
  if (!generic_window.open()) return;
  child_window_begin(generic_window);
  genericgraphics_title_chart();
  child_window_show(generic_window);
}

void genericgraphics_draw() {
  if (!generic_window.open()) return;
  child_window_begin(generic_window);
  picture();
  child_window_show(generic_window);
  show_file();
}

void genericgraphics_open(int& status) {
  child_window_status(generic_window, 1, generic_prompt(gi::open));
  const std::string start = rt::current_directory() + std::string(rt::trim(pathsep)) + ".gdf";
  const auto name = gui::select_open_file("Generic Data Files", start, "Generic Data Files|*.gdf;*.seq|");
  child_window_status(generic_window, 1, "");
  if (!name || rt::trim(*name).empty()) {
    status = 1;
    return;
  }
  // The name is stored before the read, whatever its outcome; a cancelled dialog returns earlier
  // and leaves the previous name and chart in place.
  generic_graph.data_file = *name;
  read_by_extension(*name, true, status);
}

void genericgraphics_export(std::string_view format) {
  const auto name = gui::select_save_file("Export Graphics Files", "", "Graphic Plot File|*.ps; *.emf|");
  if (!name || rt::trim(*name).empty()) return;
  // Any format other than "emf" is written as PostScript. The extension follows the format chosen
  // in the menu, not the one typed in the dialog.
  if (format == "emf") {
    // The layer's hard copy records the chart as it is drawn.
    const int w = generic_window.open() ? gui::window_width(generic_window.pane) : generic_decl.width;
    const int h = generic_window.open() ? gui::window_height(generic_window.pane) : generic_decl.height;
    if (gui::hardcopy_begin(gui::HardcopyFormat::emf, generic_export_name(*name, "emf"), std::max(w, 1),
                            std::max(h, 1), "Generic Graphics") == 0)
      return;
    picture();
    std::string message;
    // A failure that brings no message text passes without a box.
    if (!gui::hardcopy_end(message) && !message.empty()) klvr_message_windows::error_box(message);
    if (generic_window.open()) gui::gr_select(generic_window.bitmap);
    return;
  }
  hardcopy(2, generic_export_name(*name, "ps"));
}

// Device 10 takes the print branch of default_begin, which does not use the file name.
void genericgraphics_print() { hardcopy(10, ""); }

void genericgraphics_menu(int id, int& status) {
  status = 0;
  switch (id) {
    case gi::export_ps: genericgraphics_export("ps"); break;
    case gi::export_emf: genericgraphics_export("emf"); break;
    // Reload passes parse as false, so a .seq file with kept tables goes straight to the curve
    // dialog. Without a stored name the command acts as open.
    case gi::reload: {
      const std::string file(generic_graph.data_file.trimmed());
      if (file.empty()) {
        genericgraphics_open(status);
      } else {
        child_window_status(generic_window, 1, generic_prompt(gi::reload));
        read_by_extension(file, false, status);
        child_window_status(generic_window, 1, "");
      }
      // A cancelled or failed read leaves the picture on the screen as it is; the next expose or
      // resize draws whatever the graph then holds.
      if (status == 0) genericgraphics_draw();
      break;
    }
    case gi::open:
      genericgraphics_open(status);
      if (status == 0) genericgraphics_draw();
      break;
    case gi::print: genericgraphics_print(); break;
    case gi::preferences:
      // The plot preferences; then the chart on white again, in this window.
      preferences_dialog();
      gui::gr_background_rgb(0xffffff);
      genericgraphics_draw();
      break;
    case gi::close:
      // The tables go first, then the state, and the title screen is drawn last on the freshly
      // reset window.
      release_tables();
      genericgraphics_reset();
      genericgraphics_titlescreen();
      break;
    case gi::exit:
      release_tables();
      child_window_close(generic_window);
      // The loop in genericgraphics_main returns on -1 at once, so it does not wait on the window
      // that has just been closed.
      status = -1;
      break;
    default: break;
  }
}

void genericgraphics_main(std::optional<bool> open_file) {
  generic_window = child_window_open(generic_decl);
  if (!generic_window.open()) return;
  genericgraphics_reset();
  if (!open_file) {
    genericgraphics_titlescreen();
  } else if (*open_file) {
    int status = 0;
    // A cancelled dialog does not end the visit: the loop below still starts, with nothing drawn
    // yet.
    genericgraphics_open(status);
    if (status == 0) genericgraphics_draw();
  }
  for (;;) {
    const gui::Message m = child_window_wait(generic_window);
    if (m.type == gui::msg_menu) {
      int status = 0;
      genericgraphics_menu(m.value1, status);
      if (status == -1) return;
    } else if (m.type == gui::msg_resize || m.type == gui::msg_expose) {
      genericgraphics_draw();
    } else if (m.type == gui::msg_close_request) {
      child_window_close(generic_window);
      return;
    }
  }
}

}  // namespace crv
