// The rules of the command handler without a widget: an id no action
// takes, the pattern-format choice with its refusals, and the open
// commands around a reader, with the dialogs, conversions and readers
// played by recording hooks. The view (X space, Y scale and the pattern
// values) is compared before and after a read that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/reading_entry.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// The factor by which the stand-in conversion multiplies the X values
// when going from 2theta to a space (and divides them going back):
// powers of two, so that there and back is exact.
float factor(std::string_view space) {
  // A name not listed, "2theta" among them, gives 1, so values laid down in 2theta pass through
  // two_patterns_in unchanged.
  return space == "q" ? 2.0f : space == "d" ? 4.0f : space == "stl" ? 8.0f : space == "1sd" ? 16.0f : 1.0f;
}

// Each hook appends a line to calls, so a test can compare the order of the steps as well as their
// number. The answers wait in queues that are consumed from the front, and a test fills them
// before it calls the command. An empty queue has its own meaning: the format and open dialogs are
// cancelled, while the reader succeeds.
class CurvaneCommands : public CurvaneModelTest {
 protected:
  std::vector<std::string> calls;
  std::deque<int> formats;                     // the format dialog's answers (0: cancel)
  std::deque<std::optional<std::string>> files;  // the open dialog's answers
  std::vector<std::string> dialog_names;         // the name each open dialog started on
  std::deque<bool> reads;                        // the reader's outcomes

  void SetUp() override {
    CurvaneModelTest::SetUp();
    allocate_arrays();
    init_param();
    log_file = true;
    log_file_name = "curvane.log";
    // Entry 2 goes with the answer 2 that the tests queue for the format dialog. The pattern comes
    // first here and the description second, the reverse of file_filter below.
    curvane_data_file(2) = {"*.dat", "Free format (INSTRM=0)"};
    command_hooks = {};
    command_hooks.dialog_box_format = [this] {
      calls.push_back("format dialog");
      // An exhausted queue answers 0, which is a cancel, so a command that asks again after a
      // refusal comes to an end instead of looping.
      Num_file_format = formats.empty() ? 0 : formats.front();
      if (!formats.empty()) formats.pop_front();
      // A cancel leaves file_filter as it was. Any other answer sets the same text, so the format
      // named in the log does not depend on the number queued.
      if (Num_file_format != 0) file_filter = {"Free format (INSTRM=0)", "*.dat"};
    };
    // This copies the hook just assigned, so it has to come after it. Both dialogs then draw from
    // the same queue and log the same "format dialog" line.
    command_hooks.dialog_box_format_raw_data = command_hooks.dialog_box_format;
    command_hooks.select_open_file = [this](std::string_view name, std::string_view title) {
      calls.push_back("open dialog " + std::string(title));
      dialog_names.emplace_back(name);
      // There are two ways to cancel: an empty queue, or a queued nullopt when a later answer has
      // to follow the cancel.
      std::optional<std::string> f = files.empty() ? std::nullopt : files.front();
      if (!files.empty()) files.pop_front();
      return f;
    };
    command_hooks.transf_x_space = [this](std::string_view from, std::string_view to) {
      calls.push_back("x " + std::string(from) + " " + std::string(to));
      // One side has to be 2theta. From "2theta" to "d" multiplies by 4 and from "d" to "2theta"
      // by 0.25, but a direct "q" to "d" would give 0.5 and ignore the target, so conversions
      // between two other spaces must pass through 2theta.
      const float f = from == "2theta" ? factor(to) : 1.0f / factor(from);
      for (int p = 1; p <= Npat; ++p)
        for (int i = 1; i <= nombre_de_points(p); ++i) X(i, p) *= f;
      // These codes have to agree with x_space_name, because two_patterns_in picks its factor from
      // the name of the code it is given.
      X_space = to == "2theta" ? 1 : to == "q" ? 2 : to == "d" ? 3 : to == "stl" ? 4 : 5;
    };
    command_hooks.y_scale = [this](int scale, std::string_view mode) {
      calls.push_back("y " + std::to_string(scale) + " " + std::string(mode));
      // The flags are filled by position and not by code: codes 1 and 2 set the third and the
      // second member. The same line in two_patterns_in has to keep the same order.
      scale_Y = {scale == 0, scale == 2, scale == 1, scale == 3};
    };
    command_hooks.dessin = [this] { calls.push_back("dessin"); };
    command_hooks.modification_menus = [this] { calls.push_back("menus"); };
    command_hooks.reinitialisation = [this] {
      calls.push_back("reset");
      init_param();
    };
    lecture_fichier_hook = [this] {
      calls.push_back("read " + current_file_name);
      Lecture_ok = reads.empty() ? true : reads.front();
      if (!reads.empty()) reads.pop_front();
      // A failed read returns before the counters and the arrays are touched, so a difference seen
      // in the view afterwards comes from the command and not from this reader.
      if (!Lecture_ok) return;
      // A new pattern of three points in 2theta, as a reader counts it.
      if (!fichier_tampon) ++Npat, ++nb_pattern_to_plot;
      // During a buffer load the counter is not advanced here, so the points go to whichever
      // pattern Npat already designates. The command has to move Npat on for each listed file.
      nombre_de_points(Npat) = 3;
      for (int i = 1; i <= 3; ++i) X(i, Npat) = 10.0f * static_cast<float>(i), Y(i, Npat) = 100.0f;
    };
    lecture_fichier_tampon_hook = {};
  }
  // The hooks are globals whose lambdas hold this, so they are emptied before the fixture object
  // goes away. A hook left in place would point to a destroyed fixture in the next test.
  void TearDown() override {
    command_hooks = {};
    lecture_fichier_hook = {};
    lecture_fichier_tampon_hook = {};
    CurvaneModelTest::TearDown();
  }
  // A log that was not created gives an empty list, just as an empty one does, so a test for
  // "nothing logged" holds in both cases.
  std::vector<std::string> log_lines() const {
    std::ifstream in(log_file_name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Two patterns loaded and shown in the space on the scale.
  void two_patterns_in(int space, int scale) {
    Npat = nb_pattern_to_plot = 2;
    for (int p = 1; p <= 2; ++p) {
      // In 2theta the first pattern holds 7, 8, 9, 10 and the second 8, 9, 10, 11; in d they are
      // four times that, 28 to 40 and 32 to 44. Small whole numbers times powers of two are exact
      // in float, which lets view_dump compare text.
      nombre_de_points(p) = 4;
      for (int i = 1; i <= 4; ++i) X(i, p) = (5.0f + static_cast<float>(i + p)) * factor(x_space_name(space));
    }
    X_space = space;
    scale_Y = {scale == 0, scale == 2, scale == 1, scale == 3};
  }
  // What a failed read must leave as it was.
  std::string view_dump() const {
    // The first two patterns are read with four points each, so two_patterns_in has to run before.
    // The Y values are not part of the text, only the code of their scale.
    std::string s = std::to_string(Npat) + " " + std::to_string(X_space) + " " + std::to_string(y_scale_code());
    for (int p = 1; p <= 2; ++p)
      for (int i = 1; i <= 4; ++i) s += " " + std::to_string(X(i, p));
    return s;
  }
};

TEST_F(CurvaneCommands, IdsNoActionTakes) {
  EXPECT_FALSE(unassigned_command(16385)) << "the window layer's Exit";
  EXPECT_FALSE(unassigned_command(0x4003));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(log_lines().empty()) << "no log line for the layer's ids";
  // For these ids the return value is true although nothing is carried out: the message box is the
  // answer. The boxes are cleared on each turn, so the count of one holds per id.
  for (int id : {104, 118, 124, 131, 206, 409, 150, 301}) {
    boxes.clear();
    EXPECT_TRUE(unassigned_command(id)) << id;
    ASSERT_EQ(boxes.size(), 1u) << id;
    EXPECT_EQ(boxes[0].text, "Command not yet implemented");
    EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  }
  const std::vector<std::string> lines = log_lines();
  // Eight ids have been logged by now, hence a lower bound on the count; only the first entry and
  // the blank line after it are compared.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " => WARNING: Command not yet implemented !");
  EXPECT_EQ(lines[1], " ");
}

TEST_F(CurvaneCommands, MaxPatternsStopsBeforeAnyDialog) {
  // With the table full the command stops before it asks, so the queued answer is not consumed and
  // the next assignment replaces it.
  Npat = MaxCourbes;
  formats = {2};
  choose_pattern_format(false);
  EXPECT_FALSE(format_correct);
  EXPECT_TRUE(calls.empty()) << "no format dialog";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "!! Max_Patterns =  15 in Curvane.set !!");
  EXPECT_EQ(boxes[0].caption, "Curvane Warning!");
  EXPECT_EQ(log_lines().at(0), "  => WARNING: !! Max_Patterns =  15 in Curvane.set !!");

  // The two sides of the limit: with 15 patterns allowed, 13 loaded leave two places and sup_file
  // is false, while 12 loaded leave three and it is true.
  Npat = MaxCourbes - 2;
  formats = {2};
  choose_pattern_format(false);
  EXPECT_TRUE(format_correct);
  EXPECT_FALSE(sup_file) << "no room left for a calculated pattern";
  Npat = MaxCourbes - 3;
  formats = {2};
  choose_pattern_format(false);
  EXPECT_TRUE(sup_file);
}

TEST_F(CurvaneCommands, FormatLoopRefusals) {
  // The answers are given one after another until one is accepted or a 0 cancels. The field
  // refusals counts the message boxes, and format is what Num_file_format holds at the end, 0
  // after a cancel.
  struct Case {
    const char* what;
    bool tof, irf, raw;
    std::deque<int> answers;
    bool correct;
    int format, refusals;
    const char* message;
  };
  // In the first row the answer 2 is refused with one box, the dialog comes back, and 1 is
  // accepted: two dialogs, one refusal, format 1.
  const std::vector<Case> cases = {
      {"time of flight, free format then X,Y", true, false, false, {2, 1}, true, 1, 1,
       "! Constant wavelength data cannot be mixed with time of flight data !"},
      {"time of flight, GSAS at once", true, false, false, {11}, true, 11, 0, ""},
      {"time of flight, refused then cancelled", true, false, false, {2, 0}, false, 0, 1,
       "! Constant wavelength data cannot be mixed with time of flight data !"},
      {"time of flight, any raw format", true, false, true, {56, 0}, false, 0, 1,
       "! Constant wavelength data cannot be mixed with time of flight data: please reset !"},
      {"a resolution function shown", false, true, false, {2, 0}, false, 0, 1,
       "! Diffraction data can not be mixed with a IRF file: please Reset !"},
      {"constant wavelength, free format", false, false, false, {2}, true, 2, 0, ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    calls.clear();
    Npat = 1;
    data_tof = c.tof;
    caglioti_IRF = c.irf;
    formats = c.answers;
    choose_pattern_format(c.raw);
    EXPECT_EQ(format_correct, c.correct) << c.what;
    EXPECT_EQ(Num_file_format, c.format) << c.what;
    EXPECT_EQ(static_cast<int>(boxes.size()), c.refusals) << c.what;
    // Only the first box is compared, and the rows without a refusal have no box, so their empty
    // message is not looked at.
    if (!boxes.empty()) EXPECT_EQ(boxes[0].text, c.message) << c.what;
    EXPECT_EQ(calls.size(), c.answers.size()) << c.what << ": one dialog per answer";
  }
  data_tof = caglioti_IRF = false;
  // The program's own fit-result file resets first.
  calls.clear();
  Npat = 1;
  formats = {100};
  choose_pattern_format(false);
  EXPECT_TRUE(format_correct);
  EXPECT_EQ(Num_file_format, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"format dialog", "reset"}));
}

TEST_F(CurvaneCommands, APatternOpenedInDOnALogScaleIsShownInDOnLog) {
  two_patterns_in(3, 1);
  formats = {2};
  files = {"/data/nacl.dat"};
  open_pattern_file();
  // The dialogs come first, so a cancel costs no conversion. The view then goes to 2theta and
  // linear before the read, because the reader delivers 2theta values, and returns to d and log
  // afterwards with the new pattern included.
  EXPECT_EQ(calls, (std::vector<std::string>{"format dialog", "open dialog Select a data file:", "x d 2theta",
                                             "y 0 no_plot", "read /data/nacl.dat", "x 2theta d", "y 1 no_plot",
                                             "dessin", "menus"}));
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(X_space, 3);
  EXPECT_TRUE(scale_Y.LOG);
  // The reader stored 20 for the second point and the return to d multiplies it by 4. A pattern
  // left out of that conversion would still show 20.
  EXPECT_FLOAT_EQ(X(2, 3), 80.0f) << "the new pattern in d too";
  EXPECT_EQ(fichier_reduit, "nacl.dat");
  EXPECT_EQ(data_directory, "/data/");
  EXPECT_EQ(scroll_name.selected, "/data/nacl.dat");
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], " > Open a data file:");
  EXPECT_EQ(lines[2], std::string(11, ' ') + "format:    Free format (INSTRM=0)");
  EXPECT_EQ(lines[3], std::string(11, ' ') + "file name: /data/nacl.dat");
}

TEST_F(CurvaneCommands, AFileNotReadLeavesTheViewAsItWas) {
  for (int space : {1, 2, 3, 4, 5})
    for (int scale : {0, 1, 2, 3}) {
      calls.clear();
      two_patterns_in(space, scale);
      // The conversion to 2theta happens before the read, so the failure comes when the values
      // have already changed and the command has to convert them back. All 20 pairs of space and
      // scale are tried.
      const std::string before = view_dump();
      formats = {2};
      files = {"/data/broken.dat"};
      reads = {false};
      open_pattern_file();
      EXPECT_EQ(view_dump(), before) << "space " << space << ", scale " << scale;
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "dessin"), 0) << "no redraw";
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "menus"), 0) << "no menu update";
    }
}

TEST_F(CurvaneCommands, CancellingTheOpenDialogBlanksTheRememberedName) {
  scroll_name.pattern = "/data/old.dat";
  formats = {2, 2};
  files = {std::nullopt, "/data/new.dat"};
  open_pattern_file();
  // The cancel empties the name, so the next dialog has nothing to start from and falls back on
  // "*.dat".
  EXPECT_EQ(scroll_name.pattern, "");
  EXPECT_EQ(Npat, 0);
  open_pattern_file();
  EXPECT_EQ(dialog_names, (std::vector<std::string>{"/data/old.dat", "*.dat"}))
      << "the second dialog starts from the format's own pattern";
  EXPECT_EQ(scroll_name.pattern, "/data/new.dat");
}

TEST_F(CurvaneCommands, RawDataFileReadOrRefused) {
  formats = {56, 56};
  files = {"/data/scans.uxd", "/data/bad.uxd"};
  std::vector<std::pair<int, int>> states;
  // The lambda refers to the local vector, so it may not be called once the test body has ended;
  // TearDown drops it.
  command_hooks.menu_item_state = [&](int id, int state) { states.emplace_back(id, state); };
  open_raw_data_file();
  EXPECT_TRUE(file_type.RAW);
  EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{123, 0}})) << "single scans of a multi-scan file";
  EXPECT_EQ(Npat, 1);
  reads = {false};
  // The flag is cleared by hand, so that finding it false after the refused file shows that a
  // failed read does not set it.
  file_type.RAW = false;
  open_raw_data_file();
  EXPECT_FALSE(file_type.RAW);
  EXPECT_EQ(Npat, 1);
}

TEST_F(CurvaneCommands, BufferFiles) {
  // Three files listed, the third unreadable: two read, none kept.
  lecture_fichier_tampon_hook = [this] {
    calls.push_back("buffer " + current_file_name);
    fichier_tampon = Lecture_ok = true;
    nb_pattern_to_plot = 3;
    for (int k = 1; k <= 3; ++k) data_file(k).name = "/data/f" + std::to_string(k) + ".dat";
    legend_buf_text = "NaCl series";
  };
  files = {"/data/list.buf", "/data/list.buf"};
  formats = {2, 2};
  // The first open uses up all three outcomes. The second finds the queue empty, so its three
  // reads succeed.
  reads = {true, true, false};
  open_buffer_file();
  // The two patterns already read are dropped with the third, and the buffer flag set by the hook
  // is cleared again.
  EXPECT_EQ(Npat, 0);
  EXPECT_FALSE(fichier_tampon);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "dessin"), 0);
  calls.clear();
  open_buffer_file();
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(legend_main.text, "NaCl series");
  EXPECT_EQ(calls.back(), "menus");

  // A list that names no file: said, and no format is asked.
  lecture_fichier_tampon_hook = [] {
    fichier_tampon = Lecture_ok = true;
    nb_pattern_to_plot = 0;
  };
  calls.clear();
  boxes.clear();
  files = {"/data/empty.buf"};
  open_buffer_file();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " no data file listed in /data/empty.buf");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "format dialog"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "dessin"), 0);
  EXPECT_FALSE(fichier_tampon);
  // The three patterns of the previous list are gone as well, although the new list brought none.
  EXPECT_EQ(Npat, 0);
}

}  // namespace
