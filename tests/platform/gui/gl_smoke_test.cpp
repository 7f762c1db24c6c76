// OpenGL through the window layer: a lit GLU sphere from a display list,
// drawn off-screen. Runs on an X server (scripts/test: xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "platform/gui/gl.h"
#include "tests/support/gui_driver.h"

namespace {

TEST(GuiGl, LitSphereFromADisplayList) {
  klvr_gui_test::start();
  constexpr int n = 64;
  ASSERT_TRUE(gui::gl_offscreen_begin(n, n)) << "no OpenGL: run under xvfb-run";
  glViewport(0, 0, n, n);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // A white light from the viewer, no ambient light: a pixel's red is the
  // cosine between the sphere's normal and the line of sight.
  const GLfloat pos[] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat red[] = {1.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, pos);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  constexpr double radius = 0.8;
  GLUquadric* q = gluNewQuadric();
  gluQuadricNormals(q, GLU_SMOOTH);
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  gluSphere(q, radius, 64, 64);
  glEndList();
  gluDeleteQuadric(q);
  glCallList(list);
  glFinish();
  const gui::Image img = gui::gl_offscreen_grab();
  glDeleteLists(list, 1);
  gui::gl_offscreen_end();
  ASSERT_EQ(img.width, n);
  ASSERT_EQ(img.height, n);
  // Probes: inside, the red of the normal's z component; outside, black.
  const int probes[][2] = {{32, 32}, {40, 30}, {48, 32}, {32, 52}, {14, 20}, {2, 2}, {61, 61}, {60, 32}};
  for (const auto& p : probes) {
    const double x = (p[0] + 0.5) / (n / 2.0) - 1.0, y = 1.0 - (p[1] + 0.5) / (n / 2.0);
    const double r2 = (x * x + y * y) / (radius * radius);
    const std::uint32_t px = img.at(p[0], p[1]);
    const int r = int(px >> 16 & 255u), g = int(px >> 8 & 255u), b = int(px & 255u);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    if (r2 < 0.9) {
      EXPECT_NEAR(r, 255.0 * std::sqrt(1.0 - r2), 10.0) << p[0] << "," << p[1];
    } else if (r2 > 1.1) {
      EXPECT_EQ(r, 0) << p[0] << "," << p[1];
    }
  }
}

}  // namespace
