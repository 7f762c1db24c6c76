// Prepare a QZF file for Gofar (40213) offscreen: dialog 184 filled as the
// user would (the atoms pasted into the panel, which gives line feeds
// alone), the qzf file written against a golden and read back by the
// library's structure reader, its cell volume and operators checked by
// gemmi; Rmax cut to 50; the refusals of a bad cell, an unknown group and
// an unreadable panel; the atoms panel's lines; the import of nacl.qzf
// followed by Run Gofar, whose G(r) is checked against the profile file's
// columns read by numpy.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/run/pdf_input.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "library/structure_files/structure_files.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/run/run_session.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
namespace pi = crv::pdf_ids;
namespace sf = klvr_structure_files;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;

// The atoms panel's text replaced as a paste does: the field turns each
// line end into a line feed.
void paste_atoms(std::string_view text) {
  // The dialog's fields carry their resource number as Qt object name, so the panel is found by
  // the decimal text of pi::atoms. The search covers the top-level widgets, so the dialog must be
  // open: call this from inside a modal handler.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* e = top->findChild<QPlainTextEdit*>(QString::number(pi::atoms))) {
      // With the whole text selected, the insertion below replaces it. Otherwise the new lines
      // would be added to what an import or an earlier save had put in the panel.
      e->selectAll();
      // The length is passed explicitly because a string_view need not end in a null character.
      e->insertPlainText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
      return;
    }
  // A non-fatal failure: the handler goes on and can still press its button, so the dialog does
  // not stay open.
  ADD_FAILURE() << "no atoms panel";
}

// Finds the panel as paste_atoms does, so it too needs the dialog open. Lines come back separated
// by line feeds; a panel not found gives a test failure and an empty string.
std::string panel_text() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* e = top->findChild<QPlainTextEdit*>(QString::number(pi::atoms))) return e->toPlainText().toStdString();
  ADD_FAILURE() << "no atoms panel";
  return {};
}

// A monoclinic structure typed in the dialog: its last line unterminated,
// one atom in lower case, one anisotropic.
constexpr std::string_view mono_cell = "5.1 6.2 7.3 90 101.5 90";
constexpr std::string_view mono_group = "P 1 21/c 1";
// The U_IJ line belongs to the atom above it, O1, and the blank line must not count as an atom:
// three atoms are expected from these five lines.
constexpr std::string_view mono_atoms =
    "ATOM Fe1 Fe 0.1 0.2 0.3 0.5 0.5\n"
    "\n"
    "atom O1 O 0.25 0.125 0.375 0.9 1.0\n"
    "U_IJ 0.01 0.02 0.03 0.001 0.002 0.003\n"
    "  Atom O2 O 0.6 0.7 0.8 1.1 1.0";

// Runs PDFInput_Config with handlers queued beforehand. The dialog blocks its caller until a
// button is pressed, so each test first queues one handler per dialog, message box or file dialog,
// in the order they will appear, and then calls config.
class CurvixPdfInput : public curvix_run_test::RunSession {
 protected:
  void SetUp() override {
    RunSession::SetUp();
    dir = folder("pdf_input");
    // The tests type bare output names such as mono.qzf and look for them in dir, so the current
    // directory has to be dir.
    fs::current_path(dir);
    // The dialog's state of the program is new with each test.
    crv::pdf_cell_text = rt::ftext(132);
    crv::pdf_spacegroup_text = rt::ftext(132);
    crv::pdf_atoms_text = rt::ftext(8000);
    crv::pdf_import_path = rt::ftext(512);
  }
  // The next dialog 184 filled with a structure and the output name.
  void fill_next(std::string_view cell, std::string_view group, std::string_view atoms, std::string_view name,
                 int button) {
    // The handler runs after fill_next has returned, hence the capture by value. That copies the
    // views and not their characters: the texts passed in must live until the dialog has been
    // answered, as literals and the Case strings do.
    on_next_modal([=](Modal& m) {
      m.set_field_text(pi::cell, cell);
      m.set_field_text(pi::group, group);
      paste_atoms(atoms);
      m.set_field_text(pi::output, name);
      m.press_button(button);
    });
  }
  // Opens the dialog and returns the trimmed output name, empty after a cancel. Callers set run to
  // true beforehand, so a false afterwards shows that the dialog wrote it.
  std::string config(bool& run) {
    std::string file;
    crv::PDFInput_Config(file, run);
    return std::string(rt::trim(file));
  }
  fs::path dir;
};

TEST(CurvixPdfPanel, LinesOfTheAtomsPanel) {
  // The member whole is the expected return value of split_panel_lines. It is false where lines
  // beyond the 400th are dropped; a line cut at 132 characters still counts as whole.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool whole = true;
  };
  // 5 + 140 = 145 characters, 13 more than a line may hold.
  const std::string long_line = "ATOM " + std::string(140, 'x');
  std::vector<std::string> many(400, "ATOM a");
  std::string text_400, text_401;
  for (int i = 0; i < 400; ++i) text_400 += "ATOM a\n";
  // The 401st line differs from the others, so a result that kept it in place of an earlier line
  // would not equal the 400 expected.
  text_401 = text_400 + "ATOM b";
  const Case cases[] = {
      // Line feeds alone, the last line unterminated: every line whole.
      {"ATOM Na1 Na 0 0 0 0.8 1\nATOM Cl1 Cl 0.5 0.5 0.5 0.9 1",
       {"ATOM Na1 Na 0 0 0 0.8 1", "ATOM Cl1 Cl 0.5 0.5 0.5 0.9 1"}},
      // Windows line ends: one carriage return dropped before each line feed.
      {"ATOM a 0.9 0.5\r\nATOM b 0.1\r\n", {"ATOM a 0.9 0.5", "ATOM b 0.1"}},
      {"ATOM a\r\r\n", {"ATOM a\r"}},
      // Blank lines go.
      {"\n\nATOM a\n   \n\r\nATOM b\n", {"ATOM a", "ATOM b"}},
      {"", {}},
      // Lines cut at 132 characters.
      {long_line, {long_line.substr(0, 132)}},
      {text_400, many},
      {text_401, many, false},
  };
  for (const Case& c : cases) {
    // A fresh vector for each case, so no lines are carried over from the case before.
    std::vector<std::string> lines;
    EXPECT_EQ(crv::split_panel_lines(c.text, lines), c.whole) << c.text.substr(0, 40);
    EXPECT_EQ(lines, c.lines) << c.text.substr(0, 40);
  }
}

TEST(CurvixPdfPanel, SettingsLinesOfTheResourceValues) {
  // The array's order is not the file's: Rmax (20) stands before the step (0.01), and BROAD (0.02)
  // before DAMP (0.012). The eight values all differ, so two of them exchanged would show in the
  // golden lines.
  const std::array<float, 8> resource{0.5f, 20.0f, 0.01f, 30.0f, 0.02f, 0.012f, 0.1f, 0.2f};
  const std::vector<std::string> golden{
      "!        Rmin    Rstep     Rmax ",
      "PDF_R    0.5000   0.0100  20.0000",
      "QMAX    30.0000",
      "DAMP     0.0120",
      "BROAD    0.0200",
      "DELTAS   0.1000   0.2000",
      "JOBTYPE Neutrons",
  };
  // The trailing blanks of the job type must not reach the JOBTYPE line.
  EXPECT_EQ(crv::pdf_settings_lines(resource, "Neutrons  "), golden);
}

TEST_F(CurvixPdfInput, TypedStructureWrittenAndReadBack) {
  fill_next(mono_cell, mono_group, mono_atoms, "mono.qzf", pi::save);
  bool run = true;
  EXPECT_EQ(config(run), "mono.qzf");
  EXPECT_FALSE(run);
  EXPECT_TRUE(boxes.empty());
  klvr_gui_test::expect_all_handled();
  ASSERT_TRUE(fs::exists(dir / "mono.qzf"));
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(dir / "mono.qzf.tmp"));
  const std::vector<std::string> lines = klvr_test::read_lines(dir / "mono.qzf");
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines.front(), "Title   QZF-file created by Curvix:");
  EXPECT_EQ(lines.back(), "JOBTYPE Neutrons");

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file((dir / "mono.qzf").string(), cell, spg, atoms, "QZF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  // Lengths and angles share one array counted from 0 while the cell counts from 1: for i = 1 the
  // length is typed[0] and the angle typed[3].
  const float typed[6] = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(cell.lengths(i), typed[i - 1], 1e-5) << i;
    EXPECT_NEAR(cell.angles(i), typed[i + 2], 1e-4) << i;
  }
  EXPECT_EQ(spg.hm_symbol.trimmed(), "P 1 21/c 1");
  // Every atom, the unterminated last line's too.
  ASSERT_EQ(atoms.n_atoms, 3);
  struct Atom {
    const char* label;
    const char* symbol;
    float x, y, z, b, occ;
  };
  const Atom expected[] = {{"Fe1", "Fe", 0.1f, 0.2f, 0.3f, 0.5f, 0.5f},
                           {"O1", "O", 0.25f, 0.125f, 0.375f, 0.9f, 1.0f},
                           {"O2", "O", 0.6f, 0.7f, 0.8f, 1.1f, 1.0f}};
  for (int i = 1; i <= 3; ++i) {
    const sf::Atom_Site_Type& a = atoms.atoms(i);
    const Atom& e = expected[i - 1];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(a.label.trimmed(), e.label);
    EXPECT_EQ(a.element_symbol.trimmed(), e.symbol);
    EXPECT_NEAR(a.coords(1), e.x, 1e-5);
    EXPECT_NEAR(a.coords(2), e.y, 1e-5);
    EXPECT_NEAR(a.coords(3), e.z, 1e-5);
    EXPECT_NEAR(a.b_iso, e.b, 1e-5);
    EXPECT_NEAR(a.occupancy, e.occ, 1e-5);
  }
  // The U_IJ line after O1 must not make its neighbour Fe1 anisotropic.
  EXPECT_EQ(atoms.atoms(1).thermal_kind.trimmed(), "isotr");

  // The cell's volume, its reciprocal lengths and the group's operators by
  // gemmi.
  std::vector<std::string> args;
  // to_string prints six decimals, which hides the rounding of the float: 5.1f goes out as
  // 5.100000.
  for (float v : typed) args.push_back(std::to_string(v));
  // The group's symbol stays one argument, blanks included.
  args.emplace_back(mono_group);
  // One line per operator: the nine rotation elements row by row, then the three translations. The
  // operators are counted from 0, their elements from 1.
  std::ostringstream operators;
  for (int k = 0; k < spg.multiplicity; ++k) {
    const auto& op = spg.operators[static_cast<std::size_t>(k)];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) operators << op.rotation(i, j) << ' ';
    operators << op.translation(1) << ' ' << op.translation(2) << ' ' << op.translation(3) << '\n';
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/curvix/screens/run/oracles/pdf_structure_gemmi.py", args, operators.str());
  ASSERT_EQ(r.status, 0) << r.err;
  // Zeros make an absent line of the output fail the comparisons below: the volume, for instance,
  // should be 5.1 * 6.2 * 7.3 * sin(101.5) = 226.19.
  double volume = 0;
  int count = 0;
  std::array<double, 3> rcell{};
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "VOLUME") in >> volume;
    if (tag == "RCELL") in >> rcell[0] >> rcell[1] >> rcell[2];
    if (tag == "OPERATORS") in >> count;
    // A line tagged MISSING or EXTRA fails the test and is shown whole.
    EXPECT_TRUE(tag != "MISSING" && tag != "EXTRA") << line;
  }
  EXPECT_NEAR(cell.volume, volume, 1e-3);
  // P 21/c has four general positions: the identity, the inversion, the screw axis and the glide
  // plane.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(spg.multiplicity, 4);
  // The anisotropic atom's U_ij, read back as betas: 2 pi^2 a*_i a*_j U_ij.
  const sf::Atom_Site_Type& o1 = atoms.atoms(2);
  EXPECT_EQ(o1.thermal_kind.trimmed(), "aniso");
  EXPECT_EQ(o1.aniso_kind.trimmed(), "beta");
  const double u[6] = {0.01, 0.02, 0.03, 0.001, 0.002, 0.003};
  // The index pairs in the order 11, 22, 33, 12, 13, 23, counted from 0; k = 4 takes a* and c*.
  // The off-diagonal terms carry no factor of 2.
  const int ii[6] = {0, 1, 2, 0, 0, 1}, jj[6] = {0, 1, 2, 1, 2, 2};
  for (int k = 0; k < 6; ++k) {
    // For k = 0, a* = 1 / (5.1 sin 101.5) = 0.2001, so beta = 19.739 * 0.04004 * 0.01 = 0.0079.
    const double beta = 2.0 * M_PI * M_PI * rcell[static_cast<std::size_t>(ii[k])] *
                        rcell[static_cast<std::size_t>(jj[k])] * u[k];
    EXPECT_NEAR(o1.aniso[static_cast<std::size_t>(k)], beta, 2e-7) << k;
  }

  // The next opening shows the file last written.
  on_next_modal([](Modal& m) {
    // The cell was typed as "5.1 6.2 7.3 90 101.5 90"; these fixed columns show that the field was
    // filled anew and does not merely keep the typed text.
    EXPECT_EQ(m.field_text(pi::cell), "     5.10000     6.20000     7.30000   90.0000  101.5000   90.0000");
    EXPECT_EQ(m.field_text(pi::group), "P 1 21/c 1");
    EXPECT_EQ(m.field_text(pi::output), "mono.qzf");
    EXPECT_EQ(m.field_text(pi::rmax), "20.0000");
    EXPECT_EQ(m.radio(pi::neutrons), 1);
    // The blank line is gone, the keywords have one spelling, the last line is terminated, and the
    // betas are back as the U_ij that were typed.
    EXPECT_EQ(panel_text(),
              "Atom Fe1  Fe    0.10000  0.20000  0.30000  0.50000  0.50000\n"
              "Atom O1  O     0.25000  0.12500  0.37500  0.90000  1.00000\n"
              "u_ij        0.010000    0.020000    0.030000    0.001000    0.002000    0.003000\n"
              "Atom O2  O     0.60000  0.70000  0.80000  1.10000  1.00000\n");
    m.press_button(gui::dialog_cancel);
  });
  EXPECT_EQ(config(run), "");
  EXPECT_FALSE(run);
}

// The handler leaves Rmax, the radiation and the other settings alone, so the file gets their
// initial values. The whole text is compared, so a change of layout in any line means a new golden
// file.
TEST_F(CurvixPdfInput, ResourceValuesGiveTheGoldenFile) {
  fill_next("5.6402 5.6402 5.6402 90 90 90", "F m -3 m",
            "ATOM Na1 Na 0.0 0.0 0.0 0.8 1.0\nATOM Cl1 Cl 0.5 0.5 0.5 0.9 1.0\n", "nacl_pdf.qzf", pi::save);
  bool run = true;
  EXPECT_EQ(config(run), "nacl_pdf.qzf");
  EXPECT_EQ(klvr_test::read_file(dir / "nacl_pdf.qzf"),
            klvr_test::read_file(klvr_test::source_path("tests/curvix/screens/run/golden/nacl_pdf.qzf")));
}

TEST_F(CurvixPdfInput, RmaxAbove50IsCut) {
  // Written out instead of using fill_next because Rmax and the radiation change too. The output
  // name is left as the dialog offers it, which is the PDF_QZF_File.qzf expected below.
  on_next_modal([](Modal& m) {
    m.set_field_text(pi::cell, "5.6402 5.6402 5.6402 90 90 90");
    m.set_field_text(pi::group, "F m -3 m");
    paste_atoms("ATOM Na1 Na 0 0 0 0.8 1");
    m.set_field_text(pi::rmax, "60");
    m.choose_radio(pi::xrays);
    m.press_button(pi::save);
  });
  // The message box comes up while dialog 184 is still loaded, so the dialog's field can be read
  // from here. The limit is only announced: once the box is answered the save goes through.
  on_next_modal([this](Modal& m) {
    boxes.push_back(m.title() + ": " + m.text());
    // The field still shows what was typed.
    EXPECT_EQ(klvr_gui_test::loaded_dialog(pi::dialog).field_text(pi::rmax), "60");
    m.press(m.buttons().front());
  });
  bool run = true;
  EXPECT_EQ(config(run), "PDF_QZF_File.qzf");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Information Message: The maximum distance is limited to 50 Angstroms!");
  const std::vector<std::string> lines = klvr_test::read_lines(dir / "PDF_QZF_File.qzf");
  // Keeps the index size() - 6 below from wrapping round on a short file.
  ASSERT_GE(lines.size(), 7u);
  // The file ends with PDF_R, QMAX, DAMP, BROAD, DELTAS and JOBTYPE, so PDF_R is the sixth line
  // from the end.
  EXPECT_EQ(lines[lines.size() - 6], "PDF_R    0.5000   0.0100  50.0000");
  EXPECT_EQ(lines.back(), "JOBTYPE X-rays");
  // The cut value is stored as well as written; element 1 is Rmax, as in the resource values.
  EXPECT_FLOAT_EQ(crv::pdf_settings[1], 50.0f);
}

TEST_F(CurvixPdfInput, UnreadableFieldsRefuseTheSave) {
  const std::string good_cell = "5.6402 5.6402 5.6402 90 90 90", good_group = "F m -3 m",
                    good_atoms = "ATOM Na1 Na 0 0 0 0.8 1\n";
  struct Case {
    std::string cell, group, atoms, box;
  };
  // Each case spoils one field and keeps the other two good, so the box names the field at fault.
  // The cells are too short, not numeric, broken by a slash, or empty.
  const Case cases[] = {
      {"5.6402 5.6402 5.6402 90 90", good_group, good_atoms,
       "The cell parameters must be six numbers: a b c alpha beta gamma"},
      {"5.6402 5.6402 5.6402 90 90 x", good_group, good_atoms,
       "The cell parameters must be six numbers: a b c alpha beta gamma"},
      {"5.6 5.6 / 90 90 90", good_group, good_atoms, "The cell parameters must be six numbers: a b c alpha beta gamma"},
      {"", good_group, good_atoms, "The cell parameters must be six numbers: a b c alpha beta gamma"},
      {good_cell, "Q 9 z", good_atoms, "Unknown space group: Q 9 z"},
      {good_cell, "", good_atoms, "Unknown space group:"},
      {good_cell, good_group, "ATOM Na1 Na 0 zero 0 0.8 1\n", "Error reading the atoms panel!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell + " | " + c.group);
    boxes.clear();
    // Three modals in turn: the filled dialog, the refusal's box, and the dialog again, which the
    // last handler cancels.
    fill_next(c.cell, c.group, c.atoms, "refused.qzf", pi::save);
    expect_box();
    // The dialog stays, with what was typed.
    on_next_modal([&c](Modal& m) {
      EXPECT_EQ(m.field_text(pi::cell), c.cell);
      m.press_button(gui::dialog_cancel);
    });
    bool run = true;
    EXPECT_EQ(config(run), "");
    EXPECT_FALSE(run);
    // A save that closed the dialog instead of returning to it would leave the cancelling handler
    // unused and fail here.
    klvr_gui_test::expect_all_handled();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.box);
    EXPECT_FALSE(fs::exists(dir / "refused.qzf"));
    EXPECT_FALSE(fs::exists(dir / "refused.qzf.tmp"));
    // Neither the refused save nor the cancel keeps the typed cell, so the next case starts from a
    // blank state.
    EXPECT_TRUE(rt::trim(crv::pdf_cell_text).empty());
  }
}

TEST_F(CurvixPdfInput, ImportedNaclRunThroughGofar) {
  fs::copy_file(klvr_test::source_path("examples/gofar/nacl.qzf"), dir / "nacl.qzf");
  link_program(dir, KLVR_GOFAR, "gofar", 12);
  // The current directory is moved away from the imported file. The bare name nacl.qzf typed below
  // must still end up in dir, where the file and its profile are looked for.
  fs::current_path(home);
  on_next_modal([](Modal& m) { m.press_button(pi::import_qzf); });
  on_next_modal([this](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Import a QZF file");
    m.choose_file((dir / "nacl.qzf").string());
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(pi::cell), "     5.64020     5.64020     5.64020   90.0000   90.0000   90.0000");
    EXPECT_EQ(m.field_text(pi::group), "F m -3 m");
    EXPECT_EQ(panel_text(),
              "Atom Na1  Na    0.00000  0.00000  0.00000  0.80000  1.00000\n"
              "Atom Cl1  Cl    0.50000  0.50000  0.50000  0.90000  1.00000\n");
    // The output has the name of the imported file and replaces it; the title line checked below
    // tells the new file from the copied example.
    m.set_field_text(pi::output, "nacl.qzf");
    m.press_button(pi::run);
  });
  // The menu item only queues a message. The dialog opens when the loop below hands it to the main
  // window's handler, so the modal handlers have to be queued by now.
  klvr_gui_test::click_menu(crv::menu_ids::prepare_qzf);
  while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(boxes.empty());
  const std::vector<std::string> lines = klvr_test::read_lines(dir / "nacl.qzf");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Title   QZF-file imported from file:" + (dir / "nacl.qzf").string());
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_TRUE(crv::profileprfloaded);

  // The profile file's columns r and G read by numpy.
  const std::string code =
      "import sys, numpy\n"
      "lines = open(sys.argv[1]).read().splitlines()\n"
      "i = next(k for k, l in enumerate(lines) if l.startswith('NPOINTS:'))\n"
      "n = int(lines[i][8:].split()[0])\n"
      "d = numpy.loadtxt(lines[i + 3:i + 3 + n], usecols=(0, 1), ndmin=2)\n"
      "print(len(d))\n"
      "for k in (0, n // 2, n - 1): print(k + 1, repr(d[k, 0]), repr(d[k, 1]))\n";
  // Data start three lines after the NPOINTS line's index, past the legend lines. The script
  // prints the count, then the first, middle and last rows with k + 1 as index, because profiles
  // count from 1: rows 1, 976 and 1951.
  const klvr_test::ProcessResult r = klvr_test::run_python_code(code, {(dir / "nacl.prf").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  int n = 0;
  out >> n;
  // r from 0.5 to 20 in steps of 0.01, both ends counted: 19.5 / 0.01 + 1 = 1951 points.
  ASSERT_EQ(n, 1951);
  ASSERT_EQ(crv::profiles(1).npts, n);
  for (int k = 0; k < 3; ++k) {
    int i = 0;
    double x = 0, g = 0;
    out >> i >> x >> g;
    // The plot holds G(r) in thousandths.
    EXPECT_NEAR(crv::profiles(1).x(i), x, 1e-5) << i;
    EXPECT_NEAR(crv::profiles(1).y(i), 1000.0 * g, 1e-3) << i;
  }
}

// A CIF whose sites are rounded off their special positions as the suite's
// writers round them (O1 0.1699(3) 0.3397(5) on the 6h mirror of
// P 63/m m c, O2 on 12k): the panel holds each site's share of the general
// position, 6 and 12 of 24 (0.5 and 1 had gone to gofar, which counted
// the formula and density by them).
TEST_F(CurvixPdfInput, AnImportedCifKeepsTheSharesOfItsSpecialPositions) {
  // The file gives no occupancies, so the sites count as full and the panel's last column is the
  // site's share alone. The digits in brackets are standard uncertainties and must not enter the
  // coordinates.
  klvr_test::write_file(dir / "bafe.cif",
                        "data_bafe\n_cell_length_a 5.892\n_cell_length_b 5.892\n_cell_length_c 23.183\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                        "_symmetry_space_group_name_H-M 'P 63/m m c'\nloop_\n_atom_site_label\n"
                        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "_atom_site_B_iso_or_equiv\nBa1 Ba 0.33333 0.66667 0.75000 0.5\n"
                        "O1 O 0.1699(3) 0.3397(5) 0.25000 0.5\nO2 O 0.1541(2) 0.3083(4) 0.0523(1) 0.5\n");
  on_next_modal([](Modal& m) { m.press_button(pi::import_cif); });
  on_next_modal([this](Modal& m) { m.choose_file((dir / "bafe.cif").string()); });
  on_next_modal([](Modal& m) {
    // The last column is the site multiplicity over 24: Ba1 2 / 24 = 0.08333, O1 6 / 24 = 0.25, O2
    // 12 / 24 = 0.5.
    EXPECT_EQ(panel_text(),
              "Atom Ba1  Ba    0.33333  0.66667  0.75000  0.50000  0.08333\n"
              "Atom O1  O     0.16990  0.33970  0.25000  0.50000  0.25000\n"
              "Atom O2  O     0.15410  0.30830  0.05230  0.50000  0.50000\n");
    m.cancel();
  });
  bool run = true;
  config(run);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvixPdfInput, ImportsThatFillNothing) {
  // A valid cell and group but no atom: the import is refused with a box, and the cell typed
  // before it must still be in the field afterwards.
  klvr_test::write_file(dir / "empty.qzf", "TITLE nothing\nCELL 5 5 5 90 90 90\nSPGR P 1\n");
  on_next_modal([](Modal& m) {
    m.set_field_text(pi::cell, "1 2 3 90 90 90");
    m.press_button(pi::import_qzf);
  });
  on_next_modal([this](Modal& m) { m.choose_file((dir / "empty.qzf").string()); });
  expect_box();
  // A cancelled import still marks the file as imported (from the last path).
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(pi::cell), "1 2 3 90 90 90");
    m.press_button(pi::import_cif);
  });
  // Cancels the file dialog of the CIF import; the next handler then finds dialog 184 open again.
  on_next_modal([](Modal& m) { m.cancel(); });
  on_next_modal([](Modal& m) {
    m.set_field_text(pi::cell, "5.6402 5.6402 5.6402 90 90 90");
    m.set_field_text(pi::group, "F m -3 m");
    paste_atoms("ATOM Na1 Na 0 0 0 0.8 1");
    m.press_button(pi::save);
  });
  bool run = true;
  EXPECT_EQ(config(run), "PDF_QZF_File.qzf");
  // The one box is that of the empty file: cancelling the second import shows none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The number of atoms is zero!, Check the QZF file");
  const std::vector<std::string> lines = klvr_test::read_lines(dir / "PDF_QZF_File.qzf");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Title   QZF-file imported from file:" + (dir / "empty.qzf").string());
}

}  // namespace
