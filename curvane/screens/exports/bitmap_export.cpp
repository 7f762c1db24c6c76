// The plot as a bitmap file: drawn again into an off-screen bitmap of the
// frame's proportions, written as a device-independent bitmap.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "panelo/paint.h"
#include "panelo/paint_bitmaps.h"
#include "panelo/paint_objects.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr char caption[] = "Curvane message:";

// The bitmap viewer of the settings, offered with the file.
void launch_bmp_viewer(const std::string& file) {
  info_box = message_box("Launch the BMP viewer ?", caption, box_yes_no | box_icon_question);
  if (info_box != answer_yes) return;
  if (rt::trim(system_BMP_viewer).empty()) {
    info_box = message_box("No bitmap viewer is defined in the Curvane.set file !", caption);
    return;
  }
  if (start_program_on(system_BMP_viewer, file) != 0)
    info_box = message_box("Unable to start the bitmap viewer: " + system_BMP_viewer, caption);
}

}  // namespace

void create_bmp_file(std::string_view mode) {
  const bool interactive = mode.empty();
  if (Npat < 1) return;
  std::string name;
  if (interactive) {
    if (!export_hooks.save_file_name) return;
    const std::optional<std::string> chosen = export_hooks.save_file_name(
        scroll_name.bmp, "Select a file name to save as Bitmap file:", data_directory, "Bitmap file", "*.BMP");
    if (!chosen || chosen->empty()) return;
    current_file_name = scroll_name.selected = *chosen;
    name = chosen_bitmap_name(*chosen);
    scroll_name.bmp = name;
    const Name_Directory nd = get_name_directory(name);
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  } else if (mode == "CMD") {
    name = cmd_bitmap_name(current_file_name);
  } else {
    name = scroll_name.bmp;
  }
  if (name.empty()) return;
  // The file must be writable beside its name before the plot is drawn.
  const std::string probe = rt::directory_exists(name) ? std::string() : rt::create_temporary_beside(name);
  if (probe.empty()) {
    info_box = message_box("! Error opening the " + name + " file !", caption);
    return;
  }
  rt::delete_file(probe);
  // The layout of the plot in force, as the last redraw made it.
  const bool laid_out = prepare_redraw();
  const Bitmap_Size size = bitmap_size();
  const int bitmap = laid_out ? create_bitmap(size.width, size.height) : 0;
  bool written = false;
  if (bitmap != 0) {
    userpaint ups;
    if (start_bitmap_draw({.bitmap = bitmap}, ups)) {
      plot_patterns(ups);
      end_bitmap_draw(ups);
      const std::vector<std::uint8_t> dib = bitmap_to_dib(bitmap);
      // A failure is said below (a command file's run asks nothing).
      int stat = 0;
      written = !dib.empty() && save_dib(dib, name, &stat);
    }
    delete_object(bitmap);
  }
  if (!written) {
    rt::delete_file(probe);
    info_box = message_box("! Unable to save as Bitmap file !", caption);
    return;
  }
  if (!interactive) return;
  info_box = message_box("Bitmap " + name + " file has been created", caption);
  launch_bmp_viewer(name);
}

}  // namespace curvane
