// The structure file: read, written and read again; the layouts of the
// writer; what a faulty file reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/runtime/format.h"
#include "programs/vistel/model/vistel_model.h"
#include "tests/programs/vistel/model/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"
#include "tests/support/written_sites.h"

namespace fs = std::filesystem;
using namespace vistel;

namespace {

using vistel_test::scratch;

// The whole model as comparable values (the NODISPLAY of a magnetic atom
// is not written, so it is left out).
struct Snapshot {
  // Held by value: the next read resets the shared model, and the first snapshot must outlive that
  // to be compared with the second.
  Viewer_Model m;
  // The view is not taken from the model: read_viewer_file gives it back through its pointer and
  // save_viewer_file takes it as an argument, so it travels beside the model.
  Quaternion q;
};

// Starts from a reset model and the identity view, so a file without a view line yields the
// identity. The shared model stays loaded afterwards, and a save that follows writes that model,
// not the snapshot returned here.
Snapshot read_model(const fs::path& file) {
  reset_model();
  Quaternion q = identity_quaternion;
  read_viewer_file(file.string(), &q);
  return {model(), q};
}

// The tolerance is absolute and applies to each of the four numbers. It serves colours and
// quaternions alike; for a quaternion the sign counts, so q and -q, though the same rotation,
// would differ here.
void expect_near4(const std::array<float, 4>& a, const std::array<float, 4>& b, float tol, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " " << i;
}

// Compares first what decides whether the rest can be read (presence, list sizes), then the
// values. A failed ASSERT leaves this helper alone, and its caller goes on. Tolerances allow for
// the decimals of the written line: a cell length has four, so rounding moves it by at most
// 0.00005, within 1e-4.
void expect_same_model(const Snapshot& a, const Snapshot& b) {
  const Viewer_Model &x = a.m, &y = b.m;
  // A model may have no displayed cell. Both must agree on that before either is dereferenced.
  ASSERT_EQ(x.cell_display.has_value(), y.cell_display.has_value());
  if (x.cell_display) {
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(x.cell_display->lengths(i), y.cell_display->lengths(i), 1e-4);
      EXPECT_NEAR(x.cell_display->angles(i), y.cell_display->angles(i), 1e-4);
    }
    EXPECT_EQ(x.cell_display->multiple, y.cell_display->multiple);
    EXPECT_EQ(x.cell_display->hidden, y.cell_display->hidden);
    expect_near4(x.cell_display->colour, y.cell_display->colour, 1e-3f, "cell colour");
  }
  // Dereferenced without a test: the comparison needs models that went through a reading, which
  // leaves a space group even when the file names none.
  EXPECT_EQ(x.space_group->hm_symbol, y.space_group->hm_symbol);
  EXPECT_EQ(x.space_group->multiplicity, y.space_group->multiplicity);
  ASSERT_TRUE(x.box_limits && y.box_limits);
  // Compared with == while the BOX line carries three decimals, so a fixture for the round trip
  // needs limits that survive them, such as -0.15 and not -0.12345.
  EXPECT_EQ(*x.box_limits, *y.box_limits);
  expect_near4(x.structure.background_colour, y.structure.background_colour, 1e-3f, "background");
  expect_near4(a.q, b.q, 1e-5f, "view");
  ASSERT_EQ(x.atoms.size(), y.atoms.size());
  // Atoms are paired by index, so the writer has to keep their order as well as their values.
  for (std::size_t i = 0; i < x.atoms.size(); ++i) {
    const auto &p = x.atoms[i], &r = y.atoms[i];
    EXPECT_EQ(p.label, r.label);
    EXPECT_EQ(p.symbol, r.symbol);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(p.position(k), r.position(k), 1e-5);
    EXPECT_NEAR(p.radius, r.radius, 1e-3);
    expect_near4(p.colour, r.colour, 1e-3f, "atom colour");
    // The flag is compared apart from the colour: an atom given its table colour explicitly looks
    // the same but is a different record.
    EXPECT_EQ(p.colour_from_table, r.colour_from_table);
    EXPECT_EQ(p.hidden, r.hidden);
    // Not a value of the ATOM line but a result of the symmetry applied on reading, so a group or
    // position that came back slightly different shows here.
    EXPECT_EQ(p.multiplicity, r.multiplicity);
  }
  ASSERT_EQ(x.bond_sets.size(), y.bond_sets.size());
  for (std::size_t i = 0; i < x.bond_sets.size(); ++i) {
    const auto &p = x.bond_sets[i], &r = y.bond_sets[i];
    EXPECT_EQ(p.name_1, r.name_1);
    EXPECT_EQ(p.name_2, r.name_2);
    EXPECT_NEAR(p.minimum, r.minimum, 1e-3);
    EXPECT_NEAR(p.maximum, r.maximum, 1e-3);
    EXPECT_EQ(p.by_symbol, r.by_symbol);
    EXPECT_EQ(p.own_colour, r.own_colour);
    EXPECT_NEAR(p.radius, r.radius, 1e-3);
    EXPECT_EQ(p.hidden, r.hidden);
    // The bonds are worked out again on each reading; their number is compared, not their ends.
    ASSERT_EQ(p.bonds.size(), r.bonds.size());
  }
  ASSERT_EQ(x.polyhedra_sets.size(), y.polyhedra_sets.size());
  for (std::size_t i = 0; i < x.polyhedra_sets.size(); ++i) {
    const auto &p = x.polyhedra_sets[i], &r = y.polyhedra_sets[i];
    EXPECT_EQ(p.centre_label, r.centre_label);
    EXPECT_EQ(p.hidden, r.hidden);
    ASSERT_EQ(p.polyhedra.size(), r.polyhedra.size());
    for (std::size_t j = 0; j < p.polyhedra.size(); ++j) {
      expect_near4(p.polyhedra[j].colour, r.polyhedra[j].colour, 1e-3f, "polyhedron colour");
      EXPECT_EQ(p.polyhedra[j].show_edges, r.polyhedra[j].show_edges);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.polyhedra[j].edge_colour[k], r.polyhedra[j].edge_colour[k], 1e-3);
      EXPECT_NEAR(p.polyhedra[j].edge_width, r.polyhedra[j].edge_width, 1e-3);
      // The vertices come from the bonds found around the centre, so this also ties the polyhedra
      // to the bond rules that were read back.
      EXPECT_EQ(p.polyhedra[j].n_vertices, r.polyhedra[j].n_vertices);
    }
  }
  const Magnetic_Structure &u = x.magnetic, &v = y.magnetic;
  EXPECT_EQ(u.mag_lattice, v.mag_lattice);
  // No list and an empty list are different states of the optional, so presence is compared before
  // size.
  ASSERT_EQ(u.kvectors.has_value(), v.kvectors.has_value());
  if (u.kvectors) {
    ASSERT_EQ(u.kvectors->size(), v.kvectors->size());
    for (std::size_t i = 0; i < u.kvectors->size(); ++i)
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR((*u.kvectors)[i](k), (*v.kvectors)[i](k), 1e-4);
  }
  EXPECT_EQ(u.symm_texts, v.symm_texts);
  EXPECT_EQ(u.msym_texts, v.msym_texts);
  ASSERT_EQ(u.atoms.size(), v.atoms.size());
  for (std::size_t i = 0; i < u.atoms.size(); ++i) {
    const auto &p = u.atoms[i], &r = v.atoms[i];
    EXPECT_EQ(p.label, r.label);
    // Both sides hold the position as the reader reduced it into the cell, with the phases
    // adjusted to match. An atom given at x = 1.1 with phase 0.1 and k = (0.5, 0, 0) is held as
    // 0.1 and -0.4, and these are the numbers compared.
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(p.xyz(k), r.xyz(k), 1e-5);
    EXPECT_EQ(p.group, r.group);
    EXPECT_NEAR(p.scale, r.scale, 1e-2);
    EXPECT_EQ(p.envelope, r.envelope);
    EXPECT_EQ(p.edge, r.edge);
    expect_near4(p.envelope_color, r.envelope_color, 1e-2f, "envelope");
    expect_near4(p.edge_color, r.edge_color, 1e-2f, "edge");
    EXPECT_NEAR(p.radius, r.radius, 1e-2);
    ASSERT_EQ(p.terms.size(), r.terms.size());
    for (std::size_t t = 0; t < p.terms.size(); ++t) {
      EXPECT_EQ(p.terms[t].k_index, r.terms[t].k_index);
      EXPECT_EQ(p.terms[t].msym_index, r.terms[t].msym_index);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(p.terms[t].coeff[k], r.terms[t].coeff[k], 1e-3);
      EXPECT_NEAR(p.terms[t].phase, r.terms[t].phase, 1e-3);
      expect_near4(p.terms[t].color, r.terms[t].color, 1e-3f, "term colour");
    }
  }
}

// Read, write, read the written file: the same model; written again, the
// same bytes.
void expect_round_trip(const fs::path& source, const fs::path& dir) {
  // The source must read without messages. Both written files stay in dir, and callers look at
  // first.qvx afterwards, so the names matter.
  const Snapshot first = read_model(source);
  // The streamed text is evaluated only when the expectation fails, that is, when there is a first
  // message; front() is not called on an empty list.
  EXPECT_TRUE(first.m.structure.read_messages.empty()) << first.m.structure.read_messages.front();
  // Writes the shared model that the read above has just loaded, so nothing may reset or read in
  // between.
  save_viewer_file((dir / "first.qvx").string(), first.q);
  // A save that works does not clear this flag, so the check relies on the model having started
  // without an error.
  ASSERT_FALSE(model().structure.file_error) << model().structure.file_error_message.str();
  const Snapshot second = read_model(dir / "first.qvx");
  expect_same_model(first, second);
  save_viewer_file((dir / "second.qvx").string(), second.q);
  // Byte equality is stricter than the tolerances above: a value that drifts by one unit in the
  // last decimal on each save would pass the comparison of models and fail here.
  EXPECT_EQ(klvr_test::read_file(dir / "first.qvx"), klvr_test::read_file(dir / "second.qvx"));
}

}  // namespace

TEST(StructureFile, RoundTripWithTheRefinementProgram) {
  const fs::path dir = scratch("nacl");
  // Asserted, since everything below reads the nacl1.qvx this leaves in dir.
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir));
  const Snapshot s = read_model(dir / "nacl1.qvx");
  ASSERT_EQ(s.m.atoms.size(), 2u);
  // Na at the origin and Cl at the body centre: the four sites of the F
  // lattice each.
  EXPECT_EQ(s.m.atoms[0].multiplicity, 4);
  EXPECT_EQ(s.m.atoms[1].multiplicity, 4);
  EXPECT_TRUE(s.m.cell_display->multiple);
  expect_round_trip(dir / "nacl1.qvx", dir);
}

TEST(StructureFile, RoundTripOfEveryKeyword) {
  const fs::path dir = scratch("all_keywords");
  const fs::path source = klvr_test::source_path("tests/programs/vistel/data/all_keywords.qvx");
  // Read once on its own and checked against literal values. The round trip compares the reader
  // with itself, so a keyword dropped on both readings would go unnoticed there.
  const Snapshot s = read_model(source);
  // What the fixture builds.
  EXPECT_EQ(s.m.atoms.size(), 3u);
  EXPECT_EQ(s.m.atoms[0].label.trimmed(), "Fe1");
  EXPECT_TRUE(s.m.atoms[2].hidden);
  ASSERT_EQ(s.m.bond_sets.size(), 2u);
  EXPECT_TRUE(s.m.bond_sets[0].own_colour);
  EXPECT_TRUE(s.m.bond_sets[1].by_symbol);
  ASSERT_EQ(s.m.polyhedra_sets.size(), 1u);
  EXPECT_TRUE(s.m.polyhedra_sets[0].polyhedra[0].show_edges);
  EXPECT_FLOAT_EQ(s.m.polyhedra_sets[0].polyhedra[0].edge_width, 2.0f);
  EXPECT_EQ(s.m.magnetic.mag_lattice, 'I');
  ASSERT_EQ(s.m.magnetic.kvectors->size(), 2u);
  ASSERT_EQ(s.m.magnetic.atoms.size(), 2u);
  EXPECT_EQ(s.m.magnetic.atoms[0].terms.size(), 2u);
  // Stored at 0.1 in the cell, the phase follows the shift k.(-1, 0, 0).
  EXPECT_NEAR(s.m.magnetic.atoms[0].xyz(1), 0.1f, 1e-5f);
  // The k vector is (0.5, 0, 0), so the shift adds -0.5 and the phase becomes -0.4. It is kept as
  // that and not wrapped to 0.6.
  EXPECT_NEAR(s.m.magnetic.atoms[0].terms[0].phase, 0.1f - 0.5f, 1e-5f);
  EXPECT_TRUE(s.m.magnetic.atoms[0].edge);
  EXPECT_FLOAT_EQ(s.m.magnetic.atoms[0].radius, 3.0f);
  EXPECT_EQ(s.m.space_group->multiplicity, 4);
  // The cell's own colour is read with it.
  EXPECT_EQ(s.m.cell_display->colour, (Colour{0, 0, 1, 1}));
  // Has to come before the golden comparison, which reads the first.qvx it writes.
  expect_round_trip(source, dir);
  // The golden of the writer, column for column.
  EXPECT_EQ(klvr_test::read_file(dir / "first.qvx"),
            klvr_test::read_file(klvr_test::source_path("tests/programs/vistel/golden/all_keywords.qvx")));
}

// Values the reader takes but wider than the writer's fields (a colour of
// 2147483648, a cell edge of 123456, a radius of 1e6) were saved as stars that
// did not read back: they are written whole, and read back the same.
TEST(StructureFile, ValuesWiderThanTheirFieldsAreSavedWhole) {
  const fs::path dir = scratch("wide");
  klvr_test::write_file(dir / "wide.qvx",
                        "BKG 2147483648 0.5 0.5 1\nCELL 123456 5 5 90 90 90\n"
                        "ATOM A C 0.5 0.25 0.5 RADIUS 1e6\nATOM B C 0.6 0.25 0.5\nBOND A B 0 99999\n");
  // The absolute tolerances still work at this size because float holds these numbers exactly:
  // 2147483648 is 2 to the power 31, and 123456, 99999 and 1e6 are whole numbers below 2 to the
  // power 24.
  expect_round_trip(dir / "wide.qvx", dir);
  const std::string saved = klvr_test::read_file(dir / "first.qvx");
  EXPECT_EQ(saved.find('*'), std::string::npos) << saved;
  // The leading blank is part of the search: the widened number must not run into the keyword, nor
  // the keyword into the field before it.
  EXPECT_NE(saved.find(" RADIUS 1000000.000"), std::string::npos) << saved;
}

TEST(StructureFile, AnEmptyModelWritesBackgroundViewAndTheBlock) {
  const fs::path dir = scratch("empty");
  reset_model();
  save_viewer_file((dir / "empty.qvx").string(), identity_quaternion);
  // With nothing set there is neither a CELL nor a BOX line, and the magnetic block is written
  // though empty. The identity goes out as angle 0 with a null axis, which the reader has to take
  // back as the identity; one of the reader cases below covers that.
  EXPECT_EQ(klvr_test::read_file(dir / "empty.qvx"),
            "BKG  0.900  0.900  0.900  1.000\nROTAX     0.000  0.00000  0.00000  0.00000\n{\n}\n");
}

TEST(StructureFile, TheCellLineEndsWithTheBlankFlags) {
  reset_model();
  set_cell(Vec3f(5.43f, 5.43f, 5.43f), Vec3f(90, 90, 90));
  const auto lines = viewer_file_lines(identity_quaternion);
  EXPECT_EQ(lines[1], "CELL     5.4300    5.4300    5.4300   90.0000   90.0000   90.0000 COLOR  0.500  0.500  0.500  1.000" +
                          std::string(19, ' '));
  // No box was set: the default limits are written once there is a cell.
  EXPECT_EQ(lines[2], "BOX  -0.150   1.150  -0.150   1.150  -0.150   1.150");
}

// A label on two atom records is one set: one POLY line, read back as one
// set of two polyhedra.
TEST(StructureFile, PolyhedraOfALabelOnTwoAtomsStayOneSet) {
  const fs::path dir = scratch("two_centres");
  klvr_test::write_file(dir / "in.qvx",
                        "CELL 4 4 4 90 90 90\nATOM Ti1 TI 0 0 0\nATOM Ti1 TI 0.5 0.5 0\nATOM O1 O 0.5 0 0\n"
                        "ATOM O1 O 0 0.5 0\nATOM O1 O 0 0 0.5\nCONN TI O 0 2.1\nPOLY Ti1 COLOR 0.1 0.2 0.3 1\n");
  // In the 4 A cell each Ti has oxygens half an edge away, at 2.0 A, inside the 2.1 A of the CONN
  // line, so both centres get bonds and a polyhedron.
  Snapshot s = read_model(dir / "in.qvx");
  ASSERT_EQ(s.m.polyhedra_sets.size(), 1u);
  EXPECT_EQ(s.m.polyhedra_sets[0].polyhedra.size(), 2u);
  // The second round saves what was read from the first round's output, so a set that split or
  // doubled with each save would show.
  for (int round = 0; round < 2; ++round) {
    save_viewer_file((dir / "out.qvx").string(), s.q);
    const auto lines = klvr_test::read_lines(dir / "out.qvx");
    // rfind with position 0 matches at the start of the line alone, so the count is of POLY lines
    // and not of lines that mention the word.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("POLY", 0) == 0; }),
              1);
    s = read_model(dir / "out.qvx");
    ASSERT_EQ(s.m.polyhedra_sets.size(), 1u);
    EXPECT_EQ(s.m.polyhedra_sets[0].polyhedra.size(), 2u);
  }
}

// One small file and what its reading must give. The check is a plain function pointer, so the
// lambdas in the table cannot capture anything; all they need comes in as the model and the view.
struct Reader_Case {
  const char* name;
  const char* text;
  void (*check)(const Viewer_Model& m, const Quaternion& q);
};

TEST(StructureFile, ReaderEdgeCases) {
  const Reader_Case cases[] = {
      {"comments only in column 1", "! ATOM A1 C 0 0 0\n  ! ATOM B1 C 0.5 0 0\n#ATOM C1 C 0 0.5 0\n",
       [](const Viewer_Model& m, const Quaternion&) {
         // The mark before B1 stands in column 3, so it is passed over and the line still adds its
         // atom; the lines for A1 and C1 add nothing.
         ASSERT_EQ(m.atoms.size(), 1u);
         EXPECT_EQ(m.atoms[0].label.trimmed(), "B1");
       }},
      {"mixed case keeps the label's case", "Atom O1 O 0.1 0.2 0.3\n",
       [](const Viewer_Model& m, const Quaternion&) {
         ASSERT_EQ(m.atoms.size(), 1u);
         EXPECT_EQ(m.atoms[0].label.trimmed(), "O1");
         // The line has neither RADIUS nor a colour, so the radius is the default for O and the
         // colour comes from the element table.
         EXPECT_FLOAT_EQ(m.atoms[0].radius, 1.26f);
         EXPECT_TRUE(m.atoms[0].colour_from_table);
       }},
      {"MATOM outside the block is an atom", "MATOM Fe1 FE 0 0 0\n",
       [](const Viewer_Model& m, const Quaternion&) {
         EXPECT_EQ(m.atoms.size(), 1u);
         EXPECT_TRUE(m.magnetic.atoms.empty());
       }},
      {"a MATOM line ends the K group",
       "{\nK 0 0 0.5\nK 0.5 0 0\nMATOM Fe1 FE 0 0 0\nSKP 1 1 1 0 0 0 0 0 0\n}\n",
       [](const Viewer_Model& m, const Quaternion&) {
         ASSERT_EQ(m.magnetic.kvectors->size(), 2u);
         EXPECT_EQ(m.magnetic.atoms.size(), 1u);
       }},
      {"a second GENR group is ignored", "GENR -x,-y,-z\nATOM A1 C 0.1 0.2 0.3\nGENR x+1/2,y+1/2,z\n",
       [](const Viewer_Model& m, const Quaternion&) {
         // The identity and the inversion make 2. Had the later centring been added, the group
         // would have 4 operators. The atom is on a general position, so its count equals that of
         // the group.
         EXPECT_EQ(m.space_group->multiplicity, 2);
         ASSERT_EQ(m.atoms.size(), 1u);
         EXPECT_EQ(m.atoms[0].multiplicity, 2);
       }},
      {"VIEW 0 0 -1 keeps the identity", "VIEW 0 0 -1\n",
       [](const Viewer_Model&, const Quaternion& q) { EXPECT_EQ(q, identity_quaternion); }},
      {"VIEW along x", "VIEW 1 0 0\n",
       [](const Viewer_Model&, const Quaternion& q) {
         // A quarter turn from the default direction 0 0 -1: the half angle is 45 degrees, so the
         // scalar part and the component along the second axis are both 0.7071.
         EXPECT_NEAR(q[0], std::sqrt(0.5f), 1e-6f);
         EXPECT_NEAR(q[2], std::sqrt(0.5f), 1e-6f);
       }},
      {"MOLECULE box from 0.3 to 5", "MOLECULE\nATOM A C 0.3 3 3\nATOM B C 5.0 3 3\n",
       [](const Viewer_Model& m, const Quaternion&) {
         EXPECT_FLOAT_EQ(m.box_limits->xmin, 0.3f);
         EXPECT_FLOAT_EQ(m.box_limits->xmax, 5.0f);
         // Both atoms have y = 3, so their extent along y is zero. The box still gets a thickness,
         // from 2 to 3, while x runs exactly from one atom to the other.
         EXPECT_FLOAT_EQ(m.box_limits->ymin, 2.0f);
         EXPECT_FLOAT_EQ(m.box_limits->ymax, 3.0f);
         // In a molecule 5.0 is kept as it stands and not reduced into a cell, where it would
         // become 0.
         EXPECT_FLOAT_EQ(m.atoms[1].position(1), 5.0f);
         EXPECT_EQ(m.atoms[1].multiplicity, 1);
       }},
      {"CONN 2.6 raises the bond bound, BOND does not", "BOND A B 0 3.5\nCONN C O 0 2.6\n",
       [](const Viewer_Model& m, const Quaternion&) { EXPECT_FLOAT_EQ(m.structure.max_bond_distance, 2.6f); }},
      {"EDGECOL alone switches the edges on",
       "CELL 4 4 4 90 90 90\nATOM Ti1 TI 0 0 0\nATOM O1 O 0.5 0 0\nCONN TI O 0 2.1\nPOLY Ti1 EDGECOL 1 0 0\n",
       [](const Viewer_Model& m, const Quaternion&) {
         ASSERT_EQ(m.polyhedra_sets.size(), 1u);
         EXPECT_TRUE(m.polyhedra_sets[0].polyhedra[0].show_edges);
         // The single O record at x = 0.5 gives two neighbours, at +0.5 and -0.5 of the 4 A edge,
         // both 2.0 A from the centre and within the 2.1 A limit.
         EXPECT_EQ(m.polyhedra_sets[0].polyhedra[0].n_vertices, 2);
       }},
      {"a MATOM line without RADIUS has a rim of 2.0",
       "ATOM X C 0 0 0 RADIUS 0.4\n{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0\nMATOM Fe1 FE 0 0 0 ENVELOP EDGE\n"
       "SKP 1 1 1 0 0 0 0 0 0\n}\n",
       [](const Viewer_Model& m, const Quaternion&) {
         ASSERT_EQ(m.magnetic.atoms.size(), 1u);
         // The 0.4 of atom X is in the file to show that a radius read earlier does not carry over
         // to the MATOM line.
         EXPECT_FLOAT_EQ(m.magnetic.atoms[0].radius, 2.0f);
       }},
      {"missing SKP numbers read as 0",
       "{\nK 0 0 0\nMATOM Fe1 FE 0 0 0\nSKP 1 1 1 2 3 4 5 6 0.3\nSKP 1 1 7\n}\n",
       [](const Viewer_Model& m, const Quaternion&) {
         ASSERT_EQ(m.magnetic.atoms.size(), 1u);
         // The second SKP line stops after its first coefficient. The line before it fills each
         // number with a nonzero value, so anything left over from it would show.
         const auto& t = m.magnetic.atoms[0].terms[1];
         EXPECT_FLOAT_EQ(t.coeff[0], 7.0f);
         for (int k = 1; k < 6; ++k) EXPECT_FLOAT_EQ(t.coeff[k], 0.0f);
         EXPECT_FLOAT_EQ(t.phase, 0.0f);
       }},
      {"ROTAX 0 with a null axis is the identity", "ROTAX 0 0 0 0\n",
       [](const Viewer_Model&, const Quaternion& q) { EXPECT_EQ(q, identity_quaternion); }},
  };
  const fs::path dir = scratch("cases");
  // The cases share one file name; each overwrites the last, and read_model resets the model, so
  // their order does not matter. A failed ASSERT inside a check leaves that lambda, and the next
  // case still runs.
  for (const Reader_Case& c : cases) {
    SCOPED_TRACE(c.name);
    klvr_test::write_file(dir / "case.qvx", c.text);
    const Snapshot s = read_model(dir / "case.qvx");
    c.check(s.m, s.q);
  }
}

TEST(StructureFile, FaultsNameTheFileAndLineAndKeepWhatWasRead) {
  const fs::path dir = scratch("faults");
  // A missing file: P 1, the rest kept.
  reset_model();
  // Added before the read, which goes straight to read_viewer_file: read_model would reset the
  // model and hide whether a failed open keeps the atom.
  add_atom("A1", "C ", Vec3f(0.1f, 0.2f, 0.3f), 0.5f, 1.0f, false, std::nullopt);
  read_viewer_file((dir / "missing.qvx").string());
  ASSERT_EQ(model().structure.read_messages.size(), 1u);
  EXPECT_NE(model().structure.read_messages[0].find("missing.qvx: cannot open"), std::string::npos);
  EXPECT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().space_group->multiplicity, 1);

  // Five numbers on CELL: the 10 A cube.
  klvr_test::write_file(dir / "cell.qvx", "! cell\nCELL 5 5 5 90 90\nATOM A1 C 0.1 0.2 0.3\n");
  Snapshot s = read_model(dir / "cell.qvx");
  ASSERT_EQ(s.m.structure.read_messages.size(), 1u);
  EXPECT_NE(s.m.structure.read_messages[0].find("cell.qvx, line 2:"), std::string::npos);
  // The three lengths that could be read are not used: an incomplete CELL gives way to the default
  // cube as a whole. The ATOM line after it is still read.
  EXPECT_FLOAT_EQ(s.m.cell_display->lengths(1), 10.0f);
  EXPECT_EQ(s.m.atoms.size(), 1u);

  // A 25th SKP line and a 193rd SYMM line: one message each, the rest kept.
  std::string text = "{\nK 0 0 0\n";
  for (int i = 0; i < 193; ++i) text += "SYMM x,y,z\nMSYM u,v,w,0\n";
  text += "MATOM Fe1 FE 0 0 0\n";
  // The 25th of these passes a second limit after the first was reported. It adds no message, but
  // its term is dropped all the same.
  for (int i = 0; i < 25; ++i) text += "SKP 1 1 1 0 0 0 0 0 0\n";
  text += "}\n";
  klvr_test::write_file(dir / "limits.qvx", text);
  s = read_model(dir / "limits.qvx");
  ASSERT_EQ(s.m.structure.read_messages.size(), 1u);  // one message for the limits of a reading
  EXPECT_NE(s.m.structure.read_messages[0].find("limits.qvx, line 387:"), std::string::npos)
      << s.m.structure.read_messages[0];
  EXPECT_EQ(s.m.magnetic.symm_texts->size(), 192u);
  ASSERT_EQ(s.m.magnetic.atoms.size(), 1u);
  EXPECT_EQ(s.m.magnetic.atoms[0].terms.size(), 24u);
}

// A box beyond the bounds asked for 2003^3 translations (an abort), an
// edge of 65536 kept the window busy, and a limit of 2147483647 overflowed
// an integer; a cell with a length of 0 divided by zero; an empty file or
// one of noise gave an empty scene and no word.
TEST(StructureFile, BoxesCellsAndFilesThatHoldNoStructure) {
  // A row is a file's text with the message, box and cell its reading must leave. The message is
  // looked for as a part of the one reported, so a row may give just the telling piece.
  struct Case {
    const char* name;
    // A std::string and not a pointer, so rows can be built from the shared cell text and one can
    // be given with an explicit length.
    std::string text;
    const char* message;  // empty: none
    Box_Limits box;
    float a;              // the displayed cell's first length, 0: no cell
  };
  // The box a refused or absent BOX line falls back to.
  const Box_Limits standard{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
  const std::string cell = "CELL 5.64 5.64 5.64 90 90 90\nATOM Na1 NA 0 0 0\n";
  // The first two rows stand exactly on the bounds and are accepted: 20 x 20 x 20 is 8000 cells,
  // and 1000 is the farthest limit. The third keeps within 1000 of the origin but has far too many
  // cells, and the fourth fails on distance.
  const Case cases[] = {
      {"a box of 20 cells along each edge", cell + "BOX -10 10 -10 10 -10 10\n", "", {-10, 10, -10, 10, -10, 10}, 5.64f},
      {"a long box", cell + "BOX 0 1000 0 1 0 1\n", "", {0, 1000, 0, 1, 0, 1}, 5.64f},
      {"2003^3 translations", cell + "BOX -1000 1000 -1000 1000 -1000 1000\n",
       "case.qvx, line 3: BOX limits beyond 1000 cells from the origin, or more than 8000 cells; the default box is used",
       standard, 5.64f},
      {"an edge of 65536", cell + "BOX 0 65536 0 1 0 1\n", "case.qvx, line 3: BOX limits beyond", standard, 5.64f},
      {"a limit of 2147483647 with MULTIPLE", "CELL 5 5 5 90 90 90 MULTIPLE\nBOX 0 2147483647 0 2 0 2\nATOM A C 0 0 0\n",
       "case.qvx, line 2: BOX limits beyond", standard, 5.0f},
      {"a molecule of 1800^3 cells", "MOLECULE\nATOM A C -900 -900 -900\nATOM B C 900 900 900\n",
       "case.qvx: the atoms of the molecule lie beyond 1000 cells", standard, 0.0f},
      {"an atom at 1e38", cell + "ATOM Cl1 CL 1e38 0 0\n",
       "case.qvx, line 3: ATOM coordinates beyond 1000 cells from the origin; the line adds nothing", standard, 5.64f},
      {"a moment of 1e38",
       cell + "{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0\nMATOM Na1 NA 0 0 0\nSKP 1 1 1e38 0 0 0 0 0 0\n}\n",
       "case.qvx, line 8: an SKP value beyond 1000; the term is left out", standard, 5.64f},
      {"a propagation vector of 1e38",
       cell + "{\nK 0 0 1e38\nSYMM x,y,z\nMSYM u,v,w,0\nMATOM Na1 NA 0 0 0\nSKP 1 1 1 0 0 0 0 0 0\n}\n",
       "case.qvx, line 4: a propagation vector beyond 100; 0 0 0 is used", standard, 5.64f},
      {"an operator's phase of Inf",
       cell + "{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,Inf\nMATOM Na1 NA 0 0 0\nSKP 1 1 1 0 0 0 0 0 0\n}\n",
       "magnetic atom Na1, term 1: MSYM operator 1 has a phase beyond 1000; the term is left out", standard, 5.64f},
      {"a length of 0", "CELL 0 5.64 5.64 90 90 90\nATOM Na1 NA 0 0 0\n",
       "case.qvx, line 1: The cell    0.0000    5.6400    5.6400   90.000   90.000   90.000 is no cell", standard, 10.0f},
      {"an angle of 1e-38", "CELL 5 5 5 1e-38 90 90\nATOM Na1 NA 0 0 0\n", "; a cube of 10 A is used", standard,
       10.0f},
      // A group symbol without the table's blanks is the group it spells;
      // one that names no group is said with its line (P 1 had been taken
      // without a word).
      {"a symbol without blanks", "CELL 5.64 5.64 5.64 90 90 90\nSPACEG Fm-3m\nATOM Na1 NA 0 0 0\n", "", standard,
       5.64f},
      {"a symbol that names no group", "CELL 5.64 5.64 5.64 90 90 90\nSPGR Fm-3mx\nATOM Na1 NA 0 0 0\n",
       "case.qvx, line 2: the space group Fm-3mx is refused (Neither a table symbol, with or without blanks, nor a "
       "Hall symbol); P 1 is used",
       standard, 5.64f},
      {"an empty file", "", "case.qvx: the file holds no structure", standard, 0.0f},
      {"noise", std::string("\x8f\x01zq\xff\n\x7f&%\xc3\x28", 11), "case.qvx: the file holds no structure", standard,
       0.0f},
  };
  const fs::path dir = scratch("bounds");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    klvr_test::write_file(dir / "case.qvx", c.text);
    const Snapshot s = read_model(dir / "case.qvx");
    const auto& messages = s.m.structure.read_messages;
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
      // Exactly one message: a fault must not set off others further down the file.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    EXPECT_EQ(*s.m.box_limits, c.box);
    // Fm-3m has 48 point operations and 4 centrings, 192 in all, which shows the symbol was really
    // resolved and not replaced by P 1. The check is tied to the row's name, so renaming the row
    // means changing it here too.
    if (std::string(c.name) == "a symbol without blanks") EXPECT_EQ(s.m.space_group->multiplicity, 192);
    // A row with a at 0 asks nothing of the cell.
    if (c.a > 0.0f) {
      ASSERT_TRUE(s.m.cell_display.has_value());
      EXPECT_FLOAT_EQ(s.m.cell_display->lengths(1), c.a);
      // The volume is derived from lengths and angles, so it shows a degenerate cell that the
      // first length alone would not.
      EXPECT_TRUE(std::isfinite(s.m.cell_display->volume));
    }
  }
  // A box set from the dialog beyond the bounds: a frame fills the default
  // box, and draws no multiple cells.
  set_box(-1000, 1000, -1000, 1000, -1000, 1000);
  // set_box does not go through the reader's check, so the bounds have to hold again where
  // translations are made. 64 is 4 along each axis, the count for the default box and not for the
  // limits just set.
  EXPECT_EQ(box_translations(1).size(), 64u);
  // As a float this limit is 2147483648, one more than a 32-bit integer can hold, so it must be
  // judged before any conversion. The 27 translations are 3 along each axis.
  set_box(0, 2147483647.0f, 0, 2, 0, 2);
  EXPECT_EQ(box_translations(0).size(), 27u);
  EXPECT_TRUE(multiple_cell_origins(*model().box_limits).empty());
}

TEST(StructureFile, AFailedSaveNamesTheFileAndWritesNothing) {
  const fs::path dir = scratch("failed_save");
  // A target that cannot take a file (a folder of that name), and one in a
  // folder that does not exist.
  fs::create_directories(dir / "taken.qvx");
  // A file inside the folder makes sure the failed save neither replaces nor empties it.
  klvr_test::write_file(dir / "taken.qvx" / "inside.txt", "kept\n");
  for (const fs::path& target : {dir / "taken.qvx", dir / "no_folder" / "new.qvx"}) {
    SCOPED_TRACE(target.string());
    reset_model();
    save_viewer_file(target.string(), identity_quaternion);
    EXPECT_TRUE(model().structure.file_error);
    // The message field holds 80 characters. The words before the path take 24, so a path longer
    // than 56 is cut, and the expected text is cut the same way. Both sides are trimmed because a
    // cut may end on a blank.
    EXPECT_EQ(model().structure.file_error_message.trimmed(),
              rt::trim((" Error opening the file " + target.string()).substr(0, 80)));
  }
  EXPECT_EQ(klvr_test::read_file(dir / "taken.qvx" / "inside.txt"), "kept\n");
  EXPECT_FALSE(fs::exists(dir / "no_folder"));
  // The one entry is the folder taken.qvx made above.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // no temporary left
  // A save that works leaves the earlier failure set, as the caller reads it.
  save_viewer_file((dir / "good.qvx").string(), identity_quaternion);
  // Callers that save more than once must therefore look at the flag with care: it tells of any
  // failure since it was last cleared, not of the latest save.
  EXPECT_TRUE(model().structure.file_error);
  EXPECT_TRUE(fs::exists(dir / "good.qvx"));
}

// Sites on special positions as the suite's writers put them: a keyword
// file's atom block by its writer (each coordinate rounded to its
// uncertainty: O1 0.1699(3) 0.3397(5) on the mirror of 6h in P 63/m m c)
// and the refinement's viewer file (five decimals). Each site has as many
// cell positions as gemmi counts operators that leave it where it is
// (O1 had 8, O2 on 12k 16).
TEST(StructureFile, SitesOfTheWritersTakeTheirSpecialPositions) {
  const fs::path dir = scratch("special_positions");
  // The position and, in sx, sy and sz, its uncertainties, which decide how many decimals the
  // keyword file's writer keeps.
  struct Site {
    const char* label;
    float x, y, z, sx, sy, sz;
  };
  // O1, O2 and O3 lie on mirrors where one coordinate is twice the other, and rounding breaks
  // this: 0.1699 doubled is 0.3398, but y is written as 0.3397. O4 is on a general position, so a
  // reader that pulled atoms onto symmetry elements too eagerly would give it too few sites.
  const Site sites[] = {{"Ba1", 1.0f / 3.0f, 2.0f / 3.0f, 0.75f, 0, 0, 0},
                        {"Fe1", 0, 0, 0, 0, 0, 0},
                        {"Fe2", 1.0f / 3.0f, 2.0f / 3.0f, 0.02752f, 0, 0, 0.00004f},
                        {"O1", 0.16987f, 0.33974f, 0.25f, 0.0003f, 0.0005f, 0},
                        {"O2", 0.15413f, 0.30826f, 0.05231f, 0.0002f, 0.0004f, 0.0001f},
                        {"O3", 0.33974f, 0.16987f, 0.25f, 0.0005f, 0.0003f, 0},
                        {"O4", 0.38134f, 0.05112f, 0.14321f, 0.0003f, 0.0003f, 0.0001f}};
  std::vector<klvr_test::Written_Site> written;
  std::string qvx = "CELL 5.8920 5.8920 23.1830 90 90 120\nSPGR P 63/m m c\n";
  for (const Site& c : sites) {
    // Works for the labels of this table alone: O by the first letter, Ba by its second, Fe for
    // the rest.
    const std::string element = c.label[0] == 'O' ? "O" : c.label[1] == 'a' ? "Ba" : "Fe";
    written.push_back({c.label, element, c.x, c.y, c.z, c.sx, c.sy, c.sz, 0.5f});
    // Five decimals bring their own mismatch: 1/3 and 2/3 become 0.33333 and 0.66667, and twice
    // the first is 0.66666.
    qvx += "ATOM " + std::string(c.label) + "  " + element + "  " + rt::fmt("(3f9.5)", c.x, c.y, c.z) + "\n";
  }
  const std::string block = klvr_test::written_atom_block(written, dir / "atoms.txt");
  // Makes sure the writer did round to the uncertainty; without that the keyword file would not
  // put the reader to the test.
  ASSERT_NE(block.find("0.1699(3)"), std::string::npos) << block;
  klvr_test::write_file(dir / "bafe.qzf",
                        "Title bafe\nCell 5.8920 5.8920 23.1830 90 90 120\nSpgr P 63/m m c\n" + block);
  klvr_test::write_file(dir / "bafe.qvx", qvx);
  for (const char* name : {"bafe.qzf", "bafe.qvx"}) {
    SCOPED_TRACE(name);
    // The expected counts come from a separate program reading the same file, so they do not
    // depend on the viewer's own symmetry code.
    const klvr_test::ProcessResult r = klvr_test::run_python(
        "tests/library/structure_files/oracles/structure_files_special_positions.py", {(dir / name).string(), "qzf"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, int> expected;
    for (const std::string& line : klvr_test::split_lines(r.out)) {
      std::istringstream in(line);
      std::string tag, label;
      in >> tag >> label;
      // Lines with another tag are passed over. The counts are kept by label, so the order of the
      // output does not matter.
      if (tag == "SITE") in >> expected[label];
    }
    // All seven labels must be there first, because looking up a missing one in the map below
    // would quietly add it with a count of 0.
    ASSERT_EQ(expected.size(), 7u) << r.out;
    const Snapshot s = read_model(dir / name);
    ASSERT_EQ(s.m.atoms.size(), 7u);
    for (const Viewer_Atom_Type& a : s.m.atoms)
      EXPECT_EQ(a.multiplicity, expected[std::string(a.label.trimmed())]) << a.label.trimmed();
  }
}
