// Four of the plot dialogs as the user sees them, against their goldens
// (DejaVu, the tolerances of texts): the frame width, the zero shift, the
// excluded regions of three rows and the diffractometers.
// ctest-labels: golden
#include <gtest/gtest.h>

#include "curvane/screens/plot/frame_dialogs.h"
#include "curvane/screens/plot/resolution_dialogs.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneDialogGoldens : public PlotScreenTest {
 protected:
  // Shows the dialog of the entry, compares its picture, cancels it.
  void compare(const std::string& name, const std::function<void()>& entry) {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(klvr_gui_test::compare_with_golden(m.grab(), "tests/curvane/screens/plot/golden/" + name + ".png",
                                                   false),
                "")
          << name;
      m.press_button(2);
    });
    entry();
  }
};

TEST_F(CurvaneDialogGoldens, FourDialogs) {
  compare("frame_width", [] { dialog_box_frame_width(); });
  GLB1 = 0.05f;
  compare("zero_shift", [] { dialog_box_zero_shifts(); });
  nombre_de_regions_exclues = 3;
  nb_item = 13;
  ALOW(1) = 10.0f;
  AHIGH(1) = 12.5f;
  compare("excluded_regions", [] { dialog_box_excluded_regions(); });
  load_curves(1, {1.0f});
  num_file_on_screen = 1;
  compare("diffractometer", [] { dialog_box_diffractometer(); });
}

}  // namespace
