// The zoom and marker dialogs as the user sees them, against their goldens
// (DejaVu, the tolerances of texts).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "curvane/model/dialogs/zoom_dialog.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/dialogs/marker_dialog.h"
#include "curvane/screens/dialogs/zoom_dialog.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// Opens each dialog through its own entry function, grabs it from inside a modal handler and
// compares the picture with a stored PNG, so the globals set before the call decide what is drawn.
class CurvaneDialogsGoldens : public PlotScreenTest {
 protected:
  void compare(const std::string& name, const std::function<void()>& entry) {
    // Queued before entry() opens the dialog; the handler holds name by reference, so it has to
    // run before compare returns.
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(klvr_gui_test::compare_with_golden(m.grab(), "tests/curvane/screens/dialogs/golden/" + name + ".png",
                                                   false),
                "")
          << name;
      // Ends the dialog once it is grabbed, so that entry() can return.
      m.press_button(2);
    });
    entry();
  }
};

TEST_F(CurvaneDialogsGoldens, ZoomAndMarker) {
  Xmini = 10.0f, Xmaxi = 50.0f, Ymini = 0.0f, Ymaxi = 1000.0f;
  user_zoom_xmin = 10.0f, user_zoom_xmax = 50.0f, user_zoom_ymin = 0.0f, user_zoom_ymax = 1000.0f;
  auto_Xmin = auto_Xmax = auto_Ymin = auto_Ymax = true;
  compare("zoom", [] { new_dialog_box_zoom(); });
  load_curves(1, {1.0f});
  // The dialog opens showing the curve's current marker, so this type and size are part of the
  // golden picture.
  pattern(1) = {.type = 5, .size = 2.0f};
  file_type = {};
  prof_fit_type = {};
  compare("marker", [] { dialog_box_select_marker(1); });
}

}  // namespace
