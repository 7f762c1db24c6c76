// Codewords as the editor reads them, checked against the refinement's own
// numbering of the same files, and the states and name lists built on them.
#include <cmath>
#include <map>

#include "dossel/model/codewords.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/symmetry_constraints.h"
#include "tests/dossel/model/model_fixture.h"

namespace {

using namespace dossel;
using tessaro::Refinable_Quantity;

// A model of one pattern and one phase of two atoms, every code fixed.
void small_model() {
  tessaro::init_global_state();
  tessaro::run_dimensions.npatt = 1;
  tessaro::run_control.nph = 1;
  tessaro::phase_control.nat(1) = 2;
}

TEST(Codewords, MakeAndSplit) {
  EXPECT_EQ(make_codeword(3, 0.0f), 30.0f);
  EXPECT_EQ(make_codeword(3, -0.5f), -30.5f);
  EXPECT_EQ(make_codeword(0, 1.0f), 1.0f);
  EXPECT_EQ(make_codeword(2, 9.7f), 29.7f);
  // The number is the truncated tenth of |c|, as the refinement reads it:
  // 9.6 is refined without a number, 29.7 is parameter 2 times 9.7.
  const struct {
    float c;
    int n;
    float m;
  } cases[] = {
      {0.0f, 0, 0.0f},  {0.0005f, 0, 0.0005f}, {1.0008f, 0, 1.0008f}, {9.6f, 0, 9.6f},
      {29.7f, 2, 9.7f}, {21.0f, 2, 1.0f},      {-31.5f, 3, -1.5f},    {-1.0f, 0, -1.0f},
  };
  for (const auto& k : cases) {
    const Split_Codeword s = split_codeword(k.c);
    EXPECT_EQ(s.n, k.n) << k.c;
    EXPECT_NEAR(s.m, k.m, 1e-5f) << k.c;
    // Splitting and making again gives the codeword back.
    EXPECT_EQ(make_codeword(s.n, s.m), k.c) << k.c;
  }
}

// Without automatic numbering the codes +-1 of ticked boxes get the numbers
// after the last in use and the count of refined parameters, in the order
// automatic numbering hands them out (pattern globals before phase slots
// before atoms), with the sign of the code; other codes are left alone.
TEST(Codewords, TickedCodesNumberedByHand) {
  small_model();
  auto& control = tessaro::run_control;
  auto& atoms = tessaro::atom_parameters;
  auto& phase_slots = tessaro::phase_pattern_parameters;
  auto& globals = tessaro::pattern_parameters;
  auto set_codes = [&] {
    atoms.code(1, 1) = 61.0f;  // number 6, above the count of 3
    atoms.code(2, 4) = 1.0f;
    phase_slots.code(1, 6, 1) = -1.0f;
    globals.code(1, 1) = 1.0f;
    globals.code(2, 1) = 0.5f;
    control.nref_par = 3;
  };
  set_codes();
  control.aut = true;
  number_ticked_codewords();
  EXPECT_EQ(atoms.code(2, 4), 1.0f) << "automatic numbering numbers it";
  EXPECT_EQ(control.nref_par, 3);

  control.aut = false;
  number_ticked_codewords();
  EXPECT_EQ(globals.code(1, 1), 71.0f);
  EXPECT_EQ(phase_slots.code(1, 6, 1), -81.0f);
  EXPECT_EQ(atoms.code(2, 4), 91.0f);
  EXPECT_EQ(globals.code(2, 1), 0.5f);
  EXPECT_EQ(atoms.code(1, 1), 61.0f);
  EXPECT_EQ(control.nref_par, 9);

  // Numbered above the count when no code carries a number that high.
  set_codes();
  atoms.code(1, 1) = 0.0f;
  control.nref_par = 12;
  number_ticked_codewords();
  EXPECT_EQ(globals.code(1, 1), 131.0f);
  EXPECT_EQ(control.nref_par, 15);
}

TEST(Codewords, RefineBoxAndColours) {
  EXPECT_EQ(refine_box_code(true, 21.0f), 21.0f);
  EXPECT_EQ(refine_box_code(true, 0.0f), 1.0f);
  EXPECT_EQ(refine_box_code(true, 0.0005f), 1.0f);
  EXPECT_EQ(refine_box_code(false, 21.0f), 0.0f);
  EXPECT_EQ(refine_box_code(true, -0.5f), -0.5f);
  EXPECT_EQ(state_colour("fixed"), (Rgb{0, 0, 0}));
  EXPECT_EQ(state_colour("refin"), (Rgb{0, 0, 255}));
  EXPECT_EQ(state_colour("refco"), (Rgb{255, 0, 0}));
  EXPECT_EQ(state_colour("other"), (Rgb{}));
}

TEST(Codewords, StatesAndUsesCountTheModel) {
  small_model();
  auto& atoms = tessaro::atom_parameters;
  atoms.code(1, 4) = 21.0f;
  // Alone on its number.
  EXPECT_EQ(codeword_state(21.0f), "refin");
  EXPECT_EQ(count_codeword_uses(21.0f), 0);
  // A second quantity on number 2 with multiplier 9.7: the pair shares
  // the number, whatever the multiplier.
  atoms.code(2, 4) = 29.7f;
  EXPECT_EQ(codeword_state(21.0f), "refco");
  EXPECT_EQ(codeword_state(29.7f), "refco");
  EXPECT_EQ(count_codeword_uses(29.7f), 1);
  // A number nobody carries.
  EXPECT_EQ(count_codeword_uses(31.0f), -1);
  // A phase slot and a global slot count as well; global slots past the
  // editor's 223 do not.
  tessaro::phase_pattern_parameters.code(1, 1, 1) = 20.5f;
  tessaro::pattern_parameters.code(1, 1) = -22.0f;
  tessaro::pattern_parameters.code(250, 1) = 21.0f;
  EXPECT_EQ(count_codeword_uses(21.0f), 3);
  // No number: -1, and the states of codes without one.
  const struct {
    float c;
    const char* state;
  } states[] = {{0.0f, "fixed"},    {0.0005f, "fixed"}, {1.0f, "refin"}, {-1.0f, "refin"},
                {1.0008f, "refin"}, {5.0f, "refin"},    {9.6f, "refin"}, {31.0f, "refin"}};
  const Codeword_Uses uses;
  for (const auto& s : states) {
    EXPECT_EQ(codeword_state(s.c), s.state) << s.c;
    EXPECT_EQ(uses.state(s.c), s.state) << s.c;
  }
  EXPECT_EQ(uses.carriers(2), 4);
  EXPECT_EQ(uses.state(21.0f), "refco");
  for (float c : {0.0f, 0.5f, 9.6f}) EXPECT_EQ(count_codeword_uses(c), -1) << c;
  // A magnetic-domain population is no counted quantity: an atom on 3
  // and a population on 3 leave the atom's 31 alone.
  atoms.code(1, 5) = 31.0f;
  tessaro::phase_control.magdom_index(1) = 1;
  tessaro::magdom(1).count = 2;
  tessaro::magdom(1).code[0][0] = 31.0f;
  EXPECT_EQ(codeword_state(31.0f), "refin");
  EXPECT_EQ(count_codeword_uses(31.0f), 0);
}

// While a Codewords_Counted lives the states come from the counts made
// when the outermost one began; after it, from the model again.
TEST(Codewords, StatesCountedOnceForAFilling) {
  small_model();
  auto& atoms = tessaro::atom_parameters;
  atoms.code(1, 4) = 21.0f;
  {
    const Codewords_Counted counted;
    EXPECT_EQ(codeword_state(21.0f), "refin");
    atoms.code(2, 4) = 21.0f;
    {
      const Codewords_Counted inner;
      EXPECT_EQ(codeword_state(21.0f), "refin") << "an inner one does not count again";
    }
    EXPECT_EQ(codeword_state(21.0f), "refin") << "nor does it end the outer one";
    EXPECT_EQ(codeword_state(0.0f), "fixed");
    EXPECT_EQ(codeword_state(1.0f), "refin");
  }
  EXPECT_EQ(codeword_state(21.0f), "refco");
}

TEST(Codewords, NameListsByGroup) {
  small_model();
  tessaro::atom_texts.label[0] = "Na";
  tessaro::atom_texts.label[1] = "Cl";
  tessaro::atom_parameters.code(2, 4) = 11.0f;
  tessaro::atom_parameters.code(1, 1) = 0.0f;
  tessaro::phase_pattern_parameters.code(1, 1, 1) = 21.0f;  // the scale
  build_parameter_name_lists("GLB");
  EXPECT_TRUE(gl_names.empty());
  build_parameter_name_lists("xl");
  ASSERT_EQ(xl_names.size(), 1u);
  EXPECT_EQ(xl_names[0].size(), 20u);
  EXPECT_EQ(rt::trim(xl_names[0]), "Biso_Cl_ph1");
  build_parameter_name_lists("PAR");
  ASSERT_EQ(pa_names.size(), 1u);
  EXPECT_EQ(rt::trim(pa_names[0]), "Scale_ph1_pat1");
  // Each name leads back to its codeword.
  EXPECT_EQ(named_codeword(xl_names[0]), &tessaro::atom_parameters.code(2, 4));
  EXPECT_EQ(named_codeword(pa_names[0]), &tessaro::phase_pattern_parameters.code(1, 1, 1));
  EXPECT_EQ(named_codeword("Nothing_known"), nullptr);
  EXPECT_EQ(parameter_name_list("zz"), nullptr);
  build_parameter_name_lists("zz");
  free_parameter_name_lists();
  EXPECT_TRUE(xl_names.empty());
  EXPECT_TRUE(pa_names.empty());
}

// ---- the numbering oracle

struct Seen {
  int n = 0;
  float m = 0.0f;
  std::string state;
};

// What the refinement makes of a control file: it reads it and numbers the
// refined parameters; a quantity is refined when it has a number, shared
// when another counted quantity has the same one.
bool read_with_refinement_reader(const fs::path& file) {
  tessaro::init_global_state();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(tessaro::control_unit, file.string(), o) != 0) return false;
  tessaro::control_file_editor_mode = true;
  klvr_string_utilities::findfmt_status = 0;
  tessaro::read_control_file();
  tessaro::control_file_editor_mode = false;
  rt::close_unit(tessaro::control_unit);
  return klvr_string_utilities::findfmt_status == 0;
}

// The data files a control file names stand beside it (the reader looks
// for them, the numbering does not read them).
bool refinement_view(const fs::path& file, std::vector<Seen>& seen) {
  bool read = false;
  for (int tries = 0; tries < 8 && !read; ++tries) {
    read = read_with_refinement_reader(file);
    const std::string line(klvr_string_utilities::findfmt_message.lines[0].view());
    const std::string head = "The data file: ", tail = " does not exist!";
    const auto a = line.find(head), b = line.find(tail);
    if (read || a == std::string::npos || b == std::string::npos) break;
    klvr_test::write_file(file.parent_path() / line.substr(a + head.size(), b - a - head.size()), "1 1\n");
  }
  if (!read) return false;
  tessaro::symmetry_constraints();
  tessaro::number_refined_parameters();
  seen.clear();
  std::map<int, int> carriers;
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    seen.push_back({q.number(), q.number() == 0 ? 0.0f : *q.code, ""});
    ++carriers[q.number()];
  });
  for (Seen& s : seen) s.state = s.n == 0 ? "fixed" : carriers[s.n] >= 2 ? "refco" : "refin";
  return true;
}

class Codewords_Files : public DosselModel {};

TEST_F(Codewords_Files, EditorAgreesWithTheRefinementNumbering) {
  std::vector<fs::path> files{klvr_test::source_path("examples/nacl/nacl.pcr")};
  for (const auto& e : fs::recursive_directory_iterator(klvr_test::source_path("tests")))
    if (e.path().extension() == ".pcr") files.push_back(e.path());
  tessaro::deallocate_refinement_arrays();
  tessaro::read_dimensions_file();
  tessaro::allocate_refinement_arrays();
  tessaro::resolution_file_reader = [](int) {};
  int compared = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    fs::copy_file(file, home_ / "model.pcr", fs::copy_options::overwrite_existing);
    std::vector<Seen> want;
    // Fragments of a control file are no model.
    if (!refinement_view(home_ / "model.pcr", want)) continue;
    const int count = tessaro::run_control.nref_par;
    tessaro::run_identity.file_code = rt::ftext(512, (home_ / "model").string());
    reload_model();
    ++compared;
    std::size_t i = 0;
    std::map<int, std::string> first_name;
    const Codeword_Uses uses;
    for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
      ASSERT_LT(i, want.size());
      const Seen& w = want[i++];
      const Split_Codeword s = split_codeword(*q.code);
      EXPECT_EQ(s.n, w.n) << quantity_name(q);
      if (w.n != 0) {
        EXPECT_NEAR(s.m, w.m, 1e-3f) << quantity_name(q);
      }
      EXPECT_EQ(codeword_state(*q.code), w.state) << quantity_name(q) << " " << *q.code;
      EXPECT_EQ(uses.state(*q.code), w.state) << quantity_name(q);
      if (s.n == 0) return;
      const std::string name = quantity_name(q);
      if (!first_name.count(s.n)) first_name[s.n] = name;
      // A name the refinement's parser knows leads back to its quantity
      // (the editors find a chosen name's codeword so).
      if (const float* c = named_codeword(name)) {
        EXPECT_EQ(c, q.code) << name;
      }
    });
    EXPECT_EQ(i, want.size());
    // The names: the first carrier of every number, as the refinement names
    // them.
    tessaro::name_refined_parameters(count);
    for (const auto& [n, name] : first_name)
      if (n <= count) {
        EXPECT_EQ(tessaro::nampar(n).view(), name) << n;
      }
  }
  tessaro::resolution_file_reader = nullptr;
  EXPECT_GE(compared, 40);
}

}  // namespace
