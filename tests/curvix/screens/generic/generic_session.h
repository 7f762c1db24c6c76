// The generic-graphics tests' set-up: the layer started offscreen, the
// default preferences, a clean generic state; fixture files written into
// the scratch directory; the error box of a reader caught and answered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "curvix/screens/main/model_hooks.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/generic/generic_graph.h"
#include "curvix/screens/generic/generic_seq.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "platform/gui/gui.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace curvix_generic_test {

// The text of the next box (its lines joined by "|"), answered with OK.
inline void catch_next_box(std::string& seen) {
  klvr_gui_test::on_next_modal([&seen](klvr_gui_test::Modal& m) {
    seen = m.text();
    for (char& c : seen)
      if (c == '\r' || c == '\n') c = '|';
    m.press("OK");
  });
}

class GenericSession : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    crv::install_model_hooks();
    crv::init_configure();
    crv::default_preferences();
    crv::genericgraphics_reset_state();
    crv::release_seq_import();
    crv::generic_graph.text_lines.release();
  }
  void TearDown() override { klvr_gui_test::expect_all_handled(); }

  static void catch_box(std::string& seen) { catch_next_box(seen); }
};

}  // namespace curvix_generic_test
