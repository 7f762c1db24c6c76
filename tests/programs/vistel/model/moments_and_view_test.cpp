// The magnetic moments against a numpy evaluation of the Fourier sum, the
// trackball and the viewport, the shape settings, and the operations on
// the atom and bond lists.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "programs/vistel/model/vistel_model.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace vistel;

namespace {

Fourier_Term_Type term(int k, int msym, std::array<float, 6> coeff, float phase) {
  Fourier_Term_Type t;
  t.k_index = k;
  t.msym_index = msym;
  t.coeff = coeff;
  t.phase = phase;
  t.color = {1, 0, 0, 1};
  return t;
}

void expect_vec(const Vec3f& v, const Vec3f& w, float tol) {
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(v(i), w(i), tol) << i;
}

}  // namespace

// The two-k fixture of every keyword: an I lattice, two SYMM operators with
// two MSYM lines each, an atom given outside the cell with a term on each
// vector. Positions from the SYMM operators and the centrings, coefficients
// times exp(-2 pi i k.T), moments at lattice translations, all in numpy.
TEST(MagneticMoments, TwoPropagationVectorsAgainstNumpy) {
  reset_model();
  read_viewer_file(klvr_test::source_path("tests/programs/vistel/data/all_keywords.qvx").string());
  const Magnetic_Atom_Type& a = model().magnetic.atoms.at(0);
  ASSERT_EQ(a.positions.size(), 4u);
  ASSERT_EQ(a.terms.size(), 2u);
  const char* py = R"(import numpy as np, itertools
K=[np.array([0.5,0,0]),np.array([0,0,0.25])]
S=[(np.eye(3),np.zeros(3)),(np.diag([-1,1,-1]),np.array([0,0.5,0.5]))]
M=[[(np.eye(3),0.0),(-np.eye(3),0.5)],[(np.diag([-1,1,-1]),0.0),(np.diag([1,-1,1]),0.5)]]
C=[np.zeros(3),np.array([0.5,0.5,0.5])]
given=np.array([1.1,0.2,0.3]); xyz=given%1.0; d=xyz-given
terms=[(0,0,np.array([1,0,0])+1j*np.array([0,0.5,0]),0.1),(1,1,np.array([0,1,0])+0j,0.0)]
n=0
for c in C:
  for g,(R,t) in enumerate(S):
    y=R@xyz+t; x=(y+c)%1.0; T=x-y
    print('P',*x)
    for s,(k,m,coef,phase) in enumerate(terms):
      Mm,psi=M[g][m]
      at=(Mm@coef)*np.exp(-2j*np.pi*(K[k]@T+psi))
      for tr in itertools.product([-1,0,1],repeat=3):
        mom=np.real(at*np.exp(-2j*np.pi*(K[k]@np.array(tr)+phase+K[k]@d)))
        print('M',n+1,s,*tr,*mom)
    n+=1
)";
  const klvr_test::ProcessResult r = klvr_test::run_python_code(py);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::string tag;
  int positions = 0, moments = 0;
  while (in >> tag) {
    if (tag == "P") {
      Vec3f p;
      in >> p(1) >> p(2) >> p(3);
      expect_vec(a.positions[static_cast<std::size_t>(positions++)], p, 1e-5f);
    } else {
      int n, s;
      std::array<int, 3> t;
      Vec3f m;
      in >> n >> s >> t[0] >> t[1] >> t[2] >> m(1) >> m(2) >> m(3);
      SCOPED_TRACE("position " + std::to_string(n) + " term " + std::to_string(s));
      expect_vec(fourier_term_moment(a, a.terms[static_cast<std::size_t>(s)], n, t), m, 1e-5f);
      ++moments;
    }
  }
  EXPECT_EQ(positions, 4);
  EXPECT_EQ(moments, 4 * 2 * 27);
}

// The listing of the two-k fixture against its golden (the moments in it
// are those checked against numpy above); an atom outside the box lists
// its positions and no translation, one without terms a total of zeros.
TEST(MagneticMoments, TheListing) {
  reset_model();
  read_viewer_file(klvr_test::source_path("tests/programs/vistel/data/all_keywords.qvx").string());
  std::string text;
  for (const std::string& line : magnetic_moments_listing()) text += line + "\n";
  const auto golden = klvr_test::source_path("tests/programs/vistel/golden/moments_listing.txt");
  if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, text);
  EXPECT_EQ(text, klvr_test::read_file(golden));
  // The header's labels stand over the ends of their columns.
  const std::vector<std::string> lines = magnetic_moments_listing();
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Mtot") != std::string::npos; });
  ASSERT_NE(header, lines.end());
  EXPECT_EQ(header->find("m(a)") + 4, 65u);
  EXPECT_EQ(header->find("Mtot") + 4, 92u);
  set_box(0.91f, 0.92f, 0.91f, 0.92f, 0.91f, 0.92f);
  int positions = 0;
  for (const std::string& line : magnetic_moments_listing()) {
    EXPECT_NE(line.rfind(std::string(30, ' ') + "(", 0), 0u) << line;
    positions += line.size() == 27 && line[5] == '.';
  }
  EXPECT_EQ(positions, 8);  // two atoms of four positions each
  reset_model();
  EXPECT_EQ(magnetic_moments_listing(), std::vector<std::string>{"No moments found"});
  set_magnetic_symmetry('P', {Vec3f(0, 0, 0)}, {"x,y,z"}, {{"MSYM u,v,w,0.0"}});
  add_magnetic_atom("Fe1", "Fe", Vec3f(0.5f, 0.5f, 0.5f), {}, 1.0f, false, false, std::nullopt);
  const std::vector<std::string> none = magnetic_moments_listing();
  EXPECT_EQ(none.back(), std::string(56, ' ') + "    0.000    0.000    0.000    0.000");
}

TEST(MagneticMoments, TheEdgeCases) {
  reset_model();
  set_cell(Vec3f(4, 4, 4), Vec3f(90, 90, 90));
  set_magnetic_symmetry('I', {Vec3f(0.5f, 0, 0)}, {"x,y,z"}, {{"MSYM u,v,w,0.0"}});
  // Phase 1/4 with the real (1, 0, 0) and with the imaginary (1, 0, 0):
  // moments 0 and (1, 0, 0) at t = 0, the second (-1, 0, 0) one cell
  // along a.
  add_magnetic_atom("Fe1", "Fe", Vec3f(1.25f, -0.5f, 0), {term(1, 1, {1, 0, 0, 0, 0, 0}, 0.25f)}, 1.0f, false,
                    false, std::nullopt);
  add_magnetic_atom("Fe2", "Fe", Vec3f(0.25f, 0.5f, 0), {term(1, 1, {0, 0, 0, 1, 0, 0}, 0.25f)}, 1.0f, false,
                    false, std::nullopt);
  const auto& atoms = model().magnetic.atoms;
  ASSERT_EQ(atoms.size(), 2u);
  // Stored in the cell, the phase grown by k . (-1, 1, 0).
  expect_vec(atoms[0].xyz, Vec3f(0.25f, 0.5f, 0), 1e-6f);
  EXPECT_NEAR(atoms[0].terms[0].phase, 0.25f - 0.5f, 1e-6f);
  // The I centring: a second position at the first plus (1/2, 1/2, 1/2),
  // reduced, with its coefficient turned by exp(-2 pi i k.T).
  ASSERT_EQ(atoms[1].positions.size(), 2u);
  expect_vec(atoms[1].positions[1], Vec3f(0.75f, 0.0f, 0.5f), 1e-6f);
  // T = (1/2, -1/2, 1/2): a quarter turn takes i to 1.
  EXPECT_NEAR(atoms[1].terms[0].coeff_at[1][0].real(), 1.0f, 1e-6f);
  EXPECT_NEAR(atoms[1].terms[0].coeff_at[1][0].imag(), 0.0f, 1e-6f);
  expect_vec(fourier_term_moment(atoms[1], atoms[1].terms[0], 1, {0, 0, 0}), Vec3f(1, 0, 0), 1e-6f);
  expect_vec(fourier_term_moment(atoms[1], atoms[1].terms[0], 1, {1, 0, 0}), Vec3f(-1, 0, 0), 1e-6f);
  // Zero moments draw no arrow: Fe1's first position (phase 1/4 - 1/2
  // keeps its real coefficient off the real axis in every cell) and Fe2's
  // second.
  expect_vec(fourier_term_moment(atoms[0], atoms[0].terms[0], 1, {0, 0, 0}), Vec3f(0, 0, 0), 1e-6f);
  for (int n : {0, 1}) {
    const auto arrows = moment_arrows(atoms[static_cast<std::size_t>(n)]);
    EXPECT_EQ(arrows.size(), 2u);
    for (const Moment_Arrow& m : arrows) {
      EXPECT_EQ(m.position, 2 - n);
      EXPECT_NEAR(vector_norm(m.moment), 1.0f, 1e-5f);
    }
  }

  // A term naming no k vector or no MSYM line is left out, with a message.
  model().structure.read_messages.clear();
  add_magnetic_atom("Fe3", "Fe", Vec3f(0, 0, 0),
                    {term(2, 1, {1, 0, 0, 0, 0, 0}, 0), term(1, 3, {1, 0, 0, 0, 0, 0}, 0),
                     term(1, 1, {0, 0, 1, 0, 0, 0}, 0)},
                    1.0f, false, false, std::nullopt);
  EXPECT_EQ(atoms.back().terms.size(), 1u);
  ASSERT_EQ(model().structure.read_messages.size(), 2u);
  EXPECT_NE(model().structure.read_messages[0].find("Fe3, term 1: k vector 2"), std::string::npos);
  EXPECT_NE(model().structure.read_messages[1].find("term 2: MSYM operator 3"), std::string::npos);

  // The k-vector operations.
  replace_kvector(0, Vec3f(9, 9, 9));
  replace_kvector(2, Vec3f(9, 9, 9));
  expect_vec(model().magnetic.kvectors->at(0), Vec3f(0.5f, 0, 0), 0);
  delete_kvector(2);
  delete_kvector(1);
  ASSERT_TRUE(model().magnetic.kvectors.has_value());
  EXPECT_TRUE(model().magnetic.kvectors->empty());
  add_kvector(Vec3f(0, 0, 1));
  EXPECT_EQ(model().magnetic.kvectors->size(), 1u);
  clear_magnetic_symmetry();
  delete_kvector(1);  // no vectors at all: nothing
  add_kvector(Vec3f(0, 0, 0.5f));
  EXPECT_EQ(model().magnetic.kvectors->size(), 1u);

  // Without an envelope an edge is dropped.
  Magnetic_Atom_Options o;
  o.edge = true;
  add_magnetic_atom("Fe4", "Fe", Vec3f(0, 0, 0), {}, 1.0f, false, true, o);
  EXPECT_FALSE(atoms.back().edge);
  EXPECT_TRUE(moment_arrows(atoms.back()).empty());
}

// A real coefficient along c sweeps a line from -1/2 to 1/2 (scale 1).
TEST(MagneticMoments, TheEnvelopeOfARealCoefficientIsALine) {
  reset_model();
  set_cell(Vec3f(4, 4, 4), Vec3f(90, 90, 90));
  set_magnetic_symmetry('P', {Vec3f(0, 0, 0.5f)}, {"x,y,z"}, {{"MSYM u,v,w,0.0"}});
  Magnetic_Atom_Options o;
  o.envelope = true;
  add_magnetic_atom("Fe1", "Fe", Vec3f(0.5f, 0.5f, 0.5f), {term(1, 1, {0, 0, 1, 0, 0, 0}, 0)}, 1.0f, false, true, o);
  const std::vector<Vec3f> curve = envelope_curve(model().magnetic.atoms[0], 1);
  ASSERT_EQ(curve.size(), 201u);
  float lo = 1, hi = -1;
  for (const Vec3f& v : curve) {
    EXPECT_NEAR(v(1), 0, 1e-6f);
    EXPECT_NEAR(v(2), 0, 1e-6f);
    lo = std::min(lo, v(3));
    hi = std::max(hi, v(3));
  }
  EXPECT_NEAR(lo, -0.5f, 1e-5f);
  EXPECT_NEAR(hi, 0.5f, 1e-5f);
  // The arrow: 1 A along z.
  const auto arrows = moment_arrows(model().magnetic.atoms[0]);
  ASSERT_FALSE(arrows.empty());
  expect_vec(arrows[0].moment, Vec3f(0, 0, 1), 1e-6f);
}

TEST(View, TheTrackball) {
  // One step from the centre to the right edge: 112.5 x sqrt 2 degrees
  // about the screen's vertical.
  const auto centre = project_to_trackball(200, 200, 400, 400), edge = project_to_trackball(400, 200, 400, 400);
  EXPECT_EQ(centre, (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(edge, (std::array<float, 3>{1, 0, 0}));
  float angle;
  std::array<float, 3> axis;
  quat_to_axis_angle(trackball_rotation(centre, edge), angle, axis);
  EXPECT_NEAR(angle, 112.5 * std::sqrt(2.0), 0.01);
  EXPECT_NEAR(axis[1], 1.0f, 1e-6f);
  // The same path in 200 small steps: about 112.5 x pi / 2.
  Quaternion q = identity_quaternion;
  for (int x = 200; x < 400; ++x)
    q = quat_product(trackball_rotation(project_to_trackball(x, 200, 400, 400),
                                        project_to_trackball(x + 1, 200, 400, 400)),
                     q);
  quat_to_axis_angle(q, angle, axis);
  EXPECT_NEAR(angle, 112.5 * M_PI / 2, 0.5);
  // No move, and opposite points: no turn. Outside the area: the rim.
  EXPECT_EQ(trackball_rotation(centre, centre), identity_quaternion);
  EXPECT_EQ(trackball_rotation({1, 0, 0}, {-1, 0, 0}), identity_quaternion);
  EXPECT_EQ(project_to_trackball(-5, 900, 400, 400)[2], 0.0f);
}

TEST(View, TheSquareViewportAndTheShift) {
  reset_model();
  struct Case {
    int w, h;
    std::array<int32_t, 3> viewport;
  };
  // Taller than wide: side = height, lowered by half the difference.
  for (const Case& c : {Case{300, 500, {0, -100, 500}}, Case{500, 300, {0, -100, 500}}, Case{400, 400, {0, 0, 400}}}) {
    model().viewport_width = c.w;
    model().viewport_height = c.h;
    EXPECT_EQ(square_viewport(), c.viewport) << c.w << "x" << c.h;
  }
  translate_view(10, 10, 25, 4);  // screen y grows downward
  EXPECT_EQ(model().view_offset, (std::array<int32_t, 2>{15, 6}));
  model().viewport_width = model().viewport_height = 400;
  EXPECT_EQ(square_viewport(), (std::array<int32_t, 3>{15, 6, 400}));
}

TEST(Shapes, TheSetters) {
  reset_model();
  Quadric_Settings_Type& q = model().quadric;
  set_quadric_quality(5);
  set_quadric_quality(61);
  EXPECT_EQ(q.sphere_slices, 20);
  set_quadric_quality(6);
  EXPECT_EQ(q.sphere_slices, 6);
  set_quadric_quality(32);
  set_draft_quadric_quality();
  EXPECT_EQ(q.sphere_slices, 6);
  EXPECT_EQ(q.cylinder_slices, 2);
  restore_quadric_quality();  // the chosen quality, not 20
  EXPECT_EQ(q.sphere_slices, 32);
  EXPECT_EQ(q.cylinder_slices, 32);
  set_arrow_shaft_radius(4);
  EXPECT_FLOAT_EQ(static_cast<float>(q.shaft_radius), 0.07f);
  set_arrow_shaft_radius(10);
  set_arrow_head_radius(9);
  EXPECT_FLOAT_EQ(static_cast<float>(q.head_radius), 0.27f);
  set_arrow_head_radius(10);
  EXPECT_FLOAT_EQ(static_cast<float>(q.head_radius), 0.10f);
  set_arrow_head_length(30);
  EXPECT_FLOAT_EQ(static_cast<float>(q.shaft_length), 0.7f);
  set_arrow_head_length(96);
  EXPECT_FLOAT_EQ(static_cast<float>(q.shaft_length), 0.7f);
}

TEST(AtomList, TheOperations) {
  reset_model();
  set_box(-0.1f, 1.1f, -0.1f, 1.1f, -0.1f, 1.1f);
  add_atom("O1", "O ", Vec3f(0, 0, 0), 0.5f, 1.0f, false, std::nullopt);
  add_atom("H1", "H ", Vec3f(0.1f, 0, 0), 0.5f, 1.0f, false, std::nullopt);
  add_atom("D1", "D ", Vec3f(0.2f, 0, 0), 0.5f, 1.0f, false, std::nullopt);
  add_atom("Ho1", "Ho", Vec3f(0.3f, 0, 0), 0.5f, 1.0f, false, std::nullopt);
  // The origin of a primitive cell at the 8 corners of the box.
  EXPECT_EQ(atom_sphere_centres(model().atoms[0]).size(), 8u);
  set_hydrogen_hidden(true);
  EXPECT_EQ(get_atom(2).hidden, true);
  EXPECT_EQ(get_atom(3).hidden, true);
  EXPECT_EQ(get_atom(4).hidden, false);
  EXPECT_EQ(atom_name_list()[0], "O O1         ");
  EXPECT_EQ(atom_name_list().back(), "-New atom-   ");
  // Deleting the last atom: the next one goes after the new last.
  delete_atom(4);
  delete_atom(9);
  add_atom("N1", "N ", Vec3f(0.4f, 0, 0), 0.5f, 1.0f, false, std::nullopt);
  EXPECT_EQ(get_atom(4).label, rt::FixedText<10>("N1"));
  // A label alone compiles nothing.
  model().scene_changes.atoms = false;
  Atom_Changes label;
  label.label = "N2";
  set_atom(4, label);
  EXPECT_EQ(get_atom(4).label, rt::FixedText<10>("N2"));
  EXPECT_FALSE(model().scene_changes.atoms);
  // The table colour wins over a colour of the same call.
  Atom_Changes colour;
  colour.colour = Colour{0, 1, 0, 1};
  colour.colour_from_table = true;
  set_atom(1, colour);
  EXPECT_TRUE(get_atom(1).colour_from_table);
  EXPECT_EQ(get_atom(1).colour, element_colour("O "));
  const Atom_Fields none = get_atom(9);
  EXPECT_EQ(none.label, rt::FixedText<10>("???"));
  EXPECT_EQ(none.symbol, rt::FixedText<2>("??"));
  EXPECT_EQ(none.multiplicity, 0);
  EXPECT_TRUE(none.colour_from_table);
  // More atoms than the 300 of a fixed buffer.
  for (int i = 0; i < 400; ++i) add_atom("C" + std::to_string(i), "C ", Vec3f(0.5f, 0.5f, 0.5f), 0.5f, 1, false, {});
  EXPECT_EQ(atom_name_list().size(), 405u);
  EXPECT_EQ(atoms_with_symbol("C ").size(), 400u);
  // The null vector keeps its value.
  EXPECT_EQ(unit_vector(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));
}

TEST(BondList, TheOperations) {
  reset_model();
  set_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90));
  add_atom("Fe1", "Fe", Vec3f(0.5f, 0.5f, 0.5f), 0.5f, 1, false, {});
  add_atom("O1", "O ", Vec3f(0.7f, 0.5f, 0.5f), 0.5f, 1, false, {});
  // A rule naming no atom is kept, without bonds.
  add_bond_set_by_label("Xx1", "O1", 0, 3, 1, false, {});
  ASSERT_EQ(model().bond_sets.size(), 1u);
  EXPECT_TRUE(model().bond_sets[0].bonds.empty());
  delete_bond_set(1);
  add_bond_set_by_symbol("Fe", "O", 0, 3, 1, false, {});
  EXPECT_EQ(bond_name_list()[0], rt::ftext(22, "Fe--O"));
  EXPECT_EQ(bond_name_list()[1], rt::ftext(22, "-New bond-"));
  EXPECT_EQ(model().bond_sets[0].name_1, rt::FixedText<10>("Fe"));
  const Bond_Set_Fields none = get_bond_set(2);
  EXPECT_EQ(none.name_1, rt::FixedText<10>("???"));
  EXPECT_FLOAT_EQ(none.maximum, 2.0f);
  EXPECT_EQ(none.colour, (Colour{1, 1, 1, 1}));
  // Bond records past the 1,000 of a fixed buffer: 41 O and 25 C atoms
  // give 1025 pairs.
  for (int i = 0; i < 40; ++i)
    add_atom("O" + std::to_string(i + 2), "O ", Vec3f(0.01f * static_cast<float>(i), 0.1f, 0.1f), 0.5f, 1, false, {});
  for (int i = 0; i < 25; ++i)
    add_atom("C" + std::to_string(i + 1), "C ", Vec3f(0.01f * static_cast<float>(i), 0.2f, 0.1f), 0.5f, 1, false, {});
  add_bond_set_by_symbol("O", "C", 0, 1.5f, 1, false, {});
  EXPECT_EQ(bonds_between("O").size(), 41u * 25u);
  // A set of one label to itself serves no polyhedron.
  add_bond_set_by_label("Fe1", "Fe1", 0, 20, 1, false, {});
  EXPECT_TRUE(bonds_between("Fe1").empty());
  delete_bond_set(1);
  EXPECT_EQ(model().bond_sets.size(), 2u);
}
