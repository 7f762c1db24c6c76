// Angles, torsions and Euler matrices against gemmi and scipy; the neighbour
// searches against a brute force over gemmi's unit-cell sites; distance
// sigmas against double-precision finite differences.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/oracle.h"

namespace da = klvr_distances_angles;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

// A fixed stream of numbers in [lo, hi).
struct Stream {
  // Xorshift state. It must not be zero, because shifts and exclusive-ors turn zero into zero and
  // the stream would return lo forever. Each test declares its own Stream and so starts again from
  // this seed.
  uint64_t s = 88172645463325252ull;
  float next(float lo, float hi) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // The remainder runs from 0 to 1000002, so the fraction runs from 0 to about 0.999999. With lo
    // = -3 and hi = 3, a remainder of 0 gives -3.
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(s % 1000003) / 1000003.0);
  }
};

// Reading stops at the first token that is not a number, so a stray word in a script's output
// shortens the result. The geometry and sigma tests assert the size before they index into it.
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

klvr_test::ProcessResult oracle(const std::string& script, const std::string& input) {
  return klvr_test::run_python("tests/library/geometry/oracles/" + script, {}, input);
}

std::string text_of(const Vec3f& v) {
  char buf[96];
  // Nine significant digits identify a float uniquely, so the oracle starts from the same values
  // as the code under test. The leading blank separates the numbers from the keyword or vector
  // written before them.
  std::snprintf(buf, sizeof buf, " %.9g %.9g %.9g", v(1), v(2), v(3));
  return buf;
}

// --- Structures ------------------------------------------------------------

struct Site {
  std::string label;
  float x, y, z;
};

struct Crystal {
  std::string name;
  float a, b, c, alpha, beta, gamma;
  std::string group;
  std::vector<Site> sites;
  // Distance cutoff, handed to the oracle and to the searches alike; the shells are comparable
  // only if both use the same one.
  float dmax;
};

struct Built {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
};

Built build(const Crystal& k) {
  Built b;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(k.a, k.b, k.c), Vec3f(k.alpha, k.beta, k.gamma), b.cell);
  klvr_crystallographic_symmetry::set_spacegroup(k.group, b.spg);
  klvr_atom_lists::alloc_atom_site_list(static_cast<int>(k.sites.size()), b.atoms);
  for (std::size_t i = 0; i < k.sites.size(); ++i) {
    // Atoms in the list are numbered from 1, sites in the vector from 0. The shells are keyed by
    // the atom number.
    auto& at = b.atoms.atoms(static_cast<int>(i) + 1);
    at.label = k.sites[i].label;
    at.coords = Vec3f(k.sites[i].x, k.sites[i].y, k.sites[i].z);
    at.occupancy = 1.0f;
  }
  return b;
}

// Tests below pick entries by position: RutileOctahedron uses index 0 and
// CentreOffTheOriginSearchesAllOperators index 4. Add new crystals at the end.
const std::vector<Crystal> crystals = {
    {"rutile",
     4.5937f,
     4.5937f,
     2.9587f,
     90,
     90,
     90,
     "P 42/m n m",
     {{"Ti", 0, 0, 0}, {"O", 0.3048f, 0.3048f, 0}},
     3.2f},
    {"NaCl", 5.6402f, 5.6402f, 5.6402f, 90, 90, 90, "F m -3 m", {{"Na", 0, 0, 0}, {"Cl", 0.5f, 0.5f, 0.5f}}, 4.1f},
    {"P21c",
     5.12f,
     7.43f,
     6.05f,
     90,
     103.5f,
     90,
     "P 1 21/c 1",
     {{"Fe1", 0.12f, 0.23f, 0.34f}, {"O1", 0.41f, 0.07f, 0.18f}, {"O2", 0.0f, 0.5f, 0.0f}},
     3.6f},
    {"Fddd",
     5.8f,
     6.9f,
     8.3f,
     90,
     90,
     90,
     "F d d d:1",
     {{"S1", 0.11f, 0.22f, 0.33f}, {"S2", 0.125f, 0.125f, 0.5f}},
     3.5f},
    {"Pnnn", 6.0f, 7.0f, 8.0f, 90, 90, 90, "P n n n:1", {{"A", 0.1f, 0.2f, 0.3f}}, 4.0f},
    // Positions given outside the cell.
    {"outside",
     5.12f,
     7.43f,
     6.05f,
     90,
     103.5f,
     90,
     "P 1 21/c 1",
     {{"Fe1", 1.12f, -0.77f, 2.34f}, {"O1", 0.41f, 0.07f, -1.18f}},
     3.6f},
    {"triclinic", 4.1f, 5.3f, 3.2f, 75, 82, 101, "P -1", {{"C1", 0.2f, 0.3f, 0.1f}, {"N1", 0.7f, 0.6f, 0.45f}}, 4.5f},
};

// Neighbours per atom: distances sorted, and counts per partner atom.
struct Shell {
  // Sorted, because two searches may find the same neighbours in a different order. Sorting loses
  // which partner a distance belongs to, so the partners are counted separately.
  std::vector<double> d;
  std::map<int, int> per_partner;
};

std::map<int, Shell> oracle_shells(const Crystal& k) {
  // The default stream precision of six significant digits is enough for the values in the table:
  // 4.5937f is written as 4.5937.
  std::ostringstream in;
  in << k.a << " " << k.b << " " << k.c << " " << k.alpha << " " << k.beta << " " << k.gamma << "\n"
     << k.group << "\n"
     << k.dmax << "\n";
  for (const Site& s : k.sites) in << s.label << " " << s.x << " " << s.y << " " << s.z << "\n";
  const klvr_test::ProcessResult r = oracle("distances_neighbours.py", in.str());
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function has
  // to return one.
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<int, Shell> shells;
  const std::vector<double> v = numbers(r.out);
  // The output is a flat run of triples: atom, partner, distance. The triple 1 2 1.9485 appends
  // 1.9485 to the distances of atom 1 and adds one to its count for partner 2. The bound ignores
  // an incomplete triple at the end.
  for (std::size_t p = 0; p + 2 < v.size(); p += 3) {
    Shell& s = shells[static_cast<int>(v[p])];
    s.d.push_back(v[p + 2]);
    s.per_partner[static_cast<int>(v[p + 1])] += 1;
  }
  for (auto& [i, s] : shells) std::sort(s.d.begin(), s.d.end());
  return shells;
}

// Reads the global neighbour record, which each search fills anew, so call it after one search and
// before the next.
std::map<int, Shell> record_shells() {
  std::map<int, Shell> shells;
  const da::Atom_Neighbours_Type& an = da::atom_neighbours;
  for (int i = 1; i <= an.n_atoms; ++i) {
    Shell& s = shells[i];
    // The neighbour index comes first and the atom index second, both counted from 1.
    for (int m = 1; m <= an.n_neighbours(i); ++m) {
      s.d.push_back(an.neighbour_dist(m, i));
      s.per_partner[an.neighbour_atom(m, i)] += 1;
    }
    std::sort(s.d.begin(), s.d.end());
    // The oracle map has no key for an atom without neighbours, so an empty shell is removed here
    // to keep the two maps the same size.
    if (s.d.empty()) shells.erase(i);
  }
  return shells;
}

void expect_same_shells(const std::map<int, Shell>& got, const std::map<int, Shell>& want, const std::string& what) {
  // Equal sizes, together with finding each wanted atom below, prove that both maps hold the same
  // atoms. A fatal failure here leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (const auto& [i, w] : want) {
    const auto it = got.find(i);
    ASSERT_NE(it, got.end()) << what << " atom " << i;
    const Shell& g = it->second;
    EXPECT_EQ(g.per_partner, w.per_partner) << what << " atom " << i;
    // Must be fatal, because the loop below indexes both vectors with the same m.
    ASSERT_EQ(g.d.size(), w.d.size()) << what << " atom " << i;
    for (std::size_t m = 0; m < w.d.size(); ++m) EXPECT_NEAR(g.d[m], w.d[m], 1e-4) << what << " atom " << i;
  }
}

}  // namespace

// --- Angles and torsions ----------------------------------------------------

TEST(DistancesAnglesOracle, AnglesAndTorsionsAgreeWithGemmi) {
  Stream rnd;
  std::vector<std::array<Vec3f, 4>> pts;
  for (int c = 0; c < 40; ++c) {
    std::array<Vec3f, 4> p;
    for (auto& v : p) v = Vec3f(rnd.next(-3, 3), rnd.next(-3, 3), rnd.next(-3, 3));
    pts.push_back(p);
  }
  std::string input;
  for (const auto& p : pts) input += "angle" + text_of(p[0]) + text_of(p[1]) + text_of(p[2]) + "\n";
  // All torsions follow all angles, so with 40 point sets the angle of case c is v[c] and its
  // torsion is v[40 + c].
  for (const auto& p : pts) input += "torsion" + text_of(p[0]) + text_of(p[1]) + text_of(p[2]) + text_of(p[3]) + "\n";
  const klvr_test::ProcessResult r = oracle("distances_geometry.py", input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> v = numbers(r.out);
  ASSERT_EQ(v.size(), 2 * pts.size());
  for (std::size_t c = 0; c < pts.size(); ++c) {
    const auto& p = pts[c];
    // Both vectors start at the middle point p[1], which makes this the angle at p[1], as in the
    // oracle's three-point form.
    const Vec3f u(p[0](1) - p[1](1), p[0](2) - p[1](2), p[0](3) - p[1](3));
    const Vec3f w(p[2](1) - p[1](1), p[2](2) - p[1](2), p[2](3) - p[1](3));
    EXPECT_NEAR(da::angle_between_vectors(u, w), v[c], 2e-3) << "case " << c;
    // The suite's torsion sign is the opposite of the IUPAC (gemmi) one.
    double diff = da::torsion_from_points(p[0], p[1], p[2], p[3]) + v[pts.size() + c];
    // Opposite signs make the sum zero, except near 180 degrees, where both sides may land on the
    // same sign: 179.9999 + 179.9999 = 359.9998, which wraps to -0.0002.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    EXPECT_NEAR(diff, 0.0, 2e-3) << "case " << c;
  }
}

TEST(DistancesAnglesOracle, EulerMatrixAgreesWithScipyAndRoundTrips) {
  Stream rnd;
  std::vector<Vec3f> angles;
  // Theta stays a degree away from 0 and 180, where only a combination of phi and chi is
  // determined and the round trip could not recover both. Phi and chi stay clear of the jump at
  // 180 degrees, so they can be compared directly.
  for (int c = 0; c < 30; ++c) angles.emplace_back(rnd.next(-179, 179), rnd.next(1, 179), rnd.next(-179, 179));
  std::string input;
  for (const Vec3f& a : angles) input += "euler" + text_of(a) + "\n";
  const klvr_test::ProcessResult r = oracle("distances_geometry.py", input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> v = numbers(r.out);
  ASSERT_EQ(v.size(), 9 * angles.size());
  for (std::size_t c = 0; c < angles.size(); ++c) {
    const Vec3f& a = angles[c];
    const Mat3f m = da::euler_rotation_matrix(a(1), a(2), a(3), "D");
    // The oracle gives nine numbers per matrix, row by row: element (2, 3) of case 1 is v[9 + 3 +
    // 2] = v[14].
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), v[9 * c + 3 * (i - 1) + (j - 1)], 1e-6) << "case " << c;
    float phi = 0, theta = 0, chi = 0;
    // Resets the error state, so that the assertion after get_phithechi speaks for that call
    // alone.
    da::init_err_geometry();
    da::get_phithechi(m, phi, theta, chi, "D");
    ASSERT_FALSE(da::geometry_error);
    EXPECT_NEAR(phi, a(1), 5e-3) << "case " << c;
    EXPECT_NEAR(theta, a(2), 5e-3) << "case " << c;
    EXPECT_NEAR(chi, a(3), 5e-3) << "case " << c;
  }
}

// --- Neighbour searches -------------------------------------------------------

TEST(DistancesAnglesOracle, NeighbourSearchesEqualBruteForce) {
  for (const Crystal& k : crystals) {
    SCOPED_TRACE(k.name);
    Built b = build(k);
    ASSERT_FALSE(klvr_crystallographic_symmetry::symm_error) << klvr_crystallographic_symmetry::symm_error_message;
    const std::map<int, Shell> want = oracle_shells(k);

    da::distance_angle_listing(k.dmax, 0.0f, b.cell, b.spg, b.atoms);
    ASSERT_FALSE(da::geometry_error) << da::geometry_message;
    // Compare before the next search runs, since all three searches leave their result in the same
    // global record.
    expect_same_shells(record_shells(), want, "distance_angle_listing");

    da::write_restraints_file(k.dmax, 0.0f, b.cell, b.spg, b.atoms);
    ASSERT_FALSE(da::geometry_error) << da::geometry_message;
    expect_same_shells(record_shells(), want, "write_restraints_file");

    int32_t max_coor = 0;
    // Has to come before set_atom_neighbours: it allocates the record and gives back in max_coor
    // the capacity that the search is then passed.
    da::alloc_atom_neighbours(b.atoms.n_atoms, b.spg.multiplicity, k.dmax, max_coor);
    da::init_err_geometry();
    da::set_atom_neighbours(max_coor, k.dmax, b.cell, b.spg, b.atoms);
    ASSERT_FALSE(da::geometry_error) << da::geometry_message;
    expect_same_shells(record_shells(), want, "set_atom_neighbours");
  }
}

TEST(DistancesAnglesOracle, RutileOctahedron) {
  const Crystal& k = crystals[0];
  Built b = build(k);
  da::distance_angle_listing(2.5f, 0.0f, b.cell, b.spg, b.atoms);
  const da::Atom_Neighbours_Type& an = da::atom_neighbours;
  // Fatal, because the loop below reads exactly six neighbours.
  ASSERT_EQ(an.n_neighbours(1), 6);
  std::vector<float> d;
  for (int m = 1; m <= 6; ++m) d.push_back(an.neighbour_dist(m, 1));
  std::sort(d.begin(), d.end());
  // Four oxygens lie at fractional offsets (0.1952, 0.1952, 0.5) up to sign: 0.1952 * 4.5937 *
  // sqrt(2) = 1.2681 in the plane and 1.4794 along c give 1.9485. The other two lie in the plane
  // at 0.3048 * 4.5937 * sqrt(2) = 1.9801.
  for (int m = 0; m < 4; ++m) EXPECT_NEAR(d[static_cast<std::size_t>(m)], 1.9485f, 1e-4f);
  for (int m = 4; m < 6; ++m) EXPECT_NEAR(d[static_cast<std::size_t>(m)], 1.9801f, 1e-4f);
}

// An inversion centre off the origin: the operators combined with it are
// searched too, so the shortest contact (2.090) is found.
TEST(DistancesAnglesOracle, CentreOffTheOriginSearchesAllOperators) {
  Built b = build(crystals[4]);
  // Guards the premise of the test: code 0 stands for a centre that is not at the origin.
  ASSERT_EQ(b.spg.centre_code, 0);
  da::distance_angle_listing(4.0f, 0.0f, b.cell, b.spg, b.atoms);
  const da::Atom_Neighbours_Type& an = da::atom_neighbours;
  std::vector<float> d;
  for (int m = 1; m <= an.n_neighbours(1); ++m) d.push_back(an.neighbour_dist(m, 1));
  std::sort(d.begin(), d.end());
  // std::unique merges only adjacent entries, hence the sort before it. The tolerance joins
  // distances that differ by rounding and is far below the gaps between the three expected values.
  d.erase(std::unique(d.begin(), d.end(), [](float x, float y) { return std::fabs(x - y) < 1e-3f; }), d.end());
  ASSERT_EQ(d.size(), 3u);
  // The centre at (1/4, 1/4, 1/4) takes (0.1, 0.2, 0.3) to (0.4, 0.3, 0.2), offsets of 1.8, 0.7
  // and 0.8, so the distance is sqrt(4.37) = 2.090. The two longer contacts come from twofold axes
  // through the origin and would be found without the centre.
  EXPECT_NEAR(d[0], 2.090f, 1e-3f);
  EXPECT_NEAR(d[1], 3.046f, 1e-3f);
  EXPECT_NEAR(d[2], 3.418f, 1e-3f);
}

// --- Distance sigmas ---------------------------------------------------------

TEST(DistancesAnglesOracle, DistanceSigmaEqualsFiniteDifferences) {
  Stream rnd;
  struct Case {
    Vec3f cell, ang, scell, sang, x0, x1, s0, s1;
  };
  std::vector<Case> cases;
  for (int c = 0; c < 25; ++c) {
    Case k;
    k.cell = Vec3f(rnd.next(3, 12), rnd.next(3, 12), rnd.next(3, 12));
    // The first five cases have right angles, where the cosines vanish; the others are oblique.
    k.ang = c < 5 ? Vec3f(90, 90, 90) : Vec3f(rnd.next(70, 110), rnd.next(70, 110), rnd.next(70, 110));
    k.scell = Vec3f(rnd.next(0, 0.01f), rnd.next(0, 0.01f), rnd.next(0, 0.01f));
    // Every third case has no angle sigmas. Cases 0 and 3 therefore combine right angles with
    // exact angles, while 1, 2 and 4 have right angles with sigmas.
    k.sang = c % 3 == 0 ? Vec3f(0, 0, 0) : Vec3f(rnd.next(0, 0.1f), rnd.next(0, 0.1f), rnd.next(0, 0.1f));
    k.x0 = Vec3f(rnd.next(-0.5f, 1), rnd.next(-0.5f, 1), rnd.next(-0.5f, 1));
    k.x1 = Vec3f(rnd.next(-0.5f, 1), rnd.next(-0.5f, 1), rnd.next(-0.5f, 1));
    k.s0 = Vec3f(rnd.next(0, 0.002f), rnd.next(0, 0.002f), rnd.next(0, 0.002f));
    k.s1 = Vec3f(rnd.next(0, 0.002f), rnd.next(0, 0.002f), rnd.next(0, 0.002f));
    cases.push_back(k);
  }
  std::string input;
  // One line of 24 numbers per case, the vectors in the order in which Case declares them. The
  // script answers with two numbers, the distance and its sigma.
  for (const Case& k : cases)
    input += text_of(k.cell) + text_of(k.ang) + text_of(k.scell) + text_of(k.sang) + text_of(k.x0) + text_of(k.x1) +
             text_of(k.s0) + text_of(k.s1) + "\n";
  const klvr_test::ProcessResult r = oracle("distances_sigma.py", input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> v = numbers(r.out);
  ASSERT_EQ(v.size(), 2 * cases.size());
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    klvr_crystal_metrics::Cell_Type cell;
    // Both Cartesian frames: the derivatives follow the cell's own.
    const std::optional<std::string_view> frame = c % 2 == 0 ? std::nullopt : std::optional<std::string_view>("A");
    klvr_crystal_metrics::set_crystal_cell(k.cell, k.ang, cell, frame, k.scell, k.sang);
    da::Orth_Derivatives deriv;
    // The frame is taken from the cell and not from the variable above, which is empty in even
    // cases.
    klvr_crystal_metrics::get_deriv_orth_cell(cell, deriv, cell.frame_code.view());
    float d = 0, sd = 0;
    da::distance_with_sigma(cell, deriv, k.x0, k.x1, k.s0, k.s1, d, sd);
    // Tolerances are relative: a distance of 8 may be off by 0.00008, and a sigma of 0.01 by
    // 0.00001.
    EXPECT_NEAR(d, v[2 * c], 1e-5 * v[2 * c]) << "case " << c;
    EXPECT_NEAR(sd, v[2 * c + 1], 1e-3 * v[2 * c + 1]) << "case " << c;
  }
}
