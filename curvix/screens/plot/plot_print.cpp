// Printing and graphics export of the main plot (see plot_print.h): the
// graph of the current mode drawn again into the window bitmap while the
// layer's hard copy records the drawing, its picture copied into the hard
// copy, the program line drawn on the copy only (the window keeps the
// graph as it was), then the file or the printer's page written.
#include "curvix/screens/plot/plot_print.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/plain/hardcopy.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

using gui::HardcopyFormat;

struct Format {
  int device;
  HardcopyFormat format;
  const char* filter;
};
// By the position of the radio buttons of dialog 122.
constexpr std::array<Format, 6> formats{{
    {2, HardcopyFormat::postscript, "PostScript files (*.ps)|*.ps|"},
    {3, HardcopyFormat::svg, "SVG files (*.svg)|*.svg|"},
    {6, HardcopyFormat::raster, "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|PCX files (*.pcx)|*.pcx|"},
    {8, HardcopyFormat::dxf, "DXF files (*.dxf)|*.dxf|"},
    {9, HardcopyFormat::cgm, "CGM files (*.cgm)|*.cgm|"},
    {11, HardcopyFormat::emf, "Enhanced Metafiles (*.emf)|*.emf|"},
}};

// The file name of the hard copy, as the user gave it; blank when the
// dialog was left without one.
std::string hardcopy_name(std::string_view title, std::string_view initial, std::string_view filter) {
  const std::optional<std::string> chosen = gui::select_save_file(title, initial, filter);
  return chosen ? *chosen : std::string();
}

// A picture with the program line into the hard copy: the source draws
// (for the main plot into the window bitmap, while the hard copy records
// the drawing), its picture is copied onto the hard copy's bitmap (a
// picture only is put in as a picture, or as its faces into a DXF file),
// then the program line is drawn on that only.
void hard_copy(HardcopyFormat format, const std::string& path, const Hardcopy_Source& source) {
  const int width = std::max(1, source.width), height = std::max(1, source.height);
  const int target = gui::hardcopy_begin(format, path, width, height, source.title);
  if (target == 0) return;
  const gui::Image picture = source.draw();
  gui::gr_select(target);
  const bool fits = picture.width == width && picture.height == height;
  if (source.picture_only && format == HardcopyFormat::dxf && source.faces) {
    if (fits) gui::bitmap_set_pixels(target, picture);
    gui::hardcopy_put_faces(source.faces());
  } else if (source.picture_only) {
    gui::hardcopy_put_picture(picture);
  } else if (fits) {
    gui::bitmap_set_pixels(target, picture);
  }
  gui::gr_plot_mode(gui::PlotMode::normal);
  plot_programtitle();
  std::string message;
  if (!gui::hardcopy_end(message)) {
    if (!message.empty()) klvr_message_windows::error_box(message);
  } else if (!message.empty()) {
    // The name's extension gave way to the format written.
    klvr_message_windows::info_box(message);
  }
}

// The main plot as a hard copy's source; none when its pane is gone.
std::optional<Hardcopy_Source> main_plot() {
  const Main_Window& w = main_window;
  if (!gui::window_exists(w.pane)) return std::nullopt;
  return Hardcopy_Source{gui::window_width(w.pane), gui::window_height(w.pane),
                         std::string(rt::trim(progname)) + " plot", [] {
                           plot_redraw();
                           return gui::grab(main_window.bitmap);
                         }};
}

}  // namespace

int graphic_device_code(int position) {
  if (position < 1 || position > static_cast<int>(formats.size())) return formats[0].device;
  return formats[static_cast<std::size_t>(position - 1)].device;
}

void plot_print() {
  if (const auto source = main_plot()) print_picture(*source);
}

void plot_savegraphic() {
  if (const auto source = main_plot()) savegraphic_picture(*source);
}

void print_picture(const Hardcopy_Source& source) {
  const std::string_view os = rt::trim(opsystem);
  if (os == "LINU" || os == "MACO") {
    const std::string name =
        hardcopy_name("Print to file", "filename.ps", "PostScript files (*.ps)|*.ps|PDF files (*.pdf)|*.pdf|");
    if (rt::trim(name).empty()) {
      klvr_message_windows::error_box("Incorrect Filename");
      return;
    }
    const bool pdf = name.size() >= 4 && (name.compare(name.size() - 4, 4, ".pdf") == 0 ||
                                          name.compare(name.size() - 4, 4, ".PDF") == 0);
    hard_copy(pdf ? HardcopyFormat::pdf : HardcopyFormat::postscript, name, source);
    return;
  }
  if (os == "WIND") {
    hard_copy(HardcopyFormat::printer, "", source);
    return;
  }
  klvr_message_windows::error_box("Error detecting the Operating System");
}

void savegraphic_picture(const Hardcopy_Source& source) {
  gui::dialog_load(graphic_format_decl);
  if (gui::dialog_show_modal() != gui::dialog_ok) {
    gui::dialog_unload();
    return;
  }
  const int position = gui::dialog_get_radio(print_ids::postscript);
  gui::dialog_unload();
  if (position < 1 || position > static_cast<int>(formats.size())) return;
  const Format& f = formats[static_cast<std::size_t>(position - 1)];
  const std::string name = hardcopy_name("Save Graphic into file", "filename", f.filter);
  if (rt::trim(name).empty()) {
    klvr_message_windows::error_box("Incorrect Filename ");
    return;
  }
  hard_copy(f.format, name, source);
}

}  // namespace crv
