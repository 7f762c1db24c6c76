// curvane: the windowed plotting program of the suite.
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "curvane/screens/script/command_line_start.h"
#include "curvane/screens/shell/main_window.h"
#include "platform/runtime/system.h"

int main(int argc, char** argv) {
  rt::init_command_line(argc, argv);
  curvane::offscreen_without_display();
  curvane::install_plot_hooks();
  curvane::install_export_hooks();
  curvane::install_plotfile_hooks();
  curvane::install_cwl_fit_hooks();
  curvane::MAIN();
}
