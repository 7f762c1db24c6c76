// Texts whose columns must line up (the text editor's window, a box's
// lines with a caret under a refused value) are drawn in a font the
// toolkit measures as fixed pitch, whatever the system's fixed font is.
// Run with the machine's fonts, and with a font configuration whose
// "monospace" is a proportional family (KLVR_FONT_CASE=
// proportional-monospace), together with the tests of the trees and the
// modal text editor (tests/platform/gui/CMakeLists.txt).
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gui/column_boxes.h"
#include "platform/gui/gui.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

bool proportional_monospace_case() {
  const char* c = std::getenv("KLVR_FONT_CASE");
  return c && std::string(c) == "proportional-monospace";
}

class FixedPitchFont : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Fonts", 600, 400);
  }
  void TearDown() override { klvr_gui_test::expect_all_handled(); }
};

TEST_F(FixedPitchFont, TheEditorWindow) {
  klvr_test::write_file("columns.pcr", "!Nph Dum\n   1   0\n");
  const int h = gui::text_editor_open("columns.pcr", "Editor", 400, 300);
  QPlainTextEdit* text = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "text_editor_window") text = w->findChild<QPlainTextEdit*>("text");
  ASSERT_NE(text, nullptr);
  const QFontInfo window(text->font());
  EXPECT_TRUE(window.fixedPitch()) << "the editor window: " << window.family().toStdString();
  if (proportional_monospace_case()) {
    // The case tries the rule's fallback: the first family it tries.
    EXPECT_FALSE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch());
    EXPECT_EQ(window.family().toStdString(), "DejaVu Sans Mono");
  }
  gui::child_close(h);
}

TEST_F(FixedPitchFont, ABoxInColumns) {
  const std::string lines = "Error reading the PCR file: nacl.pcr\n '15  0.1O  1.00'\n -------^";
  std::string text;
  bool fixed = false;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    text = m.text();
    fixed = m.fixed_pitch("qt_msgbox_label");  // the toolkit's name of a box's text
    m.press("OK");
  });
  gui::message_box_in_columns(0, 1, 1, lines, "Stop/Warning Box");
  EXPECT_EQ(text, lines) << "the lines as given, blanks kept";
  EXPECT_TRUE(fixed);
}

}  // namespace
