// vistel's scene: the model's records as OpenGL display lists, drawn by the
// fixed-function pipeline of OpenGL 1.1 and GLU. One list per object (the
// cell, the axes, each atom, bond set, magnetic atom and polyhedron), one
// master list per kind calling its visible objects, and four shared unit
// shapes (atom sphere, bond cylinder, moment arrow, axis arrow). A kind's
// lists are compiled again only when the model marks it changed
// (scene_changes) or a change flag (symmetry, box, cell) is raised; the
// frame clears the flags after all its steps. The caller makes a context
// current (gl.h's off-screen framebuffer, or the window's) and reads the
// picture back itself.
#pragma once

namespace vistel {

// Once per context: the pipeline's state; forgets the lists of an earlier
// context, so that everything is compiled anew in this one.
void init_scene();
// One frame into the bound target: the background, then, once a structure
// gives the view an extent, the cell, the axes, the atoms, the bonds, the
// moments and the polyhedra.
void draw_scene();
// Lighting on (the default) or off, when every surface shows its flat
// material colour.
void set_scene_lighting(bool on);
// Releases every list of the current context.
void release_scene();

}  // namespace vistel
