// The scene's own state: the display-list names of one context, and the
// helpers the drawing steps share. Internal to programs/vistel/scene/.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "programs/vistel/model/vistel_model.h"

namespace vistel {

struct Scene_State {
  bool lighting = true;
  // The shared shapes, and the settings they were compiled with.
  GLuint axis_arrow = 0, bond_cylinder = 0, moment_arrow = 0, atom_sphere = 0;
  bool shapes_made = false;
  uint32_t shapes_revision = 0;
  float shapes_offset = 0.0f;
  GLuint cell_edges = 0, axes = 0;
  bool cell_compiled = false;
  // One list per object, in the order of the model's lists, and a master
  // list per kind; a kind is compiled the first time and after changes.
  std::vector<GLuint> atom_lists, bond_lists, moment_lists, polyhedra_lists;
  std::vector<GLuint> hull_lists;  // every hull of every set, in order
  GLuint atoms_master = 0, bonds_master = 0, moments_master = 0, polyhedra_master = 0;
  bool atoms_compiled = false, bonds_compiled = false, moments_compiled = false, polyhedra_compiled = false;

  std::vector<GLuint> all_lists() const {
    std::vector<GLuint> r{axis_arrow, bond_cylinder, moment_arrow, atom_sphere, cell_edges, axes,
                          atoms_master, bonds_master, moments_master, polyhedra_master};
    for (const auto* v : {&atom_lists, &bond_lists, &moment_lists, &polyhedra_lists, &hull_lists})
      r.insert(r.end(), v->begin(), v->end());
    return r;
  }
};

Scene_State& scene();

// The ambient-and-diffuse material of both faces, and the current colour
// for an unlit frame.
void set_material(const Colour& c);
// Turns the +x axis onto v (azimuth about z, then minus the elevation
// about y).
void turn_onto(const Vec3f& v);
// The list's name, made when it has none yet.
GLuint new_list(GLuint& id);

void draw_atoms();
void draw_bonds();
void draw_magnetic_moments();
void draw_polyhedra();

}  // namespace vistel
