/*
 * Changes the zoom limits by one toolbar step and builds the names of numbered result files.
 * view_step works on the shared zoom globals and flags the touched axis for new end graduations;
 * it draws nothing itself.
 */
#include "curvane/model/shell/toolbar_steps.h"

#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/ftext.h"

namespace curvane {

bool view_step(int id) {
  // With delta_x = 20 the step is 2, and 2005 turns 10 to 30 into 12 to 28. The step stays 2 until
  // delta_x changes, whatever the limits have become.
  const float dx = 0.1f * delta_x, dy = 0.1f * delta_y;
  switch (id) {
    case 2001:
      zoom_Xmin = Xmini;
      zoom_Xmax = Xmini + delta_x;
      break;
    case 2002:
      zoom_Xmin -= dx;
      zoom_Xmax -= dx;
      break;
    case 2003:
      zoom_Xmin += dx;
      zoom_Xmax += dx;
      break;
    case 2004:
      zoom_Xmin = Xmaxi - delta_x;
      zoom_Xmax = Xmaxi;
      break;
    case 2005:
      zoom_Xmin += dx;
      zoom_Xmax -= dx;
      // Limits that crossed are put back where they were before the step.
      if (zoom_Xmin > zoom_Xmax) {
        zoom_Xmin -= dx;
        zoom_Xmax += dx;
      }
      break;
    case 2006:
      zoom_Xmin -= dx;
      zoom_Xmax += dx;
      break;
    case 2007:
      zoom_Xmin = Xmini;
      zoom_Xmax = Xmaxi;
      break;
    case 2008:
      zoom_Ymax -= dy;
      if (zoom_Ymin > zoom_Ymax) {
        zoom_Ymin -= dy;
        zoom_Ymax += dy;
      }
      break;
    case 2009: zoom_Ymax += dy; break;
    case 2011:
      zoom_Ymin += dy;
      zoom_Ymax += dy;
      break;
    case 2012:
      zoom_Ymin -= dy;
      zoom_Ymax -= dy;
      break;
    default: return false;
  }
  // Unknown ids have returned by now, so an id above 2007 is a Y button.
  if (id <= 2007) auto_first_grad_X = auto_last_grad_X = true;
  else auto_first_grad_Y = auto_last_grad_Y = true;
  return true;
}

std::string family_member_name(std::string_view first, int index) {
  const std::string_view name = rt::trim(first);
  // "run_1.sub" with index 12 gives "run_12.sub"; without a "_" the head is empty and "run.sub"
  // gives "12.sub".
  const std::size_t underscore = name.rfind('_');
  const std::size_t dot = name.rfind('.');
  const std::string head(underscore == std::string_view::npos ? std::string_view() : name.substr(0, underscore + 1));
  const std::string tail(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
  return head + std::to_string(index) + tail;
}

}  // namespace curvane
