// A command file and the same commands given through the menus end in the
// same plot state: two "Open pattern file" commands whose format and file
// dialogs the driver fills, then after a reset two FILE lines, in one
// session of the program. The state
// compared is what the plot is drawn from: the counts, the points with
// their sigmas, the titles, the X space and the axis titles (the pattern
// on screen aside: a FILE line shows the pattern it read).
#include <gtest/gtest.h>

#include <sstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/script/command_file.h"
#include "curvane/screens/shell/dispatcher.h"
#include "curvane/screens/shell/main_window.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

fs::path two_patterns(const std::string& name) {
  const fs::path dir = scratch_session(name);
  write(dir / "a.dat", "pattern a\n 10.0 0.5 12.0\n 1 2 3 4 5\n");
  write(dir / "b.dat", "pattern b\n 10.0 0.5 12.0\n 10 20 30 40 50\n");
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  return dir;
}

std::string plot_state() {
  using namespace curvane;
  std::ostringstream s;
  s << "Npat " << Npat << " plot " << nb_pattern_to_plot << " space " << X_space
    << " sup " << sup << "\nX: " << legend_X.text << "\nY: " << legend_Y.text << "\nmain: " << legend_main.text
    << "\n";
  for (int p = 1; p <= Npat; ++p) {
    s << p << " " << data_file(p).title << " " << data_file(p).format << " "
      << rt::file_name_part(data_file(p).name) << " sigma " << bool(sigma(p)) << " lambda " << longueur_d_onde(p)
      << ":";
    for (int i = 1; i <= nombre_de_points(p); ++i) s << " " << X(i, p) << "," << Y(i, p);
    s << "\n";
  }
  for (int i = 1; Npat > 0 && i <= nombre_de_points(Npat); ++i) s << " " << sigY(i, 1);
  return s.str();
}

// "&Open pattern file" with format 2 (the second button of the format
// dialog) and the file chosen.
void open_pattern(const fs::path& file) {
  klvr_gui_test::on_next_modal([file](Modal& m) {
    m.choose_radio(1028);
    m.press_button(1);
    klvr_gui_test::on_next_modal([file](Modal& d) {
      ASSERT_TRUE(d.is_file_dialog());
      d.choose_file(file.string());
    });
  });
  int id = 101, window = 0, wparam = 0, lparam = 0;
  curvane::rw_control(id, window, wparam, lparam);
}

TEST(CurvaneScriptEqualsTyped, TwoFiles) {
  const fs::path dir = two_patterns("typed");
  write(dir / "run.cmd", "FILE a.dat 2\nFILE 2 b.dat\n");
  rt::set_command_line({"curvane"});
  std::string typed, scripted;
  EXPECT_EQ(run_main({[&] {
                        open_pattern(dir / "a.dat");
                        open_pattern(dir / "b.dat");
                        typed = plot_state();
                        curvane::reinitialisation();
                        curvane::run_command_file("run.cmd");
                        scripted = plot_state();
                        // A FILE line puts its pattern on screen for the
                        // exports that follow; the menu keeps the first.
                        EXPECT_EQ(curvane::num_file_on_screen, 2);
                      },
                      [&] { quit_with_yes(); }}),
            0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(typed.find("Npat 2"), std::string::npos) << typed;
  EXPECT_EQ(scripted, typed);
}

}  // namespace
