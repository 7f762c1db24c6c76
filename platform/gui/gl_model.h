// Renders the 3-D model store (w3d.h) with fixed-function OpenGL 1.1 and
// GLU into the current OpenGL target (the off-screen framebuffer of gl.h,
// or a GL child window between its begin and end): the observer looks from
// its point at the origin through a perspective of `fovy` degrees, y up, a
// single positional light at its point. The six methods:
//   0 wireframe, the facet outlines in the edge colour;
//   1 hidden lines: the facets filled with the background, outlines on top;
//   2 solid, unlit: the facets in their material colours;
//   3 lit, flat shading: one normal per facet;
//   4 lit, Gouraud shading: normals averaged at the vertices;
//   5 lit, Phong shading: drawn as 4 (the fixed pipeline has no per-pixel
//     lighting).
// Solids and texts are drawn solid in their materials in every method (lit
// in 3 to 5). Texts are the glyph outlines of the layer's sans-serif font,
// tessellated by GLU and extruded by one tenth of the cell height. The
// same drawing read through the feedback buffer gives the model's polygons
// projected into the target's pixels (for the vector files of a hard copy).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gui/w3d.h"

namespace gui {

struct W3dView {
  int width = 800, height = 600;
  int mode = 4;
  W3dPoint observer{0.0f, 0.0f, 20.0f};
  W3dPoint light{0.0f, 8.49f, 8.49f};
  std::int32_t edge_rgb = 0;                 // R + 256 G + 65536 B
  std::int32_t background_rgb = 0xc0c0c0;    // (192, 192, 192)
  double fovy = 15.0, znear = 0.5, zfar = 200.0;
};

// Clears the target to the background and draws the model.
void w3d_render(const W3dModel& m, const W3dView& v);

// A polygon (three corners or more) or an edge (two) of the model as the
// view shows it: corners in pixels of the target (x right, y down from its
// top-left corner), depth 0 (near) .. 1 (far) and colour 0xRRGGBB, each
// the mean over its corners.
struct W3dProjected {
  std::vector<std::array<double, 2>> corners;
  double depth = 0.0;
  std::uint32_t colour = 0;
};
// The model as w3d_render(m, v) would draw it, projected through the
// OpenGL feedback buffer of the current target (nothing is drawn, the
// target keeps its picture): every polygon and line that lies at least in
// part inside the view, clipped to it, the farthest first. A facet or a
// quad of a solid comes back whole (one convex polygon, however many
// pieces the driver cut it into; corners on a straight edge dropped), the
// triangles of a text one by one; polygons of no area are left out.
std::vector<W3dProjected> w3d_project(const W3dModel& m, const W3dView& v);
// The reading of a feedback buffer of GL_3D_COLOR entries (the target
// height pixels high) into those polygons and lines, sorted.
std::vector<W3dProjected> w3d_feedback_pieces(const std::vector<float>& buffer, int height);

}  // namespace gui
