// The bond-valence grid of the phase output page (grid 1524) driven on the
// screen: every count at 0 and at its least, and every number cell typed
// with a word. OK either stores what the grid shows, in a file that the
// refinement program reads back as shown (it runs on it), or refuses
// naming the cell and stores nothing.
#include <functional>
#include <string>
#include <vector>

#include "dossel/screens/job_screens.h"
#include "platform/runtime/system.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/screens/grids_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;
using klvr_gui_test::Modal;

constexpr int page = 318, grid = 1524;

// One edit of row 1: a box ticked, or a cell typed.
struct Edit {
  int column;
  std::string text;  // "tick" ticks the box
};

struct Case {
  const char* what;
  std::vector<Edit> edits;
  std::string refusal;  // empty: stored
  int cations = 0, anions = 0;
  std::vector<std::string> names;  // the cations', then the anions'
};

std::vector<Edit> counts(const char* cations, const char* anions, std::vector<Edit> more = {}) {
  std::vector<Edit> e{{1, "tick"}, {4, "tick"}, {5, cations}, {6, anions}, {7, "20"}};
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// Names in the sixteen cation columns the grid shows at most.
std::vector<Edit> sixteen_names() {
  std::vector<Edit> e;
  for (int col = 8; col < 8 + 16; ++col) e.push_back({col, "NA+1"});
  return e;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> c{
      {"no cation, no anion", counts("0", "0"), "", 0, 0, {}},
      {"bond valences only, no ions", {{4, "tick"}, {5, "0"}, {6, "0"}, {7, "5"}}, "", 0, 0, {}},
      {"one cation, no anion", counts("1", "0", {{8, "NA+1"}}), "", 1, 0, {"NA+1"}},
      {"no cation, one anion", counts("0", "1", {{8, "CL-1"}}), "", 0, 1, {"CL-1"}},
      {"one of each", counts("1", "1", {{8, "NA+1"}, {9, "CL-1"}}), "", 1, 1, {"NA+1", "CL-1"}},
      {"a cation without its name", counts("1", "0"), "Some fields are undefined: Phase 1, column Cation"},
      {"an anion without its name", counts("0", "1"), "Some fields are undefined: Phase 1, column Anion"},
      {"a word for the distance",
       {{1, "tick"}, {2, "far"}},
       "Some fields are undefined: Phase 1, column Max. Distance"},
      {"a word for the angles' distance",
       {{1, "tick"}, {2, "3.0"}, {3, "3,5"}},
       "Some fields are undefined: Phase 1, column Max. Distance (Angle)"},
      {"a word for the cations", counts("two", "0"), "Some fields are undefined: Phase 1, column N. Cations"},
      {"a word for the anions", counts("0", "1x"), "Some fields are undefined: Phase 1, column N. Anions"},
      {"a word for the tolerance", counts("0", "0", {{7, "5%"}}),
       "Some fields are undefined: Phase 1, column (%) Tolerance"},
      // Counts beyond the 16 names the reader takes.
      {"seventeen cations, the sixteen shown named", counts("17", "0", sixteen_names()),
       "Phase 1, column N. Cations: at most 16"},
      {"seventeen anions", counts("1", "17", {{8, "NA+1"}}), "Phase 1, column N. Anions: at most 16"},
  };
  return c;
}

class BondValenceGrid : public Grids {
 protected:
  static void act(std::function<void(Modal&)> f) { klvr_gui_test::on_next_modal(std::move(f)); }
  // The output dialog opened on the phase page's grid, the edits made one
  // by one (each change is handled before the next), then OK.
  static void edit_and_ok(const std::vector<Edit>& edits) {
    act([](Modal& m) { m.choose_tab(1550, 328); });
    act([](Modal& m) { m.choose_tab(1553, page); });
    for (const Edit& e : edits)
      act([e](Modal& m) {
        if (e.text == "tick") m.page(page).tick_cell(grid, e.column, 1, true);
        else
          m.page(page).set_cell(grid, e.column, 1, e.text);
      });
    act([](Modal& m) { m.press_button(gui::dialog_ok); });
  }
  std::vector<std::string> saved(const fs::path& file) {
    save_as(file);
    return without_files_line(klvr_test::read_lines(file));
  }
};

TEST_F(BondValenceGrid, OkStoresWhatTheRefinementReadsOrRefusesTheCell) {
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const fs::path file = copy_job("examples/joint/joint.pcr", home_ / ("case" + std::to_string(++k)));
    open(file);
    const std::vector<std::string> plain = saved(file.parent_path() / "plain.pcr");
    edit_and_ok(c.edits);
    std::string said;
    if (!c.refusal.empty()) {
      answer(&said, "OK");
      act([](Modal& m) { m.press_button(gui::dialog_cancel); });
    }
    dispatch_panel(1008);
    if (!c.refusal.empty()) {
      EXPECT_EQ(said, c.refusal);
      EXPECT_EQ(saved(file.parent_path() / "refused.pcr"), plain) << "nothing stored";
      continue;
    }
    EXPECT_EQ(said, "");
    ASSERT_EQ(phase_state.bvs_word(1).trimmed(), "BVS");
    ASSERT_EQ(phase_state.n_cations(1), c.cations);
    ASSERT_EQ(phase_state.n_anions(1), c.anions);
    const fs::path edited = file.parent_path() / "edited.pcr";
    saved(edited);
#ifdef TESSARUN_PROGRAM
    EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"edited"}, true, file.parent_path().string(), true), 0)
        << klvr_test::read_file(file.parent_path() / "edited.out");
#endif
    // Opened again, the phase holds what the grid showed.
    open(edited);
    ASSERT_TRUE(session.has_model);
    EXPECT_EQ(phase_state.bvs_word(1).trimmed(), "BVS");
    EXPECT_EQ(phase_state.n_cations(1), c.cations);
    EXPECT_EQ(phase_state.n_anions(1), c.anions);
    std::vector<std::string> names;
    for (int j = 0; j < c.cations; ++j)
      names.emplace_back(phase_state.cation_names(1)[static_cast<std::size_t>(j)].trimmed());
    for (int j = 0; j < c.anions; ++j)
      names.emplace_back(phase_state.anion_names(1)[static_cast<std::size_t>(j)].trimmed());
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
