// The range import of numors through File > Open ZQH Instrument + Numors
// (dialog 182): each numor of the range a profile named by its path,
// compressed numors expanded in the temporary folder and removed, the
// range filled by browsing a folder, the refusals that leave the loaded
// profiles, and Fetcha's instruction line and file.
#include <gtest/gtest.h>

#include "tests/curvix/screens/files/numors_session.h"

namespace {

using namespace curvix_files_test;

// Drives the range dialog through the menu command and checks what it leaves in the profile store,
// the recent files, the message boxes and on disk. A test writes its numors under dir(), queues
// the dialog's answers with answer_range and the expected boxes with Boxes, runs the command, and
// then asks expect_all_handled whether all were used. Several tests first load two small profiles,
// which an import replaces and a refusal must leave. The instruction line is also tested on its
// own, without a dialog.
class CurvixNumorsRange : public NumorsSession {};

// Two profiles are a count that none of the ranges imported by the callers gives, so the count
// alone tells whether an import took place. The second starts at y = 8, which identifies it
// afterwards.
int keep_two_profiles() {
  curvix_plot_test::add_profile({.x = {1, 2, 3}, .y = {5, 6, 7}});
  return curvix_plot_test::add_profile({.x = {1, 2, 3}, .y = {8, 9, 10}});
}

TEST(CurvixFetchaLine, OptionsOfTheDialogChoices) {
  using C = crv::Fetcha_Choices;
  // Members not named here keep the defaults of the struct, which show in the line as -nor
  // 10000.00 and -fmt 1.
  const C base{.instrument = "PXF", .folder = "/data/F", .first = 1234, .last = 1250};
  const struct {
    std::string what;
    std::function<void(C&)> change;
    // The first numor is written without leading blanks and the last one right-aligned in eight
    // columns: 1234 is followed by four blanks and 1250, 7 by seven blanks and 9. A monitor of
    // exactly 99.0 drops the -nor option, while 99.5 keeps it as 99.50.
    std::string line;
  } cases[] = {
      {"defaults", [](C&) {}, "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 1"},
      {"monitor 99.0", [](C& c) { c.monitor = 99.0; }, "-ins PXF -dir \"/data/F\" -num 1234    1250 -fmt 1"},
      {"monitor 99.5", [](C& c) { c.monitor = 99.5; },
       "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 99.50 -fmt 1"},
      {"inst 5 output", [](C& c) { c.format = 2; }, "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 2"},
      {"code and label",
       [](C& c) {
         c.code = true;
         // The trailing blanks must not reach the quoted text: the line has "run1".
         c.code_text = "run1  ";
         c.temperature_label = true;
       },
       "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 1 -cod \"run1\" -lab T"},
      {"blocks of 4", [](C& c) { c.add = 2, c.block = 4; },
       "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 1 -add N 4"},
      {"one file", [](C& c) { c.add = 3; }, "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 1 -add"},
      {"by temperature", [](C& c) { c.add = 4, c.delta_t = 0.25; },
       "-ins PXF -dir \"/data/F\" -num 1234    1250 -nor 10000.00 -fmt 1 -add T 0.250"},
      {"short numbers", [](C& c) { c.first = 7, c.last = 9; }, "-ins PXF -dir \"/data/F\" -num 7       9 -nor 10000.00 -fmt 1"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one change does not carry over into the next.
    C choices = base;
    c.change(choices);
    EXPECT_EQ(crv::fetcha_instruction_line(choices), c.line) << c.what;
  }
}

TEST_F(CurvixNumorsRange, EachNumorOfTheRangeIsAProfileNamedByItsPath) {
  const fs::path f = dir() / "F";
  // Numors 6 and 10 lie just outside the range asked for, so a bound off by one at either end
  // would change the count or the names.
  for (int n = 6; n <= 10; ++n) write_numor(f, n);
  keep_two_profiles();
  answer_range(range_of(f.string(), 7, 9));
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 3);
  for (int k = 1; k <= 3; ++k) {
    // Profile k holds numor 6 + k: the first is 000007, the third 000009.
    const std::string path = (f / rt::fmt("(i6.6)", 6 + k)).string();
    EXPECT_EQ(crv::profiles_info(k).filename.trimmed(), path);
    // The file name already holds the whole path, so the path field stays blank.
    EXPECT_EQ(crv::profiles_info(k).pathname.trimmed(), "");
    EXPECT_EQ(crv::profiles_info(k).prof_type.trimmed(), "DATA");
    EXPECT_EQ(crv::profiles_info(k).format_name.trimmed(), "QM7");
    EXPECT_EQ(crv::profiles(k).npts, 100);
  }
  EXPECT_EQ(recents()[0], (f / "000009").string());
  // The session's SetUp sets this to false, so the import itself has turned it on.
  EXPECT_TRUE(crv::uniformprofiles);
  EXPECT_EQ(crv::numorhomedir, here() + "/");
}

TEST_F(CurvixNumorsRange, CompressedNumorsAreExpandedInTheTemporaryFolder) {
  const fs::path f = dir() / "Z";
  for (int n = 7; n <= 8; ++n) compress_numor(write_numor(f, n));
  // The common answers are filled in first, then the radio button for compressed numors is added
  // to them.
  answer_range([&](klvr_gui_test::Modal& m) {
    range_of(f.string(), 7, 8)(m);
    m.choose_radio(ni::compressed);
  });
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 2);
  // The profile is named by the expanded copy, not by the compressed numor, and keeps that name
  // although the copy has been removed by the time the command returns.
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), (dir() / "tmp" / "000007").string());
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), (dir() / "tmp" / "000008").string());
  EXPECT_TRUE(names_in(dir() / "tmp").empty());
  EXPECT_EQ(names_in(f).size(), 2u);  // the numors themselves stay
}

TEST_F(CurvixNumorsRange, BrowsingAFolderFillsTheRangeFromItsNumericNames) {
  const fs::path a = dir() / "A", z = dir() / "only_z";
  write_numor(a, 120);
  write_numor(a, 125);
  klvr_test::write_file(a / "notes.txt", "not a numor\n");
  compress_numor(write_numor(z, 7));
  const struct {
    fs::path folder;
    // Folder A gives the lowest and highest numeric names, 120 and 125, with notes.txt passed
    // over. The other folder holds just a compressed numor, which does not count, so the fields
    // show 999999 and 0, a reversed range.
    int first, last;
  } cases[] = {{a, 120, 125}, {z, 999999, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    // Three windows follow each other: the dialog, the folder chooser opened by its button, and
    // the dialog again with its fields filled.
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press_button(ni::browse_data); });
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.title(), "Select Data Directory");
      m.choose_file(c.folder.string());
    });
    // Neither case expects -1, so a handler that did not run cannot pass for a right answer.
    int first = -1, last = -1;
    std::string folder;
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      first = m.spin_value(ni::first);
      last = m.spin_value(ni::last);
      folder = m.field_text(ni::data_folder);
      m.press("Cancel");
    });
    const crv::Numors_Answers answers = crv::numors_fetcha_dialog();
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(folder, c.folder.string());
    // An empty instrument is how the caller learns of Cancel.
    EXPECT_EQ(answers.instrument, "");
  }
}

// A reversed range, Cancel, or a first numor that cannot be read leave the
// profiles and the plot as they were.
TEST_F(CurvixNumorsRange, RefusalsLeaveTheLoadedProfiles) {
  const fs::path f = dir() / "F";
  for (int n = 7; n <= 9; ++n) write_numor(f, n);
  keep_two_profiles();
  Boxes boxes;
  // From 9 to 7 there is no numor to read, so one box comes up and no file is opened.
  answer_range(range_of(f.string(), 9, 7));
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  answer_range(range_of(f.string(), 7, 9), "Cancel");
  menu(crv::menu_ids::open_numors_instrument);
  // Numor 3 does not exist, so the import fails before it has a profile to put in place of the
  // loaded ones.
  answer_range(range_of(f.string(), 3, 9));
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  // Three commands but two boxes: Cancel gives no message.
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "No Numors for allocating are present!!!");
  EXPECT_NE(boxes.texts[1].find("\r File: " + (f / "000003").string()), std::string::npos) << boxes.texts[1];
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles(2).y(1), 8.0f);
}

// A numor that cannot be read stops the import and keeps those before; a
// pattern that fails its check is skipped with its message.
TEST_F(CurvixNumorsRange, AFailingNumorStopsOrIsSkipped) {
  const fs::path f = dir() / "F";
  write_numor(f, 7);
  write_numor(f, 8, 1);  // one cell: no range
  write_numor(f, 9);
  write_numor(f, 11);  // after the gap
  Boxes boxes;
  // Of 7 to 11, numor 7 is read, 8 is skipped, 9 is read and the missing 10 ends the import, so 11
  // is not reached although it exists.
  answer_range(range_of(f.string(), 7, 11));
  boxes.expect(2);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "ERROR Opening file: " + (f / "000008").string() + "\rxmin value >= xmax value");
  EXPECT_NE(boxes.texts[1].find("\r File: " + (f / "000010").string()), std::string::npos) << boxes.texts[1];
  ASSERT_EQ(crv::nperfiles, 2);
  // Numor 9 directly follows 7 in the store: a skipped numor leaves no empty place.
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), (f / "000009").string());
}

TEST_F(CurvixNumorsRange, SaveOnlyTheFetchaFile) {
  const fs::path f = dir() / "F";
  for (int n = 7; n <= 9; ++n) write_numor(f, n);
  keep_two_profiles();
  const fs::path out = dir() / "out";
  fs::create_directories(out);
  // An existing file, to show that the new line replaces its whole content and is not appended.
  klvr_test::write_file(out / "fetcha.inp", "an older file\nof two lines\n");
  Boxes boxes;
  // The empty button name leaves the dialog without OK, since the browse button already ends this
  // round; OK comes when the dialog is back.
  answer_range([&](klvr_gui_test::Modal& m) {
    range_of(f.string(), 7, 9)(m);
    m.set_check(ni::only_fetcha, true);
    m.choose_radio(ni::blocks);
    m.set_spin(ni::block, 2);
    m.press_button(ni::browse_fetcha);
  }, "");
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select Directory to store dat files and Fetcha input file");
    m.choose_file(out.string());
  });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.field_text(ni::fetcha_folder), out.string());
    m.press("OK");
  });
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  // Blocks with a size of 2 become -add N 2 at the end of the line.
  const std::string line = "-ins PXF -dir \"" + f.string() + "\" -num 7       9 -nor 10000.00 -fmt 1 -add N 2";
  EXPECT_EQ(klvr_test::read_file(out / "fetcha.inp"), line + "\n");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Input File for Fetcha: " + (out / "fetcha.inp").string() +
                                " has been created \rThe directory to store data files is: \r" + out.string() +
                                "\rThe written command line is: \r" + line);
  // Still the two profiles from before, not the three of the range: with this check set the numors
  // are not imported.
  EXPECT_EQ(crv::nperfiles, 2);
}

// Written in the current folder when no folder was browsed; a name that
// cannot be created gives its message, nothing else, and imports nothing.
TEST_F(CurvixNumorsRange, TheFileInTheCurrentFolderAndOneThatCannotBeWritten) {
  // The file names typed below are relative, so they resolve against this folder.
  fs::current_path(dir());
  const fs::path f = dir() / "F";
  write_numor(f, 7);
  keep_two_profiles();
  Boxes boxes;
  answer_range([&](klvr_gui_test::Modal& m) {
    range_of(f.string(), 7, 7)(m);
    m.set_check(ni::save_fetcha, true);
    m.set_field_text(ni::file_name, "no_such/x.inp");
  });
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.texts, std::vector<std::string>{"Unable to write no_such/x.inp"});
  EXPECT_FALSE(fs::exists(dir() / "no_such"));
  EXPECT_EQ(crv::nperfiles, 2);
  // The recorder appends, so the first message has to go before the second is compared.
  boxes.texts.clear();
  answer_range([&](klvr_gui_test::Modal& m) {
    range_of(f.string(), 7, 7)(m);
    // Unlike only_fetcha, this check writes the file and lets the import go on.
    m.set_check(ni::save_fetcha, true);
    m.set_field_text(ni::file_name, "mine.inp");
    m.set_field_text(ni::monitor, "99.0");
  });
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  const std::string line = "-ins PXF -dir \"" + f.string() + "\" -num 7       7 -fmt 1";
  EXPECT_EQ(klvr_test::read_file(dir() / "mine.inp"), line + "\n");
  // Without a browsed folder the message leaves out the sentence on the directory of the data
  // files.
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Input File for Fetcha: mine.inp has been created \rThe written "
                                                  "command line is: \r" + line});
  EXPECT_EQ(crv::nperfiles, 1);  // then imported
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), (f / "000007").string());
}

TEST_F(CurvixNumorsRange, TheLimitOfTheStore) {
  const fs::path f = dir() / "F";
  // Two numors more than the store takes, each with two cells, since a single cell has no range
  // and would be skipped.
  for (int n = 1; n <= 2002; ++n) write_numor(f, n, 2);
  Boxes boxes;
  answer_range(range_of(f.string(), 1, 2002));
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
  // Numors 1 to 2000 stay loaded, and the message comes once although two numors did not fit.
  ASSERT_EQ(crv::nperfiles, 2000);
  EXPECT_EQ(crv::profiles_info(2000).filename.trimmed(), (f / "002000").string());
}

}  // namespace
