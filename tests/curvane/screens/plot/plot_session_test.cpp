// The plot dialogs in a session of the program as its user starts it
// (`curvane` in a copy of examples/nacl): three patterns in the state, as
// a reading leaves them, then by the driver's hands only the frame-width
// dialog (0.6), the zero-shift dialog (z1 0.05) and the shell's pattern
// selection; each dialog's screenshot probed (the bold headings' ink wider
// than the plain text's), the state afterwards; close, Yes.
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/frame_dialogs.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

// The dark pixels of a label's text, drawn in its own font and in the
// same font made plain.
struct Ink {
  int bold = 0, plain = 0;
};
int inked_pixels(const QImage& img) {
  int n = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y) n += qGray(img.pixel(x, y)) < 96;
  return n;
}
Ink ink_of(int id) {
  QLabel* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* l = w->findChild<QLabel*>(QString::number(id))) shown = l;
  if (!shown) return {};
  QLabel plain(shown->text());
  QFont f = shown->font();
  f.setBold(false);
  plain.setFont(f);
  plain.resize(shown->size());
  return {inked_pixels(shown->grab().toImage()), inked_pixels(plain.grab().toImage())};
}

fs::path nacl_folder(const std::string& name) {
  const fs::path dir = scratch_session(name);
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::current_path(dir / "nacl");
  return dir;
}

TEST(CurvanePlotSession, FrameWidthZeroShiftAndPatternSelection) {
  nacl_folder("plot_session");
  rt::set_command_line({"curvane"});
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  gui::Image frame_shot, shift_shot, select_shot;
  Ink frame_ink, shift_ink;
  const int code = run_main({[&] {
    using namespace curvane;
    Npat = nb_pattern_to_plot = 3;
    for (int k = 1; k <= 3; ++k) {
      nombre_de_points(k) = 2;
      X(1, k) = 10.0f;
      X(2, k) = 80.0f;
      trace_pattern(k) = true;
      data_file(k).title = "nacl " + std::to_string(k);
    }
    num_file_on_screen = 1;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      frame_shot = m.grab();
      frame_ink = ink_of(1025);
      m.set_field_text(1026, "0.6");
      m.press_button(1);
    });
    dialog_box_frame_width();
    klvr_gui_test::on_next_modal([&](Modal& m) {
      shift_shot = m.grab();
      shift_ink = ink_of(1027);
      m.set_field_text(1026, "0.05");
      m.press_button(1);
    });
    dialog_box_zero_shifts();
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.title(), "Select files to plot -");
      select_shot = m.grab();
      m.set_check(1025, false);
      m.press_button(1);
    });
    new_dialog_box_select_files();
  },
  [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  EXPECT_FLOAT_EQ(curvane::cadre.largeur_tmp, 0.6f);
  EXPECT_TRUE(curvane::click_on_ok || curvane::select_files);
  EXPECT_EQ(curvane::GLB1, 0.05f);
  EXPECT_FLOAT_EQ(curvane::X(1, 2), 9.95f);
  EXPECT_FLOAT_EQ(curvane::X(2, 3), 79.95f);
  EXPECT_TRUE(curvane::select_files);
  EXPECT_EQ(curvane::nb_pattern_to_plot, 2);
  EXPECT_EQ(curvane::num_file_on_screen, 2);
  EXPECT_FALSE(curvane::trace_pattern(1));
  for (const gui::Image* shot : {&frame_shot, &shift_shot, &select_shot}) EXPECT_GT(shot->width, 100);
  EXPECT_GT(frame_ink.bold, frame_ink.plain) << "the heading in the bold font";
  EXPECT_GT(frame_ink.plain, 20);
  EXPECT_GT(shift_ink.bold, shift_ink.plain);
  klvr_gui_test::expect_all_handled();
}

}  // namespace
