// The toolbar's view buttons: the shown window moved or scaled by a step.
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/model/shell/toolbar_steps.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_commands.h"
#include "panelo/mouse.h"

namespace curvane {

// Works out 2010 here and hands any other id to view_step; when that returns false the command
// ends with nothing redrawn.
void view_step_command(int id) {
  if (id == 2010) {
    calcul_yextrema_range();
    auto_first_grad_Y = auto_last_grad_Y = true;
  } else if (!view_step(id)) {
    return;
  }
  // While peaks are being added or removed, the status bar is cleared and installed again, except
  // after 2011.
  if (id != 2011 && (add_peaks || remove_peaks)) {
    clear_status();
    install_status_bar();
  }
  panelo::release_mouse_events(fenetre_principale);
  dessin();
}

}  // namespace curvane
