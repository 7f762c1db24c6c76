// Sessions of the plot files and the exports as the user has them: NaCl's
// pattern loaded, then by the File menu only a plot state saved through
// its save dialog, the PostScript export in landscape under a name without
// extension, the HPGL export, the close (Yes: last.pgf written), the
// PostScript page rendered by Ghostscript.
#include <gtest/gtest.h>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/graphics/postscript.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/reading_entry.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "tests/curvane/model/plotfiles/page_render.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

// NaCl's pattern (format 2) read as the open command reads it, then drawn.
void load_nacl(const fs::path& file) {
  curvane::Num_file_format = 2;
  curvane::current_file_name = file.string();
  curvane::read_pattern_file();
  ASSERT_TRUE(curvane::Lecture_ok);
  if (curvane::command_hooks.dessin) curvane::command_hooks.dessin();
  if (curvane::command_hooks.modification_menus) curvane::command_hooks.modification_menus();
}

void answer_save(const fs::path& path) {
  klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file(path.string());
  });
}
void answer_box(const std::string& text, const std::string& button = "OK") {
  klvr_gui_test::on_next_modal([text, button](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.text(), text);
    m.press(button);
  });
}

TEST(CurvanePlotFiles, SessionSavesExportsAndReopens) {
  const fs::path dir = scratch_session("plot_files");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  fs::current_path(dir / "nacl");
  rt::set_command_line({"curvane"});
  // What the program's main installs before the main routine.
  curvane::install_plot_hooks();
  curvane::install_plotfile_hooks();
  gui::Image shot;
  int npts = 0;
  const int code = run_main({[&] {
                               load_nacl(dir / "nacl" / "nacl.dat");
                               npts = curvane::nombre_de_points(1);
                             },
                             [&] {
                               answer_save(dir / "nacl" / "state.cvq");
                               answer_box("state.cvq file has been created");
                               klvr_gui_test::click_menu(125);
                             },
                             [&] {
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.title(), "      Orientation");
                                 m.press("OK");
                               });
                               answer_save(dir / "nacl" / "nacl");
                               answer_box("PostScript nacl.EPS file has been created");
                               answer_box("Launch the PostScript viewer ?", "No");
                               klvr_gui_test::click_menu(132);
                             },
                             [&] {
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
                               answer_save(dir / "nacl" / "nacl.HGL");
                               answer_box("HPGL nacl.HGL file has been created");
                               answer_box("Launch the HGL viewer ?", "No");
                               klvr_gui_test::click_menu(133);
                             },
                             [&] {
                               shot = gui::grab_window(0);
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_GT(npts, 100);
  EXPECT_GT(shot.width, 0);
  ASSERT_TRUE(fs::exists(dir / "nacl" / "state.cvq"));
  ASSERT_TRUE(fs::exists(dir / "nacl" / "nacl.EPS")) << "the extension added to the name typed without one";
  ASSERT_TRUE(fs::exists(dir / "nacl" / "nacl.HGL"));
  ASSERT_TRUE(fs::exists(dir / "program" / "last.pgf")) << "written at the close";

  // The page rendered: no error, ink of the curve's colour inside the
  // frame (landscape: the frame's points turned on the paper).
  const Rendered_Page page = render_postscript((dir / "nacl" / "nacl.EPS").string());
  ASSERT_TRUE(page.ok) << page.errors;
  EXPECT_EQ(page.errors, "");
  int ink = 0;
  for (int u = static_cast<int>(curvane::X1PS) + 3; u < static_cast<int>(curvane::X2PS) - 3; u += 2)
    for (int v = static_cast<int>(curvane::Y1PS) + 10; v < static_cast<int>(curvane::Y2PS) - 10; ++v) {
      const auto px = page.at(612 - v, 792 - u);
      if (px != std::array<int, 3>{255, 255, 255} && px != std::array<int, 3>{0, 0, 0}) ++ink;
    }
  EXPECT_GT(ink, 100) << "the curve inside the frame";

}

}  // namespace
