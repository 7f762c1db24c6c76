// Frames of the scene drawn off-screen, 400 x 400: with the light off the
// probes find every surface in its material colour where the orthographic
// projection of the box puts it; with the light on the shading follows the
// lamp and not the zoom. One golden of the lit rock-salt structure.
// ctest-labels: gl golden
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/gui/gl.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/scene/vistel_scene.h"
#include "tests/programs/vistel/model/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using namespace vistel;

namespace {

constexpr int side = 400;

struct Rgb {
  int r, g, b;
};

Rgb rgb(const gui::Image& img, int x, int y) {
  const std::uint32_t p = img.at(x, y);
  return {int(p >> 16 & 255u), int(p >> 8 & 255u), int(p & 255u)};
}

bool near(const Rgb& a, const Rgb& b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

Rgb of(const Colour& c) { return {int(c[0] * 255 + 0.5f), int(c[1] * 255 + 0.5f), int(c[2] * 255 + 0.5f)}; }

// Draws the frames the body asks for in a fresh context.
void with_context(const std::function<void()>& body) {
  klvr_gui_test::start();
  ASSERT_TRUE(gui::gl_offscreen_begin(side, side)) << "no OpenGL: run under xvfb-run";
  init_scene();
  model().viewport_width = model().viewport_height = side;
  body();
  release_scene();
  gui::gl_offscreen_end();
}

gui::Image frame(bool lighting) {
  set_scene_lighting(lighting);
  draw_scene();
  return gui::gl_offscreen_grab();
}

void read_text(const std::string& name, const std::string& text) {
  const fs::path file = fs::path(KLVR_TEST_WORK_DIR) / name;
  klvr_test::write_file(file, text);
  reset_model();
  read_viewer_file(file.string(), &model().view_quaternion);
  ASSERT_TRUE(model().structure.read_messages.empty()) << model().structure.read_messages[0];
}

void hide_cell_and_axes() {
  model().cell_display->hidden = true;
  model().axes_display->hidden = true;
}

// The pixel (column, row from the top) of a point given in the view's
// frame, centred on the box centre, for the zoom and extent of the model.
std::array<double, 2> pixel_of(double x, double y) {
  const double scale = side / (2.0 * model().zoom_factor * model().view_extent);
  return {side / 2.0 + x * scale, side / 2.0 - y * scale};
}

}  // namespace

TEST(Scene, NothingReadDrawsTheBackgroundOnly) {
  reset_model();
  with_context([] {
    const gui::Image img = frame(true);
    const Rgb bg = of(model().structure.background_colour);
    int off = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) off += !near(rgb(img, x, y), bg, 1);
    EXPECT_EQ(off, 0);
  });
}

// An atom of radius factor 2 (a sphere of 0.6 A) at the centre of the
// default box of a 5 A cube: a disc of 0.6 x 400 / 13 pixels in its colour.
TEST(Scene, AnAtomCoversItsProjectedDisc) {
  read_text("atom.qvx", "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.5 0.5 0.5 RADIUS 2.0 COLOR 0.2 0.4 0.8 1\n");
  hide_cell_and_axes();
  with_context([] {
    const gui::Image img = frame(false);
    const auto c = pixel_of(0, 0);
    const double r = 0.6 * side / (2.0 * model().view_extent);
    const Rgb colour{51, 102, 204}, bg = of(model().structure.background_colour);
    int inside = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double d = std::hypot(x + 0.5 - c[0], y + 0.5 - c[1]);
        if (d < r - 1) {
          EXPECT_TRUE(near(rgb(img, x, y), colour, 1)) << x << "," << y;
          ++inside;
        } else if (d > r + 1) {
          EXPECT_TRUE(near(rgb(img, x, y), bg, 1)) << x << "," << y;
        }
      }
    EXPECT_GT(inside, 800);  // pi 17.5^2
    // The drag's coarse shapes: six slices seen along the sphere's axis, a
    // hexagon of 3 sqrt(3) / 2 r^2 in place of pi r^2; the release gives
    // the round sphere back. The atom's list is not compiled again.
    auto covered = [&](const gui::Image& f) {
      int n = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) n += !near(rgb(f, x, y), bg, 1);
      return n;
    };
    const int round = covered(img);
    set_draft_quadric_quality();
    EXPECT_NEAR(covered(frame(false)), round * 3 * std::sqrt(3.0) / 2 / M_PI, round * 0.03);
    restore_quadric_quality();
    EXPECT_EQ(covered(frame(false)), round);
    // A change of colour shows at the next frame.
    Atom_Changes red;
    red.colour = Colour{1, 0, 0, 1};
    set_atom(1, red);
    EXPECT_TRUE(near(rgb(frame(false), int(c[0]), int(c[1])), Rgb{255, 0, 0}, 1));
  });
}

// Two atoms along a, joined by a bond set of thickness 4 (0.2 A): each
// half in the colour of its end, nothing beside the line.
TEST(Scene, ABondJoinsTheProjectedCentres) {
  read_text("bond.qvx",
            "CELL 5 5 5 90 90 90\nSPACEG P 1\nBOX 0 1 0 1 0 1\n"
            "ATOM A1 C 0.3 0.5 0.5 RADIUS 0.1 COLOR 1 0 0 1\nATOM B1 N 0.7 0.5 0.5 RADIUS 0.1 COLOR 0 0 1 1\n"
            "BOND A1 B1 0 3 RADIUS 4\n");
  hide_cell_and_axes();
  with_context([] {
    const gui::Image img = frame(false);
    const Rgb bg = of(model().structure.background_colour);
    // The box centre is at 2.5 A; the atoms at -1 and +1 A along x.
    for (double x : {-0.9, -0.5, -0.1}) {
      const auto p = pixel_of(x, 0);
      EXPECT_TRUE(near(rgb(img, int(p[0]), int(p[1])), Rgb{255, 0, 0}, 1)) << x;
    }
    for (double x : {0.1, 0.5, 0.9}) {
      const auto p = pixel_of(x, 0);
      EXPECT_TRUE(near(rgb(img, int(p[0]), int(p[1])), Rgb{0, 0, 255}, 1)) << x;
    }
    for (const auto& q : {pixel_of(0, 0.4), pixel_of(0, -0.4), pixel_of(-1.4, 0), pixel_of(1.4, 0)})
      EXPECT_TRUE(near(rgb(img, int(q[0]), int(q[1])), bg, 1)) << q[0] << "," << q[1];
  });
}

// The edges of two 5 A cells side by side (BOX 0 2 0 1 0 1, multiple
// cells): in the identity view and after ROTAX 90 about z, which stands
// the row of cells upright.
TEST(Scene, CellEdgesLandOnTheirPixels) {
  struct Case {
    const char* name;
    std::string rotation;
    // The view-frame (x, y) of a point at Cartesian (X, Y) about the box
    // centre (5, 2.5).
    std::function<std::array<double, 2>(double, double)> view;
  };
  const Case cases[] = {
      {"identity", "", [](double x, double y) { return std::array<double, 2>{x - 5, y - 2.5}; }},
      {"ROTAX 90 about z", "ROTAX 90 0 0 1\n",
       [](double x, double y) { return std::array<double, 2>{-(y - 2.5), x - 5}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read_text("cell.qvx", "CELL 5 5 5 90 90 90 MULTIPLE\nSPACEG P 1\nBOX 0 2 0 1 0 1\n" + c.rotation);
    model().axes_display->hidden = true;
    with_context([&] {
      const gui::Image img = frame(false);
      const Rgb bg = of(model().structure.background_colour);
      auto dark_near = [&](const std::array<double, 2>& v) {
        const auto p = pixel_of(v[0], v[1]);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const Rgb q = rgb(img, int(p[0]) + dx, int(p[1]) + dy);
            if (q.r < bg.r - 40 && q.r == q.g && q.g == q.b) return true;
          }
        return false;
      };
      // Points along the edges seen end-on from +z: x = 0, 5, 10 and
      // y = 0, 5; and the centres of the two faces, which stay empty.
      for (double t : {0.7, 2.5, 4.3}) {
        for (double x : {0.0, 5.0, 10.0}) EXPECT_TRUE(dark_near(c.view(x, t))) << "x " << x << " at " << t;
        for (double y : {0.0, 5.0}) {
          EXPECT_TRUE(dark_near(c.view(t, y))) << "y " << y << " at " << t;
          EXPECT_TRUE(dark_near(c.view(t + 5, y))) << "y " << y << " at " << t + 5;
        }
      }
      for (double x : {2.5, 7.5}) {
        const auto p = pixel_of(c.view(x, 2.5)[0], c.view(x, 2.5)[1]);
        EXPECT_TRUE(near(rgb(img, int(p[0]), int(p[1])), bg, 1)) << x;
      }
    });
  }
}

// Lit: a grey shading, brightest where the normal meets the lamp; the lamp
// moved to +x brightens the right of the sphere and darkens its front. The
// zoom changes the size, not the shading of the sphere's centre.
TEST(Scene, TheLightFollowsTheLampNotTheZoom) {
  read_text("lit.qvx", "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.5 0.5 0.5 RADIUS 3.0 COLOR 0.8 0.8 0.8 1\n");
  hide_cell_and_axes();
  with_context([] {
    const double r = 0.9 * side / (2.0 * model().view_extent);
    const int cx = side / 2, cy = side / 2, right = int(cx + 0.8 * r);
    const gui::Image front = frame(true);
    const Rgb centre = rgb(front, cx, cy), edge = rgb(front, right, cy);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r, edge.r + 40);
    model().zoom_factor = 0.8f;
    EXPECT_TRUE(near(rgb(frame(true), cx, cy), centre, 2));
    model().zoom_factor = 1.0f;
    // Shifted, the sphere's centre keeps its shade.
    model().view_offset = {40, -30};
    EXPECT_TRUE(near(rgb(frame(true), cx + 40, cy + 30), centre, 2));
    model().view_offset = {0, 0};
    model().lamp_position = {50, 0, 0, 0};
    const gui::Image side_lit = frame(true);
    EXPECT_LT(rgb(side_lit, cx, cy).r, centre.r - 40);
    EXPECT_GT(rgb(side_lit, right, cy).r, edge.r + 40);
    EXPECT_GT(rgb(side_lit, cx, cy).r, 0);  // the ambient light
  });
}

// A moment of 2 along a at the box centre, the arrow centred on the atom:
// its shaft from -1 A, its head from 0.4 A to the tip at 1 A.
TEST(Scene, AMomentArrowPointsAlongItsMoment) {
  read_text("moment.qvx", "CELL 5 5 5 90 90 90\nSPACEG P 1\n");
  hide_cell_and_axes();
  set_magnetic_symmetry('P', {Vec3f(0, 0, 0)}, {"x,y,z"}, {{"MSYM u,v,w,0.0"}});
  Fourier_Term_Type t;
  t.k_index = t.msym_index = 1;
  t.coeff = {2, 0, 0, 0, 0, 0};
  t.color = {0, 0.6f, 0, 1};
  add_magnetic_atom("Fe1", "Fe", Vec3f(0.5f, 0.5f, 0.5f), {t}, 1.0f, false, false, std::nullopt);
  with_context([] {
    const gui::Image img = frame(false);
    const Rgb green{0, 153, 0}, bg = of(model().structure.background_colour);
    auto at = [&](double x, double y) {
      const auto p = pixel_of(x, y);
      return rgb(img, int(p[0]), int(p[1]));
    };
    for (double x : {-0.9, -0.5, 0.0, 0.3, 0.5, 0.9}) EXPECT_TRUE(near(at(x, 0), green, 1)) << x;
    EXPECT_TRUE(near(at(0.6, 0.12), green, 1));   // the head
    EXPECT_TRUE(near(at(-0.6, 0.12), bg, 1));     // beside the shaft
    EXPECT_TRUE(near(at(-1.1, 0), bg, 1));        // behind its foot
    EXPECT_TRUE(near(at(1.1, 0), bg, 1));         // beyond the tip
  });
}

// The rock salt of the refinement program with its bonds and octahedra,
// lit, turned a little: a golden.
TEST(Scene, TheLitRockSaltStructure) {
  const fs::path dir = vistel_test::scratch("nacl");
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir));
  read_text("nacl/nacl_view.qvx", klvr_test::read_file(dir / "nacl1.qvx") +
                                      "CONN Na Cl 0 3.0\nPOLY Na1 COLOR 0.9 0.7 0.2 0.5\nROTAX 20 1 1 0\n");
  with_context([] {
    const gui::Image img = frame(true);
    EXPECT_EQ(klvr_gui_test::compare_with_golden(img, "tests/programs/vistel/golden/nacl_scene.png", false), "");
  });
}
