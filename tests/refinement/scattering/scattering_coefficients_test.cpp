// The scattering set-up: anode columns, the supplied factors of a pattern,
// the species of the atoms of each phase by radiation, and the stops.
#include "refinement/scattering/scattering_coefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/refinement/scattering/scattering_test_support.h"

namespace {

using namespace scattering_test;

// Compares whole lines, so trailing blanks in the listing count.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match at the start of the line and nowhere else, which makes it a
// prefix test.
bool any_line_starting(const std::vector<std::string>& lines, const std::string& head) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

bool any_line_holding(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Returns a reference into `lines`, so the vector must outlive the result. If nothing matches, the
// failure is recorded and a static empty string comes back, which lets the caller go on to its own
// size check.
const std::string& line_starting(const std::vector<std::string>& lines, const std::string& head) {
  static const std::string none;
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  ADD_FAILURE() << "no line starting with \"" << head << "\"";
  return none;
}

// Gives the 1-based row, or 0 if the code is absent. Codes are compared at their fixed width of
// four, so a shorter one such as "MV2" is padded with a blank first.
int j0_row(const char* code) {
  for (int r = 1; r <= st::magnetic_j0_table.size(); ++r)
    if (st::magnetic_j0_table(r).code.view() == rt::ftext(4, code)) return r;
  return 0;
}

// The row of a <j2>, <j4> or <j6> table that describes an ion, by its code.
const st::Magnetic_Ff_Entry_Type* row_of(const rt::Array1<st::Magnetic_Ff_Entry_Type>& table, const char* ion) {
  // These tables are searched by the bare ion code, "FE3", whereas the <j0> table uses "MFE3".
  for (int r = 1; r <= table.size(); ++r)
    if (table(r).code.view() == rt::ftext(4, ion)) return &table(r);
  return nullptr;
}

using ScatteringAnode = ScatteringRun;

// Checks the column chosen for single wavelengths, then the columns stored for a whole run of
// patterns.
TEST_F(ScatteringAnode, ColumnOfAWavelengthAndOfEachPattern) {
  const struct {
    float lambda;
    int column;
  } cases[] = {{1.5406f, 3},  {2.2f, 1},  {2.18f, 2}, {0.40f, 5}, {2.28962f, 1}, {1.93597f, 2},
               {0.70926f, 4}, {1.45f, 3}, {1.43f, 4}, {0.65f, 4}, {0.60f, 5}};
  // Several wavelengths come in close pairs on either side of a change of column: 2.2 gives 1 and
  // 2.18 gives 2, 1.45 gives 3 and 1.43 gives 4, 0.65 gives 4 and 0.60 gives 5.
  for (const auto& c : cases) EXPECT_EQ(t::anode_column(c.lambda), c.column) << c.lambda;

  // X-ray and electron patterns take the column of their first wavelength,
  // all others none; patterns beyond the run's count are left at 0.
  const int jobs[] = {0, 1, 2, -1, 3, 4, -4, -3};
  // All eight patterns share the wavelength 1.5406, so the job alone makes the difference: 0, 2, 4
  // and -4 get column 3, the others 0.
  const int want[] = {3, 0, 3, 0, 0, 3, 3, 0};
  for (int p = 1; p <= 8; ++p) set_pattern(p, jobs[p - 1], 1.5406f);
  t::pattern_control.job(9) = 0;
  t::pattern_control.lambda1(9) = 1.5406f;
  // Pattern 9 has a job and a wavelength that would earn column 3, and a planted 7. Ending at 0
  // shows that the entry is actively cleared, neither computed nor left alone.
  t::scattering_tables.anode_index(9) = 7;
  t::set_anode_columns();
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(t::scattering_tables.anode_index(p), want[p - 1]) << "pattern " << p;
  EXPECT_EQ(t::scattering_tables.anode_index(9), 0);
}

using ScatteringXray = ScatteringRun;

TEST_F(ScatteringXray, SuppliedSpeciesIsSearchedBeforeTheTable) {
  // Supplied "fe+3": the atom of type Fe+3 takes species 1, nothing is added.
  set_pattern(1, 0, 1.5406f, 1);
  // The nine numbers are the pairs a, b of four exponentials followed by the constant c, and they
  // fill slots 1 to 9 in that order.
  supply(1, 1, "fe+3", 0.1f, 0.2f, 0, {11.0f, 4.5f, 7.5f, 0.3f, 3.1f, 20.0f, 1.0f, 70.0f, 1.4f});
  t::list_supplied_scattering_factors();
  // Taking the listing also empties it, so the comparison below sees nothing but the lines of the
  // next call.
  take_listing();
  set_phase(1, 0, {{"Fe1", "Fe+3"}});
  // The arguments are the pattern, the phase, the number of atoms in that phase, the count of
  // supplied species, the anode column and the radiation.
  t::set_scattering_coefficients(1, 1, 1, 1, 3, 0);
  EXPECT_EQ(nuclear(1), 1);
  // The atom's type "Fe+3" matches the supplied "fe+3" whatever the case. A missed match would
  // append a second species and print a coefficient line.
  EXPECT_EQ(species_count(), 1);
  EXPECT_EQ(take_listing(),
            (std::vector<std::string>{" => Scattering coefficients from internal table", "", "",
                                      " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)", ""}));

  // Without it the same atom becomes a table species "fe+3".
  t::reset_scattering_tables();
  // The phase set above is used again; what changes is the count of supplied species, now 0.
  set_pattern(1, 0, 1.5406f, 0);
  t::set_scattering_coefficients(1, 1, 1, 0, 3, 0);
  EXPECT_EQ(nuclear(1), 1);
  EXPECT_EQ(rec(1).species_symbol.view(), "fe+3");
  // Slot 11 holds the atomic number, 26 for iron.
  EXPECT_EQ(slot(1, 11), 26.0f);
  // Slot 10 is f(0): at s = 0 every exponential equals 1, so the factor reduces to the four a
  // terms plus c.
  EXPECT_FLOAT_EQ(slot(1, 10), slot(1, 1) + slot(1, 3) + slot(1, 5) + slot(1, 7) + slot(1, 9));
  const std::vector<std::string> lines = take_listing();
  // The record keeps the symbol in lower case, while the listing prints it in upper case.
  const std::string& line = line_starting(lines, " FE+3 ");
  const std::vector<float> v = f9_fields(line);
  ASSERT_EQ(v.size(), 13u);
  // Six characters of symbol, then 13 fields of nine: eleven slots followed by the two anomalous
  // terms, 123 characters in all.
  EXPECT_EQ(line.size(), 6u + 13u * 9u);
  for (int k = 1; k <= 11; ++k) EXPECT_NEAR(v[k - 1], slot(1, k), 5e-5f) << "slot " << k;
  EXPECT_NEAR(v[11], rec(1).dfp, 5e-5f);
  EXPECT_NEAR(v[12], rec(1).dfpp, 5e-5f);
}

// Runs one phase with an ordinary atom and an object atom under four pairs of radiation and
// column, comparing both the stored terms and the printed ones.
TEST_F(ScatteringXray, AnomalousTermsByRadiationAndColumn) {
  // An O table species and an object atom whose chemical species is Fe.
  const auto& o = st::anomalous_table(8);
  // The anomalous table is indexed by atomic number, 8 for O and 26 for Fe.
  const auto& fe = st::anomalous_table(26);
  // Columns k count from 1 but the f_prime arrays from 0, so k = 3 reads element [2].
  const struct {
    int r, k;
    float fp, fpp;  // of the table species
    float object_fp, object_fpp;
  } cases[] = {
      {0, 3, o.f_prime[2], o.f_double_prime[2], fe.f_prime[2], fe.f_double_prime[2]},
      {2, 4, o.f_prime[3], o.f_double_prime[3], fe.f_prime[3], fe.f_double_prime[3]},
      // Electrons: none for the table species, the column's for the object.
      {4, 3, 0.0f, 0.0f, fe.f_prime[2], fe.f_double_prime[2]},
      // No column (a pattern that is neither X-ray nor electron): none.
      {0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("R=" + std::to_string(c.r) + " k=" + std::to_string(c.k));
    t::reset_scattering_tables();
    set_pattern(1, c.r, 1.5406f);
    // "SPHE" names a shape, not an element, so the chemical species of the second atom comes from
    // its label, Fe2.
    set_phase(1, 0, {{"O1", "O"}, {"Fe2", "SPHE"}});
    t::set_scattering_coefficients(1, 1, 2, 0, c.k, c.r);
    EXPECT_EQ(nuclear(1), 1);
    // The sign marks an object atom and the magnitude is its species record: -2 means an object
    // whose species is record 2.
    EXPECT_EQ(nuclear(2), -2);
    EXPECT_EQ(rec(1).dfp, c.fp);
    EXPECT_EQ(rec(1).dfpp, c.fpp);
    EXPECT_EQ(rec(2).dfp, c.object_fp);
    EXPECT_EQ(rec(2).dfpp, c.object_fpp);
    EXPECT_EQ(rec(2).species_symbol.view(), "fe  ");
    const std::vector<std::string> lines = take_listing();
    for (const auto& [head, fp, fpp] :
         {std::tuple{" O    ", c.fp, c.fpp}, std::tuple{" FE   ", c.object_fp, c.object_fpp}}) {
      const std::vector<float> v = f9_fields(line_starting(lines, head));
      ASSERT_EQ(v.size(), 13u);
      EXPECT_NEAR(v[11], fp, 5e-5f);
      EXPECT_NEAR(v[12], fpp, 5e-5f);
    }
    // Comparing with a bool tests both directions: the line must appear for radiation 4 and must
    // be absent for the rest.
    EXPECT_EQ(has_line(lines, "    for calculating Electron Diffraction Scattering Factors."), c.r == 4);
  }
}

// Atoms are numbered through all phases, so phase 2 starts at atom 3, while species are numbered
// separately for each pattern.
TEST_F(ScatteringXray, LaterPhasesContinueThePatternsList) {
  set_pattern(1, 0, 1.5406f);
  set_pattern(2, 0, 0.7093f);
  set_phase(1, 0, {{"Na1", "Na"}, {"Cl1", "Cl"}});
  set_phase(2, 0, {{"Na2", "Na"}, {"O1", "O"}});
  t::set_scattering_coefficients(1, 1, 2, 0, 3, 0);
  // Drops the lines of phase 1, among them the one for NA; otherwise the check that sodium is not
  // listed again would fail.
  take_listing();
  t::set_scattering_coefficients(1, 2, 2, 0, 3, 0);
  EXPECT_EQ(nuclear(3), 1);  // Na of phase 1, no new line
  // Na and Cl hold records 1 and 2 of pattern 1, so oxygen becomes record 3.
  EXPECT_EQ(nuclear(4), 3);
  EXPECT_EQ(species_count(), 3);
  std::vector<std::string> lines = take_listing();
  EXPECT_FALSE(any_line_starting(lines, " NA   "));
  EXPECT_TRUE(any_line_starting(lines, " O    "));
  // A pattern to which only phase 2 contributes has a list of its own.
  t::set_scattering_coefficients(2, 2, 2, 0, 4, 0);
  EXPECT_EQ(nuclear(3, 2), 1);
  // The same oxygen atom is species 3 in pattern 1 but 2 here, because chlorine was not entered in
  // this pattern.
  EXPECT_EQ(nuclear(4, 2), 2);
  EXPECT_EQ(rec(1, 2).species_symbol.view(), "na  ");
  // Column 4 was passed for this pattern, hence element [3]; row 11 is sodium.
  EXPECT_EQ(rec(1, 2).dfp, st::anomalous_table(11).f_prime[3]);
  EXPECT_EQ(species_count(2), 2);
}

// The labels Qx1 and Qx2 name no element. Each object still gets a record of its own, with a blank
// symbol, real term 1 and everything else 0, and the two blank records are not merged.
TEST_F(ScatteringXray, ObjectWithoutATableSpecies) {
  set_pattern(1, 0, 1.5406f);
  set_phase(1, 0, {{"Qx1", "SPHS"}, {"Qx2", "ELLI"}});
  t::set_scattering_coefficients(1, 1, 2, 0, 3, 0);
  EXPECT_EQ(nuclear(1), -1);
  EXPECT_EQ(nuclear(2), -2);
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(rec(s).species_symbol.view(), "    ");
    EXPECT_EQ(rec(s).dfp, 1.0f);
    EXPECT_EQ(rec(s).dfpp, 0.0f);
    for (float c : rec(s).species_coefficients) EXPECT_EQ(c, 0.0f);
  }
  const std::vector<std::string> lines = take_listing();
  const std::vector<std::string> tail(lines.end() - 2, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" SPHS   Form-factor of an user-supplied object",
                                            " ELLI   Form-factor of an user-supplied object"}));
  // The line on an associated chemical species is left out when there is none.
  EXPECT_FALSE(any_line_holding(lines, "associated to the object"));
}

TEST_F(ScatteringXray, KeywordsOfMagneticAtomsNameNoElement) {
  // In a nuclear-and-magnetic phase the nuclear key of a magnetic atom is
  // the element part of its type; an object keyword keeps its meaning
  // ("elli" is not lithium).
  set_pattern(1, 0, 1.5406f);
  // The third member of an atom marks it as magnetic, and phase type 10 asks for both a nuclear
  // and a magnetic treatment.
  set_phase(1, 10, {{"Fe1", "MFE3", 1}, {"Fe2", "ELLI", 1}, {"V1", "MV2", 1}});
  t::set_scattering_coefficients(1, 1, 3, 0, 3, 0);
  EXPECT_EQ(nuclear(1), 1);
  EXPECT_EQ(rec(1).species_symbol.view(), "fe  ");
  // The object shares record 1 with the first atom. That is why vanadium becomes record 2 and the
  // count stays at two.
  EXPECT_EQ(nuclear(2), -1);  // the object's chemical species is Fe
  EXPECT_EQ(nuclear(3), 2);
  EXPECT_EQ(rec(2).species_symbol.view(), "v   ");
  EXPECT_EQ(species_count(), 2);
}

using ScatteringNeutron = ScatteringRun;

// The nuclear pass runs first and fills records 1 and 2; the magnetic pass then continues the same
// list, so the iron form factor lands in record 3.
TEST_F(ScatteringNeutron, NuclearAndMagneticPhase) {
  set_pattern(1, 1, 2.4f);
  set_phase(1, 10, {{"Fe1", "MFE3", 1}, {"O1", "O", 0}});
  t::set_scattering_coefficients(1, 1, 2, 0, 0, 1);
  EXPECT_EQ(nuclear(1), 1);
  EXPECT_EQ(rec(1).species_symbol.view(), "FE  ");
  // For neutrons the scattering length is kept in dfp, the member that holds the real anomalous
  // term for X-rays.
  EXPECT_EQ(rec(1).dfp, 0.945f);
  EXPECT_EQ(nuclear(2), 2);
  EXPECT_EQ(magnetic(1), 3);
  // An atom not marked magnetic keeps its nuclear species in the magnetic pass instead of getting
  // a new record.
  EXPECT_EQ(magnetic(2), 2);  // the oxygen of the nuclear pass
  EXPECT_EQ(rec(3).species_symbol.view(), "MFE3");
  const int r = j0_row("MFE3");
  ASSERT_GT(r, 0);
  // The seven <j0> coefficients go to slots 1 to 7 unchanged.
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(slot(3, k), st::magnetic_j0_table(r).coeff[k - 1]);
  EXPECT_EQ(species_count(), 3);
  const std::vector<std::string> lines = take_listing();
  const std::vector<std::string> head(lines.begin(), lines.begin() + 9);
  EXPECT_EQ(head, (std::vector<std::string>{" => Scattering coefficients from internal table", "",
                                            " => Scattering lengths:", "", " FE     0.9450", " O      0.5803", "",
                                            " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)", ""}));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(f9_fields(lines[9]).size(), 7u);
  EXPECT_EQ(lines[9].substr(0, 6), " MFE3 ");

  // An object atom in that phase has no magnetic form factor.
  t::reset_scattering_tables();
  set_phase(1, 10, {{"Fe1", "MFE3", 1}, {"O1", "O", 0}, {"Fe2", "SPHS", 0}});
  EXPECT_THROW(t::set_scattering_coefficients(1, 1, 3, 0, 0, 1), rt::ProgramStopped);
  // The nuclear pass had already accepted the object, sharing the Fe record, before the magnetic
  // pass stopped the run.
  EXPECT_EQ(nuclear(3), -1);
  EXPECT_EQ(take_listing().back(), " => Scattering coefficients NOT FOUND for *SPHS*");
  EXPECT_EQ(screen.back(), "BOX: Some scattering coefficients NOT FOUND");
}

// An MPOL atom gets its ion from the label: "Fe3a" gives MFE3, the trailing letter serving to tell
// atoms apart. Its species number is negative, as for other objects.
TEST_F(ScatteringNeutron, MultipoleSpeciesFromTheLabel) {
  set_pattern(1, 1, 2.4f);
  set_phase(1, 1, {{"Fe3a", "MPOL", 1}, {"V2", "MPOL", 1}, {"Fe3b", "MPOL", 1}, {"Ho3", "MPOL", 1}});
  t::set_scattering_coefficients(1, 1, 4, 0, 0, 1);
  EXPECT_EQ(magnetic(1), -1);
  EXPECT_EQ(magnetic(2), -2);
  // Fe3b names the same ion as the first atom and so returns to record 1; Ho3 is therefore record
  // 3, not 4.
  EXPECT_EQ(magnetic(3), -1);
  EXPECT_EQ(magnetic(4), -3);
  EXPECT_EQ(nuclear(1), 0);  // a magnetic phase has no nuclear pass
  EXPECT_EQ(rec(1).species_symbol.view(), "MFE3");
  EXPECT_EQ(rec(2).species_symbol.view(), "MV2 ");
  EXPECT_EQ(rec(3).species_symbol.view(), "MHO3");
  // <j0>, <j2>, <j4> of the ion, and <j6> for the rare earth only.
  const struct {
    int s;
    const char* ion;
    bool j6;
  } ions[] = {{1, "FE3", false}, {2, "V2", false}, {3, "HO3", true}};
  for (const auto& c : ions) {
    SCOPED_TRACE(c.ion);
    // The <j0> code carries a leading M that the codes of the higher orders lack.
    const auto* j0 = row_of(st::magnetic_j0_table, (std::string("M") + c.ion).c_str());
    const auto* j2 = row_of(st::magnetic_j2_table, c.ion);
    const auto* j4 = row_of(st::magnetic_j4_table, c.ion);
    const auto* j6 = row_of(st::magnetic_j6_table, c.ion);
    ASSERT_TRUE(j0 && j2 && j4);
    // Guards the expectation itself: the <j6> table must have a row for HO3 and none for FE3 or
    // V2.
    ASSERT_EQ(j6 != nullptr, c.j6);
    // The orders lie one after another in blocks of seven: <j0> in slots 1 to 7, <j2> in 8 to 14,
    // <j4> in 15 to 21 and <j6> in 22 to 28. The last block stays zero where the ion has no <j6>
    // row.
    for (int k = 1; k <= 7; ++k) {
      EXPECT_EQ(slot(c.s, k), j0->coeff[k - 1]);
      EXPECT_EQ(slot(c.s, 7 + k), j2->coeff[k - 1]);
      EXPECT_EQ(slot(c.s, 14 + k), j4->coeff[k - 1]);
      EXPECT_EQ(slot(c.s, 21 + k), c.j6 ? j6->coeff[k - 1] : 0.0f);
    }
  }
  const std::vector<std::string> lines = take_listing();
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[3], " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)");
  EXPECT_EQ(lines[5], " MPOL   Magnetic Form-factor of an user-supplied object");
  EXPECT_EQ(lines[6].substr(0, 12), " MFE3 <j0>: ");
  EXPECT_EQ(lines[7].substr(0, 12), " MFE3 <j2>: ");
  EXPECT_EQ(lines[8].substr(0, 12), " MFE3 <j4>: ");
  // A head of 12 characters and seven fields of nine, 75 in all.
  EXPECT_EQ(lines[8].size(), 12u + 7u * 9u);
  // The second Fe3 atom reuses the species and lists its spin component.
  const auto spin = std::find(lines.begin(), lines.end(), " => Spin component of the magnetic moment <j0> :");
  ASSERT_NE(spin, lines.end());
  // The heading could be the last line, so its successor is checked before it is read.
  ASSERT_NE(spin + 1, lines.end());
  EXPECT_EQ((spin + 1)->substr(0, 6), " MFE3 ");
  EXPECT_EQ(f9_fields(*(spin + 1)).size(), 7u);
  // The <j6> coefficients of HO3 are stored but do not appear in the listing.
  EXPECT_FALSE(any_line_holding(lines, "<j6>"));

  // After a plain <j0> atom of the same ion, the MPOL atom shares its
  // species, which then carries the higher orders too.
  t::reset_scattering_tables();
  // The order matters for this case: the plain atom creates the record with <j0> alone, and the
  // MPOL atom then has to complete it.
  set_phase(1, 1, {{"Fe1", "MFE3", 1}, {"Fe3c", "MPOL", 1}});
  t::set_scattering_coefficients(1, 1, 2, 0, 0, 1);
  EXPECT_EQ(magnetic(1), 1);
  // Same record as atom 1, but the negative sign marks this atom as the multipole one.
  EXPECT_EQ(magnetic(2), -1);
  EXPECT_EQ(species_count(), 1);
  const auto* j2 = row_of(st::magnetic_j2_table, "FE3");
  const auto* j4 = row_of(st::magnetic_j4_table, "FE3");
  ASSERT_TRUE(j2 && j4);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(slot(1, 7 + k), j2->coeff[k - 1]);
    EXPECT_EQ(slot(1, 14 + k), j4->coeff[k - 1]);
  }
}

// Object keywords must be recognised before a type is read as an element symbol, since "PA" and
// "PO" are both valid symbols.
TEST_F(ScatteringNeutron, KeywordsNameNoElement) {
  // "PARA" is an object, not protactinium; an MPOL atom of a nuclear and
  // magnetic phase takes its element from the label, not "PO" (polonium).
  set_pattern(1, 1, 2.4f);
  set_phase(1, 0, {{"Fe1", "PARA", 0}});
  set_phase(2, 10, {{"Fe2", "MPOL", 1}});
  t::set_scattering_coefficients(1, 1, 1, 0, 0, 1);
  EXPECT_EQ(nuclear(1), -1);
  // Neutron symbols are stored in upper case, unlike the "fe  " of the X-ray tests.
  EXPECT_EQ(rec(1).species_symbol.view(), "FE  ");
  EXPECT_EQ(rec(1).dfp, 0.945f);
  std::vector<std::string> lines = take_listing();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{" Fe1      PARA   Form-factor of an user-supplied object",
                                      " => Fermi length of the Chemical Species of the object: FE      0.9450"}));
  // Phase 2 holds a single atom, which is atom 2 of the run.
  t::set_scattering_coefficients(1, 2, 1, 0, 0, 1);
  EXPECT_EQ(nuclear(2), -1);  // the Fe species of phase 1
  // The label Fe2 serves twice: its element finds the nuclear species already in record 1, and
  // element plus charge give the ion MFE2, a new record 2.
  EXPECT_EQ(magnetic(2), -2);
  EXPECT_EQ(rec(2).species_symbol.view(), "MFE2");
  lines = take_listing();
  EXPECT_TRUE(has_line(lines, " Fe2      MPOL   User-supplied Refinable Magnetic Form-factor  "));
  EXPECT_TRUE(has_line(lines, " => Associated Fermi length: FE      0.9450"));
}

using ScatteringStops = ScatteringRun;

// A pattern holds at most 16 species. The limit is reached once through table species alone and
// once with supplied ones filling the list.
TEST_F(ScatteringStops, SeventeenthSpeciesOfAPattern) {
  // From the X-ray table.
  const char* types[] = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl"};
  std::vector<Atom> atoms;
  for (const char* ty : types) atoms.push_back({ty, ty});
  set_pattern(1, 0, 1.5406f);
  set_phase(1, 0, atoms);
  EXPECT_THROW(t::set_scattering_coefficients(1, 1, 17, 0, 3, 0), rt::ProgramStopped);
  std::vector<std::string> lines = take_listing();
  // Sulphur is the sixteenth type and the last that fits; chlorine stops the run before any line
  // of its own is listed.
  EXPECT_EQ(lines.back().substr(0, 6), " S    ");  // nothing about the stop
  ASSERT_EQ(screen.size(), 3u);
  EXPECT_EQ(screen[0], " => Maximum number of chemical species: 16");
  // The message shows both the search key, in lower case, and the type as the atom gives it, each
  // padded to four characters.
  EXPECT_EQ(screen[1], " => No room for the species *cl  * of atom Cl (type *Cl  *) in pattern 1");
  EXPECT_EQ(screen[2], "BOX: Too many chemical species");

  // From the <j0> table, after 16 supplied species.
  t::reset_scattering_tables();
  screen.clear();
  set_pattern(1, 1, 2.4f, 16);
  for (int s = 1; s <= 16; ++s) supply(1, s, ("S" + std::to_string(s)).c_str(), 0.1f, 0.0f, 0);
  // The supplied species have to occupy their records before the atoms are treated; otherwise MFE3
  // would find a free place and nothing would stop.
  t::take_supplied_species(1);
  set_phase(1, 1, {{"Fe1", "MFE3", 1}});
  EXPECT_THROW(t::set_scattering_coefficients(1, 1, 1, 16, 0, 1), rt::ProgramStopped);
  ASSERT_EQ(screen.size(), 3u);
  EXPECT_EQ(screen[1], " => No room for the species *MFE3* of atom Fe1 (type *MFE3*) in pattern 1");
  EXPECT_EQ(screen[2], "BOX: Too many chemical species");
}

// Each unknown type must stop the run with the type quoted in the listing, on the screen and, in
// short form, in the box.
TEST_F(ScatteringStops, NotFoundNamesTheType) {
  const struct {
    // `job` is the radiation of the pattern and `jbt` the type of the phase; together they decide
    // which table is searched and which wording is used.
    int job, jbt;
    Atom atom;
    std::string line, box;
  } cases[] = {
      {0,
       0,
       {"X1", "Xx"},
       " => Scattering coefficients NOT FOUND for *Xx  *",
       " Some scattering coefficients NOT FOUND"},
      // Multipole keywords have no X-ray object.
      {0,
       0,
       {"Fe1", "MPOL"},
       " => Scattering coefficients NOT FOUND for *MPOL*",
       " Some scattering coefficients NOT FOUND"},
      {1, 0, {"Q1", "Qq"}, " => scattering length NOT FOUND for *Qq  *", " Some scattering length NOT FOUND"},
      {1,
       1,
       {"Fe1", "MXX9", 1},
       " => Scattering coefficients NOT FOUND for *MXX9*",
       " Some scattering coefficients NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    t::reset_scattering_tables();
    screen.clear();
    set_pattern(1, c.job, 1.5406f);
    set_phase(1, c.jbt, {c.atom});
    EXPECT_THROW(t::set_scattering_coefficients(1, 1, 1, 0, 3, c.job), rt::ProgramStopped);
    EXPECT_EQ(take_listing().back(), c.line);
    ASSERT_EQ(screen.size(), 3u);
    // The screen line is the listing line padded with blanks to 80 characters.
    EXPECT_EQ(screen[0], rt::ftext(80, c.line));
    // 13 is the length of " => For atom ", so the comparison ends right after the atom's label.
    EXPECT_EQ(screen[1].substr(0, 13 + std::string(c.atom.label).size()), " => For atom " + std::string(c.atom.label));
    EXPECT_EQ(screen[2], "BOX:" + c.box);
  }

  // An atom without a type does not take over an unnamed object species.
  t::reset_scattering_tables();
  set_pattern(1, 0, 1.5406f);
  // The object SPHS leaves a record with a blank symbol. A blank type would equal it in a plain
  // comparison, so such an atom must be refused rather than matched.
  set_phase(1, 0, {{"Qx1", "SPHS"}, {"Qx2", "    "}});
  EXPECT_THROW(t::set_scattering_coefficients(1, 1, 2, 0, 3, 0), rt::ProgramStopped);
  EXPECT_EQ(take_listing().back(), " => Scattering coefficients NOT FOUND for *    *");
}

using ScatteringSupplied = ScatteringRun;

// Compares the complete listing of supplied factors for each form, then checks which values reach
// the species records.
TEST_F(ScatteringSupplied, ListingByRadiationAndForm) {
  const std::vector<float> ni = {11.0f, 4.5f, 7.5f, 0.3f, 3.1f, 20.0f, 1.0f, 70.0f, 1.4f};
  const std::string zeros =
      "    Coefficients:   0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  "
      "0.000000  0.000000";
  const std::string ni_line =
      "    Coefficients:  11.000000  4.500000  7.500000  0.300000  3.100000 20.000000  1.000000 70.000000  1.400000";
  const std::string mott1 =
      " => Electron diffraction, scattering factors calculated using the Mott formula fe=(Z-fx(s))/s^2";
  const std::string mott2 =
      "    The coefficients below correspond to the calculation of fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  ";
  struct Case {
    const char* name;
    int job, nsc;
    std::vector<t::Scattering_Entry> entries;
    std::vector<std::string> listing;
  };
  // Builds an entry from a name, two terms, a kind and optional values. `count` follows the
  // abscissae, so it stays 0 for entries that hold coefficients instead of a table.
  auto entry = [](const char* name, float dfp, float dfpp, int kind, std::vector<float> f = {},
                  std::vector<float> x = {}) {
    t::Scattering_Entry e;
    e.name = name;
    e.value1 = dfp;
    e.value2 = dfpp;
    e.type = kind;
    std::copy(f.begin(), f.end(), e.f.begin());
    std::copy(x.begin(), x.end(), e.x.begin());
    e.count = static_cast<int>(x.size());
    return e;
  };
  // For neutrons a single kind-1 species switches the whole list from lengths to factors, so Fe
  // then prints a row of zero coefficients. The count -1 announces an interpolation table. For
  // electron coefficients the given terms 0.5 and 0.25 are listed as zero.
  const std::vector<Case> cases = {
      {"neutron lengths",
       1,
       2,
       {entry("Fe", 0.945f, 0.0f, 0, ni), entry("Ni", 1.03f, 0.0f, 0)},
       {" => Scattering lengths (real & imaginary parts) ==>", "    For Fe     0.945000  0.000000",
        "    For Ni     1.030000  0.000000"}},
      {"neutron with a kind-1 species",
       1,
       2,
       {entry("Fe", 0.945f, 0.0f, 0), entry("Ni", 1.03f, 0.0f, 1, ni)},
       {" => Scattering factors ==>", " -> For Fe   Dfp=  0.945000 Dfpp=  0.000000", zeros,
        " -> For Ni   Dfp=  1.030000 Dfpp=  0.000000", ni_line}},
      {"electron table",
       4,
       -1,
       {entry("sp1", 0.5f, 0.25f, 1, {5.0f, 3.0f}, {10.0f, 20.0f})},
       {" => Scattering factors ==>", "", "     *(Tables for Linear Interpolation)*", "",
        " => For sp1  Dfp=  0.500000 Dfpp=  0.250000", " =>  R*=1000/d       F(R*)   ", "",
        "      10.00000       5.00000", "      20.00000       3.00000", " "}},
      {"electron coefficients",
       4,
       1,
       {entry("C1", 0.5f, 0.25f, 1, ni)},
       {" => Scattering factors ==>", mott1, mott2, " -> For C1   Dfp=  0.000000 Dfpp=  0.000000", ni_line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t::reset_scattering_tables();
    set_pattern(1, c.job, 1.5406f, c.nsc);
    // Entries are indexed by species and pattern, both counted from 1, while the vector counts
    // from 0.
    for (std::size_t s = 0; s < c.entries.size(); ++s)
      t::control_file_head.entry(static_cast<int>(s) + 1, 1) = c.entries[s];
    t::list_supplied_scattering_factors();
    EXPECT_EQ(take_listing(), c.listing);
  }
  // Lengths: the slots of the supplied species are cleared.
  t::reset_scattering_tables();
  set_pattern(1, 1, 2.4f, 1);
  // The nine coefficients are given on purpose: with kind 0 and neutrons they must not survive in
  // the slots.
  t::control_file_head.entry(1, 1) = entry("Fe", 0.945f, 0.0f, 0, ni);
  t::list_supplied_scattering_factors();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(slot(1, k), 0.0f);
  // Tables keep their terms and points.
  t::reset_scattering_tables();
  set_pattern(1, 4, 1.5406f, -1);
  t::control_file_head.entry(1, 1) = entry("sp1", 0.5f, 0.25f, 1, {5.0f, 3.0f}, {10.0f, 20.0f});
  t::list_supplied_scattering_factors();
  EXPECT_EQ(rec(1).dfp, 0.5f);
  EXPECT_EQ(rec(1).dfpp, 0.25f);
  EXPECT_EQ(rec(1).table_points, 2);
  EXPECT_EQ(rec(1).table_abscissa[1], 20.0f);
  // Table values share the slots that otherwise hold coefficients, so the second point is abscissa
  // 20 with the value 3 in slot 2.
  EXPECT_EQ(slot(1, 2), 3.0f);
}

// A kind-0 species keeps the coefficients it was given; a kind-2 species gets them from the
// internal table but keeps its own anomalous terms.
TEST_F(ScatteringSupplied, SymbolsAndTableCoefficientsOfXraySpecies) {
  set_pattern(1, 0, 1.5406f, 2);
  supply(1, 1, "Fe+3", 0.1f, 0.2f, 0, {11.0f, 4.5f, 7.5f, 0.3f, 3.1f, 20.0f, 1.0f, 70.0f, 1.4f});
  // No coefficients are passed, so whatever fills the slots of this species comes from the table,
  // including the atomic number 28.
  supply(1, 2, "Ni+2", 0.3f, 0.4f, 2);
  t::list_supplied_scattering_factors();
  EXPECT_EQ(rec(1).species_symbol.view(), "fe+3");
  EXPECT_EQ(slot(1, 1), 11.0f);
  EXPECT_EQ(slot(1, 10), 0.0f);  // given coefficients have no f(0) or Z
  EXPECT_EQ(rec(2).species_symbol.view(), "ni+2");
  EXPECT_EQ(slot(2, 11), 28.0f);
  EXPECT_FLOAT_EQ(slot(2, 10), slot(2, 1) + slot(2, 3) + slot(2, 5) + slot(2, 7) + slot(2, 9));
  EXPECT_EQ(rec(2).dfp, 0.3f);
  EXPECT_EQ(rec(2).dfpp, 0.4f);
  const std::vector<std::string> lines = take_listing();
  // A heading comes first, then two lines for each species, its terms and its coefficients; the
  // terms are therefore at indices 1 and 3.
  EXPECT_EQ(lines[1], " -> For fe+3 Dfp=  0.100000 Dfpp=  0.200000");
  EXPECT_EQ(lines[3], " -> For ni+2 Dfp=  0.300000 Dfpp=  0.400000");

  // A kind-2 species that the table lacks stops the supplied-factor stage.
  t::reset_scattering_tables();
  screen.clear();
  // The pattern is not set again: its radiation and its count of two supplied species outlast the
  // reset of the tables.
  supply(1, 1, "Fe+3", 0.1f, 0.2f, 0, {11.0f, 4.5f, 7.5f, 0.3f, 3.1f, 20.0f, 1.0f, 70.0f, 1.4f});
  supply(1, 2, "Qq+9", 0.0f, 0.0f, 2);
  // The stop comes while the supplied factors are being listed, before any phase or atom is looked
  // at, so the screen names the species by its number and pattern instead of an atom.
  EXPECT_THROW(t::list_supplied_scattering_factors(), rt::ProgramStopped);
  EXPECT_EQ(take_listing().back(), " => Scattering coefficients NOT FOUND for *Qq+9*");
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.back(), "BOX: Some scattering coefficients NOT FOUND");
  EXPECT_TRUE(any_line_holding(screen, "supplied species 2 of pattern 1"));
}

}  // namespace
