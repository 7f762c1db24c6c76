// The model store drawn with fixed-function OpenGL and GLU; the 3-D texts
// from Qt's glyph outlines, tessellated by GLU and extruded.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <vector>

#include "platform/gui/gl_model.h"

namespace gui {

namespace {

void rgb_colour(std::int32_t rgb, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>(rgb & 255) / 255.0f;
  out[1] = static_cast<GLfloat>((rgb >> 8) & 255) / 255.0f;
  out[2] = static_cast<GLfloat>((rgb >> 16) & 255) / 255.0f;
  out[3] = 1.0f;
}

std::int32_t material_rgb(const W3dModel& m, int n) {
  if (n < 1 || n > static_cast<int>(m.materials.size())) return 0x808080;
  return m.materials[static_cast<std::size_t>(n - 1)];
}

// The material as the lit colour (ambient and diffuse) and as glColor.
void use_material(const W3dModel& m, int n) {
  GLfloat c[4];
  rgb_colour(material_rgb(m, n), c);
  glColor4fv(c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

std::array<float, 3> normal_of(const W3dPoint& a, const W3dPoint& b, const W3dPoint& c) {
  const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  std::array<float, 3> n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l > 0.0f)
    for (float& x : n) x /= l;
  return n;
}

// The facet's normal by Newell's sum (any planar or nearly planar polygon).
std::array<float, 3> facet_normal(const W3dModel& m, const W3dFacet& f) {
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

void draw_facets(const W3dModel& m, bool lit, bool smooth, bool material_colours) {
  std::vector<std::array<float, 3>> vn;
  std::vector<std::array<float, 3>> fn(m.facets.size());
  for (std::size_t i = 0; i < m.facets.size(); ++i) fn[i] = facet_normal(m, m.facets[i]);
  if (lit && smooth) {
    vn.assign(m.vertices.size(), {0.0f, 0.0f, 0.0f});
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
    if (material_colours && f.material != current) {
      current = f.material;
      use_material(m, current);
    }
    glBegin(GL_POLYGON);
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
  glBegin(GL_QUADS);
  for (const auto& q : w3d_solid_quads(s)) {
    glNormal3fv(normal_of(q[0], q[1], q[2]).data());
    for (const W3dPoint& p : q) glVertex3fv(p.data());
  }
  glEnd();
}

// GLU tessellator callbacks (the face's z is set before each use).
void GLAPIENTRY tess_begin(GLenum type) { glBegin(type); }
void GLAPIENTRY tess_end() { glEnd(); }
void GLAPIENTRY tess_vertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
std::vector<std::array<GLdouble, 3>>* tess_extra = nullptr;
void GLAPIENTRY tess_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
  tess_extra->push_back({coords[0], coords[1], coords[2]});
  *out = tess_extra->back().data();
}

void draw_text(const W3dModel& m, const W3dText& t) {
  QFont font("Sans");
  font.setPixelSize(100);
  QPainterPath path;
  const QString text = QString::fromStdString(t.text);
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(text);
  const double cell_width = std::max(1.0, metrics.averageCharWidth());
  double x0 = 0.0;
  if (t.align == W3dAlign::centre) x0 = -width / 2.0;
  if (t.align == W3dAlign::right) x0 = -width;
  path.addText(x0, 0.0, font, text);
  const QList<QPolygonF> loops = path.toSubpathPolygons();
  if (loops.isEmpty()) return;
  use_material(m, t.material);
  glPushMatrix();
  glMultMatrixd(t.transform.data());
  // A character cell of 1 x 1 x 1 (the average advance, the font's
  // height, a depth of the height), y up.
  glScaled(1.0 / cell_width, -0.01, 0.01);
  constexpr double depth = 100.0;
  std::vector<std::array<GLdouble, 3>> extra;
  extra.reserve(4096);
  tess_extra = &extra;
  std::vector<std::vector<std::array<GLdouble, 3>>> pts;
  for (const QPolygonF& loop : loops) {
    std::vector<std::array<GLdouble, 3>> l;
    for (const QPointF& p : loop) l.push_back({p.x(), p.y(), 0.0});
    if (l.size() > 1 && l.front() == l.back()) l.pop_back();
    pts.push_back(std::move(l));
  }
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(tess_begin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(tess_end));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(tess_vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<void(GLAPIENTRY*)()>(tess_combine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  for (double z : {0.0, depth}) {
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
  glBegin(GL_QUADS);
  for (const auto& l : pts)
    for (std::size_t i = 0; i < l.size(); ++i) {
      const auto& a = l[i];
      const auto& b = l[(i + 1) % l.size()];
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

void w3d_render(const W3dModel& m, const W3dView& v) {
  glViewport(0, 0, v.width, v.height);
  GLfloat bg[4], edge[4];
  rgb_colour(v.background_rgb, bg);
  rgb_colour(v.edge_rgb, edge);
  glClearColor(bg[0], bg[1], bg[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(v.fovy, static_cast<double>(v.width) / std::max(1, v.height), v.znear, v.zfar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(v.observer[0], v.observer[1], v.observer[2], 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_NORMALIZE);
  const bool lit = v.mode >= 3;
  const GLfloat pos[4] = {v.light[0], v.light[1], v.light[2], 1.0f};
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, pos);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  glShadeModel(v.mode == 3 ? GL_FLAT : GL_SMOOTH);
  if (lit) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
  } else {
    glDisable(GL_LIGHTING);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (v.mode <= 1) {
    if (v.mode == 1) {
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
  glFinish();
}

}  // namespace gui
