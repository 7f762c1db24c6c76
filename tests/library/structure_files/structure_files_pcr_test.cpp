// Control files: the phase count of both layouts, the phase locator, the
// cell, space group and atoms of one phase (anisotropic atoms with their
// four lines), and the failure messages.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace sf = klvr_structure_files;

namespace {

const std::string fixtures = "tests/library/structure_files/fixtures/";

rt::Array1<std::string> make_lines(const std::vector<std::string>& texts) {
  rt::Array1<std::string> lines(static_cast<int>(texts.size()), std::string(132, ' '));
  int i = 0;
  for (const std::string& t : texts) rt::assign(lines(++i), t);
  return lines;
}

// Strips the padding at the end of the fixed-width message. Leading blanks stay, which is why
// several expected texts below begin with one.
std::string message() { return std::string(rt::trim(sf::structure_files_message)); }

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

// Clears the error state and reads one phase straight from memory. Callers that care about the
// failure alone drop the result and look at message(), which is valid until the next read. As no
// file is involved, the messages give a line number without a file name.
Read read_lines(const std::vector<std::string>& texts, int phase = 1) {
  const auto lines = make_lines(texts);
  Read r;
  sf::init_err_structure_files();
  sf::read_pcr_structure(lines, lines.size(), r.cell, r.spg, r.atoms, std::nullopt, phase);
  return r;
}

// A single-pattern file with one phase around the given phase lines.
std::vector<std::string> single(const std::vector<std::string>& phase_lines, const char* nph = "1") {
  std::vector<std::string> v = {"COMM test", "!Job Npr Nph Nba", std::string("   0   5   ") + nph + "   0   0",
                                "!  Data for PHASE number:   1", "Test phase"};
  v.insert(v.end(), phase_lines.begin(), phase_lines.end());
  return v;
}

const std::vector<std::string> cell_lines = {"!  a  b  c  alpha  beta  gamma", "  5 6 7 90 100 90"};

}  // namespace

TEST(StructureFilesPcr, SinglePatternWithAnisotropicAtomInTheMiddle) {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  // No phase is given, so the first one is read.
  sf::read_structure_file(klvr_test::source_path(fixtures + "pcr_single.pcr").string(), cell, spg, atoms, "PCR");
  ASSERT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(cell.lengths(1), 4.5937f);
  EXPECT_FLOAT_EQ(cell.lengths(3), 2.9587f);
  EXPECT_EQ(spg.multiplicity, 16);
  EXPECT_EQ(spg.hm_symbol.trimmed(), "P 42/m n m");
  ASSERT_EQ(atoms.n_atoms, 3);
  const sf::Atom_Site_Type& ti = atoms.atoms(1);
  EXPECT_EQ(ti.label.trimmed(), "Ti");
  EXPECT_EQ(ti.element_symbol.str(), "Ti");
  // Ti takes 2 of the 16 general positions, the same share as its occupancy: 2 / 16 = 0.125.
  EXPECT_EQ(ti.site_multiplicity, 2);
  EXPECT_FLOAT_EQ(ti.b_iso, 0.4f);
  EXPECT_FLOAT_EQ(ti.occupancy, 0.125f);
  EXPECT_EQ(ti.thermal_kind.str(), "isotr");
  // The kind of the anisotropic values is set to beta even for an atom that is isotropic.
  EXPECT_EQ(ti.aniso_kind.str(), "beta");
  const sf::Atom_Site_Type& o1 = atoms.atoms(2);
  EXPECT_EQ(o1.thermal_kind.str(), "aniso");
  EXPECT_EQ(o1.site_multiplicity, 4);
  EXPECT_FLOAT_EQ(o1.aniso[0], 0.00512f);
  EXPECT_FLOAT_EQ(o1.aniso[2], 0.00825f);
  EXPECT_FLOAT_EQ(o1.aniso[3], 0.00123f);
  const sf::Atom_Site_Type& o2 = atoms.atoms(3);
  // O2 is found only if the reader has stepped over all four lines of O1; a shorter step would
  // take one of O1's further lines for the next atom.
  EXPECT_EQ(o2.label.trimmed(), "O2");
  EXPECT_FLOAT_EQ(o2.coords(2), 0.2f);
  EXPECT_FLOAT_EQ(o2.occupancy, 0.5f);
  EXPECT_EQ(o2.thermal_kind.str(), "isotr");
}

TEST(StructureFilesPcr, MultiPatternPhases) {
  const std::string file = klvr_test::source_path(fixtures + "pcr_multi.pcr").string();
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file(file, cell, spg, atoms, "pcr");
  ASSERT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(cell.lengths(1), 5.6402f);
  EXPECT_EQ(spg.multiplicity, 192);
  ASSERT_EQ(atoms.n_atoms, 2);
  EXPECT_EQ(atoms.atoms(1).element_symbol.str(), "Na");
  EXPECT_EQ(atoms.atoms(2).element_symbol.str(), "Cl");
  EXPECT_EQ(atoms.atoms(2).site_multiplicity, 4);

  // The same cell, group and list are passed again, so these checks also show that phase 2
  // replaces the values of phase 1.
  sf::read_structure_file(file, cell, spg, atoms, "pcr", 2);
  ASSERT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(cell.lengths(3), 5.4052f);
  EXPECT_FLOAT_EQ(cell.angles(3), 120.0f);
  EXPECT_EQ(spg.multiplicity, 6);
  ASSERT_EQ(atoms.n_atoms, 2);
  EXPECT_EQ(atoms.atoms(1).site_multiplicity, 3);
  EXPECT_EQ(atoms.atoms(2).thermal_kind.str(), "aniso");
  EXPECT_FLOAT_EQ(atoms.atoms(2).aniso[5], 0.002f);

  sf::read_structure_file(file, cell, spg, atoms, "pcr", 3);
  EXPECT_EQ(message(), "Phase 3 not in the control file (phases 1 to 2)");
}

TEST(StructureFilesPcr, LocatePhases) {
  // The question marks and the -1 below are fillers that no result contains, so an entry the call
  // left untouched would show up.
  std::vector<std::string> names(3, std::string(40, '?'));
  rt::Array2<int32_t> ranges(2, 3, -1);
  int32_t n = -1;
  sf::locate_pcr_phases(klvr_test::source_path(fixtures + "pcr_multi.pcr").string(), n,
                        rt::View1<std::string>(names.data(), 3), ranges);
  ASSERT_FALSE(sf::structure_files_error) << message();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rt::trim(names[0]), "Sodium chloride");
  EXPECT_EQ(rt::trim(names[1]), "Quartz low");
  EXPECT_EQ(names[2], std::string(40, ' '));
  // Row 1 holds the first line of a phase and row 2 the last, both counted from 1.
  EXPECT_EQ(ranges(1, 1), 15);
  EXPECT_EQ(ranges(2, 1), 35);
  EXPECT_EQ(ranges(1, 2), ranges(2, 1) + 1);  // the ranges meet without a gap
  EXPECT_EQ(ranges(2, 2), 52);
  // A column without a phase is not empty: it runs from 1 to the same last line as phase 2, so a
  // caller must go by n and not by the ranges.
  EXPECT_EQ(ranges(1, 3), 1);
  EXPECT_EQ(ranges(2, 3), 52);

  sf::locate_pcr_phases(klvr_test::source_path(fixtures + "pcr_single.pcr").string(), n,
                        rt::View1<std::string>(names.data(), 3), ranges);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(rt::trim(names[0]), "Rutile TiO2");
  EXPECT_EQ(ranges(1, 1), 15);
  EXPECT_EQ(ranges(2, 1), 40);

  sf::locate_pcr_phases("no_such_file.pcr", n, rt::View1<std::string>(names.data(), 3), ranges);
  EXPECT_EQ(message(), "No lines were readen for no_such_file.pcr !!");
  EXPECT_EQ(n, 0);
  // When nothing could be read the ranges are set to 0, and those of the call before do not
  // remain.
  EXPECT_EQ(ranges(1, 1), 0);
}

TEST(StructureFilesPcr, LocateMorePhasesThanTheCallerHolds) {
  std::vector<std::string> v = {"COMM three", "   0   5   3   0   0"};
  for (int k = 1; k <= 3; ++k) {
    v.push_back("!  Data for PHASE number: " + std::to_string(k));
    v.push_back("Phase " + std::to_string(k));
  }
  klvr_test::write_file("pcr_three.pcr", [&] {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
  }());
  std::vector<std::string> names(2, std::string(20, ' '));
  rt::Array2<int32_t> ranges(2, 2, 0);
  int32_t n = 0;
  sf::locate_pcr_phases("pcr_three.pcr", n, rt::View1<std::string>(names.data(), 2), ranges);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(message(), "Too many phases (3) for the caller's table (2) at line 8 of pcr_three.pcr");
  EXPECT_EQ(ranges(1, 2), 1);
}

TEST(StructureFilesPcr, PhaseCount) {
  // Third number 0 in the single layout.
  read_lines(single(cell_lines, "0"));
  EXPECT_EQ(message(), " No Phase information was found in this PCR file. Please, check it!");
  // A "!Nph" line followed by a single number does not give the count.
  Read r = read_lines({"COMM multi", "NPATT 2 1 1", "!Nph", "   2", "!Nph Dum", "   1   0", "!  Data for PHASE",
                       "Phase one", cell_lines[0], cell_lines[1]});
  // The count is the 1 of the second header. Had the lone 2 been taken, the one block would not
  // match it and the read would fail as in the two-phase case below.
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(r.cell.lengths(2), 6.0f);
  // NPATT in a comment line does not make the multi-pattern layout.
  read_lines({"COMM x", "! NPATT 2", "!Nph", "   1   0"});
  // Read as the multi-pattern layout, the pair 1 0 would announce one phase; the single layout
  // wants a third number, which is not there.
  EXPECT_EQ(message(), " No Phase information was found in this PCR file. Please, check it!");
  // Two phases announced, one block.
  read_lines(single(cell_lines, "2"));
  EXPECT_EQ(message(), " Locating Phases failed in this PCR. Please, check it!");
  // More phases than the table holds.
  read_lines(single(cell_lines, "21"));
  // The number is refused where it is announced, before a search for the phase blocks.
  EXPECT_EQ(message(), "Too many phases (21, at most 20) announced at line 3");
}

TEST(StructureFilesPcr, LocateFailuresKeepWhatWasFound) {
  const auto v = single(cell_lines, "2");
  std::string s;
  for (const auto& l : v) s += l + "\n";
  klvr_test::write_file("pcr_two_one.pcr", s);
  std::vector<std::string> names(4, std::string(20, ' '));
  rt::Array2<int32_t> ranges(2, 4, 0);
  int32_t n = 0;
  sf::locate_pcr_phases("pcr_two_one.pcr", n, rt::View1<std::string>(names.data(), 4), ranges);
  EXPECT_EQ(message(), " Locating Phases failed in this PCR. Please, check it!");
  // n keeps the announced number, not the one block that was found, so after an error it does not
  // say how many names are filled.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(rt::trim(names[0]), "Test phase");
  EXPECT_EQ(ranges(1, 1), 5);
  EXPECT_EQ(ranges(2, 1), 7);
  EXPECT_EQ(ranges(1, 2), 1);
}

TEST(StructureFilesPcr, CellAndSpaceGroupLines) {
  // Text after the six cell values is accepted when it follows a #, whereas the seventh number in
  // the next case makes the line unreadable. The symbol is what stands before the arrow.
  Read r = read_lines(single({"!  a  b  c  alpha  beta  gamma", "  5 6 7 90 100 90 # refined", "P 1 21/c 1 <--Space"}));
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(r.cell.angles(2), 100.0f);
  EXPECT_EQ(r.spg.multiplicity, 4);
  // A phase without a !Nat line has no atoms, and that is not an error.
  EXPECT_EQ(r.atoms.n_atoms, 0);

  read_lines(single({"!  a  b  c  alpha  beta  gamma", "  5 6 7 90 100 90 1"}));
  EXPECT_EQ(message(), " => Problems reading Cell Parameters on PCR file");
  read_lines(single({"     <--Space group symbol"}));
  EXPECT_EQ(message(), " => Problems reading Space group on PCR file");
  read_lines(single({"X 9/q <--Space group symbol"}));
  EXPECT_EQ(message().rfind("Space group X 9/q not understood at line 6:", 0), 0u) << message();
}

TEST(StructureFilesPcr, AtomCountsAndLines) {
  const std::vector<std::string> head = {cell_lines[0], cell_lines[1], "P -1   <--Space"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> v = head;
    v.insert(v.end(), tail.begin(), tail.end());
    return single(v);
  };
  // Two isotropic atoms: the reader stops after the second.
  Read r = read_lines(with({"!Nat Dis", "   2   0   0", "!Atom Typ  X Y Z", "A1 FE 0.1 0.2 0.3 0.5 1.0 0 0 0 0",
                            "  0 0 0 0 0", "A2 o 0.5 0.5 0.5 0.6 0.5", "  0 0 0 0 0", "garbage line"}));
  EXPECT_FALSE(sf::structure_files_error) << message();
  ASSERT_EQ(r.atoms.n_atoms, 2);
  // The letter case of the symbol is put right: FE becomes Fe, and o becomes O with a blank to
  // fill two characters.
  EXPECT_EQ(r.atoms.atoms(1).element_symbol.str(), "Fe");
  EXPECT_EQ(r.atoms.atoms(2).element_symbol.str(), "O ");
  // A1 lies in a general position of P -1 and has two images; A2 at 0.5 0.5 0.5 lies on a centre
  // of symmetry and has one.
  EXPECT_EQ(r.atoms.atoms(1).site_multiplicity, 2);
  EXPECT_EQ(r.atoms.atoms(2).site_multiplicity, 1);

  // The count comes from the first five characters of the count line.
  r = read_lines(with({"!Nat", "  8 3 4", "!Atom Typ", "A1 C 0 0 0 0 1", "  codes"}));
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_EQ(r.atoms.n_atoms, 1);       // only the atoms the phase holds
  EXPECT_EQ(r.atoms.atoms.size(), 3);  // no more than the lines after the count
  r = read_lines(with({"!Nat", "123456", "!Atom Typ", "A1 C 0 0 0 0 1", "  codes"}));
  EXPECT_FALSE(sf::structure_files_error) << message();
  // The first five characters give 12345, far more atoms than the lines that follow could hold;
  // the read still ends with the one atom present.
  EXPECT_EQ(r.atoms.n_atoms, 1);

  // "!Nat" followed by comments only, or no atom header.
  r = read_lines(with({"!Nat", "! nothing"}));
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(r.atoms.n_atoms, 0);
  r = read_lines(with({"!Nat", "  1", "A1 C 0 0 0 0 1"}));
  EXPECT_FALSE(sf::structure_files_error);
  // Without the !Atom header the atom line is passed over silently, so a caller that needs atoms
  // must check n_atoms as well as the error flag.
  EXPECT_EQ(r.atoms.n_atoms, 0);

  // An atom line with four numbers.
  r = read_lines(with({"!Nat", "  2", "!Atom Typ", "A1 C 0 0 0 0 1", "  codes", "A2 C 0 0 0 0", "  codes"}));
  EXPECT_EQ(message(), " => Problems reading Atoms on PCR file");
  // A2 lacks its fifth number, the occupancy. The atom read before it stays in the list although
  // the read failed.
  EXPECT_EQ(r.atoms.n_atoms, 1);

  // Anisotropic atoms in the middle and at the end; betas missing.
  r = read_lines(with({"!Nat", "  3", "!Atom Typ", "A1 C 0.1 0.2 0.3 0 1 0 0 2 0", "  codes", "! a comment",
                       "  0.01 0.02 0.03 0.001 0.002 0.003", "  beta codes", "A2 C 0 0 0 0 1 0 0 0 0", "  codes",
                       "A3 C 0.3 0.2 0.1 0 1 0 0 2 0", "  codes", "  0.04 0.05 0.06 0 0 0", "  beta codes"}));
  EXPECT_FALSE(sf::structure_files_error) << message();
  ASSERT_EQ(r.atoms.n_atoms, 3);
  // The eighth number of the atom line makes the choice: 2 for A1 and A3 means that beta values
  // follow, 0 for A2 means that none do. The comment between A1's codes and its betas is skipped.
  EXPECT_EQ(r.atoms.atoms(1).thermal_kind.str(), "aniso");
  EXPECT_FLOAT_EQ(r.atoms.atoms(1).aniso[5], 0.003f);
  EXPECT_EQ(r.atoms.atoms(2).label.trimmed(), "A2");
  EXPECT_EQ(r.atoms.atoms(2).thermal_kind.str(), "isotr");
  EXPECT_FLOAT_EQ(r.atoms.atoms(3).aniso[2], 0.06f);
  r = read_lines(with({"!Nat", "  1", "!Atom Typ", "A1 C 0.1 0.2 0.3 0 1 0 0 2 0", "  codes", "  0.01 0.02"}));
  // Two of the six beta values are not enough, and the failure is reported with the same text as a
  // bad atom line.
  EXPECT_EQ(message(), " => Problems reading Atoms on PCR file");
}
