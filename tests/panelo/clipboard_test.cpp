// The clipboard offscreen: sections of a scroll-text area (given, marked,
// whole), lines of a unit and of a file, the pasted lines of a text (a
// final line end gives no extra record), a 1500-character line whole, and
// an image block that round-trips pixel for pixel.
#include "panelo/clipboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "panelo/boxes.h"
#include "panelo/marking.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/gui/clipboard.h"
#include "platform/runtime/units.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace panelo;

class PaneloClipboard : public PaneloWindowTest {
 protected:
  int main = 0;
  boxdata* box = nullptr;
  void make_listing(const std::vector<std::string>& lines) {
    main = create_main_window("Clip", {.pixel_width = 400, .pixel_height = 200});
    box = define_box({.paint_mode = 0x6800, .left = 0.0f, .top = 0.0f, .right = 1.0f, .bottom = 1.0f, .border = 0});
    for (const std::string& l : lines) write_scroll_line({.box = box}, l, false);
  }
  static std::string clip() { return gui::clipboard_text().value_or("<none>"); }
};

TEST_F(PaneloClipboard, SectionsOfAScrollTextArea) {
  make_listing({"first line", "second line", "third line", "fourth line", "fifth"});
  // Line 2 column 3 to line 4 column 5, as a mark gives it.
  ASSERT_TRUE(copy_to_clipboard({.box = box, .first_line = 2, .first_column = 3, .last_line = 4, .last_column = 5}));
  EXPECT_EQ(clip(), "cond line\r\nthird line\r\nfour");
  // No mark and no section: the whole file, every line with CR LF.
  ASSERT_TRUE(copy_to_clipboard({.window = main}));
  EXPECT_EQ(clip(), "first line\r\nsecond line\r\nthird line\r\nfourth line\r\nfifth\r\n");
  // The mark gives the section (its end column not included).
  box->scroll.flags |= scroll_text_marked;
  box->scroll.mark_start_line = 3;
  box->scroll.mark_start_column = 7;
  box->scroll.mark_end_line = 2;
  box->scroll.mark_end_column = 2;
  ASSERT_TRUE(copy_to_clipboard({.window = main}));
  EXPECT_EQ(clip(), "ird line\r\nfourth ");
  // A first column past the first line's end gives nothing of it.
  ASSERT_TRUE(copy_to_clipboard({.box = box, .first_line = 5, .first_column = 9, .last_line = 5}));
  EXPECT_EQ(clip(), "");
  int stat = 0;
  copy_to_clipboard({.window = 99}, &stat);
  EXPECT_EQ(stat, 0x10000);
}

TEST_F(PaneloClipboard, ALongLineCopiesAndPastesBackWhole) {
  const std::string long_line(1500, 'q');
  make_listing({"short", long_line});
  EXPECT_EQ(box->scroll.lines, 2);
  ASSERT_TRUE(copy_to_clipboard({.box = box, .first_line = 2, .last_line = 2}));
  std::string back(2000, '?');
  ASSERT_TRUE(paste_from_clipboard({.text = &back}));
  EXPECT_EQ(unpadded_text(back), long_line + "\r\n");
}

TEST_F(PaneloClipboard, LinesOfAUnitAndOfAFile) {
  {
    std::ofstream f("records.txt");
    f << "alpha   \nbravo\ncharlie\ndelta\n";
  }
  ASSERT_EQ(rt::open_unit(21, "records.txt", {.status = rt::OpenStatus::old_, .action = rt::OpenAction::read}), 0);
  std::string record;
  rt::read_record(21, record);  // the unit is rewound first
  ASSERT_TRUE(copy_to_clipboard({.unit = 21, .first_line = 3, .first_column = 2, .last_line = 3, .last_column = 4}));
  EXPECT_EQ(clip(), "har") << "three characters, no line end";
  ASSERT_TRUE(copy_to_clipboard({.unit = 21}));
  EXPECT_EQ(clip(), "alpha\r\nbravo\r\ncharlie\r\ndelta\r\n") << "trailing blanks dropped";
  rt::close_unit(21);
  ASSERT_TRUE(copy_to_clipboard({.file = "records.txt", .first_line = 2, .last_line = 3}));
  EXPECT_EQ(clip(), "bravo\r\ncharlie") << "the last line up to its last column, without a line end";
  EXPECT_FALSE(rt::unit_connected(clipboard_unit));
  int stat = 0;
  copy_to_clipboard({.file = "missing.txt"}, &stat);
  EXPECT_NE(stat, 0);
}

TEST_F(PaneloClipboard, PastedTextGivesExactlyItsLines) {
  struct Case {
    const char* text;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {"ab\r\n", {"ab"}},
      {"ab", {"ab"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(pasted_lines(c.text), c.records);
  }
  EXPECT_EQ(pasted_lines(std::string(1500, 'x')).size(), 2u) << "records of at most 1024 characters";
  copy_to_clipboard({.text = "ab\r\n"});
  ASSERT_TRUE(paste_from_clipboard({.file = "pasted.txt"}));
  EXPECT_EQ(klvr_test::read_file("pasted.txt"), "ab\n") << "one record, no empty one after it";
  ASSERT_EQ(rt::open_unit(22, "unit.txt", {.status = rt::OpenStatus::replace}), 0);
  ASSERT_TRUE(paste_from_clipboard({.unit = 22}));
  rt::close_unit(22);
  EXPECT_EQ(klvr_test::read_file("unit.txt"), "ab\n");
  std::string text(6, '?');
  paste_from_clipboard({.text = &text});
  EXPECT_EQ(text, "ab\r\n  ");
}

TEST_F(PaneloClipboard, AnImageBlockRoundTrips) {
  gui::Image img;
  img.width = 7;
  img.height = 5;
  for (int i = 0; i < 35; ++i) img.pixels.push_back(static_cast<std::uint32_t>(i * 0x050A0F + 0x102030) & 0xFFFFFF);
  const std::string dib = image_to_dib(img);
  GlobalHandle block = c_alloc_global(static_cast<int>(dib.size()));
  std::copy(dib.begin(), dib.end(), block->memory.begin());
  ASSERT_TRUE(copy_to_clipboard({.block = block.get()})) << "a block without a format goes as CF_DIB";
  ASSERT_TRUE(gui::clipboard_image().has_value());
  GlobalHandle back;
  ASSERT_TRUE(paste_from_clipboard({.block = &back}));
  ASSERT_TRUE(back);
  const std::optional<gui::Image> again =
      dib_to_image(std::string_view(back->memory.data(), back->memory.size()));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->width, 7);
  EXPECT_EQ(again->height, 5);
  EXPECT_EQ(again->pixels, img.pixels);
  // A text and the image stay side by side... until the next copy empties it.
  copy_to_clipboard({.text = "words"});
  EXPECT_FALSE(gui::clipboard_image().has_value());
  std::string none(4, ' ');
  int stat = 0;
  copy_to_clipboard({});
  EXPECT_FALSE(paste_from_clipboard({.text = &none}, &stat));
  EXPECT_EQ(stat, 0x10000);
}

}  // namespace
