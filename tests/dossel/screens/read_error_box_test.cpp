// A control file the reader refuses: the box names the file and gives the
// reader's lines, the caret under the refused value, in columns.
#include <string>
#include <vector>

#include "tests/dossel/screens/dossel_fixture.h"

namespace {

TEST_F(Dossel, AReadErrorBoxShowsItsCaretInColumns) {
  for (const char* n : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + n), home_ / n,
                  fs::copy_options::overwrite_existing);
  std::vector<std::string> lines = klvr_test::read_lines(home_ / "nacl.pcr");
  ASSERT_EQ(lines[20], " 15  0.10  1.00  1.00  1.00  1.00 ");
  lines[20] = " 15  0.1O  1.00  1.00  1.00  1.00";
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  klvr_test::write_file(home_ / "nacl.pcr", text);
  std::string box, title;
  bool fixed_pitch = false;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    box = m.text();
    title = m.title();
    fixed_pitch = m.fixed_pitch("qt_msgbox_label");  // the toolkit's name of a box's text
    m.press("OK");
  });
  start(home_, {"nacl"});
  EXPECT_EQ(title, "Error Message");
  EXPECT_NE(box.find("nacl.pcr:"), std::string::npos) << box;
  EXPECT_NE(box.find("0.1O"), std::string::npos) << box;
  EXPECT_NE(box.find("^"), std::string::npos) << box;
  EXPECT_TRUE(fixed_pitch);
}

}  // namespace
