// The convex hulls of the coordination polyhedra against scipy's
// ConvexHull: the planes of the faces, area and volume, the orientation of
// every face, and the lines drawn between facets.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "programs/vistel/model/vistel_model.h"
#include "tests/support/oracle.h"

using namespace vistel;

namespace {

// Nine significant digits bring a float back unchanged, so Python works on exactly the values
// chull3D was given. Vec3f is indexed from 1, and the point (1, 0.5, 0) becomes "[1,0.5,0],";
// Python accepts the trailing comma.
std::string py_points(const std::vector<Vec3f>& p) {
  std::ostringstream s;
  s.precision(9);
  s << "np.array([";
  for (const Vec3f& v : p) s << "[" << v(1) << "," << v(2) << "," << v(3) << "],";
  s << "],dtype=float)";
  return s.str();
}

// Runs the checks in Python; prints nothing when all hold.
std::string check_against_scipy(const std::vector<Vec3f>& points, const Hull_Result& h) {
  // Faces and edges are flattened to plain point lists and regrouped by the reshape calls in
  // Python: 12 faces become 36 rows, then an array of 12 x 3 x 3. The order of the corners
  // survives, and the orientation check relies on it.
  std::vector<Vec3f> corners, ends;
  for (const auto& f : h.faces) corners.insert(corners.end(), f.begin(), f.end());
  for (const auto& e : h.edges) ends.insert(ends.end(), e.begin(), e.end());
  // Planes are compared as sets rounded to three decimals, so coplanar triangles collapse to one
  // entry and either diagonal of a square face passes: a cube's 12 triangles give 6 planes. The
  // volume sums signed tetrahedra from the mean of the hull's vertices, which lies inside, so a
  // face turned inward lowers it. Edge ends are sorted, which makes the direction of drawing
  // irrelevant.
  std::ostringstream code;
  code << "import numpy as np\nfrom scipy.spatial import ConvexHull\n"
       << "P=" << py_points(points) << "\nF=" << py_points(corners) << ".reshape(-1,3,3)\n"
       << "E=" << py_points(ends) << ".reshape(-1,2,3)\n"
       << R"(h=ConvexHull(P)
out=[]
def planes(eq):
    s=set()
    for e in eq: s.add(tuple(np.round(e/np.linalg.norm(e[:3]),3)+0.0))
    return s
n=np.cross(F[:,1]-F[:,0],F[:,2]-F[:,0]); nl=np.linalg.norm(n,axis=1)
mine=np.hstack([n/nl[:,None],(-(n*F[:,0]).sum(1)/nl)[:,None]])
if planes(mine)!=planes(h.equations): out.append('planes %s vs %s'%(sorted(planes(mine)),sorted(planes(h.equations))))
if abs(nl.sum()/2-h.area)>1e-4*max(1,h.area): out.append('area %g vs %g'%(nl.sum()/2,h.area))
c=P[h.vertices].mean(0)
vol=sum(np.dot(f[0]-c,np.cross(f[1]-c,f[2]-c))/6 for f in F)
if abs(vol-h.volume)>1e-4*max(1,h.volume): out.append('volume %g vs %g'%(vol,h.volume))
for f,m in zip(F,n):
    if np.dot(m,f[0]-c)<=0: out.append('face %s turns inward'%f.tolist())
# Edges of the hull between facets of different planes (unit normals that
# differ by more than 0.01 in a component, the tolerance of the drawing).
eq=h.equations; key=lambda v: tuple(np.round(v,5))
adj={}
for s,e in zip(h.simplices,eq):
    for i in range(3):
        a,b=sorted([key(P[s[i]]),key(P[s[(i+1)%3]])]); adj.setdefault((a,b),[]).append(e)
want=set(k for k,v in adj.items() if len(v)==2 and np.abs(v[0][:3]-v[1][:3]).max()>0.01)
got=set(tuple(sorted([key(e[0]),key(e[1])])) for e in E)
if len(got)!=len(E): out.append('an edge drawn twice')
if want!=got: out.append('edges: %d expected, %d drawn, differing %s'%(len(want),len(got),sorted(want^got)[:4]))
import sys; sys.stdout.write('\n'.join(out))
)";
  // A Python failure must return text: an empty string means agreement, so a missing scipy would
  // otherwise pass as a match.
  const klvr_test::ProcessResult r = klvr_test::run_python_code(code.str());
  if (r.status != 0) return "python failed: " + r.err;
  return r.out;
}

// Cross product of the two sides leaving t[0]. Its length is twice the triangle's area and its
// direction follows the winding: (0,0,0), (1,0,0), (1,1,0) gives (0,0,1), an area of 0.5.
Vec3f face_normal(const std::array<Vec3f, 3>& t) {
  const float ux = t[1](1) - t[0](1), uy = t[1](2) - t[0](2), uz = t[1](3) - t[0](3);
  const float vx = t[2](1) - t[0](1), vy = t[2](2) - t[0](2), vz = t[2](3) - t[0](3);
  return Vec3f(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
}

// The three low bits of i choose x, y and z, so i = 5 (binary 101) is the corner (side, 0, side).
std::vector<Vec3f> cube(float side) {
  std::vector<Vec3f> p;
  for (int i = 0; i < 8; ++i)
    p.push_back(Vec3f(side * static_cast<float>(i & 1), side * static_cast<float>(i >> 1 & 1),
                      side * static_cast<float>(i >> 2 & 1)));
  return p;
}

std::vector<Vec3f> octahedron() {
  return {Vec3f(2, 0, 0), Vec3f(-2, 0, 0), Vec3f(0, 2, 0), Vec3f(0, -2, 0), Vec3f(0, 0, 2), Vec3f(0, 0, -2)};
}

}  // namespace

TEST(ConvexHull, ShapesAgainstScipy) {
  struct Case {
    const char* name;
    std::vector<Vec3f> points;
    std::size_t faces, edges;  // 0: as scipy finds them
  };
  // Faces are counted as triangles, two to each square of the cube, while the edges leave out the
  // diagonals between coplanar triangles; hence 12 and 12.
  std::vector<Case> cases{{"octahedron", octahedron(), 8, 12}, {"cube", cube(1.0f), 12, 12}};
  // A cube with points on its faces and on its edges, and one inside.
  std::vector<Vec3f> dressed = cube(2.0f);
  // Five of these lie within faces, (1,0,0) halves an edge and (1,1,1) is the centre. The number
  // of triangles depends on how the faces are divided, so it is left at 0, but the outline must
  // still have 12 edges.
  for (const Vec3f& v : {Vec3f(1, 1, 0), Vec3f(1, 1, 2), Vec3f(0, 1, 1), Vec3f(2, 0.5f, 1.5f), Vec3f(1, 0, 0),
                         Vec3f(1, 1, 1), Vec3f(0.25f, 2, 0.75f)})
    dressed.push_back(v);
  cases.push_back({"cube with points on its faces", dressed, 0, 12});
  // Octahedra as the polyhedra of a structure: the centre's ligands in an
  // order of the bond search, with a repeat.
  std::vector<Vec3f> ligands = octahedron();
  // The repeat goes in at index 3, ahead of its twin, which moves to index 5. Seven points must
  // still give the 8 faces and 12 edges of six.
  ligands.insert(ligands.begin() + 3, Vec3f(0, 0, 2));
  cases.push_back({"octahedron with a repeated vertex", ligands, 8, 12});
  std::mt19937 random(20261229);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  // The integer division n / 5 adds no extra points for 4, one repeat and one inner point for 9,
  // and 40 of each for 200, making 280.
  for (int n : {4, 5, 9, 30, 200}) {
    std::vector<Vec3f> p;
    for (int i = 0; i < n; ++i) p.push_back(Vec3f(uniform(random), uniform(random), uniform(random)));
    // Repeats and points well inside.
    for (int i = 0; i < n / 5; ++i) p.push_back(p[static_cast<std::size_t>(i)]);
    for (int i = 0; i < n / 5; ++i)
      p.push_back(Vec3f(0.05f * uniform(random), 0.05f * uniform(random), 0.05f * uniform(random)));
    cases.push_back({"random", p, 0, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.points.size()));
    const Hull_Result h = chull3D(c.points);
    EXPECT_FALSE(h.error) << h.message;
    EXPECT_EQ(h.message, "No error in chull3D");
    if (c.faces) {
      EXPECT_EQ(h.faces.size(), c.faces);
    }
    if (c.edges) {
      EXPECT_EQ(h.edges.size(), c.edges);
    }
    // Comparing with the empty string, rather than testing for emptiness, makes a failure print
    // the list of differences.
    EXPECT_EQ(check_against_scipy(c.points, h), "");
  }
}

// Four ligands in a plane (square-planar CuO4, PtCl4) draw their square, not
// the triangle of the first three; the flat figure is seen from both sides
// and outlined.
TEST(ConvexHull, AFlatSetIsItsPolygon) {
  const std::vector<Vec3f> square{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0)};
  // A tilted hexagon with a point inside and one on an edge.
  std::vector<Vec3f> hexagon;
  // Steps of 60 degrees on a circle of radius 2 in x and y; z is a quarter of x at each corner,
  // which keeps all six in one tilted plane.
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 1.0471976f;
    hexagon.push_back(Vec3f(2.0f * std::cos(a), 2.0f * std::sin(a), 0.5f * std::cos(a)));
  }
  // Also in the plane, since 0.025 is a quarter of 0.1. Neither this point nor the midpoint added
  // next may become a corner: 8 points, 6 corners.
  hexagon.push_back(Vec3f(0.1f, 0.2f, 0.025f));
  hexagon.push_back(Vec3f((hexagon[0](1) + hexagon[1](1)) / 2, (hexagon[0](2) + hexagon[1](2)) / 2,
                          (hexagon[0](3) + hexagon[1](3)) / 2));
  struct Case {
    const char* name;
    std::vector<Vec3f> points;
    std::size_t corners;
  };
  for (const Case& c : {Case{"square", square, 4}, Case{"hexagon", hexagon, 6}}) {
    SCOPED_TRACE(c.name);
    const Hull_Result h = chull3D(c.points);
    // A flat set raises the error flag and still returns faces and edges, so the flag alone does
    // not mean that there is nothing to draw.
    EXPECT_TRUE(h.error);
    EXPECT_EQ(h.message, "The Hull is coplanar.");
    // A polygon of n corners splits into n - 2 triangles, doubled for the two sides: 4 for the
    // square, 8 for the hexagon. The assertion stops the test before the loop below reads faces in
    // pairs.
    ASSERT_EQ(h.faces.size(), 2 * (c.corners - 2));
    EXPECT_EQ(h.edges.size(), c.corners);
    // The area of one side against scipy's 2-D hull of the plane's
    // coordinates; the two sides face opposite ways.
    double area = 0;
    // The sides alternate, a front triangle at f and its back at f + 1, so stepping by two sums
    // one side only.
    for (std::size_t f = 0; f < h.faces.size(); f += 2) {
      const auto& t = h.faces[f];
      const Vec3f n = face_normal(t);
      area += vector_norm(n) / 2;
      const Vec3f back = face_normal(h.faces[f + 1]);
      EXPECT_LT(dot_product(n, back), 0.0f);
    }
    // u and v are unit vectors spanning the plane of the first three points, which therefore must
    // not be collinear. For a 2-D hull scipy's volume is the enclosed area.
    std::ostringstream code;
    code << "import numpy as np\nfrom scipy.spatial import ConvexHull\nP=" << py_points(c.points) << "\n"
         << "u=P[1]-P[0]; n=np.cross(u,P[2]-P[0]); u/=np.linalg.norm(u); v=np.cross(n/np.linalg.norm(n),u)\n"
         << "Q=np.array([[np.dot(p-P[0],u),np.dot(p-P[0],v)] for p in P])\nprint(ConvexHull(Q).volume)\n";
    const klvr_test::ProcessResult r = klvr_test::run_python_code(code.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(area, std::stod(r.out), 1e-4);
  }
}

TEST(ConvexHull, TooFewOrCollinearPointsDrawNothing) {
  struct Case {
    std::vector<Vec3f> points;
    const char* message;
  };
  // The five points on one line pass the count check and so reach the collinearity check. The
  // leading space in the first message is part of the compared text.
  const Case cases[] = {
      {{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0)}, " At least 4 points are required for 3D convex Hull"},
      {{}, " At least 4 points are required for 3D convex Hull"},
      {{Vec3f(0, 0, 0), Vec3f(1, 1, 1), Vec3f(2, 2, 2), Vec3f(3, 3, 3), Vec3f(-1, -1, -1)}, "All points are colinear."},
  };
  for (const Case& c : cases) {
    const Hull_Result h = chull3D(c.points);
    EXPECT_TRUE(h.error);
    EXPECT_EQ(h.message, c.message);
    EXPECT_TRUE(h.faces.empty());
    EXPECT_TRUE(h.edges.empty());
  }
}
