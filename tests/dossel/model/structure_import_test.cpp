// The structure imports in the model, without a widget: what the outcome
// tells the screens (built, refused after the reset, or left as it was),
// the modified mark, and phase 1 as the template's pages show it.
#include <fstream>
#include <string>

#include "dossel/model/simple_template.h"
#include "dossel/model/structure_import.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "tests/dossel/model/model_fixture.h"
#include "tests/dossel/model/structure_texts.h"

namespace {

using namespace dossel;
using namespace tessaro;

void set_code_of(const fs::path& file) {
  run_identity.file_code = rt::ftext(512, rt::file_code(file.string(), rt::Dot::last));
}

TEST_F(DosselModel, ImportOutcomesSayWhatIsLeft) {
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(home_ / name, std::ios::binary) << text;
    return home_ / name;
  };
  const std::string many = dossel_test::cif_of_atoms(831);
  struct Case {
    const char* name;
    fs::path file;
    char kind;  // c CIF, s SHELX, k keyword
    bool built, refused;
  } cases[] = {
      {"CIF", klvr_test::source_path("tests/dossel/structures/nacl.cif"), 'c', true, false},
      {"keyword file", write("kw.qzf", "title kw\ncell 4 4 4 90 90 90\nspgr P 1\natom C1 C 0 0 0\n"), 'k', true, false},
      {"missing CIF", home_ / "absent.cif", 'c', false, false},
      {"empty keyword file", write("empty.qzf", ""), 'k', false, false},
      {"SHELX without CELL", write("nocell.ins", "TITL no cell\nSFAC C\nC1 1 0 0 0 11 0.01\nEND\n"), 's', false,
       true},
      {"keyword group unknown", write("group.qzf", "title group\ncell 4 4 4 90 90 90\nspgr Q 9 9\n"), 'k', false,
       true},
      {"CIF of 831 atoms", write("many.cif", many), 'c', false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A model of 5 atoms before the import, not modified.
    phase_control.nat(1) = 5;
    model_modified = false;
    set_code_of(c.file);
    const Import_Outcome out = c.kind == 'c'   ? model_from_cif_file()
                               : c.kind == 's' ? model_from_shelx_file()
                                               : model_from_keyword_file(c.file.string());
    EXPECT_EQ(out.built, c.built) << out.message;
    EXPECT_EQ(out.refused, c.refused) << out.message;
    EXPECT_EQ(model_modified, c.built);
    if (c.built) EXPECT_EQ(out.message, "");
    else
      EXPECT_NE(out.message.find(c.file.filename().string()), std::string::npos) << out.message;
    // A refusal leaves the reset model without atoms; a file that was not
    // read leaves the model as it was.
    if (c.refused) {
      EXPECT_EQ(phase_control.nat(1), 0);
    }
    if (!c.built && !c.refused) {
      EXPECT_EQ(phase_control.nat(1), 5);
    }
  }
}

TEST_F(DosselModel, TemplatePagesShowTheImportedPhase) {
  set_code_of(klvr_test::source_path("tests/dossel/structures/nacl.cif"));
  ASSERT_TRUE(model_from_cif_file().built);
  const Template_Pages pages = template_pages();
  EXPECT_FLOAT_EQ(pages.cell[0], 5.6402f);
  EXPECT_FLOAT_EQ(pages.cell[5], 90.0f);
  std::string group;
  for (char ch : pages.group)
    if (ch != ' ') group += ch;
  EXPECT_EQ(group, "Fm-3m") << pages.group;
  EXPECT_LE(pages.group.size(), 20u);
  ASSERT_EQ(pages.atoms.size(), 2u);
  EXPECT_EQ(pages.atoms[1].label, "Cl1");
  EXPECT_EQ(pages.atoms[1].type, "Cl");
  // x y z B occupancy
  EXPECT_FLOAT_EQ(pages.atoms[1].values[0], 0.5f);
  EXPECT_FLOAT_EQ(pages.atoms[1].values[3], 0.95f);
  EXPECT_GT(pages.atoms[1].values[4], 0.0f);
  // OK after the import keeps the phase and sets the calculation.
  const Template_Outcome out = template_into_model({2, false, ""}, true);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(pattern_control.job(1), 3);
  EXPECT_EQ(pattern_control.prf(1), 3);
}

}  // namespace
