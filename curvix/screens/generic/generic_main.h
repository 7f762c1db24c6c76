// crv_generic_graphics, the generic-graphics window: opened from the main
// window (menu item 40179, toolbar command 40155), it runs its own loop
// over its commands (open, close, reload, print, export, exit) until it is
// closed, drawing generic_graph as a chart or its title screen. Printing
// and export go through a hard-copy seam (generic_hardcopy) that the
// plots' hard copy may take over.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "curvix/screens/state/generic_window.h"

namespace crv {

// The window while a visit runs (closed otherwise).
inline Child_Window generic_window;

// Absent: the title screen; true: the file dialog at once; false: nothing.
void genericgraphics_main(std::optional<bool> open_file = std::nullopt);
// One command of the window; status 1 when a dialog was cancelled or a
// file not read, -1 after Exit, else 0.
void genericgraphics_menu(int id, int& status);
void genericgraphics_open(int& status);
void genericgraphics_titlescreen();
// The chart by kind into the window (the title screen without curves).
void genericgraphics_draw();
void genericgraphics_export(std::string_view format);
void genericgraphics_print();
// The window's drawing set-up and the state's reset.
void genericgraphics_reset();

// The extension that selects the reader: the four characters from the last
// "." of the file's name, lower-cased (blank without a ".").
std::string generic_extension(std::string_view name);
// The exported file's name: the format's extension in place of the one
// typed (only a "." of the file's own name counts), or appended.
std::string generic_export_name(std::string_view name, std::string_view format);

// The hard copy: begin starts one on device 2 (a PostScript file) or 10
// (the printer; file blank) and selects its drawing target, false when
// none was started; end finishes it. Left empty, the defaults hold: a
// PostScript page of the chart as drawn on the window, and a print job
// of the layer (to generic_print_file when it is set, else through the
// print dialog).
struct Generic_Hardcopy {
  std::function<bool(int device, const std::string& file)> begin;
  std::function<void()> end;
};
inline Generic_Hardcopy generic_hardcopy;
inline std::string generic_print_file;

}  // namespace crv
