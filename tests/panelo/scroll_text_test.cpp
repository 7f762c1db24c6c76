// Scroll-text areas offscreen: lines painted from the scroll file (pixel
// probes on the rows of the fixed-pitch cell), appending, batches, the
// deleting of sections, the main-window rule, the typed line, named files
// with every kind of line end, a change by another process, and units.
#include "panelo/scroll_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panelo/boxes.h"
#include "panelo/scroll_file.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/scrollbars.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Rows are read back from pixels: many tests write lines of n # characters, so the width of a
// painted row tells which line it shows. lh and cw are asked for after the base SetUp, and
// make_area must run before box or main is used.
class ScrollText : public PaneloWindowTest {
 protected:
  int lh = 0, cw = 0;
  int main = 0;
  boxdata* box = nullptr;
  void SetUp() override {
    PaneloWindowTest::SetUp();
    lh = scroll_line_height();
    cw = scroll_char_width();
  }
  // The main window with one box filling it: `rows` whole rows and a part.
  void make_area(int rows, std::optional<std::string_view> file = {}) {
    // Room for the box's scroll bars as well.
    const int bar = gui::scrollbar_extent();
    // The extra half line leaves a part row under the whole ones. With lh 16 and 4 rows the height
    // is 64 + 8 pixels plus the bar, so a test can see that new lines stop at the last whole row.
    main = create_main_window("Scroll", {.pixel_width = 40 * cw + bar, .pixel_height = rows * lh + lh / 2 + bar});
    box = define_box({.scroll_text = file, .left = 0.0f, .top = 0.0f, .right = 1.0f, .bottom = 1.0f, .border = 0});
    // Without a file the paint mode makes the box a scroll-text area on a temporary file. A
    // refused redefinition leaves box null, which the first test checks.
    if (!file) box = redefine_box(box, {.paint_mode = 0x6800}) ? box : nullptr;
    run_for(100);
  }
  // The cells with ink in row r: the rightmost dark pixel's cell + 1.
  int row_cells(int r) {
    const gui::Image img = gui::grab(box->pane);
    int right = -1;
    for (int y = r * lh; y < (r + 1) * lh && y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if ((img.at(x, y) & 0xFF) < 0x80) right = std::max(right, x);
    // Only the rightmost ink counts, so blanks between characters do not matter. With cw 8, a last
    // dark pixel at x 39 is in cell 4, which gives 5; a row without ink gives 0.
    return right < 0 ? 0 : right / cw + 1;
  }
  std::vector<int> shown_rows(int rows) {
    std::vector<int> v;
    for (int r = 0; r < rows; ++r) v.push_back(row_cells(r));
    return v;
  }
  static std::string hashes(int n) { return std::string(static_cast<std::size_t>(n), '#'); }
};

TEST_F(ScrollText, FirstLineOnFirstRowThenTheAreaMovesUpALinePerWrite) {
  make_area(4);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->scroll.flags & scroll_temporary_file, scroll_temporary_file) << box->scroll.file_name;
  EXPECT_TRUE(write_scroll_line({.box = box}, hashes(1)));
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 0, 0, 0})) << "the first line on the first row";
  for (int n = 2; n <= 4; ++n) write_scroll_line({.box = box}, hashes(n));
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 2, 3, 4}));
  write_scroll_line({.box = box}, hashes(5));
  EXPECT_EQ(shown_rows(4), (std::vector<int>{2, 3, 4, 5})) << "the new line on the last whole row";
  write_scroll_line({.box = box}, hashes(6));
  EXPECT_EQ(shown_rows(4), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(box->scroll.lines, 6);
  EXPECT_EQ(box->scroll.top_line, 2);
  // Painting again from the file gives the same rows.
  update_box(box);
  EXPECT_EQ(shown_rows(4), (std::vector<int>{3, 4, 5, 6}));
  // The file holds every line with CR LF.
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "#\r\n##\r\n###\r\n####\r\n#####\r\n######\r\n");
  // The temporary file goes with the box.
  const std::string name = box->scroll.file_name;
  destroy_box(box);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(ScrollText, ABatchWithoutUpdateShowsAfterOneRepaint) {
  make_area(6);
  // With false the lines go to the file and into the count, but painting waits for the write with
  // true, which then shows the whole batch.
  for (int n = 1; n <= 3; ++n) write_scroll_line({.box = box}, hashes(n), false);
  EXPECT_EQ(shown_rows(6), (std::vector<int>{0, 0, 0, 0, 0, 0})) << "nothing painted yet";
  EXPECT_EQ(box->scroll.lines, 3);
  write_scroll_line({.box = box}, hashes(4), true);
  EXPECT_EQ(shown_rows(6), (std::vector<int>{1, 2, 3, 4, 0, 0}));
}

TEST_F(ScrollText, BlanksLongLinesAndErrors) {
  make_area(4);
  // Trailing blanks are cut before writing: 80 blanks become an empty line and "ab   " becomes
  // "ab".
  write_scroll_line({.box = box}, std::string(80, ' '));
  write_scroll_line({.box = box}, "ab   ");
  const std::string long_line(1500, 'x');
  write_scroll_line({.box = box}, long_line);
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "\r\nab\r\n" + long_line + "\r\n");
  EXPECT_EQ(box->scroll.lines, 3);
  // Counted again from the file: a 1500-character line is one line.
  box->scroll.file_time = 0;
  update_box(box);
  EXPECT_EQ(box->scroll.lines, 3);
  EXPECT_EQ(box->scroll.columns, 1500);

  int stat = 0;
  EXPECT_FALSE(write_scroll_line({}, "x", {}, &stat));
  EXPECT_EQ(stat, 0x10000);
  stat = 0;
  EXPECT_FALSE(write_scroll_line({.window = 77}, "x", {}, &stat));
  EXPECT_EQ(stat, 0x10000);
  boxdata* plain = define_box({.left = 0.0f, .top = 0.0f, .right = 0.5f, .bottom = 0.5f});
  stat = 0;
  EXPECT_FALSE(write_scroll_line({.box = plain}, "x", {}, &stat)) << "not a scroll-text area";
  EXPECT_EQ(stat, 0x10000);
}

TEST_F(ScrollText, DeletingSections) {
  struct Case {
    const char* what;
    DeleteSection section;
    const char* kept;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"line 3 to the end", {.first_line = 3}, "alpha\r\nbravo\r\n", true},
      {"line 2 columns 3 to 5", {.first_line = 2, .last_line = 2, .first_column = 3, .last_column = 5},
       "alpha\r\nbro\r\ncharlie\r\ndelta\r\necho\r\n", true},
      {"line 2 column 3 to line 4 column 2", {.first_line = 2, .last_line = 4, .first_column = 3, .last_column = 2},
       "alpha\r\nbrelta\r\necho\r\n", true},
      {"the whole of lines 2 to 3", {.first_line = 2, .last_line = 3}, "alpha\r\ndelta\r\necho\r\n", true},
      {"line 4 to line 2", {.first_line = 4, .last_line = 2}, "alpha\r\nbravo\r\ncharlie\r\ndelta\r\necho\r\n", false},
  };
  make_area(6, "delete.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes("delete.txt", "alpha\r\nbravo\r\ncharlie\r\ndelta\r\necho\r\n");
    // The file was rewritten without the box taking part. Clearing the stamp forces a new count,
    // even when both versions carry the same file time.
    box->scroll.file_time = 0;
    int stat = 0;
    EXPECT_EQ(delete_scroll_lines({.box = box}, c.section, &stat), c.ok);
    EXPECT_EQ(stat, c.ok ? 0 : 0x10000);
    EXPECT_EQ(klvr_test::read_file("delete.txt"), c.kept);
  }
}

TEST_F(ScrollText, TheMainWindowStandsForItsFirstBox) {
  make_area(4);
  write_scroll_line({.window = main}, "via the main window");
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "via the main window\r\n");
  for (int n = 0; n < 9; ++n) write_scroll_line({.window = main}, hashes(n + 1));
  EXPECT_TRUE(set_scroll_position({.window = main}, {.line = 3, .column = 2}));
  ShownRange shown;
  EXPECT_TRUE(get_scroll_position({.window = main}, shown));
  EXPECT_EQ(shown.first_line, 3);
  EXPECT_EQ(shown.last_line, 6);
  EXPECT_EQ(shown.first_column, 2);
  EXPECT_EQ(box->scroll.top_line, 2) << "the box's view moved";
  // Line 3 is "##": from column 2 one cell is left.
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 2, 3, 4}));
  // Positions below 1 are raised to 1. Reading through the box shows that window and box name the
  // same view.
  set_scroll_position({.window = main}, {.line = -4, .column = 0});
  get_scroll_position({.box = box}, shown);
  EXPECT_EQ(shown.first_line, 1);
  EXPECT_EQ(shown.first_column, 1);
}

// Keys typed into the window, queued before the line is read.
void type(int window, std::string_view keys) {
  // Panelo's window numbers are one higher than the gui layer's, hence window - 1. The cast keeps
  // bytes from 0x80 up from turning into negative codes.
  for (char c : keys) gui::post_message(gui::Message{gui::msg_char, window - 1, static_cast<unsigned char>(c), 0});
}

TEST_F(ScrollText, TypedLines) {
  make_area(4);
  // The question marks show that the read overwrites the whole field: three typed characters and
  // 17 blanks fill the 20.
  std::string text(20, '?');
  type(main, "abc\bd\r");
  EXPECT_TRUE(read_scroll_line({.box = box}, text));
  EXPECT_EQ(text, "abd" + std::string(17, ' '));
  type(main, "\bxyz\x1b" "ok\r");
  read_scroll_line({.box = box}, text);
  EXPECT_EQ(unpadded_text(text), "ok") << "backspace on nothing does nothing, Esc clears";
  std::string four(4, ' ');
  // The fourth character fills the field and ends the read without Enter, so "5" and the Enter
  // remain queued.
  type(main, "12345\r");
  read_scroll_line({.box = box}, four);
  EXPECT_EQ(four, "1234") << "the field's length ends the input";
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "abd\r\nok\r\n1234\r\n");
  EXPECT_EQ(shown_rows(4), (std::vector<int>{3, 2, 4, 0}));
  // The rest of the typing goes to the program as characters.
  run_for(50);
}

TEST_F(ScrollText, ClosingTheWindowEndsTheInputAndWritesNothing) {
  // The main window is opened first, so that the reader is a second window and closing it leaves
  // the main one open.
  create_main_window("Main", {.pixel_width = 200, .pixel_height = 100});
  const int w = create_window("Reader", {.pixel_width = 40 * cw, .pixel_height = 4 * lh, .paint_mode = 0x6800});
  ASSERT_NE(w, 0);
  const std::string file = FindWindowData(w)->scroll.file_name;
  run_for(100);
  type(w, "par");
  // Queued behind the three keys, so they are taken first. No Enter follows: the close request
  // alone ends the read, which still returns true with the text so far.
  gui::post_message(gui::Message{gui::msg_close_request, w - 1});
  std::string text(10, ' ');
  EXPECT_TRUE(read_scroll_line({.window = w}, text));
  EXPECT_EQ(unpadded_text(text), "par");
  EXPECT_FALSE(window_exists(w));
  EXPECT_FALSE(std::filesystem::exists(file)) << "its temporary file went with it";
}

TEST_F(ScrollText, NamedFilesShowEveryLineWhateverTheirLineEnds) {
  struct Case {
    const char* what;
    const char* bytes;
    int lines;
    std::vector<int> rows;
  };
  // In the mixed case LF, CR LF and a lone CR end three lines, two of them empty, and "###" is the
  // unterminated fourth: rows 1, 0, 0, 3.
  const std::vector<Case> cases = {
      {"LF", "#\n##\n###\n", 3, {1, 2, 3, 0}},
      {"CR LF", "#\r\n##\r\n", 2, {1, 2, 0, 0}},
      {"lone CR", "#\r##\r###\r####\r", 4, {1, 2, 3, 4}},
      {"unterminated last line", "#\r\n##", 2, {1, 2, 0, 0}},
      {"mixed, empty lines kept", "#\n\r\n\r###", 4, {1, 0, 0, 3}},
  };
  make_area(4, "named.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes("named.txt", c.bytes);
    // file_time is left alone here: update_box has to notice the rewritten file itself.
    update_box(box);
    EXPECT_EQ(box->scroll.lines, c.lines);
    EXPECT_EQ(shown_rows(4), c.rows);
  }
  // A line appended after an unterminated last line starts a line of its own.
  write_bytes("named.txt", "#\r\n##");
  update_box(box);
  // The write first ends the open line "##" with CR LF, otherwise the file would hold "#####" as
  // one line.
  write_scroll_line({.box = box}, "###");
  EXPECT_EQ(klvr_test::read_file("named.txt"), "#\r\n##\r\n###\r\n");
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 2, 3, 0}));
  // The named file stays when the box goes.
  destroy_box(box);
  EXPECT_TRUE(std::filesystem::exists("named.txt"));
}

TEST_F(ScrollText, TheSuitesListingWithLfLines) {
  // Needs KLVR_SOURCE_DIR in the environment. The listing is copied to the current directory, so
  // the area does not work on the source tree's file.
  const std::string source = std::string(std::getenv("KLVR_SOURCE_DIR")) + "/examples/nacl/nacl.pcr";
  std::filesystem::copy_file(source, "nacl.pcr", std::filesystem::copy_options::overwrite_existing);
  make_area(4, "nacl.pcr");
  EXPECT_EQ(box->scroll.lines, 71);
  EXPECT_GT(row_cells(0), 0) << "the first line is shown";
}

TEST_F(ScrollText, AnotherProcesssChangeShowsAtTheNextPaint) {
  write_bytes("shared.txt", "#\r\n");
  make_area(4, "shared.txt");
  update_box(box);
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 0, 0, 0}));
  ASSERT_EQ(std::system("printf '##\\r\\n###\\n' >> shared.txt"), 0);
  update_box(box);
  EXPECT_EQ(box->scroll.lines, 3);
  EXPECT_EQ(shown_rows(4), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(ScrollText, UnitsBoundOrMessageOrUnknown) {
  make_area(4);
  ASSERT_TRUE(bind_scroll_unit({.box = box}, 12, false));
  EXPECT_EQ(pn_scroll_write(12, "part one", 8), 0);
  // The third argument is the length: 5 takes ", two" and leaves out the blanks after it.
  EXPECT_EQ(pn_scroll_write(12, ", two   ", 5), 0);
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "part one, two") << "no line end added";
  EXPECT_EQ(pn_scroll_write(13, "nobody", 6), -1);

  ASSERT_TRUE(open_message_unit(14, "Listing"));
  std::string title, text;
  // Queued before the write, since the message box is modal and pn_scroll_write comes back only
  // after it is answered.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    text = m.text();
    m.press("OK");
  });
  EXPECT_EQ(pn_scroll_write(14, "a message   ", 12), 0);
  EXPECT_EQ(title, "Listing");
  EXPECT_EQ(text, "a message");
  int stat = 0;
  change_message_unit(14, "Renamed", &stat);
  EXPECT_EQ(stat, 0);
  change_message_unit(15, "None", &stat);
  EXPECT_EQ(stat, 0x10000);
  C_CLOSE_MESSAGE_UNIT(14);
  EXPECT_EQ(pn_scroll_write(14, "gone", 4), -1);
}

TEST_F(ScrollText, TheProgramsWritesAndReadsOfABoundUnit) {
  make_area(4);
  ASSERT_TRUE(bind_scroll_unit({.box = box}, 20, false));
  EXPECT_TRUE(rt::unit_connected(20));
  EXPECT_EQ(rt::write_record(20, "first"), 0);
  // A partial write leaves the record open, and the next write_record completes it: "sec" and
  // "ond" make one line.
  EXPECT_EQ(rt::write_partial(20, "sec"), 0);
  EXPECT_EQ(rt::write_record(20, "ond"), 0);
  // i4 puts 42 right-justified in four columns, so the line is "n =" and "  42", seven cells in
  // the row check below.
  EXPECT_EQ(rt::write_formatted(20, "(a,i4)", rt::OutList("n =", std::int32_t{42})), 0);
  EXPECT_EQ(klvr_test::read_file(box->scroll.file_name), "first\r\nsecond\r\nn =  42\r\n");
  update_box(box);
  EXPECT_EQ(shown_rows(4), (std::vector<int>{5, 6, 7, 0}));
  EXPECT_EQ(rt::open_unit(20, "file.txt"), rt::ioerr_already_connected)
      << "a bound unit is not opened on a file";

  // Lines typed into the area are the unit's records.
  ASSERT_TRUE(bind_scroll_unit({.box = box}, 21, true));
  type(main, "typed\r");
  std::string record;
  EXPECT_EQ(rt::read_record(21, record), 0);
  EXPECT_EQ(record, "typed");
  EXPECT_NE(rt::write_record(21, "x"), 0) << "an input unit takes no writes";

  // A message unit: one box per record.
  ASSERT_TRUE(open_message_unit(22, "Listing"));
  std::vector<std::string> boxes;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    boxes.push_back(m.text());
    m.press("OK");
  });
  EXPECT_EQ(rt::write_partial(22, "R = "), 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(rt::write_record(22, "0.05"), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"R = 0.05"}));
  C_CLOSE_MESSAGE_UNIT(22);
  EXPECT_FALSE(rt::unit_connected(22));

  // A unit on a file keeps its file.
  ASSERT_EQ(rt::open_unit(23, "kept.txt"), 0);
  // The other direction of the refusal above: a unit connected to a file cannot be bound to an
  // area.
  EXPECT_FALSE(bind_scroll_unit({.box = box}, 23, false));
  rt::close_unit(23);
}

}  // namespace
