// The file names of a run, from the command argument.
#include <string>
#include <string_view>

#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "programs/wavect/wavect.h"

namespace wavect {

void choose_file_names(std::string_view argument, std::string& input_name, std::string& output_name) {
  const std::string arg(rt::trim(argument));
  if (rt::file_name_dot(arg, rt::Dot::first) == 0) {
    input_name = arg + ".qzf";
    output_name = arg + ".kup";
    return;
  }
  input_name = arg;
  // The listing stands beside the input, named by the last component up to
  // its first ".".
  output_name = rt::file_code(arg, rt::Dot::first) + ".kup";
}

}  // namespace wavect
