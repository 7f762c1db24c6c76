#include <string>

#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"

namespace curvane {

Bitmap_Size bitmap_size() {
  const float ratio = cadre.hauteur > 0.0f ? 1024.0f * cadre.largeur / cadre.hauteur : 1024.0f;
  // A frame's fractions lie within the window: the width stays a few
  // thousand pixels at most.
  const int width = ratio >= 1.0f && ratio < 16384.0f ? static_cast<int>(ratio) : 1024;
  return {width, 768};
}

std::string cmd_bitmap_name(std::string_view data_file_name) {
  const int dot = rt::file_name_dot(data_file_name, rt::Dot::last);
  if (dot == 0) return get_name_directory(data_file_name).dir + "curvane_bmp.BMP";
  return rt::file_code(data_file_name, rt::Dot::last) + ".BMP";
}

std::string chosen_bitmap_name(std::string_view chosen) { return test_extension(chosen, ".BMP"); }

}  // namespace curvane
