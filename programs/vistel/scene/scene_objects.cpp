// The drawing steps of the objects: atoms as spheres at every image in
// the box, bonds as two half cylinders in the colours of their ends,
// magnetic moments as arrows (with the envelope of the rotating moment in
// group mode), polyhedra as their hulls placed wherever a centre lies in
// the box.
#include <GL/gl.h>

#include "programs/vistel/scene/scene_state.h"

namespace vistel {

namespace {

// Draws the atoms, bonds, magnetic moments and polyhedra from OpenGL display lists. Each step
// tests whether its kind is stale, compiles one list per object and then a master list that calls
// the visible ones, and finally calls the master; an unchanged frame costs that one call. The list
// names live in scene() and the objects in model(), matched by index. A step clears its own mark
// in scene_changes but leaves the symmetry, box and cell flags raised, because the steps after it
// in the same frame still test them. The names belong to one context, which must be current during
// every step.
bool any_flag() {
  const Viewer_Model& m = model();
  return m.symmetry_changed || m.box_changed || m.cell_changed;
}

// As many names as objects; the names of objects gone are released.
void fit(std::vector<GLuint>& lists, std::size_t n) {
  // Deletion comes before the resize, which would drop the names and leave their lists in the
  // context with nothing to release them by. Going from 5 objects to 3 deletes the lists at
  // indices 3 and 4.
  for (std::size_t i = n; i < lists.size(); ++i)
    if (lists[i]) glDeleteLists(lists[i], 1);
  // A new slot holds 0, which new_list takes as no name yet.
  lists.resize(n, 0);
}

// The master records calls by name, not the contents of the lists. The hidden flag is read here,
// at compile time, so hiding an object shows only after its kind is compiled again.
template <class Objects>
void compile_master(GLuint& master, const std::vector<GLuint>& lists, const Objects& objects) {
  glNewList(new_list(master), GL_COMPILE);
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (!objects[i].hidden) glCallList(lists[i]);
  glEndList();
}

// Leaves one matrix on the stack; the caller must match each call with a glPopMatrix. Vec3f counts
// its components from 1 in parentheses.
void push_to(const Vec3f& p) {
  glPushMatrix();
  glTranslatef(p(1), p(2), p(3));
}

}  // namespace

void draw_atoms() {
  Viewer_Model& m = model();
  Scene_State& s = scene();
  if (any_flag() || m.scene_changes.atoms || !s.atoms_compiled) {
    fit(s.atom_lists, m.atoms.size());
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
      const Viewer_Atom_Type& a = m.atoms[i];
      // A hidden atom gets its list too, which keeps list and atom at the same index; the master
      // just skips it.
      glNewList(new_list(s.atom_lists[i]), GL_COMPILE);
      set_material(a.colour);
      for (const Vec3f& p : atom_sphere_centres(a)) {
        push_to(p);
        // Scaling after the translation acts on the sphere about its own centre, so the radius
        // does not move the atom.
        glScalef(a.radius, a.radius, a.radius);
        glCallList(s.atom_sphere);
        glPopMatrix();
      }
      glEndList();
    }
    // The master comes after the loop because OpenGL does not allow one glNewList inside another.
    compile_master(s.atoms_master, s.atom_lists, m.atoms);
    s.atoms_compiled = true;
    m.scene_changes.atoms = false;
  }
  if (!m.atoms.empty()) glCallList(s.atoms_master);
}

void draw_bonds() {
  Viewer_Model& m = model();
  Scene_State& s = scene();
  if (any_flag() || m.scene_changes.bonds || !s.bonds_compiled) {
    fit(s.bond_lists, m.bond_sets.size());
    for (std::size_t i = 0; i < m.bond_sets.size(); ++i) {
      const Bond_Set_Type& set = m.bond_sets[i];
      glNewList(new_list(s.bond_lists[i]), GL_COMPILE);
      for (const Bond_Segment& b : bond_segments_in_box(set)) {
        const Vec3f d(b.to(1) - b.from(1), b.to(2) - b.from(2), b.to(3) - b.from(3));
        // Each half starts at its own end of the stretch and runs along d. For a bond from (0,0,0)
        // to (2,0,0), half is 1 and mid is (1,0,0): colour_1 covers x from 0 to 1 and colour_2
        // from 1 to 2.
        const Vec3f mid(b.from(1) + d(1) / 2, b.from(2) + d(2) / 2, b.from(3) + d(3) / 2);
        const float half = vector_norm(d) / 2.0f;
        for (int h = 0; h < 2; ++h) {
          push_to(h == 0 ? b.from : mid);
          turn_onto(d);
          set_material(h == 0 ? b.colour_1 : b.colour_2);
          // Issued last, so it reaches the vertices first: x is stretched to the half length and y
          // and z to the radius while the cylinder still lies along +x.
          glScalef(half, set.radius, set.radius);
          glCallList(s.bond_cylinder);
          glPopMatrix();
        }
      }
      glEndList();
    }
    compile_master(s.bonds_master, s.bond_lists, m.bond_sets);
    s.bonds_compiled = true;
    m.scene_changes.bonds = false;
  }
  if (!m.bond_sets.empty()) glCallList(s.bonds_master);
}

namespace {

// The envelope of one generated position: a fan from the atom's centre
// over the tip's path, and its rim unlit.
void draw_envelope(const Magnetic_Atom_Type& a, int position) {
  // The curve is relative to the atom, so the caller must already have moved the origin to the
  // image.
  const std::vector<Vec3f> curve = envelope_curve(a, position);
  set_material(a.envelope_color);
  glBegin(GL_TRIANGLE_FAN);
  glVertex3f(0.0f, 0.0f, 0.0f);
  for (const Vec3f& v : curve) glVertex3fv(v.data());
  glEnd();
  if (!a.edge) return;
  // Saves lighting, line width and current colour, so that what is drawn next in the list is lit
  // again.
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glLineWidth(a.radius);
  glColor4fv(a.edge_color.data());
  glBegin(GL_LINE_STRIP);
  for (const Vec3f& v : curve) glVertex3fv(v.data());
  glEnd();
  glPopAttrib();
}

}  // namespace

void draw_magnetic_moments() {
  Viewer_Model& m = model();
  Scene_State& s = scene();
  const auto& atoms = m.magnetic.atoms;
  if (any_flag() || m.scene_changes.moments || !s.moments_compiled) {
    fit(s.moment_lists, atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const Magnetic_Atom_Type& a = atoms[i];
      glNewList(new_list(s.moment_lists[i]), GL_COMPILE);
      for (const Moment_Arrow& arrow : moment_arrows(a)) {
        push_to(arrow.at);
        turn_onto(arrow.moment);
        // Only the length follows the moment: a moment of 3 with a scale of 0.5 gives an arrow 1.5
        // times the shared shape's length, at unchanged thickness.
        glScalef(vector_norm(arrow.moment) * a.scale, 1.0f, 1.0f);
        set_material(arrow.colour);
        glCallList(s.moment_arrow);
        glPopMatrix();
      }
      // Envelopes show in group mode only, at every image in the box.
      if (a.group && a.envelope)
        for (const Magnetic_Image& image : magnetic_images(a)) {
          push_to(image.at);
          draw_envelope(a, image.position);
          glPopMatrix();
        }
      glEndList();
    }
    compile_master(s.moments_master, s.moment_lists, atoms);
    s.moments_compiled = true;
    m.scene_changes.moments = false;
  }
  if (!atoms.empty()) glCallList(s.moments_master);
}

namespace {

void compile_hull(const Hull_Result& h, const Polyhedron_Type& p) {
  set_material(p.colour);
  glBegin(GL_TRIANGLES);
  for (const auto& f : h.faces) {
    const Vec3f u(f[1](1) - f[0](1), f[1](2) - f[0](2), f[1](3) - f[0](3));
    const Vec3f v(f[2](1) - f[1](1), f[2](2) - f[1](2), f[2](3) - f[1](3));
    // The cross product of two successive edges. Corners (0,0,0), (1,0,0), (0,1,0) give u =
    // (1,0,0), v = (-1,1,0) and the normal (0,0,1), so the order of the corners decides the side
    // it points to.
    glNormal3f(u(2) * v(3) - u(3) * v(2), u(3) * v(1) - u(1) * v(3), u(1) * v(2) - u(2) * v(1));
    for (const Vec3f& c : f) glVertex3fv(c.data());
  }
  glEnd();
  if (!p.show_edges) return;
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glLineWidth(p.edge_width);
  glColor3fv(p.edge_colour.data());
  glBegin(GL_LINES);
  for (const auto& e : h.edges) {
    glVertex3fv(e[0].data());
    glVertex3fv(e[1].data());
  }
  glEnd();
  glPopAttrib();
}

}  // namespace

void draw_polyhedra() {
  Viewer_Model& m = model();
  Scene_State& s = scene();
  const auto& sets = m.polyhedra_sets;
  // Kept in a variable because both stages below need the answer, and the marks are cleared only
  // at the end.
  const bool hulls = m.scene_changes.polyhedra || !s.polyhedra_compiled;
  if (hulls) {
    // The hulls themselves change only with the sets.
    std::size_t n = 0;
    for (const Polyhedra_Set_Type& set : sets)
      for (const Polyhedron_Type& p : set.polyhedra) n += p.hulls.size();
    // The hulls are counted first, so that every index used below exists.
    fit(s.hull_lists, n);
    n = 0;
    for (const Polyhedra_Set_Type& set : sets)
      for (const Polyhedron_Type& p : set.polyhedra)
        for (const Hull_Result& h : p.hulls) {
          glNewList(new_list(s.hull_lists[n++]), GL_COMPILE);
          compile_hull(h, p);
          glEndList();
        }
  }
  if (hulls || any_flag()) {
    fit(s.polyhedra_lists, sets.size());
    std::size_t first = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const Polyhedra_Set_Type& set = sets[i];
      // start[k] is the index in hull_lists of the first hull of polyhedron k. With 2 and 3 hulls
      // in the first set, start is 0 and 2, and the next set begins at 5. This holds only while
      // both loops walk sets, polyhedra and hulls in the same order.
      std::vector<std::size_t> start;
      for (const Polyhedron_Type& p : set.polyhedra) {
        start.push_back(first);
        first += p.hulls.size();
      }
      glNewList(new_list(s.polyhedra_lists[i]), GL_COMPILE);
      for (const Hull_Placement& place : polyhedra_placements(set)) {
        push_to(place.shift);
        // In that example polyhedron 1 at position 2 calls list 2 + 2 = 4.
        glCallList(s.hull_lists[start[place.polyhedron] + place.position]);
        glPopMatrix();
      }
      glEndList();
    }
    compile_master(s.polyhedra_master, s.polyhedra_lists, sets);
    s.polyhedra_compiled = true;
    m.scene_changes.polyhedra = false;
  }
  if (!sets.empty()) glCallList(s.polyhedra_master);
}

}  // namespace vistel
