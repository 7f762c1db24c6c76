// The refinement dialogs driven as a user would, offscreen: parameter cells
// and their colours, the constraints editor's trees and dialog 246, the
// restraints editor's pages, and dialog 104, each followed by a Save that
// the refinement's reader reads back.
#include <QElapsedTimer>
#include <QKeyEvent>

#include <climits>
#include <functional>
#include <set>

#include "dossel/model/constraints.h"
#include "dossel/model/refinement_info.h"
#include "dossel/model/restraints.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/grid_screens.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/dossel/screens/dossel_fixture.h"
#include "tests/dossel/model/numbering_support.h"

namespace {

using namespace dossel;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

// ---- parameter cells

constexpr std::array<gui::GridColumn, 4> cell_columns{{
    {gui::ColumnKind::real, "Biso"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::real, "Occ"},
    {gui::ColumnKind::check, ""},
}};
// Columns count from 1: a value sits in column 1 or 3 and its refine box in the column to its
// right, 2 or 4. The test below relies on that pairing when it asks for column 1 + 1 or hands over
// the value columns {1, 3}.
constexpr std::array<gui::ControlDecl, 1> cell_controls{{
    {70, gui::ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, cell_columns},
}};
// The number 61 is repeated in grid_messages, which filters on it, and in the load and unload
// calls of the test; they have to change together.
constexpr gui::DialogDecl cell_dialog{61, "Cells", cell_controls};

// Counts exact matches of the low 24 bits, so the top byte of a pixel does not matter. Text edges
// blended with the background are not counted, which is why callers ask for a handful of pixels
// and not for a whole glyph.
long pixels_of(const gui::Image& img, std::uint32_t rgb) {
  long n = 0;
  for (std::uint32_t p : img.pixels) n += (p & 0xffffffu) == rgb;
  return n;
}

// Polls until the queue is empty, so messages of other dialogs are taken off and dropped too. A
// call whose result is ignored is therefore a way to clear the queue.
std::vector<gui::Message> grid_messages() {
  std::vector<gui::Message> got;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.dialog == 61) got.push_back(m);
  return got;
}

TEST_F(Dossel, ParameterCellsShowTheirState) {
  ASSERT_TRUE(start(home_));
  // The two Biso codes set below, 31.0 and 30.5, share parameter number 3 with factors 1.0 and
  // 0.5. That sharing is what makes 31.0 "refco" in the cases, while 41.0, whose number 4 no other
  // atom here uses, is plain "refin".
  tessaro::init_global_state();
  tessaro::run_dimensions.npatt = 1;
  tessaro::run_control.nph = 1;
  tessaro::phase_control.nat(1) = 2;
  tessaro::atom_parameters.code(1, 4) = 31.0f;
  tessaro::atom_parameters.code(2, 4) = 30.5f;
  gui::dialog_load(cell_dialog);
  gui::dialog_show_modeless();
  Modal m = klvr_gui_test::loaded_dialog(61);
  const struct {
    float code;
    const char* state;
    std::uint32_t colour;
    bool ticked;
  } cases[] = {{0.0f, "fixed", 0x000000, false}, {41.0f, "refin", 0x0000ff, true}, {31.0f, "refco", 0xff0000, true}};
  // The rows filled by the loop are used again afterwards: row 1 is left fixed and black, row 2
  // refined and blue, row 3 constrained and red.
  int row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(codeword_state(c.code), c.state);
    put_parameter_cell(70, 1, row, 0.6f, codeword_state(c.code), "(f10.5)");
    EXPECT_EQ(m.cell_text(70, 1, row), "0.60000");
    EXPECT_EQ(m.cell_checked(70, 2, row), c.ticked);
    EXPECT_GT(pixels_of(m.grab_cell(70, 1, row), c.colour), 5) << "the value's text in its colour";
    // Reading the box back must not lose the number: a ticked box leaves 41.0 or 31.0 as it was,
    // and an unticked one gives 0.0.
    float code = c.code;
    read_refine_checkbox(70, 1 + 1, row, code);
    EXPECT_EQ(code, c.ticked ? c.code : 0.0f);
    ++row;
  }
  // A fixed code ticked by the user: refined without a number, blue.
  cell_code = 0.0f;
  // The tick only queues a message; the code and colour change when the loop below passes it to
  // refine_checkbox_changed. The handler leaves its result in the shared cell_code and cell_state,
  // so cell_code is zeroed first to show that the 1.0 comes from this tick.
  m.tick_cell(70, 2, 1, true);
  for (const gui::Message& g : grid_messages()) refine_checkbox_changed(g, 2, "(f10.5)");
  EXPECT_EQ(cell_code, 1.0f);
  EXPECT_EQ(cell_state, "refin");
  EXPECT_EQ(gui::grid_cell_text_colour(70, 1, 1), 0x0000ff);
  // Unticked: fixed, black. A click on a value cell changes nothing.
  m.tick_cell(70, 2, 1, false);
  // The edit comes after the untick, so a cell_code still at 0.0 once both have been handled shows
  // that a change in a value column did not overwrite it.
  m.set_cell(70, 1, 2, "0.7");
  for (const gui::Message& g : grid_messages()) refine_checkbox_changed(g, 2, "(f10.5)");
  EXPECT_EQ(cell_code, 0.0f);
  EXPECT_EQ(gui::grid_cell_text_colour(70, 1, 1), 0x000000);
  // A box beside a cell without a number sets the code but leaves the cell.
  m.set_cell(70, 3, 1, "x");
  // Clears whatever the edit of the cell queued, so that the loop below sees the tick's messages
  // alone.
  grid_messages();
  // Takes away the cell's own colours; -1 read back after the tick then proves that the handler
  // did not colour a cell whose text is no number.
  gui::grid_colour_cell(70, 3, 1, -1, -1);
  m.tick_cell(70, 4, 1, true);
  for (const gui::Message& g : grid_messages()) refine_checkbox_changed(g, 2, "(f10.5)");
  EXPECT_EQ(cell_code, 1.0f);
  EXPECT_EQ(gui::grid_cell_text_colour(70, 3, 1), -1);
  // Refine All and Fix All over the value columns, the cell without a
  // number left alone.
  set_all_refine_boxes(70, {1, 3}, true, "(f10.5)");
  // Row 1 was unticked by hand above and row 3 was red for its shared number. Refine All has to
  // tick the first and turn the second blue; Fix All then turns row 3 black.
  EXPECT_TRUE(m.cell_checked(70, 2, 1));
  EXPECT_EQ(gui::grid_cell_text_colour(70, 1, 3), 0x0000ff);
  EXPECT_EQ(m.cell_text(70, 3, 1), "x");
  set_all_refine_boxes(70, {1, 3}, false, "(f10.5)");
  EXPECT_FALSE(m.cell_checked(70, 2, 3));
  EXPECT_EQ(gui::grid_cell_text_colour(70, 1, 3), 0x000000);
  gui::dialog_unload(61);
}

// ---- the editors on the NaCl model

class Refinement_Dialogs : public Dossel_Nacl {
 protected:
  // Gives the codeword of the atom's Biso, not its value. Atoms count from 1: Na1 is 1 and Cl1 is
  // 2.
  static float biso(int atom) { return tessaro::atom_parameters.code(atom, 4); }
  // The position of a name among a combo's entries.
  static int position_of(const Modal& m, int id, std::string_view name) {
    // Entries may be padded, hence the trim. The result counts from 1, as choose_option expects. A
    // name that is not found fails the test but still yields 1, so the handler can go on and close
    // its dialog instead of leaving the modal loop waiting.
    const auto entries = m.options(id);
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (rt::trim(entries[k]) == name) return static_cast<int>(k) + 1;
    ADD_FAILURE() << name;
    return 1;
  }
};

// The handlers are queued first and run in order inside dispatch_panel, one for each time a modal
// dialog waits for the user. A handler that ends without pressing a button lets the dialog react,
// and the next handler sees the same dialog afterwards. Adding or removing a modal step shifts
// every handler behind it.
TEST_F(Refinement_Dialogs, ConstraintsEditorTiesTwoBiso) {
  // New relation on Na1's Biso, Cl1's Biso added with 0.5, OK.
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Constraints Definitions");
    EXPECT_FALSE(m.enabled(281)) << "no propagation vector";
    EXPECT_EQ(m.page(284).tree_texts(1447).size(), 3u) << "the cell's relation";
    m.choose_tab(1443, 285);
    m.press_button(1449);
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Parameters Information");
    m.choose_option(1046, position_of(m, 1046, "Biso_Na1_ph1"));
    m.press_button(gui::dialog_ok);
  });
  on_next_modal([](Modal& m) {
    // Tree entries are compared and chosen by their whole text, so the run of blanks before
    // "Factor:" is part of the match.
    EXPECT_EQ(m.page(285).tree_texts(1448),
              (std::vector<std::string>{"Biso_Na1_ph1                 Factor:       1.0000"}));
    m.page(285).choose_tree_item(1448, "Biso_Na1_ph1                 Factor:       1.0000");
    m.press_button(1454);
  });
  on_next_modal([](Modal& m) {
    // A factor is typed before the quantity is chosen so that the next handler can see it
    // replaced: 3 gives way to 1.00000.
    m.set_field_text(1444, "3");
    m.choose_option(1046, position_of(m, 1046, "Biso_Cl1_ph1"));
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(1444), "1.00000") << "the factor of the quantity chosen";
    // An empty factor is refused with a message box, which the queued answer closes while keeping
    // its text in said. The dialog stays open, and the handler after that types 0.5 into it.
    m.set_field_text(1444, "");
    m.press_button(gui::dialog_ok);
  });
  std::string said;
  answer(&said, "OK");
  on_next_modal([](Modal& m) {
    m.set_field_text(1444, "0.5");
    m.press_button(gui::dialog_ok);
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.page(285).tree_texts(1448).size(), 2u);
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1457);
  EXPECT_EQ(said, "Factor: a number is expected");
  // A constraint is one parameter number shared by both codewords, with the relation's factor as
  // the multiplier of the second. After the save and reload the codewords must be equal to the
  // last bit, not just close.
  EXPECT_EQ(split_codeword(biso(1)).n, split_codeword(biso(2)).n);
  EXPECT_FLOAT_EQ(split_codeword(biso(2)).m, 0.5f);
  const float na = biso(1), cl = biso(2);
  ASSERT_TRUE(save_control_file());
  load_control_file();
  EXPECT_EQ(biso(1), na);
  EXPECT_EQ(biso(2), cl);
}

// One visit to the editor goes through two refusals, too many limits and a cell that does not
// read, before the OK that stores. The two message boxes are answered in between, so the answers
// must stay in their places among the handlers.
TEST_F(Refinement_Dialogs, RestraintsEditorStoresTheChosenPhase) {
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Restraints Information");
    // The phase's title on the soft pages in blue.
    for (int page : {297, 311, 312}) {
      EXPECT_EQ(m.page(page).field_text(1254), "NaCl") << page;
      // Control 1254 exists on three pages, so the page has to be selected before its colour is
      // asked for. Dialog 139 is selected again after the loop.
      gui::dialog_select(page);
      EXPECT_EQ(gui::dialog_text_colour(1254), 0x0000ff) << page;
    }
    gui::dialog_select(139);
    m.choose_tab(1508, 297);
    // The property alone does not prove that the title is painted blue, so pixels are counted too.
    // The bounds let softened text edges count: 0x0000ff passes, while white, 0xffffff, fails on
    // its red and green bytes.
    int blue = 0;
    const gui::Image shot = m.page(297).grab();
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const unsigned c = shot.at(x, y);
        blue += (c & 0xFF) > 150 && (c >> 8 & 0xFF) < 90 && (c >> 16 & 0xFF) < 90;
      }
    EXPECT_GT(blue, 15) << "the title drawn in blue";
    Modal limits = m.page(294);
    EXPECT_FALSE(limits.enabled(1215)) << "no limits yet";
    EXPECT_EQ(limits.background(1214), gui::colour_yellow);
    EXPECT_FALSE(m.enabled(312)) << "a nuclear phase has no moments";
    // 60 is over the limit of 50: the editor says so in a box, and the next handler finds the
    // field set back to 50.
    limits.set_spin(1214, 60);
  });
  std::string said;
  answer(&said, "OK");
  on_next_modal([](Modal& m) {
    Modal limits = m.page(294);
    EXPECT_EQ(limits.spin_value(1214), 50);
    limits.set_spin(1214, 1);
  });
  on_next_modal([](Modal& m) {
    Modal limits = m.page(294);
    EXPECT_TRUE(limits.enabled(1215));
    limits.choose_cell_option(1215, 1, 1, 2);  // the first name: Bck_0_pat1
    limits.set_cell(1215, 2, 1, "0.1");
    // Column 3 is the High Limit named in the second message. The row keeps its other cells
    // through the refusal, so the next handler corrects this one alone.
    limits.set_cell(1215, 3, 1, "oops");
    limits.set_cell(1215, 4, 1, "0.0");
    m.press_button(gui::dialog_ok);
  });
  std::string undefined;
  answer(&undefined, "OK");
  on_next_modal([](Modal& m) {
    Modal limits = m.page(294);
    limits.set_cell(1215, 3, 1, "2.0");
    Modal distances = m.page(297);
    // The count is set in one handler and the row filled in the next, giving the grid a turn to
    // follow the new count.
    distances.set_spin(1256, 1);
  });
  on_next_modal([](Modal& m) {
    Modal distances = m.page(297);
    distances.set_cell(1320, 1, 1, "Na1");
    distances.set_cell(1320, 2, 1, "Cl1");
    distances.choose_cell_option(1320, 3, 1, 5);
    distances.tick_cell(1320, 4, 1, true);
    distances.set_cell(1320, 5, 1, "0.5 0.5 0");
    distances.set_cell(1320, 6, 1, "2.82");
    distances.set_cell(1320, 7, 1, "0.01");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1006);
  EXPECT_EQ(said, "Number of  Range Limiting relations: 60 is more than the 50 this editor holds");
  EXPECT_EQ(undefined, "There are some fields undefined: Relation # 1, column High Limit");
  ASSERT_TRUE(save_control_file());
  load_control_file();
  EXPECT_EQ(tessaro::run_control.nre, 1);
  ASSERT_EQ(tessaro::phase_state.dis[0].size(), 1u);
  const auto& d = tessaro::phase_state.dis[0][0];
  // Choice 5 of column 3 with the box in column 4 ticked is stored as -3. The translation typed as
  // one text, "0.5 0.5 0", comes back as three numbers.
  EXPECT_EQ(d.op, -3);
  EXPECT_EQ(d.trans, (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(d.value, 2.82f);
}

TEST_F(Refinement_Dialogs, RefinementInformationOkThenSave) {
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Refinement Information");
    EXPECT_EQ(m.spin_value(1045), 15);
    EXPECT_EQ(m.field_text(1049), "0.10");
    EXPECT_FALSE(m.enabled(125)) << "one pattern";
    Modal phase = m.page(263);
    EXPECT_FALSE(phase.enabled(1191));
    EXPECT_EQ(phase.radio(1190), 1);
    m.set_spin(1045, 7);
    m.set_field_text(1049, "0.05");
    m.set_field_text(1052, "0.5");
    m.choose_radio(1213);
    m.set_check(1059, true);
  });
  // The dialog is still open from the handler above. Splitting the work in two lets the ticked box
  // 1059 take effect before combo 1041 is looked at.
  on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.enabled(1041)) << "the Bragg R-factor box disables the combo";
    Modal pattern = m.page(124);
    pattern.set_spin(1094, 2);
    pattern.choose_radio(1211);
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1030);
  ASSERT_TRUE(save_control_file());
  load_control_file();
  // These are read after the reload, so each value has passed through the dialog, the model and
  // the text of the control file.
  const auto& rc = tessaro::run_control;
  EXPECT_EQ(rc.ncy, 7);
  EXPECT_FLOAT_EQ(rc.eps, 0.05f);
  EXPECT_FLOAT_EQ(rc.r_at, 0.5f);
  EXPECT_EQ(rc.ias, 1);
  EXPECT_EQ(rc.dum, 3);
  EXPECT_EQ(tessaro::pattern_control.ste(1), 2);
  EXPECT_EQ(tessaro::pattern_control.iwg(1), 2);
}

// A relaxation factor that is no number, or one beyond the reals of the
// control file, is refused at OK naming the field; the hub stays open and
// the model keeps its value.
TEST_F(Refinement_Dialogs, RefinementInformationRefusesARealItCannotHold) {
  struct Case {
    const char* typed;
    const char* said;
  };
  // 1e40 reads as a number but does not fit a float, whose largest value is about 3.4E+38, so it
  // needs a refusal of its own, and in both signs. The message quotes the text as typed.
  for (const Case& c : {Case{"abc", "Atomic: a number is expected"},
                        Case{"1e40", "Atomic: 1e40 is beyond the largest real, 3.4E+38"},
                        Case{"-1e40", "Atomic: -1e40 is beyond the largest real, 3.4E+38"}}) {
    SCOPED_TRACE(c.typed);
    on_next_modal([&](Modal& m) {
      m.set_field_text(1052, c.typed);
      m.press_button(gui::dialog_ok);
    });
    std::string said;
    answer(&said, "OK");
    on_next_modal([](Modal& m) {
      EXPECT_TRUE(m.visible()) << "the hub stays";
      m.press_button(gui::dialog_cancel);
    });
    dispatch_panel(1030);
    EXPECT_EQ(said, c.said);
    EXPECT_FLOAT_EQ(tessaro::run_control.r_at, 1.0f);
  }
}

// The fields of dialog 104 show two decimals; a value with more keeps them
// through OK unless the user changes its text.
TEST_F(Refinement_Dialogs, RefinementInformationKeepsRealsItShowsShorter) {
  auto& rc = tessaro::run_control;
  rc.eps = 0.001f;
  rc.r_pr = 0.875f;
  rc.r_gl = 0.875f;
  ASSERT_TRUE(save_control_file());
  // The baseline is taken from a save made after the three values are set, so the comparison at
  // the end shows what the dialog changed and nothing else.
  const auto plain = klvr_test::read_lines(home_ / "nacl.pcr");
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(1049), "0.00");
    EXPECT_EQ(m.field_text(1053), "0.88");
    // The field already shows 0.88, so it is emptied first: typing has to pass through another
    // text to be a change. The value then becomes 0.88, while r_pr, which shows the same text but
    // is not touched, stays 0.875.
    m.set_field_text(1055, "");
    m.set_field_text(1055, "0.88");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1030);
  EXPECT_EQ(rc.eps, 0.001f);
  EXPECT_EQ(rc.r_pr, 0.875f);
  EXPECT_EQ(rc.r_gl, 0.88f) << "typed again by the user";
  // The file holds these with two decimals as well: Save writes what it
  // wrote before the dialog.
  ASSERT_TRUE(save_control_file());
  EXPECT_EQ(klvr_test::read_lines(home_ / "nacl.pcr"), plain);
}

// Push button 9 of each dialog shows its own page of the help directory.
TEST_F(Refinement_Dialogs, HelpButtonShowsEachDialogsPage) {
  const fs::path help = home_ / "help";
  fs::create_directories(help);
  // The expected page is formed by plain joining, help_dir + page, so the directory has to end
  // with a slash.
  session.help_dir = help.string() + "/";
  // The order matters. The instrument case near the end sets uni(1) to 1, and that stays set for
  // the last case, so edit_profile_parameters(1, 1) expects refphapatprofile the first time and
  // refphapatprofiletof the second. Cases for other patterns belong before it.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { dispatch_panel(1030); }, "refinement"},
      {[] { dispatch_panel(1457); }, "constraints"},
      {[] { dispatch_panel(1006); }, "restraints"},
      {[] { edit_background_coefficients(1); }, "refpatbackground"},
      {[] { edit_background_points(1); }, "refpatbackground"},
      {[] { edit_instrument_parameters(1); }, "refpatinstrum"},
      {[] { edit_profile_parameters(1, 1); }, "refphapatprofile"},
      {[] { edit_integrated_intensities(1, 1); }, "refphapatintensities"},
      {[] { edit_size_strain_parameters(1, 1); }, "refphapatmicrostruct"},
      {[] { edit_hkl_shifts(1, 1); }, "refphapatshifts"},
      {[] { edit_further_parameters(1, 1); }, "refphapatfurther"},
      // Time-of-flight patterns have pages of their own.
      {[] {
         tessaro::pattern_control.uni(1) = 1;
         edit_instrument_parameters(1);
       },
       "refpatinstrum2"},
      {[] { edit_profile_parameters(1, 1); }, "refphapatprofiletof"},
  };
  for (const auto& [open, topic] : cases) {
    SCOPED_TRACE(topic);
    const std::string page = "dialog_" + std::string(topic) + ".htm";
    klvr_test::write_file(help / page, "<html><body>" + page + "</body></html>\n");
    std::string shown;
    // Help leaves the dialog open, so the second handler meets the same dialog, notes the page
    // shown and cancels.
    on_next_modal([](Modal& m) { m.press_button(gui::dialog_help); });
    on_next_modal([&shown](Modal& m) {
      shown = gui::help_page();
      m.press_button(gui::dialog_cancel);
    });
    open();
    EXPECT_EQ(shown, session.help_dir + page);
  }
}

TEST_F(Dossel, RestraintsOfTheSecondPhase) {
  fs::copy_file(klvr_test::source_path("tests/refinement/control_file/corpus/atoms_two_phases.pcr"), home_ / "two.pcr");
  for (const char* n : {"data1.dat", "data2.dat"}) klvr_test::write_file(home_ / n, "1 1\n");
  ASSERT_TRUE(start(home_, {"two"}));
  ASSERT_EQ(tessaro::run_control.nph, 2);
  // The count of phase 1 is taken from the file and not assumed, as the test has to show that
  // editing phase 2 leaves it alone.
  const auto first = tessaro::phase_state.dis[0].size();
  on_next_modal([](Modal& m) { m.page(297).set_spin(1507, 2); });
  on_next_modal([](Modal& m) {
    Modal d = m.page(311);
    EXPECT_EQ(d.spin_value(1507), 2) << "the phase field of every soft page follows";
    m.page(297).set_spin(1256, 1);
  });
  on_next_modal([](Modal& m) {
    Modal d = m.page(297);
    d.set_cell(1320, 1, 1, "A");
    d.set_cell(1320, 2, 1, "B");
    d.choose_cell_option(1320, 3, 1, 3);
    d.set_cell(1320, 6, 1, "1.5");
    d.set_cell(1320, 7, 1, "0.01");
    // Going back to phase 1 before OK is the point of the test: the row typed for phase 2 must be
    // kept when the page turns to another phase, and must not land in phase 1.
    m.page(297).set_spin(1507, 1);
  });
  on_next_modal([first](Modal& m) {
    EXPECT_EQ(m.page(297).spin_value(1256), static_cast<int>(first)) << "phase 1 as it was";
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1006);
  EXPECT_EQ(tessaro::phase_state.dis[0].size(), first);
  ASSERT_EQ(tessaro::phase_state.dis[1].size(), 1u);
  EXPECT_FLOAT_EQ(tessaro::phase_state.dis[1][0].value, 1.5f);
  // The list of restraints counts phases from 0 and the control array from 1, so dis[1] and dis(2)
  // are the same phase.
  EXPECT_EQ(tessaro::phase_control.dis(2), 1);
}

TEST_F(Refinement_Dialogs, PageButtonsOpenTheGridsAndComeBack) {
  std::vector<std::string> titles;
  auto open_and_cancel = [&](int page, int button) {
    // The page and button are captured by value because the handler runs later, in dispatch_panel,
    // when the arguments of this call are gone. The list of titles outlives that call and can be
    // held by reference.
    on_next_modal([page, button](Modal& m) {
      EXPECT_EQ(m.title(), "Refinement Information");
      EXPECT_TRUE(m.page(page).enabled(button)) << button;
      m.page(page).press_button(button);
    });
    on_next_modal([&titles](Modal& m) {
      titles.push_back(m.title());
      m.press_button(gui::dialog_cancel);
    });
  };
  open_and_cancel(263, 1271);  // Profile
  open_and_cancel(263, 1034);  // Atoms
  open_and_cancel(124, 1125);  // Background
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Refinement Information") << "dialog 104 is back";
    m.press_button(gui::dialog_cancel);
  });
  dispatch_panel(1030);
  ASSERT_EQ(titles.size(), 3u);
  // Had a button opened nothing, the hub itself would have met the cancelling handler and put its
  // own title in the list.
  for (const std::string& t : titles) EXPECT_NE(t, "Refinement Information");
}

TEST_F(Refinement_Dialogs, BoxesTickedInTheGridsAreSavedNumberedAndRun) {
  on_next_modal([](Modal& m) { m.page(263).press_button(1034); });
  on_next_modal([](Modal& m) {
    m.tick_cell(1353, 10, 2, false);  // Cl1's Biso fixed
    m.press_button(gui::dialog_ok);
  });
  on_next_modal([](Modal& m) { m.page(124).press_button(1125); });
  on_next_modal([](Modal& m) {
    m.tick_cell(1042, 4, 1, true);  // the background's a_1 refined
    m.press_button(gui::dialog_ok);
  });
  on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1030);
  ASSERT_TRUE(save_control_file());
  load_control_file();
  EXPECT_EQ(biso(2), 0.0f);
  const float* a1 = named_codeword("Bck_1_pat1");
  ASSERT_NE(a1, nullptr);
  // A box newly ticked gives a codeword without a number; a number of at least 1 after the reload
  // shows that saving assigned one.
  EXPECT_GE(split_codeword(*a1).n, 1);
  // Numbered 1 .. N without holes, N on its line.
  const std::set<int> numbers = dossel_test::refined_numbers();
  const int count = static_cast<int>(numbers.size());
  // The set is sorted, so its last element is the largest number, and it equals the count when
  // there are no gaps: 1, 2, 4 would give 4 against 3.
  EXPECT_EQ(*numbers.rbegin(), count);
  EXPECT_TRUE(dossel_test::count_on_its_line(home_ / "nacl.pcr", count));
#ifdef TESSARUN_PROGRAM
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  // The refined cell edge is read from the control file after the run, and may lie between 5.6400
  // and 5.6404.
  EXPECT_NEAR(dossel_test::cell_a(home_ / "nacl.pcr"), 5.6402, 2e-4);
#endif
}

}  // namespace

namespace {

// Refinement, Atoms, Escape: the hub has the keyboard again and its own
// Escape closes it.
TEST_F(Refinement_Dialogs, TheHubTakesTheKeyboardBackAfterTheAtoms) {
  // Both flags start false, so a handler that never ran fails the test just as a window without
  // the keyboard does.
  bool atoms_active = false, hub_active = false;
  on_next_modal([](Modal& m) { m.page(263).press_button(1034); });
  on_next_modal([&](Modal&) { press_escape(atoms_active, "Atom"); });
  on_next_modal([&](Modal&) { press_escape(hub_active, "Refinement Information"); });
  dispatch_panel(1030);
  EXPECT_TRUE(atoms_active);
  EXPECT_TRUE(hub_active);
  EXPECT_FALSE(gui::dialog_loaded(104));
}

}  // namespace

namespace {

// A mistyped real on a soft-restraint page stays refused, naming the cell,
// until it reads: the grid keeps what was typed, and a second OK is
// refused again.
TEST_F(Refinement_Dialogs, MistypedRestraintStaysRefusedUntilItReads) {
  on_next_modal([](Modal& m) { m.page(297).set_spin(1256, 1); });
  on_next_modal([](Modal& m) {
    Modal distances = m.page(297);
    distances.set_cell(1320, 1, 1, "Na1");
    distances.set_cell(1320, 2, 1, "Cl1");
    // The text starts as a valid number, so a reader that stopped at the first bad character would
    // take it as 2.82; the cell has to be refused as a whole.
    distances.set_cell(1320, 6, 1, "2.82x");
    distances.set_cell(1320, 7, 1, "0.01");
    m.press_button(gui::dialog_ok);
  });
  std::string first, second;
  answer(&first, "OK");
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.page(297).cell_text(1320, 6, 1), "2.82x");
    m.press_button(gui::dialog_ok);
  });
  answer(&second, "OK");
  on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1006);
  EXPECT_EQ(first, "Some cells are undefined: row 1, column Distance");
  EXPECT_EQ(second, first);
  EXPECT_TRUE(tessaro::phase_state.dis[0].empty());
}

}  // namespace

namespace {

// A relation made in the Constraints dialog, then Cancel or Escape: the
// codewords are those of the file (Na1's Biso keeps its own number).
TEST_F(Refinement_Dialogs, ConstraintsCancelAndEscapeKeepTheCodewords) {
  const float na = biso(1), cl = biso(2);
  // Both ways out run on the same model without a reload between them, so a relation left behind
  // by Cancel would also show in the Escape pass.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    on_next_modal([](Modal& m) {
      m.choose_tab(1443, 285);
      m.press_button(1449);
    });
    on_next_modal([](Modal& m) {
      m.choose_option(1046, position_of(m, 1046, "Biso_Na1_ph1"));
      m.press_button(gui::dialog_ok);
    });
    on_next_modal([](Modal& m) {
      m.page(285).choose_tree_item(1448, "Biso_Na1_ph1                 Factor:       1.0000");
      m.press_button(1454);
    });
    on_next_modal([](Modal& m) {
      m.choose_option(1046, position_of(m, 1046, "Biso_Cl1_ph1"));
      m.set_field_text(1444, "0.5");
      m.press_button(gui::dialog_ok);
    });
    // Only the Escape branch hands this flag to press_escape, so it starts true and the check
    // after the loop body's dialog holds for Cancel as well.
    bool active = true;
    on_next_modal([&](Modal& m) {
      // Without this check the test would pass even if no relation had been made and there was
      // nothing to discard.
      EXPECT_EQ(m.page(285).tree_texts(1448).size(), 2u) << "the relation was made";
      if (escape) press_escape(active, "Constraints");
      else
        m.press_button(gui::dialog_cancel);
    });
    dispatch_panel(1457);
    EXPECT_TRUE(active);
    EXPECT_EQ(biso(1), na);
    EXPECT_EQ(biso(2), cl);
  }
}

}  // namespace
