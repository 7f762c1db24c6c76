// crv_3dmodel, the model: all loaded patterns as one solid surface (the
// abscissa from left to right, the patterns one behind the other in depth,
// the intensity as height) built from the surface grid into the layer's
// 3-D model store, with its two axis rods, tick labels and titles; the
// low-pass filter of the grid; and the spherical placement of observer and
// light (the drawing is the screens', screens/model3d/model3d.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include "platform/gui/w3d.h"
#include "platform/runtime/array.h"

namespace crv {

// Render methods.
inline constexpr int render_wireframe = 0, render_hidden_lines = 1, render_solid = 2, render_flat = 3,
                     render_gouraud = 4, render_phong = 5;

inline int32_t render_mode = 4;
inline float light_elevation = 45.0f, light_rotation = 0.0f, light_distance = 12.0f;
inline float observer_elevation = 22.5f, observer_rotation = -45.0f, observer_distance = 20.0f;
inline std::array<float, 3> model_scale{1.0f, 1.0f, 1.0f};
inline std::array<float, 3> observer_point{}, light_point{};
inline int32_t edge_colour = 0;                                 // kept across openings
inline int32_t material_colour = 160 + 256 * 50 + 65536 * 192;  // kept across openings
inline float spin_step = 4.0f;                                  // kept across openings
inline rt::Array1<float> model_x, model_y, model_z;             // vertex k = (j - 1) nx + i
inline gui::W3dModel model_store;
// The size of the drawing target in pixels.
inline int32_t model_width = 800, model_height = 600;

// The opening values of the angles, distances, scale and render method
// (the colours and the spin step are left as they are).
void reset_model3d_view();

// The model from the surface grid, model_scale and the colours.
void Build_Model3D();
// The Savitzky-Golay pass of five points along every pattern, then along
// every abscissa, of the grid in place.
void LowPass_Filter_Grid();
// The Cartesian points from the angles (degrees) and distances.
void Observer_Position();
void Light_Position();
// The edit F20.1 of a value, trimmed (a label of the axes).
std::string model_label(float v);

}  // namespace crv
