#include "curvane/screens/calc/cwl_fit_screens.h"

#include <array>
#include <string>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/cwl_simulation.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "panelo/boxes.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_fonts.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

int chi2_window = 0, result_window = 0;

std::string choose_file(std::string_view title, std::string_view description, std::string_view pattern) {
  std::string file(256, ' ');
  const std::array<std::string_view, 2> filter{description, pattern};
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = title,
                                         .initial_directory = folder,
                                         .filters = filter,
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return "";
  return std::string(rt::trim(file));
}

}  // namespace

void fit_scroll_line(int& window, std::string_view title, float x, float y, float width, float height,
                 std::string_view line) {
  if (window == 0 || !panelo::window_exists(window)) {
    window = panelo::create_window(
        title, {.x = x, .y = y, .width = width, .height = height, .paint_mode = panelo::paint_scroll_text});
    const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
    panelo::redefine_window(window, {.font = font});
  }
  panelo::write_scroll_line({.window = window}, line);
}

void install_cwl_fit_hooks() {
  cwl_fit_hooks.choose_file = choose_file;
  cwl_fit_hooks.chi2_window_line = [](std::string_view line) {
    fit_scroll_line(chi2_window, "L.S. refinement of CWL data:", 0.05f, 0.5f, 0.45f, 0.35f, line);
  };
  cwl_fit_hooks.result_window_line = [](std::string_view line) {
    fit_scroll_line(result_window, "Constant wavelength data profile refinement:", 0.5f, 0.05f, 0.45f, 0.35f, line);
  };
  cwl_fit_hooks.load_fit_result = [] {
    Lecture_ok = false;
    lecture_rietveld_file();
  };
  script_hooks.fit_single_peak_procedure = [](std::string_view mode) { fit_single_peak_procedure(std::string(mode)); };
}

void cwl_pik_fit_command() {
  install_cwl_fit_hooks();
  write_log_file("> Profile fitting from a CWL PIK file");
  fit_from_pik = true;
  cwl_pekra_procedure("");
  fit_from_pik = false;
}

void single_peak_command(std::string_view anode) {
  install_cwl_fit_hooks();
  write_log_file("> Fit automatically data with a single peak");
  fit_single_peak_procedure(std::string(anode));
}

}  // namespace curvane
