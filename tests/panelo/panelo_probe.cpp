// The program of Panelo's second-instance and exit-code tests.
//   panelo_probe instance          prints "second_instance=1" or "=0"
//   panelo_probe hold FILE         the same into FILE, then waits (at most
//                                  30 s) until FILE.release exists
//   panelo_probe error             opens its main window, shows an error
//                                  that the offscreen driver answers No;
//                                  prints whether the main window was gone
//                                  when the program ended
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "panelo/errors.h"
#include "panelo/startup.h"
#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "tests/support/gui_driver.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string mode = argc > 1 ? argv[1] : "";
  panelo::initialize_panelo();
  const std::string line = std::string("second_instance=") + (panelo::second_instance ? "1" : "0");
  if (mode == "instance") {
    std::printf("%s\n", line.c_str());
    return 0;
  }
  if (mode == "hold" && argc > 2) {
    const std::string file = argv[2];
    std::ofstream(file + ".tmp") << line << "\n";
    std::filesystem::rename(file + ".tmp", file);
    for (int i = 0; i < 3000 && !std::filesystem::exists(file + ".release"); ++i) ::usleep(10000);
    return 0;
  }
  if (mode == "error") {
    klvr_gui_test::start();
    gui::root_open("Probe", 300, 200);
    rt::set_stop_handler([](int code, std::string_view) {
      std::printf("main window gone=%d\n", gui::window_exists(0) ? 0 : 1);
      std::fflush(stdout);
      std::_Exit(code);
    });
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("No"); });
    panelo::PANELOERROR2("The probe's error");
    std::printf("went on\n");
    return 0;
  }
  std::fprintf(stderr, "usage: panelo_probe instance | hold FILE | error\n");
  return 2;
}
