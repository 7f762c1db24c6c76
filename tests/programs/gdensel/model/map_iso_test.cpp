// The isosurface view: the mesh of a spherical atom (its vertices on grid
// edges that the level crosses, at the atom's radius for that level, its
// centre the atom's), the cap of 150,000 vertices, the frame and the limits,
// the environment file, the drag rotation and the depth shades.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "library/atoms/atom_lists.h"
#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/map_iso.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"

namespace {

using namespace gdensel_test;
using gdensel::Fourier_Map_Type;
using gdensel::Iso_View_Type;
using gdensel::Map_View_Type;

constexpr float width = 0.08f;  // of the atom, in fractions of the cell

// A cubic cell of edge a on an n^3 grid with one Gaussian atom at (1/2, 1/2, 1/2).
Fourier_Map_Type sphere_map(float a, int n) {
  Fourier_Map_Type m;
  m.ngrid = {n, n, n};
  m.bin_file = "none";
  EXPECT_TRUE(gdensel::allocate_map_arrays(m).ok);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) {
        const float x = static_cast<float>(i - 1) / n - 0.5f, y = static_cast<float>(j - 1) / n - 0.5f,
                    z = static_cast<float>(k - 1) / n - 0.5f;
        gdensel::rho_at(m, i, j, k) = 10 * std::exp(-(x * x + y * y + z * z) / (2 * width * width));
      }
  klvr_crystal_metrics::set_crystal_cell({a, a, a}, {90, 90, 90}, m.cell);
  gdensel::set_map_limits(m, {0, 1, 0, 1, 0, 1});
  m.rho_mean = 0;
  m.rho_sigma = 1;  // the level iso_sigma is then a density
  return m;
}

TEST(GdenselIso, TheMeshOfAnAtomSurroundsItAtItsLevel) {
  const float a = 6;
  const int n = 24;
  Fourier_Map_Type m = sphere_map(a, n);
  Iso_View_Type iso;
  Map_View_Type v;
  iso.iso_sigma = 5;  // half the peak
  gdensel::compute_isosurface(iso, m, false);
  ASSERT_GT(iso.mesh_count, 100);
  // The radius where 10 exp(-r^2 / 2w^2) = 5, in angstrom.
  const float r = a * width * std::sqrt(2 * std::log(2.0f)), step = a / n;
  for (int i = 1; i <= iso.mesh_count; ++i) {
    const float dx = iso.mesh(1, i) - a / 2, dy = iso.mesh(2, i) - a / 2, dz = iso.mesh(3, i) - a / 2;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), r, step) << i;
    const int code = static_cast<int>(iso.mesh(4, i));
    EXPECT_TRUE(code >= 1 && code <= 6) << code;
  }
  // Centred on the atom, the frame the mesh and 20 % around it.
  gdensel::centre_mesh(iso);
  for (const float c : iso.centroid) EXPECT_NEAR(c, a / 2, 0.01f);
  gdensel::extent_of_mesh(iso, v);
  EXPECT_NEAR(v.x_max, -v.x_min, 0.01f);
  EXPECT_NEAR(v.x_max, 1.4f * r, step);
  // Every figure is shaded by its depth between 83 (far) and 95 (near).
  const auto figures = gdensel::iso_figures(iso);
  ASSERT_FALSE(figures.empty());
  for (const auto& f : figures) {
    EXPECT_GE(f.colour, 83);
    EXPECT_LE(f.colour, 95);
  }
  // A level above every value: no mesh, a valid empty frame.
  iso.iso_sigma = 11;
  gdensel::compute_isosurface(iso, m, false);
  EXPECT_EQ(iso.mesh_count, 0);
  gdensel::centre_mesh(iso);
  gdensel::extent_of_mesh(iso, v);
  EXPECT_LT(v.x_min, v.x_max);
  EXPECT_TRUE(gdensel::iso_figures(iso).empty());
}

TEST(GdenselIso, AFineMapStopsAtTheCap) {
  const int n = 128;
  Fourier_Map_Type m;
  m.ngrid = {n, n, n};
  m.bin_file = "none";
  ASSERT_TRUE(gdensel::allocate_map_arrays(m).ok);
  const float tau = 2 * std::numbers::pi_v<float>;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k)
        gdensel::rho_at(m, i, j, k) = std::cos(tau * 8 * (i - 1) / n) + std::cos(tau * 8 * (j - 1) / n) +
                                      std::cos(tau * 16 * (k - 1) / n);
  klvr_crystal_metrics::set_crystal_cell({10, 10, 20}, {90, 90, 90}, m.cell);
  m.rho_sigma = 1;
  Iso_View_Type iso;
  iso.iso_sigma = 0.3f;
  gdensel::compute_isosurface(iso, m, false);
  EXPECT_LE(iso.mesh_count, 150000);
  EXPECT_GT(iso.mesh_count, 150000 - 10);
}

TEST(GdenselIso, DragsTurnAndZoom) {
  Fourier_Map_Type m = sphere_map(6, 16);
  Iso_View_Type iso;
  Map_View_Type v;
  iso.iso_sigma = 5;
  gdensel::start_isosurface(iso, m, v, "none.enl");
  EXPECT_FALSE(iso.environment_loaded);
  // A full-width drag with button 1 turns the view by 45 degrees about y.
  gdensel::iso_mouse_drag(iso, v, v.x_max - v.x_min, 0, 1);
  const float h = std::sqrt(0.5f);
  EXPECT_NEAR(iso.view_rotation[0][0], h, 1e-5f);
  EXPECT_NEAR(iso.view_rotation[0][2], h, 1e-5f);
  const float before = iso.mesh(1, 1);
  gdensel::iso_mouse_drag(iso, v, 0, 0.1f, 3);  // zoom in
  EXPECT_NEAR(iso.mesh(1, 1), 1.05f * before, 1e-5f);
  gdensel::iso_mouse_drag(iso, v, 0.3f, 0.3f, 2);  // another button: nothing
  EXPECT_NEAR(iso.mesh(1, 1), 1.05f * before, 1e-5f);
  // A level within 1e-4 of the current one changes nothing.
  EXPECT_FALSE(gdensel::set_iso_level(iso, m, v, 5.00005f));
  EXPECT_TRUE(gdensel::set_iso_level(iso, m, v, 4));
  struct Shade {
    float z;
    int colour;
  };
  for (const Shade s : {Shade{0, 95}, Shade{10, 83}, Shade{5, 89}, Shade{-1, 95}})
    EXPECT_EQ(gdensel::iso_shade_colour(s.z, 0, 10), s.colour) << s.z;
}

// A drag of 11.25 degrees about y, then a new level: the new mesh stands
// as the same drag leaves a fresh view at that level, vertex by vertex
// (not turned the other way).
TEST(GdenselIso, TheViewKeepsItsOrientationAcrossALevelChange) {
  Fourier_Map_Type m = sphere_map(6, 16);
  Iso_View_Type turned, fresh;
  Map_View_Type tv, fv;
  turned.iso_sigma = fresh.iso_sigma = 5;
  gdensel::start_isosurface(turned, m, tv, "none.enl");
  gdensel::iso_mouse_drag(turned, tv, (tv.x_max - tv.x_min) / 4, 0, 1);
  gdensel::iso_mouse_drag(turned, tv, 0, (tv.y_max - tv.y_min) / 8, 1);
  ASSERT_TRUE(gdensel::set_iso_level(turned, m, tv, 4));
  fresh.iso_sigma = 4;
  gdensel::start_isosurface(fresh, m, fv, "none.enl");
  gdensel::iso_mouse_drag(fresh, fv, (fv.x_max - fv.x_min) / 4, 0, 1);
  gdensel::iso_mouse_drag(fresh, fv, 0, (fv.y_max - fv.y_min) / 8, 1);
  ASSERT_EQ(turned.mesh_count, fresh.mesh_count);
  ASSERT_GT(turned.mesh_count, 10);
  for (int i = 1; i <= fresh.mesh_count; ++i)
    for (int c = 1; c <= 3; ++c) ASSERT_NEAR(turned.mesh(c, i), fresh.mesh(c, i), 1e-4f) << "vertex " << i << " axis " << c;
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(turned.view_rotation[r][c], fresh.view_rotation[r][c], 1e-6f);
}

class GdenselIsoFiles : public Scratch {};

TEST_F(GdenselIsoFiles, LimitsRefuseARangeBelowAGridStep) {
  // a = 6 on 16 points: a grid step of 0.375 A. A range of 0 drew one
  // window-filling triangle; -3 acted as 3 without a word.
  const Fourier_Map_Type m = sphere_map(6, 16);
  Map_View_Type v;
  Iso_View_Type iso;
  EXPECT_NEAR(gdensel::least_iso_range(m), 0.375f, 1e-6f);
  for (const float r : {0.0f, 0.3f, -0.2f, std::nanf("")}) {
    SCOPED_TRACE(r);
    const Iso_View_Type before = iso;
    EXPECT_EQ(gdensel::set_iso_limits(iso, m, v, {0.5f, 0.5f, 0.5f}, r),
              "The range must be at least one grid step of the map: 0.375 \xC3\x85");
    EXPECT_FALSE(iso.iso_limited);
    EXPECT_EQ(iso.iso_limits, before.iso_limits);
    EXPECT_EQ(iso.mesh_count, before.mesh_count);
  }
  // A negative range is its size: -3 gives the limits of 3.
  Iso_View_Type minus, plus;
  EXPECT_EQ(gdensel::set_iso_limits(minus, m, v, {0.5f, 0.5f, 0.5f}, -3), "");
  EXPECT_EQ(gdensel::set_iso_limits(plus, m, v, {0.5f, 0.5f, 0.5f}, 3), "");
  EXPECT_EQ(minus.iso_limits, plus.iso_limits);
  EXPECT_NEAR(minus.iso_limits[0], 0.25f, 1e-6f);
  EXPECT_EQ(gdensel::set_iso_limits(minus, m, v, {0.5f, 0.5f, 0.5f}, 0.375f), "");
  EXPECT_GT(minus.mesh_count, 0);
}

TEST_F(GdenselIsoFiles, TheEnvironmentAndTheLimits) {
  Fourier_Map_Type m = sphere_map(6, 16);
  klvr_crystallographic_symmetry::set_spacegroup("P -1", m.spg);
  klvr_atom_lists::alloc_atom_site_list(2, m.map_atoms);
  m.map_atoms.n_atoms = 2;
  m.map_atoms.atoms(1).coords = {0.5f, 0.5f, 0.5f};
  m.map_atoms.atoms(2).coords = {0.25f, 0.5f, 0.5f};
  // A comment and three points: the second by the inversion, with twelve
  // partners of which ten are kept.
  write_file("job.enl", "! environment\n1 1 1 2\n2 2 12 1 1 1 1 1 1 1 1 1 1 1 1\n2 1 0\n");
  Iso_View_Type iso;
  Map_View_Type v;
  gdensel::read_environment(iso, m, v, "job.enl");
  ASSERT_TRUE(iso.environment_loaded);
  ASSERT_EQ(iso.environment.size(), 3u);
  EXPECT_EQ(iso.environment[1].n_partners, 10);
  EXPECT_NEAR(iso.environment[1].frac[0], -0.25f, 1e-6f);
  // Range 3 in a = 6: centre -+ 0.25; with the environment its box.
  Iso_View_Type bare;
  gdensel::set_iso_limits(bare, m, v, {0.5f, 0.5f, 0.5f}, 3);
  EXPECT_NEAR(bare.iso_limits[0], 0.25f, 1e-6f);
  EXPECT_NEAR(bare.iso_limits[1], 0.75f, 1e-6f);
  EXPECT_TRUE(bare.iso_limited);
  EXPECT_EQ(gdensel::set_iso_limits(iso, m, v, {0.5f, 0.5f, 0.5f}, 3), "");
  EXPECT_NEAR(iso.iso_limits[0], -0.25f, 1e-6f);
  EXPECT_NEAR(iso.iso_limits[1], 0.5f, 1e-6f);
  // Every point line is read: with a heading line or without one, and a
  // file of one point (a file whose every line was a point lost its last).
  struct Enl {
    const char* text;
    std::size_t points;
  };
  for (const Enl e : {Enl{"1 1 0\n2 1 0\n", 2}, Enl{"NaCl, Na1 and its neighbour\n1 1 0\n2 2 0\n", 2},
                      Enl{"1 1 0\n", 1}, Enl{"NaCl\n! no point\n", 0}, Enl{"", 0}}) {
    SCOPED_TRACE(e.text);
    write_file("all.enl", e.text);
    gdensel::read_environment(iso, m, v, "all.enl");
    EXPECT_EQ(iso.environment.size(), e.points);
    EXPECT_EQ(iso.environment_loaded, e.points > 0);
  }
}

}  // namespace
