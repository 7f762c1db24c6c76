// The generic-graphics window in a whole Curvix session, opened from the
// root window's menu item 40179 and toolbar command 40155, driven through
// its own loop (each step runs when the loop waits): the title screen, the
// file dialog at once and its cancel, the dispatch by extension, Close,
// Reload without a file, resize, the close box, the main window's close
// box ignored and its messages kept, the PostScript export rasterised by
// ghostscript against the window, the metafile read back, printing to PDF.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/generic/generic_graph.h"
#include "curvix/screens/generic/generic_main.h"
#include "curvix/screens/state/generic_window.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/generic/resources_generic.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/generic/generic_session.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/emf_reader.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
namespace gi = crv::generic_ids;

namespace {

using klvr_gui_test::Modal;

// The bundled example: two curves, the first with error bars.
std::string two_curves() {
  return klvr_test::read_file(klvr_test::source_path("examples/generic/lattice.gdf").string());
}

// Fixture for one full session per test. The working directory is saved before anything else, so
// TearDown can put it back; the bare file names used in the tests resolve against the directory
// current at that moment.
class CurvixGenericWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, which is
    // why it asks gui::started() before ending the session.
    ASSERT_TRUE(curvix_test::start_after_a_session(home_, {"curvix"}));
    while (gui::pending_messages() > 0) crv::curvix_handle(gui::poll_message());
    klvr_test::write_file("lattice.gdf", two_curves());
  }
  void TearDown() override {
    // The callback refers to locals of visit(). When the ASSERT in visit() fails, it returns
    // before its own reset, so the pointer is cleared here too.
    crv::child_window_waiting = nullptr;
    // A global that ExportAndPrint sets; cleared so that a later test in the same process does not
    // inherit the print file.
    crv::generic_print_file.clear();
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    fs::current_path(old_dir_);
  }
  // The steps of a visit: each runs once when the window's loop waits.
  void visit(int root_command, std::vector<std::function<void(const crv::Child_Window&)>> steps) {
    // Index of the next step. It is advanced before the step's body runs, so a wait nested inside
    // a step would take the following step instead of repeating the same one. Once the steps are
    // used up the callback does nothing, so the last step of a visit has to end the window, by
    // Exit or the close box.
    std::size_t next = 0;
    crv::child_window_waiting = [&](const crv::Child_Window& w) {
      if (next < steps.size()) steps[next++](w);
    };
    // Only one message is polled and handled below, so the queue must be empty at this point;
    // SetUp drains what the start of the session left in it.
    gui::post_message(gui::Message{gui::msg_menu, 0, root_command});
    // This call runs the child window's whole loop and comes back once a step has closed the
    // window; all steps happen inside it.
    ASSERT_TRUE(crv::curvix_handle(gui::poll_message()));
    crv::child_window_waiting = nullptr;
    // A window that closes too early shows up here as steps that were never run.
    EXPECT_EQ(next, steps.size());
    EXPECT_FALSE(crv::generic_window.open());
  }
  // Posts the command instead of running it: the loop handles it after the current step has
  // returned, so its effect is checked in the next step. Handlers for the dialogs it opens must be
  // queued before that.
  static void command(const crv::Child_Window& w, int id) {
    gui::post_message(gui::Message{gui::msg_menu, w.handle, id});
  }
  // Counts exact matches only, with blue in the low byte of a pixel. Blended shades at the edges
  // of text or lines are left out, so the tests compare against lower bounds.
  static int count(const gui::Image& img, std::uint32_t c) {
    int n = 0;
    for (std::uint32_t p : img.pixels) n += p == c ? 1 : 0;
    return n;
  }
  // The box comes up after the step that calls this has returned, so the string must live outside
  // the steps, as a local of the test.
  static void catch_box(std::string& seen) { curvix_generic_test::catch_next_box(seen); }
  // Answers the next file dialog. The name is copied into the handler because the dialog opens
  // after the calling step is gone. The file need not exist: the exports use this to give a new
  // name.
  static void choose(const std::string& name) {
    klvr_gui_test::on_next_modal([name](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      m.choose_file((fs::current_path() / name).string());
    });
  }
  fs::path home_, old_dir_;
};

TEST_F(CurvixGenericWindow, MenuItemShowsTheTitleScreenAndTheMainWindowWaits) {
  // Kept outside the step, since the Child_Window is only at hand during the visit and the handle
  // is needed afterwards to see that the window is gone.
  int handle = 0;
  visit(crv::menu_ids::generic_graphs,
        {[&](const crv::Child_Window& w) {
           handle = w.handle;
           EXPECT_EQ(gui::window_title(w.handle), "Generic Graphics on Curvane");
           const gui::Image img = gui::grab(w.pane);
           EXPECT_EQ(img.width, 1000);
           EXPECT_EQ(img.height, 600);
           EXPECT_GT(count(img, 0x0000ff), 200);  // the blue texts of the title screen
           // The main window's close box and a command of the main window.
           gui::post_message(gui::Message{gui::msg_close_request, 0});
           gui::post_message(gui::Message{gui::msg_menu, 0, crv::menu_ids::focus});
         },
         [](const crv::Child_Window& w) { command(w, gi::exit); }});
  EXPECT_FALSE(gui::window_exists(handle));
  // The main window's command waited; its close request was dropped.
  std::vector<gui::Message> after;
  while (gui::pending_messages() > 0) after.push_back(gui::poll_message());
  bool focus = false;
  // Other messages may be in the queue as well; only the close request for window 0 and the focus
  // command matter.
  for (const auto& m : after) {
    EXPECT_FALSE(m.type == gui::msg_close_request && m.window == 0);
    focus = focus || (m.type == gui::msg_menu && m.value1 == crv::menu_ids::focus);
  }
  EXPECT_TRUE(focus);
  EXPECT_TRUE(gui::window_exists(0));
}

TEST_F(CurvixGenericWindow, ToolbarCommandOpensTheFileDialogAtOnce) {
  // Queued before visit(), because this dialog opens before the loop waits for the first time, so
  // no step could queue it in time.
  klvr_gui_test::on_next_modal([](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Generic Data Files");
    // Nothing drawn yet: the window is white.
    const gui::Image img = gui::grab(crv::generic_window.pane);
    EXPECT_EQ(count(img, 0xffffff), img.width * img.height);
    // Cancelling leaves the window open and its loop running, so the steps below still get their
    // turn.
    m.cancel();
  });
  visit(crv::menu_ids::view_sequential,
        {[](const crv::Child_Window& w) { gui::post_message(gui::Message{gui::msg_expose, w.handle}); },
         [](const crv::Child_Window& w) {
           EXPECT_GT(count(gui::grab(w.pane), 0x0000ff), 200);  // the expose drew the title screen
           command(w, gi::exit);
         }});
}

TEST_F(CurvixGenericWindow, FilesAreReadByTheirExtension) {
  // All three files have the same contents, so whether one is read or refused depends on its name
  // alone: case is ignored, and ".gdfx" counts as ".gdf" while ".gd" does not.
  klvr_test::write_file("UPPER.GDF", two_curves());
  klvr_test::write_file("two.dots.gdfx", two_curves());
  klvr_test::write_file("short.gd", two_curves());
  std::string refused;
  visit(crv::menu_ids::generic_graphs,
        {[](const crv::Child_Window& w) {
           choose("UPPER.GDF");
           command(w, gi::open);
         },
         [](const crv::Child_Window& w) {
           EXPECT_EQ(crv::generic_graph.nplots, 2);
           EXPECT_EQ(gui::window_status_text(w.handle, 2), "UPPER.GDF");
           EXPECT_GT(count(gui::grab(w.pane), 0x000000), 1000);  // a chart, framed in black
           // Reset so that the 2 expected in the next step can only come from reading the second
           // file.
           crv::generic_graph.nplots = 0;
           choose("two.dots.gdfx");
           command(w, gi::open);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(crv::generic_graph.nplots, 2);
           // Two modals follow from one command, and their handlers are queued in the order they
           // appear: the file dialog, then the refusal.
           choose("short.gd");
           catch_box(refused);
           command(w, gi::open);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(refused, "Incompatible format for Graphics representation!");
           // Reload repeats it: the name is kept.
           refused.clear();
           // No file dialog is answered this time. Had the refused name been dropped, Reload would
           // ask for a file, as it does in CloseReloadResizeAndTheCloseBox.
           catch_box(refused);
           command(w, gi::reload);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(refused, "Incompatible format for Graphics representation!");
           command(w, gi::exit);
         }});
}

TEST_F(CurvixGenericWindow, CloseReloadResizeAndTheCloseBox) {
  visit(crv::menu_ids::generic_graphs,
        {[](const crv::Child_Window& w) {
           // Reload with no file shown opens the file dialog.
           choose("lattice.gdf");
           command(w, gi::reload);
         },
         [](const crv::Child_Window& w) {
           ASSERT_EQ(crv::generic_graph.nplots, 2);
           command(w, gi::close);
         },
         [](const crv::Child_Window& w) {
           EXPECT_EQ(crv::generic_graph.nplots, 0);
           // Close forgets the file name along with the curves. The text is trimmed first, since a
           // blank-filled name counts as empty.
           EXPECT_TRUE(rt::trim(crv::generic_graph.data_file.view()).empty());
           EXPECT_GT(count(gui::grab(w.pane), 0x0000ff), 200);
           choose("lattice.gdf");
           command(w, gi::open);
         },
         [](const crv::Child_Window& w) { gui::content_resize(w.handle, 700, 450); },
         [](const crv::Child_Window& w) {
           const gui::Image img = gui::grab(w.pane);
           EXPECT_EQ(img.width, 700);
           EXPECT_EQ(img.height, 450);
           // The pane now has 315000 pixels against 600000 at the opening size, and the bound is
           // lower than the 1000 used there.
           EXPECT_GT(count(img, 0x000000), 500);
           // The plot preferences from the window's Options menu.
           EXPECT_TRUE(gui::window_command_enabled(w.handle, gi::preferences));
           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
             EXPECT_EQ(m.title(), "Preferences");
             m.press("Exit");
           });
           command(w, gi::preferences);
         },
         [](const crv::Child_Window& w) {
           EXPECT_FALSE(gui::dialog_loaded(crv::pref_ids::dialog));
           EXPECT_GT(count(gui::grab(w.pane), 0x000000), 500) << "the chart drawn again";
           // Ends the visit through the close box, where the other tests use the Exit command.
           klvr_gui_test::close_window(w.handle);
         }});
}

// Pixels that differ by more than 16 in a channel.
int differing(const gui::Image& a, const gui::Image& b) {
  // Walks the pixels of a and reads b at the same index, so the caller must check first that both
  // images have the same size.
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int s = 0; s <= 16; s += 8) {
      // Each channel is cast to int before subtracting, as an unsigned difference would wrap when
      // b is brighter. A difference of 16 still passes and 17 counts.
      const int d = static_cast<int>((a.pixels[i] >> s) & 255u) - static_cast<int>((b.pixels[i] >> s) & 255u);
      if (d > 16 || d < -16) {
        ++n;
        // One channel is enough; leaving the loop keeps a pixel from being counted up to three
        // times.
        break;
      }
    }
  return n;
}

gui::Image rasterise(const std::string& ps, const std::string& png) {
  // At 72 dpi one PostScript point becomes one pixel, so the page can be compared with the window
  // pixel by pixel.
  const klvr_test::ProcessResult r = klvr_test::run_process(
      "/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72", "-sOutputFile=" + png, ps});
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. After a failure the image may be empty, which the callers' own checks catch.
  EXPECT_EQ(r.status, 0) << r.err;
  gui::Image img;
  EXPECT_TRUE(gui::read_png(png, img));
  return img;
}

TEST_F(CurvixGenericWindow, ExportAndPrint) {
  std::string message;
  gui::Image window;
  crv::generic_print_file = (fs::current_path() / "print.pdf").string();
  visit(crv::menu_ids::generic_graphs,
        {[](const crv::Child_Window& w) {
           // With no curves the title screen is exported.
           choose("title");
           command(w, gi::export_ps);
         },
         [](const crv::Child_Window& w) {
           choose("lattice.gdf");
           command(w, gi::open);
         },
         [&](const crv::Child_Window& w) {
           // Taken while the chart is on screen, as the reference for the exports made in the
           // following steps.
           window = gui::grab(w.pane);
           choose("chart.eps");
           command(w, gi::export_ps);
         },
         [&](const crv::Child_Window& w) {
           // The metafile export swaps the extension as well, so this writes chart.emf and leaves
           // the chart.ps of the step before in place.
           choose("chart.ps");
           command(w, gi::export_emf);
         },
         [](const crv::Child_Window& w) { command(w, gi::print); },
         [](const crv::Child_Window& w) { command(w, gi::exit); }});
  // "title" took ".ps"; "chart.eps" became "chart.ps".
  ASSERT_TRUE(fs::exists("title.ps"));
  ASSERT_TRUE(fs::exists("chart.ps"));
  EXPECT_FALSE(fs::exists("chart.eps"));
  // The metafile of the chart: its lines as polylines inside the window.
  const klvr_test::EmfFile emf = klvr_test::read_emf(klvr_test::read_file("chart.emf"));
  ASSERT_EQ(emf.error, "");
  EXPECT_EQ(emf.device, (std::array<int, 2>{window.width, window.height}));
  EXPECT_GT(emf.polylines.size(), 3u);
  for (const klvr_test::EmfPolyline& l : emf.polylines)
    for (const auto& p : l.points) {
      EXPECT_GE(p[0], 0.0);
      EXPECT_LE(p[0], window.width);
      EXPECT_GE(p[1], 0.0);
      EXPECT_LE(p[1], window.height);
    }
  EXPECT_TRUE(message.empty()) << message;
  const gui::Image title = rasterise("title.ps", "title.png");
  EXPECT_GT(count(title, 0x0000ff), 200);
  const gui::Image chart = rasterise("chart.ps", "chart.png");
  // Fatal, because differing() indexes both images by the pixels of the first.
  ASSERT_EQ(chart.width, window.width);
  ASSERT_EQ(chart.height, window.height);
  // Half a percent of the pixels may differ: 3000 for a window of 1000 x 600.
  EXPECT_LE(differing(chart, window), static_cast<int>(0.005 * window.width * window.height));
  // The print job wrote a PDF page holding the chart.
  ASSERT_TRUE(fs::exists("print.pdf"));
  // With -singlefile the output has no page number, so the name is exactly printed.png.
  const klvr_test::ProcessResult r =
      klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "20", "-png", "-singlefile", "print.pdf", "printed"});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png("printed.png", page));
  EXPECT_GT(page.width, page.height);  // landscape
  EXPECT_LT(count(page, 0xffffff), page.width * page.height);
}

TEST(CurvixGenericNames, ExtensionsAndExportNames) {
  struct Case {
    const char* name;
    const char* ext;
    const char* ps;
  };
  // The extension is lower-cased and cut to the dot and three characters; without a dot in the
  // last path component it is four blanks, so the dot in "/d.x/plain" does not count. The export
  // name drops the whole extension: "/d/a.b.gdfx" gives "/d/a.b.ps".
  for (const Case& c : {Case{"/d/a.GDF", ".gdf", "/d/a.ps"}, Case{"/d/a.b.gdfx", ".gdf", "/d/a.b.ps"},
                        Case{"/d/a.gd", ".gd", "/d/a.ps"}, Case{"/d/plain", "    ", "/d/plain.ps"},
                        Case{"/d.x/plain", "    ", "/d.x/plain.ps"}, Case{"chart.eps", ".eps", "chart.ps"},
                        Case{"x.seq", ".seq", "x.ps"}}) {
    SCOPED_TRACE(c.name);
    const std::string ext = crv::generic_extension(c.name);
    EXPECT_EQ(ext, std::string(c.ext) == "    " ? "    " : c.ext);
    EXPECT_EQ(crv::generic_export_name(c.name, "ps"), c.ps);
  }
  EXPECT_EQ(crv::generic_export_name("plot.ps", "emf"), "plot.emf");
}

}  // namespace
