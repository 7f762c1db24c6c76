// The model window's own dialogs, through its menu: the scale factors
// (kept within 0.2 .. 5.0 all or nothing), the counts of the model, About,
// the two colour choosers (confirmed or cancelled) and the browser started
// on the web site. Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_dialogs.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "platform/gui/gl_window.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/model3d/model3d_window_fixture.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

namespace fs = std::filesystem;
namespace di = crv::model3d_dialog_ids;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

class Model3DDialogs : public model3d_test::ModelWindowTest {
 protected:
  // The check on the queued modal handlers comes before the fixture's own TearDown, while the
  // window is still there.
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    ModelWindowTest::TearDown();
  }
  // Calls the window's handler directly, so the command and its dialogs have finished when it
  // returns. Handlers for the modals must be queued before, and results can be checked straight
  // after.
  static bool command(int id) { return crv::model3d_handle(gui::Message{gui::msg_menu, crv::model_window, id}); }
  static gui::Image shown() { return gui::gl_window_grab(crv::model_window); }
};

TEST_F(Model3DDialogs, TheCommandsAreOffered) {
  for (int id : {40046, 40047, 40062, 40063, 40048, 40078, 40066})
    EXPECT_TRUE(gui::window_command_enabled(crv::model_window, id)) << id;
  // The web site has no address: its item is greyed.
  EXPECT_FALSE(gui::window_command_enabled(crv::model_window, 40065));
}

TEST_F(Model3DDialogs, ScaleFactorsAllOrNothing) {
  struct Case {
    const char *shown_x, *x, *y, *z;
    bool accepted;
  };
  // The rows depend on their order: shown_x is what the previous row left behind. The first stores
  // 0.2, shown as "0.20", and the three refused rows must not change it. The limits 0.2 and 5.0
  // are themselves accepted; 0.19, 5.01 and an empty field are not.
  const Case cases[] = {{"1.00", "0.2", "5.0", "1.7", true},
                        {"0.20", "0.19", "1.0", "1.0", false},
                        {"0.20", "1.0", "1.0", "5.01", false},
                        {"0.20", "", "1.0", "1.0", false},
                        {"0.20", "5.0", "0.2", "0.2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.y + " " + c.z);
    const auto before_scale = crv::model_scale;
    const gui::Image before = shown();
    on_next_modal([&](Modal& d) {
      EXPECT_EQ(d.title(), "Scaling model 3D");
      EXPECT_EQ(d.field_text(di::scale_x), c.shown_x);
      d.set_field_text(di::scale_x, c.x);
      d.set_field_text(di::scale_y, c.y);
      d.set_field_text(di::scale_z, c.z);
      d.press("OK");
    });
    // The message box is answered only for refused rows; a handler queued for an accepted one
    // would be left over for the check in TearDown.
    if (!c.accepted)
      on_next_modal([](Modal& m) {
        EXPECT_EQ(m.text(), "Invalid value. Try again.");
        m.press("OK");
      });
    EXPECT_TRUE(command(40062));
    if (c.accepted) {
      EXPECT_FLOAT_EQ(crv::model_scale[0], std::stof(c.x));
      EXPECT_FLOAT_EQ(crv::model_scale[2], std::stof(c.z));
      EXPECT_NE(shown().pixels, before.pixels);
    } else {
      // Compares all factors, so one bad field must also hold back the two good ones.
      EXPECT_EQ(crv::model_scale, before_scale);
    }
  }
  // Cancel leaves the factors as they are.
  const auto kept = crv::model_scale;
  on_next_modal([](Modal& d) {
    d.set_field_text(di::scale_x, "1.0");
    d.press("Cancel");
  });
  EXPECT_TRUE(command(40062));
  EXPECT_EQ(crv::model_scale, kept);
}

TEST_F(Model3DDialogs, InfoShowsTheCountsAndCapacities) {
  on_next_modal([](Modal& d) {
    EXPECT_EQ(d.title(), "Info model");
    // The model is a grid of 30 by 6 points, which has one cell fewer each way.
    EXPECT_EQ(d.field_text(di::vertices), "180");  // 30 x 6
    EXPECT_EQ(d.field_text(di::facets), "145");    // 29 x 5
    EXPECT_EQ(d.field_text(di::max_vertices), "540");
    EXPECT_EQ(d.field_text(di::max_facets), "1620");
    d.press("OK");
  });
  EXPECT_TRUE(command(40078));
}

TEST_F(Model3DDialogs, AboutShowsTitleVersionAndDate) {
  crv::progdate = rt::ftext(30, "28 Dec 2026");
  on_next_modal([](Modal& d) {
    EXPECT_EQ(d.field_text(di::about_title), rt::ftext(30, "Curvix"));
    // Title, version and date are blank-filled to 30 characters each, so in this field the date
    // starts at the 31st character.
    EXPECT_EQ(d.field_text(di::about_version), rt::ftext(30, "1.0") + rt::ftext(30, "28 Dec 2026"));
    d.press("OK");
  });
  EXPECT_TRUE(command(40066));
}

TEST_F(Model3DDialogs, ColourChoosersRebuildOnlyWhenConfirmed) {
  const int32_t edges = crv::edge_colour;
  gui::Image before = shown();
  on_next_modal([](Modal& d) {
    ASSERT_TRUE(d.is_colour_dialog());
    d.set_colour(0x00ff00);
    d.press("OK");
  });
  EXPECT_TRUE(command(40063));
  // Pure green has the same value in either byte order; the blue edge colour further down is what
  // tells the two apart.
  EXPECT_EQ(crv::material_colour, 256 * 255);  // R + 256 G + 65536 B
  EXPECT_NE(shown().pixels, before.pixels);
  before = shown();
  on_next_modal([](Modal& d) {
    d.set_colour(0xff0000);
    d.cancel();
  });
  // The new colour was set in the dialog before the cancel, so this shows that it is dropped and
  // not merely never chosen.
  EXPECT_TRUE(command(40048));
  EXPECT_EQ(crv::edge_colour, edges);
  on_next_modal([](Modal& d) {
    d.set_colour(0x0000ff);
    d.press("OK");
  });
  EXPECT_TRUE(command(40048));
  // The dialog takes blue in the low byte and the stored colour has it in the high one, so
  // 0x0000ff becomes 0xff0000.
  EXPECT_EQ(crv::edge_colour, 65536 * 255);
  // Both colours are globals, so they are set again here and the ones chosen above do not stay for
  // later tests.
  crv::material_colour = 160 + 256 * 50 + 65536 * 192;
  crv::edge_colour = 0;
}

TEST_F(Model3DDialogs, WebSiteStartsTheBrowserWithTheAddress) {
  // A stand-in browser that writes its arguments, one a line.
  const fs::path browser = fs::absolute("browser stand-in");
  // The arguments go to a temporary file that is then renamed, so args.txt appears only when
  // complete and the wait below cannot read half of it.
  klvr_test::write_file(browser, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
                                 "mv args.tmp args.txt\n");
  fs::permissions(browser, fs::perms::owner_all);
  // A file left by an earlier run would end the wait at once.
  fs::remove("args.txt");
  // The path contains a space, so it is quoted to stay one word.
  crv::browserprog = rt::ftext(200, "\"" + browser.string() + "\"");
  // "&" and "$HOME" mean something to a shell; the address must arrive unexpanded and as a single
  // argument, hence one line in args.txt.
  crv::progwebsite = rt::ftext(100, "https://example.org/curvix?a=1&b=$HOME");
  EXPECT_TRUE(command(40065));
  // The browser runs on its own after the command returns, so its file is awaited for about 5
  // seconds at most (100 x 50 ms).
  for (int k = 0; k < 100 && !fs::exists("args.txt"); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(klvr_test::read_file("args.txt"), "https://example.org/curvix?a=1&b=$HOME\n");
  crv::browserprog = rt::ftext(200);
}

}  // namespace
