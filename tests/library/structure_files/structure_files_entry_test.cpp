// The entry point: reset outputs, missing and empty files, the choice of
// the reader by mode, the 132-column working lines and the copy of the
// lines handed back.
#include <gtest/gtest.h>

#include <string>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace sf = klvr_structure_files;

namespace {

const std::string fixtures = "tests/library/structure_files/fixtures/";

std::string message() { return std::string(rt::trim(sf::structure_files_message)); }

struct Outputs {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::Job_Description_Type job;
  sf::File_Lines_Type lines;
};

}  // namespace

TEST(StructureFilesEntry, MissingAndEmptyFiles) {
  Outputs o;
  sf::read_structure_file(klvr_test::source_path(fixtures + "qzf_rutile.qzf").string(), o.cell, o.spg, o.atoms,
                          std::nullopt, std::nullopt, &o.job, &o.lines);
  ASSERT_FALSE(sf::structure_files_error);
  ASSERT_GT(o.atoms.n_atoms, 0);

  klvr_test::write_file("empty.qzf", "");
  for (const char* name : {"no_such_file.qzf", "empty.qzf"}) {
    sf::read_structure_file(std::string(name) + "   ", o.cell, o.spg, o.atoms, "QZF", 1, &o.job, &o.lines);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(message(), "The file " + std::string(name) + " contains nothing");
    EXPECT_EQ(o.atoms.n_atoms, 0);
    EXPECT_FALSE(o.atoms.atoms.allocated());
    EXPECT_EQ(o.job.n_patterns, 0);
    EXPECT_TRUE(o.job.title.trimmed().empty());
    EXPECT_EQ(o.lines.n_lines, 0);
    EXPECT_FALSE(o.lines.lines.allocated());
  }
}

TEST(StructureFilesEntry, ModeChoosesTheReader) {
  const std::string qzf = klvr_test::source_path(fixtures + "qzf_rutile.qzf").string();
  for (std::optional<std::string_view> mode :
       {std::optional<std::string_view>(), std::optional<std::string_view>("QZF"),
        std::optional<std::string_view>("anything"), std::optional<std::string_view>("ci")}) {
    Outputs o;
    sf::read_structure_file(qzf, o.cell, o.spg, o.atoms, mode, std::nullopt, &o.job);
    EXPECT_FALSE(sf::structure_files_error) << message();
    EXPECT_EQ(o.atoms.n_atoms, 2);
    EXPECT_EQ(o.job.title.trimmed(), " RUTILE TIO2");  // columns 7 on of "Title  Rutile TiO2"
  }

  // The same structure as CIF, the mode in any letter case.
  Outputs c;
  sf::read_structure_file(klvr_test::source_path(fixtures + "qzf_rutile.cif").string(), c.cell, c.spg, c.atoms, "CiF",
                          std::nullopt, &c.job);
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_EQ(c.atoms.n_atoms, 2);
  EXPECT_FLOAT_EQ(c.cell.lengths(3), 2.9587f);
  EXPECT_EQ(c.spg.multiplicity, 16);
  EXPECT_EQ(c.job.n_patterns, 0);  // no job outside keyword files
  EXPECT_TRUE(c.job.title.trimmed().empty());

  // A SHELX file holds one structure: the phase is not used.
  klvr_test::write_file("one.ins",
                        "TITL one atom\nCELL 0.71073 5.0 6.0 7.0 90 90 90\nZERR 2 0 0 0 0 0 0\nLATT 1\n"
                        "SFAC C\nUNIT 2\nC1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  Outputs s;
  sf::read_structure_file("one.ins", s.cell, s.spg, s.atoms, "shx", 5, &s.job);
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_FLOAT_EQ(s.cell.lengths(2), 6.0f);
  EXPECT_EQ(s.atoms.n_atoms, 1);
  EXPECT_EQ(s.job.n_phases, 0);
}

// The working lines of a keyword file end at column 132. A line whose
// values go on past it is refused with the file and the line (the atom's
// Biso had been read as 0); a title, a comment line or the information text
// of an atom cut there is kept as cut.
TEST(StructureFilesEntry, LinesPastColumn132AreRefusedWhereTheyHoldValues) {
  const std::string head = "TITLE long lines\ncell 4 4 4 90 90 90\nspgr P 1\n";
  const std::string padded = "ATOM C1 C 0.1 0.2 0.3" + std::string(111, ' ') + "0.9 0.8";  // 0.9 in column 133
  const std::string refusal =
      "The line is longer than the 132 characters the reader takes (its values past column 132 would be lost) at "
      "line 4 of long.qzf";
  struct Case {
    std::string text, message;  // message empty: read
  };
  const Case cases[] = {
      {head + padded + "\n", refusal},
      {head + std::string(200, 'x') + "\n", refusal},
      {head + "Atom C1 C 0.1 0.2 0.3 0.9 0.8 # " + std::string(150, 'i') + "\n! " + std::string(200, '-') + "\nTITLE " +
           std::string(140, 't') + "\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    klvr_test::write_file("long.qzf", c.text);
    Outputs o;
    sf::read_structure_file("long.qzf", o.cell, o.spg, o.atoms, "QZF", std::nullopt, nullptr, &o.lines);
    EXPECT_EQ(message(), c.message);
    EXPECT_TRUE(sf::detail::cut_lines.empty());
    if (!c.message.empty()) continue;
    ASSERT_EQ(o.atoms.n_atoms, 1);
    EXPECT_GT(o.lines.n_lines, 4);
    EXPECT_EQ(o.lines.lines(4).size(), 256u);
    EXPECT_EQ(rt::len_trim(o.lines.lines(o.lines.n_lines)), 132);  // the copy is cut as the working lines
  }
  // The first file's Biso read whole once it stands inside the columns.
  klvr_test::write_file("short.qzf", head + "ATOM C1 C 0.1 0.2 0.3 0.9 0.8\n");
  Outputs o;
  sf::read_structure_file("short.qzf", o.cell, o.spg, o.atoms);
  ASSERT_EQ(o.atoms.n_atoms, 1);
  EXPECT_FLOAT_EQ(o.atoms.atoms(1).b_iso, 0.9f);
}

// A CIF line is read whole, wherever its names and values stand: the
// seven names of the atom-site loop on one line of 143 characters (the U
// name in columns 119-143), a cell value at columns 129-134, the names of the
// anisotropic loop on one line, a space-group symbol past column 132, an
// atom row whose U stands past column 132. Each had been cut after column
// 132: every Biso 0, c 2.95 for 2.9587, the anisotropic loop passed over at
// status 0, the row refused.
TEST(StructureFilesEntry, CifLinesAreReadWhole) {
  const std::string cell_ab =
      "data_rutile\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n";
  const std::string cell_c = "_cell_length_c 2.9587\n";
  const std::string angles =
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P 42/m n m'\n";
  const std::string names_one_a_line =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n";
  const std::string names_one_line =
      "loop_\n_atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z "
      "_atom_site_occupancy _atom_site_U_iso_or_equiv\n";
  ASSERT_EQ(names_one_line.size() - 7, 143u);
  ASSERT_EQ(names_one_line.find("_atom_site_U_iso") - 6, 118u);  // columns 119 to 143
  const std::string rows = "Ti Ti 0.0 0.0 0.0 1.0 0.005066\nO O 0.3048 0.3048 0.0 1.0 0.006966\n";
  const std::string aniso_rows =
      "loop_\n_atom_site_aniso_label _atom_site_aniso_U_11 _atom_site_aniso_U_22 _atom_site_aniso_U_33 "
      "_atom_site_aniso_U_12 _atom_site_aniso_U_13 _atom_site_aniso_U_23\n"
      "O 0.006 0.006 0.004 0.002 0 0\n";
  struct Case {
    std::string what, text;
  };
  const Case cases[] = {
      {"names one a line", cell_ab + cell_c + angles + names_one_a_line + rows},
      {"names on one line", cell_ab + cell_c + angles + names_one_line + rows},
      {"cell value at columns 129-134",
       cell_ab + "_cell_length_c" + std::string(114, ' ') + "2.9587\n" + angles + names_one_a_line + rows},
      {"aniso names on one line", cell_ab + cell_c + angles + names_one_a_line + rows + aniso_rows},
      {"symbol past column 132",
       cell_ab + cell_c + "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
           "_symmetry_space_group_name_H-M" + std::string(110, ' ') + "'P 42/m n m'\n" + names_one_a_line + rows},
      {"U past column 132",
       cell_ab + cell_c + angles + names_one_a_line + "Ti Ti 0.0 0.0 0.0 1.0" + std::string(120, ' ') +
           "0.005066\nO O 0.3048 0.3048 0.0 1.0 0.006966\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    klvr_test::write_file("long.cif", c.text);
    Outputs o;
    sf::read_structure_file("long.cif", o.cell, o.spg, o.atoms, "CIF", std::nullopt, nullptr, &o.lines);
    EXPECT_FALSE(sf::structure_files_error) << message();
    EXPECT_TRUE(sf::detail::cut_lines.empty());
    EXPECT_FLOAT_EQ(o.cell.lengths(3), 2.9587f);
    EXPECT_EQ(o.spg.multiplicity, 16);
    ASSERT_EQ(o.atoms.n_atoms, 2);
    EXPECT_NEAR(o.atoms.atoms(1).b_iso, 0.40000f, 5e-5f);
    const bool aniso = c.what.starts_with("aniso");
    EXPECT_EQ(o.atoms.atoms(2).thermal_kind.trimmed(), aniso ? "aniso" : "isotr");
    if (aniso) {
      EXPECT_FLOAT_EQ(o.atoms.atoms(2).aniso[5], 0.0f);
      EXPECT_NEAR(o.atoms.atoms(2).aniso[0], 0.006f * 2.0f * 9.8696044f / (4.5937f * 4.5937f), 1e-6f);
    } else {
      EXPECT_NEAR(o.atoms.atoms(2).b_iso, 0.55001f, 5e-5f);
    }
  }
  // The copy of the lines handed back holds them up to its 256 characters.
  klvr_test::write_file("title.cif", cell_ab + cell_c + angles + names_one_a_line + rows + "_publ_section_title '" +
                                         std::string(300, 't') + "'\n");
  Outputs o;
  sf::read_structure_file("title.cif", o.cell, o.spg, o.atoms, "CIF", std::nullopt, nullptr, &o.lines);
  EXPECT_FALSE(sf::structure_files_error) << message();
  EXPECT_EQ(o.lines.lines(o.lines.n_lines), "_publ_section_title '" + std::string(235, 't'));
}

TEST(StructureFilesEntry, EntryClearsAnEarlierError) {
  sf::init_err_structure_files();
  rt::set_error(sf::structure_files_error, sf::structure_files_message, "earlier");
  Outputs o;
  sf::read_structure_file(klvr_test::source_path(fixtures + "qzf_p21c.qzf").string(), o.cell, o.spg, o.atoms);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(sf::structure_files_message, std::string(150, ' '));
  EXPECT_EQ(o.atoms.n_atoms, 3);
}

TEST(StructureFilesEntry, BoundMessagesNameTheFileAndLine) {
  std::string text;
  for (int k = 1; k <= 21; ++k) text += "PHASE_" + std::to_string(k) + " p\ncell 4 4 4 90 90 90\nspgr P 1\n";
  klvr_test::write_file("many_phases.qzf", text);
  Outputs o;
  sf::read_structure_file("many_phases.qzf", o.cell, o.spg, o.atoms, "QZF", 1);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(message(), "Too many phases (more than 20) at line 61 of many_phases.qzf");
  EXPECT_TRUE(sf::detail::reading_file_name.empty());

  klvr_test::write_file("many_phases.pcr", "COMM x\n   0   5  21   0   0\n");
  sf::read_structure_file("many_phases.pcr", o.cell, o.spg, o.atoms, "PCR", 1);
  EXPECT_EQ(message(), "Too many phases (21, at most 20) announced at line 2 of many_phases.pcr");
}

// A tab is white space in a keyword file as in a CIF: before the first
// word, between words and after the last, the file reads as with blanks
// (a tab between a species and x had shifted the coordinates, a leading
// tab dropped the atom), and the lines handed back hold blanks.
TEST(StructureFilesEntry, TabsInAKeywordFileReadAsBlanks) {
  const std::string blanks =
      "Title SrTiO3\nCell 3.905 3.905 3.905 90 90 90\nSpgr P m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\n"
      "Atom Ti1 Ti+4 0.5 0.5 0.5 0.4\n  Atom O1 O-2 0.5 0.5 0 0.6\n";
  const std::string tabs =
      "Title\tSrTiO3\n\tCell 3.905\t3.905 3.905 90 90 90\t\nSpgr\tP m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\t\n"
      "Atom Ti1 Ti+4\t0.5   0.5   0.5   0.4\n \tAtom\tO1\tO-2 0.5 0.5 0 0.6\n";
  Outputs o[2];
  const std::string names[2] = {"blanks.qzf", "tabs.qzf"};
  klvr_test::write_file(names[0], blanks);
  klvr_test::write_file(names[1], tabs);
  for (int k = 0; k < 2; ++k) {
    sf::read_structure_file(names[k], o[k].cell, o[k].spg, o[k].atoms, "QZF", std::nullopt, &o[k].job, &o[k].lines);
    ASSERT_FALSE(sf::structure_files_error) << names[k] << ": " << message();
  }
  EXPECT_EQ(o[1].job.title.trimmed(), o[0].job.title.trimmed());
  EXPECT_EQ(o[1].spg.multiplicity, 48);
  EXPECT_FLOAT_EQ(o[1].cell.lengths(2), 3.905f);
  ASSERT_EQ(o[1].atoms.n_atoms, 3);
  ASSERT_EQ(o[0].atoms.n_atoms, 3);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const auto& a = o[0].atoms.atoms(i);
    const auto& b = o[1].atoms.atoms(i);
    EXPECT_EQ(b.label.trimmed(), a.label.trimmed());
    EXPECT_EQ(b.charge, a.charge);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(b.coords(j), a.coords(j));
    EXPECT_EQ(b.b_iso, a.b_iso);
    EXPECT_EQ(b.occupancy, a.occupancy);
  }
  for (int i = 1; i <= o[1].lines.n_lines; ++i) EXPECT_EQ(o[1].lines.lines(i).find('\t'), std::string::npos);
}
