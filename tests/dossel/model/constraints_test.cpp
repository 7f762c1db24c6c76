// The constraints editor's relations and operations on the NaCl model:
// what the pages list, what each operation writes into the codewords, the
// renumbering on OK, and the saved file as the refinement reads and runs
// it.
#include <set>

#include "dossel/model/constraints.h"
#include "dossel/model/codewords.h"
#include "refinement/control_file/control_file.h"
#include "platform/runtime/system.h"
#include "refinement/refinement_arrays.h"
#include "tests/dossel/model/model_fixture.h"
#include "tests/dossel/model/numbering_support.h"

namespace {

using namespace dossel;
using tessaro::atom_parameters;
using tessaro::phase_pattern_parameters;

std::string nacl_with(std::string_view from, std::string_view to) {
  std::string t = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  if (!from.empty()) t.replace(t.find(from), from.size(), to);
  return t;
}

class Constraints : public DosselModel {
 protected:
  // Loads text as nacl.pcr beside the NaCl data and opens the editor's
  // lists on it.
  void open(const std::string& text) {
    klvr_test::write_file(home_ / "nacl.pcr", text);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat",
                  fs::copy_options::overwrite_existing);
    tessaro::deallocate_refinement_arrays();
    tessaro::read_dimensions_file();
    tessaro::allocate_refinement_arrays();
    open_file(home_ / "nacl.pcr");
    std::string message;
    ASSERT_TRUE(open_constraints(message)) << message;
  }
  static Constraint_Page& page(int k) { return constraints_state.pages[k]; }  // 0 gl, 1 xl, 2 pa, 3 nv
  static float biso(int atom) { return atom_parameters.code(atom, 4); }
  static float profile(int slot) { return phase_pattern_parameters.code(1, slot, 1); }  // 3 U, 4 V, 5 W
};

TEST(ConstraintTexts, Layout) {
  const std::string name = rt::ftext(20, "Biso_Na1_ph1");
  EXPECT_EQ(constraint_text(name, 1.0f, head_factor_column, false), "Biso_Na1_ph1                 Factor:      1.0000");
  EXPECT_EQ(constraint_text(name, 0.5f, member_factor_column, false), "Biso_Na1_ph1               Factor:      0.5000");
  EXPECT_EQ(constraint_text(name, -2.0f, head_factor_column, true),
            "Biso_Na1_ph1                 Factor:      -2.0000");
  EXPECT_EQ(constraint_item_name("Biso_Na1_ph1               Factor:      0.5000"), "Biso_Na1_ph1");
  EXPECT_EQ(constraint_item_name("no factor  "), "no factor");
}

TEST_F(Constraints, PagesListTheSharedNumbers) {
  open(nacl_with("", ""));
  // Only the cell's three lengths share a number (91).
  EXPECT_TRUE(page(0).relations.empty());
  EXPECT_TRUE(page(1).relations.empty());
  EXPECT_TRUE(page(3).relations.empty());
  ASSERT_EQ(page(2).relations.size(), 1u);
  EXPECT_EQ(page(2).relations[0].relation_text, "Cell_A_ph1_pat1              Factor:      1.0000");
  EXPECT_EQ(page(2).relations[0].member_texts,
            (std::vector<std::string>{"Cell_B_ph1_pat1            Factor:      1.0000",
                                      "Cell_C_ph1_pat1            Factor:      1.0000"}));
  EXPECT_EQ(page(1).names(), (std::vector<std::string>{rt::ftext(20, "Biso_Na1_ph1"), rt::ftext(20, "Biso_Cl1_ph1")}));
  close_constraints();
  EXPECT_TRUE(xl_names.empty());
}

TEST_F(Constraints, AnAtomAndAPhaseParameterShowOnBothPages) {
  // Na1's Biso on the scale's number 1, with multiplier 0.5.
  open(nacl_with("    31.00      0.00\nCl1", "    10.50      0.00\nCl1"));
  // The head is named after the number's name (the atom comes first in
  // the names), with the factor of the quantity the page met.
  ASSERT_EQ(page(1).relations.size(), 1u);
  EXPECT_EQ(page(1).relations[0].relation_text, "Biso_Na1_ph1                 Factor:      0.5000");
  ASSERT_EQ(page(2).relations.size(), 2u);
  EXPECT_EQ(page(2).relations[0].relation_text, "Biso_Na1_ph1                 Factor:      1.0000");
  for (int k : {1, 2}) {
    EXPECT_EQ(page(k).relations[0].member_texts,
              (std::vector<std::string>{"Scale_ph1_pat1             Factor:      1.0000"}))
        << k;
  }
}

TEST_F(Constraints, OperationsWriteTheCodewords) {
  open(nacl_with("", ""));
  const std::string na = rt::ftext(20, "Biso_Na1_ph1"), cl = rt::ftext(20, "Biso_Cl1_ph1");
  EXPECT_EQ(named_factor(cl), 1.0f);
  // Each step on the atoms' page, then what it leaves.
  struct Step {
    const char* what;
    std::function<std::string()> act;
    float na_code, cl_code;
    std::size_t relations, members;
  };
  Constraint_Page& xl = page(1);
  const Step steps[] = {
      {"Add without a relation", [&] { return add_constraint(xl, {}, cl, 0.5f); }, 31.0f, 41.0f, 0, 0},
      {"Delete without a selection", [&] { return delete_constraint(xl, {}); }, 31.0f, 41.0f, 0, 0},
      {"New", [&] { return new_constraint_relation(xl, na, 1.0f); }, 31.0f, 41.0f, 1, 0},
      {"Add",
       [&] {
         return add_constraint(xl, {1, 0}, cl, 0.5f);
       },
       31.0f, 30.5f, 1, 1},
      {"Modify to -2",
       [&] {
         return modify_constraint(xl, {1, 1}, -2.0f);
       },
       31.0f, -32.0f, 1, 1},
      {"Add it again",
       [&] {
         return add_constraint(xl, {1, 1}, cl, 0.25f);
       },
       31.0f, 30.25f, 1, 2},
      {"Delete a member of two",
       [&] {
         return delete_constraint(xl, {1, 2});
       },
       31.0f, 1.0f, 1, 1},
      {"Delete the lone member",
       [&] {
         return delete_constraint(xl, {1, 1});
       },
       31.0f, 1.0f, 0, 0},
  };
  const char* expected_message[] = {"Not found the Parent", "Not found the Parent", "", "", "", "", "", ""};
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.act(), expected_message[k++]);
    EXPECT_FLOAT_EQ(biso(1), s.na_code);
    EXPECT_FLOAT_EQ(biso(2), s.cl_code);
    ASSERT_EQ(xl.relations.size(), s.relations);
    if (s.relations) {
      EXPECT_EQ(xl.relations[0].member_texts.size(), s.members);
    }
  }
  EXPECT_EQ(xl.relations.size(), 0u);
  // The head of a relation of two members: U with V and W on its number.
  Constraint_Page& pa = page(2);
  const std::string u = rt::ftext(20, "U-Cagl_ph1_pat1"), v = rt::ftext(20, "V-Cagl_ph1_pat1"),
                    w = rt::ftext(20, "W-Cagl_ph1_pat1");
  EXPECT_EQ(new_constraint_relation(pa, u, 1.0f), "");
  EXPECT_EQ(add_constraint(pa, {2, 0}, v, 0.5f), "");
  EXPECT_EQ(add_constraint(pa, {2, 1}, w, 1.0f), "");
  EXPECT_EQ(profile(4), 60.5f);
  EXPECT_EQ(profile(5), 61.0f);
  EXPECT_EQ(modify_constraint(pa, {2, 0}, 1.0f), "");
  EXPECT_EQ(pa.relations[1].relation_text, "U-Cagl_ph1_pat1              Factor:       1.0000");
  EXPECT_EQ(modify_constraint(pa, {}, 3.0f), "");  // nothing selected: nothing
  EXPECT_EQ(delete_constraint(pa, {2, 0}), "");
  ASSERT_EQ(pa.relations.size(), 1u);
  EXPECT_EQ(profile(3), 1.0f);
  EXPECT_EQ(profile(4), 60.5f);
  EXPECT_TRUE(constraints_state.constraints_changed);
  accept_constraints();
  close_constraints();

  // OK renumbered: 1 .. N without holes; V and W still tied, U and Cl1's
  // Biso on numbers of their own.
  const std::set<int> numbers = dossel_test::refined_numbers();
  const int count = tessaro::run_control.nref_par;
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(*numbers.rbegin(), count);
  EXPECT_EQ(split_codeword(profile(4)).n, split_codeword(profile(5)).n);
  EXPECT_FLOAT_EQ(split_codeword(profile(4)).m, 0.5f);
  EXPECT_EQ(codeword_state(profile(4)), "refco");
  EXPECT_EQ(codeword_state(profile(3)), "refin");
  EXPECT_EQ(codeword_state(biso(2)), "refin");
  EXPECT_GE(split_codeword(biso(2)).n, 1);
  const float want[] = {biso(1), biso(2), profile(3), profile(4), profile(5)};

  // Saved and read back by the refinement's reader: the same codewords,
  // and the count on its line.
  save_model();
  EXPECT_TRUE(dossel_test::count_on_its_line(home_ / "nacl.pcr", count));
  reload_model();
  const float got[] = {biso(1), biso(2), profile(3), profile(4), profile(5)};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;

#ifdef TESSARUN_PROGRAM
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  EXPECT_NEAR(dossel_test::cell_a(home_ / "nacl.pcr"), 5.6402, 2e-4);
#endif
}

TEST_F(Constraints, NewStopsAtTheRefinedCount) {
  open(nacl_with("", ""));
  Constraint_Page& gl = page(0);
  const std::string bck = rt::ftext(20, "Bck_0_pat1");
  for (int k = 0; k < constraints_state.refined_count; ++k) EXPECT_EQ(new_constraint_relation(gl, bck, 1.0f), "");
  EXPECT_EQ(new_constraint_relation(gl, bck, 1.0f), "Exceed limits on List Constraints");
  EXPECT_EQ(gl.relations.size(), static_cast<std::size_t>(constraints_state.refined_count));
}

TEST_F(Constraints, ARelationHoldsAnyNumberOfMembers) {
  // 60 atoms, every Biso on number 3: one relation of 59 members.
  std::string text = nacl_with("   2   0   0   0   0   0   0          0.0000   0   0",
                               "  60   0   0   0   0   0   0          0.0000   0   0");
  const std::string atom =
      "Na1    NA      0.00000  0.00000  0.00000  0.60000   0.02083   0   0   0    0  \n"
      "                  0.00     0.00     0.00    31.00      0.00\n";
  const auto at = text.find("Na1    NA");
  const auto end = text.find("!-------> Profile");
  std::string atoms;
  for (int k = 1; k <= 60; ++k) {
    std::string a = atom;
    a.replace(0, 3, (k < 10 ? "A" + std::to_string(k) + " " : "A" + std::to_string(k)));
    atoms += a;
  }
  text.replace(at, end - at, atoms);
  open(text);
  ASSERT_EQ(page(1).relations.size(), 1u);
  EXPECT_EQ(page(1).relations[0].member_texts.size(), 59u);
  EXPECT_EQ(add_constraint(page(1), {1, 59}, rt::ftext(20, "Biso_A1_ph1"), 0.5f), "");
  EXPECT_EQ(page(1).relations[0].member_texts.size(), 60u);
}

}  // namespace

namespace {

// Cancel puts back every codeword the operations wrote: the file saved
// after it is the file saved before the editor opened.
TEST_F(Constraints, CancelRestoresTheCodewordsAsOpened) {
  klvr_test::write_file(home_ / "nacl.pcr", nacl_with("", ""));
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat");
  open_file(home_ / "nacl.pcr");
  save_file(home_ / "plain.pcr");
  open_file(home_ / "nacl.pcr");
  std::string message;
  ASSERT_TRUE(open_constraints(message)) << message;
  const std::string cl1 = rt::ftext(20, "Biso_Cl1_ph1");
  ASSERT_EQ(new_constraint_relation(page(1), rt::ftext(20, "Biso_Na1_ph1"), 1.0f), "");
  ASSERT_EQ(add_constraint(page(1), {1, 0}, cl1, 0.5f), "");
  ASSERT_EQ(modify_constraint(page(2), {1, 1}, 40.5f), "");
  cancel_constraints();
  close_constraints();
  save_file(home_ / "cancelled.pcr");
  auto lines = [](const fs::path& p) {
    std::vector<std::string> v = klvr_test::read_lines(p);
    std::erase_if(v, [](const std::string& l) { return l.find("Files =>") != std::string::npos; });
    return v;
  };
  EXPECT_EQ(lines(home_ / "cancelled.pcr"), lines(home_ / "plain.pcr"));
}

}  // namespace
