// The main window: the panel and its buttons, the model picture, the About
// box, the help pages, printing a control file, the wait cursor of a run
// and the picture of the whole window.
#include <QPrintDialog>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/gui/documents.h"
#include "platform/gui/panel.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;

// An image of one colour.
gui::Image plain(int w, int h, std::uint32_t rgb) {
  gui::Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<std::size_t>(w) * h, rgb);
  return img;
}

// A 24-bit BMP written byte by byte (rows from the bottom, each padded to
// four bytes), apart from the toolkit that reads it.
void write_bmp(const fs::path& path, int w, int h, std::uint32_t rgb) {
  const int row = (3 * w + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
  std::string b(size, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y * row + 3 * x);
      b[at] = static_cast<char>(rgb & 0xff);
      b[at + 1] = static_cast<char>((rgb >> 8) & 0xff);
      b[at + 2] = static_cast<char>((rgb >> 16) & 0xff);
    }
  std::ofstream(path, std::ios::binary) << b;
}

bool same_image(const gui::Image& a, const gui::Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The copy of the example the tests open.
fs::path nacl_copy(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), dir / f,
                  fs::copy_options::overwrite_existing);
  return dir / "nacl.pcr";
}

// Presses a panel button as the user does.
void press_panel(int id) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* button = top->findChild<QPushButton*>(QString::number(id))) {
      button->click();
      return;
    }
  ADD_FAILURE() << "no panel button " << id;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A text without its blanks, tabs, line and page ends.
std::string without_spaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') out += c;
  return out;
}

TEST_F(Dossel, PanelButtonsFollowTheModelAndPostTheirCommands) {
  ASSERT_TRUE(start(home_));
  handle_pending();
  const int boxes = klvr_gui_test::modals_handled();
  EXPECT_EQ(gui::panel_number(), 181);
  EXPECT_EQ(gui::panel_text(panel_footer), release_notice);
  EXPECT_EQ(release_notice.size(), 40u);
  EXPECT_EQ(gui::panel_text(panel_information), "Information");
  for (const Panel_Button& b : panel_181) {
    EXPECT_FALSE(gui::panel_enabled(b.id)) << b.id << " without a model";
    EXPECT_EQ(gui::panel_text(b.id), b.caption);
  }
  // A disabled button does nothing.
  press_panel(1002);
  handle_pending();
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes);

  command(cmd_new);
  for (const Panel_Button& b : panel_181) EXPECT_TRUE(gui::panel_enabled(b.id)) << b.id << " after New";
  // Each button reaches the dispatch of the panel: its dialog (or a box
  // telling why it cannot open), or the box of an unfinished command.
  for (const Panel_Button& b : panel_181) {
    std::string text;
    answer(&text, "OK");
    const int shown = klvr_gui_test::modals_handled();
    press_panel(b.id);
    handle_pending();
    EXPECT_EQ(klvr_gui_test::modals_handled(), shown + 1) << b.id;
  }
  // A push button of another dialog with the same identifier is not the
  // panel's.
  gui::post_message(gui::Message{.type = gui::msg_push_button, .value1 = 1002, .dialog = 104});
  const int before = klvr_gui_test::modals_handled();
  handle_pending();
  EXPECT_EQ(klvr_gui_test::modals_handled(), before);

  cancel_dialog();  // Close of a new model asks for a name
  command(cmd_close);
  for (const Panel_Button& b : panel_181) EXPECT_FALSE(gui::panel_enabled(b.id)) << b.id << " after Close";
}

TEST_F(Dossel, ModelPictureIsThePngElseTheBmp) {
  const std::uint32_t red = 0xd02020, blue = 0x2040d0;
  const gui::Image panel_default = default_picture(240);
  struct Case {
    const char* name;
    bool png, bmp;
    bool shows_png, shows_bmp;
  } cases[] = {
      {"png only", true, false, true, false},
      {"bmp only", false, true, false, true},
      {"both: png wins", true, true, true, false},
      {"neither: the field keeps its picture", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = home_ / (std::string("case_") + std::to_string(&c - cases));
    nacl_copy(dir);
    if (c.png) {
      ASSERT_TRUE(gui::write_png(plain(30, 20, red), (dir / "nacl.png").string()));
    }
    if (c.bmp) write_bmp(dir / "nacl.bmp", 7, 5, blue);
    ASSERT_TRUE(start(dir, {"nacl.pcr"}));
    handle_pending();
    const gui::Image shown = gui::picture_shown(panel_picture);
    const gui::Image expected = c.shows_png ? plain(30, 20, red) : (c.shows_bmp ? plain(7, 5, blue) : panel_default);
    EXPECT_TRUE(same_image(shown, expected));
    dossel_end();
  }
}

TEST_F(Dossel, ModelPictureFollowsExposeAndComesBackAfterClose) {
  const fs::path pcr = nacl_copy(home_ / "model");
  ASSERT_TRUE(start(pcr.parent_path(), {"nacl"}));
  handle_pending();
  EXPECT_TRUE(same_image(gui::picture_shown(panel_picture), default_picture(240)));
  // A picture put beside the model shows at the next expose.
  ASSERT_TRUE(gui::write_png(plain(12, 12, 0x10a010), (pcr.parent_path() / "nacl.png").string()));
  gui::post_message(gui::Message{.type = gui::msg_expose});
  handle_pending();
  EXPECT_TRUE(same_image(gui::picture_shown(panel_picture), plain(12, 12, 0x10a010)));
  command(cmd_close);
  EXPECT_TRUE(same_image(gui::picture_shown(panel_picture), default_picture(240)));
  // Resizing the window writes the date and time again.
  gui::status_put(4, "stale");
  gui::status_put(5, "stale");
  gui::window_resize(0, 700, 600);
  handle_pending();
  EXPECT_NE(gui::status_text(4), "stale");
  EXPECT_NE(gui::status_text(5), "stale");
}

TEST_F(Dossel, BrokenModelPictureIsReportedOnceAndKeepsTheField) {
  const fs::path pcr = nacl_copy(home_ / "model");
  std::ofstream(pcr.parent_path() / "nacl.png") << "not a picture\n";
  write_bmp(pcr.parent_path() / "nacl.bmp", 4, 4, 0x2040d0);
  std::string text;
  answer(&text, "OK");
  const int boxes = klvr_gui_test::modals_handled();
  ASSERT_TRUE(start(pcr.parent_path(), {"nacl"}));
  handle_pending();
  EXPECT_NE(text.find("nacl.png"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be read"), std::string::npos) << text;
  EXPECT_TRUE(same_image(gui::picture_shown(panel_picture), default_picture(240)));
  // Exposes after it ask nothing more (a box nobody answers fails).
  for (int i = 0; i < 3; ++i) gui::post_message(gui::Message{.type = gui::msg_expose});
  handle_pending();
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes + 1);
}

TEST_F(Dossel, AboutBoxShowsNameVersionDateAndPicture) {
  ASSERT_TRUE(start(home_));
  std::vector<std::string> texts;
  std::string title;
  bool picture = false;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    texts = m.texts();
    picture = same_image(gui::picture_shown(about_picture), default_picture(96));
    m.press("OK");
  });
  command(cmd_about);
  EXPECT_EQ(title, "About...");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Dossel (version 2.00)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(release_date)), texts.end());
  EXPECT_TRUE(picture);
  EXPECT_FALSE(gui::dialog_loaded(102));
}

TEST_F(Dossel, HelpPagesShowInTheViewerOrTheBrowser) {
  const fs::path suite = home_ / "suite";
  fs::create_directories(suite / "dossel_htman");
  for (const char* page : {"index.htm", "dialog_main.htm", "dialog_job.htm"})
    std::ofstream(suite / "dossel_htman" / page) << "<html><body><h1>" << page << "</h1></body></html>\n";
  setenv("TESSARO", suite.c_str(), 1);
  ASSERT_TRUE(start(home_));
  const std::string dir = (suite / "dossel_htman").string() + "/";

  command(cmd_manual);
  EXPECT_EQ(gui::help_page(), dir + "index.htm");
  press_panel(panel_help);
  handle_pending();
  EXPECT_EQ(gui::help_page(), dir + "dialog_main.htm");
  show_help_topic("job");
  EXPECT_EQ(gui::help_page(), dir + "dialog_job.htm");

  // A page the suite folder has not: the suite's page of the editor, which
  // the tests' folder has not either; the box names it.
  std::string text;
  answer(&text, "OK");
  show_help_topic("phase");
  EXPECT_NE(text.find("share/tessaro/html/dossel.html"), std::string::npos) << text;

  // With a Browser setting the page goes to that program, not waited for.
  std::vector<std::string> started;
  bool waited = true;
  set_program_starter([&](const std::string& program, const std::vector<std::string>& args, bool wait) {
    started.push_back(program);
    started.insert(started.end(), args.begin(), args.end());
    waited = wait;
    return 0;
  });
  session.browser = "my browser";
  command(cmd_manual);
  EXPECT_EQ(started, (std::vector<std::string>{"my browser", dir + "index.htm"}));
  EXPECT_FALSE(waited);
}

TEST_F(Dossel, PrintWritesTheChosenFileThroughThePrintDialog) {
  const fs::path pcr = nacl_copy(home_ / "model");
  // A file longer than a page, with a tab.
  const fs::path out_file = home_ / "model" / "long.out";
  {
    std::ofstream out(out_file);
    for (int i = 1; i <= 150; ++i) out << "line" << i << "\tend" << i << "\n";
  }
  ASSERT_TRUE(start(pcr.parent_path(), {"nacl"}));
  handle_pending();
  auto print_to = [](const fs::path& pdf) {
    klvr_gui_test::on_next_modal([pdf](klvr_gui_test::Modal& m) {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* name = dialog->findChild<QLineEdit*>("filename");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(pdf.string()));
      m.press("Print");
    });
  };

  // Every line of the file stands on the pages, in its order (the pages
  // add their numbers between lines; wrapping and spacing do not matter).
  auto printed_in_order = [](const fs::path& file, const fs::path& pdf) {
    const std::string printed = without_spaces(run("pdftotext -layout '" + pdf.string() + "' -"));
    if (printed.empty()) return std::string("no text in ") + pdf.string() + " (is poppler-utils installed?)";
    std::size_t at = 0;
    for (const std::string& line : klvr_test::read_lines(file)) {
      const std::string key = without_spaces(line);
      at = printed.find(key, at);
      if (at == std::string::npos) return "the line \"" + line + "\" is missing or out of order";
      at += key.size();
    }
    return std::string();
  };
  choose(pcr);
  print_to(home_ / "nacl.pdf");
  command(cmd_print);
  EXPECT_EQ(printed_in_order(pcr, home_ / "nacl.pdf"), "");

  choose(out_file);
  print_to(home_ / "long.pdf");
  command(cmd_print);
  EXPECT_EQ(printed_in_order(out_file, home_ / "long.pdf"), "");
  const std::string info = run("pdfinfo '" + (home_ / "long.pdf").string() + "'");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;

  // Cancelled: nothing printed, no box.
  const int boxes = klvr_gui_test::modals_handled();
  choose(pcr);
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Cancel"); });
  command(cmd_print);
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes + 2);
}

TEST_F(Dossel, RunShowsTheWaitCursorUntilTheProgramEnds) {
  const fs::path pcr = nacl_copy(home_ / "model");
  ASSERT_TRUE(start(pcr.parent_path(), {"nacl"}));
  handle_pending();
  bool busy_during = false;
  int result = 0;
  set_program_starter([&](const std::string&, const std::vector<std::string>&, bool) {
    busy_during = gui::wait_cursor_shown();
    return result;
  });
  session.tessaro_program = "/opt/bin/tessarun";  // started through the recorder only
  answer(nullptr, "No");  // no reload
  command(cmd_tessaro);
  EXPECT_TRUE(busy_during);
  EXPECT_FALSE(gui::wait_cursor_shown());
  // A program that cannot start: the box comes with the normal cursor.
  result = -1;
  bool busy_at_box = true;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    busy_at_box = gui::wait_cursor_shown();
    m.press("OK");
  });
  command(cmd_tessaro);
  EXPECT_FALSE(busy_at_box);
  EXPECT_FALSE(gui::wait_cursor_shown());
}

TEST_F(Dossel, MainWindowLooksAsItsGolden) {
  const fs::path pcr = nacl_copy(home_ / "model");
  ASSERT_TRUE(gui::write_png(default_picture(200), (pcr.parent_path() / "nacl.png").string()));
  ASSERT_TRUE(start(pcr.parent_path(), {"nacl"}));
  handle_pending();
  // Date and time as of a fixed moment.
  gui::status_put(4, "28/12/2026");
  gui::status_put(5, "12: 0: 0");
  const std::string why =
      klvr_gui_test::compare_with_golden(gui::grab_window(0), "tests/dossel/golden/main_window.png", false);
  EXPECT_EQ(why, "");
}

}  // namespace
