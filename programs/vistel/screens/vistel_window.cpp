// vistel's root window, titled with the file read; the scene and the
// dialogs come in with the drawing side.
#include "programs/vistel/screens/vistel_screens.h"

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using klvr_string_utilities::u_case;

namespace {

int root = 0;

}  // namespace

std::string command_line_structure_file(std::string_view argument) {
  std::string name(rt::trim(argument));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return name;
  const std::string upper = u_case(name);
  if (upper.find(".QVX") == std::string::npos && upper.find(".QZF") == std::string::npos) name += ".qvx";
  return name;
}

bool vistel_start() {
  if (!gui::init()) return false;
  reset_model();
  const std::string file = command_line_structure_file(rt::get_command_argument(1));
  std::string title = "Vistel";
  if (!file.empty()) {
    read_viewer_file(file, &model().view_quaternion);
    title += " - " + file;
  }
  root = gui::root_open(title, 800, 600);
  return true;
}

bool vistel_handle(const gui::Message& m) { return m.type != gui::msg_close_request; }

void vistel_end() { gui::finish(); }

int vistel_main() {
  if (!vistel_start()) return 1;
  while (vistel_handle(gui::wait_message())) {
  }
  vistel_end();
  return 0;
}

}  // namespace vistel
