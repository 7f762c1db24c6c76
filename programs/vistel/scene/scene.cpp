// The frame, the shared shapes, the cell and the axes. The objects' lists
// are in scene_objects.cpp.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/scene/scene_state.h"
#include "programs/vistel/scene/vistel_scene.h"

namespace vistel {

// Built on the first call and kept for the run. The functions here share list names and compile
// state through this one object.
Scene_State& scene() {
  static Scene_State s;
  return s;
}

void set_material(const Colour& c) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c.data());
  // What an unlit surface shows.
  glColor4fv(c.data());
}

// Turns the x axis onto v. OpenGL applies the last rotation to the vertices first, so the shape is
// tilted by the elevation about y, then swung by the azimuth about z; the two calls can't be
// swapped. For v along z the elevation is 90, and the turn of -90 about y carries x to z.
void turn_onto(const Vec3f& v) {
  const std::array<float, 3> a = vector_angles(v);
  glRotatef(a[1], 0.0f, 0.0f, 1.0f);
  glRotatef(-a[2], 0.0f, 1.0f, 0.0f);
}

// A name is made once and then reused. Compiling again under the same name replaces the contents,
// and lists that call it by name show the new shape without being compiled themselves.
GLuint new_list(GLuint& id) {
  if (id == 0) id = glGenLists(1);
  return id;
}

namespace {

// ---- the shared shapes ----

GLUquadric* new_quadric() {
  GLUquadric* q = gluNewQuadric();
  gluQuadricNormals(q, GLU_SMOOTH);
  gluQuadricDrawStyle(q, GLU_FILL);
  return q;
}

void make_axis_arrow_list() {
  Scene_State& s = scene();
  GLUquadric* q = new_quadric();
  glNewList(new_list(s.axis_arrow), GL_COMPILE);
  glPushMatrix();
  // The shaft of 0.7 and the head of 0.3 make a unit arrow, which this shift centres on the
  // origin, from x = -0.5 to 0.5. compile_cell_and_axes relies on that when it moves the foot back
  // to 0.
  glTranslatef(-0.5f, 0.0f, 0.0f);
  glPushMatrix();
  // GLU builds cylinders along z; this turn lays them along x, the axis turn_onto starts from.
  glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
  // A disk's normal points along +z, into the shaft; the inside orientation flips it so that the
  // end cap is lit from behind the arrow. The disk under the head is flipped for the same reason.
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, 0.05, 15, 1);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluCylinder(q, 0.07, 0.07, 0.7, 15, 1);
  glTranslatef(0.0f, 0.0f, 0.7f);
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, 0.27, 15, 1);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluCylinder(q, 0.27, 0.005, 0.3, 15, 1);
  glPopMatrix();
  glPopMatrix();
  glEndList();
  gluDeleteQuadric(q);
}

void make_bond_cylinder_list() {
  Scene_State& s = scene();
  const Quadric_Settings_Type& k = model().quadric;
  GLUquadric* q = new_quadric();
  glNewList(new_list(s.bond_cylinder), GL_COMPILE);
  glPushMatrix();
  // The cylinder runs from x = 0 to x = 1, not centred as the axis arrow is.
  glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, k.cylinder_radius, k.cylinder_slices, k.cylinder_stacks);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluCylinder(q, k.cylinder_radius, k.cylinder_radius, 1.0, k.cylinder_slices, k.cylinder_stacks);
  glTranslatef(0.0f, 0.0f, 1.0f);
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, k.cylinder_radius, k.cylinder_slices, k.cylinder_stacks);
  glPopMatrix();
  glEndList();
  gluDeleteQuadric(q);
}

void make_moment_arrow_list() {
  Scene_State& s = scene();
  const Quadric_Settings_Type& k = model().quadric;
  GLUquadric* q = new_quadric();
  glNewList(new_list(s.moment_arrow), GL_COMPILE);
  glPushMatrix();
  // The offset slides the arrow along its own axis: at -0.5 its middle is at the origin, at 0 its
  // tail.
  glTranslatef(model().arrow_offset, 0.0f, 0.0f);
  glPushMatrix();
  glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, k.shaft_radius, k.arrow_slices, k.arrow_stacks);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluCylinder(q, k.shaft_radius, k.shaft_radius, k.shaft_length, k.arrow_slices, k.arrow_stacks);
  glTranslated(0.0, 0.0, k.shaft_length);
  gluQuadricOrientation(q, GLU_INSIDE);
  gluDisk(q, 0.0, k.head_radius, k.arrow_slices, k.arrow_stacks);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  // The head fills what the shaft leaves of the unit length, so changing shaft_length moves the
  // joint but not the tip.
  gluCylinder(q, k.head_radius, 0.005, 1.0 - k.shaft_length, k.arrow_slices, k.arrow_stacks);
  glPopMatrix();
  glPopMatrix();
  glEndList();
  gluDeleteQuadric(q);
}

void make_atom_sphere_list() {
  Scene_State& s = scene();
  const Quadric_Settings_Type& k = model().quadric;
  GLUquadric* q = new_quadric();
  glNewList(new_list(s.atom_sphere), GL_COMPILE);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluSphere(q, k.sphere_radius, k.sphere_slices, k.sphere_slices);
  glEndList();
  gluDeleteQuadric(q);
}

// The shapes again when their settings (or the arrow's offset) moved;
// recompiled in place, so no object list needs compiling for it.
void update_shapes() {
  Scene_State& s = scene();
  const Viewer_Model& m = model();
  if (s.shapes_made && s.shapes_revision == m.quadric.revision && s.shapes_offset == m.arrow_offset) return;
  // The axis arrow has fixed measures and uses no setting, so it is compiled only the first time.
  if (!s.shapes_made) make_axis_arrow_list();
  make_bond_cylinder_list();
  make_moment_arrow_list();
  make_atom_sphere_list();
  s.shapes_made = true;
  s.shapes_revision = m.quadric.revision;
  s.shapes_offset = m.arrow_offset;
}

// ---- cell and axes ----

// A letter of the axes as strokes in a box of 0.5 x 0.5 from its foot.
void letter(char c) {
  constexpr float pi = 3.14159265f;
  auto arc = [&](float cx, float cy, float r, float from, float to) {
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= 16; ++i) {
      // Angles come in degrees and the arc has 16 chords: from 0 to 360, i = 8 gives 180 degrees,
      // or pi.
      const float t = (from + (to - from) * static_cast<float>(i) / 16.0f) * pi / 180.0f;
      glVertex3f(cx + r * std::cos(t), cy + r * std::sin(t), 0.0f);
    }
    glEnd();
  };
  auto stem = [](float x, float y0, float y1) {
    glBegin(GL_LINES);
    glVertex3f(x, y0, 0.0f);
    glVertex3f(x, y1, 0.0f);
    glEnd();
  };
  switch (c) {
    case 'a':
      // The circle spans x from 0.1 to 0.4, so a stem at 0.4 touches its right side for an a, and
      // one at 0.1 its left side for a b.
      arc(0.25f, 0.15f, 0.15f, 0.0f, 360.0f);
      stem(0.4f, 0.0f, 0.3f);
      break;
    case 'b':
      arc(0.25f, 0.15f, 0.15f, 0.0f, 360.0f);
      stem(0.1f, 0.0f, 0.5f);
      break;
    default:
      arc(0.25f, 0.15f, 0.15f, 45.0f, 315.0f);
      break;
  }
}

void compile_cell_and_axes() {
  Scene_State& s = scene();
  const Viewer_Model& m = model();
  if (!m.cell_display) return;
  glNewList(new_list(s.cell_edges), GL_COMPILE);
  glBegin(GL_LINES);
  for (const auto& e : cell_edge_segments()) {
    glVertex3fv(e[0].data());
    glVertex3fv(e[1].data());
  }
  glEnd();
  glEndList();
  if (!m.axes_display) return;
  const std::array<Vec3f, 3> axes = axis_vectors();
  glNewList(new_list(s.axes), GL_COMPILE);
  for (std::size_t i = 0; i < 3; ++i) {
    const Vec3f& e = axes[i];
    const std::array<float, 3> a = vector_angles(e);
    glPushMatrix();
    turn_onto(e);
    glScalef(a[0], 0.7f, 0.7f);
    // Read upward: the centred arrow is moved to run from 0 to 1, stretched to the axis length
    // a[0], then turned onto the axis. For a length of 2 it ends 2 from the foot, where the letter
    // is placed.
    glTranslatef(0.5f, 0.0f, 0.0f);
    set_material(axis_colours[i]);
    glCallList(s.axis_arrow);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(e(1), e(2), e(3));
    // The letter is drawn unlit in a plain colour; the saved enable bits bring lighting back for
    // the next arrow.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(axis_colours[i][0], axis_colours[i][1], axis_colours[i][2]);
    if (i > 0) turn_onto(e);
    glScalef(1.5f, 1.5f, 1.5f);
    letter("abc"[i]);
    glPopAttrib();
    glPopMatrix();
  }
  glEndList();
}

void draw_cell() {
  const Viewer_Model& m = model();
  if (!m.cell_display || m.cell_display->hidden || !scene().cell_edges) return;
  const Cell_Display_Type& c = *m.cell_display;
  // Saves the lighting switch, line width and colour, all changed below, so that they don't leak
  // into the objects drawn later.
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glLineWidth(c.line_width);
  glColor4fv(c.colour.data());
  if (c.multiple) {
    for (const auto& t : multiple_cell_origins(*m.box_limits)) {
      const Vec3f o =
          frac_to_cart(Vec3f(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])));
      glPushMatrix();
      glTranslatef(o(1), o(2), o(3));
      glCallList(scene().cell_edges);
      glPopMatrix();
    }
  } else {
    glCallList(scene().cell_edges);
  }
  glPopAttrib();
}

void draw_axes() {
  const Viewer_Model& m = model();
  if (!m.axes_display || m.axes_display->hidden || !scene().axes) return;
  // The origin is fractional, so the foot of the axes moves with the cell's shape.
  const Vec3f o = frac_to_cart(m.axes_display->origin);
  glPushMatrix();
  glTranslatef(o(1), o(2), o(3));
  glCallList(scene().axes);
  glPopMatrix();
}

}  // namespace

void init_scene() {
  // This forgets the list names without deleting the lists; release_scene is the one that deletes
  // them. A GL context must be current for the calls below.
  scene() = Scene_State{};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  // Shapes are stretched with glScalef, which would distort the length of their normals and so the
  // shading; this makes them unit length again.
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void set_scene_lighting(bool on) { scene().lighting = on; }

void release_scene() {
  Scene_State& s = scene();
  // The lists must be deleted while their GL context is current. The state is then replaced, so no
  // deleted name is called again.
  for (GLuint id : s.all_lists())
    if (id) glDeleteLists(id, 1);
  s = Scene_State{};
}

void draw_scene() {
  Viewer_Model& m = model();
  Scene_State& s = scene();
  const Colour& bg = m.structure.background_colour;
  glClearColor(bg[0], bg[1], bg[2], bg[3]);
  glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular_colour.data());
  glMateriali(GL_FRONT, GL_SHININESS, m.shininess);
  const std::array<int32_t, 3> vp = square_viewport();
  glViewport(vp[0], vp[1], vp[2], vp[2]);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Nothing read: no extent, a degenerate volume; the background only.
  if (m.view_extent <= 0.0) {
    m.symmetry_changed = m.box_changed = m.cell_changed = false;
    return;
  }
  // Half the side of the visible square, so a larger zoom factor shows more and draws smaller: an
  // extent of 10 with a factor of 2 shows -20 to 20. The depth range is ten times as deep, to keep
  // a turned structure from being clipped.
  const double ze = static_cast<double>(m.zoom_factor) * m.view_extent;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-ze, ze, -ze, ze, -10.0 * ze, 10.0 * ze);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (s.lighting) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
  // Placed before the view turns: the light stays with the viewer.
  glLightfv(GL_LIGHT0, GL_AMBIENT, m.ambient_colour.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, m.lamp_colour.data());
  glLightfv(GL_LIGHT0, GL_POSITION, m.lamp_position.data());

  // Must come before the cell and axes are compiled: the axes list stores the name of the axis
  // arrow, which has to exist by then.
  update_shapes();
  if (m.cell_changed || !s.cell_compiled) {
    compile_cell_and_axes();
    // Without a cell this stays false, so compilation is tried again at each frame until there is
    // one.
    s.cell_compiled = m.cell_display.has_value();
  }
  const auto& c = m.view_centre;
  glTranslatef(-c[0], -c[1], -c[2]);
  glPushMatrix();
  glTranslatef(c[0], c[1], c[2]);
  const std::array<float, 16> r = quat_to_matrix(m.view_quaternion);
  glMultMatrixf(r.data());
  // The shifts by -c and c outside the rotation cancel, leaving a move of the centre to the origin
  // and then the turn. The structure so rotates about view_centre, which stays in the middle of
  // the view.
  glTranslatef(-c[0], -c[1], -c[2]);
  if (!m.structure.molecule_mode) {
    draw_cell();
    draw_axes();
  }
  draw_atoms();
  draw_bonds();
  draw_magnetic_moments();
  draw_polyhedra();
  glPopMatrix();
  glFinish();
  // Cleared only after the last drawing step, so that each step of the frame sees the same flags.
  m.symmetry_changed = m.box_changed = m.cell_changed = false;
}

}  // namespace vistel
