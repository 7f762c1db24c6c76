// The model store drawn with fixed-function OpenGL and GLU; the 3-D texts
// from Qt's glyph outlines, tessellated by GLU and extruded.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/gui/gl_model.h"

namespace gui {

namespace {

// Marks in the feedback buffer before what follows: one polygon of the
// model (facet or quad), however many pieces the driver cuts it into; or
// polygons each on its own (the triangles of the texts).
constexpr GLfloat whole_piece = 1.0f, single_polygons = 0.0f;

// Red sits in the lowest byte of the input, so 0x0000ff gives (1, 0, 0, 1) and 0xff0000 is blue.
// The colours that projected() packs run the other way round, with red in the high byte.
void rgb_colour(std::int32_t rgb, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>(rgb & 255) / 255.0f;
  out[1] = static_cast<GLfloat>((rgb >> 8) & 255) / 255.0f;
  out[2] = static_cast<GLfloat>((rgb >> 16) & 255) / 255.0f;
  out[3] = 1.0f;
}

// Material numbers count from 1. Any number outside the table, 0 included, gives a middle grey,
// which reads the same in either byte order.
std::int32_t material_rgb(const W3dModel& m, int n) {
  if (n < 1 || n > static_cast<int>(m.materials.size())) return 0x808080;
  return m.materials[static_cast<std::size_t>(n - 1)];
}

// The material as the lit colour (ambient and diffuse) and as glColor.
void use_material(const W3dModel& m, int n) {
  GLfloat c[4];
  rgb_colour(material_rgb(m, n), c);
  // Both are set because lighting reads the material and unlit drawing reads the current colour.
  // The caller need not know which of the two is in force.
  glColor4fv(c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

// The cross product of b - a and c - a, scaled to length 1; it points to the side from which a, b,
// c run anticlockwise. With a = (0,0,0), b = (1,0,0), c = (0,1,0) it is (0,0,1).
std::array<float, 3> normal_of(const W3dPoint& a, const W3dPoint& b, const W3dPoint& c) {
  const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  std::array<float, 3> n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Three points on one line give the zero vector, which is returned as it is rather than divided
  // by zero.
  if (l > 0.0f)
    for (float& x : n) x /= l;
  return n;
}

// The facet's normal by Newell's sum (any planar or nearly planar polygon).
std::array<float, 3> facet_normal(const W3dModel& m, const W3dFacet& f) {
  // The sum's length is twice the polygon's area: the unit square (0,0), (1,0), (1,1), (0,1) at z
  // = 0 adds up to (0, 0, 2) and becomes (0, 0, 1). Vertex numbers count from 1 and must lie
  // within m.vertices.
  std::array<float, 3> n{0.0f, 0.0f, 0.0f};
  const std::size_t k = f.vertices.size();
  for (std::size_t i = 0; i < k; ++i) {
    const W3dPoint& a = m.vertices[static_cast<std::size_t>(f.vertices[i] - 1)];
    const W3dPoint& b = m.vertices[static_cast<std::size_t>(f.vertices[(i + 1) % k] - 1)];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l > 0.0f)
    for (float& x : n) x /= l;
  return n;
}

// Flat lighting gives each facet one normal, smooth lighting gives each vertex its own, and unlit
// drawing sends none. With material_colours false the current glColor stays in force, which is how
// draw_model paints all facets in the background or edge colour.
void draw_facets(const W3dModel& m, bool lit, bool smooth, bool material_colours) {
  std::vector<std::array<float, 3>> vn;
  std::vector<std::array<float, 3>> fn(m.facets.size());
  for (std::size_t i = 0; i < m.facets.size(); ++i) fn[i] = facet_normal(m, m.facets[i]);
  if (lit && smooth) {
    vn.assign(m.vertices.size(), {0.0f, 0.0f, 0.0f});
    // Each facet adds its unit normal to all its vertices, so a small facet weighs as much as a
    // large one. The sums are brought back to length 1 below; a vertex used by no facet keeps the
    // zero vector.
    for (std::size_t i = 0; i < m.facets.size(); ++i)
      for (int v : m.facets[i].vertices)
        for (int c = 0; c < 3; ++c) vn[static_cast<std::size_t>(v - 1)][c] += fn[i][c];
    for (auto& n : vn) {
      const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (l > 0.0f)
        for (float& x : n) x /= l;
    }
  }
  int current = -1;
  for (std::size_t i = 0; i < m.facets.size(); ++i) {
    const W3dFacet& f = m.facets[i];
    // Facets in a row with the same material share one change of state.
    if (material_colours && f.material != current) {
      current = f.material;
      use_material(m, current);
    }
    // The mark must stand outside glBegin and glEnd. It reaches the buffer in feedback mode only
    // and does nothing in ordinary rendering, so the same drawing code serves both.
    glPassThrough(whole_piece);
    glBegin(GL_POLYGON);
    // A normal stays current until the next one, so a single call covers the whole facet.
    if (lit && !smooth) glNormal3fv(fn[i].data());
    for (int v : f.vertices) {
      if (lit && smooth) glNormal3fv(vn[static_cast<std::size_t>(v - 1)].data());
      glVertex3fv(m.vertices[static_cast<std::size_t>(v - 1)].data());
    }
    glEnd();
  }
}

void draw_solid(const W3dModel& m, const W3dSolid& s) {
  use_material(m, s.material);
  for (const auto& q : w3d_solid_quads(s)) {
    glPassThrough(whole_piece);
    glBegin(GL_QUADS);
    // The first three corners settle the normal for the whole quad, which is therefore taken to be
    // flat.
    glNormal3fv(normal_of(q[0], q[1], q[2]).data());
    for (const W3dPoint& p : q) glVertex3fv(p.data());
    glEnd();
  }
}

// GLU tessellator callbacks (the face's z is set before each use).
void GLAPIENTRY tess_begin(GLenum type) { glBegin(type); }
void GLAPIENTRY tess_end() { glEnd(); }
void GLAPIENTRY tess_vertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
// Where tess_combine stores the points GLU makes where contours cross. draw_text points it at a
// local vector for the time of the tessellation; it is null otherwise, so only one text can be
// tessellated at a time.
std::vector<std::array<GLdouble, 3>>* tess_extra = nullptr;
void GLAPIENTRY tess_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
  // GLU keeps the address handed back and passes it to tess_vertex later, so the stored point must
  // not move before the polygon is finished.
  tess_extra->push_back({coords[0], coords[1], coords[2]});
  *out = tess_extra->back().data();
}

// Builds the text as outlines 100 units high with the baseline at y = 0, then draws two
// tessellated faces and a wall of quads along every outline. The scaling further down turns those
// units into character cells.
void draw_text(const W3dModel& m, const W3dText& t) {
  QFont font("Sans");
  font.setPixelSize(100);
  QPainterPath path;
  const QString text = QString::fromStdString(t.text);
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(text);
  // The lower bound keeps the scale factor 1 / cell_width finite.
  const double cell_width = std::max(1.0, metrics.averageCharWidth());
  // The text's origin is its anchor point: a width of 250 starts at 0 when left aligned, at -125
  // when centred and at -250 when right aligned.
  double x0 = 0.0;
  if (t.align == W3dAlign::centre) x0 = -width / 2.0;
  if (t.align == W3dAlign::right) x0 = -width;
  path.addText(x0, 0.0, font, text);
  const QList<QPolygonF> loops = path.toSubpathPolygons();
  // A text without outlines, such as one of spaces, leaves here before the matrix is pushed, so
  // push and pop stay paired.
  if (loops.isEmpty()) return;
  use_material(m, t.material);
  // From here on each triangle and side quad counts as a polygon of its own in the feedback, and
  // no joining is tried.
  glPassThrough(single_polygons);
  glPushMatrix();
  // The matrix multiplied last acts first: points are scaled to character cells, and then the
  // text's own transform places them.
  glMultMatrixd(t.transform.data());
  // A character cell of 1 x 1 x 1 (the average advance, the font's
  // height, a depth of the height), y up.
  glScaled(1.0 / cell_width, -0.01, 0.01);
  // In outline units; the z scale of 0.01 makes it 1.
  constexpr double depth = 100.0;
  std::vector<std::array<GLdouble, 3>> extra;
  // Room set aside in advance keeps earlier points in place while GLU holds their addresses. Both
  // faces add to the same vector, so the 4096 places serve the two together.
  extra.reserve(4096);
  tess_extra = &extra;
  std::vector<std::vector<std::array<GLdouble, 3>>> pts;
  for (const QPolygonF& loop : loops) {
    std::vector<std::array<GLdouble, 3>> l;
    for (const QPointF& p : loop) l.push_back({p.x(), p.y(), 0.0});
    // The tessellator closes a contour itself. A repeated closing point would also give a side
    // quad of no width, with a zero normal.
    if (l.size() > 1 && l.front() == l.back()) l.pop_back();
    pts.push_back(std::move(l));
  }
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(tess_begin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(tess_end));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(tess_vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<void(GLAPIENTRY*)()>(tess_combine));
  // With the odd rule a point inside two nested loops is outside the glyph, so the hole of an "O"
  // stays open whichever way its loops run.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  for (double z : {0.0, depth}) {
    // The tessellator gets the addresses of these same points and hands them to tess_vertex, so
    // changing z in place moves the whole face.
    for (auto& l : pts)
      for (auto& p : l) p[2] = z;
    glNormal3d(0.0, 0.0, z > 0.0 ? -1.0 : 1.0);  // the y flip mirrors the normals
    gluTessBeginPolygon(tess, nullptr);
    for (auto& l : pts) {
      gluTessBeginContour(tess);
      for (auto& p : l) gluTessVertex(tess, p.data(), p.data());
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
  }
  gluDeleteTess(tess);
  tess_extra = nullptr;
  // The walls use only x and y of the points; the z left over from the second face does not
  // matter.
  glBegin(GL_QUADS);
  for (const auto& l : pts)
    for (std::size_t i = 0; i < l.size(); ++i) {
      const auto& a = l[i];
      const auto& b = l[(i + 1) % l.size()];
      // The edge turned by a quarter in the plane of the text: from (0,0) to (10,0) it gives (0,
      // -10, 0). Its length is that of the edge, which GL_NORMALIZE evens out.
      glNormal3d(b[1] - a[1], a[0] - b[0], 0.0);
      glVertex3d(a[0], a[1], 0.0);
      glVertex3d(b[0], b[1], 0.0);
      glVertex3d(b[0], b[1], depth);
      glVertex3d(a[0], a[1], depth);
    }
  glEnd();
  glPopMatrix();
}

}  // namespace

namespace {

// The view's projection, observer, light and states, for drawing and for
// the feedback alike.
void set_up_view(const W3dView& v) {
  glViewport(0, 0, v.width, v.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(v.fovy, static_cast<double>(v.width) / std::max(1, v.height), v.znear, v.zfar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(v.observer[0], v.observer[1], v.observer[2], 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets a later drawing at the same depth show over an earlier one.
  glDepthFunc(GL_LEQUAL);
  // Facets are drawn whichever way their corners run; the two-sided light model below lights their
  // back faces too.
  glDisable(GL_CULL_FACE);
  // Needed because draw_text scales its matrix unevenly and sends normals that are not of length
  // 1.
  glEnable(GL_NORMALIZE);
  const GLfloat pos[4] = {v.light[0], v.light[1], v.light[2], 1.0f};
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // GL transforms the position by the modelview matrix of this moment, so it must follow gluLookAt
  // for the light to stay fixed in the model's space. The fourth value 1 makes it a lamp at a
  // point, not a direction.
  glLightfv(GL_LIGHT0, GL_POSITION, pos);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  glShadeModel(v.mode == 3 ? GL_FLAT : GL_SMOOTH);
  // Modes from 3 up are lit: 3 with one shade per facet, higher ones smoothly.
  if (v.mode >= 3) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
  } else {
    glDisable(GL_LIGHTING);
  }
}

// Mode 0 and below draws the edges alone, mode 1 the edges with hidden ones covered, mode 2 plain
// material colours, mode 3 flat and mode 4 and above smooth lighting. Solids and texts are filled
// in every mode.
void draw_model(const W3dModel& m, const W3dView& v) {
  GLfloat bg[4], edge[4];
  rgb_colour(v.background_rgb, bg);
  rgb_colour(v.edge_rgb, edge);
  const bool lit = v.mode >= 3;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (v.mode <= 1) {
    if (v.mode == 1) {
      // The facets are first filled in the background colour, pushed slightly back, so that they
      // hide the edges behind them without fighting their own edges for depth.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 1.0f);
      glColor4fv(bg);
      draw_facets(m, false, false, false);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4fv(edge);
    draw_facets(m, false, false, false);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else {
    draw_facets(m, lit, v.mode >= 4, true);
  }
  for (const W3dSolid& s : m.solids) draw_solid(m, s);
  for (const W3dText& t : m.texts) draw_text(m, t);
  glDisable(GL_LIGHTING);
}

}  // namespace

// Needs a current OpenGL context, as w3d_project does. The closing glFinish waits until the
// picture is complete, so that the caller can read it.
void w3d_render(const W3dModel& m, const W3dView& v) {
  GLfloat bg[4];
  rgb_colour(v.background_rgb, bg);
  glClearColor(bg[0], bg[1], bg[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  set_up_view(v);
  draw_model(m, v);
  glFinish();
}

std::vector<W3dProjected> w3d_project(const W3dModel& m, const W3dView& v) {
  // A first guess in floats, doubled after each overflow for at most eight tries. A model of 100
  // facets and no solids starts with 64 * (100 + 4096) = 268544.
  std::size_t size = 64 * (m.facets.size() + 8 * m.solids.size() * 20 + 4096);
  std::vector<GLfloat> buffer;
  GLint n = -1;
  for (int attempt = 0; attempt < 8 && n < 0; ++attempt, size *= 2) {
    buffer.assign(size, 0.0f);
    // The buffer has to be named before feedback mode is entered. GL_3D_COLOR writes seven values
    // a corner: x, y, z and four of colour.
    glFeedbackBuffer(static_cast<GLsizei>(size), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    set_up_view(v);
    draw_model(m, v);
    // Leaving feedback mode returns the number of values written, or a negative number when the
    // buffer was too small, and that starts the next try.
    n = glRenderMode(GL_RENDER);
  }
  if (n < 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return w3d_feedback_pieces(buffer, v.height);
}

// ---------------------------------------------------------------- feedback

namespace {

// A corner in window pixels with y running down; z is the window depth and the colour channels run
// from 0 to 1.
struct Corner {
  double x = 0.0, y = 0.0, z = 0.0;
  double rgb[3] = {0.0, 0.0, 0.0};
};
using Polygon = std::vector<Corner>;

bool same_place(const Corner& a, const Corner& b) { return std::fabs(a.x - b.x) < 1e-3 && std::fabs(a.y - b.y) < 1e-3; }

// Corners in a row at one place become one; corners on the straight line
// between their neighbours go.
Polygon without_needless_corners(Polygon p) {
  // Each removal changes the neighbours of the corners left, so the search starts again from the
  // first. Of (0,0), (5,0), (10,0), (10,10) the second goes. Where a and c coincide, the distance
  // comes out as 0 and the spike at b goes too.
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const Corner& a = p[(i + p.size() - 1) % p.size()];
      const Corner& b = p[i];
      const Corner& c = p[(i + 1) % p.size()];
      // b within a hundredth of a pixel of the line from a to c.
      const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - a.x, wy = c.y - a.y;
      const double off = std::fabs(ux * wy - uy * wx) / std::max(1e-9, std::hypot(wx, wy));
      if (same_place(a, b) || off <= 1e-2) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
  if (p.size() == 2 && same_place(p[0], p[1])) p.pop_back();
  return p;
}

// The outline of the pieces one polygon was cut into (their edges that
// no other piece shares, walked round); empty when they make no single
// outline.
Polygon joined(const std::vector<Polygon>& pieces) {
  // Corners at one place share one index here, so edges can be compared as pairs of whole numbers.
  std::vector<Corner> places;
  const auto place = [&](const Corner& c) {
    for (std::size_t i = 0; i < places.size(); ++i)
      if (same_place(places[i], c)) return static_cast<int>(i);
    places.push_back(c);
    return static_cast<int>(places.size() - 1);
  };
  std::vector<std::pair<int, int>> edges;
  for (const Polygon& p : pieces)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int a = place(p[i]), b = place(p[(i + 1) % p.size()]);
      if (a != b) edges.emplace_back(a, b);
    }
  std::vector<int> next(places.size(), -1);
  std::size_t outer = 0;
  for (const auto& edge : edges) {
    // Named apart: a lambda may not capture a structured binding in C++20.
    const int a = edge.first, b = edge.second;
    // Pieces of one polygon run the same way round, so an inner edge appears once in each
    // direction. Triangles 0-1-2 and 0-2-3 share 2-0 and 0-2; what is left is 0-1-2-3.
    const bool shared =
        std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return e.first == b && e.second == a; });
    if (shared) continue;
    // Two outer edges leaving one place mean that outlines touch there, and the way on would be
    // ambiguous.
    if (next[static_cast<std::size_t>(a)] != -1) return {};
    next[static_cast<std::size_t>(a)] = b;
    ++outer;
  }
  if (outer < 3) return {};
  int start = -1;
  for (std::size_t i = 0; i < next.size() && start < 0; ++i)
    if (next[i] != -1) start = static_cast<int>(i);
  Polygon loop;
  int at = start;
  do {
    loop.push_back(places[static_cast<std::size_t>(at)]);
    at = next[static_cast<std::size_t>(at)];
  } while (at != -1 && at != start && loop.size() <= outer);
  // A walk that closes before using every outer edge has found only one of several loops, for
  // instance round a hole.
  if (at != start || loop.size() != outer) return {};
  return loop;
}

// Depth and colour are the means over the corners, so p must not be empty. Means of 1.0, 0.5 and
// 0.0 give 255, 128 and 0, packed as 0xff8000.
W3dProjected projected(const Polygon& p) {
  W3dProjected out;
  double z = 0.0, rgb[3] = {0.0, 0.0, 0.0};
  for (const Corner& c : p) {
    out.corners.push_back({c.x, c.y});
    z += c.z;
    for (int k = 0; k < 3; ++k) rgb[k] += c.rgb[k];
  }
  const double n = static_cast<double>(p.size());
  out.depth = z / n;
  const auto channel = [&](int k) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(255.0 * rgb[k] / n), 0L, 255L));
  };
  out.colour = (channel(0) << 16) | (channel(1) << 8) | channel(2);
  return out;
}

}  // namespace

// Reads the tokens in order. After a whole_piece mark polygons gather in pieces until the next
// mark; otherwise each is put out at once. The result is ordered from far to near, since feedback
// removes no hidden surfaces.
std::vector<W3dProjected> w3d_feedback_pieces(const std::vector<float>& buffer, int height) {
  std::vector<W3dProjected> out;
  std::vector<Polygon> pieces;  // of the polygon being read
  bool whole = false;
  const auto flush = [&] {
    if (pieces.empty()) return;
    // When joining fails, p is empty and the pieces are put out one by one.
    Polygon p = pieces.size() == 1 ? pieces[0] : joined(pieces);
    if (p.empty()) {
      for (const Polygon& q : pieces)
        if (Polygon r = without_needless_corners(q); r.size() >= 3) out.push_back(projected(r));
    } else if (p = without_needless_corners(p); p.size() >= 3) {
      out.push_back(projected(p));
    }
    pieces.clear();
  };
  std::size_t i = 0;
  const auto corner = [&](Corner& c) {
    // A corner cut off by the end of the buffer ends the reading; what was complete before it is
    // kept.
    if (i + 7 > buffer.size()) return false;
    c.x = buffer[i];
    // OpenGL counts y from the bottom: in a view 600 high, 10 becomes 590.
    c.y = height - buffer[i + 1];
    c.z = buffer[i + 2];
    for (int k = 0; k < 3; ++k) c.rgb[k] = buffer[i + 3 + static_cast<std::size_t>(k)];
    i += 7;
    return true;
  };
  while (i < buffer.size()) {
    const int token = static_cast<int>(buffer[i++]);
    if (token == GL_PASS_THROUGH_TOKEN) {
      flush();
      if (i < buffer.size()) whole = buffer[i++] == whole_piece;
    } else if (token == GL_POLYGON_TOKEN) {
      if (i >= buffer.size()) break;
      const int n = static_cast<int>(buffer[i++]);
      Polygon p(static_cast<std::size_t>(std::max(0, n)));
      bool ok = true;
      for (Corner& c : p) ok = ok && corner(c);
      if (!ok) break;
      pieces.push_back(std::move(p));
      if (!whole) flush();
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      Polygon p(2);
      if (!corner(p[0]) || !corner(p[1])) break;
      // Lines come from the edge modes and go out directly as two corners; those without length
      // are dropped.
      if (!same_place(p[0], p[1])) out.push_back(projected(p));
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
               token == GL_COPY_PIXEL_TOKEN) {
      // Nothing is drawn for these, but their corner must be read past to reach the next token.
      Corner c;
      if (!corner(c)) break;
    } else {
      break;  // not a token: the buffer is read as far as it goes
    }
  }
  // No mark follows the last polygon, so its pieces are still waiting.
  flush();
  // Farthest first, so that nearer pieces cover them when painted in order. The stable sort keeps
  // the drawing order at equal depth.
  std::stable_sort(out.begin(), out.end(), [](const W3dProjected& a, const W3dProjected& b) { return a.depth > b.depth; });
  return out;
}

}  // namespace gui
