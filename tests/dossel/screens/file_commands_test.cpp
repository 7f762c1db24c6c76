// The File commands driven through the menu and the file dialogs: control
// files opened and saved under a new name come out as the refinement
// program's own rewrite writes them; the signed Nba and the doubled
// propagation vectors survive; bad files, cancelled dialogs, edits after a
// first Save and changes made by another program.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "library/math/string_utilities.h"
#include "refinement/control_file/control_file.h"
#include "tests/dossel/model/numbering_support.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;

// The line that names the files is the editor's own (its code is the
// saved file's path, the data file is blank after a load); every other
// line is compared to the character.
constexpr std::string_view files_line = "! Files => DAT-file: ";

std::vector<std::string> without_files_line(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(files_line, 0) != 0) out.push_back(l);
  return out;
}

// The place of the Pcr value: the line under the heading that names it
// and its four columns there (both layouts of the head).
std::pair<std::size_t, std::size_t> pcr_place(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& h = lines[i];
    const auto at = h.find(" Pcr ");
    if (h.rfind("!", 0) != 0 || at == std::string::npos) continue;
    const std::size_t field =
        static_cast<std::size_t>(std::count(h.begin(), h.begin() + static_cast<long>(at) + 1, ' '));
    return {i + 1, 4 * field};
  }
  return {0, 0};
}

// The Pcr value as written (by its place among the line's words: a file
// written by hand may space its values freely).
std::string pcr_value(const std::vector<std::string>& lines) {
  const auto [line, column] = pcr_place(lines);
  if (line == 0) return "";
  std::istringstream words(lines[line]);
  std::string w;
  for (std::size_t k = 0; k <= column / 4 && words >> w;) ++k;
  return w;
}

// The lines with the Pcr value and the W_PAT line of the user's file: the
// editor keeps both as the user wrote them, where the refinement's rewrite
// writes Pcr 1 and the weights scaled to add up to 1.
std::vector<std::string> with_users_pcr_and_weights(std::vector<std::string> lines,
                                                    const std::vector<std::string>& user) {
  const auto [line, column] = pcr_place(lines);
  if (const std::string pcr = pcr_value(user); line != 0 && !pcr.empty())
    lines[line].replace(column, 4, std::string(4 - std::min<std::size_t>(pcr.size(), 4), ' ') + pcr);
  const auto is_weights = [](const std::string& l) { return l.rfind("W_PAT", 0) == 0; };
  const auto at = std::find_if(lines.begin(), lines.end(), is_weights);
  const auto from = std::find_if(user.begin(), user.end(), is_weights);
  if (at != lines.end() && from != user.end()) *at = *from;
  return lines;
}

// What the refinement's rewrite wrote (<code>.new when the file's Pcr is
// not 1), with the user's Pcr and weights.
std::vector<std::string> rewritten_as_the_editor_saves(const fs::path& oracle, const std::vector<std::string>& user) {
  fs::path written = oracle;
  written.replace_extension(".new");
  if (!fs::exists(written)) written = oracle;
  return with_users_pcr_and_weights(klvr_test::read_lines(written), user);
}

std::vector<fs::path> control_files() {
  std::vector<fs::path> files{klvr_test::source_path("examples/nacl/nacl.pcr")};
  for (const char* d : {"tests/refinement/control_file/corpus", "tests/refinement/control_file/golden",
                        "tests/refinement/control_file/fixtures", "tests/refinement/cycles/data"}) {
    for (const auto& e : fs::recursive_directory_iterator(klvr_test::source_path(d)))
      if (e.path().extension() == ".pcr") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A copy of the file's folder (its resolution and data files beside it).
fs::path copy_folder(const fs::path& file, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
  return to / file.filename();
}

TEST_F(Dossel, OpenedAndSavedFilesAreWhatTheRefinementRewriteWrites) {
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const fs::path& file : control_files()) {
    SCOPED_TRACE(file.string());
    const fs::path case_dir = home_ / ("case" + std::to_string(++k));
    // The oracle: the refinement program's own read-then-write.
    const fs::path oracle = copy_folder(file, case_dir / "oracle");
    fs::current_path(oracle.parent_path());
    tessaro::run_identity = tessaro::Run_Identity{};
    const int status = tessaro::rewrite_control_file(oracle.stem().string(), true);
    fs::current_path(home_);
    if (status != 0) continue;  // a file the reader refuses is a case of the bad-input test
    const fs::path original = copy_folder(file, case_dir / "editor");
    const std::string before = klvr_test::read_file(original);
    // The dialogs start in the file's folder, as after the user's last
    // visit there.
    session.last_directory = original.parent_path().string();
    choose(original);
    command(cmd_open);
    const fs::path saved = case_dir / "editor" / "saved_copy.pcr";
    choose(saved);
    command(cmd_save_as);
    ASSERT_TRUE(fs::exists(saved));
    const auto user = klvr_test::split_lines(before);
    EXPECT_EQ(without_files_line(klvr_test::read_lines(saved)),
              without_files_line(rewritten_as_the_editor_saves(oracle, user)));
    EXPECT_EQ(pcr_value(klvr_test::read_lines(saved)), pcr_value(user));
    EXPECT_EQ(klvr_test::read_file(original), before);
    // The reader reads it back to the same model: its own rewrite changes
    // nothing (or refuses it as it refuses its own output, a data file
    // named that is not there).
    const std::string text = klvr_test::read_file(saved);
    fs::current_path(saved.parent_path());
    tessaro::run_identity = tessaro::Run_Identity{};
    const int again = tessaro::rewrite_control_file("saved_copy", true);
    fs::current_path(home_);
    if (again == 0) {
      EXPECT_EQ(without_files_line(with_users_pcr_and_weights(klvr_test::read_lines(saved), user)),
                without_files_line(klvr_test::split_lines(text)));
    } else {
      fs::path oracle_out = oracle;
      oracle_out.replace_extension(".new");
      if (!fs::exists(oracle_out)) oracle_out = oracle;
      const fs::path twice = case_dir / "oracle" / "twice.pcr";
      fs::copy_file(oracle_out, twice, fs::copy_options::overwrite_existing);
      fs::current_path(twice.parent_path());
      tessaro::run_identity = tessaro::Run_Identity{};
      EXPECT_EQ(tessaro::rewrite_control_file("twice", true), again);
      fs::current_path(home_);
    }
  }
}

}  // namespace

namespace {

// Exit, the close button and Reload after an edit ask as New and Open do:
// Yes saves, No drops the edit, Cancel keeps the window and the edit.
TEST_F(Dossel, ExitCloseAndReloadAskBeforeAnEditIsLost) {
  struct Case {
    const char* name;
    int command;  // 0 the title bar's close button
    const char* button;
    bool ends;          // the program ends
    bool file_edited;   // the file holds the edit afterwards
    bool model_edited;  // the model holds it
  };
  const Case cases[] = {
      {"Exit, Yes", cmd_exit, "Yes", true, true, true},
      {"Exit, No", cmd_exit, "No", true, false, true},
      {"Exit, Cancel", cmd_exit, "Cancel", false, false, true},
      {"toolbar Exit, Cancel", cmd_exit_bar, "Cancel", false, false, true},
      {"close, Yes", 0, "Yes", true, true, true},
      {"close, No", 0, "No", true, false, true},
      {"close, Cancel", 0, "Cancel", false, false, true},
      {"Reload, Yes", cmd_reload, "Yes", false, true, true},
      {"Reload, No", cmd_reload, "No", false, false, false},
      {"Reload, Cancel", cmd_reload, "Cancel", false, false, true},
  };
  const std::string original = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = home_ / "job";
    fs::create_directories(dir);
    klvr_test::write_file(dir / "nacl.pcr", original);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(start(dir, {"nacl"}));
    ASSERT_TRUE(dossel::session.has_model);
    tessaro::control_file_head.title = rt::ftext(150, "NaCl, edited");
    dossel::mark_modified();
    std::string text;
    answer(&text, c.button);
    if (c.command != 0) klvr_gui_test::click_menu(c.command);
    else
      klvr_gui_test::request_close();
    EXPECT_EQ(handle_pending(), !c.ends);
    EXPECT_EQ(text, "The model was changed.\nSave the changes?");
    EXPECT_EQ(klvr_test::read_lines(dir / "nacl.pcr").at(0),
              c.file_edited ? "NaCl, edited" : "NaCl, simulated Cu K-alpha data");
    EXPECT_EQ(std::string(rt::trim(tessaro::control_file_head.title)),
              c.model_edited ? "NaCl, edited" : "NaCl, simulated Cu K-alpha data");
    dossel::dossel_end();
    fs::current_path(home_);
  }
  // Nothing edited: no question.
  ASSERT_TRUE(start(home_ / "job", {"nacl"}));
  klvr_gui_test::click_menu(cmd_exit);
  EXPECT_FALSE(handle_pending());
}

}  // namespace

namespace {

// A calculation (Job 2 or 3) refines nothing, and the reader counts no
// refined parameter in it; File > Save with no edit writes the count as
// the highest parameter number the codes use (NaCl's reach 9), so that the
// file refines when its job is set back to a refinement.
TEST_F(Dossel, SaveOfACalculationCountsTheRefinedParameters) {
  std::string nacl = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const auto replace = [](std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  // Numbered by hand (Aut 0).
  replace(nacl, "   1   0   0   0   0   0   1\n!Job", "   1   0   0   0   0   0   0\n!Job");
  const std::string job_line = "   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1";
  for (const char* job : {"   2", "   3", "  -3"}) {
    SCOPED_TRACE(job);
    const fs::path dir = home_ / ("job" + std::string(job).substr(std::string(job).find_first_not_of(' ')));
    fs::create_directories(dir);
    std::string text = nacl;
    replace(text, job_line, std::string(job) + job_line.substr(4));
    klvr_test::write_file(dir / "nacl.pcr", text);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat");
    if (session.has_model) dossel_end();
    session = Editor_Session{};
    ASSERT_TRUE(start(dir, {"nacl"}));
    command(cmd_save);
    EXPECT_TRUE(dossel_test::count_on_its_line(dir / "nacl.pcr", 9)) << klvr_test::read_file(dir / "nacl.pcr");
#ifdef TESSARUN_PROGRAM
    if (std::string(job) != "   2") continue;
    // The saved file as a refinement again refines as NaCl's own file.
    text = klvr_test::read_file(dir / "nacl.pcr");
    replace(text, std::string(job) + "   5", "   0   5");
    klvr_test::write_file(dir / "refined.pcr", text);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.pcr"), dir / "original.pcr");
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"refined"}), 0);
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"original"}), 0);
    const double a = dossel_test::cell_a(dir / "original.pcr");
    EXPECT_GT(std::fabs(a - 5.64), 1e-4) << "NaCl's cell is refined";
    EXPECT_NEAR(dossel_test::cell_a(dir / "refined.pcr"), a, 1e-6);
#endif
  }
}

// The editor computes no agreement: the R_Bragg of the phase's heading is
// saved as it was read.
TEST_F(Dossel, SaveKeepsTheRBraggAsRead) {
  std::string text = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string zero = "==> Current R_Bragg for Pattern#  1:     0.00";
  const std::size_t at = text.find(zero);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, zero.size(), "==> Current R_Bragg for Pattern#  1:     3.87");
  klvr_test::write_file(home_ / "nacl.pcr", text);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat");
  ASSERT_TRUE(start(home_, {"nacl"}));
  command(cmd_save);
  EXPECT_NE(klvr_test::read_file(home_ / "nacl.pcr").find("==> Current R_Bragg for Pattern#  1:     3.87"),
            std::string::npos);
}

}  // namespace
