// The program valsum as a child: the choice of the input file, the
// program's keywords, the outputs each option makes, the summary shown on
// the console, and the ends in error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "programs/valsum/valsum.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

namespace sf = klvr_structure_files;

using klvr_test::read_file;
using klvr_test::read_lines;
using klvr_test::write_file;
using program_test::contains;
using program_test::files_in;

const std::string salt_structure =
    "Title  NaCl\n"
    "Cell  5.6402 5.6402 5.6402 90 90 90\n"
    "Spgr  F m -3 m\n"
    "Atom Na1 Na+1 0 0 0 1.0\n"
    "Atom Cl1 Cl-1 0.5 0.5 0.5 1.0\n";

std::string salt_cif(bool with_cell) {
  std::string cell =
      "_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  return "data_salt\n" + (with_cell ? cell : std::string()) +
         "_symmetry_space_group_name_H-M 'F m -3 m'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
         "Na1 Na 0 0 0 0.0100 1\nCl1 Cl 0.5 0.5 0.5 0.0100 1\n";
}

std::string su_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

sf::File_Lines_Type lines_of(const std::vector<std::string>& texts) {
  sf::File_Lines_Type f;
  f.n_lines = static_cast<int>(texts.size());
  f.lines.resize(f.n_lines);
  for (int k = 1; k <= f.n_lines; ++k) f.lines(k) = texts[static_cast<std::size_t>(k - 1)];
  return f;
}

TEST(ValsumKeywords, LinesOfTheInputFile) {
  struct Case {
    std::string line;
    float dmax, dangl, tol;
  };
  // Values from column 5 (DMAX) or 4 (TOL, MAP) of the line.
  const Case cases[] = {
      {"dmax 2.8 2.2", 2.8f, 2.2f, 20.0f},  {"DMAX 2.8", 2.8f, 0.0f, 20.0f},
      {"DMAX 2.8 x", 3.2f, 0.0f, 20.0f},    {"DMAX 2.8 2.2\nDMAX 2.5", 2.5f, 0.0f, 20.0f},
      {"   DMAX 2.5 0", 2.5f, 0.0f, 20.0f}, {"TOLERANCE 15", 3.2f, 0.0f, 20.0f},
      {"TOL 15", 3.2f, 0.0f, 15.0f},        {"TOL 0", 3.2f, 0.0f, 20.0f},
      {"tol 0.0005", 3.2f, 0.0f, 20.0f},    {"Cell 5 5 5 90 90 90", 3.2f, 0.0f, 20.0f},
  };
  for (const Case& c : cases) {
    valsum::Options o;
    std::vector<std::string> texts;
    for (std::size_t a = 0, b; a <= c.line.size(); a = b + 1) {
      b = c.line.find('\n', a);
      if (b == std::string::npos) b = c.line.size();
      texts.push_back(c.line.substr(a, b - a));
    }
    valsum::scan_keywords(lines_of(texts), o);
    EXPECT_FLOAT_EQ(o.dmax, c.dmax) << c.line;
    EXPECT_FLOAT_EQ(o.dangl, c.dangl) << c.line;
    EXPECT_FLOAT_EQ(o.tol, c.tol) << c.line;
  }

  valsum::Options o;
  valsum::scan_keywords(lines_of({"MAP 40 40 40 O 3.5", "DISTANCES", "restraints", "VDIST"}), o);
  EXPECT_TRUE(o.bvs_map && o.list_distances && o.write_restraints && o.polyhedra_distortion);
  EXPECT_EQ(o.map_divisions, (std::array<int32_t, 3>{40, 40, 40}));
  EXPECT_EQ(o.map_probe, "O   ");
  EXPECT_FLOAT_EQ(o.map_distance, 3.5f);
  // A later MAP line replaces the values; MAP alone gives the defaults.
  valsum::scan_keywords(lines_of({"MAP 40 40 40 O 3.5", "MAP"}), o);
  EXPECT_EQ(o.map_divisions, (std::array<int32_t, 3>{32, 32, 32}));
  EXPECT_EQ(o.map_probe, "    ");
  EXPECT_FLOAT_EQ(o.map_distance, 4.0f);
  EXPECT_FALSE(o.map_unreadable);
  EXPECT_EQ(o.map_line, 2);
  // The values given are taken, the others default; a value that cannot
  // be read makes the line unreadable.
  valsum::scan_keywords(lines_of({"MAP 20 40 24 Mg1"}), o);
  EXPECT_EQ(o.map_divisions, (std::array<int32_t, 3>{20, 40, 24}));
  EXPECT_EQ(o.map_probe, "MG1 ");
  EXPECT_FLOAT_EQ(o.map_distance, 4.0f);
  valsum::scan_keywords(lines_of({"MAP 20 20 x Mg1 3"}), o);
  EXPECT_TRUE(o.map_unreadable);

  // BVPAR: the text after the first blank, in upper case; a sixteenth
  // line finds no slot.
  std::vector<std::string> pairs(16, "BVPAR  Fe+3 O-2 1.759 0.37");
  pairs[1] = "bvparm Na+1 Cl-1 2.20";
  valsum::Options p;
  valsum::scan_keywords(lines_of(pairs), p);
  EXPECT_EQ(p.n_user_lines, 15);
  EXPECT_EQ(std::string(rt::trim(p.user_lines[0])), "FE+3 O-2 1.759 0.37");
  EXPECT_EQ(std::string(rt::trim(p.user_lines[1])), "NA+1 CL-1 2.20");
  EXPECT_EQ(p.user_lines[0].size(), 80u);
}

TEST(ValsumProgram, InputFileChoice) {
  // Both files: the qzf one is read.
  auto dir = program_test::fresh_dir("choice_both");
  write_file(dir / "nacl.qzf", salt_structure);
  write_file(dir / "nacl.cif", salt_cif(true));
  auto r = program_test::run_in(dir, VALSUM_EXE, {"nacl"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(read_lines(dir / "nacl.bvs"), " => Content of the input file: "));
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"nacl.bvs", "nacl.cif", "nacl.qzf", "nacl_sum.bvs"}));

  // The code as typed: abc.qzf looks for abc.qzf.qzf and abc.qzf.cif.
  dir = program_test::fresh_dir("choice_extension");
  write_file(dir / "abc.qzf", salt_structure);
  r = program_test::run_in(dir, VALSUM_EXE, {"abc.qzf"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(" File: abc.qzf.qzf (or .cif) does'nt exist!"), std::string::npos) << r.out;
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"abc.qzf"}));

  // The code from the prompt; a blank answer (or none) stops at once.
  dir = program_test::fresh_dir("choice_prompt");
  write_file(dir / "nacl.qzf", salt_structure);
  r = program_test::run_in(dir, VALSUM_EXE, {}, "nacl\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" => Code of the file xx.qzf(cif) (give xx): "), std::string::npos);
  EXPECT_NE(r.out.find(" => Results in File: nacl.bvs"), std::string::npos);
  for (const std::string answer : {"   \n", ""}) {
    dir = program_test::fresh_dir("choice_blank");
    write_file(dir / "nacl.qzf", salt_structure);
    r = program_test::run_in(dir, VALSUM_EXE, {}, answer);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.find("does'nt exist"), std::string::npos);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"nacl.qzf"}));
  }
}

TEST(ValsumProgram, CifInputListsDistancesAndWritesAQzfFile) {
  const auto dir = program_test::fresh_dir("cif_input");
  write_file(dir / "salt.cif", salt_cif(true));
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"salt"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto listing = read_lines(dir / "salt.bvs");
  EXPECT_TRUE(contains(listing, " => Data obtained from CIF file: salt.cif"));
  EXPECT_TRUE(contains(listing, "Distances less than  3.2000  to atom:  Na1"));
  EXPECT_TRUE(contains(listing, " Bond type: NA - CL      Num:    6"));
  EXPECT_NE(r.out.find(" => A QZF-file has been generated from CIF -> QZF_file.qzf"), std::string::npos);
  const auto qzf = read_lines(dir / "QZF_file.qzf");
  ASSERT_FALSE(qzf.empty());
  EXPECT_EQ(qzf[0], "Title  QZF-file generated from CIF file: salt.cif");
  EXPECT_EQ(r.out.find("Summary"), std::string::npos);

  // The generated file gives the same structure when valsum reads it.
  std::filesystem::copy_file(dir / "QZF_file.qzf", dir / "again.qzf");
  const auto again = program_test::run_in(dir, VALSUM_EXE, {"again"});
  ASSERT_EQ(again.status, 0) << again.out;
  const auto relisted = read_lines(dir / "again.bvs");
  // The atom lines up to the multiplicity (the info text read back from
  // the comment of the generated file keeps the blank after "#").
  const auto atoms_of = [](const std::vector<std::string>& l) {
    std::vector<std::string> v;
    for (const auto& s : l)
      if (s.rfind("    Na1 ", 0) == 0 || s.rfind("    Cl1 ", 0) == 0 ||
          s.find("Direct Cell Volume") != std::string::npos)
        v.push_back(s.substr(0, 80));
    return v;
  };
  EXPECT_EQ(atoms_of(relisted), atoms_of(listing));
  EXPECT_EQ(atoms_of(listing).size(), 3u);
}

// A CIF whose group is given only by its operators: the copy names the
// group (gemmi: C 1 2/c 1 for these eight operators), reads back and gives
// the same sums (it had said "Spgr  unknown", on which valsum stopped). A
// group no symbol names (an inversion centre at 1/6, 1/6, 1/6) gets no
// copy, and the console says why.
TEST(ValsumProgram, AGroupGivenByItsOperatorsReadsBackFromTheQzfCopy) {
  const std::string head =
      "data_op\n_cell_length_a 9.70\n_cell_length_b 8.90\n_cell_length_c 5.30\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 105.0\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\n";
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nFe1 Fe3+ 0 0.1 0.25 0.01\nO1 O2- 0.1 0.2 0.3 0.01\n";
  const auto dir = program_test::fresh_dir("cif_operators");
  write_file(dir / "c2c.cif", head +
                                  "'x,y,z'\n'-x,y,-z+1/2'\n'-x,-y,-z'\n'x,-y,z+1/2'\n'x+1/2,y+1/2,z'\n"
                                  "'-x+1/2,y+1/2,-z+1/2'\n'-x+1/2,-y+1/2,-z'\n'x+1/2,-y+1/2,z+1/2'\n" +
                                  atoms);
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"c2c"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto qzf = read_lines(dir / "QZF_file.qzf");
  EXPECT_TRUE(contains(qzf, "Spgr  C 1 2/C 1")) << read_file(dir / "QZF_file.qzf");
  std::filesystem::copy_file(dir / "QZF_file.qzf", dir / "again.qzf");
  const auto again = program_test::run_in(dir, VALSUM_EXE, {"again"});
  ASSERT_EQ(again.status, 0) << again.out;
  const auto sums_of = [](const std::string& listing) { return listing.substr(listing.find("Bond-Valence parameters")); };
  const std::string first = read_file(dir / "c2c.bvs"), second = read_file(dir / "again.bvs");
  ASSERT_NE(first.find("Bond-Valence parameters"), std::string::npos) << first;
  ASSERT_NE(second.find("Bond-Valence parameters"), std::string::npos) << second;
  EXPECT_EQ(sums_of(second), sums_of(first));

  const auto off = program_test::fresh_dir("cif_operators_unnamed");
  write_file(off / "shifted.cif", head + "'x,y,z'\n'-x+1/3,-y+1/3,-z+1/3'\n" + atoms);
  const auto u = program_test::run_in(off, VALSUM_EXE, {"shifted"});
  EXPECT_EQ(u.status, 0) << u.out;
  EXPECT_NE(u.out.find(" => No QZF-file is generated: the space group of shifted.cif, given by its operators, has no "
                       "symbol a QZF-file can carry"),
            std::string::npos)
      << u.out;
  EXPECT_FALSE(std::filesystem::exists(off / "QZF_file.qzf"));
}

// The ionic charges of a CIF's type symbols give the bond-valence sums.
// The sums of cubic SrTiO3 (a = 3.905 A) by hand from the published
// parameters (Sr-O R0 = 2.118, Ti-O R0 = 1.815, b = 0.37): 12 exp((2.118 -
// a/sqrt 2)/0.37) = 2.110 for Sr, 6 exp((1.815 - a/2)/0.37) = 4.137 for Ti.
// The same file with its items and rows separated by tabs, which CIF counts
// as white space, gives the same sums (it had been refused as "The number
// of different species was zero on Table_d0").
TEST(ValsumProgram, CifChargesGiveTheSums) {
  for (const char separator : {' ', '\t'}) {
    SCOPED_TRACE(separator == ' ' ? "blanks" : "tabs");
    const auto dir = program_test::fresh_dir("cif_charges");
    std::string text =
        "data_sto\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
        "Sr1 Sr2+ 0 0 0 0.01\nTi1 Ti4+ 0.5 0.5 0.5 0.01\nO1 O2- 0.5 0.5 0 0.01\n";
    std::replace(text.begin(), text.end(), ' ', separator);
    if (separator != ' ') text.replace(text.find("'P\tm\t-3\tm'"), 10, "'P m -3 m'");
    write_file(dir / "sto.cif", text);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"sto"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto listing = read_lines(dir / "sto.bvs");
    EXPECT_FALSE(contains(listing, " => Bond-Valence calculations imposible: ionic charges must be provided!"));
    std::vector<float> sums;
    for (const auto& l : listing)
      if (l.rfind("                                         Sums:", 0) == 0) sums.push_back(std::stof(l.substr(46)));
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_NEAR(sums[0], 2.110f, 0.002f);
    EXPECT_NEAR(sums[1], 4.137f, 0.002f);
    // The QZF file made from it carries the charges.
    const auto qzf = read_file(dir / "QZF_file.qzf");
    EXPECT_NE(qzf.find("          0.00    2.00   #"), std::string::npos) << qzf;
    EXPECT_NE(qzf.find("          0.00   -2.00   #"), std::string::npos) << qzf;
  }
}

TEST(ValsumProgram, OptionsAndTheirOutputs) {
  struct Case {
    std::string name, keywords;
    std::vector<std::string> files;  // beside the input and the listing
    std::vector<std::string> in_listing, not_in_listing;
  };
  const std::vector<Case> cases = {
      {"plain", "", {"plain_sum.bvs"}, {" Bond type: NA - CL"}, {"Distances less than", "Distortion for"}},
      {"restr",
       "RESTRAINTS\nDMAX 3.0 3.0\n",
       {"KLVR_Restraints.rbdx", "restr_sum.bvs"},
       {"Distances less than  3.0000", "Angles around atom:", "(UP TO  3.000 )"},
       {}},
      {"map",
       "MAP 8 8 8 NA 3.5\nVDIST\n",
       {"map.map", "map_sum.bvs"},
       {"---- Distortion for Coordination Polyhedra"},
       {}},
      // A charge of 0.0005 counts as none: no bond valence, the
      // distributions and the distances still listed.
      {"uncharged",
       "DISTAN\n",
       {},
       {" => Bond-Valence calculations imposible: ionic charges must be provided!", "Distances less than",
        " Bond type: CL - NA"},
       {"BOND-VALENCE AND"}},
  };
  for (const Case& c : cases) {
    const auto dir = program_test::fresh_dir("option_" + c.name);
    std::string structure = salt_structure;
    if (c.name == "uncharged")
      structure.replace(structure.find("Atom Na1 Na+1 0 0 0 1.0"), 23, "Atom Na1 Na 0 0 0 1.0 1.0 0 0.0005");
    write_file(dir / (c.name + ".qzf"), structure + c.keywords);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {c.name});
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(" => Normal End of: PROGRAM VALSUM "), std::string::npos) << c.name;
    std::vector<std::string> expected = c.files;
    expected.push_back(c.name + ".bvs");
    expected.push_back(c.name + ".qzf");
    std::sort(expected.begin(), expected.end());
    // The outputs opened before the failure stay as they were (none, or an
    // empty file where there was none).
    std::vector<std::string> found;
    for (const std::string& f : files_in(dir))
      if (std::filesystem::file_size(dir / f) > 0) found.push_back(f);
    EXPECT_EQ(found, expected) << c.name;
    const auto listing = read_lines(dir / (c.name + ".bvs"));
    for (const auto& t : c.in_listing) EXPECT_TRUE(contains(listing, t)) << c.name << ": " << t;
    for (const auto& t : c.not_in_listing) EXPECT_FALSE(contains(listing, t)) << c.name << ": " << t;
    EXPECT_EQ(listing.back(), " => Normal End of: PROGRAM VALSUM ") << c.name;
  }
}

// A map that cannot be made is said with its line and why; the report,
// the summary and the normal end stand (the run had ended in error, the
// summary lost, the message naming neither the file nor the line).
TEST(ValsumProgram, AMapThatFailsIsSaidAndTheRunGoesOn) {
  struct Case {
    std::string name, map, why;
  };
  const Case cases[] = {
      {"unreadable", "MAP 20 20 x Na1 3", "its values cannot be read (na nb nc probe distance)"},
      {"bare", "MAP", "it names no probe ion"},
      {"noprobe", "MAP 8 8 8 K1 3", "The point atom K1 is not in the Species Table"},
      {"huge", "MAP 8 8 99999999 NA 3.5", "The bond-valence map of 8 x 8 x 99999999 points needs "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = program_test::fresh_dir("map_" + c.name);
    write_file(dir / (c.name + ".qzf"), salt_structure + c.map + "\n");
    const auto r = program_test::run_in(dir, VALSUM_EXE, {c.name});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string said = " => The bond-valence map " + c.name + ".map of the MAP line (line 6 of " + c.name +
                             ".qzf) is not made: " + c.why;
    EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" => Normal End of: PROGRAM VALSUM "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / (c.name + "_sum.bvs")));
    EXPECT_FALSE(std::filesystem::exists(dir / (c.name + ".map")));
    EXPECT_NE(read_file(dir / (c.name + ".bvs")).find(said), std::string::npos);
  }
}

// The probe named by its species takes out the sites of that species, as
// its label does, and no atom on a grid point counts (the Na site had
// summed exp(0) = 1 more with the probe NA+1 or NA than with Na1).
TEST(ValsumProgram, AProbeNamedByItsSpeciesLeavesItsOwnSitesOut) {
  std::map<std::string, std::string> maps;
  for (const std::string probe : {"Na1", "NA+1", "Na"}) {
    const auto dir = program_test::fresh_dir("probe_" + std::to_string(maps.size()));
    write_file(dir / "p.qzf", salt_structure + "MAP 4 4 4 " + probe + " 3.5\n");
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"p"});
    ASSERT_EQ(r.status, 0) << r.out;
    maps[probe] = read_file(dir / "p.map");
  }
  EXPECT_EQ(maps["NA+1"], maps["Na1"]);
  EXPECT_EQ(maps["Na"], maps["Na1"]);
  // The Na site (the first value): six Cl at a/2, no Na at d = 0.
  const auto lines = klvr_test::split_lines(maps["Na1"]);
  ASSERT_GT(lines.size(), 4u);
  const float at_na = std::stof(lines[4].substr(0, 12));
  EXPECT_LT(at_na, 2.0f);
  EXPECT_GT(at_na, 0.5f);
}

// Every neighbour within a wide sphere is listed once at its distance,
// through the distance search and through the restraints search: Na at a
// site of 48 operators, counted against the rock-salt lattice points
// (i, j, k) a/2 within DMAX.
TEST(ValsumProgram, EveryNeighbourOfAWideSphereOnce) {
  const double a = 5.6402, dmax = 10.0;
  std::vector<double> expected;
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j)
      for (int k = -5; k <= 5; ++k) {
        const double d = 0.5 * a * std::sqrt(double(i * i + j * j + k * k));
        if (d > 0.001 && d <= dmax) expected.push_back(d);
      }
  std::sort(expected.begin(), expected.end());
  for (const char* keywords : {"DISTANCES\nDMAX 10 2.5\n", "RESTRAINTS\nDMAX 10 0\n"}) {
    const auto dir = program_test::fresh_dir("sphere");
    write_file(dir / "wide.qzf", salt_structure + keywords);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"wide"});
    ASSERT_EQ(r.status, 0) << keywords << r.out;
    std::vector<double> listed;
    for (const std::string& l : read_lines(dir / "wide.bvs")) {
      const std::size_t at = l.find("( Na1 )-(");
      if (at == std::string::npos || l.find("):", at) == std::string::npos) continue;
      listed.push_back(std::stod(l.substr(l.find("):", at) + 2, 10)));
    }
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.size(), expected.size()) << keywords;
    for (std::size_t m = 0; m < listed.size(); ++m) EXPECT_NEAR(listed[m], expected[m], 1.0e-3) << keywords << m;
  }
}

TEST(ValsumProgram, SummaryShownOnTheConsole) {
  const auto dir = program_test::fresh_dir("summary");
  write_file(dir / "nacl.qzf", salt_structure);
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"nacl"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string summary = read_file(dir / "nacl_sum.bvs");
  ASSERT_FALSE(summary.empty());
  EXPECT_NE(r.out.find(summary + "\n => Normal End of: PROGRAM VALSUM \n => Results in File: nacl.bvs"),
            std::string::npos)
      << r.out;
}

// Two atoms of their own labels on one site (a mixed site) are a structure,
// not a repetition: each is listed with its neighbours.
TEST(ValsumProgram, AMixedSiteKeepsBothAtoms) {
  const auto dir = program_test::fresh_dir("mixed_site");
  write_file(dir / "mixed.qzf",
             "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 0 0 1.0 0.5\n"
             "Atom K1 K+1 0 0 0 1.0 0.5\nAtom Cl1 Cl-1 0.5 0.5 0.5 1.0\nDISTANCES\n");
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"mixed"});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string listing = read_file(dir / "mixed.bvs");
  for (const char* atom : {"Na1", "K1"})
    EXPECT_NE(listing.find(" => Bond-valence and coordination of atom: " + std::string(atom)), std::string::npos)
        << atom;
}

TEST(ValsumProgram, EndsInError) {
  // Two thousand atoms in P 1: the neighbours within 99 A of each ask for
  // hundreds of gigabytes.
  std::string many_atoms = "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr P 1\n";
  for (int i = 1; i <= 2000; ++i) many_atoms += "Atom N" + std::to_string(i) + " Na+1 0 0 0 1.0\n";
  struct Case {
    std::string name, file, text;
    std::vector<std::string> console;
    bool listing;  // the listing holds what came before the failure
  };
  const std::vector<Case> cases = {
      {"nocell",
       "nocell.cif",
       salt_cif(false),
       {" => No cell in the CIF file nocell.cif: _cell_length_a is missing", "    in the file: nocell.cif"},
       false},
      // A cell value that is no number (it had been taken as 1 A: the
      // volume 13.59 for 62.43 A^3, at status 0).
      {"unknowncell",
       "unknowncell.cif",
       "data_rutile\n_cell_length_a ?\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n"
       "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "Ti1 Ti+4 0 0 0\nO1 O-2 0.3048 0.3048 0\n",
       {"The _cell_length_a of the cell is no number (?) at line 2 of unknowncell.cif",
        "    in the file: unknowncell.cif"},
       false},
      // A cell value or a coordinate that holds digits but is no number
      // (1e had been read as 1 A, the volume 13.59 for 62.43 A^3, and
      // 0.4.5937 as 0.45937, at status 0).
      {"halfcell",
       "halfcell.cif",
       "data_rutile\n_cell_length_a 1e\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n"
       "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "Ti1 Ti+4 0 0 0\nO1 O-2 0.3048 0.3048 0\n",
       {"The _cell_length_a of the cell is no number (1e) at line 2 of halfcell.cif", "    in the file: halfcell.cif"},
       false},
      {"twopoints",
       "twopoints.cif",
       "data_rutile\n_cell_length_a 0.4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n"
       "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "Ti1 Ti+4 0 0 0\nO1 O-2 0.3048 0.3048 0\n",
       {"The _cell_length_a of the cell is no number (0.4.5937) at line 2 of twopoints.cif",
        "    in the file: twopoints.cif"},
       false},
      {"qzfcell",
       "qzfcell.qzf",
       "Title x\nCell 5.6402 5.6402 1e 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 0 0 1.0\n",
       {"The value 1e of the CELL keyword is no number at line 2 of qzfcell.qzf", "    in the file: qzfcell.qzf"},
       false},
      {"badatom",
       "badatom.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 x 0 1.0\n",
       {"The value x of atom Na1 is no number at line 4 of badatom.qzf", "    in the file: badatom.qzf"},
       false},
      // A bad atom before a good one (it had been left out, status 0), an
      // occupancy that is a word or no finite number (it had become the
      // site's share), a CIF coordinate that is a word (it had been 0).
      {"earlyatom",
       "earlyatom.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 abc 0 1.0\n"
       "Atom Cl1 Cl-1 0.5 0.5 0.5 1.0\n",
       {"The value abc of atom Na1 is no number at line 4 of earlyatom.qzf"},
       false},
      {"nanocc",
       "nanocc.qzf",
       salt_structure + "Atom Cl2 Cl-1 0.25 0.25 0.25 1.0 nan\n",
       {"The value nan of atom Cl2 is no number at line 6 of nanocc.qzf"},
       false},
      // A "." where a number stands, in an atom line or the cell (the
      // coordinate had been read as 0 at status 0).
      {"dotqzf",
       "dotqzf.qzf",
       salt_structure + "Atom Cl2 Cl-1 . 0.25 0.25 1.0\n",
       {"The value . of atom Cl2 is no number at line 6 of dotqzf.qzf", "    in the file: dotqzf.qzf"},
       false},
      {"dotcell",
       "dotcell.qzf",
       "Title x\nCell 5.6402 . 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 0 0 1.0\n",
       {"The value . of the CELL keyword is no number at line 2 of dotcell.qzf", "    in the file: dotcell.qzf"},
       false},
      {"wordcif",
       "wordcif.cif",
       "data_salt\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
       "_symmetry_space_group_name_H-M 'F m -3 m'\n"
       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
       "_atom_site_fract_z\n_atom_site_occupancy\nNa1 Na 0 0 0 1\nCl1 Cl 0.5 abc 0.5 1\n",
       {"The _atom_site_fract_y of atom Cl1 is no number (abc) at line 17 of wordcif.cif"},
       false},
      {"shortpair",
       "shortpair.qzf",
       salt_structure + "BVPAR Na+1 Cl-1\n",
       {" => The BVPAR pair NA+1 CL-1 is refused: it needs the cation, the anion and d0 (line 6)"},
       false},
      {"nocharge",
       "nocharge.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na 0 0 0 1.0\n"
       "Atom Cl1 Cl-1 .5 .5 .5 1.0\nVDIST\n",
       {"    Species on list:  The Atom Na1"},
       true},
      // Memory asked by one number is measured first (16 GB of
      // neighbours); a number beyond single precision and a cell that
      // is none are refused at their reading (they wrote Infinity or NaN).
      {"farneighbours",
       "farneighbours.qzf",
       many_atoms + "RESTRAINTS\nDMAX 99 2.5\n",
       {" => The neighbours within DMAX = 99.00 needs "},
       true},
      // A DMAX its listing fields cannot hold (stars), or one that finds no
      // distance, is refused before the listing is written.
      {"fardmax",
       "fardmax.qzf",
       salt_structure + "RESTRAINTS\nDMAX 4294967296 2.5\n",
       {" => The distance DMAX must be above 0 and at most 99.999 (its listing field) (line 7)",
        "    in the file: fardmax.qzf"},
       false},
      {"negativedmax",
       "negativedmax.qzf",
       salt_structure + "DMAX -9999 2.5\nDMAX 100 2.5\n",
       {" => The distance DMAX must be above 0 and at most 99.999 (its listing field) (line 6)"},
       false},
      {"overflow",
       "overflow.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 1e39 0 1.0\n",
       {"The value 1e39 of atom Na1 is no number at line 4 of overflow.qzf", "    in the file: overflow.qzf"},
       false},
      // Coordinates and Biso the listings cannot hold (they were stars).
      {"farcoord",
       "farcoord.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 0 -9999 1.0\n",
       {"The coordinate z/c of atom Na1 lies outside -99.9999 to 999.9999 (its listing field) at line 4 of "
        "farcoord.qzf",
        "    in the file: farcoord.qzf"},
       false},
      {"hugeb",
       "hugeb.qzf",
       salt_structure + "Atom Cl2 Cl-1 0.25 0.25 0.25 1e38\n",
       {"The Biso of atom Cl2 lies outside -9999.9999 to 99999.9999 (its listing field) at line 6 of hugeb.qzf",
        "    in the file: hugeb.qzf"},
       false},
      // An occupancy that fits a real but not the sums (Inf and NaN sums).
      {"hugeocc",
       "hugeocc.qzf",
       "Title x\nCell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na+1 0 0 0 1.0 1.0\n"
       "Atom Cl1 Cl-1 .5 .5 .5 1.0 3.4e38\n",
       {" => The occupancy of atom Cl1 must be finite and at most 1000 in size (line 5)",
        "    in the file: hugeocc.qzf"},
       false},
      // An atom line given again (a file pasted twice made the angle
      // listing grow with the square of the copies, to gigabytes).
      {"repeated",
       "repeated.qzf",
       salt_structure + "Atom Na1 Na+1 0 0 0 1.0\n",
       {" => The atom label Na1 is given twice (line 6): every atom needs a label of its own",
        "    in the file: repeated.qzf"},
       false},
      // A coordinate ".", a U whose B is infinite, a loop that gives no
      // atom, a last row cut short and keyword-file lines whose values go
      // past column 132: each had been read at status 0 (a coordinate 0, Biso
      // "Infinity" in the listing and in QZF_file.qzf, the last row or
      // the last values dropped).
      {"dotcif",
       "dotcif.cif",
       salt_cif(true).substr(0, salt_cif(true).find("Cl1")) + "Cl1 Cl 0.5 . 0.5 0.0100 1\n",
       {"The _atom_site_fract_y of atom Cl1 is no number (.) at line 18 of dotcif.cif"},
       false},
      {"infb",
       "infb.cif",
       salt_cif(true).substr(0, salt_cif(true).find("Cl1")) + "Cl1 Cl 0.5 0.5 0.5 1e38 1\n",
       {"The _atom_site_U_iso_or_equiv of atom Cl1 gives a B that is no finite number (1e38) at line 18 of infb.cif"},
       false},
      {"noatom",
       "noatom.cif",
       salt_cif(true).substr(0, salt_cif(true).find("Na1")) + "loop_\n_atom_type_symbol\nNa\n",
       {"The atom-site loop at line 10 of noatom.cif gives no atom"},
       false},
      {"cutrow",
       "cutrow.cif",
       salt_cif(true) + "O1 O 0.3048 0.30\n",
       {"The last row of the atom-site loop is incomplete (4 of its 7 values) at line 19 of cutrow.cif"},
       false},
      {"longqzf",
       "longqzf.qzf",
       salt_structure + "Atom K1 K+1 0.25 0.25 0.25" + std::string(110, ' ') + "1.0\n",
       {"The line is longer than the 132 characters the reader takes (its values past column 132 would be lost) "
        "at line 6 of longqzf.qzf"},
       false},
      {"repeatedcif",
       "repeatedcif.cif",
       salt_cif(true) + "Cl1 Cl 0.5 0.5 0.5 0.0100 1\n",
       {" => The atom label Cl1 is given twice: every atom needs a label of its own",
        "    in the file: repeatedcif.cif"},
       false},
  };
  for (const char* cell :
       {"0 5.6402 5.6402 90 90 90", "5.6402 -5.6402 5.6402 90 90 90", "5.6402 5.6402 5.6402 90 180 90",
        "5.6402 5.6402 5.6402 120 120 120", "5.6402 5.6402 5.6402 90 0 90", "5.6402 5.6402 5.6402 90 104 9"}) {
    SCOPED_TRACE(cell);
    const auto dir = program_test::fresh_dir("error_nocell");
    write_file(dir / "flat.qzf", "Title x\nCell " + std::string(cell) + "\nSpgr P 1\nAtom Na1 Na+1 0 0 0 1.0\n");
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"flat"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(" (line 2) is no cell: the edges must be above zero"), std::string::npos) << r.out;
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"flat.qzf"});
  }
  for (const Case& c : cases) {
    const auto dir = program_test::fresh_dir("error_" + c.name);
    write_file(dir / c.file, c.text);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {c.name});
    EXPECT_NE(r.status, 0) << c.name;
    for (const auto& t : c.console) EXPECT_NE(r.out.find(t), std::string::npos) << c.name << ": " << t << "\n" << r.out;
    EXPECT_NE(r.out.find(" => PROGRAM VALSUM finished in error!"), std::string::npos) << c.name;
    EXPECT_EQ(r.out.find("Normal End"), std::string::npos) << c.name;
    std::vector<std::string> expected{c.file};
    if (c.listing) expected.push_back(c.name + ".bvs");
    std::sort(expected.begin(), expected.end());
    // The outputs opened before the failure stay as they were (none, or an
    // empty file where there was none).
    std::vector<std::string> found;
    for (const std::string& f : files_in(dir))
      if (std::filesystem::file_size(dir / f) > 0) found.push_back(f);
    EXPECT_EQ(found, expected) << c.name;
    if (c.listing) {
      const auto listing = read_lines(dir / (c.name + ".bvs"));
      EXPECT_EQ(listing.back(), " => PROGRAM VALSUM finished in error!") << c.name;
      EXPECT_TRUE(contains(listing, c.console[0])) << c.name;
    }
  }
}

// A group symbol written without the table's blanks, in the keyword file
// or the CIF file, is the table's group it spells: the run is the one of
// the symbol with its blanks (Pm-3m had been read as a Hall symbol of a
// trigonal group of 6 operators, Sr's sum 6.96 for 2.11, P42/mnm as one of
// 2); a symbol that is neither a table symbol nor a Hall symbol is refused
// with its file and line.
TEST(ValsumProgram, AGroupSymbolWithoutBlanksIsTheTableGroupItSpells) {
  const std::string srtio3 = read_file(klvr_test::source_path("examples/valsum/srtio3.qzf"));
  const std::string cif =
      "data_sto\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
      "Sr1 Sr2+ 0 0 0 0.01\nTi1 Ti4+ 0.5 0.5 0.5 0.01\nO1 O2- 0.5 0.5 0 0.01\n";
  auto run = [](const std::string& file, const std::string& text) {
    const auto dir = program_test::fresh_dir("compact_symbol");
    write_file(dir / file, text);
    return program_test::run_in(dir, VALSUM_EXE, {file.substr(0, file.find('.'))});
  };
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const auto qzf_reference = run("sto.qzf", srtio3);
  ASSERT_EQ(qzf_reference.status, 0) << qzf_reference.out;
  EXPECT_NE(qzf_reference.out.find("Hall Symbol: -P 4 2 3"), std::string::npos) << qzf_reference.out;
  const auto cif_reference = run("sto.cif", cif);
  ASSERT_EQ(cif_reference.status, 0) << cif_reference.out;
  for (const char* compact : {"Pm-3m", "PM-3M", "P m-3m"}) {
    SCOPED_TRACE(compact);
    const auto q = run("sto.qzf", with(srtio3, "P m -3 m", compact));
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, qzf_reference.out);
    const auto c = run("sto.cif", with(cif, "P m -3 m", compact));
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, cif_reference.out);
  }
  const auto q = run("sto.qzf", with(srtio3, "P m -3 m", "Pm-3mx"));
  EXPECT_EQ(q.status, 1);
  EXPECT_NE(q.out.find("Space group Pm-3mx not understood at line 3 of sto.qzf: Neither a table symbol, with or "
                       "without blanks, nor a Hall symbol\n    in the file: sto.qzf"),
            std::string::npos)
      << q.out;
  const auto c = run("sto.cif", with(cif, "P m -3 m", "P 2yq"));
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.out.find(" => The space group 'P 2yq' at line 8 of sto.cif cannot be built: No table or Hall symbol: "
                       "Hall term 2YQ: Q is no axis, translation or screw"),
            std::string::npos)
      << c.out;
}

// A BVPAR d0 or B0 that is no number in its range (a bond length of unit
// valence above 0 and at most 4 A, a softness from 0.1 to 1 A) is refused
// at its line before anything is written; d0 NaN, 1e30 or 1e999 had given
// sums of NaN or Infinity, B0 1e999 a predicted distance of Infinity, at
// status 0. The ends of the ranges are taken.
TEST(ValsumProgram, BvparParametersOutsideTheirRangeAreRefusedAtTheirLine) {
  struct Case {
    std::string d0, b0;  // b0 empty: not written
    std::string refused;  // the part of the refusal that names the value; empty: taken
  };
  const std::string d0_range = " is no number above 0 and at most 4.0 A (line 6)";
  const std::string b0_range = " is no number from 0.1 to 1.0 A (line 6)";
  const Case cases[] = {
      {".", "", "its d0 ." + d0_range},         {"-.", "", "its d0 -." + d0_range},
      {"?", "", "its d0 ?" + d0_range},         {"nan", "", "its d0 NAN" + d0_range},
      {"inf", "", "its d0 INF" + d0_range},     {"1e999", "", "its d0 1E999" + d0_range},
      {"1e30", "", "its d0 1E30" + d0_range},   {"abc", "", "its d0 ABC" + d0_range},
      {"0", "", "its d0 0" + d0_range},         {"-2.1", "", "its d0 -2.1" + d0_range},
      {"4.01", "", "its d0 4.01" + d0_range},   {"2.15", ".", "its B0 ." + b0_range},
      {"2.15", "-.", "its B0 -." + b0_range},   {"2.15", "?", "its B0 ?" + b0_range},
      {"2.15", "nan", "its B0 NAN" + b0_range}, {"2.15", "inf", "its B0 INF" + b0_range},
      {"2.15", "1e999", "its B0 1E999" + b0_range}, {"2.15", "abc", "its B0 ABC" + b0_range},
      {"2.15", "0.09", "its B0 0.09" + b0_range},   {"2.15", "1.01", "its B0 1.01" + b0_range},
      {"2.15", "", ""},  {"4.0", "0.1", ""},  {"0.6", "1.0", ""},  {"2.15", "0.37", ""},
  };
  for (const Case& c : cases) {
    const std::string pair = "Na+1 Cl-1 " + c.d0 + (c.b0.empty() ? "" : " " + c.b0);
    SCOPED_TRACE(pair);
    const auto dir = program_test::fresh_dir("bvpar_range");
    write_file(dir / "pair.qzf", salt_structure + "BVPAR " + pair + "\n");
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"pair"});
    if (c.refused.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find(" => Normal End of: PROGRAM VALSUM"), std::string::npos) << r.out;
      for (const char* bad : {"NaN", "Infinity", "Inf ", "(***)"}) EXPECT_EQ(r.out.find(bad), std::string::npos) << bad;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(" => The BVPAR pair " + su_upper(pair) + " is refused: " + c.refused + "\n    in the file: pair.qzf"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Normal End"), std::string::npos);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"pair.qzf"});
  }
}

// A restraints search that fails (a cell of beta 0.5 degrees puts too many
// distances around an atom) leaves the previous run's restraints file as
// it was; it had been deleted.
TEST(ValsumProgram, AFailedRestraintsSearchKeepsThePreviousFile) {
  const auto dir = program_test::fresh_dir("restraints_kept");
  write_file(dir / "KLVR_Restraints.rbdx", "the restraints of the run before\n");
  std::string flat = salt_structure + "RESTRAINTS\nDMAX 3.5 2.5\n";
  flat.replace(flat.find("90 90 90"), 8, "90 0.5 90");
  write_file(dir / "flat.qzf", flat);
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"flat"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(" => Too many distances around atom:  Na1"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir / "KLVR_Restraints.rbdx"), "the restraints of the run before\n");
}

}  // namespace
