// The 3-D model store of the windowed programs: vertex arrays, facets with
// material numbers, materials, solids of revolution and solid 3-D texts,
// all placed through a current transformation that composes like OpenGL's
// matrix stack (the operation named last acts first on the geometry). The
// store is plain data; gl_model.h renders it with fixed-function OpenGL.
//
// Vertices come as three whole arrays (1-based numbers in the facets);
// facets are closed vertex lists (the first number repeated at the end is
// dropped). Solids and texts are kept apart from the vertex and facet
// counts, which with the capacities given at opening are what the model
// reports of itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"

namespace gui {

using W3dMatrix = std::array<double, 16>;  // column-major, as OpenGL's
using W3dPoint = std::array<float, 3>;

// Text alignment about the text's origin.
enum class W3dAlign { left, centre, right };

struct W3dFacet {
  int material = 1;
  std::vector<int> vertices;  // 1-based vertex numbers, open list
};

// A solid of revolution about the local y axis: profile points (radius,
// height), turned in `segments` steps, then placed by `transform`.
struct W3dSolid {
  int material = 1;
  int segments = 8;
  std::vector<std::array<float, 2>> profile;
  W3dMatrix transform{};
};

// Solid text in the local x-y plane (x along the text, y up, depth along
// +z), cell height 1 before the scales, placed by `transform`.
struct W3dText {
  int material = 1;
  std::string text;
  W3dAlign align = W3dAlign::left;
  W3dMatrix transform{};
};

struct W3dModel {
  int max_vertices = 0, max_facets = 0, max_materials = 0;
  std::vector<W3dPoint> vertices;
  std::vector<W3dFacet> facets;
  std::vector<std::int32_t> materials;  // RGB (R + 256 G + 65536 B) of material n at n - 1
  std::vector<W3dSolid> solids;
  std::vector<W3dText> texts;
  int material = 1;  // the current material
  W3dMatrix transform{};
};

// The identity; product a * b (b acts first).
W3dMatrix w3d_identity();
W3dMatrix w3d_multiply(const W3dMatrix& a, const W3dMatrix& b);
// The point p carried by m.
W3dPoint w3d_apply(const W3dMatrix& m, const W3dPoint& p);

// Opens an empty store with the given capacities; the transformation is
// reset and material 1 current.
void w3d_open(W3dModel& m, int max_vertices, int max_facets, int max_materials);
// Replaces the vertices by (x(k), y(k), z(k)); false, and nothing changed,
// beyond the capacity or with arrays of unequal sizes.
bool w3d_vertices(W3dModel& m, rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> z);
// Selects the current material.
void w3d_material_select(W3dModel& m, int n);
// Defines material n (1 .. capacity) with an RGB colour; false outside.
bool w3d_material(W3dModel& m, int n, std::int32_t rgb);
// One facet of the current material; false when the store is full, the
// list names a vertex that does not exist, or fewer than three remain.
bool w3d_facet(W3dModel& m, const std::vector<int>& closed_list);
// The current transformation: reset, then each call composed after it.
void w3d_reset(W3dModel& m);
void w3d_rotate(W3dModel& m, char axis, double degrees);
void w3d_translate(W3dModel& m, double x, double y, double z);
void w3d_scale(W3dModel& m, double x, double y, double z);
// A solid of revolution of the current material and transformation.
void w3d_revolve(W3dModel& m, const std::vector<std::array<float, 2>>& profile, int segments);
// A solid text of the current material and transformation.
void w3d_text(W3dModel& m, std::string text, W3dAlign align);

// The solid's surface as quadrilaterals in model space: segments x
// (points - 1) of them, four corners each, in profile order.
std::vector<std::array<W3dPoint, 4>> w3d_solid_quads(const W3dSolid& s);

}  // namespace gui
