// The parser of parameter names: the examples of each family, whole-word
// matching of numbered families and of words that begin other words,
// labels that hold other labels, bad numbers, and the round trip of every
// name the naming operations make over all slots and selecting codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/refinement/names/names_fixture.h"

namespace {

using namespace names_test;

struct Parsed {
  Parameter_Locator loc;
  int status;
};
Parsed parse(std::string_view name) {
  Parsed r{};
  r.loc = {1, 1, 1, 1, 1, 1};  // cleared by the parser
  r.status = -7;
  parse_parameter_name(name, r.loc, r.status);
  return r;
}

std::string text(const Parameter_Locator& l) {
  std::ostringstream o;
  o << "{family " << l.family << ", slot " << l.slot << ", atom " << l.atom << ", vector " << l.vector << ", phase "
    << l.phase << ", pattern " << l.pattern << "}";
  return o.str();
}

constexpr int global = name_family::pattern_global, atom = name_family::atom, phase = name_family::phase_pattern,
              kvec = name_family::kvector;

// Phase 1: O1, Fe1, O11, Furth 2 (Tls_a, L22); phase 2: Mn1, Furth 1 and
// two special reflections in pattern 1; three patterns.
class TessaroNamesParser : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_names_state(3);
    add_phase({"O1", "Fe1", "O11"});
    add_phase({"Mn1"});
    phase_control.nvk(1) = 2;
    set_further_labels(1, {"Tls_a", "L22"});
    set_further_labels(2, {"Tls1"});
    phase_state.nsp_ref(2)(1) = 2;
  }
};

TEST_F(TessaroNamesParser, NamesOfEachFamily) {
  struct Case {
    const char* name;
    Parameter_Locator loc;
  };
  const std::vector<Case> cases = {
      {"Biso_Fe1_ph1", {atom, 4, 2, 0, 1, 0}},
      {"FF10_Fe1_ph1", {atom, 28, 2, 0, 1, 0}},
      {"FF46_Mn1_ph2", {atom, 64, 4, 0, 2, 0}},
      {"Occ_Mn1_ph2", {atom, 5, 4, 0, 2, 0}},
      {"Cell_A_ph1_pat2", {phase, 6, 0, 0, 1, 2}},
      {"Zero_pat3", {global, 1, 0, 0, 0, 3}},
      {"Bck_2_pat1", {global, 16, 0, 0, 0, 1}},
      {"Bck_286_pat1", {global, 300, 0, 0, 0, 1}},
      {"Kz_2_ph1", {kvec, 3, 0, 2, 1, 0}},
      {"Kx_1_ph1", {kvec, 1, 0, 1, 1, 0}},
      {"L22_ph1_pat1", {phase, 99, 0, 0, 1, 1}},
      {"Tls_a_ph1_pat3", {phase, 98, 0, 0, 1, 3}},
      // Furth 1, so the special reflections start after slot 98
      {"DHG2_ref1_ph2_pat1", {phase, 99, 0, 0, 2, 1}},
      {"DHLo_ref2_ph2_pat1", {phase, 103, 0, 0, 2, 1}},
      {"Shft_ref2_ph2_pat1", {phase, 104, 0, 0, 2, 1}},
      // case of the words does not matter, leading and trailing blanks neither
      {"biso_Fe1_ph1", {atom, 4, 2, 0, 1, 0}},
      {"  Zero_pat3                                                 ", {global, 1, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    const Parsed r = parse(c.name);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(text(r.loc), text(c.loc)) << c.name;
  }
}

// Numbered families read their number; no word is taken for a longer one
// that begins with it; no label for a longer one that holds it.
TEST_F(TessaroNamesParser, WholeWordsAndNumberedFamilies) {
  struct Case {
    const char* name;
    int slot;
    int atom_number;  // atoms only
  };
  const std::vector<Case> cases = {
      {"Shf1_ph1_pat1", 64, 0},      {"Shf5_ph1_pat1", 68, 0},      {"Shf21_ph1_pat1", 84, 0},
      {"D2_Shf2_ph1_pat1", 65, 0},   {"D2_Shf6_ph1_pat1", 69, 0},   {"D4_Shf1_ph1_pat1", 70, 0},
      {"D4_Shf2_ph1_pat1", 71, 0},   {"D4_Shf15_ph1_pat1", 84, 0},  {"PO_MDol_1_ph1_pat1", 85, 0},
      {"PO_MDol_2_ph1_pat1", 87, 0}, {"PO_MDol_5_ph1_pat1", 93, 0}, {"PO_Frac_2_ph1_pat1", 88, 0},
      {"PO_Frac_5_ph1_pat1", 94, 0}, {"Strain1_ph1_pat1", 18, 0},   {"Strain10_ph1_pat1", 27, 0},
      {"Strain15_ph1_pat1", 32, 0},  {"Scale1_ph1_pat1", 1, 0},     {"Scale10_ph1_pat1", 23, 0},
      {"Scale24_ph1_pat1", 38, 0},   {"Beta0_ph1_pat1", 35, 0},     {"Beta0t_ph1_pat1", 61, 0},
      {"Size1_ph1_pat1", 51, 0},     {"Dtt1_pat1", 2, 0},           {"Dtt1t_pat1", 5, 0},
      {"Lambda_pat1", 9, 0},         {"Lambda_rat_pat1", 13, 0},    {"X_Fe1_ph1", 1, 2},
      {"X_RGB_Fe1_ph1", 12, 2},      {"Biso_O1_ph1", 4, 1},         {"Biso_O11_ph1", 4, 3},
      {"FF3_O11_ph1", 21, 3},
  };
  for (const Case& c : cases) {
    const Parsed r = parse(c.name);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.loc.slot, c.slot) << c.name;
    EXPECT_EQ(r.loc.atom, c.atom_number) << c.name;
  }
}

TEST_F(TessaroNamesParser, MagneticPhaseOfAConicalPhase) {
  phase_control.jbt(1) = 5;
  EXPECT_EQ(parse("Mphas_Fe1_ph1").loc.slot, 8);
  phase_control.jbt(1) = 1;
  EXPECT_EQ(parse("Mphas_Fe1_ph1").loc.slot, 12);
}

TEST_F(TessaroNamesParser, NotRecognised) {
  for (const char* name : {
           "Zero",                // no suffix
           "",                    //
           "Biso_Zn9_ph1",        // no atom of that label in the phase
           "Biso_FE1_ph1",        // labels keep their case
           "Biso_Mn1_ph1",        // an atom of another phase
           "Biso_O1x_ph1",        // not a label: no prefix match on labels
           "Bisox_Fe1_ph1",       // not a word
           "Biso_ph1",            // no label
           "Scale_ph3_pat1",      // phase beyond Nph
           "Zero_pat4",           // pattern beyond the run's
           "Zero_pat0",           //
           "Kx_3_ph1",            // vector beyond Nvk
           "Kx_1_ph2",            // phase 2 has no vectors
           "Bck_287_pat1",        // slot 301
           "FF47_Fe1_ph1",        // slot 65
           "FF0_Fe1_ph1",         //
           "Shf22_ph1_pat1",      // past the family
           "PO_MDol_6_ph1_pat1",  //
           "Strain16_ph1_pat1",   //
           "Scale25_ph1_pat1",    //
           "Shf_ph1_pat1",        // a numbered family without its number
           "ShfX_ph1_pat1",       //
           "Cell_Ax_ph1_pat1",    //
           "Zerox_pat1",          //
           "Laue_DEff_13_pat1",   // past the family
           "Laue_Abs_28_pat1",    //
           "Dom_x24_ph1_pat1",    //
           "DHG2_ref1_ph1_pat1",  // phase 1 has no special reflections
           "DHG2_refx_ph2_pat1",  // reflection number cannot be read
           "Tls1_ph1_pat1",       // the label of another phase
       }) {
    const Parsed r = parse(name);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(text(r.loc), text({})) << name;
  }
}

TEST_F(TessaroNamesParser, NumberThatCannotBeRead) {
  struct Case {
    const char* name;
    int status;
    Parameter_Locator loc;  // what was found before the failing read
  };
  const std::vector<Case> cases = {
      {"Kx_a_ph1", rt::ioerr_bad_integer, {kvec, 1, 0, 0, 1, 0}},
      {"Ky__ph1", rt::iostat_end, {kvec, 2, 0, 0, 1, 0}},
      {"Zero_patx", rt::ioerr_bad_integer, {global, 0, 0, 0, 0, 0}},
      {"Bck_x_pat1", rt::ioerr_bad_integer, {global, 0, 0, 0, 0, 1}},
      {"Scale_ph_pat1", rt::iostat_end, {phase, 0, 0, 0, 0, 0}},
      {"Scale_ph1_pat1x", rt::ioerr_bad_integer, {phase, 0, 0, 0, 1, 0}},
      {"Biso_Fe1_phA", rt::ioerr_bad_integer, {atom, 0, 0, 0, 0, 0}},
      {"FFa_Fe1_ph1", rt::ioerr_bad_integer, {atom, 0, 0, 0, 1, 0}},
      {"Zero_pat99999999999", rt::ioerr_integer_overflow, {global, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Parsed r = parse(c.name);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(text(r.loc), text(c.loc)) << c.name;
  }
}

TEST_F(TessaroNamesParser, EditorBuildKnowsOnlyTheWordTables) {
  name_build = {223, false, false};
  EXPECT_EQ(parse("L22_ph1_pat1").status, 1);
  EXPECT_EQ(parse("Bck_209_pat1").loc.slot, 223);
  EXPECT_EQ(parse("Bck_210_pat1").status, 1);
  // The table rows of the special reflections hold for the first
  // reflection of a phase without further parameters only.
  EXPECT_EQ(parse("DHG2_ref1_ph2_pat1").status, 1);  // phase 2 has Furth 1
  set_further_labels(2, {});
  EXPECT_EQ(parse("DHG2_ref1_ph2_pat1").loc.slot, 98);
  EXPECT_EQ(parse("Shft_ref1_ph2_pat1").loc.slot, 100);
  EXPECT_EQ(parse("DHLo_ref2_ph2_pat1").status, 1);
  EXPECT_EQ(parse("Shf5_ph1_pat1").loc.slot, 68);
}

// ---------------------------------------------------------------------------
// Round trip: every name made over all slots and selecting codes parses back
// to the place it was made from.
// ---------------------------------------------------------------------------

struct Round_Trip {
  std::vector<std::string> faults;
  int parsed = 0;
  void check(const std::string& name, const Parameter_Locator& want) {
    if (rt::trim(name).empty()) return;
    const Parsed r = parse(name);
    ++parsed;
    if (r.status != 0 || !(r.loc == want))
      faults.push_back(std::string(rt::trim(name)) + ": status " + std::to_string(r.status) + ", " + text(r.loc) +
                       ", made from " + text(want));
  }
};

// Twelve phases, one per way of describing moments and rigid bodies, with
// the phase codes and the phase-pattern codes varied over them; twenty
// patterns, one per abscissa and profile function.
void set_up_all_codes() {
  reset_names_state(20);
  struct Model {
    int jbt, isy, hel;
  };
  const Model models[12] = {{0, 0, 0}, {1, 0, 0},  {-1, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {5, 0, 0},
                            {4, 0, 0}, {-4, 0, 0}, {1, -2, 0}, {1, 0, 2},  {0, 0, 2},   {2, 0, 0}};
  const int unis[4] = {0, 1, 2, 10};
  const int nprs[5] = {5, 6, 7, 11, 12};
  for (int t = 1; t <= 20; ++t) {
    pattern_control.uni(t) = unis[(t - 1) / 5];
    pattern_control.npr(t) = nprs[(t - 1) % 5];
  }
  for (int p = 1; p <= 12; ++p) {
    // Labels that hold one another, and one that holds "_ph".
    add_phase({"Fe1", "O1", "O11", "Mn_ph"});
    const Model& m = models[p - 1];
    phase_control.jbt(p) = m.jbt;
    phase_control.isy(p) = m.isy;
    phase_control.hel(p) = m.hel;
    phase_control.nvk(p) = 2;
    phase_control.n_domains(p) = (p - 1) % 2;
    phase_model_state.mods(p) = ((p - 1) / 2) % 2 ? -100 : 5;
    const int extra = (p - 1) % 3;
    if (extra == 1) set_further_labels(p, {"Tls_a", "L22"});
    for (int t = 1; t <= 20; ++t) {
      phase_control.irf(p)(t) = (((p - 1) / 2 + t) % 2) ? 4 : 0;
      phase_state.npr(p)(t) = 0;  // the pattern's
      phase_state.nsp_ref(p)(t) = extra;
    }
  }
}

TEST(TessaroNamesParserRoundTrip, EveryNameOverAllSlotsAndCodes) {
  set_up_all_codes();
  Round_Trip rt_check;
  int first = 1;
  for (int p = 1; p <= run_control.nph; ++p) {
    for (int a = first; a < first + phase_control.nat(p); ++a)
      for (int s = 1; s <= limits::nat_p; ++s) rt_check.check(atom_name(a, s, p), {atom, s, a, 0, p, 0});
    first += phase_control.nat(p);
    for (int v = 1; v <= phase_control.nvk(p); ++v)
      for (int c = 1; c <= 3; ++c) rt_check.check(kvector_name(p, v, c), {kvec, c, 0, v, p, 0});
  }
  for (int t = 1; t <= run_dimensions.npatt; ++t) {
    for (int p = 1; p <= run_control.nph; ++p)
      for (int s = 1; s <= limits::mpar; ++s) {
        const std::string n = phase_name(p, s, t);
        if (n.find("..?") != std::string::npos) continue;  // marked as cut: not a name of the family
        rt_check.check(n, {phase, s, 0, 0, p, t});
      }
    for (int s = 1; s <= limits::ngl; ++s) rt_check.check(pattern_name(s, t), {global, s, 0, 0, 0, t});
  }
  std::string shown;
  for (std::size_t i = 0; i < rt_check.faults.size() && i < 25; ++i) shown += rt_check.faults[i] + "\n";
  EXPECT_TRUE(rt_check.faults.empty()) << rt_check.faults.size() << " faults, the first:\n" << shown;
  EXPECT_GT(rt_check.parsed, 0);
}

// Names the walk stores parse back too, in the editor's build as well.
TEST(TessaroNamesParserRoundTrip, EditorBuildNamesParseBack) {
  set_up_all_codes();
  name_build = {223, false, false};
  Round_Trip rt_check;
  for (int t = 1; t <= run_dimensions.npatt; ++t)
    for (int s = 1; s <= 223; ++s) rt_check.check(pattern_name(s, t), {global, s, 0, 0, 0, t});
  for (int s = 1; s <= 97; ++s) rt_check.check(phase_name(3, s, 1), {phase, s, 0, 0, 3, 1});
  EXPECT_TRUE(rt_check.faults.empty()) << rt_check.faults.front();
}

}  // namespace
