// The file names of a run, from the command argument.
#include <string>
#include <string_view>

#include "platform/runtime/ftext.h"
#include "programs/wavect/wavect.h"

namespace wavect {

void choose_file_names(std::string_view argument, std::string& input_name, std::string& output_name) {
  const std::string arg(rt::trim(argument));
  if (arg.find('.') == std::string::npos) {
    input_name = arg + ".qzf";
    output_name = arg + ".kup";
    return;
  }
  input_name = arg;
  // A "." of a directory part does not start an extension: the listing
  // stands beside the input, named by the last component up to its first ".".
  const std::size_t sep = arg.find_last_of("/\\");
  const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  const std::size_t dot = arg.find('.', start);
  output_name = (dot == std::string::npos ? arg : arg.substr(0, dot)) + ".kup";
}

}  // namespace wavect
