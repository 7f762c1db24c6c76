// Cellmult's input file: the commensurate and incommensurate chains as
// goldens (gfortran over the same edit descriptors, see
// golden/cellmult_goldens.f90), each condition box on its own column, the
// refused cell fields and the fallbacks of the others, the count of
// positions and the Save-as answers that write nothing.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/tools/cellmult_input.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

// Runs the two dialogs behind Cellmult's input file without a screen: queued answers go in through
// the hooks, and the tests read back the fields shown, the shared cellmult_module, the message
// boxes and the written file. Most tests call parameters() to open the first dialog once and take
// its shown texts, change a few, queue the result and then run the command. parameters() empties
// the first queue, so it has to finish before an answer is queued there. Others fill
// cellmult_module directly and call a later stage alone. The hooks refer to members of the
// fixture, so TearDown resets them before the fixture is destroyed.
class CurvaneCellmult : public CurvaneFilesTest {
 protected:
  // What each dialog answers in turn (none: cancelled) and what it showed.
  std::deque<std::optional<Cellmult_Fields>> first, second;
  std::vector<Cellmult_Fields> shown_first, shown_second;
  std::deque<std::optional<std::string>> save_names;

  void SetUp() override {
    CurvaneFilesTest::SetUp();
    cellmult_module = {};
    // The returned hook keeps references to the queue and the record, so answers queued after
    // SetUp are still seen. An empty queue acts as Cancel, which means a test that forgets an
    // answer gets a cancelled dialog, not a crash.
    const auto answer_from = [](std::deque<std::optional<Cellmult_Fields>>& q, std::vector<Cellmult_Fields>& shown) {
      return [&q, &shown](const Cellmult_Fields& f) -> std::optional<Cellmult_Fields> {
        shown.push_back(f);
        if (q.empty()) return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
      };
    };
    cellmult_hooks.dialog_box_cellmult = answer_from(first, shown_first);
    // Both second dialogs share one queue and one record, so shown_second tells that a second
    // dialog opened but not which of the two. The goldens and the lines built afterwards tell them
    // apart.
    cellmult_hooks.dialog_box_kvt_0 = cellmult_hooks.dialog_box_kvt_1 = answer_from(second, shown_second);
    export_hooks = {};
    cellmult_hooks.save_file_name = [this](auto, auto, auto) -> std::optional<std::string> {
      if (save_names.empty()) return std::nullopt;
      auto n = save_names.front();
      save_names.pop_front();
      return n;
    };
    // Three selected points after pattern 1: pattern Npat + sup.
    Npat = 1, sup = 1, nb_pattern_to_plot = 1, num_file_on_screen = 1;
    // Gives 22.5, 25 and 27.5 in column 2, which is Npat + sup = 1 + 1. Changing either number in
    // a test moves the column away from these points.
    for (int k = 1; k <= 3; ++k) X(k, 2) = 20.0f + 2.5f * static_cast<float>(k);
    nombre_de_points(2) = 3;
    selected_points_number = 3;
    longueur_d_onde(1) = 1.540598f;
    X_space = 1;
    data_2theta = true;
  }
  void TearDown() override {
    cellmult_hooks = {};
    export_hooks = {};
    CurvaneFilesTest::TearDown();
  }
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/curvane/model/tools/golden/" + name));
  }
  // The parameters dialog's answer: the texts as shown with some replaced.
  Cellmult_Fields parameters(std::vector<std::pair<std::size_t, std::string>> texts, std::vector<int> radios) {
    // The empty answer cancels the dialog, so this opening serves only to record the fields. Both
    // lists are cleared afterwards, so the command under test starts with an empty record.
    // Whatever the dialog shows, such as the wavelength, must be set before this call.
    first.push_back(std::nullopt);
    dialog_box_cellmult();
    Cellmult_Fields f = shown_first.back();
    shown_first.clear();
    first.clear();
    for (auto& [i, t] : texts) f.texts[i] = t;
    f.radios = radios;
    return f;
  }
};

TEST_F(CurvaneCellmult, CommensurateChainWritesTheMultipliedCellSearch) {
  legend_main.text = "Silicon";
  first.push_back(parameters(
      {{2, ""}, {3, "0"}, {4, "5.4309"}, {5, "5.4309"}, {6, "5.4309"}}, {1, 1, 1}));
  Cellmult_Fields c;
  // Zero, negative, blank and unreadable texts are mixed on purpose, so the golden also fixes what
  // becomes of each.
  c.texts = {"5", "0", "-2", "", "0.01", "", "x", "0", "0", "0"};
  c.radios = {7};
  second.push_back(c);
  // A full path into a subfolder lets the test see that the box names the bare file, while
  // data_directory takes the folder with a slash at its end.
  save_names.push_back((fs::current_path() / "job" / "si.sat").string());
  fs::create_directories("job");
  save_as_cellmult_file();
  EXPECT_EQ(shown_second.at(0).texts[0], "5") << "the multiples show 5 the first time";
  EXPECT_EQ(klvr_test::read_file("job/si.sat"), golden("cellmult_kvt0.sat"));
  EXPECT_EQ(boxes.back().text, "si.sat has been created");
  EXPECT_EQ(data_directory, (fs::current_path() / "job").string() + "/") << "the next dialog starts there";
}

TEST_F(CurvaneCellmult, IncommensurateChainWithConditions) {
  longueur_d_onde(1) = 0.0f;  // shown as 1
  X_space = 2;                // no IDAT button: idat stays 0
  first.push_back(parameters({{0, ""}, {2, "0.02"}, {3, "-1"}}, {0, 3, 2}));
  // Only the cancelled opening inside parameters() has run by now, so 5 is the value held before
  // any answer is read.
  EXPECT_EQ(cellmult_module.cell_a, 5.0f);
  Cellmult_Fields k;
  k.texts = {"2", "", "0", "0", "0.5", "1", "1", "10", "", "", "0.05"};
  k.radios = {3, 2};
  k.checks = {false, false, false, true, false, false, true};  // "Kx = 0." and ICOND
  second.push_back(k);
  save_names.push_back("k.sat");
  save_as_cellmult_file();
  EXPECT_EQ(shown_second.at(0).texts[4], "1") << "the K limits open at 0 and 1";
  EXPECT_EQ(klvr_test::read_file("k.sat"), golden("cellmult_kvt1.sat"));
}

TEST_F(CurvaneCellmult, EachConditionBoxSetsItsOwnColumnOnly) {
  // The columns: axe, x=y, z=0, y=z, x=0, x=z, y=0, Conditions.
  const std::pair<const char*, const char*> boxes_and_lines[] = {
      {"Kx = Ky", "   1 1 0 0 0 0 0 0"}, {"Ky = Kz", "   1 0 0 1 0 0 0 0"}, {"Kx = Kz", "   1 0 0 0 0 1 0 0"},
      {"Kx = 0.", "   1 0 0 0 1 0 0 0"}, {"Ky = 0.", "   1 0 0 0 0 0 1 0"}, {"Kz = 0.", "   1 0 1 0 0 0 0 0"}};
  // Stops at six because the seventh check is ICOND. The module is not reset between passes, so
  // each pass also shows that the column of the box before went back to 0. Box order is not column
  // order: box 2, "Kx = Kz", sets the sixth column, x=z.
  for (std::size_t box = 0; box < 6; ++box) {
    cellmult_module.kvt = 1;
    Cellmult_Fields k;
    k.texts.assign(11, "1");
    k.radios = {1, 1};
    k.checks.assign(7, false);
    k.checks[box] = true;
    second.push_back(k);
    dialog_box_kvt_1();
    const std::vector<std::string> lines = cellmult_file_lines(cellmult_module, {});
    EXPECT_EQ(lines.at(9), boxes_and_lines[box].second) << boxes_and_lines[box].first;
  }
}

TEST_F(CurvaneCellmult, IcondOffKeepsTheKLimitsAndLeavesTheirLinesOut) {
  cellmult_module.kvt = 1;
  // Differs from the usual upper limit of 1, so a kept value can be told from one reset to its
  // default, and also from the 0.9 in the answer.
  cellmult_module.kx_max = 0.5f;
  Cellmult_Fields k;
  k.texts = {"", "0.3", "0.3", "0.3", "0.9", "0.9", "0.9", "4", "4", "4", "x"};
  k.radios = {1, 1};
  k.checks.assign(7, false);
  second.push_back(k);
  dialog_box_kvt_1();
  EXPECT_FLOAT_EQ(cellmult_module.kx_min, 0.0f);
  EXPECT_FLOAT_EQ(cellmult_module.kx_max, 0.5f);
  EXPECT_EQ(cellmult_module.n_harmonic, 1) << "a blank field counts as 1";
  EXPECT_FLOAT_EQ(cellmult_module.r_admis, 1.0f);
  const std::vector<std::string> lines = cellmult_file_lines(cellmult_module, {});
  EXPECT_EQ(lines.at(9), "   1 0 0 0 0 0 0 0");
  EXPECT_EQ(lines.at(10), "! R_admis (max. value)");
  // With no positions passed, the R_admis heading at index 10 directly follows the condition line
  // at index 9, and one more line ends the list. Limit lines written by mistake would change both
  // checks.
  EXPECT_EQ(lines.size(), 12u);
}

TEST_F(CurvaneCellmult, CellFieldsAreRefusedWithTheirMessages) {
  // The result is 1 for a refused text and 0 for an accepted one. 0.0001 passes and 0.00005 does
  // not, so the lower limit lies between them, with 0.0001 itself allowed.
  const std::pair<const char*, int> texts[] = {{"0.00005", 1}, {"abc", 1}, {"   ", 1}, {"0.0001", 0}, {"12", 0}};
  for (auto [t, error] : texts) EXPECT_EQ(verif_edit_box(t), error) << t;
  const char* messages[] = {"! Erroneous A parameter value !",    "! Erroneous B parameter value !",
                            "! Erroneous C parameter value !",    "! Erroneous Alfa parameter value !",
                            "! Erroneous Beta parameter value !", "! Erroneous Gamma parameter value !",
                            "! Erroneous Wavelength value !"};
  for (std::size_t i = 0; i < 7; ++i) {
    cellmult_module = {};
    boxes.clear();
    // The cell fields start at text 4 in the order of the messages: i = 3 spoils text 7, Alfa, and
    // i = 6 spoils text 10, the wavelength. The other fields stay as shown, so one message is
    // expected.
    first.push_back(parameters({{2, "0.02"}, {3, "7"}, {4 + i, "0.00005"}}, {1, 1, 1}));
    save_as_cellmult_file();
    ASSERT_EQ(boxes.size(), 1u) << messages[i];
    EXPECT_EQ(boxes[0].text, messages[i]);
    EXPECT_TRUE(shown_second.empty()) << "no second dialog";
    EXPECT_FLOAT_EQ(cellmult_module.tol, 0.02f) << "TOL is kept all the same";
    EXPECT_EQ(cellmult_module.nsol, 7);
    EXPECT_FLOAT_EQ(cellmult_module.cell_a, 5.0f) << "the old cell stays";
  }
}

TEST_F(CurvaneCellmult, TitleAndCountFallbacks) {
  struct Case {
    const char* nobs;
    const char* tol;
    int want_nobs;
    float want_tol;
  } cases[] = {{"", "", 1, 0.03f}, {"-3", "0.02", -3, 0.02f}, {"x", "0.000001", 1, 0.03f}};
  // A bad count or tolerance does not refuse the dialog, unlike a bad cell field. The third case
  // follows one that stored -3 and 0.02 and still expects 1 and 0.03, so the fallbacks are fixed
  // values, not the previous ones.
  for (const Case& c : cases) {
    first.push_back(parameters({{0, std::string(100, 't')}, {1, c.nobs}, {2, c.tol}}, {1, 1, 1}));
    dialog_box_cellmult();
    EXPECT_TRUE(click_on_ok);
    EXPECT_EQ(cellmult_module.nobs, c.want_nobs) << c.nobs;
    EXPECT_FLOAT_EQ(cellmult_module.tol, c.want_tol) << c.tol;
    EXPECT_EQ(cellmult_module.cellmult_title.size(), 80u);
  }
}

TEST_F(CurvaneCellmult, PositionCountAndSaveAnswers) {
  cellmult_module.kvt = 0;
  // A negative count: written, no position line.
  cellmult_module.nobs = -2;
  save_names.push_back("neg.sat");
  create_sat_file();
  const std::string neg = klvr_test::read_file("neg.sat");
  EXPECT_NE(neg.find("\n   -2 "), std::string::npos);
  EXPECT_NE(neg.find("! 1/d (A-1)\n!     IAmax"), std::string::npos);
  // More than the points held: limited to them, with a message.
  boxes.clear();
  cellmult_module.nobs = 9;
  save_names.push_back("many.sat");
  create_sat_file();
  // The module's own count is lowered from 9 to 3, the selected_points_number of SetUp, so the
  // limit outlasts this one file.
  EXPECT_EQ(cellmult_module.nobs, 3);
  EXPECT_EQ(boxes.at(0).text, "! NOBS limited to the 3 points of the selection !");
  // Cancelled: nothing; a folder in the file's place: the box, nothing left.
  boxes.clear();
  create_sat_file();
  EXPECT_TRUE(boxes.empty());
  fs::create_directories("busy.sat");
  save_names.push_back("busy.sat");
  create_sat_file();
  EXPECT_EQ(boxes.at(0).text, "! Error opening the busy.sat file !");
  EXPECT_FALSE(fs::exists("busy.sat.tmp"));
}

}  // namespace
